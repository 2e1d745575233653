// An index answers what a front-to-back search of the list does, whether its keys fill their
// range (read from a table over it) or are scattered (hashed).
#include <climits>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "domain/ListIndex.h"

namespace {

using ZORLAN::ListIndex;

template <class Key>
void expectListSearch(const std::vector<Key>& keys, const std::vector<Key>& asked, const char* name) {
    const ListIndex<Key> firstOnly(keys, [](Key key) { return key; });
    const ListIndex<Key> every(
        keys, [](Key key) { return key; }, true);
    for (const Key key : asked) {
        long long first = -1;
        std::vector<std::size_t> all;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == key) {
                // Keeps the earliest match while every match is still collected.
                first = first < 0 ? static_cast<long long>(i) : first;
                all.push_back(i);
            }
        }
        EXPECT_EQ(firstOnly.first(key), first) << name << " key " << key;
        EXPECT_EQ(every.first(key), first) << name << " key " << key;
        std::vector<std::size_t> visited;
        every.forEach(key, [&visited](std::size_t i) { visited.push_back(i); });
        EXPECT_EQ(visited, all) << name << " key " << key;
        std::vector<std::size_t> ranged;
        for (std::size_t i : every.positionsOf(key)) {
            ranged.push_back(i);
        }
        EXPECT_EQ(ranged, all) << name << " key " << key;
    }
}

TEST(ListIndex, AnswersAsAListSearchForDenseAndScatteredKeys) {
    struct Case {
        const char* name;
        std::vector<int> keys;
    };
    std::vector<int> sequence;
    for (int key = 1; key <= 300; ++key) {
        sequence.push_back(key);
    }
    std::vector<int> repeated = sequence;
    // Inserting 7, 7, 250 and 1 at position 100 puts repeats inside a dense run: the copies of 7
    // and 1 come after their originals, while the copy of 250 comes before its original.
    repeated.insert(repeated.begin() + 100, {7, 7, 250, 1});
    const Case cases[] = {
        {"empty", {}},
        {"one", {42}},
        {"in sequence", sequence},
        {"repeats and reversed", {5, 4, 3, 3, 2, 1, 5, 0, -1, 3}},
        {"repeated in a long sequence", repeated},
        {"negative dense", {-10, -9, -8, -12, -10}},
        {"scattered", {1, 1000000, -5000000, 77, 1000000, 3}},
        {"extremes", {INT_MIN, INT_MAX, 0, INT_MIN, INT_MAX}},
    };
    // The asked keys include -13 and 301, which lie just outside the dense ranges, so misses are
    // checked at range edges as well.
    const std::vector<int> asked{INT_MIN, -5000000, -13, -12, -10, -1,  0,   1,       3,
                                 5,       7,        42,  77,  250, 300, 301, 1000000, INT_MAX};
    for (const Case& c : cases) {
        expectListSearch(c.keys, asked, c.name);
    }
    const std::vector<std::uint64_t> wide{1, 1ULL << 40, 1, 3, 1ULL << 40};
    expectListSearch(wide, {0, 1, 3, 1ULL << 40, UINT64_MAX}, "64-bit keys, always hashed");
}

} // namespace
