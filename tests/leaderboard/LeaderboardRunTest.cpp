// The leaderboard program on a small competition: three instances and four teams with a scored
// solution, one missing, one lacking a file, one with a run-ending input error and one that needs
// more memory than its child may have. Its rows must agree with the checker, and its files must not
// depend on -j, on sharding or on a kill and a resume.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iomanip>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../e2e/CheckerRun.h"
#include "InstanceGenerator.h"

namespace {

namespace fs = std::filesystem;
using checker_run::readFile;
using checker_run::RunResult;
using checker_run::runProgram;
using nlohmann::json;

// Runs the leaderboard program end to end on a competition that is built once per suite under a
// shared temporary root: instances i1 and i2 are generated from seeds 1 and 2, i3 is copied from
// the examples, and four teams get solution directories, some damaged or absent on purpose.
// SetUpTestSuite builds the tree and then makes one reference run with -j 2. Every test reads that
// reference's results.jsonl, stdout or files, so the setup must finish first and no test may write
// into "reference"; each test writes to its own directory under the root. The four names in
// kResultFiles are the outputs that are compared byte for byte between runs.
const char* const kResultFiles[] = {"results.jsonl", "results.csv", "junit.xml", "leaderboard.html"};
const bool kInstanceFile[] = {true, true, true, true, false, true, true, false, true, true, true};

// Creates the parent directories first, so callers can write into team or instance directories
// that do not exist yet.
void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The eleven generated files split: the instance's into `instance`, the solution's into `solution`.
void splitGenerated(const instance_generator::Instance& generated, const fs::path& instance, const fs::path& solution) {
    // A name that starts with "sol_" (rfind at position 0 is a prefix test) goes to `solution` and
    // any other name goes to `instance`. An empty path drops that half, which is how delta gets
    // only solution files.
    for (const instance_generator::InstanceFile& file : generated.files) {
        const bool ofSolution = file.name.rfind("sol_", 0) == 0;
        if (ofSolution && !solution.empty()) {
            writeText(solution / file.name, file.content);
        } else if (!ofSolution && !instance.empty()) {
            writeText(instance / file.name, file.content);
        }
    }
}

// The built tree and the reference run live in static members, so all tests share them;
// TearDownTestSuite deletes both after the last test.
class Competition : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root = new checker_run::TempDir();
        const fs::path instances = root->path() / "instances";
        const fs::path solutions = root->path() / "solutions";
        // For each seed, the instance files go to instances/iN and the solution to alpha. The
        // second generation writes only delta's solution, because its instance path is empty.
        for (int seed : {1, 2}) {
            instance_generator::InstanceOptions options;
            options.seed = static_cast<std::uint64_t>(seed);
            const instance_generator::Instance generated = instance_generator::generateInstance(options);
            const std::string name = "i" + std::to_string(seed);
            splitGenerated(generated, instances / name, solutions / "alpha" / name);
            options.duplicates = true; // the same instance, another solution
            splitGenerated(instance_generator::generateInstance(options), fs::path(), solutions / "delta" / name);
        }
        // From the example CSVs, the sol_ files go to alpha, beta and gamma under i3, and the rest
        // go to instances/i3. Delta gets nothing, which makes delta/i3 a "missing" row.
        for (const fs::directory_entry& file : fs::directory_iterator(EXAMPLES_DIR)) {
            const std::string name = file.path().filename().string();
            // The length check requires at least one character before ".csv".
            if (name.size() > 4 && name.substr(name.size() - 4) == ".csv") {
                const bool ofSolution = name.rfind("sol_", 0) == 0;
                for (const char* team : {"alpha", "beta", "gamma"}) {
                    if (ofSolution) {
                        fs::create_directories(solutions / team / "i3");
                        fs::copy_file(file.path(), solutions / team / "i3" / name);
                    }
                }
                if (!ofSolution) {
                    fs::create_directories(instances / "i3");
                    fs::copy_file(file.path(), instances / "i3" / name);
                }
            }
        }
        // beta: i1 as alpha's; i2 without sol_rotations.csv
        fs::create_directories(solutions / "beta" / "i2");
        // Copying a directory without options creates the target and copies the files directly
        // inside it.
        fs::copy(solutions / "alpha" / "i1", solutions / "beta" / "i1");
        fs::copy_file(solutions / "alpha" / "i2" / "sol_itineraries.csv", solutions / "beta" / "i2" / "sol_itineraries.csv");
        // gamma: i1 with an impossible date; no i2
        fs::copy(solutions / "alpha" / "i1", solutions / "gamma" / "i1");
        std::string itineraries = readFile(solutions / "gamma" / "i1" / "sol_itineraries.csv");
        // Only the first text of the form dd/dd/dd is replaced (format_first_only), so gamma/i1
        // differs from alpha/i1 in exactly one date.
        itineraries = std::regex_replace(itineraries, std::regex("\\d\\d/\\d\\d/\\d\\d"), "29/02/09",
                                         std::regex_constants::format_first_only);
        writeText(solutions / "gamma" / "i1" / "sol_itineraries.csv", itineraries);
        // delta: i1's itineraries one line of a gigabyte (sparse on disk); no i3
        {
            // The file is truncated to empty, then extended to 1<<30 = 1073741824 bytes without
            // writing any data. The expected status for delta/i1 is "memory".
            std::ofstream(solutions / "delta" / "i1" / "sol_itineraries.csv", std::ios::trunc).close();
            fs::resize_file(solutions / "delta" / "i1" / "sol_itineraries.csv", 1ull << 30);
        }
        // The reference run uses -j 2; the other tests use other job counts, shards or resumes and
        // must reproduce its files.
        reference = new RunResult(run(root->path() / "reference", {"-j", "2"}));
    }
    static void TearDownTestSuite() {
        delete reference;
        delete root;
    }

    // Every run points at the same instances and solutions and passes the same --memory limit;
    // only the output directory changes.
    static std::vector<std::string> baseArguments(const fs::path& out) {
        return {"--instances", (root->path() / "instances").string(), "--solutions",
                (root->path() / "solutions").string(), "--out", out.string(), "--memory", "256"};
    }
    // The extra flags are appended after the base arguments.
    static RunResult run(const fs::path& out, std::vector<std::string> more) {
        std::vector<std::string> arguments = baseArguments(out);
        arguments.insert(arguments.end(), more.begin(), more.end());
        return runProgram(LEADERBOARD_PATH, arguments);
    }
    // Each line of the reference results.jsonl is one JSON row, and a line that is not valid JSON
    // makes json::parse throw.
    static std::vector<json> rows() {
        std::vector<json> rows;
        std::istringstream lines(readFile(root->path() / "reference" / "results.jsonl"));
        for (std::string line; std::getline(lines, line);) {
            rows.push_back(json::parse(line));
        }
        return rows;
    }
    // A finished run must leave all four result files identical to the reference and must not
    // leave progress.jsonl behind.
    static void expectSameFiles(const fs::path& out) {
        for (const char* name : kResultFiles) {
            EXPECT_EQ(readFile(out / name), readFile(root->path() / "reference" / name)) << name;
        }
        EXPECT_FALSE(fs::exists(out / "progress.jsonl"));
    }

    static checker_run::TempDir* root;
    static RunResult* reference;
};

checker_run::TempDir* Competition::root = nullptr;
RunResult* Competition::reference = nullptr;

// Four teams times three instances gives twelve rows. A null "seconds" in every row keeps run time
// out of the files, so they can be compared byte for byte.
TEST_F(Competition, EveryPairHasItsRowAndStatus) {
    ASSERT_EQ(reference->status, 0) << reference->err;
    const std::map<std::string, std::string> expected{
        {"alpha/i1", "scored"},      {"alpha/i2", "scored"},  {"alpha/i3", "scored"},  {"beta/i1", "scored"},
        {"beta/i2", "scored"},       {"beta/i3", "scored"},   {"delta/i1", "memory"},  {"delta/i2", "scored"},
        {"delta/i3", "missing"},     {"gamma/i1", "input-error"}, {"gamma/i2", "missing"}, {"gamma/i3", "scored"}};
    std::map<std::string, std::string> statuses;
    for (const json& row : rows()) {
        statuses[row["team"].get<std::string>() + "/" + row["instance"].get<std::string>()] = row["status"];
        EXPECT_TRUE(row["seconds"].is_null());
    }
    EXPECT_EQ(statuses, expected);
    EXPECT_NE(reference->out.find("alpha"), std::string::npos); // the ranking
}

// alpha/i1 alone (a child of its own), then i1's four solutions with -j 1 (one worker after another).
TEST_F(Competition, AProcessPastItsTimeIsATimeoutRow) {
    // shard[2] is the first character after the slash, so the outputs go to timeout-1 and
    // timeout-3. With 1/12 only the first row, alpha's, is checked; with 1/3 the first two rows
    // are checked, alpha's then beta's.
    for (const char* shard : {"1/12", "1/3"}) {
        const fs::path out = root->path() / ("timeout-" + std::string(1, shard[2]));
        ASSERT_EQ(run(out, {"--shard", shard, "-j", "1", "--timeout", "0.001"}).status, 0);
        std::istringstream lines(readFile(out / "results.jsonl"));
        std::string line;
        for (const char* team : {"alpha", "beta"}) {
            ASSERT_TRUE(std::getline(lines, line)) << shard;
            const json row = json::parse(line);
            EXPECT_EQ(row["team"], team);
            EXPECT_EQ(row["status"], "timeout");
            EXPECT_EQ(row["message"], "no result within 0.001 seconds");
            if (std::string(shard) == "1/12") {
                break;
            }
        }
    }
}

// junit.xml: a suite per team, a case per instance, a failure per error rule, an error per row
// without a score; with --pages, a scored row links its audit page.
TEST_F(Competition, JunitAndPagesShowEachRow) {
    const std::string junit = readFile(root->path() / "reference" / "junit.xml");
    // This search advances by one character, so it also counts overlapping matches.
    const auto count = [](const std::string& text, const std::string& what) {
        std::size_t found = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
            ++found;
        }
        return found;
    };
    EXPECT_EQ(count(junit, "<testsuite "), 4u);
    EXPECT_EQ(count(junit, "<testcase "), 12u);
    // The expected counts follow from the statuses above: four suites (one per team), twelve cases
    // (one per pair), and four rows without a score (delta/i1 memory, gamma/i1 input error,
    // delta/i3 and gamma/i2 missing).
    EXPECT_EQ(count(junit, "<error "), 4u); // a memory, an input error, two missing
    EXPECT_NE(junit.find("<failure type=\"input.missing-file\""), std::string::npos);

    const fs::path out = root->path() / "pages";
    ASSERT_EQ(run(out, {"--shard", "1/12", "--pages"}).status, 0);
    EXPECT_NE(readFile(out / "pages" / "alpha" / "i1.html").find("<html"), std::string::npos);
    // The link is relative to leaderboard.html, so the page is found next to it under
    // pages/alpha/i1.html.
    EXPECT_NE(readFile(out / "leaderboard.html").find("href=\"pages/alpha/i1.html\""), std::string::npos);
}

// Each scored total is the checker's on the combined directory; an input error is the checker's line.
TEST_F(Competition, RowsAgreeWithTheChecker) {
    for (const json& row : rows()) {
        const std::string team = row["team"];
        const std::string instance = row["instance"];
        // Only scored and input-error rows have a checker run to compare with; missing, memory and
        // timeout rows are skipped.
        if (row["status"] != "scored" && row["status"] != "input-error") {
            continue;
        }
        checker_run::TempDir combined;
        // The instance files are copied first, then the team's solution files, into one directory;
        // copy_file throws if both hold a file with the same name.
        for (const fs::path& from : {root->path() / "instances" / instance, root->path() / "solutions" / team / instance}) {
            for (const fs::directory_entry& file : fs::directory_iterator(from)) {
                fs::copy_file(file.path(), combined.path() / file.path().filename());
            }
        }
        const RunResult checker = checker_run::runChecker(combined.path(), "./");
        if (row["status"] == "input-error") {
            EXPECT_EQ(checker.status, 1);
            // Only the part of the row's message from its first ':' onwards has to appear in the
            // checker's stderr.
            EXPECT_NE(checker.err.find(row["message"].get<std::string>().substr(row["message"].get<std::string>().find(':'))),
                      std::string::npos)
                << checker.err << " / " << row["message"];
            continue;
        }
        std::ostringstream total;
        // The total is printed with fixed two decimals, so 1234.5 becomes "Total Cost: 1234.50",
        // the form searched for in the checker's stdout.
        total << "Total Cost: " << std::fixed << std::setprecision(2) << row["costs"]["total"].get<double>() << "\n";
        EXPECT_NE(checker.out.find(total.str()), std::string::npos) << team << "/" << instance << ": " << total.str();
        // beta/i2 lacks sol_rotations.csv, yet it is still scored: it must count one
        // input.missing-file finding and be infeasible.
        if (team == "beta" && instance == "i2") {
            EXPECT_EQ(row["rules"]["input.missing-file"], 1);
            EXPECT_EQ(row["feasible"], false);
        }
    }
}

TEST_F(Competition, OneJobGivesTheSameFiles) {
    const fs::path out = root->path() / "one-job";
    ASSERT_EQ(run(out, {"-j", "1"}).status, 0);
    expectSameFiles(out);
}

// A worker scores an instance's solutions one after another onto the instance it holds: none may
// change what the next one sees. With -j 1, one worker takes all of i1 (beta after alpha, a solution
// past the memory limit, which a child of its own scores again, and an input error).
TEST_F(Competition, WorkersGiveWhatAChildPerSolutionGives) {
    // For each job count there are two runs, one with a child per solution and one with reused
    // workers. Their four result files and four of their pages must match.
    for (const char* jobs : {"1", "2"}) {
        const fs::path out = root->path() / ("child-per-solution-" + std::string(jobs));
        ASSERT_EQ(run(out, {"-j", jobs, "--child-per-solution", "--pages"}).status, 0);
        const fs::path reused = root->path() / ("worker-" + std::string(jobs));
        ASSERT_EQ(run(reused, {"-j", jobs, "--pages"}).status, 0);
        for (const char* name : kResultFiles) {
            EXPECT_EQ(readFile(out / name), readFile(reused / name)) << name << " -j " << jobs;
        }
        for (const char* page : {"alpha/i1.html", "beta/i1.html", "alpha/i3.html", "gamma/i3.html"}) {
            EXPECT_EQ(readFile(out / "pages" / page), readFile(reused / "pages" / page)) << page;
        }
    }
}

TEST_F(Competition, ShardsMergedGiveTheSameFiles) {
    // The shard output directories are appended in order 1, 2, 3 after "merge --out".
    std::vector<std::string> merge{"merge", "--out", (root->path() / "merged").string()};
    for (const char* shard : {"1/3", "2/3", "3/3"}) {
        const fs::path out = root->path() / ("shard-" + std::string(1, shard[0]));
        ASSERT_EQ(run(out, {"--shard", shard}).status, 0);
        merge.push_back(out.string());
    }
    const RunResult merged = runProgram(LEADERBOARD_PATH, merge);
    ASSERT_EQ(merged.status, 0) << merged.err;
    expectSameFiles(root->path() / "merged");
    // The merged stdout, which holds the ranking, must equal the reference run's stdout.
    EXPECT_EQ(merged.out, reference->out);
}

// A journal cut short in the middle of a line, as a kill leaves it, then a run killed for real.
TEST_F(Competition, ResumedRunGivesTheSameFiles) {
    const fs::path cut = root->path() / "cut";
    fs::create_directories(cut);
    const std::string all = readFile(root->path() / "reference" / "results.jsonl");
    std::size_t end = 0;
    // `end` stops just past the fifth newline; the 40 bytes after it begin a sixth row that is
    // left unfinished.
    for (int line = 0; line < 5; ++line) {
        end = all.find('\n', end) + 1;
    }
    // The cut journal is written as progress.jsonl, and --resume must finish it into the reference
    // files.
    writeText(cut / "progress.jsonl", all.substr(0, end) + all.substr(end, 40));
    ASSERT_EQ(run(cut, {"--resume"}).status, 0);
    expectSameFiles(cut);

    const fs::path killed = root->path() / "killed";
    std::vector<std::string> arguments = baseArguments(killed);
    arguments.push_back("-j1");
    const pid_t pid = ::fork();
    // In the child, stdout goes to /dev/null and the program replaces the process; _exit(127) is
    // reached only if execv fails, and it leaves the test's own state untouched.
    if (pid == 0) {
        std::vector<char*> argv{const_cast<char*>(LEADERBOARD_PATH)};
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        ::freopen("/dev/null", "w", stdout);
        ::execv(LEADERBOARD_PATH, argv.data());
        ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    // Killed once a few rows are in, whatever it is doing then.
    for (int wait = 0; wait < 2000 && readFile(killed / "progress.jsonl").size() < 3 * 200; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // The resume uses -j 2 while the killed run used -j1, so the output must not depend on the job
    // count at the time of the kill.
    ASSERT_EQ(run(killed, {"--resume", "-j", "2"}).status, 0);
    expectSameFiles(killed);
}

// In the --codabench layout, the instance goes in input/ref and the solution in input/res. The
// cost lines in scores.json must equal alpha/i1's row exactly.
TEST_F(Competition, CodabenchScoresOneSubmission) {
    const fs::path input = root->path() / "codabench";
    fs::create_directories(input);
    fs::copy(root->path() / "instances" / "i1", input / "ref");
    fs::copy(root->path() / "solutions" / "alpha" / "i1", input / "res");
    const RunResult scored = runProgram(LEADERBOARD_PATH, {"--codabench", input.string(), (input / "out").string()});
    ASSERT_EQ(scored.status, 0) << scored.err;
    const json scores = json::parse(readFile(input / "out" / "scores.json"));
    json alpha;
    for (const json& row : rows()) {
        if (row["team"] == "alpha" && row["instance"] == "i1") {
            alpha = row;
        }
    }
    for (const auto& line : alpha["costs"].items()) {
        EXPECT_EQ(scores[line.key()].get<double>(), line.value().get<double>()) << line.key();
    }
    EXPECT_EQ(scores["feasible"], alpha["feasible"]);
    EXPECT_EQ(scores["errors"], alpha["errors"]);
    EXPECT_NE(readFile(input / "out" / "detailed_results.html").find("<html"), std::string::npos);

    fs::remove_all(input / "res");
    fs::copy(root->path() / "solutions" / "gamma" / "i1", input / "res");
    // Both gamma's input error and a missing res directory must end with exit status 2.
    EXPECT_EQ(runProgram(LEADERBOARD_PATH, {"--codabench", input.string(), (input / "bad").string()}).status, 2);
    fs::remove_all(input / "res");
    EXPECT_EQ(runProgram(LEADERBOARD_PATH, {"--codabench", input.string(), (input / "none").string()}).status, 2);
}

// The page as a browser renders it: a ranking row per team, the best feasible total marked.
TEST_F(Competition, PageRendersInChromium) {
    // The test is skipped when no Chromium executable is present.
    const char* const chromium = "/usr/bin/chromium";
    if (::access(chromium, X_OK) != 0) {
        GTEST_SKIP() << "no " << chromium;
    }
    checker_run::TempDir profile;
    const std::string page = (root->path() / "reference" / "leaderboard.html").string();
    // timeout bounds the browser at 180 seconds, and --dump-dom prints the page's DOM to stdout,
    // which is searched below.
    const RunResult dom = runProgram("timeout", {"180", chromium, "--headless", "--no-sandbox", "--disable-gpu",
                                                 "--no-first-run", "--disable-background-networking",
                                                 "--user-data-dir=" + profile.path().string(), "--dump-dom",
                                                 "file://" + page});
    ASSERT_EQ(dom.status, 0) << dom.err;
    std::size_t teams = 0;
    // The search counts the ranking rows; four teams are expected.
    for (std::size_t at = dom.out.find("<tr class=\"team\">"); at != std::string::npos;
         at = dom.out.find("<tr class=\"team\">", at + 1)) {
        ++teams;
    }
    EXPECT_EQ(teams, 4u);
    EXPECT_NE(dom.out.find("<h2>i3</h2>"), std::string::npos);
    EXPECT_NE(dom.out.find("class=\"failed\""), std::string::npos);
}

} // namespace
