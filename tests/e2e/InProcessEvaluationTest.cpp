// Solutions evaluated in process (run/Evaluation.h), from files or from texts held in memory,
// against the checker's own run on every fixture: the same lines, the same error, and amounts
// equal to the last bit.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../CostLines.h"
#include "CheckerRun.h"
#include "evaluate/Instance.h"
#include "output/CostReport.h"
#include "run/Checker.h"
#include "run/Evaluation.h"
#include "text/Diagnostics.h"
#include "text/InputError.h"

namespace {

using namespace ZORLAN;
namespace fs = std::filesystem;

std::vector<std::string> fixtureDirectories() {
    std::vector<std::string> directories{EXAMPLES_DIR, std::string(TEST_DATA_DIR) + "/audit/feasible"};
    for (const char* group : {"e2e", "hostile", "reading", "audit/rules"}) {
        for (const std::string& name : checker_run::subfolderNames(fs::path(TEST_DATA_DIR) / group)) {
            directories.push_back(std::string(TEST_DATA_DIR) + "/" + group + "/" + name);
        }
    }
    return directories;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The nine amounts and the total as bit patterns: equal doubles, -0 and NaN told apart.
std::vector<std::uint64_t> bitsOf(const CostReport& report) {
    std::vector<double> amounts = cost_lines::amounts(report);
    amounts.push_back(report.total());
    std::vector<std::uint64_t> bits(amounts.size());
    std::memcpy(bits.data(), amounts.data(), amounts.size() * sizeof(double));
    return bits;
}

// What a run shows, with the amounts exact; the error's text when one ends it.
struct Shown {
    std::vector<std::string> out;
    std::vector<std::string> err;
    std::vector<std::uint64_t> amounts;
    bool operator==(const Shown& other) const {
        return out == other.out && err == other.err && amounts == other.amounts;
    }
};

std::ostream& operator<<(std::ostream& os, const Shown& shown) {
    for (const std::string& line : shown.out) {
        os << line << '\n';
    }
    os << "--- stderr\n";
    for (const std::string& line : shown.err) {
        os << line << '\n';
    }
    return os;
}

Shown checkerRun(const std::string& directory) {
    std::ostringstream out;
    std::ostringstream err;
    Shown shown;
    if (runChecker(InputLocation::oneDirectory(directory), out, err) == EXIT_REPORT_PRINTED) {
        // The checker's own pricing, for the amounts' bits.
        CollectingDiagnosticSink quiet;
        shown.amounts = bitsOf(evaluateCosts(loadInstance(InputLocation::oneDirectory(directory), quiet), quiet));
    }
    shown.out = linesOf(out.str());
    shown.err = linesOf(err.str());
    return shown;
}

template <class Solution>
Shown inProcess(const std::string& instanceDirectory, const Solution& solution) {
    Shown shown;
    try {
        const SolutionEvaluation run = evaluateSolution(loadInstanceOrThrow(instanceDirectory), solution);
        std::ostringstream report;
        writeCostReport(report, run.costs);
        shown.out = run.lines;
        for (const std::string& line : linesOf(report.str())) {
            shown.out.push_back(line);
        }
        shown.err = run.warnings;
        shown.amounts = bitsOf(run.costs);
    } catch (const InputError& error) {
        // The checker writes the error as its one line on standard error.
        const std::string message = error.what();
        shown.err = {message.rfind("data directory not found", 0) == 0 ? "checker: " + message : message};
    }
    return shown;
}

TEST(InProcessEvaluation, EqualsTheCheckerOnEveryFixture) {
    const std::vector<std::string> directories = fixtureDirectories();
    ASSERT_GT(directories.size(), 50u);
    for (const std::string& directory : directories) {
        const Shown checker = checkerRun(directory);
        Shown evaluated = inProcess(directory, directory);
        if (checker.amounts.empty() && !checker.err.empty() && !evaluated.amounts.empty()) {
            ADD_FAILURE() << directory << ": the checker failed, the evaluation did not";
        }
        // Whatever the checker printed before a run-ending error stays out of an evaluation that throws.
        // So do the warnings before it: the error alone is thrown.
        if (evaluated.amounts.empty()) {
            evaluated.out = checker.out;
            if (!checker.err.empty() && evaluated.err.size() == 1) {
                const std::string thrown = evaluated.err.back();
                evaluated.err = checker.err;
                evaluated.err.back() = thrown;
            }
        }
        EXPECT_EQ(evaluated, checker) << directory;
    }
}

// The solution files' texts read from memory say, throw and price what the files do; messages
// name the solution files without their directory.
TEST(InProcessEvaluation, SolutionTextsReadAsTheirFiles) {
    for (const std::string& directory : fixtureDirectories()) {
        const fs::path rotations = fs::path(directory) / "sol_rotations.csv";
        const fs::path itineraries = fs::path(directory) / "sol_itineraries.csv";
        if (!fs::is_regular_file(rotations) || !fs::is_regular_file(itineraries)) {
            continue;
        }
        SolutionText text;
        text.rotations = checker_run::readFile(rotations);
        text.itineraries = checker_run::readFile(itineraries);
        Shown fromFiles = inProcess(directory, directory);
        for (std::vector<std::string>* lines : {&fromFiles.out, &fromFiles.err}) {
            for (std::string& line : *lines) {
                for (std::size_t at; (at = line.find(directory + "/sol_")) != std::string::npos;) {
                    line.replace(at, directory.size() + 1, "");
                }
                const std::string suggestion = "audit " + directory + ")";
                if (const std::size_t at = line.find(suggestion); at != std::string::npos) {
                    line.replace(at, suggestion.size(), "audit --instance DIR --solution DIR)");
                }
            }
        }
        EXPECT_EQ(inProcess(directory, text), fromFiles) << directory;
    }
}

} // namespace
