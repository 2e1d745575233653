#ifndef ZORLAN_AUDIT_CODEIDS_H
#define ZORLAN_AUDIT_CODEIDS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "domain/CodeNumbers.h"

namespace ZORLAN {

// Codes (airports) as small numbers, given in the order first seen, so that the rules compare
// numbers where they compared texts. A code of up to seven bytes is found by its packed key
// (domain/CodeNumbers.h); a longer one in a map.
class CodeIds {
public:
    static constexpr std::uint32_t kNone = KeyNumbers::kNone;

    // The code's number, given now if it has none.
    std::uint32_t idOf(std::string_view code) {
        if (code.size() > kShortCode) {
            const auto inserted = longCodes.try_emplace(std::string(code), count);
            count += inserted.second ? 1 : 0;
            return inserted.first->second;
        }
        const std::uint32_t id = shortCodes.numberOf(packedShortCode(code), count);
        count += id == count ? 1 : 0;
        return id;
    }

    // The code's number, or kNone.
    std::uint32_t find(std::string_view code) const {
        if (code.size() > kShortCode) {
            const auto found = longCodes.find(std::string(code));
            return found == longCodes.end() ? kNone : found->second;
        }
        return shortCodes.find(packedShortCode(code));
    }

    std::size_t size() const { return count; }

private:
    KeyNumbers shortCodes;
    std::unordered_map<std::string, std::uint32_t> longCodes;
    std::uint32_t count = 0;
};

} // namespace ZORLAN

#endif
