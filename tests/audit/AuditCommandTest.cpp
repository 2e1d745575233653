// The audit's command line: options, exit statuses, the text and JSON outputs, help and docs.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AuditRun.h"
#include "audit/RuleCatalogue.h"

namespace {

using namespace audit_run;

// getline drops each line feed, and a final one adds no empty entry, so back() is the last line
// printed, the verdict.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        result.push_back(line);
    }
    return result;
}

// A data directory made of the base instance and one fault folder.
class FaultData {
public:
    // An empty rule name builds the feasible base; any other name builds the fault folder of that
    // rule id. A failed TempDir is recorded but construction goes on.
    explicit FaultData(const std::string& rule) {
        EXPECT_TRUE(data_.ok());
        assembleInstance(rule.empty() ? kFeasible : kRuleFolders / rule, data_.path());
    }
    std::string path() const { return data_.path().string(); }

private:
    TempDir data_;
};

// Each finding becomes "file:line rule", in report order, for example "sol_itineraries.csv:1
// itinerary.origin"; messages are left out, so the tests compare only where findings are and which
// rule made them.
std::vector<std::string> findingPlaces(const nlohmann::json& report) {
    std::vector<std::string> places;
    for (const auto& finding : report.at("findings")) {
        places.push_back(finding.at("file").get<std::string>() + ":" + std::to_string(finding.at("line").get<int>()) +
                         " " + finding.at("rule").get<std::string>());
    }
    return places;
}

// One command-line case: its arguments, the exit status expected, and a piece of standard error.
struct CommandCase {
    std::string name;
    std::vector<std::string> arguments; // "BASE" stands for the feasible base instance
    int status;
    std::string inStderr; // empty: standard error must be empty
};

class CommandLine : public ::testing::TestWithParam<CommandCase> {};

// "BASE" is swapped for the feasible instance's path. With no expected text, standard error must
// be exactly empty, and any status 2 must also leave standard output empty.
TEST_P(CommandLine, ExitsWithItsStatus) {
    const CommandCase& c = GetParam();
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) {
        arguments.push_back(argument == "BASE" ? kFeasible.string() : argument);
    }
    const RunResult run = runAudit(arguments);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.inStderr.empty()) {
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_NE(run.err.find(c.inStderr), std::string::npos) << run.err;
    }
    if (c.status == 2) {
        EXPECT_EQ(run.out, "") << "a usage error prints no audit";
    }
}

// Each case's name becomes its test name, so names must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        CommandCase{"feasible", {"BASE"}, 0, ""}, CommandCase{"version", {"--version"}, 0, ""},
        CommandCase{"no_directory", {}, 2, "give a data directory"},
        CommandCase{"directory_missing", {"/nonexistent/audit-data"}, 2, "does not exist"},
        CommandCase{"solution_directory_missing",
                    {"--instance", "BASE", "--solution", "/nonexistent/audit-data"},
                    2,
                    "does not exist"},
        CommandCase{"only_instance", {"--instance", "BASE"}, 2, "give a data directory"},
        CommandCase{"directory_and_both_options", {"--instance", "BASE", "--solution", "BASE", "BASE"}, 2, "not used"},
        CommandCase{
            "unknown_rule", {"--ignore", "aircraft.range,no.such-rule", "BASE"}, 2, "unknown rule no.such-rule"},
        CommandCase{"negative_connection", {"--min-connection", "-1", "BASE"}, 2, "--min-connection"},
        CommandCase{"negative_max_findings", {"--max-findings", "-1", "BASE"}, 2, "--max-findings"},
        CommandCase{"connection_not_a_number", {"--max-connection", "4h", "BASE"}, 2, "--max-connection"},
        CommandCase{"minimum_above_maximum", {"--min-connection", "300", "BASE"}, 2, "above --max-connection"},
        CommandCase{"unknown_option", {"--fast", "BASE"}, 2, "--fast"},
        CommandCase{"html_not_writable",
                    {"--html", "/nonexistent/dir/page.html", "BASE"},
                    2,
                    "cannot write /nonexistent/dir/page.html: No such file or directory"},
        CommandCase{"html_is_an_input",
                    {"--html", (kFeasible / "flights.csv").string(), "BASE"},
                    2,
                    "flights.csv: it is an input file"},
        CommandCase{"html_is_a_device", {"--html", "/dev/null", "BASE"}, 2, "/dev/null: not a regular file"}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

TEST(AuditInput, RunEndingErrorNamesFileLineAndText) {
    FaultData data("");
    std::ofstream(fs::path(data.path()) / "sol_rotations.csv")
        << "101 ORV BRK 07:00 08:30 0 10/05/08 A1\n102 BRK ORV 9x:20 10:50 0 10/05/08 A1\n#\n";
    const RunResult run = runAudit({data.path()});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("audit: " + data.path() + "/sol_rotations.csv:2: invalid time \"9x:20\"", 0), 0u)
        << run.err;
}

// A run that ends in an input error writes no page: it creates none, and one already there stays.
TEST(AuditInput, RunEndingErrorLeavesThePagePathAsItWas) {
    // The same broken solution as above, so the run ends with status 2 before any page is written.
    FaultData data("");
    std::ofstream(fs::path(data.path()) / "sol_rotations.csv")
        << "101 ORV BRK 07:00 08:30 0 10/05/08 A1\n102 BRK ORV 9x:20 10:50 0 10/05/08 A1\n#\n";
    TempDir out;
    ASSERT_TRUE(out.ok());
    const fs::path fresh = out.path() / "new.html";
    EXPECT_EQ(runAudit({"--html", fresh.string(), data.path()}).status, 2);
    // A page that did not exist is not created.
    EXPECT_FALSE(fs::exists(fresh));

    const fs::path earlier = out.path() / "earlier.html";
    std::ofstream(earlier) << "an earlier page";
    EXPECT_EQ(runAudit({"--html", earlier.string(), data.path()}).status, 2);
    // A page that already exists keeps its earlier content.
    EXPECT_EQ(readFile(earlier), "an earlier page");
}

// One instance, two candidate solutions: --instance and --solution read from two directories.
TEST(AuditInput, InstanceAndSolutionFromTwoDirectories) {
    TempDir instance;
    TempDir solution;
    ASSERT_TRUE(instance.ok() && solution.ok());
    // The solution files are moved out, so each directory holds only its own half.
    assembleInstance(kRuleFolders / "itinerary.origin", instance.path());
    for (const char* name : {"sol_itineraries.csv", "sol_rotations.csv"}) {
        fs::rename(instance.path() / name, solution.path() / name);
    }
    const RunResult split =
        runAudit({"--json", "--instance", instance.path().string(), "--solution", solution.path().string()});
    EXPECT_EQ(split.status, 1) << split.err;
    EXPECT_EQ(findingPlaces(nlohmann::json::parse(split.out)),
              std::vector<std::string>{"sol_itineraries.csv:1 itinerary.origin"});

    // The instance directory holds no solution: both files are missing, the audit still reports.
    const RunResult missing = runAudit({"--json", instance.path().string()});
    EXPECT_EQ(missing.status, 2) << missing.err;
    EXPECT_EQ(findingPlaces(nlohmann::json::parse(missing.out)),
              (std::vector<std::string>{"sol_itineraries.csv:0 input.missing-file",
                                        "sol_rotations.csv:0 input.missing-file"}));
}

TEST(AuditVerdict, IgnoredRulesLeaveTheFindingsAndTheVerdict) {
    FaultData data("aircraft.range");
    EXPECT_EQ(runAudit({data.path()}).status, 1);
    // Both ids are ignored here for the verdict to read feasible and the status to be 0; the
    // ignored rule's id must not appear in the output.
    const RunResult ignored = runAudit({"--ignore", "aircraft.range,flight.block-time-changed", data.path()});
    EXPECT_EQ(ignored.status, 0) << ignored.err;
    EXPECT_EQ(ignored.out.find("aircraft.range"), std::string::npos) << ignored.out;
    EXPECT_EQ(splitLines(ignored.out).back(), "feasible");

    FaultData missing("input.missing-file");
    // Ignoring the missing-file rule also takes away its status 2.
    EXPECT_EQ(runAudit({"--ignore", "input.missing-file", missing.path()}).status, 0);

    // A family (the id's part before the dot) leaves out every rule of it and nothing else; a part
    // of a family's name is no family.
    FaultData negative("input.passengers-negative");
    // The family "input" hides every input. finding, but the data still breaks
    // itinerary.passengers-missing, which keeps status 1.
    const RunResult family = runAudit({"--ignore", "input", negative.path()});
    EXPECT_EQ(family.status, 1) << family.err;
    EXPECT_EQ(family.out.find("input."), std::string::npos) << family.out;
    EXPECT_NE(family.out.find("itinerary.passengers-missing"), std::string::npos) << family.out;
    // "inp" is no family, so it is an unknown rule and a usage error.
    EXPECT_EQ(runAudit({"--ignore", "inp", negative.path()}).status, 2);
}

// The plan books 60 passengers on A3's 50 economy seats (flight 301), and the solution keeps them:
// the plan's own fault. With 35 seats, the solution's rebooking onto 302 (40 passengers) is new.
class InheritedData {
public:
    // The first "0/0/50" in aircraft.csv and in position.csv becomes "0/0/" plus the seat count,
    // six characters replaced. The text must be in both files, since find must not come back
    // empty.
    explicit InheritedData(const std::string& seats) {
        EXPECT_TRUE(data_.ok());
        assembleInstance(kAuditData / "inherited", data_.path());
        for (const char* name : {"aircraft.csv", "position.csv"}) {
            std::string text = readFile(data_.path() / name);
            text.replace(text.find("0/0/50"), 6, "0/0/" + seats);
            std::ofstream(data_.path() / name) << text;
        }
    }
    std::string path() const { return data_.path().string(); }

private:
    TempDir data_;
};

TEST(AuditInherited, FindingsThePlanHasTooAreMarkedAndCountedApart) {
    // With 35 seats, flight 301's 60 passengers break capacity in the plan as well, and flight
    // 302's 40 break it only in the solution.
    InheritedData data("35");
    const RunResult text = runAudit({data.path()});
    EXPECT_EQ(text.status, 1);
    const std::vector<std::string> lines = splitLines(text.out);
    EXPECT_NE(text.out.find("flight 301 on 10/05/08 carries 60 passengers in cabin E (from 1 itinerary) but A3 has 35 "
                            "seats there (as planned)\n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("A3 has 35 seats there\n"), std::string::npos) << "302's load is the solution's";
    EXPECT_NE(text.out.find("seats.capacity                 error    2 (1 as planned)\n"), std::string::npos);
    EXPECT_EQ(lines.back(), "infeasible: 2 errors (1 as planned), 0 warnings");

    const nlohmann::json report = nlohmann::json::parse(runAudit({"--json", data.path()}).out);
    std::vector<bool> inherited;
    for (const auto& finding : report.at("findings")) {
        inherited.push_back(finding.at("inherited").get<bool>());
    }
    // Findings come in report order: 301's inherited one first, then 302's new one.
    EXPECT_EQ(inherited, (std::vector<bool>{true, false}));
    EXPECT_EQ(report.at("summary").at("inherited").at("errors"), 1);
    EXPECT_EQ(report.at("summary").at("rules").at("seats.capacity").at("inherited"), 1);

    // --new-only: the new error still fails the solution.
    EXPECT_EQ(splitLines(runAudit({"--new-only", data.path()}).out).back(),
              "infeasible: 2 errors (1 as planned), 0 warnings");
}

// --max-findings lists at most N findings of each rule, the first found; every count, the verdict
// and the exit status stay those of the whole audit, and each output says that more were counted.
TEST(AuditMaxFindings, ListsUpToTheBoundAndCountsEveryFinding) {
    FaultData data("flight.duplicate");
    {
        // Forty more rows flying A1's flight 101 again: forty more duplicates (and what they break).
        std::string rows = readFile(fs::path(data.path()) / "sol_rotations.csv");
        // The "#" line ends the data, so it is cut off and added back after the extra rows.
        rows.erase(rows.rfind("#"));
        for (int copy = 0; copy < 40; ++copy) {
            // This row repeats the base's flight 101 of A1; with the fault folder's own duplicate,
            // flight.duplicate counts 41.
            rows += "101 ORV BRK 07:00 08:30 0 10/05/08 A1\n";
        }
        std::ofstream(fs::path(data.path()) / "sol_rotations.csv") << rows << "#\n";
    }
    // A second directory, whose inherited counts must also survive the bound.
    InheritedData inherited("35");
    for (const std::string& directory : {data.path(), inherited.path()}) {
        const RunResult whole = runAudit({"--json", directory});
        const nlohmann::json all = nlohmann::json::parse(whole.out);
        // Bound 0 lists nothing, and bound 1 lists only the first finding of each rule.
        for (const int bound : {0, 1}) {
            // Labels any failure with the bound and the directory it came from.
            SCOPED_TRACE("--max-findings " + std::to_string(bound) + " on " + directory);
            const RunResult run = runAudit({"--json", "--max-findings", std::to_string(bound), directory});
            // The bound changes what is listed, never the exit status or the feasibility.
            EXPECT_EQ(run.status, whole.status);
            const nlohmann::json bounded = nlohmann::json::parse(run.out);
            EXPECT_EQ(bounded.at("feasible"), all.at("feasible"));
            nlohmann::json summary = bounded.at("summary");
            bool cut = false;
            for (auto& [rule, entry] : summary.at("rules").items()) {
                const std::size_t count = entry.at("count").get<std::size_t>();
                std::vector<nlohmann::json> listed;
                std::vector<nlohmann::json> whole;
                for (const auto& finding : bounded.at("findings")) {
                    if (finding.at("rule") == rule) {
                        listed.push_back(finding);
                    }
                }
                for (const auto& finding : all.at("findings")) {
                    if (finding.at("rule") == rule) {
                        whole.push_back(finding);
                    }
                }
                // Example: with bound 1, flight.duplicate counts 41 and lists 1.
                EXPECT_EQ(listed.size(), std::min<std::size_t>(count, static_cast<std::size_t>(bound))) << rule;
                for (const nlohmann::json& finding : listed) {
                    // Each listed finding must match one from the full audit, field by field.
                    EXPECT_NE(std::find(whole.begin(), whole.end(), finding), whole.end()) << finding;
                }
                if (listed.size() < count) {
                    // Only a rule that was cut carries "listed". It is erased so the summary can
                    // be compared whole with the unbounded one.
                    EXPECT_EQ(entry.at("listed").get<std::size_t>(), listed.size()) << rule;
                    entry.erase("listed");
                    cut = true;
                } else {
                    EXPECT_FALSE(entry.contains("listed")) << rule;
                }
            }
            // Both directories have a rule with at least two findings (41 duplicates, or 2
            // capacity errors), so something is always cut.
            EXPECT_TRUE(cut);
            EXPECT_EQ(summary, all.at("summary")) << "counts, inherited ones too, are those of the whole audit";

            const RunResult text = runAudit({"--max-findings", std::to_string(bound), directory});
            EXPECT_EQ(splitLines(text.out).back(), splitLines(runAudit({directory}).out).back());
            // The text output marks cut rules in its table and says that more were counted.
            EXPECT_NE(text.out.find(" listed)\n"), std::string::npos) << text.out;
            EXPECT_NE(text.out.find(" past --max-findings counted, not listed\n"), std::string::npos) << text.out;
        }
    }
    const RunResult text = runAudit({"--max-findings", "1", data.path()});
    // The table keeps the full count, 41, and notes the one listed.
    EXPECT_NE(text.out.find("flight.duplicate               error    41 (1 listed)\n"), std::string::npos) << text.out;

    TempDir out;
    ASSERT_TRUE(out.ok());
    const fs::path page = out.path() / "audit.html";
    EXPECT_EQ(runAudit({"--max-findings", "1", "--html", page.string(), data.path()}).status, 1);
    const std::string html = readFile(page);
    // The page also gives the full count, 41, and says the other 40 were counted, not listed.
    EXPECT_NE(html.find("flight.duplicate \u00b7 <span class=\"sev-error\">error</span> \u00b7 41 findings"),
              std::string::npos);
    EXPECT_NE(html.find("\u2026 and 40 more of this rule; <code>audit --json</code> lists 1 of its findings, the "
                        "others were counted past <code>--max-findings</code>."),
              std::string::npos);
}

TEST(AuditInherited, NewOnlyLeavesThePlansFaultsOutOfTheVerdict) {
    // With 50 seats, only the plan's own fault on 301 remains.
    InheritedData data("50");
    EXPECT_EQ(runAudit({data.path()}).status, 1);
    const RunResult newOnly = runAudit({"--new-only", data.path()});
    // --new-only drops that fault from the verdict, so the status is 0, but the finding is still
    // printed, marked as planned.
    EXPECT_EQ(newOnly.status, 0);
    EXPECT_EQ(splitLines(newOnly.out).back(), "feasible");
    EXPECT_NE(newOnly.out.find("(as planned)"), std::string::npos) << "still listed";

    // The page rings the plan's own error in grey, not red.
    TempDir out;
    ASSERT_TRUE(out.ok());
    runAudit({"--html", (out.path() / "page.html").string(), data.path()});
    const std::string page = readFile(out.path() / "page.html");
    // An inherited error gets the "inh" class on the page, and no flight gets "err".
    EXPECT_NE(page.find(" inh\" data-flight="), std::string::npos);
    EXPECT_EQ(page.find(" err\" data-flight="), std::string::npos);
}

// The plan's own audit needs no solution files and names the plan's files.
TEST(AuditInherited, PlanAuditsRotationsAndItinerariesAsBooked) {
    InheritedData data("50");
    // The solution files are removed, so a plan audit must not need them.
    fs::remove(fs::path(data.path()) / "sol_rotations.csv");
    fs::remove(fs::path(data.path()) / "sol_itineraries.csv");
    const RunResult plan = runAudit({"--plan", data.path()});
    EXPECT_EQ(plan.status, 1) << plan.err;
    EXPECT_EQ(splitLines(plan.out).front(),
              "rotations.csv:11: error seats.capacity: flight 301 on 10/05/08 carries 60 passengers in cabin E (from 1 "
              "itinerary) but A3 has 50 seats there");
    // No cost lines are printed for the plan.
    EXPECT_EQ(plan.out.find("Total Cost"), std::string::npos) << "the plan has no costs";
    EXPECT_EQ(splitLines(plan.out).back(), "infeasible: 1 error, 0 warnings");
}

// A cancelled row in rotations.csv is the one way the plan judged against itself changes a flight.
TEST(AuditInherited, PlanThatCancelsAFlightChangesItAgainstItself) {
    InheritedData data("50");
    std::string rotations = readFile(fs::path(data.path()) / "rotations.csv");
    // "101 10/05/08 A1" is 15 characters, all replaced by the cancelled row.
    rotations.replace(rotations.find("101 10/05/08 A1"), 15, "101 10/05/08 cancelled");
    std::ofstream(fs::path(data.path()) / "rotations.csv") << rotations;
    const std::string plan = runAudit({"--plan", data.path()}).out;
    // The cancellation falls before the window opens at 07:10, so it is a warning.
    EXPECT_NE(plan.find("rotations.csv:1: warning window.outside-change: flight 101 on 10/05/08, planned at 10/05/08 "
                        "07:00, is cancelled, outside the recovery window 10/05/08 07:10 to 11/05/08 23:00\n"),
              std::string::npos)
        << plan;
    // An itinerary booked on the cancelled flight becomes an error.
    EXPECT_NE(plan.find("itineraries.csv:3: error itinerary.flight-not-flown:"), std::string::npos) << plan;
}

// --min-severity leaves finding lines out, not counts.
TEST(AuditText, MinSeverityLeavesLinesOut) {
    FaultData data("itinerary.delay");
    const RunResult all = runAudit({data.path()});
    const RunResult warnings = runAudit({"--min-severity", "warning", data.path()});
    // The info finding is printed by default.
    EXPECT_NE(all.out.find(": info itinerary.delay:"), std::string::npos);
    EXPECT_EQ(warnings.out.find(": info "), std::string::npos) << warnings.out;
    // Its line is hidden at warning level, but the rule table still counts it.
    EXPECT_NE(warnings.out.find("itinerary.delay                info     1"), std::string::npos) << warnings.out;
    // "notice" is no severity, so it is a usage error.
    EXPECT_EQ(runAudit({"--min-severity", "notice", data.path()}).status, 2);
}

TEST(AuditVerdict, StrictCountsWarnings) {
    FaultData data("itinerary.destination");
    const RunResult lenient = runAudit({data.path()});
    // A warning alone leaves the solution feasible.
    EXPECT_EQ(lenient.status, 0);
    EXPECT_EQ(splitLines(lenient.out).back(), "feasible");
    const RunResult strict = runAudit({"--strict", data.path()});
    // --strict counts the warning, so the status is 1.
    EXPECT_EQ(strict.status, 1);
    EXPECT_EQ(splitLines(strict.out).back(), "infeasible: 0 errors, 1 warning");
}

TEST(AuditOptions, ConnectionLimits) {
    // The base's one connection is 201 (lands ORV 09:00) to 302 (leaves 11:00): 120 min.
    const RunResult shorter = runAudit({"--json", "--min-connection", "121", kFeasible.string()});
    // 121 is above the 120-minute connection, so the minimum rule fires and the status is 1.
    EXPECT_EQ(findingPlaces(nlohmann::json::parse(shorter.out)),
              std::vector<std::string>{"sol_itineraries.csv:1 itinerary.min-connection"});
    EXPECT_EQ(shorter.status, 1);
    const RunResult exact =
        runAudit({"--json", "--min-connection", "120", "--max-connection", "120", kFeasible.string()});
    // 120 for both bounds gives no finding: both limits include their own value.
    EXPECT_EQ(findingPlaces(nlohmann::json::parse(exact.out)), std::vector<std::string>{});
    const RunResult longer = runAudit({"--json", "--max-connection", "119", kFeasible.string()});
    EXPECT_EQ(findingPlaces(nlohmann::json::parse(longer.out)),
              std::vector<std::string>{"sol_itineraries.csv:1 itinerary.max-connection"});
    // A connection over the maximum is reported but does not change the verdict, so the status is
    // 0.
    EXPECT_EQ(longer.status, 0);
}

TEST(AuditText, FindingLinesCountsCheckerReportAndVerdict) {
    FaultData data("aircraft.continuity");
    const RunResult audit = runAudit({data.path()});
    const RunResult checker = checker_run::runChecker(data.path(), data.path());
    // The checker runs on the same directory for both instance and solution.
    ASSERT_EQ(checker.status, 0);
    const std::vector<std::string> report = splitLines(checker.out);
    // At least 11 lines are needed so that end() - 11 stays inside the report.
    ASSERT_GE(report.size(), 11u);

    std::vector<std::string> expected = {
        "sol_rotations.csv:8: error flight.route-changed: flight 203 on 10/05/08 flies SAL-ORV, but flights.csv "
        "gives flight 203 the route BRK-ORV (another route is a new flight under a new number)",
        "sol_rotations.csv:8: error aircraft.continuity: A2 departs SAL at 10/05/08 17:00 but is at BRK (landed "
        "12:00, flight 202)",
        "",
        "Findings per rule:",
        "flight.route-changed           error    1",
        "aircraft.continuity            error    1",
        ""};
    // The audit reprints the checker's last 11 report lines between the rule table and the
    // verdict.
    expected.insert(expected.end(), report.end() - 11, report.end());
    expected.insert(expected.end(), {"", "infeasible: 2 errors, 0 warnings"});
    EXPECT_EQ(splitLines(audit.out), expected) << audit.out;
}

// Flight 901 flies SAL-ORV on 10/05/08 and ORV-SAL on 11/05/08; the costs judge every row of 901
// by the first. Itinerary 4, booked to ORV, ends at SAL on the second row: priced as arrived.
TEST(AuditText, DestinationSaysWhatTheCostsPriced) {
    FaultData data("flight.number-reused");
    std::ofstream(fs::path(data.path()) / "sol_itineraries.csv")
        << "1 A 180 40 201 10/05/08 E 302 10/05/08 E\n2 R 120 20 cancelled\n3 A 300 12 101 10/05/08 B\n"
           "4 A 90 60 901 11/05/08 E\n#\n";
    const nlohmann::json report = nlohmann::json::parse(runAudit({"--json", "--all-itineraries", data.path()}).out);
    std::string message;
    for (const auto& finding : report.at("findings")) {
        if (finding.at("rule") == "itinerary.destination") {
            message = finding.at("message").get<std::string>();
        }
    }
    EXPECT_NE(message.find("ends at SAL"), std::string::npos) << message;
    EXPECT_NE(message.find("priced as arrived, not misrouted"), std::string::npos) << message;
    // Index 3 is itinerary 4, because --all-itineraries lists every itinerary in file order.
    EXPECT_FALSE(report.at("itineraries").at(3).at("cancelled").get<bool>()) << "the costs' view";
}

TEST(AuditText, CheckerDiagnosticsBecomeFindings) {
    FaultData data("itinerary.delay");
    const RunResult audit = runAudit({data.path()});
    // The checker's own words do not pass through; they come back as a finding line with its
    // figures.
    EXPECT_EQ(audit.out.find("There is a delay!"), std::string::npos) << audit.out;
    EXPECT_NE(audit.out.find("sol_itineraries.csv:4: info itinerary.delay: itinerary 4: 60 passengers arrive 30 min "
                             "late (cost key ED, delay coefficient 0.5)"),
              std::string::npos)
        << audit.out;
    EXPECT_EQ(splitLines(audit.out).back(), "feasible");
}

TEST(AuditJson, ShapeAndValues) {
    FaultData data("itinerary.delay");
    const RunResult run = runAudit({"--json", data.path()});
    const nlohmann::json report = nlohmann::json::parse(run.out);
    std::vector<std::string> keys;
    // ordered_json keeps the keys in the order printed, whereas plain json sorts them, so only
    // this parse checks the order of the top-level keys.
    const nlohmann::ordered_json inFileOrder = nlohmann::ordered_json::parse(run.out);
    for (const auto& item : inFileOrder.items()) {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"schemaVersion", "tool", "feasible", "findings", "summary", "weights",
                                              "costs", "itineraries", "flights", "airports"}));
    EXPECT_EQ(report.at("tool").at("name"), "audit");
    EXPECT_EQ(report.at("weights"), nlohmann::json::parse(R"({"alpha":1.0,"beta":1.0,"gamma":1.0})"));
    EXPECT_TRUE(report.at("feasible").get<bool>());

    const nlohmann::json expectedFinding = {{"rule", "itinerary.delay"},
                                            {"severity", "info"},
                                            {"file", "sol_itineraries.csv"},
                                            {"line", 4},
                                            {"message", "itinerary 4: 60 passengers arrive 30 min late (cost key ED, "
                                                        "delay coefficient 0.5)"},
                                            {"itinerary", 4},
                                            {"observed", 30},
                                            {"unit", "min"},
                                            {"inherited", false}};
    EXPECT_EQ(report.at("findings"), nlohmann::json::array({expectedFinding}));
    // An info finding counts in infos but leaves the solution feasible.
    EXPECT_EQ(report.at("summary"), nlohmann::json::parse(R"({"errors":0,"warnings":0,"infos":1,
                                      "inherited":{"errors":0,"warnings":0,"infos":0},
                                      "rules":{"itinerary.delay":{"severity":"info","count":1,"inherited":0}}})"));

    // The checker's figures: 900 = 60 x 30 x 0.5 delay, the base's 4000, 7400, 8000; total 4300.
    EXPECT_EQ(report.at("costs"), nlohmann::json::parse(R"({"delay":900.0,"outboundCancellation":0.0,
      "inboundCancellation":4000.0,"downgrading":0.0,"cancellationCompensation":7400.0,"delayCompensation":0.0,
      "operatingCostDecrease":8000.0,"operatingCostIncrease":0.0,"locationPenalty":0.0,"total":4300.0})"));

    // By default only the itineraries that are cancelled, delayed or add an amount (2 and 4); with
    // --all-itineraries every one, in file order, and nothing else changes.
    std::vector<int> listed;
    for (const auto& itinerary : report.at("itineraries")) {
        listed.push_back(itinerary.at("number").get<int>());
    }
    EXPECT_EQ(listed, (std::vector<int>{2, 4}));
    const nlohmann::json all = nlohmann::json::parse(runAudit({"--json", "--all-itineraries", data.path()}).out);
    nlohmann::json withoutItineraries = all;
    // The itineraries are swapped for the default list, so equality shows that --all-itineraries
    // changes nothing else.
    withoutItineraries["itineraries"] = report.at("itineraries");
    EXPECT_EQ(withoutItineraries, report);
    const nlohmann::json& itineraries = all.at("itineraries");
    ASSERT_EQ(itineraries.size(), 4u);
    // Entries 1 and 3 of the full list are itineraries 2 and 4, the same objects as the default
    // list's two.
    EXPECT_EQ(itineraries[1], report.at("itineraries")[0]);
    EXPECT_EQ(itineraries[3], report.at("itineraries")[1]);
    EXPECT_EQ(itineraries[3], nlohmann::json::parse(R"({"number":4,"passengers":60,"cancelled":false,
      "delayMinutes":30,"delay":900.0,"outboundCancellation":0.0,"inboundCancellation":0.0,"downgrading":0.0,
      "cancellationCompensation":0.0,"delayCompensation":0.0,"weightedTotal":900.0})"));
    EXPECT_EQ(itineraries[1].at("inboundCancellation"), 4000.0);
    EXPECT_EQ(itineraries[1].at("cancellationCompensation"), 7400.0);
    EXPECT_TRUE(itineraries[1].at("cancelled").get<bool>());

    // The decrease of 8000: A1's two cancelled flights, priced with their planned aircraft.
    EXPECT_EQ(report.at("flights"), nlohmann::json::parse(R"([
      {"flight":103,"date":"2008-05-10","aircraft":"A1","operatingCostIncrease":0.0,"operatingCostDecrease":4000.0},
      {"flight":104,"date":"2008-05-10","aircraft":"A1","operatingCostIncrease":0.0,"operatingCostDecrease":4000.0}])"));
    EXPECT_EQ(report.at("airports"), nlohmann::json::array());
}

// A missing aircraft type: the airport's penalty with what was expected and found there, and the
// finding names the aircraft of that type that ended elsewhere.
TEST(AuditJson, LocationPenaltyTracedToItsAirport) {
    FaultData data("position.mismatch");
    const nlohmann::json report = nlohmann::json::parse(runAudit({"--json", data.path()}).out);
    // BRK expects two aircraft of the type and finds one; the penalty for the one missing is
    // 25000.
    EXPECT_EQ(report.at("airports"), nlohmann::json::parse(R"([{"airport":"BRK","locationPenalty":25000.0,
      "expected":[{"type":"A320 0/12/150","count":2}],"found":[{"type":"A320 0/12/150","count":1}]}])"));
    EXPECT_EQ(report.at("costs").at("locationPenalty"), 25000.0);
    ASSERT_EQ(report.at("findings").size(), 1u);
    const std::string message = report.at("findings")[0].at("message").get<std::string>();
    // The finding also names where the missing type went: A2, at ORV.
    EXPECT_NE(message.find("and has 1 (elsewhere: A2 at ORV)"), std::string::npos) << message;
}

TEST(AuditHelp, DocumentsOptionsRulesStatusesAndReadings) {
    const RunResult help = runAudit({"--help"});
    EXPECT_EQ(help.status, 0);
    // Each option, the three exit statuses, and some words on how input is read must appear in
    // --help.
    std::vector<std::string> needed = {
        "--instance", "--solution", "--json",    "--min-connection",   "--max-connection", "--ignore",
        "--max-findings", "--all-itineraries",
        "--strict",   "--html",     "--version", "  0  feasible",      "  1  infeasible",  "  2  bad input",
        "range",      "turn-round", "transit",   "most flying minutes"};
    for (const ZORLAN::RuleInfo& rule : ZORLAN::kAuditRules) {
        // Each rule id must appear indented by two spaces and followed by a space, as a row of the
        // help's rule list.
        needed.push_back("  " + std::string(rule.id) + " ");
    }
    for (const std::string& text : needed) {
        EXPECT_NE(help.out.find(text), std::string::npos) << "--help lacks " << text;
    }
}

TEST(AuditDocs, ReadmeRuleTableListsEveryRule) {
    const std::string readme = readFile(fs::path(SOURCE_DIR) / "README.md");
    const std::size_t section = readme.find("## Auditing a solution");
    ASSERT_NE(section, std::string::npos);
    for (const ZORLAN::RuleInfo& rule : ZORLAN::kAuditRules) {
        // Looks only after the section heading for a table row that starts with the id in
        // backquotes and gives its severity.
        EXPECT_NE(readme.find("| `" + std::string(rule.id) + "` | " + std::string(ZORLAN::severityName(rule.severity)),
                              section),
                  std::string::npos)
            << "README's rule table lacks " << rule.id;
    }
}

TEST(AuditHtml, WritesThePage) {
    TempDir out;
    ASSERT_TRUE(out.ok());
    const fs::path page = out.path() / "audit.html";
    const RunResult run = runAudit({"--html", page.string(), kFeasible.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    // The page must start with the doctype.
    EXPECT_EQ(readFile(page).rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_EQ(splitLines(run.out).back(), "feasible") << "the page comes in addition to the text";
    // Exactly one entry in the directory: the page itself, with no temporary file left next to it.
    EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()), 1)
        << "the temporary file the page was written to is left behind";
}

// Output that cannot be written, in any mode, and memory that runs out end with status 2 (1 keeps
// meaning "infeasible") and one line on standard error.
TEST(AuditFailure, UnwritableOutputAndMemoryEndWithStatusTwo) {
    TempDir work;
    ASSERT_TRUE(work.ok());
    // Paths are shell-quoted because each case runs as a shell command.
    const std::string audit = checker_run::shellQuoted(AUDIT_PATH);
    const std::string base = checker_run::shellQuoted(kFeasible.string());
    const std::string page = checker_run::shellQuoted((work.path() / "page.html").string());
    struct Case {
        const char* name;
        std::string command;
        std::string err;
    };
    // /dev/full fails writes with "No space left on device", and ">&-" closes standard output, so
    // writes fail with "Bad file descriptor".
    std::vector<Case> cases = {
        {"text on a full disk", audit + " " + base + " > /dev/full",
         "audit: cannot write standard output: No space left on device\n"},
        {"JSON on a closed descriptor", audit + " --json " + base + " >&-",
         "audit: cannot write standard output: Bad file descriptor\n"},
        {"text and page on a full disk", audit + " --html " + page + " " + base + " > /dev/full",
         "audit: cannot write standard output: No space left on device\n"},
    };
#if !defined(__SANITIZE_ADDRESS__) // the sanitizer's shadow memory needs more than the limit leaves
    // The memory case needs prlimit; without it, only the output cases run.
    if (std::system("prlimit --version > /dev/null 2>&1") == 0) {
        // A million small itineraries: 30 MB of text that become several hundred MB of records.
        std::ofstream itineraries(work.path() / "itineraries.csv");
        for (int i = 0; i < 1000000; ++i) {
            itineraries << i << " A 1 1 101 10/05/08 E\n";
        }
        itineraries.close();
        // "." reads the working directory, which holds the large itineraries.csv; prlimit caps the
        // address space at 150000000 bytes, and standard error must hold only the out-of-memory
        // line.
        cases.push_back({"memory",
                         "cd " + checker_run::shellQuoted(work.path().string()) + " && prlimit --as=150000000 " +
                             audit + " . > /dev/null",
                         "audit: out of memory\n"});
    }
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path err = work.path() / "err";
        // The braces make the group's standard error, the shell's included, go to the file.
        const int raw = std::system(("{ " + c.command + " ; } 2> " + checker_run::shellQuoted(err.string())).c_str());
        // The run must exit normally with 2; dying by a signal fails the check.
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2) << raw;
        EXPECT_EQ(readFile(err), c.err);
    }
}

} // namespace
