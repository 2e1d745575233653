// The dated-flight index answers what a front-to-back search of the list does, whether it reads
// the table over the flight numbers (one day inline, other days chained) or falls back to hashing.
#include <climits>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "audit/DatedFlightIndex.h"
#include "domain/DatedFlightKey.h"

namespace {

using ZORLAN::DatedFlightIndex;

std::uint64_t key(int number, std::uint32_t day) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(number)) << 32) | day;
}

TEST(DatedFlightIndex, AnswersAsAListSearch) {
    struct Case {
        const char* name;
        std::vector<std::uint64_t> keys;
    };
    std::vector<std::uint64_t> sequence;
    for (int number = 1001; number <= 1300; ++number) {
        sequence.push_back(key(number, 733000 + static_cast<std::uint32_t>(number % 3)));
    }
    std::vector<std::uint64_t> repeated = sequence;
    repeated.insert(repeated.begin() + 100, {key(1007, 733001), key(1007, 733001), key(1250, 733005), key(1001, 0)});
    std::vector<std::uint64_t> manyDays; // one number on more days than the table chains
    for (std::uint32_t day = 0; day < 20; ++day) {
        manyDays.push_back(key(5, 733000 + day));
        manyDays.push_back(key(6 + static_cast<int>(day), 733000));
    }
    const Case cases[] = {
        {"empty", {}},
        {"one", {key(42, 733000)}},
        {"numbers in sequence, three days", sequence},
        {"repeats and a number on other days", repeated},
        {"a number on a few days, in and out of order",
         {key(5, 3), key(4, 1), key(5, 1), key(5, 3), key(5, 2), key(3, 1), key(5, 1), key(-1, 2)}},
        {"a number on many days", manyDays},
        {"scattered numbers", {key(1, 1), key(1000000, 1), key(-5000000, 2), key(77, 1), key(1000000, 1)}},
        {"extremes", {key(INT_MIN, 0), key(INT_MAX, UINT32_MAX), key(0, 0), key(INT_MIN, 0)}},
    };
    std::vector<std::uint64_t> asked{key(INT_MIN, 0), key(INT_MAX, UINT32_MAX), key(0, 0), key(-1, 2), key(1000000, 2)};
    for (const Case& c : cases) {
        for (const std::uint64_t known : c.keys) {
            asked.push_back(known);
            asked.push_back(known + 1);            // the same number on the next day
            asked.push_back(known + (1ULL << 32)); // the next number on the same day
        }
    }
    for (const Case& c : cases) {
        const DatedFlightIndex index(c.keys, [](std::uint64_t k) { return k; });
        for (const std::uint64_t k : asked) {
            long long first = -1;
            for (std::size_t i = 0; i < c.keys.size() && first < 0; ++i) {
                first = c.keys[i] == k ? static_cast<long long>(i) : -1;
            }
            EXPECT_EQ(index.first(k), first) << c.name << " number " << static_cast<std::int32_t>(k >> 32) << " day "
                                             << static_cast<std::uint32_t>(k);
        }
    }
}

} // namespace
