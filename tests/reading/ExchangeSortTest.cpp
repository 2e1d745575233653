// The tree of minima must swap exactly as the exchange sort it replaces: same order of ties, on
// sequences full of them.

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "read/ExchangeSort.h"

namespace ZORLAN {
namespace {

// Item k starts at position k; the result is which item ends where.
std::vector<std::size_t> byScan(std::vector<long long> keys) {
    std::vector<std::size_t> items(keys.size());
    for (std::size_t k = 0; k < items.size(); ++k) {
        items[k] = k;
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        for (std::size_t j = i + 1; j < keys.size(); ++j) {
            if (keys[j] < keys[i]) {
                std::swap(keys[i], keys[j]);
                std::swap(items[i], items[j]);
            }
        }
    }
    return items;
}

std::vector<std::size_t> byTree(std::vector<long long> keys) {
    std::vector<std::size_t> items(keys.size());
    for (std::size_t k = 0; k < items.size(); ++k) {
        items[k] = k;
    }
    exchangeSort(std::move(keys), [&items](std::size_t i, std::size_t j) { std::swap(items[i], items[j]); });
    return items;
}

TEST(ExchangeSort, OrdersTiesAsTheScanDoes) {
    const std::vector<std::vector<long long>> cases = {
        {}, {5}, {2, 2, 1}, {3, 1, 2, 1, 3, 0}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 1},
        // an aircraft's rows, then the same row repeated
        {1, 5, 9, 4, 4, 4, 4, 4, 4, 4, 4},
    };
    for (const std::vector<long long>& keys : cases) {
        EXPECT_EQ(byTree(keys), byScan(keys)) << keys.size() << " keys";
    }
    std::mt19937 random(2009);
    for (int round = 0; round < 400; ++round) {
        std::vector<long long> keys(random() % 70);
        const long long spread = 1 + static_cast<long long>(random() % 6);
        for (long long& key : keys) {
            key = static_cast<long long>(random() % static_cast<unsigned>(spread)) - 2;
        }
        EXPECT_EQ(byTree(keys), byScan(keys)) << "round " << round;
    }
}

} // namespace
} // namespace ZORLAN
