// Reading a whole data directory into one Instance: the line each record began on, and what the
// sink hears about files that cannot be opened.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "text/InputError.h"
#include "evaluate/Instance.h"
#include "ReadingSupport.h"

using namespace ZORLAN;

namespace {

namespace fs = std::filesystem;
using reading_test::DataDirectory;

// CRLF line ends throughout, blank lines where a reader skips them, word-stream records that span
// lines or share one.
const std::map<std::string, std::string> kSmallInstance = {
    {"flights.csv", "1001 CDG NCE 08:00 09:30 0\r\n"
                    "\r\n"
                    "1002 NCE\r\n"
                    "  CDG 10:00 11:30 0\r\n"
                    "1003 CDG ORY 12:00 13:00 0 1004 ORY CDG 14:00 15:00 0\r\n"
                    "#\r\n"},
    {"airports.csv", "CDG\r\nNCE\r\nORY\r\n#\r\n"},
    {"dist.csv", "CDG NCE 686 D\r\nNCE CDG 686 D\r\n#\r\n"},
    {"itineraries.csv", "10 A 100 2 1001 01/03/08 E\r\n"
                        "\r\n"
                        "   \t\r\n"
                        "11 R 150 1 1002 01/03/08 B 1003 01/03/08 E\r\n"
                        "#\r\n"},
    {"sol_itineraries.csv", "\r\n"
                            "10 A 100 2 cancelled\r\n"
                            "11 R 150 1 1002 01/03/08 B 1003 01/03/08 E\r\n"
                            "#"},
    {"rotations.csv", "1001 01/03/08 AC01\r\n1002 01/03/08 AC01\r\n1003 01/03/08 AC02\r\n1004 01/03/08 AC02\r\n#\r\n"},
    {"aircraft.csv", "AC01 A320 A32 0/12/150 30 4200.5\r\n"
                     "  45 60 CDG NULL\r\n"
                     "\r\n"
                     "AC02 A320 A32 0/12/150 30 4200.5 45 60 CDG NULL\r\n"
                     "#"},
    {"sol_rotations.csv", "1001 CDG NCE 08:00 09:30 0 01/03/08 AC01\r\n"
                          "1002 NCE CDG 10:00 11:30 0 01/03/08 cancelled\r\n"
                          "1003 CDG ORY 12:00 13:00 0 01/03/08 AC02\r\n"
                          "1004 ORY CDG 14:00 15:00 0 01/03/08 cancelled\r\n"
                          "#\r\n"},
    {"alt_flights.csv", "\r\n"
                        "1002\r\n"
                        "01/03/08 -1\r\n"
                        "1004 01/03/08 30\r\n"
                        "#"},
    {"position.csv", "CDG A320 0/12/150 1\r\n#\r\n"},
    {"config.csv",
     "01/03/08 00:00 02/03/08 23:59\r\nE D 0.5\r\nE D 10\r\nE D 20\r\nB E D 5\r\n1000 300 100\r\n1 1 1\r\n"},
};

// loadInstance reads every file of one directory into an Instance. For each collection, lines
// keeps index for index the 1-based line on which each record began, here in files with CRLF ends,
// blank lines, and records that span or share lines.
TEST(InstanceLoading, RecordsKnowTheLineTheyBeganOn) {
    const DataDirectory data(kSmallInstance);
    CollectingDiagnosticSink sink;
    const Instance instance = loadInstance(InputLocation::oneDirectory(data.path()), sink);

    // Neither a warning nor an unopened file: the CR before each LF, the blank lines and the
    // records spread over lines raise nothing.
    EXPECT_TRUE(sink.records.empty());
    EXPECT_TRUE(instance.unopened.empty());
    const RecordLines& lines = instance.lines;
    EXPECT_EQ(lines.flights, (std::vector<int>{1, 3, 5, 5}));
    EXPECT_EQ(lines.initialItineraries, (std::vector<int>{1, 4}));
    // The leading blank line moves both solution itineraries one line down; the cancelled
    // itinerary still counts as a record.
    EXPECT_EQ(lines.solutionItineraries, (std::vector<int>{2, 3}));
    EXPECT_EQ(lines.initialRotations, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(lines.aircraft, (std::vector<int>{1, 4}));
    EXPECT_EQ(lines.solutionRotations, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(lines.cancelledRotations, (std::vector<int>{2, 4}));
    EXPECT_EQ(lines.altFlights, (std::vector<int>{2, 4}));

    // Index for index with their collections.
    EXPECT_EQ(instance.flights.size(), lines.flights.size());
    // Records keep file order: the third flight is 1003, the first record on the shared line.
    EXPECT_EQ(instance.flights[2].getFlightNumber(), 1003);
    EXPECT_EQ(instance.initialItineraries.size(), lines.initialItineraries.size());
    EXPECT_EQ(instance.solutionItineraries.size(), lines.solutionItineraries.size());
    EXPECT_EQ(instance.initialRotations.size(), lines.initialRotations.size());
    EXPECT_EQ(instance.aircraftList.size(), lines.aircraft.size());
    EXPECT_EQ(instance.solutionRotations.size(), lines.solutionRotations.size());
    // ASSERT rather than EXPECT, because the next check indexes the second cancelled rotation.
    ASSERT_EQ(instance.cancelledRotations.size(), lines.cancelledRotations.size());
    EXPECT_EQ(instance.cancelledRotations[1].getRotationFlightNumber(), 1004);
    EXPECT_EQ(instance.altFlights.size(), lines.altFlights.size());

    // The rest of the directory is read as well.
    EXPECT_EQ(instance.airports.size(), 3u);
    EXPECT_EQ(instance.distances.size(), 2u);
    EXPECT_EQ(instance.aircraftPositions.size(), 1u);
    // The group "E D 0.5" is stored under the key "ED", its two letters joined.
    EXPECT_EQ(instance.config.delayCoefficients.at("ED"), 0.5);
    // Gamma is the third of the weights "1 1 1" on the config file's last line.
    EXPECT_EQ(instance.config.Gamma, 1.0);
    // AC01 flies 1001 and 1002 in rotations.csv, but 1002 is cancelled in sol_rotations.csv,
    // leaving one solution rotation.
    EXPECT_EQ(instance.aircraftList[0].getRotationList().size(), 1u); // its solution rotations
}

// A program that names no input line loads the same collections without the line numbers.
TEST(InstanceLoading, WithoutRecordLinesTheSameRecordsAreRead) {
    // The same directory is read twice, first with the default options, so that the second read's
    // collection sizes can be compared with the first's.
    const DataDirectory data(kSmallInstance);
    CollectingDiagnosticSink sink;
    const Instance withLines = loadInstance(InputLocation::oneDirectory(data.path()), sink);
    LoadOptions options;
    options.recordLines = false;
    const Instance instance = loadInstance(InputLocation::oneDirectory(data.path()), sink, options);

    // The sink served both reads and heard nothing from either.
    EXPECT_TRUE(sink.records.empty());
    const RecordLines& lines = instance.lines;
    // All eight line lists stay empty when recordLines is false.
    for (const std::vector<int>* collection :
         {&lines.flights, &lines.initialItineraries, &lines.solutionItineraries, &lines.initialRotations,
          &lines.aircraft, &lines.solutionRotations, &lines.cancelledRotations, &lines.altFlights}) {
        EXPECT_TRUE(collection->empty());
    }
    EXPECT_EQ(instance.flights.size(), withLines.flights.size());
    EXPECT_EQ(instance.initialItineraries.size(), withLines.initialItineraries.size());
    EXPECT_EQ(instance.solutionItineraries.size(), withLines.solutionItineraries.size());
    EXPECT_EQ(instance.initialRotations.size(), withLines.initialRotations.size());
    EXPECT_EQ(instance.aircraftList.size(), withLines.aircraftList.size());
    EXPECT_EQ(instance.solutionRotations.size(), withLines.solutionRotations.size());
    EXPECT_EQ(instance.cancelledRotations.size(), withLines.cancelledRotations.size());
    EXPECT_EQ(instance.altFlights.size(), withLines.altFlights.size());
}

// Only flights.csv exists, so every other file fails to open.
TEST(InstanceLoading, FilesThatCannotBeOpenedGoToTheSinkAndAreListedOnce) {
    const DataDirectory data({{"flights.csv", kSmallInstance.at("flights.csv")}});
    // Instance files from one directory, the solution's from another that does not exist.
    const InputLocation location{data.path(), data.path() + "/no-solution"};
    CollectingDiagnosticSink sink;
    testing::internal::CaptureStdout();
    const Instance instance = loadInstance(location, sink);
    // Nothing reaches stdout: through loadInstance, open failures go to the sink, whereas the
    // readers called directly print them.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // The flights are read in full even though every other file is missing.
    EXPECT_EQ(instance.flights.size(), 4u);
    const std::vector<InputFile> unopened = {
        InputFile::Airports,  InputFile::Distances, InputFile::Itineraries,       InputFile::SolutionItineraries,
        InputFile::Rotations, InputFile::Aircraft,  InputFile::SolutionRotations, InputFile::AltFlights,
        InputFile::Positions, InputFile::Config};
    // Each file that failed to open is listed once, in reading order, although sol_rotations.csv
    // failed twice; flights.csv opened and is not listed.
    EXPECT_EQ(instance.unopened, unopened);

    // One record per reading, in reading order: sol_rotations.csv is read twice.
    std::vector<std::string> files;
    // Every record is a FileNotOpened naming the full path that was tried: instance files under
    // the data directory, solution files under no-solution.
    for (const Diagnostic& diagnostic : sink.records) {
        EXPECT_EQ(diagnostic.kind, DiagnosticKind::FileNotOpened);
        files.push_back(diagnostic.file);
    }
    const std::string instanceDir = data.path();
    const std::string solutionDir = data.path() + "/no-solution";
    // Reading order runs airports, distances, itineraries, solution itineraries, rotations,
    // aircraft, solution rotations twice, alternative flights, positions, then config.
    EXPECT_EQ(files, (std::vector<std::string>{instanceDir + "/airports.csv", instanceDir + "/dist.csv",
                                               instanceDir + "/itineraries.csv", solutionDir + "/sol_itineraries.csv",
                                               instanceDir + "/rotations.csv", instanceDir + "/aircraft.csv",
                                               solutionDir + "/sol_rotations.csv", solutionDir + "/sol_rotations.csv",
                                               instanceDir + "/alt_flights.csv", instanceDir + "/position.csv",
                                               instanceDir + "/config.csv"}));
}

// Lines holding something after the marker that ended a file's data are not read: one warning
// names the marker's line and how many they are (a comment header empties sol_rotations.csv, which
// is then said too). Blank lines after the marker, and words on the
// marker's own line, say nothing; sol_rotations.csv, read twice, is warned about once.
TEST(InstanceLoading, TextAfterTheMarkerIsWarnedAboutOncePerFile) {
    // Each change puts text after or around a marker. flights.csv gets blank lines after its
    // marker, and dist.csv and itineraries.csv a record after theirs. sol_rotations.csv gets a "#"
    // header before all its text, alt_flights.csv a marker inside its only line, and position.csv
    // a blank line then a record after its marker.
    std::map<std::string, std::string> files = kSmallInstance;
    files["flights.csv"] += "\r\n  \t\r\n";
    files["dist.csv"] = "CDG NCE 686 D\r\n#\r\nNCE CDG 686 D\r\n";
    files["itineraries.csv"] += "12 A 100 1 1001 01/03/08 E";
    // A header starting with "#" is itself the marker. The four rows and the closing "#" make the
    // five lines after it, and no solution rotation is read.
    files["sol_rotations.csv"] = "# solution of run 7\r\n" + kSmallInstance.at("sol_rotations.csv");
    // Words on the marker's own line are dropped without a warning: only 1002 is read, and no
    // warning names alt_flights.csv.
    files["alt_flights.csv"] = "1002 01/03/08 -1 # 1004 01/03/08 30\r\n";
    // The blank line after the marker is not counted, so only the NCE record makes the one line.
    files["position.csv"] = "CDG A320 0/12/150 1\r\n#\r\n\r\nNCE A320 0/12/150 1\r\n";
    const DataDirectory data(files);
    std::ostringstream out;
    std::ostringstream warnings;
    TextDiagnosticSink sink(out, warnings);
    const Instance instance = loadInstance(InputLocation::oneDirectory(data.path()), sink);

    const std::string dir = data.path();
    // flights.csv's trailing blank and tab-only lines produce nothing. sol_rotations.csv's two
    // warnings appear once each, although the file is read twice.
    EXPECT_EQ(warnings.str(), "warning: " + dir +
                                  "/dist.csv:2: end-of-data marker; 1 line after it is not read\n"
                                  "warning: " +
                                  dir +
                                  "/itineraries.csv:5: end-of-data marker; 1 line after it is not read\n"
                                  "warning: " +
                                  dir +
                                  "/sol_rotations.csv:1: end-of-data marker; 5 lines after it are not read\n"
                                  "warning: " +
                                  dir +
                                  "/sol_rotations.csv: holds no record: the solution flies no flight\n"
                                  "warning: " +
                                  dir + "/position.csv:2: end-of-data marker; 1 line after it is not read\n");
    EXPECT_EQ(out.str(), "");
    // What the markers ended is still all that was read.
    EXPECT_EQ(instance.solutionRotations.size(), 0u);
    EXPECT_EQ(instance.cancelledRotations.size(), 0u);
    // Only the record before dist.csv's marker is kept.
    EXPECT_EQ(instance.distances.size(), 1u);
    EXPECT_EQ(instance.altFlights.size(), 1u);
    // Only CDG, which comes before the marker, has a position entry.
    EXPECT_EQ(instance.aircraftPositions.size(), 1u);
}

// The itinerary files are read on a second thread beside the others, yet a run says what the
// one-thread reading order says: what the files before the first error say, in reading order, and
// that error, however the threads ran.
TEST(InstanceLoading, TheFirstErrorInReadingOrderEndsTheRun) {
    // A record after the itineraries' marker makes that file report "marker" without raising an
    // error.
    const std::string itinerariesWithMoreAfterTheMarker = kSmallInstance.at("itineraries.csv") + "12 A 1 1\r\n";
    struct Case {
        const char* name;
        std::map<std::string, std::optional<std::string>> changes; // nullopt: the file is left out
        std::string errorFile;                                     // "": no error
        std::vector<std::string> said;                             // kind and file name of each record
    };
    // Reading order puts flights.csv before dist.csv, the itinerary files, rotations.csv,
    // aircraft.csv, alt_flights.csv, position.csv and config.csv. Each case places errors, open
    // failures and a marker warning around one another, so anything reported out of turn would
    // show in the error or in the said list.
    const std::vector<Case> cases = {
        {"an itinerary file's error, not a later file's",
         {{"itineraries.csv", "10 A x 2 1001 01/03/08 E\r\n"}, {"rotations.csv", "zz 01/03/08 AC01\r\n"}},
         "itineraries.csv",
         {}},
        {"an earlier file's error, not the itinerary files' nor what they say",
         {{"flights.csv", "1001 CDG NCE 8h 09:30 0\r\n#\r\n"},
          {"itineraries.csv", itinerariesWithMoreAfterTheMarker},
          {"sol_itineraries.csv", "10 A 100 x\r\n"}},
         "flights.csv",
         {}},
        {"open failures before the error are said, those after it are not",
         {{"dist.csv", std::nullopt}, {"sol_itineraries.csv", "10 A 100 x\r\n"}, {"position.csv", std::nullopt}},
         "sol_itineraries.csv",
         {"unopened dist.csv"}},
        {"what the itinerary files say comes before a later file's open failure and error",
         {{"dist.csv", std::nullopt},
          {"itineraries.csv", itinerariesWithMoreAfterTheMarker},
          {"aircraft.csv", std::nullopt},
          {"alt_flights.csv", "1002 01/03/08 x\r\n"},
          {"position.csv", std::nullopt}},
         "alt_flights.csv",
         {"unopened dist.csv", "marker itineraries.csv", "unopened aircraft.csv"}},
        {"no error: every file's say in reading order",
         {{"dist.csv", std::nullopt},
          {"itineraries.csv", itinerariesWithMoreAfterTheMarker},
          {"sol_itineraries.csv", std::nullopt},
          {"config.csv", std::nullopt}},
         "",
         {"unopened dist.csv", "marker itineraries.csv", "unopened sol_itineraries.csv", "unopened config.csv"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> files = kSmallInstance;
        for (const auto& change : c.changes) {
            // A present value replaces the file's text; nullopt removes the file so that it fails
            // to open.
            if (change.second) {
                files[change.first] = *change.second;
            } else {
                files.erase(change.first);
            }
        }
        const DataDirectory data(files);
        CollectingDiagnosticSink sink;
        std::string error;
        try {
            // The Instance is not kept; only the thrown error and what the sink heard are checked.
            loadInstance(InputLocation::oneDirectory(data.path()), sink);
        } catch (const InputError& thrown) {
            // what() is copied into a string, because the exception ceases to exist at the end of
            // the catch block.
            error = thrown.what();
        }
        if (c.errorFile.empty()) {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_EQ(error.rfind(data.path() + "/" + c.errorFile + ":1: ", 0), 0u) << error;
        }
        std::vector<std::string> said;
        for (const Diagnostic& diagnostic : sink.records) {
            // Any other kind becomes "other", which matches no expectation and so fails the case.
            const std::string kind = diagnostic.kind == DiagnosticKind::FileNotOpened     ? "unopened"
                                     : diagnostic.kind == DiagnosticKind::TextAfterMarker ? "marker"
                                                                                          : "other";
            // Only the file name is kept, so the temporary directory's path stays out of the
            // comparison.
            said.push_back(kind + " " + fs::path(diagnostic.file).filename().string());
        }
        EXPECT_EQ(said, c.said);
    }
}

} // namespace

// Slips that read without an error but change the score: each file says the first of them once,
// with how many there are (after the directory and "/").
TEST(InstanceLoading, SlipsThatChangeTheScoreAreWarnedAboutOncePerFile) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> changes;
        std::vector<std::string> warnings;
    };
    const std::vector<Case> cases = {
        {"fields joined by commas or semicolons",
         {{"airports.csv", "CDG,Paris\r\nNCE;Nice\r\nORY\r\n#\r\nnote, after the marker\r\n"}},
         {"airports.csv:1: separator in a word \"CDG,Paris\": 2 words hold \";\" or \",\" (each reads as one field); "
          "hint: fields are separated by blanks or tabs, not commas or semicolons",
          "airports.csv:4: end-of-data marker; 1 line after it is not read"}},
        // The window ends on 02/03/08: a year later is still near it, a day more is not.
        {"four-digit years and dates just over a year away",
         {{"sol_rotations.csv", "1001 CDG NCE 08:00 09:30 0 01/03/2008 AC01\r\n"
                                "1002 NCE CDG 10:00 11:30 0 01/03/08 cancelled\r\n"
                                "1003 CDG ORY 12:00 13:00 0 01/03/2008 AC02\r\n"
                                "#\r\n"},
          {"alt_flights.csv", "1002 02/03/09 -1\r\n1004 03/03/09 30\r\n#\r\n"}},
         {"sol_rotations.csv:1: date more than a year from the recovery window \"01/03/4008\": the year reads as "
          "4008 (years are two digits: 08 is 2008); 2 such dates in the file",
          "alt_flights.csv:2: date more than a year from the recovery window \"03/03/2009\": the year reads as "
          "2009 (years are two digits: 08 is 2008); 1 such date in the file"}},
        {"files the score needs that hold no record",
         {{"sol_itineraries.csv", ""}, {"sol_rotations.csv", "#\r\n"}, {"alt_flights.csv", ""}},
         {"sol_itineraries.csv: holds no record: no passenger is priced, so the solution costs less than any "
          "real one",
          "sol_rotations.csv: holds no record: the solution flies no flight"}},
        {"weights saved with commas",
         {{"config.csv", "01/03/08 00:00 02/03/08 23:59\r\nE D 0.5\r\n\r\n\r\n\r\n\r\n1,1,1\r\n"}},
         {"config.csv:7: separator in a word \"1,1,1\": 1 word holds \";\" or \",\" (each reads as one field); hint: "
          "fields are separated by blanks or tabs, not commas or semicolons",
          "config.csv:6: no group of three numbers \"\": the penalties for a missing family, another model and "
          "another configuration are 0: no location penalty is priced",
          "config.csv:7: incomplete group \"1,1,1\": not stored",
          "config.csv:7: no group of three numbers \"1,1,1\": the weights Alpha, Beta and Gamma are 0: the total "
          "is 0; hint: fields are separated by blanks or tabs, not commas or semicolons"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> files = kSmallInstance;
        for (const auto& change : c.changes) {
            // Each change replaces one file's whole text; every other file stays as in the small
            // instance.
            files[change.first] = change.second;
        }
        const DataDirectory data(files);
        std::ostringstream out;
        std::ostringstream warnings;
        TextDiagnosticSink sink(out, warnings);
        // No error is expected; an InputError here would escape and fail the test.
        loadInstance(InputLocation::oneDirectory(data.path()), sink);
        std::string expected;
        for (const std::string& warning : c.warnings) {
            // Each expected warning takes the form "warning: <dir>/<text>" on its own line, in the
            // order the reads report them.
            expected += "warning: " + data.path() + "/" + warning + "\n";
        }
        EXPECT_EQ(warnings.str(), expected);
        EXPECT_EQ(out.str(), "");
    }
}

// A file left empty that leads to an input error is said before the error.
TEST(InstanceLoading, EmptyFileIsSaidBeforeTheErrorItLeadsTo) {
    struct Case {
        const char* file;
        std::string warning;
        std::string error; // the start of the input error, after the directory
    };
    const std::vector<Case> cases = {
        {"flights.csv", "holds no record: no flight is read, so rotations.csv can name none",
         "/rotations.csv:1: unknown flight \"1001\""},
        {"config.csv", "holds no record: no recovery window, coefficient, penalty or weight is read",
         "/config.csv:1: invalid date \"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::map<std::string, std::string> files = kSmallInstance;
        // A single blank line, so the file opens and is read but holds no record.
        files[c.file] = "\r\n";
        const DataDirectory data(files);
        std::ostringstream out;
        std::ostringstream warnings;
        TextDiagnosticSink sink(out, warnings);
        try {
            loadInstance(InputLocation::oneDirectory(data.path()), sink);
            ADD_FAILURE() << "no input error";
        } catch (const InputError& error) {
            // Only the start of the message is compared; whatever follows it is not checked.
            EXPECT_EQ(std::string(error.what()).rfind(data.path() + c.error, 0), 0u) << error.what();
        }
        // Exactly one warning, the empty file's, and it carries no line number because it names
        // the whole file.
        EXPECT_EQ(warnings.str(), "warning: " + data.path() + "/" + c.file + ": " + c.warning + "\n");
    }
}
