/*
 * Checks the cost report printed to standard output: each case sets some static Costs fields,
 * captures what Costs::PrintResults writes and compares it character for character with text built
 * by report. The fixture and the loop both reset Costs, so values from one case never reach the
 * next.
 */
#include <functional>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "../CostLines.h"
#include "compat/Costs.h"

namespace {

using namespace ZORLAN;

// The expected text is the nine cost_lines labels in order, each followed by its value, then a
// blank line and the total line, so values must follow the label order.
std::string report(const std::string (&values)[9], const std::string& total) {
    std::string text;
    for (int i = 0; i < 9; ++i) {
        text += cost_lines::labels()[i] + values[i] + "\n";
    }
    return text + "\nTotal Cost: " + total + "\n";
}

class Report : public testing::Test {
protected:
    // Restoring the default float format and precision 6 on both sides keeps stream state left by
    // one test out of another's captured output.
    void SetUp() override {
        Costs::Reset();
        std::cout.unsetf(std::ios::floatfield);
        std::cout.precision(6);
    }
    void TearDown() override {
        std::cout.unsetf(std::ios::floatfield);
        std::cout.precision(6);
    }
};

TEST_F(Report, PrintsNineTotalsAndTheWeightedSum) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::string values[9];
        std::string total;
    };
    const Case cases[] = {
        {"nothing booked", [] {}, {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}, "0.00"},
        {"decrease enters with a minus sign",
         [] {
             Costs::Alpha = Costs::Beta = Costs::Gamma = 1.0;
             Costs::decreaseOperatingCost = 100.0;
             Costs::increaseOperatingCost = 40.0;
         },
         {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "100.00", "40.00", "0.00"},
         "-60.00"},
        // Each line rounds to 0.01, but the sum of the unrounded values is just under 0.015.
        {"total from unrounded values",
         [] {
             // Summing the three printed lines would give 0.03, so an expected total of 0.01 shows
             // the total is built from the raw values.
             Costs::Beta = 1.0;
             Costs::delayCost = Costs::outboundCansellationCost = Costs::inboundCansellationCost = 0.005;
         },
         {"0.01", "0.01", "0.01", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"},
         "0.01"},
        {"weights: legal compensations go with Alpha",
         [] {
             // The three weights differ in size, so any line given the wrong weight changes the
             // expected 1024.
             Costs::Alpha = 2.0;
             Costs::Beta = 10.0;
             Costs::Gamma = 100.0;
             Costs::delayCost = 1.0;
             Costs::outboundCansellationCost = 2.0;
             Costs::inboundCansellationCost = 3.0;
             Costs::downgradingCost = 4.0;
             Costs::operatingCansellationCost = 5.0;
             Costs::operatingDelayCost = 6.0;
             Costs::decreaseOperatingCost = 7.0;
             Costs::increaseOperatingCost = 8.0;
             Costs::penaltiesCost = 9.0;
         },
         {"1.00", "2.00", "3.00", "4.00", "5.00", "6.00", "7.00", "8.00", "9.00"},
         "1024.00"},
        {"negative and large values",
         [] {
             Costs::Beta = 2.0;
             Costs::delayCost = -1.25;
             // Default stream settings would print this as 1.23457e+06, so the expected 1234567.89
             // needs fixed output with two decimals.
             Costs::penaltiesCost = 1234567.891;
         },
         {"-1.25", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "1234567.89"},
         "-2.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset runs per case because each setUp assigns only some fields.
        Costs::Reset();
        c.setUp();
        testing::internal::CaptureStdout();
        Costs::PrintResults();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), report(c.values, c.total));
    }
}

} // namespace
