// The built compare, run as users do: an injected fault is new one way and fixed the other; the
// cost differences are the checker's on generated pairs; bad input exits with 2.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../CostLines.h"
#include "../audit/AuditRun.h"
#include "InstanceGenerator.h"

namespace {

using namespace audit_run;
using nlohmann::json;

// Runs the built compare binary at COMPARE_PATH; the result carries the exit status, standard
// output and standard error.
RunResult runCompare(const std::vector<std::string>& arguments) { return runProgram(COMPARE_PATH, arguments); }

// A multiset, so a rule reported twice counts twice and the comparison with expectedRules checks
// counts as well as presence.
std::multiset<std::string> rulesOf(const json& findings) {
    std::multiset<std::string> rules;
    for (const json& finding : findings) {
        rules.insert(finding.at("rule").get<std::string>());
    }
    return rules;
}

std::multiset<std::string> expectedRules(const fs::path& folder) {
    std::multiset<std::string> rules;
    std::istringstream lines(readFile(folder / "expected_findings"));
    // Reads expected_findings as whitespace-separated triples of place, severity and rule, and
    // keeps only the rule, since the compare output is matched by rule alone. The loop ends at the
    // first incomplete triple.
    for (std::string place, severity, rule; lines >> place >> severity >> rule;) {
        rules.insert(rule);
    }
    return rules;
}

// Pairs a rule folder with the one aircraft whose rotation that folder's fault should show as
// changed.
struct FaultCase {
    const char* folder;
    const char* changedAircraft; // whose rotation the fault changes; empty when none
};

// Makes gtest name a failing case by its folder instead of printing the struct's bytes.
void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.folder; }

class InjectedFault : public testing::TestWithParam<FaultCase> {};

TEST_P(InjectedFault, IsNewOneWayAndFixedTheOther) {
    const FaultCase& c = GetParam();
    TempDir work;
    ASSERT_TRUE(work.ok());
    const fs::path base = work.path() / "base";
    const fs::path faulty = work.path() / "faulty";
    fs::create_directories(base);
    fs::create_directories(faulty);
    // The base directory gets the feasible instance and the faulty one gets the rule folder's
    // instance, so the injected fault is the only difference between them.
    assembleInstance(kFeasible, base);
    assembleInstance(kRuleFolders / c.folder, faulty);
    const std::multiset<std::string> injected = expectedRules(kRuleFolders / c.folder);

    // Forward direction: the fault is new. With --fail-if-worse, a new error finding must give
    // status 1.
    const RunResult forward = runCompare({"--json", "--fail-if-worse", base.string(), faulty.string()});
    ASSERT_EQ(forward.status, 1) << forward.err; // a new error finding
    const json there = json::parse(forward.out);
    EXPECT_EQ(rulesOf(there.at("findings").at("new")), injected);
    EXPECT_TRUE(there.at("findings").at("fixed").empty());
    EXPECT_TRUE(there.at("worse").get<bool>());
    std::set<std::string> changed;
    for (const json& aircraft : there.at("aircraft")) {
        changed.insert(aircraft.at("aircraft").get<std::string>());
    }
    // An empty changedAircraft, as for itinerary.min-connection, means no aircraft may be listed
    // as changed. Otherwise exactly that one aircraft must be listed.
    EXPECT_EQ(changed, std::string(c.changedAircraft).empty() ? std::set<std::string>()
                                                              : std::set<std::string>{c.changedAircraft});

    // Reversed direction: the same rules are now fixed, the kept findings match the forward run,
    // and the total delta is the exact negation.
    const RunResult back = runCompare({"--json", "--fail-if-worse", faulty.string(), base.string()});
    const json reversed = json::parse(back.out);
    EXPECT_EQ(rulesOf(reversed.at("findings").at("fixed")), injected);
    EXPECT_TRUE(reversed.at("findings").at("new").empty());
    EXPECT_EQ(reversed.at("findings").at("kept"), there.at("findings").at("kept"));
    EXPECT_EQ(reversed.at("costs").at("total").at("delta").get<double>(),
              -there.at("costs").at("total").at("delta").get<double>());
    // Worse only by its total now.
    EXPECT_EQ(back.status, reversed.at("costs").at("total").at("delta").get<double>() > 0.0 ? 1 : 0) << back.err;

    // The text says the same; without --fail-if-worse a worse solution still exits with 0.
    const RunResult text = runCompare({base.string(), faulty.string()});
    // Without --fail-if-worse the status stays 0 even though the faulty solution is worse.
    EXPECT_EQ(text.status, 0) << text.err;
    // The count in the summary is the number of injected findings; for example, two injected
    // findings must read "Findings: 0 fixed, 2 new".
    EXPECT_NE(text.out.find("Findings: 0 fixed, " + std::to_string(injected.size()) + " new"), std::string::npos)
        << text.out;
    for (const std::string& rule : injected) {
        // This only checks that some "new" line for a sol_ file exists; the check on the next line
        // looks for each rule's own entry.
        EXPECT_NE(text.out.find("  new    sol_"), std::string::npos) << text.out;
        EXPECT_NE(text.out.find(" " + rule + ": "), std::string::npos) << text.out;
    }
    EXPECT_NE(text.out.find("\nTotal Cost "), std::string::npos) << text.out;
}

// Two of the faults change aircraft A2's rotation. The min-connection fault changes no rotation,
// so its changedAircraft is empty.
INSTANTIATE_TEST_SUITE_P(Fixtures, InjectedFault,
                         testing::Values(FaultCase{"aircraft.turnaround", "A2"},
                                         FaultCase{"itinerary.min-connection", ""},
                                         FaultCase{"aircraft.overlap", "A2"}),
                         [](const testing::TestParamInfo<FaultCase>& info) {
                             // Applies the same sanitising as the rule fixture names, so
                             // "aircraft.overlap" becomes "aircraft_overlap".
                             std::string name = info.param.folder;
                             for (char& c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

// ---- Generated pairs ----

std::vector<std::string> linesOf(const std::string& text) {
    // Unlike a filter of blank lines, this keeps every line, so deriveCandidate writes the files
    // back with the same rows in the same places.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The checker's nine amounts and total as it prints them.
std::vector<std::string> checkerAmounts(const fs::path& directory) {
    // The checker must succeed. A label is matched as a line prefix, the last matching line wins,
    // and a missing label leaves an empty string that cannot equal any formatted amount.
    const RunResult run = runProgram(CHECKER_PATH, {directory.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> labels = cost_lines::labels();
    // The total's label goes last, so index 9 is the total, matching the order of names in the
    // test below.
    labels.push_back("Total Cost: ");
    std::vector<std::string> amounts;
    for (const std::string& label : labels) {
        std::string found;
        for (const std::string& line : linesOf(run.out)) {
            if (line.rfind(label, 0) == 0) {
                found = line.substr(label.size());
            }
        }
        amounts.push_back(found);
    }
    return amounts;
}

// Formats a value with two decimals to compare it with the checker's printed text; for example,
// 1234.5 becomes "1234.50".
std::string twoDecimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// NEW is BASE with every fifth flown row of sol_rotations.csv cancelled and every seventh itinerary
// moved onto the flights of the next one.
void deriveCandidate(const fs::path& base, const fs::path& candidate) {
    // Copies every base file first and then overwrites only the two solution files. copy_file
    // fails if a target already exists, so the candidate directory must start empty.
    fs::create_directories(candidate);
    for (const auto& entry : fs::directory_iterator(base)) {
        fs::copy_file(entry.path(), candidate / entry.path().filename());
    }
    std::vector<std::string> rotations = linesOf(readFile(base / "sol_rotations.csv"));
    std::size_t flown = 0;
    for (std::string& line : rotations) {
        // Rows from the first line that starts with '#' onward are left as they are.
        if (line.rfind('#', 0) == 0) {
            break;
        }
        const std::size_t lastSpace = line.rfind(' ');
        // The last space-separated field is a row's status. Because of short-circuiting, flown
        // only counts rows not already cancelled, so the 5th, 10th, and so on of those rows become
        // cancelled.
        if (lastSpace != std::string::npos && line.substr(lastSpace + 1) != "cancelled" && ++flown % 5 == 0) {
            line = line.substr(0, lastSpace) + " cancelled";
        }
    }
    std::vector<std::string> itineraries = linesOf(readFile(base / "sol_itineraries.csv"));
    // Starts at index 7 and steps by 7. It needs a following row to copy from, and stops where
    // either row starts with '#'.
    for (std::size_t i = 7; i + 1 < itineraries.size(); i += 7) {
        if (itineraries[i].rfind('#', 0) == 0 || itineraries[i + 1].rfind('#', 0) == 0) {
            break;
        }
        std::istringstream mine(itineraries[i]);
        std::istringstream next(itineraries[i + 1]);
        std::string number, field2, field3, passengers, skip;
        // Keeps this row's first four fields. The next row's first four fields are skipped, and
        // the rest of that line, still starting with the whitespace that followed its fourth
        // field, becomes this row's segments.
        mine >> number >> field2 >> field3 >> passengers;
        next >> skip >> skip >> skip >> skip;
        std::string segments;
        std::getline(next, segments);
        itineraries[i] = number + " " + field2 + " " + field3 + " " + passengers + segments;
    }
    for (const auto& file : {std::make_pair("sol_rotations.csv", &rotations),
                             std::make_pair("sol_itineraries.csv", &itineraries)}) {
        // Binary mode with '\n' fixes the line endings, and trunc replaces the copied file.
        std::ofstream out(candidate / file.first, std::ios::binary | std::ios::trunc);
        for (const std::string& line : *file.second) {
            out << line << '\n';
        }
    }
}

class GeneratedPair : public testing::TestWithParam<std::uint64_t> {};

TEST_P(GeneratedPair, DifferencesAreTheCheckersAndThePartsAddUp) {
    TempDir work;
    ASSERT_TRUE(work.ok());
    const fs::path base = work.path() / "base";
    const fs::path candidate = work.path() / "new";
    instance_generator::InstanceOptions options;
    // Only the seed varies; the other generator options keep their defaults.
    options.seed = GetParam();
    instance_generator::writeInstance(base.string(), options);
    deriveCandidate(base, candidate);

    // --top 0 lists every itinerary, flight and airport so the parts can be summed below.
    const RunResult run = runCompare({"--json", "--top", "0", "--instance", base.string(), base.string(),
                                      candidate.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const json comparison = json::parse(run.out);
    const json& costs = comparison.at("costs");
    const std::vector<std::string> before = checkerAmounts(base);
    const std::vector<std::string> after = checkerAmounts(candidate);
    std::vector<std::string> names;
    // The order must match cost_lines::labels followed by the total. The first six are itinerary
    // lines, the next two are flight lines, and locationPenalty is the airport line.
    for (const char* name : {"delay", "outboundCancellation", "inboundCancellation", "downgrading",
                             "cancellationCompensation", "delayCompensation", "operatingCostDecrease",
                             "operatingCostIncrease", "locationPenalty", "total"}) {
        names.push_back(name);
    }
    for (std::size_t line = 0; line < names.size(); ++line) {
        const json& amounts = costs.at(names[line]);
        const double b = amounts.at("base").get<double>();
        const double n = amounts.at("new").get<double>();
        // Base and new amounts are compared as two-decimal text with the checker. The delta must
        // equal n - b exactly.
        EXPECT_EQ(twoDecimals(b), before[line]) << names[line];
        EXPECT_EQ(twoDecimals(n), after[line]) << names[line];
        EXPECT_EQ(amounts.at("delta").get<double>(), n - b) << names[line];
    }
    // A derivation that changes no cost would make the sums below trivially true.
    EXPECT_NE(costs.at("total").at("delta").get<double>(), 0.0) << "the pair does not differ";

    // Listed whole (--top 0), the parts' differences add up to each line's.
    std::map<std::string, double> summed;
    for (const json& itinerary : comparison.at("itineraries")) {
        // Only the first six lines are summed per itinerary; the operating costs come from flights
        // and the location penalty from airports.
        for (std::size_t line = 0; line < 6; ++line) {
            summed[names[line]] += itinerary.at(names[line]).at("delta").get<double>();
        }
    }
    for (const json& flight : comparison.at("flights")) {
        summed["operatingCostDecrease"] += flight.at("operatingCostDecrease").at("delta").get<double>();
        summed["operatingCostIncrease"] += flight.at("operatingCostIncrease").at("delta").get<double>();
    }
    for (const json& airport : comparison.at("airports")) {
        summed["locationPenalty"] += airport.at("locationPenalty").at("delta").get<double>();
    }
    // Only the nine parts are checked, not the total. The tolerance grows with the base amount; a
    // base of 1000 allows about 0.001.
    for (std::size_t line = 0; line < 9; ++line) {
        const double delta = costs.at(names[line]).at("delta").get<double>();
        EXPECT_NEAR(summed[names[line]], delta, 1e-6 * (1.0 + std::fabs(costs.at(names[line]).at("base").get<double>())))
            << names[line];
    }
    // With --top 0 the changed count must equal the number of itineraries listed.
    EXPECT_EQ(comparison.at("changed").at("itineraries").get<std::size_t>(), comparison.at("itineraries").size());
    EXPECT_FALSE(comparison.at("aircraft").empty());

    // --top keeps the largest weighted changes, largest first.
    const RunResult top = runCompare({"--json", "--top", "3", base.string(), candidate.string()});
    ASSERT_EQ(top.status, 0) << top.err;
    const json topped = json::parse(top.out);
    ASSERT_LE(topped.at("itineraries").size(), 3u);
    // Starting at infinity accepts the first entry. After the loop, previous holds the smallest
    // magnitude that was kept.
    double previous = INFINITY;
    for (const json& itinerary : topped.at("itineraries")) {
        const double weighted = std::fabs(itinerary.at("weightedDelta").get<double>());
        EXPECT_LE(weighted, previous);
        previous = weighted;
    }
    // Any itinerary in the full list that is strictly larger than the smallest kept one must
    // appear in the top list; ties may be left out.
    for (const json& itinerary : comparison.at("itineraries")) {
        if (std::fabs(itinerary.at("weightedDelta").get<double>()) > previous) {
            EXPECT_TRUE(std::any_of(topped.at("itineraries").begin(), topped.at("itineraries").end(),
                                    [&](const json& kept) { return kept.at("number") == itinerary.at("number"); }))
                << "itinerary " << itinerary.at("number") << " left out of the top";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedPair, testing::Values(1u, 2u, 3u));

// ---- The schema ----

// Documents of every kind validate against docs/compare.schema.json: new and fixed findings of
// several rules, a generated pair listed whole. The validator is Debian's python3-jsonschema.
TEST(CompareJsonSchema, EveryDocumentValidates) {
    // std::system returns nonzero when python3 cannot import jsonschema, and the test is then
    // skipped.
    if (std::system("/usr/bin/python3 -c 'import jsonschema' 2>/dev/null") != 0) {
        GTEST_SKIP() << "python3-jsonschema is not installed (make deps-test installs it)";
    }
    TempDir work;
    ASSERT_TRUE(work.ok());
    std::vector<fs::path> documents;
    // Accepts exit status 0 or 1 and writes each output to its own numbered file, compare-0.json,
    // compare-1.json and so on.
    const auto keep = [&](const std::vector<std::string>& arguments) {
        const RunResult run = runCompare(arguments);
        EXPECT_TRUE(run.status == 0 || run.status == 1) << run.err;
        documents.push_back(work.path() / ("compare-" + std::to_string(documents.size()) + ".json"));
        std::ofstream(documents.back()) << run.out;
    };
    const fs::path base = work.path() / "base";
    fs::create_directories(base);
    assembleInstance(kFeasible, base);
    // Each folder runs both ways, so the documents hold new findings in one and fixed findings in
    // the other.
    for (const char* folder : {"aircraft.turnaround", "itinerary.min-connection", "flight.unaccounted"}) {
        const fs::path faulty = work.path() / folder;
        fs::create_directories(faulty);
        assembleInstance(kRuleFolders / folder, faulty);
        keep({"--json", "--fail-if-worse", base.string(), faulty.string()});
        keep({"--json", faulty.string(), base.string()});
    }
    const fs::path generated = work.path() / "generated";
    const fs::path candidate = work.path() / "generated-new";
    instance_generator::InstanceOptions options;
    options.seed = 4;
    instance_generator::writeInstance(generated.string(), options);
    deriveCandidate(generated, candidate);
    keep({"--json", "--top", "0", generated.string(), candidate.string()});

    // One command validates every document. Its output goes to a file that is shown only on
    // failure.
    std::string command = "/usr/bin/python3 " +
                          (fs::path(SOURCE_DIR) / "tests/validate_json.py").string() + " " +
                          (fs::path(SOURCE_DIR) / "docs/compare.schema.json").string();
    for (const fs::path& document : documents) {
        command += " " + document.string();
    }
    const fs::path report = work.path() / "violations.txt";
    EXPECT_EQ(std::system((command + " > " + report.string() + " 2>&1").c_str()), 0) << readFile(report);
}

// ---- Bad input ----

TEST(CompareCommand, BadInputExitsWithTwoAndSaysWhy) {
    TempDir work;
    ASSERT_TRUE(work.ok());
    const fs::path base = work.path() / "base";
    const fs::path broken = work.path() / "broken";
    fs::create_directories(base);
    fs::create_directories(broken);
    assembleInstance(kFeasible, base);
    assembleInstance(kFeasible, broken);
    // The broken copy lacks sol_rotations.csv, so loading it must fail, whether it is given as
    // BASE or as NEW.
    fs::remove(broken / "sol_rotations.csv");
    // This directory is never created. It serves both as a NEW that does not exist and as the
    // parent of an --html path that cannot be written.
    const std::string nowhere = (work.path() / "nowhere").string();

    struct Case {
        std::vector<std::string> arguments;
        const char* said; // on standard error
    };
    // Each case must exit with 2 and its text must appear on standard error; for example, the
    // broken copy given as NEW must produce "compare: NEW: ".
    const Case cases[] = {
        {{base.string(), broken.string()}, "compare: NEW: "},
        {{broken.string(), base.string()}, "compare: BASE: "},
        {{base.string(), nowhere}, "NEW"},
        {{base.string()}, "NEW is required"},
        {{"--top", "many", base.string(), base.string()}, "--top"},
        {{"--html", nowhere + "/page.html", base.string(), base.string()}, "cannot write"},
    };
    for (const Case& c : cases) {
        const RunResult run = runCompare(c.arguments);
        EXPECT_EQ(run.status, 2) << c.said << "\n" << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    }
    // No case may create the missing directory, including the --html one.
    EXPECT_FALSE(fs::exists(nowhere));

    // The same solution twice: nothing changed, exit 0 even with --fail-if-worse.
    const RunResult same = runCompare({"--fail-if-worse", base.string(), base.string()});
    // Nothing differs between the two runs, so even --fail-if-worse must exit 0.
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_NE(same.out.find("Findings: 0 fixed, 0 new"), std::string::npos) << same.out;
    EXPECT_NE(same.out.find("Aircraft whose rotation changed: 0"), std::string::npos) << same.out;
}

} // namespace
