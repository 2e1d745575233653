#ifndef ZORLAN_AUDIT_CODEIDS_H
#define ZORLAN_AUDIT_CODEIDS_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ZORLAN {

// Codes (airports) as small numbers, given in the order first seen, so that the rules compare
// numbers where they compared texts. A code of up to seven bytes is read as one number and found
// in a small open-addressing table; a longer one in a map.
class CodeIds {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    // The code's number, given now if it has none.
    std::uint32_t idOf(std::string_view code) {
        if (code.size() > kShort) {
            const auto inserted = longCodes.try_emplace(std::string(code), count);
            count += inserted.second ? 1 : 0;
            return inserted.first->second;
        }
        if (2 * (count + 1) > slots.size()) {
            grow();
        }
        Slot& slot = slots[slotOf(packed(code))];
        if (slot.id == kNone) {
            slot = Slot{packed(code), count++};
        }
        return slot.id;
    }

    // The code's number, or kNone.
    std::uint32_t find(std::string_view code) const {
        if (code.size() > kShort) {
            const auto found = longCodes.find(std::string(code));
            return found == longCodes.end() ? kNone : found->second;
        }
        return slots.empty() ? kNone : slots[slotOf(packed(code))].id;
    }

    std::size_t size() const { return count; }

private:
    static constexpr std::size_t kShort = 7;
    struct Slot {
        std::uint64_t code;
        std::uint32_t id; // kNone: free
    };

    // The bytes, and the length in the top byte, so that "A" and "A\0" differ.
    static std::uint64_t packed(std::string_view code) {
        std::uint64_t value = 0;
        std::memcpy(&value, code.data(), code.size());
        return value | (static_cast<std::uint64_t>(code.size()) << 56);
    }

    std::size_t slotOf(std::uint64_t code) const {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t index = static_cast<std::size_t>((code * 0x9E3779B97F4A7C15ULL) >> 32) & mask;;
             index = (index + 1) & mask) {
            if (slots[index].id == kNone || slots[index].code == code) {
                return index;
            }
        }
    }

    void grow() {
        std::vector<Slot> old(slots.empty() ? 64 : 2 * slots.size(), Slot{0, kNone});
        old.swap(slots);
        for (const Slot& slot : old) {
            if (slot.id != kNone) {
                slots[slotOf(slot.code)] = slot;
            }
        }
    }

    std::vector<Slot> slots;
    std::unordered_map<std::string, std::uint32_t> longCodes;
    std::uint32_t count = 0;
};

} // namespace ZORLAN

#endif
