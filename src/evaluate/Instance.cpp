#include "evaluate/Instance.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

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

template <class Read>
void readInto(const InputLocation& location, std::vector<InputFile>& unopened, InputFile file, Read read) {
    if (!read(location.pathOf(file))) {
        noteUnopened(unopened, file);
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
    SideRun itineraries([&instance, &location, &lines](DiagnosticSink& heldSink, std::vector<InputFile>& unopened) {
        readInto(location, unopened, InputFile::Itineraries, [&](const std::string& path) {
            return readItineraries(path, heldSink, instance.initialItineraries,
                                   lines(&RecordLines::initialItineraries));
        });
        readInto(location, unopened, InputFile::SolutionItineraries, [&](const std::string& path) {
            return readItineraries(path, heldSink, instance.solutionItineraries,
                                   lines(&RecordLines::solutionItineraries));
        });
    });

    std::vector<InputFile>& unopened = instance.unopened;
    readInto(location, unopened, InputFile::Flights, [&](const std::string& path) {
        return readFlights(path, sink, instance.flights, lines(&RecordLines::flights));
    });
    readInto(location, unopened, InputFile::Airports,
             [&](const std::string& path) { return readAirports(path, sink, instance.airports); });
    readInto(location, unopened, InputFile::Distances,
             [&](const std::string& path) { return readDistances(path, sink, instance.distances); });

    HeldBack rest;
    rest.run([&](DiagnosticSink& heldSink, std::vector<InputFile>& restUnopened) {
        readInto(location, restUnopened, InputFile::Rotations, [&](const std::string& path) {
            return readPlannedRotations(path, heldSink, instance.initialRotations, instance.flights,
                                        lines(&RecordLines::initialRotations));
        });
        readInto(location, restUnopened, InputFile::Aircraft, [&](const std::string& path) {
            return readAircraft(path, heldSink, instance.aircraftList, instance.initialRotations,
                                lines(&RecordLines::aircraft));
        });
        readInto(location, restUnopened, InputFile::SolutionRotations, [&](const std::string& path) {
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
    });

    itineraries.finished().handOn(sink, unopened);
    rest.handOn(sink, unopened);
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
