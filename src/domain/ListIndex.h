#ifndef ZORLAN_LISTINDEX_H
#define ZORLAN_LISTINDEX_H

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ZORLAN {

// The lowest of the numbers `numberOf(i)` gives for i in [0, count) and how many values they span,
// when that is at most four times their count (a table over the range is then no larger than a
// hash table); false otherwise, or for no numbers.
template <class NumberOf>
bool denseNumberRange(std::size_t count, NumberOf numberOf, long long& lowest, std::size_t& range) {
    if (count == 0) {
        return false;
    }
    long long low = numberOf(0);
    long long high = low;
    for (std::size_t i = 1; i < count; ++i) {
        const long long number = numberOf(i);
        low = number < low ? number : low;
        high = number > high ? number : high;
    }
    const unsigned long long span = static_cast<unsigned long long>(high - low) + 1;
    if (span > 4 * static_cast<unsigned long long>(count) + 16) {
        return false;
    }
    lowest = low;
    range = static_cast<std::size_t>(span);
    return true;
}

// Positions of a list's elements by key. first() answers what a front-to-back search of the
// list finds; forEach() visits every element with the key in list order.

// Numeric keys: an open-addressing table, at most half full, maps each distinct key to its first
// position: one or two cache misses a lookup, where a binary search over a large list takes a
// dozen. With `everyMatch`, a chain links the later positions in list order for forEach().
// Keys of at most 32 bits that fill their range well (numbers given in sequence) are instead read
// directly from a table over the range: no hashing, and keys asked in sequence are read in
// sequence.
template <class Key>
class ListIndex {
public:
    template <class List, class KeyOf>
    ListIndex(const List& list, KeyOf keyOf, bool everyMatch = false) {
        if (everyMatch) {
            next.assign(list.size(), kNone);
        }
        if (fillsRange(list, keyOf)) {
            for (std::size_t i = list.size(); i-- > 0;) {
                std::uint32_t& head = heads[static_cast<std::size_t>(offsetOf(keyOf(list[i])))];
                if (everyMatch) {
                    next[i] = head;
                }
                head = static_cast<std::uint32_t>(i);
            }
            return;
        }
        // At most half full whatever the keys: sized by the runs of equal keys next to each other,
        // never fewer than the distinct keys, so a list of one row repeated a million times gets a
        // small table.
        std::size_t runs = 0;
        Key previous = Key();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Key key = keyOf(list[i]);
            runs += i == 0 || !(key == previous) ? 1 : 0;
            previous = key;
        }
        std::size_t capacity = 16;
        while (capacity < 2 * runs) {
            capacity *= 2;
        }
        slots.assign(capacity, Slot{Key(), kNone});
        mask = capacity - 1;
        // Back to front, so each key's head ends as its first position.
        for (std::size_t i = list.size(); i-- > 0;) {
            const Key key = keyOf(list[i]);
            Slot& slot = slots[slotIndex(key)];
            if (everyMatch) {
                next[i] = slot.head;
            }
            slot = Slot{key, static_cast<std::uint32_t>(i)};
        }
    }

    // Position of the first element with the key, or -1.
    long long first(const Key& key) const {
        const std::uint32_t head = headOf(key);
        return head == kNone ? -1 : static_cast<long long>(head);
    }

    // Visits every element with the key, in list order; needs `everyMatch`.
    template <class Visit>
    void forEach(const Key& key, Visit visit) const {
        for (std::uint32_t position = headOf(key); position != kNone; position = next[position]) {
            visit(static_cast<std::size_t>(position));
        }
    }

    // The next position after `position` with the same key, or -1; needs `everyMatch`.
    long long nextWithSameKey(std::size_t position) const {
        return next[position] == kNone ? -1 : static_cast<long long>(next[position]);
    }

    // The positions with the key, in list order, as a range; needs `everyMatch`.
    class Positions {
    public:
        class iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = std::size_t;
            using difference_type = std::ptrdiff_t;
            using pointer = const std::size_t*;
            using reference = std::size_t;

            iterator(const std::vector<std::uint32_t>* next, std::uint32_t position) : next(next), position(position) {}
            std::size_t operator*() const { return position; }
            iterator& operator++() {
                position = (*next)[position];
                return *this;
            }
            bool operator!=(const iterator& other) const { return position != other.position; }
            bool operator==(const iterator& other) const { return position == other.position; }

        private:
            const std::vector<std::uint32_t>* next;
            std::uint32_t position;
        };
        Positions(const std::vector<std::uint32_t>* next, std::uint32_t head) : next(next), head(head) {}
        iterator begin() const { return iterator(next, head); }
        iterator end() const { return iterator(next, kNone); }
        bool empty() const { return head == kNone; }

    private:
        const std::vector<std::uint32_t>* next;
        std::uint32_t head;
    };
    Positions positionsOf(const Key& key) const { return Positions(&next, headOf(key)); }

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    struct Slot {
        Key key;
        std::uint32_t head; // kNone: the slot is free
    };

    static constexpr bool kMayRange = std::is_integral<Key>::value && sizeof(Key) <= 4;

    // Whether the keys span at most four times their count (then the table over the range is
    // no larger than the hash table); if so, the table is made, every entry free.
    template <class List, class KeyOf>
    bool fillsRange(const List& list, KeyOf keyOf) {
        if constexpr (!kMayRange) {
            return false;
        }
        std::size_t range = 0;
        if (!denseNumberRange(
                list.size(), [&](std::size_t i) { return static_cast<long long>(keyOf(list[i])); }, lowest, range)) {
            return false;
        }
        heads.assign(range, kNone);
        return true;
    }

    long long offsetOf(const Key& key) const { return static_cast<long long>(key) - lowest; }

    std::uint32_t headOf(const Key& key) const {
        if (!heads.empty()) {
            const long long offset = offsetOf(key);
            return offset < 0 || static_cast<unsigned long long>(offset) >= heads.size()
                       ? kNone
                       : heads[static_cast<std::size_t>(offset)];
        }
        return slots[slotIndex(key)].head;
    }

    // The key's slot, or the free slot where it would go.
    std::size_t slotIndex(const Key& key) const {
        std::uint64_t hash = static_cast<std::uint64_t>(key);
        hash = (hash ^ (hash >> 30)) * 0xBF58476D1CE4E5B9ULL;
        hash = (hash ^ (hash >> 27)) * 0x94D049BB133111EBULL;
        hash ^= hash >> 31;
        for (std::size_t index = static_cast<std::size_t>(hash) & mask;; index = (index + 1) & mask) {
            if (slots[index].head == kNone || slots[index].key == key) {
                return index;
            }
        }
    }

    std::vector<Slot> slots;
    std::size_t mask = 0;
    std::vector<std::uint32_t> heads; // the table over the range, when the keys fill it
    long long lowest = 0;
    std::vector<std::uint32_t> next;
};

// Text keys: sorting strings costs more than hashing them, so a hash map gives each distinct key
// its first position and a chain links the later ones in list order.
template <>
class ListIndex<std::string_view> {
public:
    // Every match is always kept: text lists are small.
    template <class List, class KeyOf>
    ListIndex(const List& list, KeyOf keyOf, bool /*everyMatch*/ = true) : next(list.size(), kNone) {
        ends.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto position = static_cast<std::uint32_t>(i);
            // try_emplace makes no node for a key already held: most keys repeat.
            const auto inserted = ends.try_emplace(keyOf(list[i]), position, position);
            if (!inserted.second) {
                next[inserted.first->second.second] = position;
                inserted.first->second.second = position;
            }
        }
    }

    long long first(std::string_view key) const {
        const auto found = ends.find(key);
        return found == ends.end() ? -1 : static_cast<long long>(found->second.first);
    }

    template <class Visit>
    void forEach(std::string_view key, Visit visit) const {
        const auto found = ends.find(key);
        if (found == ends.end()) {
            return;
        }
        for (std::uint32_t position = found->second.first; position != kNone; position = next[position]) {
            visit(static_cast<std::size_t>(position));
        }
    }

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    std::unordered_map<std::string_view, std::pair<std::uint32_t, std::uint32_t>> ends; // first, last
    std::vector<std::uint32_t> next;
};

} // namespace ZORLAN

#endif
