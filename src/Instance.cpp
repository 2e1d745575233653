#include "Instance.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <system_error>
#include <thread>

#include "LocationPenalty.h"
#include "OperatingCost.h"
#include "PassengerPass.h"
#include "Readers.h"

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

// The passenger pass, then the flight operating cost, then the location penalty. The last two
// share nothing with the first but the instance, and add to other lines of the report: they run on
// a second core, what they say held back until the passenger pass has said its part.
CostReport evaluateCosts(const Instance& instance, DiagnosticSink& sink, std::vector<ItineraryCost>* perItinerary) {
    CostReport operational;
    SideRun operationalPass([&instance, &operational](DiagnosticSink& heldSink, std::vector<InputFile>&) {
        bookOperatingCost(instance.aircraftList, instance.solutionRotations, instance.initialRotations,
                          instance.cancelledRotations, instance.altFlights, instance.flights, heldSink, operational);
        bookLocationPenalties(instance.aircraftList, instance.airports, instance.aircraftPositions, instance.config,
                              operational);
    });

    CostReport report;
    DistanceLookup distances(instance.distances, sink);
    PassengerPass passengers(instance.initialItineraries, instance.solutionRotations, instance.initialRotations,
                             instance.config, distances, sink, report);
    if (perItinerary != nullptr) {
        perItinerary->clear();
        perItinerary->reserve(instance.solutionItineraries.size());
    }
    for (const Itinerary& solution : instance.solutionItineraries) {
        if (perItinerary == nullptr) {
            passengers.book(solution);
            continue;
        }
        ItineraryCost share;
        share.itinerary = solution.getItineraryNumber();
        share.passengers = solution.getItinerarySize();
        passengers.book(solution, &share);
        perItinerary->push_back(share);
    }

    std::vector<InputFile> noFiles;
    operationalPass.finished().handOn(sink, noFiles);
    report.decreaseOperatingCost = operational.decreaseOperatingCost;
    report.increaseOperatingCost = operational.increaseOperatingCost;
    report.penaltiesCost = operational.penaltiesCost;
    report.Alpha = instance.config.Alpha;
    report.Beta = instance.config.Beta;
    report.Gamma = instance.config.Gamma;
    return report;
}

} // namespace ZORLAN
