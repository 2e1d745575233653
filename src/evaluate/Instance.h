#ifndef ZORLAN_INSTANCE_H
#define ZORLAN_INSTANCE_H

// One instance and one solution, read in the fixed order into one value, and priced.
//
// Loading once, scoring many: the nine instance files are read once, and each solution is read onto
// them, the loaded instance never changing:
//
//     const InstanceLoad loaded = loadInstance("instances/day1");
//     for (const std::string& directory : solutionDirectories) {
//         CollectingDiagnosticSink sink;
//         const Instance run = loadSolution(loaded, directory, sink); // may throw InputError
//         const CostReport costs = evaluateCosts(run, sink);          // or runAudit, ...
//     }
//
// Each loadSolution says what reading the instance said and throws the first run-ending error,
// interleaved with the solution's in the one reading order, exactly as the one-directory load of
// all eleven files would: an instance whose reading failed fails every solution read onto it, as
// it does in the checker (unless the solution fails earlier in that order). Any number of threads
// may read solutions onto one InstanceLoad at once. A process that needs it for one solution only
// (a forked child) moves it in and saves the copy: loadSolution(std::move(loaded), ...).

#include <cstddef>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "domain/Aircraft.h"
#include "domain/AircraftPositions.h"
#include "domain/Airport.h"
#include "domain/AltFlight.h"
#include "domain/CostModel.h"
#include "domain/Flight.h"
#include "domain/Itinerary.h"
#include "domain/Rotation.h"
#include "text/Diagnostics.h"
#include "text/InputFiles.h"

namespace ZORLAN {

// The line on which each record of a collection began, index for index (1-based).
struct RecordLines {
    std::vector<int> flights;
    std::vector<int> initialItineraries;
    std::vector<int> solutionItineraries;
    std::vector<int> initialRotations;
    std::vector<int> aircraft;
    std::vector<int> solutionRotations; // the line-wise reading of sol_rotations.csv
    std::vector<int> cancelledRotations;
    std::vector<int> altFlights;
};

struct Instance {
    InputLocation location;
    std::vector<Flight> flights;
    std::vector<Airport> airports;
    std::map<std::string, std::string> distances; // origin+destination to distance type
    std::vector<Itinerary> initialItineraries;
    std::vector<Itinerary> solutionItineraries;
    std::vector<Rotation> initialRotations;
    std::vector<Aircraft> aircraftList; // rotations: the solution's, in departure order
    std::vector<Rotation> solutionRotations;
    std::vector<Rotation> cancelledRotations;
    std::vector<AltFlight> altFlights;
    AircraftPositionsMap aircraftPositions;
    CostConfig config;
    RecordLines lines;
    std::vector<InputFile> unopened; // files that could not be opened, in reading order
};

struct LoadOptions {
    // Without it, `Instance::lines` stays empty: a program that names no input line need not keep
    // one number per record.
    bool recordLines = true;
    // For a program that reads nothing of the instance but the report: loadAndEvaluate keeps the
    // booked itineraries only in the compact form its pricing reads and the flights only by number
    // once rotations.csv is read, and of each aircraft's rotations only the last (where it ends);
    // `Instance::initialItineraries` and `Instance::flights` stay empty.
    bool reportOnly = false;
    // loadInstance(location): each aircraft keeps of its solution rotations only the last (where it
    // ends), for a program that reads the rotations as sol_rotations.csv's rows; a million rows of
    // one aircraft are then not held twice.
    bool lastRotationOnly = false;
};

// Reads every file in the fixed order. Open failures and warnings go to `sink`; a run-ending
// input error is thrown as InputError.
Instance loadInstance(const InputLocation& location, DiagnosticSink& sink, const LoadOptions& options = LoadOptions());

// What reading one step of the reading order said, kept for the solutions read onto the instance.
struct HeldReading {
    std::vector<Diagnostic> said;
    bool opened = true;
    std::exception_ptr error; // the run-ending input error that ended the reading there
};

class FarDates;

// The nine instance files, read.
struct InstanceLoad {
    Instance instance; // the solution's collections empty; `unopened` names instance files only
    LoadOptions options;
    std::vector<HeldReading> readings; // one per step of the reading order; the solution's stay empty
    std::size_t stoppedAt = 0;         // the step whose error ended the reading, or the step count
    bool failed() const { return stoppedAt < readings.size(); }
    // itineraries.csv's dates far from the window, tallied once for every solution priced on it
    // (nullptr when no such warning is due).
    std::shared_ptr<const FarDates> initialItineraryDates;
};

// Reads the nine instance files of `instanceDirectory` (file names are appended to it as they stand).
// Nothing is reported and nothing thrown here: that is for loadSolution, in reading order.
InstanceLoad loadInstance(const std::string& instanceDirectory, const LoadOptions& options = LoadOptions());

// Reads the two solution files of `solutionDirectory` onto a copy of the loaded instance (or onto
// the instance itself, moved in): the one-directory load's value, diagnostics and run-ending error.
Instance loadSolution(const InstanceLoad& loaded, const std::string& solutionDirectory, DiagnosticSink& sink);
Instance loadSolution(InstanceLoad&& loaded, const std::string& solutionDirectory, DiagnosticSink& sink);

// The two solution files' texts, held by a program rather than written to files.
struct SolutionText {
    // How messages name them, without a directory.
    static constexpr const char* kItinerariesName = "sol_itineraries.csv";
    static constexpr const char* kRotationsName = "sol_rotations.csv";

    std::string itineraries;
    std::string rotations;
};

// The same with the solution's texts read as the two files would be; every message names a
// solution record by the file name alone and the text's line.
Instance loadSolution(const InstanceLoad& loaded, const SolutionText& solution, DiagnosticSink& sink);

// The passenger pass, then the operational pass. Failed lookups and delay traces go to `sink` in
// the checker's order. With `perItinerary`, each solution itinerary's share of the passenger lines.
CostReport evaluateCosts(const Instance& instance, DiagnosticSink& sink,
                         std::vector<ItineraryCost>* perItinerary = nullptr);
// The same with the passenger pass split at solution itinerary `split` between the calling thread
// and a second one (from the size of the solution up: one thread). Every split gives the same answer.
CostReport evaluateCosts(const Instance& instance, DiagnosticSink& sink, std::vector<ItineraryCost>* perItinerary,
                         std::size_t split, std::vector<FlightCost>* perFlight = nullptr,
                         std::vector<AirportPenalty>* perAirport = nullptr);

// The checker's run in one: every file read in the fixed order into `instance`, the solution
// itineraries priced as they are read and never kept (`instance.solutionItineraries` stays empty),
// then the rest priced. Says, throws and returns exactly what loadInstance and then evaluateCosts
// do. sol_itineraries.csv is read on two threads, the calling one taking the lines that begin
// before byte `split` of its text (by default about half; from the file's size up: all of them);
// every split gives the same answer. What the pricing says waits for the end of the reading, held
// in at most `holdAtMost` bytes for each thread (by default the size of sol_itineraries.csv, at
// least 1 MiB): a solution that says more (millions of delay traces) is read through and then
// priced again on one thread, saying each thing as it comes.
constexpr std::size_t kUsualStreamSplit = static_cast<std::size_t>(-1);
constexpr std::size_t kUsualPricingHold = static_cast<std::size_t>(-1);
CostReport loadAndEvaluate(const InputLocation& location, DiagnosticSink& sink, Instance& instance,
                           const LoadOptions& options = LoadOptions(), std::size_t split = kUsualStreamSplit,
                           std::size_t holdAtMost = kUsualPricingHold);

// One solution read onto a loaded instance and priced at once, the instance neither copied nor
// changed: `solution` receives the solution's own collections (sol_rotations.csv's rotations and
// cancelled rows, the aircraft with their assignment, the location, the files not opened; the
// instance's collections stay empty), and the solution itineraries are priced as they are read and
// never kept, each one's share appended to `perItinerary` (when given) in file order. Says, throws
// and returns exactly what loadSolution and then evaluateCosts do; `split` and `holdAtMost` as for
// the checker's run. Any number of threads may evaluate on one InstanceLoad at once.
CostReport loadAndEvaluate(const InstanceLoad& loaded, const std::string& solutionDirectory, DiagnosticSink& sink,
                           Instance& solution, std::vector<ItineraryCost>* perItinerary = nullptr,
                           std::size_t split = kUsualStreamSplit, std::size_t holdAtMost = kUsualPricingHold);
CostReport loadAndEvaluate(const InstanceLoad& loaded, const SolutionText& text, DiagnosticSink& sink,
                           Instance& solution, std::vector<ItineraryCost>* perItinerary = nullptr,
                           std::size_t split = kUsualStreamSplit, std::size_t holdAtMost = kUsualPricingHold);

// Every amount with what caused it: the passenger lines by solution itinerary, the operating lines
// by dated flight, the location penalty by airport.
struct CostShares {
    ItineraryShares itineraries;
    std::vector<FlightCost> flights;
    std::vector<AirportPenalty> airports;
};
CostReport evaluateCosts(const Instance& instance, DiagnosticSink& sink, CostShares& shares);

} // namespace ZORLAN

#endif
