// The audit's two paths give one answer: auditSolution() runs the rules on the instance beside the
// pricing and then the plan's own audit, marking what the plan has once both are done;
// runAudit() does it all after the pricing, the plan first. The findings, their marks and order,
// the counts and the verdict are the same; and pricing without the per-entity shares, as the text
// report does, or loading each aircraft's last rotation only, as every output but the page does,
// changes none of it.

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audit/Audit.h"
#include "output/AuditJson.h"
#include "output/AuditText.h"
#include "AuditRun.h"
#include "InstanceGenerator.h"

namespace {

namespace fs = std::filesystem;

std::string sequentialJson(const ZORLAN::InputLocation& location, const ZORLAN::AuditOptions& options) {
    ZORLAN::CollectingDiagnosticSink sink;
    const ZORLAN::Instance instance = ZORLAN::loadInstance(location, sink);
    ZORLAN::CostShares shares;
    const ZORLAN::CostReport costs = ZORLAN::evaluateCosts(instance, sink, shares);
    ZORLAN::AuditResult result = ZORLAN::runAudit(instance, sink.records, options);
    result.costs = costs;
    result.itineraries = std::move(shares.itineraries);
    result.flights = std::move(shares.flights);
    result.airports = std::move(shares.airports);
    std::ostringstream out;
    ZORLAN::writeAuditJson(out, result);
    return out.str();
}

std::string besideJson(const ZORLAN::InputLocation& location, const ZORLAN::AuditOptions& options) {
    const ZORLAN::AuditRun run = ZORLAN::auditSolution(location, options);
    std::ostringstream out;
    ZORLAN::writeAuditJson(out, run.result);
    return out.str();
}

std::string besideText(const ZORLAN::InputLocation& location, const ZORLAN::AuditOptions& options) {
    const ZORLAN::AuditRun run = ZORLAN::auditSolution(location, options);
    std::ostringstream out;
    ZORLAN::writeAuditText(out, run.result);
    return out.str();
}

// Repeated keys and an unfeasible solution give findings of every family, many on one line of
// one file (delays, connections and seats of the same itinerary), many of them the plan's too; a
// missing file skips rules. Past a small --max-findings, a finding is counted without its keys, so
// the marks cannot be worked out afterwards: the rules run again with the plan's subjects known.
TEST(AuditPaths, RulesBesidePricingAgreeWithRulesAfterIt) {
    struct Case {
        std::uint64_t seed;
        bool duplicates;
        const char* removed; // a file taken away, or nullptr
        std::size_t maxFindings;
    };
    const Case cases[] = {{3, false, nullptr, ZORLAN::kDefaultMaxFindings},
                          {5, true, nullptr, ZORLAN::kDefaultMaxFindings},
                          {7, false, "sol_rotations.csv", ZORLAN::kDefaultMaxFindings},
                          {9, true, "aircraft.csv", ZORLAN::kDefaultMaxFindings},
                          {5, true, nullptr, 3},
                          {3, false, nullptr, 0}};
    bool marked = false;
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
        ZORLAN::AuditOptions auditOptions;
        auditOptions.maxFindings = c.maxFindings;
        const std::string sequential = sequentialJson(location, auditOptions);
        EXPECT_GT(sequential.size(), 1000u);
        marked = marked || sequential.find("\"inherited\":true") != std::string::npos;
        EXPECT_EQ(besideJson(location, auditOptions), sequential) << "seed " << c.seed << " max " << c.maxFindings;
        ZORLAN::AuditOptions lastRotations = auditOptions;
        lastRotations.rotationLists = false;
        EXPECT_EQ(besideJson(location, lastRotations), sequential) << "seed " << c.seed << " max " << c.maxFindings;
        // The text report's audit prices without the per-entity shares: the same report.
        ZORLAN::AuditOptions withoutShares = auditOptions;
        withoutShares.costShares = false;
        EXPECT_EQ(besideText(location, withoutShares), besideText(location, auditOptions)) << "seed " << c.seed;
    }
    EXPECT_TRUE(marked); // findings the plan has too
}

// Findings tied on file and line keep the order of their sources: the readers', the pricing's delay
// traces (formed while the rules still run), then the rules'; so, too, past --max-findings, with a rule
// ignored and with --new-only.
TEST(AuditPaths, FindingsOfOneLineKeepTheirSourcesOrder) {
    audit_run::TempDir directory;
    ASSERT_TRUE(directory.ok());
    audit_run::assembleInstance(audit_run::kAuditData / "one-line", directory.path());
    const auto location = ZORLAN::InputLocation::oneDirectory(directory.path().string());
    ZORLAN::AuditOptions bounded;
    bounded.maxFindings = 0;
    ZORLAN::AuditOptions ignoring;
    ignoring.ignoredRules = {"itinerary.delay"};
    ZORLAN::AuditOptions newOnly;
    newOnly.newOnly = true;
    for (const ZORLAN::AuditOptions& options : {ZORLAN::AuditOptions(), bounded, ignoring, newOnly}) {
        EXPECT_EQ(besideJson(location, options), sequentialJson(location, options));
    }
    const ZORLAN::AuditRun run = ZORLAN::auditSolution(location, ZORLAN::AuditOptions());
    std::vector<std::string> rules;
    for (const ZORLAN::Finding& finding : run.result.findings) {
        rules.emplace_back(finding.id());
    }
    EXPECT_EQ(rules, (std::vector<std::string>{"input.separator", "itinerary.delay", "input.cabin-unknown"}));
}

} // namespace
