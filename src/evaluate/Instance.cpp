#include "evaluate/Instance.h"

#include <algorithm>

#include "evaluate/InputChecks.h"
#include "price/LocationPenalty.h"
#include "price/OperatingCost.h"
#include "price/PassengerPass.h"
#include "read/Readers.h"
#include "text/SideTask.h"

namespace ZORLAN {

namespace {

// A file its reader could not open is noted once.
void noteUnopened(std::vector<InputFile>& unopened, InputFile file) {
    if (std::find(unopened.begin(), unopened.end(), file) == unopened.end()) {
        unopened.push_back(file);
    }
}

template <class Read>
void readInto(const InputLocation& location, std::vector<InputFile>& unopened, InputFile file, Read read) {
    if (!read(location.pathOf(file))) {
        noteUnopened(unopened, file);
    }
}

// The same for a file whose records the score needs: one that was opened but gave none is said.
template <class Records, class Read>
void readNeeded(const InputLocation& location, std::vector<InputFile>& unopened, DiagnosticSink& sink, InputFile file,
                const Records& records, Read read) {
    const std::string path = location.pathOf(file);
    if (!read(path)) {
        noteUnopened(unopened, file);
    } else if (records.empty()) {
        warnNoRecord(sink, path, file);
    }
}

// A pair the calling thread's lookups have reported already is not said again.
class ExceptPairsReported : public DiagnosticSink {
public:
    ExceptPairsReported(const DistanceLookup& reported, DiagnosticSink& to) : reported(reported), to(to) {}
    void report(const Diagnostic& diagnostic) override {
        if (diagnostic.kind == DiagnosticKind::DistanceTypeNotFound &&
            reported.missingPairs().count(diagnostic.key) != 0) {
            return;
        }
        to.report(diagnostic);
    }

private:
    const DistanceLookup& reported;
    DiagnosticSink& to;
};

} // namespace

// The one load sequence. The order carries dependencies: rotations need the flights, the aircraft
// take the planned rotations and then the solution's, the positions look up the aircraft.
//
// The two itinerary files depend on nothing and are most of the text, so they are read on a second
// core beside the others. Everything a run says comes out exactly as in the one-thread order: the
// files after the itineraries speak through a held-back sink, and the first run-ending error in
// reading order is the one thrown.
Instance loadInstance(const InputLocation& location, DiagnosticSink& sink, const LoadOptions& options) {
    Instance instance;
    instance.location = location;
    RecordLines* const recorded = options.recordLines ? &instance.lines : nullptr;
    // Where a collection's record lines go, if anywhere.
    const auto lines = [recorded](std::vector<int> RecordLines::*collection) {
        return recorded != nullptr ? &(recorded->*collection) : nullptr;
    };
    using Stretch = SideTask<std::vector<InputFile>>; // its value: the files it could not open
    Stretch itineraries([&instance, &location, &lines](DiagnosticSink& heldSink) {
        std::vector<InputFile> unopened;
        readNeeded(location, unopened, heldSink, InputFile::Itineraries, instance.initialItineraries,
                   [&](const std::string& path) {
                       return readItineraries(path, heldSink, instance.initialItineraries,
                                              lines(&RecordLines::initialItineraries));
                   });
        readNeeded(location, unopened, heldSink, InputFile::SolutionItineraries, instance.solutionItineraries,
                   [&](const std::string& path) {
                       return readItineraries(path, heldSink, instance.solutionItineraries,
                                              lines(&RecordLines::solutionItineraries));
                   });
        return unopened;
    });

    std::vector<InputFile>& unopened = instance.unopened;
    readNeeded(location, unopened, sink, InputFile::Flights, instance.flights, [&](const std::string& path) {
        return readFlights(path, sink, instance.flights, lines(&RecordLines::flights));
    });
    readInto(location, unopened, InputFile::Airports,
             [&](const std::string& path) { return readAirports(path, sink, instance.airports); });
    readInto(location, unopened, InputFile::Distances,
             [&](const std::string& path) { return readDistances(path, sink, instance.distances); });

    Stretch rest(Stretch::Where::Here, [&](DiagnosticSink& heldSink) {
        std::vector<InputFile> restUnopened;
        readNeeded(location, restUnopened, heldSink, InputFile::Rotations, instance.initialRotations,
                   [&](const std::string& path) {
                       return readPlannedRotations(path, heldSink, instance.initialRotations, instance.flights,
                                                   lines(&RecordLines::initialRotations));
                   });
        readNeeded(location, restUnopened, heldSink, InputFile::Aircraft, instance.aircraftList,
                   [&](const std::string& path) {
                       return readAircraft(path, heldSink, instance.aircraftList, instance.initialRotations,
                                           lines(&RecordLines::aircraft));
                   });
        readNeeded(location, restUnopened, heldSink, InputFile::SolutionRotations, instance.solutionRotations,
                   [&](const std::string& path) {
                       return readSolutionRotations(path, heldSink, instance.solutionRotations,
                                                    lines(&RecordLines::solutionRotations));
                   });
        readInto(location, restUnopened, InputFile::SolutionRotations, [&](const std::string& path) {
            return readSolutionAssignment(path, heldSink, instance.aircraftList, instance.cancelledRotations,
                                          lines(&RecordLines::cancelledRotations));
        });
        readInto(location, restUnopened, InputFile::AltFlights, [&](const std::string& path) {
            return readAltFlights(path, heldSink, instance.altFlights, lines(&RecordLines::altFlights));
        });
        readInto(location, restUnopened, InputFile::Positions, [&](const std::string& path) {
            return readAircraftPositions(path, heldSink, instance.aircraftPositions, instance.aircraftList);
        });
        readInto(location, restUnopened, InputFile::Config,
                 [&](const std::string& path) { return readCostConfig(path, heldSink, instance.config); });
        return restUnopened;
    });

    for (Stretch* stretch : {&itineraries, &rest}) {
        for (InputFile file : stretch->join(sink)) {
            noteUnopened(unopened, file);
        }
    }
    // Needs the window, read last, and every file's dates.
    warnDatesFarFromWindow(sink, instance, unopened);
    return instance;
}

// Below this many solution itineraries the passenger pass stays on one thread: the second stretch
// would save under a millisecond, less than its ledger and held-back diagnostics cost.
constexpr std::size_t kSplitPassengerPassFrom = 5000;
// The share of the solution itineraries the calling thread books. It also builds the indexes
// first and passes the later stretch's diagnostics to the program's sink; the side task prices the
// operating cost and the location penalty after its stretch. Timed at size 100 (indexes about 8 ms,
// the operating cost and the penalty about 30 ms, the whole pass about 170 ms), halves let both
// threads finish together within the noise; a third thread for the operating cost was slower on
// two cores.
constexpr double kCallingThreadShare = 0.5;

CostReport evaluateCosts(const Instance& instance, DiagnosticSink& sink, std::vector<ItineraryCost>* perItinerary) {
    const std::size_t count = instance.solutionItineraries.size();
    const std::size_t split =
        count < kSplitPassengerPassFrom ? count : static_cast<std::size_t>(count * kCallingThreadShare);
    return evaluateCosts(instance, sink, perItinerary, split);
}

// The passenger pass, then the flight operating cost, then the location penalty, as one thread
// would run them and say what they have to say.
//
// The passenger pass is split: the calling thread books the solution itineraries before `split`,
// a side task those from `split` on, then the operating cost and the location penalty, which
// share nothing with the passenger pass but the instance. The side task's passenger amounts go to
// a ledger, added to the totals after the calling thread's own, in booking order; what it says is
// handed on after the calling thread's part. Its lookups report a missing distance pair at its
// first question, as the calling thread's do: a pair the calling thread has reported already is
// dropped at hand-on, where one thread would have stayed silent.
CostReport evaluateCosts(const Instance& instance, DiagnosticSink& sink, std::vector<ItineraryCost>* perItinerary,
                         std::size_t split) {
    const std::vector<Itinerary>& solutions = instance.solutionItineraries;
    split = std::min(split, solutions.size());
    if (perItinerary != nullptr) {
        perItinerary->assign(solutions.size(), ItineraryCost());
    }

    CostReport report;
    const DistanceIndex distanceIndex(instance.distances);
    DistanceLookup distances(instance.distances, distanceIndex, sink);
    PassengerPass passengers(instance.initialItineraries, instance.solutionRotations, instance.initialRotations,
                             instance.config, distances, sink, report);
    const bool splitPass = split < solutions.size();
    if (splitPass) {
        passengers.shareIndexes();
    }
    struct SideShare {
        PassengerAmounts later; // a ledger
        CostReport operational;
    };
    SideTask<SideShare> side([&instance, &solutions, &passengers, &distanceIndex, split, splitPass,
                              perItinerary](DiagnosticSink& said) {
        SideShare share;
        if (splitPass) {
            DistanceLookup laterDistances(instance.distances, distanceIndex, said);
            PassengerPass later(passengers, laterDistances, said);
            later.bookRange(solutions, split, solutions.size(), perItinerary);
            share.later = later.takeLedger();
        }
        bookOperatingCost(instance.aircraftList, instance.solutionRotations, instance.initialRotations,
                          instance.cancelledRotations, instance.altFlights, instance.flights, said, share.operational);
        bookLocationPenalties(instance.aircraftList, instance.airports, instance.aircraftPositions, instance.config,
                              share.operational);
        return share;
    });

    passengers.bookRange(solutions, 0, split, perItinerary);
    ExceptPairsReported sideSaid(distances, sink); // of the side's rules, only the passenger pass asks distances
    const SideShare share = side.join(sideSaid);
    share.later.addLedgerTo(report);
    const CostReport& operational = share.operational;
    report.decreaseOperatingCost = operational.decreaseOperatingCost;
    report.increaseOperatingCost = operational.increaseOperatingCost;
    report.penaltiesCost = operational.penaltiesCost;
    report.Alpha = instance.config.Alpha;
    report.Beta = instance.config.Beta;
    report.Gamma = instance.config.Gamma;
    return report;
}

} // namespace ZORLAN
