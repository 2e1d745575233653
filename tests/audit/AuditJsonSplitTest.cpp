// The audit's JSON formed on two threads (blocks taken from both ends, the far ones held in memory)
// is the document one thread writes, whichever blocks each thread took: the findings, the
// itineraries listed with an amount only here and there (the list's first entry may be formed
// beside, its comma then dropped), every one listed (more than the side holds), or none.

#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "InstanceGenerator.h"
#include "audit/Audit.h"
#include "output/AuditJson.h"
#include "text/SideTask.h"

#include "AuditRun.h"

namespace ZORLAN {
namespace {

std::string json(const AuditResult& result, ItineraryEntries entries, bool split) {
    allowSideThreads(split);
    std::ostringstream out;
    writeAuditJson(out, result, "1", entries);
    allowSideThreads(true);
    return out.str();
}

// Both ways, the split one several times, as the threads' timing moves where the ends meet.
void expectOneDocument(const AuditResult& result, const std::string& what) {
    for (const ItineraryEntries entries : {ItineraryEntries::WithAmount, ItineraryEntries::All}) {
        const std::string alone = json(result, entries, false);
        EXPECT_TRUE(nlohmann::json::parse(alone).is_object()) << what;
        for (int round = 0; round < 5; ++round) {
            EXPECT_EQ(json(result, entries, true), alone) << what << ", all " << (entries == ItineraryEntries::All);
        }
    }
}

// `findings` findings and `itineraries` itineraries, those at `withAmount` cancelled.
AuditResult made(std::size_t findings, std::size_t itineraries, std::initializer_list<std::size_t> withAmount) {
    AuditResult result;
    for (std::size_t index = 0; index < findings; ++index) {
        result.findings.emplace_back(Rule::ItineraryDelay, FindingKeys(), "sol_itineraries.csv",
                                     static_cast<int>(index + 1), "message " + std::to_string(index), "5 min");
    }
    for (std::size_t index = 0; index < itineraries; ++index) {
        ItineraryCost cost;
        cost.itinerary = static_cast<int>(index + 1);
        cost.passengers = 3;
        for (const std::size_t cancelled : withAmount) {
            cost.cancelled = cost.cancelled || cancelled == index;
        }
        result.itineraries.push_back(cost);
    }
    return result;
}

TEST(AuditJsonSplit, TwoThreadsWriteTheDocumentOneWrites) {
    // Every one listed, more than the side holds: it leaves the rest to the caller.
    expectOneDocument(made(5000, 100000, {99990}), "one listed itinerary, near the end");
    expectOneDocument(made(5000, 60000, {3, 30000, 59999}), "three listed itineraries");
    expectOneDocument(made(5000, 60000, {}), "no listed itinerary");
    expectOneDocument(made(0, 60000, {0, 59999}), "no finding");
    expectOneDocument(made(20000, 0, {}), "no itinerary");
    expectOneDocument(made(3, 5, {1}), "a few of each");

    audit_run::TempDir directory;
    ASSERT_TRUE(directory.ok());
    instance_generator::InstanceOptions options;
    options.size = 3;
    options.seed = 21;
    instance_generator::writeInstance(directory.path().string(), options);
    const AuditRun run = auditSolution(InputLocation::oneDirectory(directory.path().string()), AuditOptions());
    EXPECT_GT(run.result.findings.size(), 1000u);
    expectOneDocument(run.result, "a generated instance");
}

} // namespace
} // namespace ZORLAN
