#ifndef ZORLAN_CODENUMBERS_H
#define ZORLAN_CODENUMBERS_H

// Short codes (airports, pairs of them) as small numbers. A code of up to seven bytes packs into
// one 64-bit key that two codes share exactly when they are the same text, so the rules compare
// numbers where they compared texts; the keys are found in an open-addressing table kept at most
// half full, which is a cache line a lookup where a node-based map would be several.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace ZORLAN {

// The bytes, and the length in the top byte, so that "A" and "A\0" differ; only for codes of up to
// kShortCode bytes.
constexpr std::size_t kShortCode = 7;
inline std::uint64_t packedShortCode(std::string_view code) {
    std::uint64_t value = 0;
    std::memcpy(&value, code.data(), code.size());
    return value | (static_cast<std::uint64_t>(code.size()) << 56);
}

// Numbers by 64-bit key.
class KeyNumbers {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    // The key's number, `next` (which must not be kNone) if it has none yet.
    std::uint32_t numberOf(std::uint64_t key, std::uint32_t next) {
        if (2 * (count + 1) > slots.size()) {
            grow();
        }
        Slot& slot = slots[slotOf(key)];
        if (slot.number == kNone) {
            slot = Slot{key, next};
            ++count;
        }
        return slot.number;
    }
    // The key's number, or kNone.
    std::uint32_t find(std::uint64_t key) const { return slots.empty() ? kNone : slots[slotOf(key)].number; }

private:
    struct Slot {
        std::uint64_t key;
        std::uint32_t number; // kNone: free
    };

    std::size_t slotOf(std::uint64_t key) const {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 32) & mask;;
             i = (i + 1) & mask) {
            if (slots[i].number == kNone || slots[i].key == key) {
                return i;
            }
        }
    }

    void grow() {
        std::vector<Slot> old(slots.empty() ? 64 : 2 * slots.size(), Slot{0, kNone});
        old.swap(slots);
        for (const Slot& slot : old) {
            if (slot.number != kNone) {
                slots[slotOf(slot.key)] = slot;
            }
        }
    }

    std::vector<Slot> slots;
    std::size_t count = 0;
};

} // namespace ZORLAN

#endif
