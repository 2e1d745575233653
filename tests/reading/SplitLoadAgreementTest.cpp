// Reading the instance once and each solution onto it must say, throw and price exactly what the
// one-directory load of all eleven files does, and must leave the loaded instance as it was.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "domain/CostModel.h"
#include "evaluate/Instance.h"
#include "output/CostReport.h"
#include "text/Diagnostics.h"
#include "text/InputError.h"

namespace {

using namespace ZORLAN;
namespace fs = std::filesystem;

// Everything a run shows: the diagnostics as the checker prints them, the run-ending error, the
// report, the unopened files and the record lines.
std::string shown(const std::function<Instance(DiagnosticSink&)>& load) {
    std::ostringstream out;
    std::ostringstream err;
    TextDiagnosticSink sink(out, err);
    try {
        const Instance instance = load(sink);
        writeCostReport(out, evaluateCosts(instance, sink));
        out << "unopened";
        for (InputFile file : instance.unopened) {
            out << ' ' << inputFileEntry(file).name;
        }
        const RecordLines& l = instance.lines;
        for (const std::vector<int>* lines : {&l.flights, &l.initialItineraries, &l.solutionItineraries,
                                              &l.initialRotations, &l.aircraft, &l.solutionRotations,
                                              &l.cancelledRotations, &l.altFlights}) {
            out << "\nlines";
            for (int line : *lines) {
                out << ' ' << line;
            }
        }
    } catch (const InputError& error) {
        err << "error: " << error.what();
    }
    return out.str() + "\n--- stderr\n" + err.str();
}

std::string oneDirectory(const std::string& instance, const std::string& solution) {
    return shown([&](DiagnosticSink& sink) { return loadInstance(InputLocation{instance, solution}, sink); });
}

std::string split(const InstanceLoad& loaded, const std::string& solution) {
    return shown([&](DiagnosticSink& sink) { return loadSolution(loaded, solution, sink); });
}

std::vector<std::string> fixtureDirectories() {
    std::vector<std::string> directories{EXAMPLES_DIR, std::string(TEST_DATA_DIR) + "/audit/feasible"};
    for (const char* group : {"e2e", "hostile", "reading", "audit/rules"}) {
        const fs::path root = fs::path(TEST_DATA_DIR) / group;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(root, error)) {
            if (entry.is_directory()) {
                directories.push_back(entry.path().string());
            }
        }
    }
    return directories;
}

TEST(SplitLoad, AgreesWithTheOneDirectoryLoadOnEveryFixture) {
    const std::vector<std::string> directories = fixtureDirectories();
    ASSERT_GT(directories.size(), 50u);
    for (const std::string& directory : directories) {
        const InstanceLoad loaded = loadInstance(directory);
        EXPECT_EQ(split(loaded, directory), oneDirectory(directory, directory)) << directory;
    }
}

// Instance and solution from different fixtures, so that a solution's error, warnings and unopened
// files fall before, between and after the instance's in reading order; the same loaded instance
// serves every solution, and the last run repeats the first to show it was left as it was.
TEST(SplitLoad, ServesManySolutionsInReadingOrder) {
    const std::vector<std::string> directories = fixtureDirectories();
    for (const std::string& instance : directories) {
        const InstanceLoad loaded = loadInstance(instance);
        std::vector<std::string> solutions(directories.begin(), directories.begin() + 12);
        solutions.push_back(solutions.front());
        for (const std::string& solution : solutions) {
            ASSERT_EQ(split(loaded, solution), oneDirectory(instance, solution)) << instance << " + " << solution;
        }
    }
}

// sol_rotations.csv is loaded once for its two readings. One byte-order mark is dropped, a second
// is read as text; a file that is not there, or not a file, is said once as before.
TEST(SplitLoad, SolutionRotationsReadOnceAsTwice) {
    const fs::path directory = fs::temp_directory_path() / ("checker-split-rotations-" + std::to_string(::getpid()));
    fs::remove_all(directory);
    fs::copy(EXAMPLES_DIR, directory);
    const fs::path rotations = directory / "sol_rotations.csv";
    std::ifstream in(rotations, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string mark = "\xEF\xBB\xBF";
    const std::function<void()> shapes[] = {
        [&] { std::ofstream(rotations, std::ios::binary) << mark << text; },
        [&] { std::ofstream(rotations, std::ios::binary) << mark << mark << text; },
        [&] { std::ofstream(rotations, std::ios::binary) << mark; },
        [&] { fs::remove(rotations); },
        [&] { fs::create_directory(rotations); },
    };
    for (const auto& shape : shapes) {
        shape();
        const InstanceLoad loaded = loadInstance(directory.string());
        EXPECT_EQ(split(loaded, directory.string()), oneDirectory(directory.string(), directory.string()));
        fs::remove_all(rotations);
    }
    fs::remove_all(directory);
}

TEST(SplitLoad, MovingTheInstanceInGivesTheSameRun) {
    for (const std::string& directory : fixtureDirectories()) {
        InstanceLoad loaded = loadInstance(directory);
        const std::string moved =
            shown([&](DiagnosticSink& sink) { return loadSolution(std::move(loaded), directory, sink); });
        EXPECT_EQ(moved, oneDirectory(directory, directory)) << directory;
    }
}

} // namespace
