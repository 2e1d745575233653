// The feasible base instance and one folder per rule with one injected fault: the audit must
// report exactly the findings the folder's expected_findings lists (file:line severity rule),
// sorted by file and line, with the exit status they call for.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AuditRun.h"
#include "audit/RuleCatalogue.h"

namespace {

using namespace audit_run;

// Splits text into lines and drops the blank ones, so a trailing newline or an empty line in
// expected_findings adds no entry. An empty file gives an empty vector, which means the folder
// expects no findings at all.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            result.push_back(line);
        }
    }
    return result;
}

// "feasible" comes first, so the base instance runs as one more case and is checked against its
// own expected_findings. Every subfolder of kRuleFolders follows it.
std::vector<std::string> folders() {
    std::vector<std::string> names = {"feasible"};
    for (const std::string& name : checker_run::subfolderNames(kRuleFolders)) {
        names.push_back(name);
    }
    return names;
}

// The name "feasible" maps to kFeasible rather than to a subfolder, so a rule folder of that name
// could never be reached.
fs::path folderPath(const std::string& name) { return name == "feasible" ? kFeasible : kRuleFolders / name; }

class RuleFixture : public ::testing::TestWithParam<std::string> {};

TEST_P(RuleFixture, ReportsExactlyTheExpectedFindings) {
    const fs::path folder = folderPath(GetParam());
    ASSERT_TRUE(fs::exists(folder / "expected_findings")) << folder;
    ASSERT_TRUE(fs::exists(folder / "ABOUT")) << folder;
    TempDir data;
    ASSERT_TRUE(data.ok());
    assembleInstance(folder, data.path());

    const RunResult run = runAudit({"--json", data.path().string()});
    // With empty output there is no JSON to parse, so the test stops here and shows the error
    // stream instead of letting parse throw.
    ASSERT_FALSE(run.out.empty()) << run.err;
    const nlohmann::json report = nlohmann::json::parse(run.out);

    std::vector<std::string> found;
    std::vector<std::pair<std::string, int>> places;
    for (const auto& finding : report.at("findings")) {
        found.push_back(finding.at("file").get<std::string>() + ":" + std::to_string(finding.at("line").get<int>()) +
                        " " + finding.at("severity").get<std::string>() + " " + finding.at("rule").get<std::string>());
        places.emplace_back(finding.at("file").get<std::string>(), finding.at("line").get<int>());
    }
    // Order is checked on (file, line) pairs, not on the strings, because as text "f:10" would
    // sort before "f:9".
    EXPECT_TRUE(std::is_sorted(places.begin(), places.end())) << "findings are not in file and line order";

    std::vector<std::string> expected = lines(readFile(folder / "expected_findings"));
    // Both sides are sorted before the comparison, so this checks which findings occur and how
    // many times each does; their order was checked above.
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected) << "in " << folder << "\n" << run.out;

    const bool missingFile = std::any_of(expected.begin(), expected.end(), [](const std::string& line) {
        return line.find(" input.missing-file") != std::string::npos;
    });
    const bool error = std::any_of(expected.begin(), expected.end(),
                                   [](const std::string& line) { return line.find(" error ") != std::string::npos; });
    // A missing-file finding means status 2 even when errors are also expected. Otherwise any
    // error means 1, and otherwise the status is 0.
    EXPECT_EQ(run.status, missingFile ? 2 : error ? 1 : 0) << run.err;
    // The report's feasible flag must be false exactly when some expected line has error severity.
    EXPECT_EQ(report.at("feasible").get<bool>(), !error);
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name;
    for (char c : info.param) {
        // Test names may hold only letters, digits and underscores, so "aircraft.turnaround"
        // becomes "aircraft_turnaround". The cast keeps isalnum defined for negative char values.
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Folders, RuleFixture, ::testing::ValuesIn(folders()), testName);

// Folder names are rule ids, and every rule has its folder.
TEST(RuleFolders, OneForEveryRule) {
    std::set<std::string> names;
    for (const std::string& name : checker_run::subfolderNames(kRuleFolders)) {
        // The two loops check both directions: every folder name must be a rule id, and every rule
        // in kAuditRules must have exactly one folder.
        EXPECT_NE(ZORLAN::findRule(name), nullptr) << "folder " << name << " is not a rule id";
        names.insert(name);
    }
    for (const ZORLAN::RuleInfo& rule : ZORLAN::kAuditRules) {
        EXPECT_EQ(names.count(std::string(rule.id)), 1u) << "no fault folder for " << rule.id;
    }
}

} // namespace
