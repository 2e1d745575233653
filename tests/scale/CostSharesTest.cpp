// Every amount traced: the itineraries' shares add up to the six passenger lines, the flights' to
// the two operating lines, the airports' to the location penalty. Parts that each add to a line
// once are added in the totals' own order, so their sum has the line's bits.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "../CostLines.h"
#include "evaluate/Instance.h"
#include "InstanceGenerator.h"

namespace {

using namespace ZORLAN;

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Generated {
    std::uint64_t seed;
    bool feasible;
    bool duplicates;
};

class CostShares : public testing::TestWithParam<Generated> {};

TEST_P(CostShares, PartsAddUpToTheirLines) {
    const Generated generated = GetParam();
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() /
        ("checker-shares-" + std::to_string(::getpid()) + "-" + std::to_string(generated.seed));
    instance_generator::InstanceOptions options;
    options.size = 2;
    options.seed = generated.seed;
    options.feasible = generated.feasible;
    options.duplicates = generated.duplicates;
    instance_generator::writeInstance(directory.string(), options);
    CollectingDiagnosticSink loading;
    const Instance instance = loadInstance(InputLocation::oneDirectory(directory.string()), loading);
    std::filesystem::remove_all(directory);

    CollectingDiagnosticSink sink;
    ZORLAN::CostShares shares;
    const CostReport report = evaluateCosts(instance, sink, shares);
    CollectingDiagnosticSink untracedSink;
    const CostReport untraced = evaluateCosts(instance, untracedSink);
    const std::vector<double> lines = cost_lines::amounts(report);
    const std::vector<double> untracedLines = cost_lines::amounts(untraced);
    for (std::size_t line = 0; line < lines.size(); ++line) {
        EXPECT_TRUE(sameBits(lines[line], untracedLines[line])) << "tracing changed line " << line + 1;
    }

    CostReport summed;
    for (const ItineraryCost& share : shares.itineraries) {
        summed.delayCost += share.delay;
        summed.outboundCansellationCost += share.outboundCancellation;
        summed.inboundCansellationCost += share.inboundCancellation;
        summed.downgradingCost += share.downgrading;
        summed.operatingCansellationCost += share.cancellationCompensation;
        summed.operatingDelayCost += share.delayCompensation;
    }
    std::set<std::tuple<int, long>> flights;
    for (const FlightCost& flight : shares.flights) {
        EXPECT_TRUE(flight.operatingCostIncrease != 0.0 || flight.operatingCostDecrease != 0.0);
        EXPECT_TRUE(flights.emplace(flight.flight, flight.date.day_number()).second)
            << "flight " << flight.flight << " listed twice";
        summed.increaseOperatingCost += flight.operatingCostIncrease;
        summed.decreaseOperatingCost += flight.operatingCostDecrease;
    }
    for (const AirportPenalty& airport : shares.airports) {
        EXPECT_NE(airport.locationPenalty, 0.0);
        EXPECT_FALSE(airport.expected.empty()) << airport.airport << ": a penalty without an expected aircraft";
        summed.penaltiesCost += airport.locationPenalty;
    }
    // The generated solutions cancel, add and reposition: no trace is vacuous.
    EXPECT_FALSE(shares.flights.empty());
    EXPECT_FALSE(shares.airports.empty());

    const std::vector<double> sums = cost_lines::amounts(summed);
    for (std::size_t line = 0; line < lines.size(); ++line) {
        // A downgraded itinerary adds one amount per leg, so its share is a sum of its own: the
        // passenger lines agree to rounding, the others to the bit.
        if (line < 6) {
            EXPECT_NEAR(sums[line], lines[line], 1e-9 * std::fabs(lines[line])) << cost_lines::labels()[line];
        } else {
            EXPECT_TRUE(sameBits(sums[line], lines[line]))
                << cost_lines::labels()[line] << sums[line] << " against " << lines[line];
        }
    }
}

// The shares kept compactly read as the list of values gives them, from the front and by index,
// the pass split over two threads as at this size.
TEST(CompactShares, ReadAsTheList) {
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("checker-compact-shares-" + std::to_string(::getpid()));
    instance_generator::InstanceOptions options;
    options.size = 3;
    options.seed = 5;
    instance_generator::writeInstance(directory.string(), options);
    CollectingDiagnosticSink loading;
    const Instance instance = loadInstance(InputLocation::oneDirectory(directory.string()), loading);
    std::filesystem::remove_all(directory);

    CollectingDiagnosticSink compactSink;
    ZORLAN::CostShares shares;
    evaluateCosts(instance, compactSink, shares);
    CollectingDiagnosticSink listSink;
    std::vector<ItineraryCost> listed;
    evaluateCosts(instance, listSink, &listed);
    ASSERT_GT(listed.size(), 5000u);
    ASSERT_EQ(shares.itineraries.size(), listed.size());
    const auto same = [](const ItineraryCost& share, const ItineraryCost& expected) {
        return share.itinerary == expected.itinerary && share.passengers == expected.passengers &&
               share.cancelled == expected.cancelled && share.misrouted == expected.misrouted &&
               share.delayMinutes == expected.delayMinutes && sameBits(share.delay, expected.delay) &&
               sameBits(share.outboundCancellation, expected.outboundCancellation) &&
               sameBits(share.inboundCancellation, expected.inboundCancellation) &&
               sameBits(share.downgrading, expected.downgrading) &&
               sameBits(share.cancellationCompensation, expected.cancellationCompensation) &&
               sameBits(share.delayCompensation, expected.delayCompensation);
    };
    std::size_t read = 0;
    std::set<int> kinds; // cancelled, delayed, downgraded, nothing: each met
    for (const ItineraryCost& share : shares.itineraries) {
        EXPECT_TRUE(same(share, listed[read])) << "itinerary " << listed[read].itinerary << " at " << read;
        ++read;
        kinds.insert(share.cancelled ? 0 : share.delayMinutes != 0 ? 1 : share.downgrading != 0.0 ? 2 : 3);
    }
    EXPECT_EQ(read, listed.size());
    EXPECT_EQ(kinds.size(), 4u);
    for (std::size_t index = 0; index < listed.size(); index += 37) {
        EXPECT_TRUE(same(shares.itineraries[index], listed[index])) << "by index " << index;
    }
    EXPECT_TRUE(same(shares.itineraries[listed.size() - 1], listed.back()));
}

INSTANTIATE_TEST_SUITE_P(GeneratedInstances, CostShares,
                         testing::Values(Generated{1, false, false}, Generated{2, false, false},
                                         Generated{3, true, false}, Generated{4, false, true}));

} // namespace
