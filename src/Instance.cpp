#include "Instance.h"

#include <algorithm>

#include "LocationPenalty.h"
#include "OperatingCost.h"
#include "PassengerPass.h"
#include "Readers.h"

namespace ZORLAN {

namespace {

// Runs one reader; a file it could not open is noted once.
template <class Read>
void readInto(Instance& instance, InputFile file, Read read) {
    if (!read(instance.location.pathOf(file))) {
        const auto& unopened = instance.unopened;
        if (std::find(unopened.begin(), unopened.end(), file) == unopened.end()) {
            instance.unopened.push_back(file);
        }
    }
}

} // namespace

// The one load sequence. The order carries dependencies: rotations need the flights, the aircraft
// take the planned rotations and then the solution's, the positions look up the aircraft.
Instance loadInstance(const InputLocation& location, DiagnosticSink& sink) {
    Instance instance;
    instance.location = location;
    RecordLines& lines = instance.lines;
    readInto(instance, InputFile::Flights,
             [&](const std::string& path) { return readFlights(path, sink, instance.flights, &lines.flights); });
    readInto(instance, InputFile::Airports,
             [&](const std::string& path) { return readAirports(path, sink, instance.airports); });
    readInto(instance, InputFile::Distances,
             [&](const std::string& path) { return readDistances(path, sink, instance.distances); });
    readInto(instance, InputFile::Itineraries, [&](const std::string& path) {
        return readItineraries(path, sink, instance.initialItineraries, &lines.initialItineraries);
    });
    readInto(instance, InputFile::SolutionItineraries, [&](const std::string& path) {
        return readItineraries(path, sink, instance.solutionItineraries, &lines.solutionItineraries);
    });
    readInto(instance, InputFile::Rotations, [&](const std::string& path) {
        return readPlannedRotations(path, sink, instance.initialRotations, instance.flights, &lines.initialRotations);
    });
    readInto(instance, InputFile::Aircraft, [&](const std::string& path) {
        return readAircraft(path, sink, instance.aircraftList, instance.initialRotations, &lines.aircraft);
    });
    readInto(instance, InputFile::SolutionRotations, [&](const std::string& path) {
        return readSolutionRotations(path, sink, instance.solutionRotations, &lines.solutionRotations);
    });
    readInto(instance, InputFile::SolutionRotations, [&](const std::string& path) {
        return readSolutionAssignment(path, sink, instance.aircraftList, instance.cancelledRotations,
                                      &lines.cancelledRotations);
    });
    readInto(instance, InputFile::AltFlights, [&](const std::string& path) {
        return readAltFlights(path, sink, instance.altFlights, &lines.altFlights);
    });
    readInto(instance, InputFile::Positions, [&](const std::string& path) {
        return readAircraftPositions(path, sink, instance.aircraftPositions, instance.aircraftList);
    });
    readInto(instance, InputFile::Config,
             [&](const std::string& path) { return readCostConfig(path, sink, instance.config); });
    return instance;
}

// The passenger pass, then the flight operating cost, then the location penalty.
CostReport evaluateCosts(const Instance& instance, DiagnosticSink& sink, std::vector<ItineraryCost>* perItinerary) {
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
    bookOperatingCost(instance.aircraftList, instance.solutionRotations, instance.initialRotations,
                      instance.cancelledRotations, instance.altFlights, instance.flights, sink, report);
    bookLocationPenalties(instance.aircraftList, instance.airports, instance.aircraftPositions, instance.config,
                          report);
    report.Alpha = instance.config.Alpha;
    report.Beta = instance.config.Beta;
    report.Gamma = instance.config.Gamma;
    return report;
}

} // namespace ZORLAN
