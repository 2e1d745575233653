// The passenger pass reads each coefficient table once into small arrays; every key it can form
// must weigh what the table gives the key as text, 0 when the table lacks it.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "price/PassengerPass.h"

namespace {

using namespace ZORLAN;

double byText(const std::map<std::string, double>& table, const std::string& key) {
    const auto found = table.find(key);
    return found == table.end() ? 0.0 : found->second;
}

TEST(CoefficientTables, CostKeysWeighAsTheirText) {
    // Some keys missing (FI, ED), one the pass cannot form (XD).
    const std::map<std::string, double> table = {{"FC", 2.5}, {"FD", 2.0}, {"BI", 1.8}, {"BC", 1.4},
                                                 {"BD", 1.2}, {"EI", 0.8}, {"EC", 0.6}, {"XD", 9.0}};
    const CostKeyCoefficients coefficients(table);
    for (char cabin : {'F', 'B', 'E'}) {
        for (char type : {'I', 'C', 'D'}) {
            const CostKey key{cabin, type};
            EXPECT_EQ(coefficients.at(key), byText(table, key.text())) << key.text();
        }
    }
}

TEST(CoefficientTables, DowngradingKeysWeighAsTheirText) {
    // A leg's distance type is whatever dist.csv says, or empty when its pair is missing.
    const std::map<std::string, double> table = {{"FBD", 60}, {"FBC", 80}, {"FEI", 400}, {"BED", 40}, {"BEI", 180},
                                                 {"FE", 7},   {"BEX", 3},  {"FBDom", 5}, {"BEII", 11}};
    const DowngradingCoefficients coefficients(table);
    for (char best : {'F', 'B'}) {
        for (char fresh : {'B', 'E'}) {
            for (const std::string type : {"I", "C", "D", "", "X", "Dom", "II"}) {
                const std::string key = std::string{best, fresh} + type;
                EXPECT_EQ(coefficients.at(best, fresh, type), byText(table, key)) << key;
            }
        }
    }
}

} // namespace
