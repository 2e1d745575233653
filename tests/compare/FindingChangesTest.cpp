// Findings are matched across the two solutions by rule and keys, one for one: a finding that
// moved to another line, or whose amount changed, is kept; a repeated one is fixed or new as many
// times as its count changed; inherited ones are counted apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compare/Comparison.h"

namespace {

using namespace ZORLAN;

// Builds an error-severity finding on sol_rotations.csv whose keys are an aircraft and a flight.
// Callers change the severity afterwards when they need a warning.
Finding finding(Rule rule, std::string aircraft, std::string flight, int line, std::string message,
                bool inherited = false) {
    FindingKeys keys;
    keys.aircraft = std::move(aircraft);
    keys.flight = std::move(flight);
    Finding made(rule, keys, "sol_rotations.csv", line, message);
    made.severity = Severity::Error;
    made.inherited = inherited;
    return made;
}

// Wraps findings in an AuditRun whose costs are left at their defaults, so only the findings
// differ.
AuditRun runWith(std::vector<Finding> findings) {
    AuditRun run;
    run.result.findings.assign(findings.begin(), findings.end());
    return run;
}

std::vector<int> linesOf(const std::vector<Finding>& findings) {
    std::vector<int> lines;
    for (const Finding& f : findings) {
        lines.push_back(f.line);
    }
    return lines;
}

TEST(FindingChanges, MatchedByRuleAndKeysOneForOne) {
    struct Case {
        const char* what;
        std::vector<Finding> base;
        std::vector<Finding> candidate;
        std::vector<int> fixedLines;
        std::vector<int> newLines;
        std::size_t kept;
    };
    const Case cases[] = {
        {"moved to another line with another amount: kept",
         {finding(Rule::AircraftTurnaround, "A1", "101", 4, "5 min")},
         {finding(Rule::AircraftTurnaround, "A1", "101", 9, "7 min")},
         {},
         {},
         1},
        {"another flight of the same aircraft: one fixed, one new",
         {finding(Rule::AircraftTurnaround, "A1", "101", 4, "x")},
         {finding(Rule::AircraftTurnaround, "A1", "102", 4, "x")},
         {4},
         {4},
         0},
        {"another rule on the same keys",
         {finding(Rule::AircraftTurnaround, "A1", "101", 4, "x")},
         {finding(Rule::AircraftOverlap, "A1", "101", 4, "x")},
         {4},
         {4},
         0},
        {"a repeated finding, once fewer",
         {finding(Rule::AircraftTurnaround, "A1", "101", 4, "x"), finding(Rule::AircraftTurnaround, "A1", "101", 5, "x")},
         {finding(Rule::AircraftTurnaround, "A1", "101", 6, "x")},
         {5},
         {},
         1},
        {"without keys, matched by file and message",
         {finding(Rule::InputValueUnread, "", "", 3, "bad row"), finding(Rule::InputValueUnread, "", "", 8, "short row")},
         {finding(Rule::InputValueUnread, "", "", 4, "bad row"), finding(Rule::InputValueUnread, "", "", 9, "long row")},
         {8},
         {9},
         1},
        {"inherited ones are neither fixed nor new",
         {finding(Rule::AircraftTurnaround, "A1", "101", 4, "x", true)},
         {finding(Rule::AircraftTurnaround, "A2", "201", 4, "x", true)},
         {},
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Comparison comparison = compareSolutions(runWith(c.base), runWith(c.candidate), CompareOptions());
        EXPECT_EQ(linesOf(comparison.findings.fixed), c.fixedLines);
        EXPECT_EQ(linesOf(comparison.findings.added), c.newLines);
        EXPECT_EQ(comparison.findings.kept, c.kept);
        // fixedAt indexes into the base findings, one index per fixed finding, and each index must
        // point at a finding with the same line.
        ASSERT_EQ(comparison.findings.fixedAt.size(), comparison.findings.fixed.size());
        for (std::size_t i = 0; i < comparison.findings.fixedAt.size(); ++i) {
            EXPECT_EQ(c.base[comparison.findings.fixedAt[i]].line, comparison.findings.fixed[i].line);
        }
    }
    // cases[5] is the inherited case. Neither side counts as fixed or new, but each is counted
    // once as inherited.
    const Comparison inherited = compareSolutions(runWith(cases[5].base), runWith(cases[5].candidate), CompareOptions());
    EXPECT_EQ(inherited.findings.inheritedBase, 1u);
    EXPECT_EQ(inherited.findings.inheritedCandidate, 1u);
}

// A new warning alone is not worse, and removing an error is not worse. A new error is worse.
TEST(FindingChanges, OnlyANewErrorMakesTheNewSolutionWorse) {
    Finding warning = finding(Rule::TransitShort, "A1", "101", 4, "x");
    warning.severity = Severity::Warning;
    const Finding error = finding(Rule::AircraftTurnaround, "A1", "101", 4, "x");
    EXPECT_FALSE(compareSolutions(runWith({}), runWith({warning}), CompareOptions()).worse);
    EXPECT_TRUE(compareSolutions(runWith({}), runWith({error}), CompareOptions()).worse);
    EXPECT_FALSE(compareSolutions(runWith({error}), runWith({}), CompareOptions()).worse);
    AuditRun dearer = runWith({});
    dearer.result.costs.Beta = 1.0;
    dearer.result.costs.delayCost = 0.01;
    // Setting Beta to 1.0 and delayCost to 0.01 on the candidate alone makes it worse; the same
    // pair the other way round does not.
    EXPECT_TRUE(compareSolutions(runWith({}), dearer, CompareOptions()).worse);
    EXPECT_FALSE(compareSolutions(dearer, runWith({}), CompareOptions()).worse);
}

} // namespace
