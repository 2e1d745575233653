// Codes get equal numbers exactly when they are equal texts, short codes (one number, hashed) and
// long ones (a map) alike, however many there are.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audit/CodeIds.h"

namespace {

using ZORLAN::CodeIds;

TEST(CodeIds, EqualNumbersForEqualCodesOnly) {
    std::vector<std::string> codes{"AMS",     "CDG",      "",           "A",   std::string("A\0", 2),
                                   "ABCDEFG", "ABCDEFGH", "ABCDEFGHIJ", "amS", "AMS "};
    for (int i = 0; i < 3000; ++i) { // enough to grow the table several times
        codes.push_back("X" + std::to_string(i));
    }
    CodeIds ids;
    EXPECT_EQ(ids.find("AMS"), CodeIds::kNone);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(ids.idOf(codes[i]), i) << codes[i];
    }
    for (std::size_t i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(ids.idOf(codes[i]), i) << codes[i];
        EXPECT_EQ(ids.find(codes[i]), i) << codes[i];
    }
    EXPECT_EQ(ids.size(), codes.size());
    for (const char* absent : {"AM", "AMSX", "ABCDEFGHI", "X3000", "B"}) {
        EXPECT_EQ(ids.find(absent), CodeIds::kNone) << absent;
    }
}

} // namespace
