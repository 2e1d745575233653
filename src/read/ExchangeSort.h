#ifndef ZORLAN_READ_EXCHANGESORT_H
#define ZORLAN_READ_EXCHANGESORT_H

// The exchange sort the rotation lists are ordered by, with its own order of equal keys:
//   for each position i, every later position j whose key is strictly less than position i's
//   (at that moment) swaps with i.
// Each pass is a chain of ever smaller keys after i; a tree of minima finds each next link in
// O(log n) instead of scanning every later position, so a million rows with few swaps take
// moments, not minutes. The swaps, and so the order, are exactly the exchange sort's.

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

namespace ZORLAN {

// Sorts the items `keys` stand for: `swapItems(i, j)` exchanges those of positions i and j. The
// keys are the tree's leaves; above them, as many minima again.
template <class SwapItems>
void exchangeSort(std::vector<long long> keys, SwapItems&& swapItems) {
    constexpr long long kDone = std::numeric_limits<long long>::max();
    const std::size_t count = keys.size();
    std::size_t leaves = 1;
    while (leaves < count) {
        leaves *= 2;
    }
    // Node n >= leaves is the leaf of position n - leaves; least[n] below that is its least key.
    std::vector<long long> least(leaves, kDone);
    const auto keyOf = [&](std::size_t node) {
        if (node < leaves) {
            return least[node];
        }
        return node - leaves < count ? keys[node - leaves] : kDone;
    };
    for (std::size_t node = leaves - 1; node >= 1; --node) {
        least[node] = std::min(keyOf(2 * node), keyOf(2 * node + 1));
    }
    const auto set = [&](std::size_t at, long long key) {
        keys[at] = key;
        for (std::size_t node = (leaves + at) / 2; node >= 1; node /= 2) {
            least[node] = std::min(keyOf(2 * node), keyOf(2 * node + 1));
        }
    };
    // The first position from `from` on whose key is less than `bound`, or `count`.
    const auto firstBelow = [&](std::size_t from, long long bound) {
        if (from >= count) {
            return count;
        }
        // Up from the leaf: the first subtree right of `from` (or `from` itself) holding a smaller key.
        std::size_t node = leaves + from;
        if (keyOf(node) < bound) {
            return from;
        }
        for (;;) {
            while (node % 2 == 1) { // a right child: its parent's right part is passed already
                node /= 2;
                if (node == 0) {
                    return count;
                }
            }
            ++node; // the right sibling
            if (keyOf(node) < bound) {
                break;
            }
        }
        while (node < leaves) {
            node = keyOf(2 * node) < bound ? 2 * node : 2 * node + 1;
        }
        return node - leaves;
    };
    for (std::size_t i = 0; i < count; ++i) {
        long long key = keys[i]; // position i's, as the pass changes it
        for (std::size_t j = firstBelow(i + 1, key); j < count; j = firstBelow(j + 1, key)) {
            swapItems(i, j);
            const long long smaller = keys[j];
            set(j, key);
            key = smaller;
        }
        set(i, kDone); // never asked again: later passes begin after it
    }
}

} // namespace ZORLAN

#endif
