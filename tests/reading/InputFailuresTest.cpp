// How every reader fails: a file that cannot be opened, one broken file per run-ending input
// error, and one file per value taken with a warning, kept under TEST_DATA_DIR/reading/<case>/.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ReadingSupport.h"
#include "compat/Costs.h"
#include "compat/DataManager.h"
#include "compat/Distance.h"
#include "domain/Aircraft.h"
#include "domain/Airport.h"
#include "domain/AltFlight.h"
#include "domain/Flight.h"
#include "domain/Itinerary.h"
#include "domain/Rotation.h"
#include "text/Diagnostics.h"
#include "text/InputError.h"

using namespace ZORLAN;

namespace {

// Each case reads from its own folder under this root, named after the case.
const std::string kCaseRoot = std::string(TEST_DATA_DIR) + "/reading/";

// Builds an aircraft with the given number, every duration zero and a home base of CDG. The
// solution-assignment cases hand the reader a fleet made of this one aircraft, numbered AC01.
Aircraft fleetAircraft(const std::string& number) {
    return Aircraft(number, "A320", "A32X", boost::posix_time::minutes(0), 1000.0, boost::posix_time::minutes(0),
                    boost::posix_time::minutes(0), "CDG");
}

// Each read helper wraps one reader in the form void(const std::string& dir), so the failure table
// can hold a plain function pointer. What the reader fills is dropped, because these cases check
// only what is thrown.
void readFlights(const std::string& dir) {
    std::vector<Flight> flights;
    DataManager::completeFlightList(dir, flights);
}

void readAltFlights(const std::string& dir) {
    std::vector<AltFlight> altFlights;
    DataManager::completeAltFlightList(dir, altFlights);
}

// rotations.csv refers to flights by number, so flights.csv is read first and its flights are
// passed in; a number not among them ends the run as an unknown flight.
void readRotations(const std::string& dir) {
    std::vector<Flight> flights;
    DataManager::completeFlightList(dir, flights);
    std::vector<Rotation> rotations;
    DataManager::completeRotationList(dir, rotations, flights);
}

// This reader takes a file path, not a directory, so the file name is joined here.
void readSolutionRotations(const std::string& dir) {
    std::vector<Rotation> rotations;
    DataManager::completeRotationList(rotations, dir + "/sol_rotations.csv");
}

// The fleet and the cancelled list are passed by reference for the reader to fill or update.
void readSolutionAssignment(const std::string& dir) {
    std::vector<Aircraft> fleet{fleetAircraft("AC01")};
    std::vector<Rotation> cancelled;
    DataManager::completeSolAircraftFlightList(dir, fleet, cancelled);
}

void readItineraries(const std::string& dir) {
    std::vector<Itinerary> itineraries;
    DataManager::completeItineraryList(itineraries, dir + "/itineraries.csv");
}

// The distances go into Distance::distances rather than into a local collection; the missing-file
// case reads that table back directly.
void readDistances(const std::string& dir) { Distance::LoadDistances(dir); }

void readAircraft(const std::string& dir) {
    std::vector<Aircraft> fleet;
    DataManager::completeAircraftList(dir, fleet, {}, {});
}

// The coefficients likewise land in Costs's static members, not in anything returned.
void readConfig(const std::string& dir) { Costs::LoadCostsCoefficients(dir); }

class ReaderFailureTest : public reading_test::CleanReaderState {};

// The text of boost::lexical_cast's failure. A reader keeps it after its own "invalid time" prefix
// when a clock holds a non-digit.
const std::string kBadCast = "bad lexical cast: source type value could not be interpreted as target";

// Each folder holds one broken file. The reader must throw an InputError whose message is exactly
// the folder path followed by the case's text, so the path, the line number and the quoted text
// are all checked character for character.
TEST_F(ReaderFailureTest, BrokenFileEndsTheRunNamingFileLineAndText) {
    struct Case {
        const char* folder;
        // A plain function pointer is enough, since every reader here is one of the free helpers
        // above.
        void (*read)(const std::string& dir);
        std::string message; // after the data directory
    };
    const std::vector<Case> cases = {
        // A record split over lines is reported at the line of its bad field.
        {"flights-time-too-short", readFlights,
         "/flights.csv:3: invalid time \"9:30\": time shorter than hh:mm (record began on line 2)"},
        {"flights-clock-not-a-number", readFlights, "/flights.csv:1: invalid time \"1x:05+1\": " + kBadCast},
        {"flights-record-cut-short", readFlights, "/flights.csv:2: incomplete record \"1002 NCE CDG 06:00\""},
        {"flights-trailing-value-not-a-number", readFlights, "/flights.csv:1: invalid number \"zero\""},
        {"flights-number-beyond-32-bits", readFlights, "/flights.csv:2: number out of range \"4294968297\""},
        {"alt-flights-day-not-in-month", readAltFlights,
         "/alt_flights.csv:2: invalid date \"31/04/08\": Day of month is not valid for year"},
        {"alt-flights-delay-not-a-number", readAltFlights, "/alt_flights.csv:1: invalid number \"late\""},
        {"rotations-unknown-flight", readRotations, "/rotations.csv:3: unknown flight \"1234\""},
        // Only a "#" in the very first column ends rotations.csv.
        {"rotations-indented-marker", readRotations, "/rotations.csv:2: invalid number \"#\""},
        {"rotations-blank-line", readRotations, "/rotations.csv:2: incomplete record \"\""},
        {"rotations-year-out-of-range", readRotations,
         "/rotations.csv:2: invalid date \"01/03\": Year is out of valid range: 1400..9999"},
        {"sol-rotations-clock-not-a-number", readSolutionRotations,
         "/sol_rotations.csv:2: invalid time \"1x:30\": " + kBadCast},
        {"sol-rotations-aircraft-missing", readSolutionRotations,
         "/sol_rotations.csv:1: incomplete record \"1001 CDG NCE 23:30 01:05+1 0 01/03/08\""},
        {"sol-assignment-month-out-of-range", readSolutionAssignment,
         "/sol_rotations.csv:3: invalid date \"01/13/08\": Month number is out of range 1..12 (record began on line "
         "2)"},
        {"sol-assignment-record-cut-short", readSolutionAssignment,
         "/sol_rotations.csv:2: incomplete record \"1002 NCE CDG 09:00 10:30 0 01/03/08\""},
        // The first aircraft's rows are converted as they are met, before the cut is reached.
        {"sol-assignment-bad-row-before-cut", readSolutionAssignment,
         "/sol_rotations.csv:1: invalid time \"1x:00\": " + kBadCast},
        {"itineraries-day-not-in-month", readItineraries,
         "/itineraries.csv:2: invalid date \"31/04/08\": Day of month is not valid for year"},
        {"itineraries-segment-cut-short", readItineraries,
         "/itineraries.csv:1: incomplete record \"10 A 250.50 3 1001 01/03/08 E 1002 01/03/08\""},
        {"itineraries-price-not-a-number", readItineraries, "/itineraries.csv:1: invalid number \"cheap\""},
        {"dist-distance-not-a-number", readDistances, "/dist.csv:2: invalid number \"far\""},
        {"dist-record-cut-short", readDistances, "/dist.csv:2: incomplete record \"NCE CDG 686\""},
        {"aircraft-minutes-not-a-number", readAircraft, "/aircraft.csv:1: invalid number \"half\""},
        {"aircraft-maintenance-date-invalid", readAircraft,
         "/aircraft.csv:3: invalid date \"31/04/08\": Day of month is not valid for year (record began on line 2)"},
        {"aircraft-maintenance-time-invalid", readAircraft, "/aircraft.csv:1: invalid time \"8h00\": " + kBadCast},
        // The record begins on line 2; its line break is shown escaped.
        {"aircraft-record-cut-short", readAircraft,
         "/aircraft.csv:2: incomplete record \"AC02 A321 A32X\\x0a0/20/180 30\""},
        // A word-stream record shifted by a stray blank fails on a later line than it began on.
        {"aircraft-record-over-two-lines", readAircraft,
         "/aircraft.csv:2: invalid number \"/12/150\" (record began on line 1)"},
        // Comma-separated lines: one word each, so the sixth line gives the first trailing value.
        {"flights-comma-separated", readFlights,
         "/flights.csv:6: invalid number \"#\" (record began on line 1); hint: fields are separated by blanks or tabs, "
         "not commas"},
        {"itineraries-comma-separated", readItineraries,
         "/itineraries.csv:1: incomplete record \"10,A,250.50,3,1001,01/03/08,E\"; hint: fields are separated by "
         "blanks "
         "or tabs, not commas"},
        {"config-day-not-in-month", readConfig,
         "/config.csv:1: invalid date \"29/02/09\": Day of month is not valid for year"},
        {"config-end-time-missing", readConfig, "/config.csv:1: invalid time \"\": time shorter than hh:mm"},
        {"config-comma-separated", readConfig,
         "/config.csv:1: invalid date \"\": Day of month value is out of range 1..31; hint: fields are separated by "
         "blanks or tabs, not commas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // The message must start with this exact path, so it is built the same way the reader is
        // given it.
        const std::string dir = kCaseRoot + c.folder;
        // stdout is captured around the read so that any printing by the reader shows up. The
        // capture is closed in every case, even when the reader threw, because both kinds of
        // exception are handled inside the loop.
        testing::internal::CaptureStdout();
        try {
            c.read(dir);
            ADD_FAILURE() << "no InputError";
        } catch (const InputError& error) {
            EXPECT_EQ(error.what(), dir + c.message);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "not an InputError: " << error.what();
        }
        // The error line is the driver's to print; a reader writes nothing of its own.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
}

// A value the format leaves open where reading must go on: the reader takes a value or leaves
// the entry out, says so in one warning, and reads on.
TEST_F(ReaderFailureTest, OpenValueIsTakenWithOneWarningAndReadingGoesOn) {
    // Renders each aircraft as "number first/business/eco flow minutes;". For example, "AC01
    // 0/12/138 flow 0;" shows a business capacity of 12 and a maximum flow time of 0 minutes.
    const auto seatsAndFlow = [](const std::string& dir) {
        std::vector<Aircraft> fleet;
        DataManager::completeAircraftList(dir, fleet, {}, {});
        std::string shown;
        for (const Aircraft& aircraft : fleet) {
            shown += aircraft.getNumber() + " " + std::to_string(aircraft.getFirstCabinCapacity()) + "/" +
                     std::to_string(aircraft.getBusinessCabinCapacity()) + "/" +
                     std::to_string(aircraft.getEcoCabinCapacity()) + " flow " +
                     std::to_string(aircraft.getMaintenance().getMaxFlowTime().total_seconds() / 60) + ";";
        }
        return shown;
    };
    // Renders the positions map as "airport:", then " modelxcount" for each entry, then ";". An
    // airport with no entries still shows, as "NCE:;".
    const auto expectedEntries = [](const std::string& dir) {
        AircraftPositionsMap positions;
        DataManager::ReadAircraftPositionsMap(dir, positions, {});
        std::string shown;
        for (const auto& airport : positions) {
            shown += airport.first + ":";
            for (const auto& entry : airport.second) {
                shown += " " + entry.first.getModel() + "x" + std::to_string(entry.second);
            }
            shown += ";";
        }
        return shown;
    };
    // Costs is static, so it is reset before each read. Delay coefficients keep three characters
    // of std::to_string (0.5 gives "0.500000", shown as "0.5"), while penalties and weights keep
    // one. So 1000 would show as "1" and 0 as "0": only the leading digit is compared.
    const auto coefficients = [](const std::string& dir) {
        Costs::Reset();
        Costs::LoadCostsCoefficients(dir);
        std::string shown;
        for (const auto& entry : Costs::delayCoefficients) {
            shown += entry.first + "=" + std::to_string(entry.second).substr(0, 3) + " ";
        }
        return shown + "penalties " + std::to_string(Costs::penaltyFamily).substr(0, 1) + " " +
               std::to_string(Costs::penaltyModel).substr(0, 1) + " " +
               std::to_string(Costs::penaltyConfig).substr(0, 1) + " weights " +
               std::to_string(Costs::Alpha).substr(0, 1) + " " + std::to_string(Costs::Beta).substr(0, 1) + " " +
               std::to_string(Costs::Gamma).substr(0, 1);
    };
    struct Case {
        const char* folder;
        // Returns what the reader kept, rendered as one string so that a single comparison checks
        // it.
        std::function<std::string(const std::string& dir)> read;
        std::string values;
        std::string warning;           // after "<data directory>/"
        std::vector<std::string> more; // further warnings, the same way
    };
    const std::vector<Case> cases = {
        {"aircraft-capacity-not-a-number", seatsAndFlow, "AC01 0/0/138 flow 0;",
         "aircraft.csv:1: invalid capacity \"0/x/138\": business capacity taken as 0", {}},
        {"aircraft-flow-time-not-a-number", seatsAndFlow, "AC01 0/12/138 flow 0;",
         "aircraft.csv:1: invalid maximum flow time \"long\": taken as 0", {}},
        {"position-configuration-short", expectedEntries, "CDG: A320x2;NCE:;",
         "position.csv:2: invalid configuration \"0/12\": entry not read", {}},
        {"position-count-not-a-number", expectedEntries, "CDG:;",
         "position.csv:1: invalid count \"two\": entry not read", {}},
        // config.csv: the complete groups before the fault are stored, the line's reading ends.
        {"config-incomplete-group", coefficients, "FI=0.5 penalties 1 2 3 weights 1 1 1",
         "config.csv:2: incomplete group \"B C\": not stored", {}},
        {"config-seven-penalty-numbers", coefficients, "FI=0.5 penalties 4 5 6 weights 1 1 1",
         "config.csv:6: incomplete group \"7\": not stored", {}},
        {"config-weight-not-a-number", coefficients, "FI=0.5 penalties 1 2 3 weights 0 0 0",
         "config.csv:7: invalid number \"one\": the rest of the line is not read",
         {"config.csv:7: no group of three numbers \"1 one 1\": the weights Alpha, Beta and Gamma are 0: the total "
          "is 0"}},
        // Fields joined by a spreadsheet's separator read as one word: said once per file.
        {"position-semicolon-separated", expectedEntries, "CDG;A320;0/12/150;2:;NCE:;",
         "position.csv:1: separator in a word \"CDG;A320;0/12/150;2\": 2 words hold \";\" or \",\" (each reads "
         "as one field); hint: fields are separated by blanks or tabs, not commas or semicolons", {}},
        {"config-penalties-comma-separated", coefficients, "FI=0.5 penalties 0 0 0 weights 1 1 1",
         "config.csv:6: separator in a word \"1000,300,100\": 1 word holds \";\" or \",\" (each reads as one "
         "field); hint: fields are separated by blanks or tabs, not commas or semicolons",
         {"config.csv:6: incomplete group \"1000,300,100\": not stored",
          "config.csv:6: no group of three numbers \"1000,300,100\": the penalties for a missing family, another "
          "model and another configuration are 0: no location penalty is priced; hint: fields are separated by "
          "blanks or tabs, not commas or semicolons"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string dir = kCaseRoot + c.folder;
        std::ostringstream out;
        std::ostringstream warnings;
        // The sink writes ordinary output to out and warnings to warnings. Installed as the
        // process sink, it receives the readers' warnings.
        TextDiagnosticSink sink(out, warnings);
        // It must be removed before the end of the iteration destroys it; otherwise the process
        // would keep a pointer to a sink that no longer exists.
        setProcessSink(&sink);
        std::string values;
        // A throw here fails the case but is caught, so the sink is still removed below.
        try {
            values = c.read(dir);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "reading ended: " << error.what();
        }
        setProcessSink(nullptr);
        EXPECT_EQ(values, c.values);
        // The first warning comes first, then the ones in more, in order, each on its own line;
        // nothing else may be in the stream.
        std::string expected = "warning: " + dir + "/" + c.warning + "\n";
        for (const std::string& more : c.more) {
            expected += "warning: " + dir + "/" + more + "\n";
        }
        EXPECT_EQ(warnings.str(), expected);
        // Nothing goes to the ordinary stream: these reads produce warnings and no other output.
        EXPECT_EQ(out.str(), "");
    }
}

// Each reader is pointed at a directory that does not exist. It must print one line naming the
// file to stdout, return -1 where it returns a status, and leave its collection empty.
TEST_F(ReaderFailureTest, MissingFileIsReportedAndLeavesItsCollectionEmpty) {
    struct Outcome {
        std::optional<int> status; // readers without a status leave it empty
        std::size_t items;
    };
    struct Case {
        const char* file;
        std::function<Outcome(const std::string& dir)> read;
        std::optional<int> status;
    };
    const std::vector<Case> cases = {
        {"flights.csv",
         [](const std::string& dir) {
             std::vector<Flight> flights;
             // -1 is the status each int-returning reader gives for a file it could not open.
             const int status = DataManager::completeFlightList(dir, flights);
             return Outcome{status, flights.size()};
         },
         -1},
        {"airports.csv",
         [](const std::string& dir) {
             std::vector<Airport> airports;
             const int status = DataManager::completeAirportList(dir, airports);
             return Outcome{status, airports.size()};
         },
         -1},
        {"alt_flights.csv",
         [](const std::string& dir) {
             std::vector<AltFlight> altFlights;
             const int status = DataManager::completeAltFlightList(dir, altFlights);
             return Outcome{status, altFlights.size()};
         },
         -1},
        {"rotations.csv",
         [](const std::string& dir) {
             std::vector<Rotation> rotations;
             // An empty flight list is enough here, since the file never opens and no flight
             // number is looked up.
             const int status = DataManager::completeRotationList(dir, rotations, {});
             return Outcome{status, rotations.size()};
         },
         -1},
        {"sol_rotations.csv",
         [](const std::string& dir) {
             std::vector<Rotation> rotations;
             const int status = DataManager::completeRotationList(rotations, dir + "/sol_rotations.csv");
             return Outcome{status, rotations.size()};
         },
         -1},
        {"itineraries.csv",
         [](const std::string& dir) {
             std::vector<Itinerary> itineraries;
             const int status = DataManager::completeItineraryList(itineraries, dir + "/itineraries.csv");
             return Outcome{status, itineraries.size()};
         },
         -1},
        {"dist.csv",
         [](const std::string& dir) {
             Distance::LoadDistances(dir);
             // LoadDistances returns nothing, so the status stays empty and the count comes from
             // the static table.
             return Outcome{std::nullopt, Distance::distances.size()};
         },
         std::nullopt},
        {"aircraft.csv",
         [](const std::string& dir) {
             std::vector<Aircraft> fleet;
             const int status = DataManager::completeAircraftList(dir, fleet, {}, {});
             return Outcome{status, fleet.size()};
         },
         -1},
        {"sol_rotations.csv",
         [](const std::string& dir) {
             std::vector<Aircraft> fleet;
             std::vector<Rotation> cancelled;
             // For the solution-assignment reader the cancelled list is what gets counted; the
             // fleet given is empty.
             const int status = DataManager::completeSolAircraftFlightList(dir, fleet, cancelled);
             return Outcome{status, cancelled.size()};
         },
         -1},
        {"position.csv",
         [](const std::string& dir) {
             AircraftPositionsMap positions;
             DataManager::ReadAircraftPositionsMap(dir, positions, {});
             // ReadAircraftPositionsMap and LoadCostsCoefficients return no status either.
             return Outcome{std::nullopt, positions.size()};
         },
         std::nullopt},
        {"config.csv",
         [](const std::string& dir) {
             // Costs is not reset here, so a count of zero also requires that no coefficients are
             // left over from earlier reads.
             Costs::LoadCostsCoefficients(dir);
             return Outcome{std::nullopt, Costs::delayCoefficients.size()};
         },
         std::nullopt},
    };
    // A directory given with a trailing "/" is used as it stands: the path has two slashes.
    const std::string dir = kCaseRoot + "no-such-directory/";
    // sol_rotations.csv is checked twice, once for each reader that opens it, and each of those
    // readers prints its own line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        testing::internal::CaptureStdout();
        // The call is not wrapped in try: a reader that throws on a missing file fails the test
        // instead of being counted.
        const Outcome outcome = c.read(dir);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Error while opening the following file: " + dir + "/" + c.file + "\n");
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.items, 0u);
    }
}

} // namespace
