// Runs the built checker on every fixture folder under TEST_DATA_DIR/e2e and on the
// bundled example, comparing what it prints with what was worked out by hand. A fixture runs
// from its folder with the argument "." unless its file `arguments` gives them, one a line;
// expected_status (default 0) and expected_stderr (when present) are checked as well.

#include <gtest/gtest.h>

#include "../CostLines.h"
#include "CheckerRun.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using checker_run::readFile;
using checker_run::runChecker;
using checker_run::RunResult;
using checker_run::TempDir;

const fs::path kFixtureRoot = fs::path(TEST_DATA_DIR) / "e2e";

std::vector<std::string> fixtureNames() { return checker_run::subfolderNames(kFixtureRoot); }

// gtest accepts only letters, digits and '_' in a parameter name.
std::string testNameFor(const std::string& folder) {
    std::string name;
    for (char c : folder) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name.empty() ? std::string("unnamed") : name;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string showText(const std::string& label, const std::string& text) {
    return "--- " + label + " ---\n" + text + (text.empty() || text.back() != '\n' ? "\n" : "") + "--- end of " +
           label + " ---\n";
}

// The fixture's command-line arguments.
std::vector<std::string> argumentsOf(const fs::path& folder) {
    if (!fs::exists(folder / "arguments")) {
        return {"."};
    }
    return splitLines(readFile(folder / "arguments"));
}

class FixtureRun : public ::testing::TestWithParam<std::string> {};

TEST_P(FixtureRun, MatchesHandDerivedOutput) {
    const fs::path folder = kFixtureRoot / GetParam();
    ASSERT_TRUE(fs::exists(folder / "expected_stdout")) << folder << " has no expected_stdout";

    const std::string expectedOut = readFile(folder / "expected_stdout");
    int expectedStatus = 0;
    if (fs::exists(folder / "expected_status")) {
        expectedStatus = std::stoi(readFile(folder / "expected_status"));
    }

    const RunResult run = runChecker(folder, argumentsOf(folder));

    EXPECT_EQ(run.status, expectedStatus) << "exit status in " << folder << "\n" << showText("stderr", run.err);
    EXPECT_TRUE(run.out == expectedOut) << "stdout differs in " << folder << "\n"
                                        << showText("expected stdout", expectedOut)
                                        << showText("actual stdout", run.out);
    if (fs::exists(folder / "expected_stderr")) {
        const std::string expectedErr = readFile(folder / "expected_stderr");
        EXPECT_TRUE(run.err == expectedErr)
            << "stderr differs in " << folder << "\n"
            << showText("expected stderr", expectedErr) << showText("actual stderr", run.err);
    }
}

// Folder names become test names; two folders that would share one name get a suffix so
// that no name can stand for another folder's data.
std::vector<std::string> uniqueTestNames() {
    std::vector<std::string> names;
    std::set<std::string> taken;
    for (const std::string& folder : fixtureNames()) {
        std::string name = testNameFor(folder);
        for (int n = 2; taken.count(name) != 0; ++n) {
            name = testNameFor(folder) + "_" + std::to_string(n);
        }
        taken.insert(name);
        names.push_back(name);
    }
    return names;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureRun, ::testing::ValuesIn(fixtureNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return uniqueTestNames().at(info.index);
                         });

// Spreadsheets export files that begin with a UTF-8 byte-order mark: every fixture, each of its
// input files given one, prints byte for byte what it prints without.
TEST(ByteOrderMark, EveryFixtureReadsAsWithoutIt) {
    for (const std::string& name : fixtureNames()) {
        SCOPED_TRACE(name);
        const fs::path folder = kFixtureRoot / name;
        TempDir copy;
        ASSERT_TRUE(copy.ok());
        for (const auto& entry : fs::directory_iterator(folder)) {
            const fs::path file = entry.path();
            const bool input = file.extension() == ".csv";
            std::ofstream(copy.path() / file.filename(), std::ios::binary)
                << (input ? "\xEF\xBB\xBF" : "") << readFile(file);
        }
        int expectedStatus = 0;
        if (fs::exists(folder / "expected_status")) {
            expectedStatus = std::stoi(readFile(folder / "expected_status"));
        }
        const RunResult run = runChecker(copy.path(), argumentsOf(folder));
        EXPECT_EQ(run.status, expectedStatus) << showText("stderr", run.err);
        EXPECT_TRUE(run.out == readFile(folder / "expected_stdout")) << showText("actual stdout", run.out);
        if (fs::exists(folder / "expected_stderr")) {
            EXPECT_EQ(run.err, readFile(folder / "expected_stderr"));
        }
    }
}

// --help, -h and --version answer without reading data, but only as the one argument and only
// where no directory has that name: a directory called --help is a data directory like any other.
TEST(FrontDoor, HelpAndVersionAnswerUnlessADirectoryHasTheirName) {
    TempDir work;
    ASSERT_TRUE(work.ok());
    const RunResult help = runChecker(work.path(), "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: checker [DATA-DIRECTORY]\n", 0), 0u) << help.out;
    for (const char* text : {"Exit status:", "README.md", "audit DATA-DIRECTORY"}) {
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
    }
    EXPECT_EQ(help.err, "");

    const RunResult shortHelp = runChecker(work.path(), "-h");
    EXPECT_EQ(shortHelp.status, 0);
    EXPECT_EQ(shortHelp.out, help.out);

    const RunResult version = runChecker(work.path(), "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("checker ", 0), 0u) << version.out;
    EXPECT_EQ(version.err, "");

    // Not the one argument: a data directory named --help, which does not exist.
    const RunResult withMore = runChecker(work.path(), std::vector<std::string>{"--help", "more"});
    EXPECT_EQ(withMore.status, 1);
    EXPECT_EQ(withMore.out, "");
    EXPECT_EQ(withMore.err, "checker: data directory not found: --help\n");

    ASSERT_TRUE(fs::create_directory(work.path() / "--version"));
    const RunResult directory = runChecker(work.path(), "--version");
    EXPECT_EQ(directory.status, 0);
    EXPECT_EQ(directory.out.rfind("Error while opening the following file: --version/flights.csv\n", 0), 0u)
        << directory.out;
}

TEST(FixtureFolders, ArePresent) { EXPECT_FALSE(fixtureNames().empty()) << "no fixture folder under " << kFixtureRoot; }

TEST(BundledExample, PricesEveryComponent) {
    TempDir scratch;
    ASSERT_TRUE(scratch.ok());
    const RunResult run = runChecker(scratch.path(), EXAMPLES_DIR);

    EXPECT_EQ(run.status, 0) << showText("stderr", run.err);
    EXPECT_EQ(run.err, "");

    const std::vector<std::string> lines = splitLines(run.out);
    ASSERT_GE(lines.size(), 11u) << showText("stdout", run.out);
    const std::vector<std::string> report(lines.end() - 11, lines.end());

    const std::vector<std::string>& labels = cost_lines::labels();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        ASSERT_EQ(report[i].rfind(labels[i], 0), 0u) << "line " << i + 1 << ": " << report[i];
        const std::string value = report[i].substr(labels[i].size());
        EXPECT_NE(value, "0.00") << labels[i] << "is zero in the example";
        EXPECT_NE(value, "-0.00") << labels[i] << "is zero in the example";
    }
    EXPECT_EQ(report[9], "");
    EXPECT_EQ(report[10].rfind("Total Cost: ", 0), 0u) << report[10];
}

} // namespace
