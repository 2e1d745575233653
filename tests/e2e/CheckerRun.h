// Running the built checker as a separate process, as users do, for the end-to-end tests.
#ifndef CHECKER_TESTS_CHECKERRUN_H
#define CHECKER_TESTS_CHECKERRUN_H

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace checker_run {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// The names of the folders directly under `root`, sorted: one test case each.
inline std::vector<std::string> subfolderNames(const fs::path& root) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(root, error)) {
        if (entry.is_directory()) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A private directory, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "checker-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~TempDir() {
        if (!path_.empty()) {
            std::error_code ignored;
            fs::remove_all(path_, ignored);
        }
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    bool ok() const { return !path_.empty(); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

struct RunResult {
    int status = -1; // exit status, or 128 + signal number
    std::string out;
    std::string err;
    double seconds = 0.0;
};

// Runs `program` with these arguments, from `workDir` when one is given, capturing both streams.
inline RunResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const fs::path& workDir = fs::path()) {
    RunResult result;
    TempDir streams;
    if (!streams.ok()) {
        ADD_FAILURE() << "cannot create a temporary directory";
        return result;
    }
    std::string command = workDir.empty() ? "" : "cd " + shellQuoted(workDir.string()) + " && ";
    command += shellQuoted(program);
    for (const std::string& argument : arguments) {
        command += " " + shellQuoted(argument);
    }
    command += " > " + shellQuoted((streams.path() / "out").string()) + " 2> " +
               shellQuoted((streams.path() / "err").string()) + " < /dev/null";
    const auto start = std::chrono::steady_clock::now();
    const int raw = std::system(command.c_str());
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (raw != -1 && WIFEXITED(raw)) {
        result.status = WEXITSTATUS(raw);
    } else if (raw != -1 && WIFSIGNALED(raw)) {
        result.status = 128 + WTERMSIG(raw);
    }
    result.out = readFile(streams.path() / "out");
    result.err = readFile(streams.path() / "err");
    return result;
}

// Runs the checker from `workDir` with these arguments.
inline RunResult runChecker(const fs::path& workDir, const std::vector<std::string>& arguments) {
    return runProgram(CHECKER_PATH, arguments, workDir);
}

// Runs the checker from `workDir` with `argument` as its only argument.
inline RunResult runChecker(const fs::path& workDir, const std::string& argument) {
    return runChecker(workDir, std::vector<std::string>{argument});
}

} // namespace checker_run

#endif
