// The audit's two paths give one answer: auditSolution() runs the rules on the instance beside the
// pricing, runAudit() after it; the findings, their order and the verdict are the same.

#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "audit/Audit.h"
#include "output/AuditJson.h"
#include "AuditRun.h"
#include "InstanceGenerator.h"

namespace {

namespace fs = std::filesystem;

std::string sequentialJson(const ZORLAN::InputLocation& location) {
    ZORLAN::CollectingDiagnosticSink sink;
    const ZORLAN::Instance instance = ZORLAN::loadInstance(location, sink);
    ZORLAN::CostShares shares;
    const ZORLAN::CostReport costs = ZORLAN::evaluateCosts(instance, sink, shares);
    ZORLAN::AuditResult result = ZORLAN::runAudit(instance, sink.records, ZORLAN::AuditOptions());
    result.costs = costs;
    result.itineraries = std::move(shares.itineraries);
    result.flights = std::move(shares.flights);
    result.airports = std::move(shares.airports);
    std::ostringstream out;
    ZORLAN::writeAuditJson(out, result);
    return out.str();
}

std::string besideJson(const ZORLAN::InputLocation& location) {
    const ZORLAN::AuditRun run = ZORLAN::auditSolution(location, ZORLAN::AuditOptions());
    std::ostringstream out;
    ZORLAN::writeAuditJson(out, run.result);
    return out.str();
}

// Repeated keys and an unfeasible solution give findings of every family, many on one line of
// one file (delays, connections and seats of the same itinerary); a missing file skips rules.
TEST(AuditPaths, RulesBesidePricingAgreeWithRulesAfterIt) {
    struct Case {
        std::uint64_t seed;
        bool duplicates;
        const char* removed; // a file taken away, or nullptr
    };
    const Case cases[] = {
        {3, false, nullptr}, {5, true, nullptr}, {7, false, "sol_rotations.csv"}, {9, true, "aircraft.csv"}};
    for (const Case& c : cases) {
        audit_run::TempDir directory;
        ASSERT_TRUE(directory.ok());
        instance_generator::InstanceOptions options;
        options.seed = c.seed;
        options.duplicates = c.duplicates;
        instance_generator::writeInstance(directory.path().string(), options);
        if (c.removed != nullptr) {
            fs::remove(directory.path() / c.removed);
        }
        const auto location = ZORLAN::InputLocation::oneDirectory(directory.path().string());
        const std::string sequential = sequentialJson(location);
        EXPECT_GT(sequential.size(), 1000u);
        EXPECT_EQ(besideJson(location), sequential) << "seed " << c.seed;
    }
}

} // namespace
