#include "Instance.h"

#include <algorithm>

#include "Const.h"
#include "Costs.h"
#include "Distance.h"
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

CostReport evaluateCosts(const Instance& instance, DiagnosticSink& sink, std::vector<ItineraryCost>* /*perItinerary*/) {
    setProcessSink(&sink);
    struct Restore {
        ~Restore() { setProcessSink(nullptr); }
    } restore;
    // Still through the static passes: their state set from the instance.
    Costs::Reset();
    Distance::distances = instance.distances;
    Costs::delayCoefficients = instance.config.delayCoefficients;
    Costs::outboundCancellationCoefficients = instance.config.outboundCancellationCoefficients;
    Costs::inboundCancellationCoefficients = instance.config.inboundCancellationCoefficients;
    Costs::downgradingCoefficients = instance.config.downgradingCoefficients;
    Costs::penaltyFamily = instance.config.penaltyFamily;
    Costs::penaltyModel = instance.config.penaltyModel;
    Costs::penaltyConfig = instance.config.penaltyConfig;
    Costs::Alpha = instance.config.Alpha;
    Costs::Beta = instance.config.Beta;
    Costs::Gamma = instance.config.Gamma;
    Costs::SetRecoveryWindow(instance.config.recoveryWindow);
    Costs::CalculatePassengerCosts(instance.solutionItineraries, instance.initialItineraries,
                                   instance.solutionRotations, instance.initialRotations);
    Costs::CalculateOperationalCosts(instance.solutionRotations, instance.initialRotations,
                                     instance.cancelledRotations, instance.aircraftList, instance.altFlights,
                                     instance.flights, instance.airports, instance.aircraftPositions);
    CostReport report;
    report.delayCost = Costs::delayCost;
    report.outboundCansellationCost = Costs::outboundCansellationCost;
    report.inboundCansellationCost = Costs::inboundCansellationCost;
    report.downgradingCost = Costs::downgradingCost;
    report.operatingCansellationCost = Costs::operatingCansellationCost;
    report.operatingDelayCost = Costs::operatingDelayCost;
    report.decreaseOperatingCost = Costs::decreaseOperatingCost;
    report.increaseOperatingCost = Costs::increaseOperatingCost;
    report.penaltiesCost = Costs::penaltiesCost;
    report.Alpha = instance.config.Alpha;
    report.Beta = instance.config.Beta;
    report.Gamma = instance.config.Gamma;
    return report;
}

double CostReport::total() const {
    const double passengerSum = ((delayCost + outboundCansellationCost) + inboundCansellationCost) + downgradingCost;
    const double airlineSum =
        ((operatingCansellationCost + operatingDelayCost) - decreaseOperatingCost) + increaseOperatingCost;
    return (Beta * passengerSum + Alpha * airlineSum) + Gamma * penaltiesCost;
}

} // namespace ZORLAN
