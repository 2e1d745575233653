// Pricing an Instance as a value: what the sink hears, each solution itinerary's share of the
// passenger lines, and that nothing is kept from one evaluation to the next.

#include <algorithm>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../CostLines.h"
#include "domain/CostModel.h"
#include "evaluate/Instance.h"
#include "output/CostReport.h"
#include "text/Diagnostics.h"

namespace {

using namespace ZORLAN;

const std::string kExample = EXAMPLES_DIR;

// Loading must report nothing, so any records seen later come from evaluation alone.
Instance loadQuietly(const std::string& directory) {
    CollectingDiagnosticSink sink;
    Instance instance = loadInstance(InputLocation::oneDirectory(directory), sink);
    EXPECT_TRUE(sink.records.empty()) << directory;
    return instance;
}

// The nine lines, then the weights and the total.
std::vector<double> linesOf(const CostReport& report) {
    // The nine amounts are followed by Alpha, Beta, Gamma and the total, 13 values in all.
    std::vector<double> lines = cost_lines::amounts(report);
    lines.insert(lines.end(), {report.Alpha, report.Beta, report.Gamma, report.total()});
    return lines;
}

// memcmp compares bytes, which is stricter than ==: 0.0 and -0.0 differ here, and any last-bit
// rounding difference fails.
bool bitIdentical(const CostReport& a, const CostReport& b) {
    const std::vector<double> x = linesOf(a);
    const std::vector<double> y = linesOf(b);
    return std::memcmp(x.data(), y.data(), x.size() * sizeof(double)) == 0;
}

// The figures of examples/README.md, itinerary by itinerary.
TEST(Evaluation, EachItineraryShareOfTheExample) {
    const Instance instance = loadQuietly(kExample);
    CollectingDiagnosticSink sink;
    std::vector<ItineraryCost> shares;
    // Captures standard output to check that evaluateCosts prints nothing; the delay traces must
    // go to the sink instead.
    testing::internal::CaptureStdout();
    const CostReport report = evaluateCosts(instance, sink, &shares);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    struct Expected {
        int itinerary;
        int passengers;
        bool cancelled;
        long long delayMinutes;
        double delay, outbound, inbound, downgrading, cancellationCompensation, delayCompensation;
    };
    // Each delay is passengers times minutes times the trace's coefficient. Itinerary 1 gives 60 ×
    // 395 × 0.5 = 11850, and itinerary 2 gives 8 × 270 × 1.2 = 2592.
    const Expected expected[] = {
        {1, 60, false, 395, 11850, 0, 0, 0, 0, 4500},
        {2, 8, false, 270, 2592, 0, 0, 320, 0, 120},
        {3, 25, true, 0, 0, 0, 5000, 0, 9000, 0},
        {4, 30, false, 375, 5625, 0, 0, 0, 0, 2250},
        {5, 12, true, 0, 0, 1800, 0, 0, 4800, 0},
        {6, 4, true, 0, 0, 0, 800, 0, 1560, 0}, // misrouted: inbound although outbound
        {7, 150, false, 180, 21600, 0, 0, 0, 0, 0},
        {8, 20, false, 180, 6480, 0, 0, 0, 0, 0},
        {9, 140, false, 0, 0, 0, 0, 0, 0, 0},
        {10, 10, false, 0, 0, 0, 0, 0, 0, 0},
        {11, 6, false, 0, 0, 0, 0, 0, 0, 0},
    };
    // There is one share per solution itinerary, eleven in the example.
    ASSERT_EQ(shares.size(), sizeof expected / sizeof expected[0]);
    CostReport summed;
    for (std::size_t i = 0; i < shares.size(); ++i) {
        const ItineraryCost& share = shares[i];
        const Expected& e = expected[i];
        SCOPED_TRACE("itinerary " + std::to_string(e.itinerary));
        EXPECT_EQ(share.itinerary, e.itinerary);
        EXPECT_EQ(share.passengers, e.passengers);
        EXPECT_EQ(share.cancelled, e.cancelled);
        EXPECT_EQ(share.delayMinutes, e.delayMinutes);
        EXPECT_EQ(share.delay, e.delay);
        EXPECT_EQ(share.outboundCancellation, e.outbound);
        EXPECT_EQ(share.inboundCancellation, e.inbound);
        EXPECT_EQ(share.downgrading, e.downgrading);
        EXPECT_EQ(share.cancellationCompensation, e.cancellationCompensation);
        EXPECT_EQ(share.delayCompensation, e.delayCompensation);
        summed.delayCost += share.delay;
        summed.outboundCansellationCost += share.outboundCancellation;
        summed.inboundCansellationCost += share.inboundCancellation;
        summed.downgradingCost += share.downgrading;
        summed.operatingCansellationCost += share.cancellationCompensation;
        summed.operatingDelayCost += share.delayCompensation;
    }
    // Added in the same order as the totals, so equal to the last bit.
    EXPECT_EQ(summed.delayCost, report.delayCost);
    EXPECT_EQ(summed.outboundCansellationCost, report.outboundCansellationCost);
    EXPECT_EQ(summed.inboundCansellationCost, report.inboundCansellationCost);
    EXPECT_EQ(summed.downgradingCost, report.downgradingCost);
    EXPECT_EQ(summed.operatingCansellationCost, report.operatingCansellationCost);
    EXPECT_EQ(summed.operatingDelayCost, report.operatingDelayCost);
    // The total is checked exactly, since the sums above are bit-equal to the report's fields.
    EXPECT_EQ(report.total(), 81580.25);

    // The five delayed itineraries' traces, as records.
    ASSERT_EQ(sink.records.size(), 5u);
    const DelayTraceValues traces[] = {
        {1, 60, "ED", 395, 0.5},  {2, 8, "BD", 270, 1.2},  {4, 30, "ED", 375, 0.5},
        {7, 150, "EI", 180, 0.8}, {8, 20, "BI", 180, 1.8},
    };
    for (std::size_t i = 0; i < sink.records.size(); ++i) {
        const DelayTraceValues& trace = sink.records[i].trace;
        EXPECT_EQ(sink.records[i].kind, DiagnosticKind::DelayTrace);
        EXPECT_EQ(trace.itinerary, traces[i].itinerary);
        EXPECT_EQ(trace.passengers, traces[i].passengers);
        EXPECT_EQ(trace.costKey, traces[i].costKey);
        EXPECT_EQ(trace.delayMinutes, traces[i].delayMinutes);
        EXPECT_EQ(trace.coefficient, traces[i].coefficient);
    }
}

// The operating cost and the location penalty are priced beside the passenger pass, yet what they
// say comes after it, as in the checker's order.
TEST(Evaluation, OperationalLinesFollowThePassengerPass) {
    // Not const, so the fleet can be edited before evaluation.
    Instance instance = loadQuietly(kExample);
    // Without AC03 the operating cost cannot find the planned aircraft of the flights cancelled.
    std::vector<Aircraft>& fleet = instance.aircraftList;
    fleet.erase(std::remove_if(fleet.begin(), fleet.end(), [](const Aircraft& a) { return a.getNumber() == "AC03"; }),
                fleet.end());
    CollectingDiagnosticSink sink;
    evaluateCosts(instance, sink);
    std::vector<DiagnosticKind> kinds;
    for (const Diagnostic& diagnostic : sink.records) {
        // Collapses runs of equal kinds, so all traces followed by all aircraft-not-found records
        // give two entries. Any interleaving would give a longer list.
        if (kinds.empty() || kinds.back() != diagnostic.kind) {
            kinds.push_back(diagnostic.kind);
        }
    }
    EXPECT_EQ(kinds, (std::vector<DiagnosticKind>{DiagnosticKind::DelayTrace, DiagnosticKind::AircraftNotFound}));
}

// No state survives an evaluation: a missing distance pair is reported by each one, and the
// totals do not grow.
TEST(Evaluation, TwoEvaluationsInOneProcessGiveTheSameAnswer) {
    // The second directory lacks a distance pair, so each evaluation must report the missing pair
    // again.
    for (const std::string& directory : {kExample, std::string(TEST_DATA_DIR) + "/e2e/missing-distance-pair"}) {
        SCOPED_TRACE(directory);
        const Instance instance = loadQuietly(directory);
        CollectingDiagnosticSink first;
        CollectingDiagnosticSink second;
        const CostReport once = evaluateCosts(instance, first);
        // The second evaluation uses a freshly loaded instance, so any carried-over state would
        // show up as a difference.
        const CostReport twice = evaluateCosts(loadQuietly(directory), second);
        EXPECT_TRUE(bitIdentical(once, twice));
        // An equal record count shows the missing-pair diagnostic was repeated, not reported only
        // once.
        ASSERT_EQ(first.records.size(), second.records.size());
        for (std::size_t i = 0; i < first.records.size(); ++i) {
            EXPECT_EQ(first.records[i].kind, second.records[i].kind);
            EXPECT_EQ(first.records[i].key, second.records[i].key);
        }
    }
}

TEST(Evaluation, ReportWriterLeavesTheStreamAsItFoundIt) {
    CostReport report;
    report.delayCost = 1234.5;
    report.Beta = 1.0;
    std::ostringstream out;
    // The stream is put in scientific notation with precision 3 before the report is written.
    out << std::scientific << std::setprecision(3) << 0.25 << '\n';
    const std::ios_base::fmtflags flags = out.flags();
    writeCostReport(out, report);
    EXPECT_EQ(out.flags(), flags);
    EXPECT_EQ(out.precision(), 3);
    out << 0.25;
    const std::string text = out.str();
    // The first line stays in scientific notation, and the report's own line uses two decimals.
    EXPECT_EQ(text.substr(0, text.find('\n', 10) + 1), "2.500e-01\nPassenger Delay Cost: 1234.50\n");
    // The total is followed by 0.25 in scientific notation again, showing the stream's format was
    // restored after the report.
    EXPECT_NE(text.find("\nTotal Cost: 1234.50\n2.500e-01"), std::string::npos) << text;
}

// The checker's sink writes a trace's coefficient in default notation, whatever the stream is in.
TEST(Evaluation, TextSinkWritesTheTraceAsTheChecker) {
    std::ostringstream out;
    std::ostringstream warnings;
    // The stream is set to fixed notation with two decimals before the sink writes.
    out << std::fixed << std::setprecision(2);
    TextDiagnosticSink sink(out, warnings);
    Diagnostic trace;
    trace.kind = DiagnosticKind::DelayTrace;
    trace.trace = DelayTraceValues{7, 150, "EI", 180, 0.8};
    sink.report(trace);
    Diagnostic missing;
    missing.kind = DiagnosticKind::FlownAircraftNotFound;
    missing.key = "AC99";
    sink.report(missing);
    // After the trace prints 0.8 in default notation, this 0.8 prints as "0.80", so the fixed
    // setting was restored.
    out << 0.8;
    EXPECT_EQ(out.str(), "There is a delay! \nFor Itinerary: 7\nNumber of passengers: 150\ncost key : EI\n"
                         "delay (minutes): 180\ndelay coefficient: 0.8\n"
                         "Error:Can not find aircraft in the list:  AC99\n0.80");
    // The missing-aircraft error goes to the main stream, not to warnings.
    EXPECT_EQ(warnings.str(), "");
}

} // namespace
