#include "evaluate/Instance.h"

#include <algorithm>
#include <cstddef>
#include <exception>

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

namespace {

// The one reading order, a step per reading (sol_rotations.csv is read twice). The order carries
// dependencies: rotations need the flights, the aircraft take the planned rotations and then the
// solution's, the positions look up the aircraft (by model only, so they may be read before the
// solution's assignment).
struct ReadStep {
    InputFile file;
    bool (*read)(Instance& instance, const InputSource& source, DiagnosticSink& sink, RecordLines* lines);
    // For a file whose records the score needs: whether it gave none (said when it opened).
    bool (*noRecord)(const Instance& instance) = nullptr;
};

template <class Collection>
std::vector<int>* linesOf(RecordLines* lines, Collection RecordLines::*collection) {
    return lines != nullptr ? &(lines->*collection) : nullptr;
}

const ReadStep kReadingOrder[] = {
    {InputFile::Flights,
     [](Instance& in, const InputSource& source, DiagnosticSink& sink, RecordLines* lines) {
         return readFlights(source.path, sink, in.flights, linesOf(lines, &RecordLines::flights));
     },
     [](const Instance& in) { return in.flights.empty(); }},
    {InputFile::Airports, [](Instance& in, const InputSource& source, DiagnosticSink& sink,
                             RecordLines*) { return readAirports(source.path, sink, in.airports); }},
    {InputFile::Distances, [](Instance& in, const InputSource& source, DiagnosticSink& sink,
                              RecordLines*) { return readDistances(source.path, sink, in.distances); }},
    {InputFile::Itineraries,
     [](Instance& in, const InputSource& source, DiagnosticSink& sink, RecordLines* lines) {
         return readItineraries(source, sink, in.initialItineraries, linesOf(lines, &RecordLines::initialItineraries));
     },
     [](const Instance& in) { return in.initialItineraries.empty(); }},
    {InputFile::SolutionItineraries,
     [](Instance& in, const InputSource& source, DiagnosticSink& sink, RecordLines* lines) {
         return readItineraries(source, sink, in.solutionItineraries,
                                linesOf(lines, &RecordLines::solutionItineraries));
     },
     [](const Instance& in) { return in.solutionItineraries.empty(); }},
    {InputFile::Rotations,
     [](Instance& in, const InputSource& source, DiagnosticSink& sink, RecordLines* lines) {
         return readPlannedRotations(source.path, sink, in.initialRotations, in.flights,
                                     linesOf(lines, &RecordLines::initialRotations));
     },
     [](const Instance& in) { return in.initialRotations.empty(); }},
    {InputFile::Aircraft,
     [](Instance& in, const InputSource& source, DiagnosticSink& sink, RecordLines* lines) {
         return readAircraft(source.path, sink, in.aircraftList, in.initialRotations, linesOf(lines, &RecordLines::aircraft));
     },
     [](const Instance& in) { return in.aircraftList.empty(); }},
    {InputFile::SolutionRotations,
     [](Instance& in, const InputSource& source, DiagnosticSink& sink, RecordLines* lines) {
         return readSolutionRotations(source, sink, in.solutionRotations,
                                      linesOf(lines, &RecordLines::solutionRotations));
     },
     [](const Instance& in) { return in.solutionRotations.empty(); }},
    {InputFile::SolutionRotations,
     [](Instance& in, const InputSource& source, DiagnosticSink& sink, RecordLines* lines) {
         return readSolutionAssignment(source, sink, in.aircraftList, in.cancelledRotations,
                                       linesOf(lines, &RecordLines::cancelledRotations));
     }},
    {InputFile::AltFlights,
     [](Instance& in, const InputSource& source, DiagnosticSink& sink, RecordLines* lines) {
         return readAltFlights(source.path, sink, in.altFlights, linesOf(lines, &RecordLines::altFlights));
     }},
    {InputFile::Positions,
     [](Instance& in, const InputSource& source, DiagnosticSink& sink, RecordLines*) {
         return readAircraftPositions(source.path, sink, in.aircraftPositions, in.aircraftList);
     }},
    {InputFile::Config, [](Instance& in, const InputSource& source, DiagnosticSink& sink,
                           RecordLines*) { return readCostConfig(source.path, sink, in.config); }},
};
constexpr std::size_t kStepCount = sizeof kReadingOrder / sizeof kReadingOrder[0];
constexpr std::size_t kFirstItineraryStep = 3; // itineraries.csv, then sol_itineraries.csv
constexpr std::size_t kAfterItinerarySteps = 5;

bool ofSolution(std::size_t step) { return inputFileEntry(kReadingOrder[step].file).solution; }

RecordLines* recordLinesOf(Instance& instance, const LoadOptions& options) {
    return options.recordLines ? &instance.lines : nullptr;
}

// Where a step finds its file: the path the location forms, or the solution's text when given.
InputSource sourceOf(const Instance& instance, std::size_t step, const SolutionText* given) {
    const InputFile file = kReadingOrder[step].file;
    if (given != nullptr && file == InputFile::SolutionItineraries) {
        return InputSource(SolutionText::kItinerariesName, given->itineraries);
    }
    if (given != nullptr && file == InputFile::SolutionRotations) {
        return InputSource(SolutionText::kRotationsName, given->rotations);
    }
    return InputSource(instance.location.pathOf(file));
}

// Reads the steps [from, to) in order; each step whose file cannot be opened notes it.
void readSteps(Instance& instance, std::size_t from, std::size_t to, DiagnosticSink& sink,
               std::vector<InputFile>& unopened, RecordLines* lines, const SolutionText* given = nullptr) {
    for (std::size_t step = from; step < to; ++step) {
        const ReadStep& read = kReadingOrder[step];
        const InputSource source = sourceOf(instance, step, given);
        if (!read.read(instance, source, sink, lines)) {
            noteUnopened(unopened, read.file);
        } else if (read.noRecord != nullptr && read.noRecord(instance)) {
            warnNoRecord(sink, source.path, read.file);
        }
    }
}

// Reads one step and keeps what it said; false when a run-ending error ended it.
bool holdStep(Instance& instance, std::size_t step, HeldReading& held, RecordLines* lines,
              const SolutionText* given = nullptr) {
    CollectingDiagnosticSink said;
    std::vector<InputFile> unopened;
    try {
        readSteps(instance, step, step + 1, said, unopened, lines, given);
    } catch (...) {
        held.error = std::current_exception();
    }
    held.said = std::move(said.records);
    held.opened = unopened.empty();
    return !held.error;
}

} // namespace

// The one-directory load, all eleven files in one pass.
//
// The two itinerary files depend on nothing and are most of the text, so they are read on a second
// core beside the others. Everything a run says comes out exactly as in the one-thread order: the
// files after the itineraries speak through a held-back sink, and the first run-ending error in
// reading order is the one thrown.
Instance loadInstance(const InputLocation& location, DiagnosticSink& sink, const LoadOptions& options) {
    Instance instance;
    instance.location = location;
    RecordLines* const lines = recordLinesOf(instance, options);
    using Stretch = SideTask<std::vector<InputFile>>; // its value: the files it could not open
    Stretch itineraries([&instance, lines](DiagnosticSink& heldSink) {
        std::vector<InputFile> unopened;
        readSteps(instance, kFirstItineraryStep, kAfterItinerarySteps, heldSink, unopened, lines);
        return unopened;
    });
    readSteps(instance, 0, kFirstItineraryStep, sink, instance.unopened, lines);
    Stretch rest(Stretch::Where::Here, [&instance, lines](DiagnosticSink& heldSink) {
        std::vector<InputFile> unopened;
        readSteps(instance, kAfterItinerarySteps, kStepCount, heldSink, unopened, lines);
        return unopened;
    });
    for (Stretch* stretch : {&itineraries, &rest}) {
        for (InputFile file : stretch->join(sink)) {
            noteUnopened(instance.unopened, file);
        }
    }
    // Needs the window, read last, and every file's dates.
    warnDatesFarFromWindow(sink, instance, instance.unopened);
    return instance;
}

// The instance's steps, itineraries.csv on a second core beside the others; each step's words are
// kept apart, to be interleaved with a solution's in reading order. Reading stops at the first
// run-ending error in that order: a later step is dropped, as the one-pass load never reaches it.
InstanceLoad loadInstance(const std::string& instanceDirectory, const LoadOptions& options) {
    InstanceLoad loaded;
    loaded.options = options;
    loaded.readings.resize(kStepCount);
    Instance& instance = loaded.instance;
    instance.location = InputLocation{instanceDirectory, std::string()};
    RecordLines* const lines = recordLinesOf(instance, options);
    SideTask<HeldReading> itineraries([&instance, lines](DiagnosticSink&) {
        HeldReading held;
        holdStep(instance, kFirstItineraryStep, held, lines);
        return held;
    });
    for (std::size_t step = 0; step < kStepCount; ++step) {
        if (step != kFirstItineraryStep && !ofSolution(step) &&
            !holdStep(instance, step, loaded.readings[step], lines)) {
            break;
        }
    }
    CollectingDiagnosticSink unused; // the step keeps what it says in its reading
    loaded.readings[kFirstItineraryStep] = itineraries.join(unused);
    loaded.stoppedAt = kStepCount;
    for (std::size_t step = 0; step < kStepCount; ++step) {
        if (loaded.readings[step].error) {
            loaded.stoppedAt = step;
            break;
        }
    }
    for (std::size_t step = loaded.stoppedAt + 1; step < kStepCount; ++step) {
        loaded.readings[step] = HeldReading(); // read beside a step that ended the load: never reached
    }
    for (std::size_t step = 0; step < kStepCount && step <= loaded.stoppedAt; ++step) {
        if (!ofSolution(step) && !loaded.readings[step].opened) {
            noteUnopened(instance.unopened, kReadingOrder[step].file);
        }
    }
    return loaded;
}

namespace {

// The solution's steps onto `instance` (a copy of the loaded one, or the loaded one moved in),
// sol_itineraries.csv on a second core beside sol_rotations.csv, then everything said handed on in
// reading order, the instance's words and the solution's interleaved.
void readSolutionOnto(Instance& instance, const InstanceLoad& loaded, const std::string& solutionDirectory,
                      const SolutionText* given, DiagnosticSink& sink) {
    instance.location.solutionDirectory = solutionDirectory;
    instance.unopened.clear();
    RecordLines* const lines = recordLinesOf(instance, loaded.options);
    std::vector<HeldReading> solution(kStepCount);
    const auto reached = [&loaded](std::size_t step) { return step < loaded.stoppedAt; };
    const std::size_t itinerariesStep = kAfterItinerarySteps - 1;
    SideTask<HeldReading> itineraries([&instance, &reached, itinerariesStep, lines, given](DiagnosticSink&) {
        HeldReading held;
        if (reached(itinerariesStep)) {
            holdStep(instance, itinerariesStep, held, lines, given);
        }
        return held;
    });
    for (std::size_t step = kAfterItinerarySteps; step < kStepCount && reached(step); ++step) {
        if (ofSolution(step) && !holdStep(instance, step, solution[step], lines, given)) {
            break;
        }
    }
    solution[itinerariesStep] = itineraries.join(sink); // the step keeps what it says in its reading
    for (std::size_t step = 0; step < kStepCount && step <= loaded.stoppedAt; ++step) {
        const HeldReading& reading = ofSolution(step) ? solution[step] : loaded.readings[step];
        for (const Diagnostic& diagnostic : reading.said) {
            sink.report(diagnostic);
        }
        if (!reading.opened) {
            noteUnopened(instance.unopened, kReadingOrder[step].file);
        }
        if (reading.error) {
            std::rethrow_exception(reading.error);
        }
    }
    warnDatesFarFromWindow(sink, instance, instance.unopened);
}

} // namespace

Instance loadSolution(const InstanceLoad& loaded, const std::string& solutionDirectory, DiagnosticSink& sink) {
    Instance instance = loaded.instance;
    readSolutionOnto(instance, loaded, solutionDirectory, nullptr, sink);
    return instance;
}

Instance loadSolution(InstanceLoad&& loaded, const std::string& solutionDirectory, DiagnosticSink& sink) {
    Instance instance = std::move(loaded.instance);
    readSolutionOnto(instance, loaded, solutionDirectory, nullptr, sink);
    return instance;
}

Instance loadSolution(const InstanceLoad& loaded, const SolutionText& solution, DiagnosticSink& sink) {
    Instance instance = loaded.instance;
    readSolutionOnto(instance, loaded, std::string(), &solution, sink);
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

namespace {

std::size_t usualSplit(const Instance& instance) {
    const std::size_t count = instance.solutionItineraries.size();
    return count < kSplitPassengerPassFrom ? count : static_cast<std::size_t>(count * kCallingThreadShare);
}

} // namespace

CostReport evaluateCosts(const Instance& instance, DiagnosticSink& sink, std::vector<ItineraryCost>* perItinerary) {
    return evaluateCosts(instance, sink, perItinerary, usualSplit(instance));
}

CostReport evaluateCosts(const Instance& instance, DiagnosticSink& sink, CostShares& shares) {
    return evaluateCosts(instance, sink, &shares.itineraries, usualSplit(instance), &shares.flights, &shares.airports);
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
                         std::size_t split, std::vector<FlightCost>* perFlight,
                         std::vector<AirportPenalty>* perAirport) {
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
                              perItinerary, perFlight, perAirport](DiagnosticSink& said) {
        SideShare share;
        if (splitPass) {
            DistanceLookup laterDistances(instance.distances, distanceIndex, said);
            PassengerPass later(passengers, laterDistances, said);
            later.bookRange(solutions, split, solutions.size(), perItinerary);
            share.later = later.takeLedger();
        }
        bookOperatingCost(instance.aircraftList, instance.solutionRotations, instance.initialRotations,
                          instance.cancelledRotations, instance.altFlights, instance.flights, said, share.operational,
                          perFlight);
        bookLocationPenalties(instance.aircraftList, instance.airports, instance.aircraftPositions, instance.config,
                              share.operational, perAirport);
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
