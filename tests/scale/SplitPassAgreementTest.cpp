// The passenger pass runs on two threads, split at a solution itinerary; the later stretch keeps a
// ledger and holds back what it says. Whatever the split, the totals, the diagnostics in order and
// each itinerary's share must be those of the pass on one thread, to the last bit.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <gtest/gtest.h>
#include <unistd.h>

#include "domain/CostModel.h"
#include "text/Diagnostics.h"
#include "evaluate/Instance.h"
#include "InstanceGenerator.h"

namespace {

using namespace ZORLAN;

struct Evaluation {
    CostReport report;
    std::vector<Diagnostic> said;
    std::vector<ItineraryCost> shares;
};

Evaluation evaluateSplit(const Instance& instance, std::size_t split) {
    Evaluation run;
    CollectingDiagnosticSink sink;
    run.report = evaluateCosts(instance, sink, &run.shares, split);
    run.said = sink.records;
    return run;
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string describe(const Diagnostic& d) {
    const DelayTraceValues& t = d.trace;
    return std::to_string(static_cast<int>(d.kind)) + " " + d.file + ":" + std::to_string(d.line) + " " + d.key + " " +
           d.text + " " + d.detail + " " + std::to_string(d.count) + " trace " + std::to_string(t.itinerary) + " " +
           std::to_string(t.passengers) + " " + t.costKey + " " + std::to_string(t.delayMinutes) + " " +
           std::to_string(t.coefficient);
}

void expectSameEvaluation(const Evaluation& split, const Evaluation& one) {
    const double CostReport::*lines[] = {
        &CostReport::delayCost,
        &CostReport::outboundCansellationCost,
        &CostReport::inboundCansellationCost,
        &CostReport::downgradingCost,
        &CostReport::operatingCansellationCost,
        &CostReport::operatingDelayCost,
        &CostReport::decreaseOperatingCost,
        &CostReport::increaseOperatingCost,
        &CostReport::penaltiesCost,
    };
    for (const auto line : lines) {
        EXPECT_TRUE(sameBits(split.report.*line, one.report.*line)) << split.report.*line << " " << one.report.*line;
    }
    EXPECT_TRUE(sameBits(split.report.total(), one.report.total()));

    ASSERT_EQ(split.said.size(), one.said.size());
    for (std::size_t i = 0; i < one.said.size(); ++i) {
        ASSERT_EQ(describe(split.said[i]), describe(one.said[i])) << "diagnostic " << i;
        EXPECT_TRUE(sameBits(split.said[i].trace.coefficient, one.said[i].trace.coefficient));
    }

    ASSERT_EQ(split.shares.size(), one.shares.size());
    for (std::size_t i = 0; i < one.shares.size(); ++i) {
        const ItineraryCost& a = split.shares[i];
        const ItineraryCost& b = one.shares[i];
        SCOPED_TRACE("share " + std::to_string(i));
        EXPECT_EQ(a.itinerary, b.itinerary);
        EXPECT_EQ(a.passengers, b.passengers);
        EXPECT_EQ(a.cancelled, b.cancelled);
        EXPECT_EQ(a.delayMinutes, b.delayMinutes);
        for (const double ItineraryCost::*amount :
             {&ItineraryCost::delay, &ItineraryCost::outboundCancellation, &ItineraryCost::inboundCancellation,
              &ItineraryCost::downgrading, &ItineraryCost::cancellationCompensation,
              &ItineraryCost::delayCompensation}) {
            EXPECT_TRUE(sameBits(a.*amount, b.*amount));
        }
    }
}

std::size_t countOf(const std::vector<Diagnostic>& said, DiagnosticKind kind, const std::string& key = "") {
    std::size_t count = 0;
    for (const Diagnostic& d : said) {
        count += d.kind == kind && (key.empty() || d.key == key) ? 1 : 0;
    }
    return count;
}

// The example, with two distance pairs taken out (ORV-SAL is asked about from the first itinerary
// to the last, MEZ-ORV only near the end), an itinerary number the instance lacks in the middle,
// and the itineraries once more after it, so that each stretch meets every case.
TEST(SplitPassengerPass, EverySplitOfASmallInstanceGivesTheOneThreadAnswer) {
    CollectingDiagnosticSink loading;
    Instance instance = loadInstance(InputLocation::oneDirectory(EXAMPLES_DIR), loading);
    ASSERT_TRUE(loading.records.empty());
    ASSERT_EQ(instance.distances.erase("ORVSAL"), 1u);
    ASSERT_EQ(instance.distances.erase("MEZORV"), 1u);
    std::vector<Itinerary>& solutions = instance.solutionItineraries;
    const std::vector<Itinerary> once = solutions;
    Itinerary unknown(99, "A", 100.0, 5);
    unknown.setItinerarySegmentList({Segment(101, boost::gregorian::date(2008, 5, 10), "E")});
    solutions.push_back(unknown);
    solutions.insert(solutions.end(), once.begin(), once.end());

    const Evaluation one = evaluateSplit(instance, solutions.size());
    // What the instance shows: each missing pair once, the unknown itinerary every time it is
    // asked for, the delays traced, the undefined type of a downgrade on a pair without type.
    EXPECT_EQ(countOf(one.said, DiagnosticKind::DistanceTypeNotFound, "ORVSAL"), 1u);
    EXPECT_EQ(countOf(one.said, DiagnosticKind::DistanceTypeNotFound, "MEZORV"), 1u);
    EXPECT_GE(countOf(one.said, DiagnosticKind::ItineraryNotFound, "99"), 2u);
    EXPECT_EQ(countOf(one.said, DiagnosticKind::DelayTrace), 10u);
    EXPECT_EQ(countOf(one.said, DiagnosticKind::DistanceTypeUndefined), 2u);

    for (std::size_t split = 0; split < solutions.size(); ++split) {
        SCOPED_TRACE("split at " + std::to_string(split));
        expectSameEvaluation(evaluateSplit(instance, split), one);
    }
    // Without shares.
    CollectingDiagnosticSink sink;
    EXPECT_TRUE(sameBits(evaluateCosts(instance, sink, nullptr, solutions.size() / 2).total(), one.report.total()));
    EXPECT_EQ(sink.records.size(), one.said.size());
}

class SplitPassOnGeneratedInstances : public testing::TestWithParam<std::uint64_t> {};

TEST_P(SplitPassOnGeneratedInstances, SplitsGiveTheOneThreadAnswer) {
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() /
        ("checker-split-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
    instance_generator::InstanceOptions options;
    options.size = 2;
    options.seed = GetParam();
    options.duplicates = true;
    instance_generator::writeInstance(directory.string(), options);
    CollectingDiagnosticSink loading;
    const Instance instance = loadInstance(InputLocation::oneDirectory(directory.string()), loading);
    std::filesystem::remove_all(directory);

    const std::size_t count = instance.solutionItineraries.size();
    const Evaluation one = evaluateSplit(instance, count);
    EXPECT_GT(countOf(one.said, DiagnosticKind::DelayTrace), 0u);
    for (const std::size_t split : {std::size_t(0), std::size_t(1), count / 3, count / 2, count - 1}) {
        SCOPED_TRACE("split at " + std::to_string(split));
        expectSameEvaluation(evaluateSplit(instance, split), one);
    }
    CollectingDiagnosticSink sink;
    Evaluation byDefault;
    byDefault.report = evaluateCosts(instance, sink, &byDefault.shares);
    byDefault.said = sink.records;
    expectSameEvaluation(byDefault, one);
}

INSTANTIATE_TEST_SUITE_P(GeneratedInstances, SplitPassOnGeneratedInstances, testing::Values(1u, 2u, 3u));

} // namespace
