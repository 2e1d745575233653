#ifndef ZORLAN_LISTINDEX_H
#define ZORLAN_LISTINDEX_H

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ZORLAN {

// Positions of a list's elements by key. first() answers what a front-to-back search of the
// list finds; forEach() visits every element with the key in list order.
//
// Numeric keys: a vector of (key, position) sorted by both, 12 to 16 bytes an element.
template <class Key>
class ListIndex {
public:
    template <class List, class KeyOf>
    ListIndex(const List& list, KeyOf keyOf) {
        entries.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            entries.emplace_back(keyOf(list[i]), static_cast<std::uint32_t>(i));
        }
        std::sort(entries.begin(), entries.end());
    }

    // Position of the first element with the key, or -1.
    long long first(const Key& key) const {
        const auto found = std::lower_bound(entries.begin(), entries.end(), std::make_pair(key, std::uint32_t{0}));
        return (found != entries.end() && found->first == key) ? static_cast<long long>(found->second) : -1;
    }

    template <class Visit>
    void forEach(const Key& key, Visit visit) const {
        for (auto entry = std::lower_bound(entries.begin(), entries.end(), std::make_pair(key, std::uint32_t{0}));
             entry != entries.end() && entry->first == key; ++entry) {
            visit(static_cast<std::size_t>(entry->second));
        }
    }

private:
    std::vector<std::pair<Key, std::uint32_t>> entries;
};

// Text keys: sorting strings costs more than hashing them, so a hash map gives each distinct key
// its first position and a chain links the later ones in list order.
template <>
class ListIndex<std::string_view> {
public:
    template <class List, class KeyOf>
    ListIndex(const List& list, KeyOf keyOf) : next(list.size(), kNone) {
        ends.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto position = static_cast<std::uint32_t>(i);
            const auto inserted = ends.emplace(keyOf(list[i]), std::make_pair(position, position));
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
