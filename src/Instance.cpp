#include "Instance.h"

#include "Const.h"
#include "Costs.h"
#include "Distance.h"

namespace ZORLAN {

// First cut: the static operations in the fixed order, their state copied into the value.
Instance loadInstance(const InputLocation& location, DiagnosticSink& sink) {
    setProcessSink(&sink);
    struct Restore {
        ~Restore() { setProcessSink(nullptr); }
    } restore;
    Instance instance;
    instance.location = location;
    const std::string& instanceDirectory = location.instanceDirectory;
    const std::string& solutionDirectory = location.solutionDirectory;
    DataManager::completeFlightList(instanceDirectory, instance.flights);
    DataManager::completeAirportList(instanceDirectory, instance.airports);
    Distance::distances.clear();
    Distance::LoadDistances(instanceDirectory);
    instance.distances = Distance::distances;
    DataManager::completeItineraryList(instance.initialItineraries, location.pathOf(InputFile::Itineraries));
    DataManager::completeItineraryList(instance.solutionItineraries, location.pathOf(InputFile::SolutionItineraries));
    DataManager::completeRotationList(instanceDirectory, instance.initialRotations, instance.flights);
    DataManager::completeAircraftList(instanceDirectory, instance.aircraftList, instance.flights,
                                      instance.initialRotations);
    DataManager::completeRotationList(instance.solutionRotations, location.pathOf(InputFile::SolutionRotations));
    DataManager::completeSolAircraftFlightList(solutionDirectory, instance.aircraftList, instance.cancelledRotations);
    DataManager::completeAltFlightList(instanceDirectory, instance.altFlights);
    DataManager::ReadAircraftPositionsMap(instanceDirectory, instance.aircraftPositions, instance.aircraftList);
    Costs::Reset();
    Costs::LoadCostsCoefficients(instanceDirectory);
    CostConfig& config = instance.config;
    config.recoveryWindow = Costs::GetRecoveryWindow();
    config.delayCoefficients = Costs::delayCoefficients;
    config.outboundCancellationCoefficients = Costs::outboundCancellationCoefficients;
    config.inboundCancellationCoefficients = Costs::inboundCancellationCoefficients;
    config.downgradingCoefficients = Costs::downgradingCoefficients;
    config.penaltyFamily = Costs::penaltyFamily;
    config.penaltyModel = Costs::penaltyModel;
    config.penaltyConfig = Costs::penaltyConfig;
    config.Alpha = Costs::Alpha;
    config.Beta = Costs::Beta;
    config.Gamma = Costs::Gamma;
    return instance;
}

CostReport evaluateCosts(const Instance& instance, DiagnosticSink& sink, std::vector<ItineraryCost>* /*perItinerary*/) {
    setProcessSink(&sink);
    struct Restore {
        ~Restore() { setProcessSink(nullptr); }
    } restore;
    Distance::distances = instance.distances;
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
