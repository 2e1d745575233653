#include "evaluate/Instance.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "evaluate/InputChecks.h"
#include "price/LocationPenalty.h"
#include "price/OperatingCost.h"
#include "price/PassengerPass.h"
#include "read/Readers.h"

namespace ZORLAN {

namespace {

// A file its reader could not open is noted once.
void noteUnopened(std::vector<InputFile>& unopened, InputFile file) {
    if (std::find(unopened.begin(), unopened.end(), file) == unopened.end()) {
        unopened.push_back(file);
    }
}

// A stretch of the load sequence read out of turn: what it says, the files it could not open and
// the error that ended it are held back, and handed on when its turn in the sequence comes.
struct HeldBack {
    CollectingDiagnosticSink sink;
    std::vector<InputFile> unopened;
    std::exception_ptr error;

    template <class Body>
    void run(Body body) {
        try {
            body(sink, unopened);
        } catch (...) {
            error = std::current_exception();
        }
    }

    void handOn(DiagnosticSink& to, std::vector<InputFile>& allUnopened) const {
        for (const Diagnostic& diagnostic : sink.records) {
            to.report(diagnostic);
        }
        for (InputFile file : unopened) {
            noteUnopened(allUnopened, file);
        }
        if (error) {
            std::rethrow_exception(error);
        }
    }
};

// Runs a held-back stretch on a second thread, or here when no thread can be had; waits for it on
// every way out.
class SideRun {
public:
    template <class Body>
    explicit SideRun(Body body) : stretch(body) {
        try {
            thread = std::thread([this] { held.run(stretch); });
        } catch (const std::system_error&) {
            held.run(stretch);
        }
    }
    SideRun(const SideRun&) = delete;
    SideRun& operator=(const SideRun&) = delete;
    ~SideRun() { wait(); }

    const HeldBack& finished() {
        wait();
        return held;
    }

private:
    void wait() {
        if (thread.joinable()) {
            thread.join();
        }
    }

    std::function<void(DiagnosticSink&, std::vector<InputFile>&)> stretch;
    HeldBack held;
    std::thread thread;
};

// What the later stretch of the passenger pass says, held back and handed over in batches: the
// calling thread, done with its own stretch, passes them to the program's sink while the side
// thread is still booking (a large run has tens of thousands of delay traces).
class LaterDiagnostics : public DiagnosticSink {
public:
    void report(const Diagnostic& diagnostic) override {
        std::lock_guard<std::mutex> lock(mutex);
        records.push_back(diagnostic);
        if (records.size() == kBatch) {
            batchReady.notify_one();
        }
    }
    // No more will come from the side thread.
    void close() {
        std::lock_guard<std::mutex> lock(mutex);
        closed = true;
        batchReady.notify_one();
    }
    // What has come, once a batch has or no more will; empty once everything is taken.
    std::vector<Diagnostic> take() {
        std::unique_lock<std::mutex> lock(mutex);
        batchReady.wait(lock, [this] { return closed || records.size() >= kBatch; });
        std::vector<Diagnostic> taken;
        taken.swap(records);
        return taken;
    }

private:
    static constexpr std::size_t kBatch = 512;
    std::mutex mutex;
    std::condition_variable batchReady;
    std::vector<Diagnostic> records;
    bool closed = false;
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
    SideRun itineraries([&instance, lines](DiagnosticSink& heldSink, std::vector<InputFile>& unopened) {
        readSteps(instance, kFirstItineraryStep, kAfterItinerarySteps, heldSink, unopened, lines);
    });
    readSteps(instance, 0, kFirstItineraryStep, sink, instance.unopened, lines);
    HeldBack rest;
    rest.run([&](DiagnosticSink& heldSink, std::vector<InputFile>& restUnopened) {
        readSteps(instance, kAfterItinerarySteps, kStepCount, heldSink, restUnopened, lines);
    });
    itineraries.finished().handOn(sink, instance.unopened);
    rest.handOn(sink, instance.unopened);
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
    {
        SideRun itineraries([&](DiagnosticSink&, std::vector<InputFile>&) {
            holdStep(instance, kFirstItineraryStep, loaded.readings[kFirstItineraryStep], lines);
        });
        for (std::size_t step = 0; step < kStepCount; ++step) {
            if (step != kFirstItineraryStep && !ofSolution(step) &&
                !holdStep(instance, step, loaded.readings[step], lines)) {
                break;
            }
        }
    }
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
    {
        const std::size_t itinerariesStep = kAfterItinerarySteps - 1;
        SideRun itineraries([&](DiagnosticSink&, std::vector<InputFile>&) {
            if (reached(itinerariesStep)) {
                holdStep(instance, itinerariesStep, solution[itinerariesStep], lines, given);
            }
        });
        for (std::size_t step = kAfterItinerarySteps; step < kStepCount && reached(step); ++step) {
            if (ofSolution(step) && !holdStep(instance, step, solution[step], lines, given)) {
                break;
            }
        }
    }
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
// (while the side thread prices the operating cost and the location penalty) and passes the later
// stretch's diagnostics to the program's sink, cheap work beside the pass's memory lookups: timed
// per thread at size 100, halves let both threads finish together.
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
// a side thread those from `split` on, then the operating cost and the location penalty, which
// share nothing with the passenger pass but the instance. The side thread's amounts go to a ledger,
// added to the totals after the calling thread's own, in booking order; what it says is held back
// and handed on after the calling thread's part. Its lookups report a missing distance pair at its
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
    LaterDiagnostics laterSaid;
    std::unique_ptr<DistanceIndex> distanceIndex;
    std::unique_ptr<DistanceLookup> distances;
    std::unique_ptr<PassengerPass> passengers;
    std::unique_ptr<DistanceLookup> laterDistances;
    std::unique_ptr<PassengerPass> laterPassengers;

    // The side thread prices the operating cost and the location penalty while this one builds
    // what both passenger stretches read; then it books the later stretch. Without a second
    // thread, this one books both stretches.
    std::promise<PassengerPass*> laterReady;
    std::future<PassengerPass*> later = laterReady.get_future();
    const std::thread::id callingThread = std::this_thread::get_id();
    bool laterTakenBeside = false;
    CostReport operational;
    SideRun sideRun([&instance, &operational, &solutions, split, &later, perItinerary, perFlight, perAirport,
                     callingThread, &laterTakenBeside, &laterSaid](DiagnosticSink& heldSink, std::vector<InputFile>&) {
        struct Closing {
            LaterDiagnostics& said;
            ~Closing() { said.close(); }
        } closing{laterSaid};
        bookOperatingCost(instance.aircraftList, instance.solutionRotations, instance.initialRotations,
                          instance.cancelledRotations, instance.altFlights, instance.flights, heldSink, operational,
                          perFlight);
        bookLocationPenalties(instance.aircraftList, instance.airports, instance.aircraftPositions, instance.config,
                              operational, perAirport);
        if (std::this_thread::get_id() == callingThread) {
            return;
        }
        if (PassengerPass* const pass = later.get()) {
            laterTakenBeside = true;
            pass->bookRange(solutions, split, solutions.size(), perItinerary);
        }
    });

    try {
        distanceIndex.reset(new DistanceIndex(instance.distances));
        distances.reset(new DistanceLookup(instance.distances, *distanceIndex, sink));
        passengers.reset(new PassengerPass(instance.initialItineraries, instance.solutionRotations,
                                           instance.initialRotations, instance.config, *distances, sink, report));
        if (split < solutions.size()) {
            laterDistances.reset(new DistanceLookup(instance.distances, *distanceIndex, laterSaid));
            laterPassengers.reset(new PassengerPass(*passengers, *laterDistances, laterSaid));
        }
        laterReady.set_value(laterPassengers.get());
    } catch (...) {
        laterReady.set_exception(std::current_exception()); // the side thread must not wait for ever
        throw;
    }

    passengers->bookRange(solutions, 0, split, perItinerary);

    const auto handOnLater = [&] {
        for (std::vector<Diagnostic> batch = laterSaid.take(); !batch.empty(); batch = laterSaid.take()) {
            for (const Diagnostic& diagnostic : batch) {
                if (diagnostic.kind == DiagnosticKind::DistanceTypeNotFound &&
                    distances->missingPairs().count(diagnostic.key) != 0) {
                    continue;
                }
                sink.report(diagnostic);
            }
        }
    };
    handOnLater();
    const HeldBack& side = sideRun.finished();
    if (laterPassengers && !laterTakenBeside) {
        laterPassengers->bookRange(solutions, split, solutions.size(), perItinerary);
        handOnLater();
    }
    if (laterPassengers) {
        laterPassengers->addLedgerTo(report);
    }
    std::vector<InputFile> noFiles;
    side.handOn(sink, noFiles);
    report.decreaseOperatingCost = operational.decreaseOperatingCost;
    report.increaseOperatingCost = operational.increaseOperatingCost;
    report.penaltiesCost = operational.penaltiesCost;
    report.Alpha = instance.config.Alpha;
    report.Beta = instance.config.Beta;
    report.Gamma = instance.config.Gamma;
    return report;
}

} // namespace ZORLAN
