// Input that real files have but tidy fixtures do not: other line ends, no final newline, NUL
// bytes, huge lines and numbers, paths that are not regular files. Each case runs the built
// checker and asserts the outcome the program has decided for it. The inputs that fuzzing
// once broke the checker with live under TEST_DATA_DIR/hostile and run here too.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include "CheckerRun.h"
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using checker_run::readFile;
using checker_run::runChecker;
using checker_run::RunResult;
using checker_run::TempDir;

const fs::path kRegressionRoot = fs::path(TEST_DATA_DIR) / "hostile";

// Files of a data directory in the order the checker reads them (sol_rotations.csv twice).
const std::vector<std::string> kReadOrder = {
    "flights.csv",  "airports.csv",      "dist.csv",          "itineraries.csv", "sol_itineraries.csv", "rotations.csv",
    "aircraft.csv", "sol_rotations.csv", "sol_rotations.csv", "alt_flights.csv", "position.csv",        "config.csv"};

const std::string kZeroReport = "Passenger Delay Cost: 0.00\n"
                                "Outbound Trip Cancellation Cost: 0.00\n"
                                "Inbound Trip Cancellation Cost: 0.00\n"
                                "Downgrading cost: 0.00\n"
                                "Cancellation Legal Compensation Cost: 0.00\n"
                                "Delay Legal Compensation Cost: 0.00\n"
                                "Flight Operating Cost Decrease: 0.00\n"
                                "Flight Operating Cost Increase: 0.00\n"
                                "Penalties for non-compliant location of aircraft: 0.00\n"
                                "\n"
                                "Total Cost: 0.00\n";

void writeFile(const fs::path& file, const std::string& contents) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << contents;
    ASSERT_TRUE(out.good()) << "cannot write " << file;
}

using DataFiles = std::map<std::string, std::string>;

DataFiles exampleFiles() {
    DataFiles files;
    for (const auto& entry : fs::directory_iterator(EXAMPLES_DIR)) {
        if (entry.path().extension() == ".csv") {
            files[entry.path().filename().string()] = readFile(entry.path());
        }
    }
    return files;
}

void writeDataDirectory(const fs::path& directory, const DataFiles& files) {
    for (const auto& file : files) {
        writeFile(directory / file.first, file.second);
    }
}

RunResult runOn(const DataFiles& files) {
    TempDir data;
    if (!data.ok()) {
        ADD_FAILURE() << "cannot create a temporary directory";
        return RunResult();
    }
    writeDataDirectory(data.path(), files);
    return runChecker(data.path(), ".");
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// What standard error holds after a run in which no input file could be opened.
const std::string kNothingOpenedWarning =
    "warning: 11 of 11 input files could not be opened; the score covers only what was read (for a strict "
    "verdict: audit .)\n";

// The open-failure lines of a run in which no input can be opened, then the all-zero report.
std::string nothingOpenedOutput(const std::string& directory) {
    std::string out;
    for (const std::string& name : kReadOrder) {
        out += "Error while opening the following file: " + directory + "/" + name + "\n";
    }
    return out + kZeroReport;
}

std::string show(const RunResult& run) {
    return "status " + std::to_string(run.status) + "\n--- stdout ---\n" + run.out.substr(0, 2000) +
           "\n--- stderr ---\n" + run.err.substr(0, 2000) + "\n";
}

// ---------------------------------------------------------------------------------------------
// The bundled example, rewritten as other tools save files, prints the report it prints as is.

struct Rewrite {
    const char* name;
    std::string (*apply)(const std::string& file);
};

std::string withCrlf(const std::string& file) { return replaceAll(file, "\n", "\r\n"); }

std::string withoutFinalNewline(const std::string& file) {
    return !file.empty() && file.back() == '\n' ? file.substr(0, file.size() - 1) : file;
}

// Data that simply stops: no end-of-data marker and no final newline.
std::string withoutMarkerOrFinalNewline(const std::string& file) {
    std::string text = file;
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "#\n") == 0) {
        text.erase(text.size() - 2);
    }
    return withoutFinalNewline(text);
}

class ExampleRewrite : public ::testing::TestWithParam<Rewrite> {};

TEST_P(ExampleRewrite, PrintsTheSameOutput) {
    const DataFiles original = exampleFiles();
    ASSERT_FALSE(original.empty());
    DataFiles rewritten;
    for (const auto& file : original) {
        rewritten[file.first] = GetParam().apply(file.second);
        ASSERT_NE(rewritten[file.first], file.second) << GetParam().name << " left " << file.first << " unchanged";
    }
    const RunResult expected = runOn(original);
    ASSERT_EQ(expected.status, 0) << show(expected);
    const RunResult run = runOn(rewritten);
    EXPECT_EQ(run.status, 0) << show(run);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(run.out == expected.out) << "expected:\n" << expected.out << "\nactual:\n" << run.out;
}

INSTANTIATE_TEST_SUITE_P(LineEnds, ExampleRewrite,
                         ::testing::Values(Rewrite{"Crlf", withCrlf}, Rewrite{"NoFinalNewline", withoutFinalNewline},
                                           Rewrite{"NoMarkerNoFinalNewline", withoutMarkerOrFinalNewline}),
                         [](const ::testing::TestParamInfo<Rewrite>& info) { return info.param.name; });

// A NUL byte is an ordinary character of a word: the reading goes on past it.
TEST(NulByte, InAnIgnoredWordKeepsTheRestOfTheFile) {
    const DataFiles original = exampleFiles();
    DataFiles withNul = original;
    std::string& airports = withNul["airports.csv"];
    const std::size_t firstLineEnd = airports.find('\n');
    ASSERT_NE(firstLineEnd, std::string::npos);
    airports.insert(firstLineEnd, std::string(" x\0y", 4));

    const RunResult expected = runOn(original);
    const RunResult run = runOn(withNul);
    EXPECT_EQ(run.status, 0) << show(run);
    EXPECT_TRUE(run.out == expected.out) << "expected:\n" << expected.out << "\nactual:\n" << run.out;
}

// ---------------------------------------------------------------------------------------------
// Fields the checker cannot take end the run: status 1, no report, one line on standard error
// that names the file and the line and shows the text with control bytes escaped.

struct RejectedInput {
    const char* name;
    DataFiles files;
    std::string stderrLine;
};

class RejectedField : public ::testing::TestWithParam<RejectedInput> {};

TEST_P(RejectedField, EndsTheRunNamingFileAndLine) {
    const RunResult run = runOn(GetParam().files);
    EXPECT_EQ(run.status, 1) << show(run);
    EXPECT_EQ(run.err, GetParam().stderrLine + "\n");
    EXPECT_EQ(run.out.find("Total Cost"), std::string::npos) << show(run);
}

const std::string kFlight = "1001 CDG NCE 23:30 01:05+1 0\n#\n";
const std::string kNul(1, '\0');

INSTANTIATE_TEST_SUITE_P(
    Hostile, RejectedField,
    ::testing::Values(
        RejectedInput{"FlightNumberBeyond32Bits",
                      {{"flights.csv", "1001 CDG NCE 23:30 01:05+1 0\n4294967296 NCE CDG 06:00 07:30 0\n#\n"}},
                      "./flights.csv:2: number out of range \"4294967296\""},
        RejectedInput{"DelayBeyond32Bits",
                      {{"alt_flights.csv", "1001 01/03/08 -1\n1001 02/03/08 2147483648\n#\n"}},
                      "./alt_flights.csv:2: number out of range \"2147483648\""},
        RejectedInput{"ItinerarySizeBeyond32Bits",
                      {{"itineraries.csv", "10 A 250.50 99999999999 1001 01/03/08 E\n#\n"}},
                      "./itineraries.csv:1: number out of range \"99999999999\""},
        RejectedInput{"PositionCountBelow32Bits",
                      {{"position.csv", "CDG A320 0/12/150 -2147483649\n#\n"}},
                      "./position.csv:1: number out of range \"-2147483649\""},
        RejectedInput{"DateYearBeyond32Bits",
                      {{"flights.csv", kFlight}, {"rotations.csv", "1001 01/03/4294967296 AC01\n#\n"}},
                      "./rotations.csv:1: invalid date \"01/03/4294967296\": Year is out of range"},
        RejectedInput{"NulStartingAPrice",
                      {{"itineraries.csv", "10 A " + kNul + "250.50 3 1001 01/03/08 E\n#\n"}},
                      "./itineraries.csv:1: invalid number \"\\x00250.50\""},
        RejectedInput{"NulInsideATime",
                      {{"flights.csv", "1001 CDG NCE 23:" + kNul + "30 01:05+1 0\n#\n"}},
                      "./flights.csv:1: invalid time \"23:\\x0030\": bad lexical cast: source type value "
                      "could not be interpreted as target"},
        RejectedInput{"NulInsideADate",
                      {{"flights.csv", kFlight}, {"rotations.csv", "1001 01/" + kNul + "03/08 AC01\n#\n"}},
                      "./rotations.csv:1: invalid date \"01/\\x0003/08\": Month is not a number"}),
    [](const ::testing::TestParamInfo<RejectedInput>& info) { return std::string(info.param.name); });

TEST(NumberRange, ThirtyTwoBitLimitsAreAccepted) {
    const RunResult run = runOn({{"alt_flights.csv", "1001 01/03/08 2147483647\n1001 02/03/08 -2147483648\n#\n"}});
    EXPECT_EQ(run.status, 0) << show(run);
    EXPECT_EQ(run.err, "warning: 10 of 11 input files could not be opened; the score covers only what was read (for "
                       "a strict verdict: audit .)\n");
}

// ---------------------------------------------------------------------------------------------
// A 10 MB line is read in linear time; a quadratic scan of it would not finish.

constexpr std::size_t kTenMegabytes = 10u << 20;
constexpr double kTimeLimitSeconds = 60.0;

TEST(HugeLine, OfIgnoredWordsChangesNothing) {
    const DataFiles original = exampleFiles();
    DataFiles padded = original;
    std::string& airports = padded["airports.csv"];
    std::string filler;
    filler.reserve(kTenMegabytes);
    while (filler.size() < kTenMegabytes) {
        filler += " x";
    }
    airports.insert(airports.find('\n'), filler);

    const RunResult expected = runOn(original);
    const RunResult run = runOn(padded);
    EXPECT_EQ(run.status, 0) << show(run);
    EXPECT_TRUE(run.out == expected.out) << "expected:\n" << expected.out << "\nactual:\n" << run.out.substr(0, 4000);
    EXPECT_LT(run.seconds, kTimeLimitSeconds);
}

TEST(HugeLine, HoldingOneHugeNumberGivesAShortMessage) {
    const std::string digits(kTenMegabytes, '7');
    const RunResult run = runOn({{"flights.csv", kFlight}, {"rotations.csv", digits + " 01/03/08 AC01\n#\n"}});
    EXPECT_EQ(run.status, 1) << show(run);
    EXPECT_EQ(run.err, "./rotations.csv:1: number out of range \"" + std::string(80, '7') + "\"... (" +
                           std::to_string(kTenMegabytes) + " bytes)\n");
    EXPECT_LT(run.seconds, kTimeLimitSeconds);
}

// ---------------------------------------------------------------------------------------------
// Paths that are not readable regular files count as files that cannot be opened.

TEST(OddPaths, DataDirectoryThatIsAFileEndsTheRun) {
    TempDir work;
    ASSERT_TRUE(work.ok());
    writeFile(work.path() / "data", kFlight);
    const RunResult run = runChecker(work.path(), "data");
    EXPECT_EQ(run.status, 1) << show(run);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "checker: data directory not found: data\n");
}

TEST(OddPaths, InputPathThatIsADirectoryCannotBeOpened) {
    TempDir data;
    ASSERT_TRUE(data.ok());
    // One of each kind of reader: a word stream, the line-wise reader given a whole path, and
    // the file read twice.
    for (const char* name : {"flights.csv", "itineraries.csv", "sol_rotations.csv"}) {
        ASSERT_TRUE(fs::create_directory(data.path() / name));
        writeFile(data.path() / name / "inner.csv", kFlight);
    }
    const RunResult run = runChecker(data.path(), ".");
    EXPECT_EQ(run.status, 0) << show(run);
    EXPECT_EQ(run.out, nothingOpenedOutput("."));
    EXPECT_EQ(run.err, kNothingOpenedWarning);
}

TEST(OddPaths, UnreadableFileCannotBeOpened) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "running as root, which reads a file whatever its mode";
    }
    TempDir data;
    ASSERT_TRUE(data.ok());
    writeFile(data.path() / "flights.csv", kFlight);
    ASSERT_EQ(chmod((data.path() / "flights.csv").c_str(), 0), 0);
    const RunResult run = runChecker(data.path(), ".");
    EXPECT_EQ(run.status, 0) << show(run);
    EXPECT_EQ(run.out, nothingOpenedOutput("."));
    EXPECT_EQ(run.err, kNothingOpenedWarning);
}

// Anything but a regular file or a directory is not read at all: a FIFO would block the run for
// ever and a device may never end. Standard error says what the path is.
TEST(OddPaths, FifoAndDeviceAreNotRead) {
    TempDir data;
    ASSERT_TRUE(data.ok());
    ASSERT_EQ(mkfifo((data.path() / "flights.csv").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", data.path() / "airports.csv");
    const RunResult run = runChecker(data.path(), ".");
    EXPECT_EQ(run.status, 0) << show(run);
    EXPECT_EQ(run.out, nothingOpenedOutput("."));
    EXPECT_EQ(run.err, "warning: ./flights.csv: not a regular file (a FIFO): read as a file that cannot be opened\n"
                       "warning: ./airports.csv: not a regular file (a device): read as a file that cannot be "
                       "opened\n" +
                           kNothingOpenedWarning);
    EXPECT_LT(run.seconds, kTimeLimitSeconds);
}

// ---------------------------------------------------------------------------------------------
// Control bytes that the data puts in an identifier reach the "Error" lines escaped; a printable
// identifier prints as it is.

TEST(ControlBytes, InAnIdentifierAreEscapedInErrorLines) {
    DataFiles files = exampleFiles();
    std::string& rotations = files["sol_rotations.csv"];
    const std::string aircraft = rotations.substr(rotations.find('\n') - 4, 4); // the first row's aircraft
    ASSERT_EQ(aircraft, "AC01");
    rotations.replace(rotations.find('\n') - 4, 4, "X\x1b]0;t\x07\x7f\\");
    const RunResult run = runOn(files);
    EXPECT_EQ(run.status, 0) << show(run);
    EXPECT_NE(run.out.find("in the list:  X\\x1b]0;t\\x07\\x7f\\\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Output that cannot be written is a failure with one line on standard error, never a success.

// Runs a shell command; its standard error is captured, its standard output is the command's to
// redirect.
RunResult runShell(const std::string& command) {
    RunResult result;
    TempDir streams;
    if (!streams.ok()) {
        ADD_FAILURE() << "cannot create a temporary directory";
        return result;
    }
    const int raw = std::system(
        ("{ " + command + " ; } 2> " + checker_run::shellQuoted((streams.path() / "err").string())).c_str());
    result.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.err = readFile(streams.path() / "err");
    return result;
}

TEST(WriteFailure, EndsWithStatusTwoAndOneLine) {
    struct Case {
        const char* name;
        std::string arguments;
        const char* redirection;
        const char* reason;
    };
    const std::string example = checker_run::shellQuoted(EXAMPLES_DIR);
    const std::vector<Case> cases = {
        {"full disk", example, "> /dev/full", "No space left on device"},
        {"closed standard output", example, ">&-", "Bad file descriptor"},
        {"help on a full disk", "--help", "> /dev/full", "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult run =
            runShell(checker_run::shellQuoted(CHECKER_PATH) + " " + c.arguments + " " + c.redirection);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, std::string("checker: cannot write standard output: ") + c.reason + "\n");
    }
}

// Every allocation that fails, the allocator's own included, ends the run with one line and
// status 2 rather than an abort. An address-space limit stands in for a machine out of memory.
TEST(OutOfMemory, EndsWithStatusTwoAndOneLine) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit leaves";
#endif
    if (std::system("prlimit --version > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "prlimit is not installed";
    }
    // A million planned rotations of one flight: 18 MB of text that become 144 MB of records
    // (booked itineraries no longer would: the checker keeps them in fewer bytes than their text).
    TempDir data;
    ASSERT_TRUE(data.ok());
    writeFile(data.path() / "flights.csv", "1001 CDG NCE 07:00 08:40 0\n");
    std::string rotations;
    for (int i = 0; i < 1000000; ++i) {
        rotations += "1001 01/03/08 AC01\n";
    }
    writeFile(data.path() / "rotations.csv", rotations);
    const RunResult run =
        runShell("cd " + checker_run::shellQuoted(data.path().string()) + " && prlimit --as=150000000 " +
                 checker_run::shellQuoted(CHECKER_PATH) + " . > /dev/null");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "checker: out of memory\n");
}

// ---------------------------------------------------------------------------------------------
// Inputs that fuzzing found: one folder each, with the outcome decided for it
// (expected_status, expected_stderr, and expected_stdout where it matters).

std::vector<std::string> regressionFolders() { return checker_run::subfolderNames(kRegressionRoot); }

class FuzzRegression : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzRegression, EndsAsDecided) {
    const fs::path folder = kRegressionRoot / GetParam();
    ASSERT_TRUE(fs::exists(folder / "expected_status")) << folder << " has no expected_status";
    ASSERT_TRUE(fs::exists(folder / "expected_stderr")) << folder << " has no expected_stderr";
    const RunResult run = runChecker(folder, ".");
    EXPECT_EQ(run.status, std::stoi(readFile(folder / "expected_status"))) << show(run);
    EXPECT_EQ(run.err, readFile(folder / "expected_stderr"));
    if (fs::exists(folder / "expected_stdout")) {
        EXPECT_EQ(run.out, readFile(folder / "expected_stdout"));
    }
}

INSTANTIATE_TEST_SUITE_P(Findings, FuzzRegression, ::testing::ValuesIn(regressionFolders()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name;
                             for (char c : info.param) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST(FuzzRegressionFolders, ArePresent) {
    EXPECT_FALSE(regressionFolders().empty()) << "no folder under " << kRegressionRoot;
}

} // namespace
