// A delay finding's message writes the coefficient as the checker's trace does (printf's %g),
// whichever coefficients came before it: more than the texts kept, repeated, signed zeros.

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audit/DelayFindings.h"

namespace ZORLAN {
namespace {

TEST(DelayTexts, CoefficientsReadAsPrintfWritesThem) {
    std::vector<double> coefficients{0.5, -0.0, 0.0, 1e-7, 123456789.0, 2.0 / 3.0};
    for (int step = 1; step <= 20; ++step) {
        coefficients.push_back(0.25 * step);
    }
    DelayTexts texts;
    for (int round = 0; round < 3; ++round) {
        for (const double coefficient : coefficients) {
            DelayTraceValues trace;
            trace.itinerary = 7;
            trace.passengers = 12;
            trace.costKey = "ED";
            trace.delayMinutes = 45;
            trace.coefficient = coefficient;
            texts.form(trace);
            char written[64];
            std::snprintf(written, sizeof written, "%g", coefficient);
            EXPECT_EQ(texts.message, "itinerary 7: 12 passengers arrive 45 min late (cost key ED, delay coefficient " +
                                         std::string(written) + ")");
            EXPECT_EQ(texts.observed, "45 min");
        }
    }
}

} // namespace
} // namespace ZORLAN
