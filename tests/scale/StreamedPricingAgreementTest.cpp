// The checker prices the solution itineraries as it reads them, on two threads split at a byte of
// sol_itineraries.csv, and keeps none. Whatever the split, what it says, throws and prices must be
// what loading every file and then pricing the kept itineraries gives, to the last bit.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "../CostLines.h"
#include "InstanceGenerator.h"
#include "domain/CostModel.h"
#include "evaluate/Instance.h"
#include "output/CostReport.h"
#include "text/Diagnostics.h"
#include "text/InputError.h"
#include "text/SideTask.h"

namespace {

using namespace ZORLAN;
namespace fs = std::filesystem;

// Everything a run shows: the diagnostics as the checker prints them, the report with each amount's
// bits, the unopened files, or the run-ending error.
std::string shown(bool recordLines,
                  const std::function<CostReport(DiagnosticSink&, Instance&, const LoadOptions&)>& run) {
    std::ostringstream out;
    std::ostringstream err;
    TextDiagnosticSink sink(out, err);
    LoadOptions options;
    options.recordLines = recordLines;
    try {
        Instance instance;
        const CostReport report = run(sink, instance, options);
        writeCostReport(out, report);
        for (const double amount : cost_lines::amounts(report)) {
            char bits[40];
            std::snprintf(bits, sizeof bits, " %a", amount);
            out << bits;
        }
        out << "\nunopened";
        for (InputFile file : instance.unopened) {
            out << ' ' << inputFileEntry(file).name;
        }
    } catch (const InputError& error) {
        err << "error: " << error.what();
    }
    return out.str() + "\n--- stderr\n" + err.str();
}

std::string kept(const std::string& directory, bool recordLines = false) {
    return shown(recordLines, [&](DiagnosticSink& sink, Instance& instance, const LoadOptions& options) {
        instance = loadInstance(InputLocation::oneDirectory(directory), sink, options);
        return evaluateCosts(instance, sink);
    });
}

// By default as the checker runs it: the booked itineraries kept only in their compact form.
std::string streamed(const std::string& directory, std::size_t split, bool recordLines = false,
                     std::size_t holdAtMost = kUsualPricingHold, bool keepInitial = false) {
    return shown(recordLines, [&](DiagnosticSink& sink, Instance& instance, const LoadOptions& given) {
        LoadOptions options = given;
        options.reportOnly = !keepInitial;
        return loadAndEvaluate(InputLocation::oneDirectory(directory), sink, instance, options, split, holdAtMost);
    });
}

// A solution read onto a loaded instance, kept and then priced, or read apart and priced as it is
// read; with each itinerary's share, every amount as its bits.
std::string onLoaded(const InstanceLoad& loaded, const std::string& solution, bool apart,
                     std::size_t split = kUsualStreamSplit, std::size_t holdAtMost = kUsualPricingHold) {
    std::vector<ItineraryCost> shares;
    std::string text = shown(true, [&](DiagnosticSink& sink, Instance& instance, const LoadOptions&) {
        if (apart) {
            return loadAndEvaluate(loaded, solution, sink, instance, &shares, split, holdAtMost);
        }
        instance = loadSolution(loaded, solution, sink);
        return evaluateCosts(instance, sink, &shares);
    });
    if (text.find("\n--- stderr\nerror: ") != std::string::npos) {
        return text; // what was priced before the error is dropped with the run
    }
    for (const ItineraryCost& share : shares) {
        char line[400];
        std::snprintf(line, sizeof line, "\n%d %d %d %d %lld %a %a %a %a %a %a", share.itinerary, share.passengers,
                      share.cancelled, share.misrouted, share.delayMinutes, share.delay, share.outboundCancellation,
                      share.inboundCancellation, share.downgrading, share.cancellationCompensation,
                      share.delayCompensation);
        text += line;
    }
    return text;
}

std::size_t solutionBytes(const std::string& directory) {
    std::error_code error;
    const auto size = fs::file_size(fs::path(directory) / "sol_itineraries.csv", error);
    return error ? 0 : static_cast<std::size_t>(size);
}

std::vector<std::string> fixtureDirectories() {
    std::vector<std::string> directories{EXAMPLES_DIR, std::string(TEST_DATA_DIR) + "/audit/feasible"};
    for (const char* group : {"e2e", "hostile", "reading", "audit/rules"}) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(fs::path(TEST_DATA_DIR) / group, error)) {
            if (entry.is_directory()) {
                directories.push_back(entry.path().string());
            }
        }
    }
    return directories;
}

TEST(StreamedPricing, AgreesWithKeptPricingOnEveryFixtureAndSplit) {
    const std::vector<std::string> directories = fixtureDirectories();
    ASSERT_GT(directories.size(), 50u);
    for (const std::string& directory : directories) {
        const std::string expected = kept(directory);
        const std::size_t bytes = solutionBytes(directory);
        for (const std::size_t split : {kUsualStreamSplit, std::size_t(0), std::size_t(1), bytes / 2, bytes}) {
            EXPECT_EQ(streamed(directory, split), expected) << directory << " split at " << split;
            EXPECT_EQ(streamed(directory, split, false, kUsualPricingHold, true), expected)
                << directory << " split at " << split << ", booked itineraries kept whole";
        }
        EXPECT_EQ(streamed(directory, kUsualStreamSplit, true), kept(directory, true)) << directory << " with lines";
    }
    // The example at every byte: a stretch boundary in every line, and on every line start.
    const std::string example = EXAMPLES_DIR;
    const std::string expected = kept(example, true);
    for (std::size_t split = 0; split <= solutionBytes(example); ++split) {
        ASSERT_EQ(streamed(example, split, true), expected) << "split at " << split;
    }
}

// Read onto an instance loaded once, without copying it: what loading a copy and pricing it gives,
// each itinerary's share included. Solutions from other fixtures place their errors, warnings and
// unopened files before, between and after the instance's; the last run repeats the first, to
// show the loaded instance was left as it was.
TEST(StreamedPricing, OnALoadedInstanceAgreesWithKeptPricing) {
    const std::vector<std::string> directories = fixtureDirectories();
    for (const std::string& instance : directories) {
        const InstanceLoad loaded = loadInstance(instance);
        std::vector<std::string> solutions{instance};
        solutions.insert(solutions.end(), directories.begin(), directories.begin() + 12);
        solutions.push_back(instance);
        for (const std::string& solution : solutions) {
            const std::string expected = onLoaded(loaded, solution, false);
            const std::size_t bytes = solutionBytes(solution);
            for (const std::size_t split : {kUsualStreamSplit, std::size_t(0), bytes / 2}) {
                ASSERT_EQ(onLoaded(loaded, solution, true, split), expected)
                    << instance << " + " << solution << " split at " << split;
            }
            ASSERT_EQ(onLoaded(loaded, solution, true, bytes / 2, 1), expected) << instance << " + " << solution;
        }
    }
}

// A generated instance whose sol_itineraries.csv is changed line by line.
class GeneratedSolution {
public:
    explicit GeneratedSolution(std::uint64_t seed, int size = 2) {
        instance_generator::InstanceOptions options;
        options.size = size;
        options.seed = seed;
        options.duplicates = true;
        instance = instance_generator::generateInstance(options);
        for (const instance_generator::InstanceFile& file : instance.files) {
            std::vector<std::string>* into = file.name == "sol_itineraries.csv" ? &lines
                                             : file.name == "itineraries.csv"   ? &bookedLines
                                                                                : nullptr;
            if (into != nullptr) {
                std::istringstream text(file.content);
                for (std::string line; std::getline(text, line);) {
                    into->push_back(line);
                }
            }
        }
    }
    // Written with the changed lines into a fresh directory.
    std::string write(const std::string& name) const {
        const fs::path directory =
            fs::temp_directory_path() / ("checker-streamed-" + std::to_string(::getpid()) + "-" + name);
        fs::create_directories(directory);
        for (const instance_generator::InstanceFile& file : instance.files) {
            std::ofstream out(directory / file.name, std::ios::binary);
            const std::vector<std::string>* changed = file.name == "sol_itineraries.csv" ? &lines
                                                      : file.name == "itineraries.csv"   ? &bookedLines
                                                                                         : nullptr;
            if (changed == nullptr) {
                out << file.content;
                continue;
            }
            for (const std::string& line : *changed) {
                out << line << '\n';
            }
        }
        return directory.string();
    }

    instance_generator::Instance instance;
    std::vector<std::string> lines;       // sol_itineraries.csv
    std::vector<std::string> bookedLines; // itineraries.csv
};

// Each change in the calling thread's stretch and in the other's: the first error, a marker that
// ends the data before the other stretch, warnings, unknown itineraries and far dates in both,
// and a later file's error, which a solution error before it in reading order must win over.
TEST(StreamedPricing, AgreesOnGeneratedFaultsInEitherStretch) {
    struct Change {
        const char* name;
        const char* shows; // in what the run shows, so that the change is seen to take
        void (*apply)(std::vector<std::string>& lines, std::size_t at);
    };
    const Change changes[] = {
        {"none", "Total Cost", [](std::vector<std::string>&, std::size_t) {}},
        {"marker", "end-of-data marker", [](std::vector<std::string>& lines, std::size_t at) { lines.insert(lines.begin() + at, "#"); }},
        {"invalid-date", "error: ",
         [](std::vector<std::string>& lines, std::size_t at) { lines[at] = lines[at] + " 1 31/02/08 E"; }},
        {"cut-short", "incomplete record", [](std::vector<std::string>& lines, std::size_t at) { lines[at] = lines[at] + " 1 17/02/08"; }},
        {"unknown-and-far", "cannot find itinerary with id 99999998",
         [](std::vector<std::string>& lines, std::size_t at) {
             lines[at] = "99999999 A 10 3 1 17/02/2008 E";
             lines.insert(lines.begin() + at / 2, "99999998 R 10 3 1 17/02/2008 B");
         }},
        {"comma-blank-crlf", "separator in a word",
         [](std::vector<std::string>& lines, std::size_t at) {
             lines[at] += ",";
             lines.insert(lines.begin() + at, "   \r");
             lines[at / 3] += "\r";
         }},
        {"empty", "holds no record", [](std::vector<std::string>& lines, std::size_t) { lines.clear(); }},
    };
    const GeneratedSolution generated(5);
    ASSERT_GT(generated.lines.size(), 1000u);
    for (const Change& change : changes) {
        for (const double where : {0.25, 0.75}) {
            GeneratedSolution changed = generated;
            change.apply(changed.lines, static_cast<std::size_t>(changed.lines.size() * where));
            const std::string name = std::string(change.name) + "-" + std::to_string(static_cast<int>(where * 100));
            const std::string directory = changed.write(name);
            const std::string expected = kept(directory);
            EXPECT_NE(expected.find(change.shows), std::string::npos) << name;
            const std::size_t bytes = solutionBytes(directory);
            for (const std::size_t split : {kUsualStreamSplit, std::size_t(0), bytes / 3, bytes / 2, bytes}) {
                EXPECT_EQ(streamed(directory, split), expected) << name << " split at " << split;
            }
            // Pricing words beyond what may be held: priced again once read, on one thread.
            for (const std::size_t holdAtMost : {std::size_t(0), std::size_t(1)}) {
                EXPECT_EQ(streamed(directory, bytes / 2, false, holdAtMost), expected) << name << " holding " << holdAtMost;
            }
            // Read onto the instance loaded once.
            const InstanceLoad loaded = loadInstance(directory);
            const std::string expectedOnLoaded = onLoaded(loaded, directory, false);
            for (const std::size_t split : {kUsualStreamSplit, bytes / 3, bytes / 2}) {
                EXPECT_EQ(onLoaded(loaded, directory, true, split), expectedOnLoaded) << name << " split at " << split;
            }
            EXPECT_EQ(onLoaded(loaded, directory, true, bytes / 2, 1), expectedOnLoaded) << name << " holding 1";
            // With a later file's run-ending error too.
            std::ofstream(fs::path(directory) / "alt_flights.csv", std::ios::app) << "1 31/02/08 10\n";
            const std::string withLaterError = kept(directory);
            EXPECT_EQ(streamed(directory, kUsualStreamSplit), withLaterError) << name;
            EXPECT_EQ(streamed(directory, bytes / 2), withLaterError) << name;
            const InstanceLoad failing = loadInstance(directory);
            EXPECT_EQ(onLoaded(failing, directory, true, bytes / 2), onLoaded(failing, directory, false)) << name;
            fs::remove_all(directory);
        }
    }
}

// sol_rotations.csv and sol_itineraries.csv's text are taken by whichever thread is free first:
// the side once itineraries.csv is read, the calling thread once rotations.csv and aircraft.csv are.
// What the five say and the first error among them must come in reading order, whichever thread
// meets it: itineraries.csv as it is (the side takes both), padded to keep the side busy (the
// calling thread takes them), and everything on one thread.
TEST(StreamedPricing, AgreesOnFaultsInTheFilesReadBesideEachOther) {
    const std::string solutionFault = "105 ORV BRK 07:00 08:40 0 31/02/08 AC01\n";
    const struct {
        const char* name;
        std::vector<std::pair<const char*, std::string>> added; // file, lines put before its marker
        std::vector<const char*> removed;
        const char* shows;
    } cases[] = {
        {"sol_rotations.csv fails alone", {{"sol_rotations.csv", solutionFault}}, {}, "error: "},
        {"rotations.csv fails first", {{"sol_rotations.csv", solutionFault}, {"rotations.csv", "999 10/05/08 AC01\n"}}, {}, "error: "},
        {"aircraft.csv fails first", {{"sol_rotations.csv", solutionFault}, {"aircraft.csv", "AC09 A32 NB 0/12/150 x\n"}}, {}, "error: "},
        {"itineraries.csv fails first", {{"sol_rotations.csv", solutionFault}, {"itineraries.csv", "9 A 10 3 131 31/02/08 E\n"}}, {}, "error: "},
        {"warnings of each, then a later error",
         {{"sol_rotations.csv", "#\nafter the marker\n"}, {"rotations.csv", "#\nafter the marker\n"},
          {"itineraries.csv", "9 A 10 3 131 10/05/08 E,\n"}, {"alt_flights.csv", "1 31/02/08 10\n"}},
         {}, "end-of-data marker"},
        {"solution rows of a separator word, the aircraft missing",
         {{"sol_rotations.csv", "106 ORV BRK 07:00 08:40 0 10/05/08 AC01;\n"}}, {"aircraft.csv"}, "separator in a word"},
        {"sol_rotations.csv missing beside a missing rotations.csv", {}, {"sol_rotations.csv", "rotations.csv"}, "unopened /rotations.csv /sol_rotations.csv"},
        {"sol_itineraries.csv a directory, rotations.csv failing", {{"rotations.csv", "999 10/05/08 AC01\n"}},
         {"sol_itineraries.csv"}, "error: "},
    };
    std::string padding;
    for (int line = 0; line < 40000; ++line) {
        padding += "1 A 120 60 131 10/05/08 E\n"; // the example's first itinerary, priced once
    }
    for (const auto& c : cases) {
        for (const bool padded : {false, true}) {
            const fs::path directory = fs::temp_directory_path() / ("beside-" + std::to_string(::getpid()));
            fs::remove_all(directory);
            fs::copy(EXAMPLES_DIR, directory);
            for (const auto& [file, lines] : c.added) {
                std::ifstream in(directory / file);
                std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                const std::size_t marker = text.rfind("\n#");
                text.insert(marker == std::string::npos ? text.size() : marker + 1, lines);
                std::ofstream(directory / file, std::ios::trunc) << text;
            }
            for (const char* file : c.removed) {
                fs::remove(directory / file);
                if (std::string(file) == "sol_itineraries.csv") {
                    fs::create_directory(directory / file);
                }
            }
            if (padded && fs::exists(directory / "itineraries.csv")) {
                std::ifstream in(directory / "itineraries.csv");
                const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                std::ofstream(directory / "itineraries.csv", std::ios::trunc) << padding << text;
            }
            const std::string name = std::string(c.name) + (padded ? ", itineraries.csv padded" : "");
            for (const bool recordLines : {false, true}) {
                const std::string expected = kept(directory.string(), recordLines);
                EXPECT_NE(expected.find(c.shows), std::string::npos) << name;
                EXPECT_EQ(streamed(directory.string(), kUsualStreamSplit, recordLines), expected) << name;
                EXPECT_EQ(streamed(directory.string(), kUsualStreamSplit, recordLines, kUsualPricingHold, true), expected)
                    << name << ", booked itineraries kept whole";
                allowSideThreads(false);
                EXPECT_EQ(streamed(directory.string(), kUsualStreamSplit, recordLines), expected) << name << ", one thread";
                allowSideThreads(true);
            }
            fs::remove_all(directory);
        }
    }
}

// The checker keeps the booked itineraries in a compact form (numbers, flights, dates, cabin texts
// held once): whatever itineraries.csv holds, it must price, say and throw as the kept ones do.
TEST(StreamedPricing, CompactBookedItinerariesAgreeWithKeptOnes) {
    struct Change {
        const char* name;
        const char* shows;
        void (*apply)(std::vector<std::string>& booked, std::size_t at);
    };
    const Change changes[] = {
        {"repeated-numbers-odd-cabins-far-dates", "Total Cost",
         [](std::vector<std::string>& booked, std::size_t at) {
             // The first itinerary of a number is the one priced; cabins are compared as texts.
             booked.insert(booked.begin() + at, "7 A 10 3 1 17/02/2008 B");
             booked[at / 2] = "3 R 12.5 2 1 01/01/01 EB 2 01/01/01 F 3 01/01/01 b";
             booked.push_back(booked[at / 3] + " 4 02/01/01 FE");
         }},
        {"marker", "end-of-data marker",
         [](std::vector<std::string>& booked, std::size_t at) { booked.insert(booked.begin() + at, "#"); }},
        {"invalid-date", "error: ",
         [](std::vector<std::string>& booked, std::size_t at) { booked[at] = booked[at] + " 1 31/02/08 E"; }},
        {"empty", "holds no record", [](std::vector<std::string>& booked, std::size_t) { booked.clear(); }},
    };
    const GeneratedSolution generated(11);
    ASSERT_GT(generated.bookedLines.size(), 1000u);
    for (const Change& change : changes) {
        GeneratedSolution changed = generated;
        change.apply(changed.bookedLines, changed.bookedLines.size() / 2);
        const std::string directory = changed.write(std::string("booked-") + change.name);
        for (const bool recordLines : {false, true}) {
            const std::string expected = kept(directory, recordLines);
            EXPECT_NE(expected.find(change.shows), std::string::npos) << change.name;
            EXPECT_EQ(streamed(directory, kUsualStreamSplit, recordLines), expected)
                << change.name << (recordLines ? " with lines" : "");
            EXPECT_EQ(streamed(directory, solutionBytes(directory) / 2, recordLines, 0), expected)
                << change.name << " priced again";
        }
        // On an instance loaded once, which tallies the booked itineraries' far dates when it is read.
        const InstanceLoad loaded = loadInstance(directory);
        const std::string onCopy = onLoaded(loaded, directory, false);
        EXPECT_EQ(onLoaded(loaded, directory, true), onCopy) << change.name << " on the loaded instance";
        if (std::string(change.name).find("far-dates") != std::string::npos) {
            EXPECT_NE(onCopy.find("/itineraries.csv:"), std::string::npos) << "the booked itineraries' far dates are said";
            EXPECT_NE(onCopy.find("more than a year"), std::string::npos);
        }
        fs::remove_all(directory);
    }
}

// A solution text of megabytes is given back to the system as each stretch reads it: a late
// error must still name its line, and a solution priced again once read (more words than may be
// held) must load its text again rather than read what was given back.
TEST(StreamedPricing, AgreesWhereTheReadTextIsGivenBack) {
    const GeneratedSolution generated(7, 10);
    GeneratedSolution late = generated;
    late.lines[late.lines.size() * 9 / 10] += " 1 31/02/08 E";
    GeneratedSolution unknown = generated;
    unknown.lines[unknown.lines.size() * 8 / 10] = "99999999 A 10 3 1 17/02/2008 E";
    for (const GeneratedSolution* changed : std::vector<const GeneratedSolution*>{&generated, &late, &unknown}) {
        const std::string directory = changed->write("given-back");
        const std::size_t bytes = solutionBytes(directory);
        ASSERT_GT(bytes / 2, std::size_t(1) << 18) << "both usual stretches pass a quarter megabyte";
        const std::string expected = kept(directory);
        for (const std::size_t split : {kUsualStreamSplit, std::size_t(0), bytes / 3}) {
            EXPECT_EQ(streamed(directory, split), expected) << "split at " << split;
            EXPECT_EQ(streamed(directory, split, false, 0), expected) << "split at " << split << ", priced again";
        }
        fs::remove_all(directory);
    }
}

} // namespace
