#ifndef ZORLAN_LISTINDEX_H
#define ZORLAN_LISTINDEX_H

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace ZORLAN {

// Positions of a list's elements by key, sorted by (key, position): the first entry of a key is
// what a front-to-back search of the list finds, and all its entries come in list order.
// A sorted vector keeps the index at 12 to 16 bytes an element.
template <class Key>
class ListIndex {
public:
    typedef typename std::vector<std::pair<Key, std::uint32_t>>::const_iterator Iterator;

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

    // Every element with the key, in list order.
    std::pair<Iterator, Iterator> all(const Key& key) const {
        const auto begin = std::lower_bound(entries.begin(), entries.end(), std::make_pair(key, std::uint32_t{0}));
        auto end = begin;
        while (end != entries.end() && end->first == key) {
            ++end;
        }
        return {begin, end};
    }

private:
    std::vector<std::pair<Key, std::uint32_t>> entries;
};

} // namespace ZORLAN

#endif
