// The static operations of Costs, each a thin layer over the value rules: the static state in
// through StaticCostRun (Costs.cpp), the amounts back into the static totals.
#include <iomanip>
#include <iostream>

#include "compat/Costs.h"
#include "compat/StaticCosts.h"
#include "output/CostReport.h"
#include "price/LocationPenalty.h"
#include "price/OperatingCost.h"
#include "price/PassengerPass.h"
#include "read/Readers.h"
#include "text/Const.h"

namespace ZORLAN {

// ---- config.csv ----

// Read over the current static values, so that a line read changes only what it names; what was
// read before an input error stays, as each line is stored as it is read.
void Costs::LoadCostsCoefficients(std::string directory) {
    // Starting from the current static values is what lets a partial file change only the lines it
    // names.
    CostConfig config = staticCostConfig();
    // The destructor writes the config back on every exit, including when readCostConfig throws,
    // so values read before an error are kept.
    struct StoreBack {
        CostConfig& config;
        ~StoreBack() {
            SetRecoveryWindow(config.recoveryWindow);
            // Swap moves the read maps into the statics without copying them; the old maps go to
            // the local config and are dropped with it.
            delayCoefficients.swap(config.delayCoefficients);
            outboundCancellationCoefficients.swap(config.outboundCancellationCoefficients);
            inboundCancellationCoefficients.swap(config.inboundCancellationCoefficients);
            downgradingCoefficients.swap(config.downgradingCoefficients);
            penaltyFamily = config.penaltyFamily;
            penaltyModel = config.penaltyModel;
            penaltyConfig = config.penaltyConfig;
            Alpha = config.Alpha;
            Beta = config.Beta;
            Gamma = config.Gamma;
        }
    } storeBack{config};
    // The directory is joined to the file name as plain text, so it must already end with its
    // separator.
    readCostConfig(directory + CONFIG_INPUT_FILENAME, processSink(), config);
}

// ---- The static operations over the pass ----

void Costs::CalculatePassengerCosts(const std::vector<Itinerary>& solutionItineraries,
                                    const std::vector<Itinerary>& initialItineraries,
                                    const std::vector<Rotation>& solutionRotations,
                                    const std::vector<Rotation>& initialRotations) {
    // The run copies the static config and totals in; its destructor writes the totals back when
    // the function returns.
    StaticCostRun run;
    PassengerPass pass(initialItineraries, solutionRotations, initialRotations, run.config, run.distances, run.sink,
                       run.totals);
    for (const Itinerary& solution : solutionItineraries) {
        // After the loop the flag holds the result for the last itinerary booked, or false when
        // there are none.
        bNotInDestination = false;
        bNotInDestination = pass.book(solution);
    }
}

void Costs::CalculateDelayCost(const Itinerary& solutionItinerary, const std::vector<Itinerary>& initialItineraries,
                               const std::vector<Rotation>& solutionRotations,
                               const std::vector<Rotation>& initialRotations) {
    StaticCostRun run;
    // The pass is a temporary that books the delay straight into run.totals, which are stored back
    // when run goes out of scope.
    PassengerPass(initialItineraries, solutionRotations, initialRotations, run.config, run.distances, run.sink,
                  run.totals)
        .bookDelay(solutionItinerary);
}

bool Costs::NotInDestination(const Itinerary& solutionItinerary, const Itinerary& initialItinerary,
                             const std::vector<Rotation>& solutionRotations,
                             const std::vector<Rotation>& initialRotations) {
    StaticCostRun run;
    // No initial itineraries are needed, because misrouted is given the initial itinerary
    // directly.
    const std::vector<Itinerary> noItineraries;
    PassengerPass pass(noItineraries, solutionRotations, initialRotations, run.config, run.distances, run.sink,
                       run.totals);
    // The result is also kept in bNotInDestination, which CalculateCancelCost reads, so this call
    // must come before that one for the same itinerary.
    bNotInDestination = pass.misrouted(solutionItinerary, initialItinerary);
    return bNotInDestination;
}

void Costs::CalculateCancelCost(const Itinerary& solutionItinerary, const std::vector<Itinerary>& initialItineraries,
                                const std::vector<Rotation>& initialRotations) {
    StaticCostRun run;
    // Cancellation is booked without solution rotations; whether the passenger is misrouted comes
    // from the stored flag instead.
    const std::vector<Rotation> noRotations;
    PassengerPass(initialItineraries, noRotations, initialRotations, run.config, run.distances, run.sink, run.totals)
        .bookCancellation(solutionItinerary, bNotInDestination);
}

void Costs::CalculateDowngradeCost(const Itinerary& solutionItinerary, const std::vector<Itinerary>& initialItineraries,
                                   const std::vector<Rotation>& solutionRotations) {
    StaticCostRun run;
    // Downgrading is booked against the solution rotations only; no initial rotations are passed.
    const std::vector<Rotation> noRotations;
    PassengerPass(initialItineraries, solutionRotations, noRotations, run.config, run.distances, run.sink, run.totals)
        .bookDowngrading(solutionItinerary);
}

bool Costs::ItineraryModified(const std::vector<Segment>& initialSegments,
                              const std::vector<Segment>& solutionSegments) {
    return segmentsDiffer(initialSegments, solutionSegments);
}

void Costs::GetUpperSegmentCabin(std::string& result, const std::vector<Segment>& segments) {
    result = upperCabin(segments);
}

void Costs::GetUpperDistanceType(std::string& result, const std::vector<Segment>& segments,
                                 const std::vector<Rotation>& rotations) {
    // Only the run's distances are used here, but its destructor still stores the totals back
    // unchanged.
    StaticCostRun run;
    // LegFinder is built over the rotations given, which may be the solution's or the initial
    // ones.
    LegFinder legs(rotations);
    result = upperDistanceType(segments, legs, run.distances);
}

// ---- The operational pass ----

double Costs::CalculateCostPerAircraft(const Aircraft& aircraft, const Rotation& rotation) {
    return operatingCostOf(aircraft, rotation);
}

void Costs::CalculateAircraftCost(const std::vector<Aircraft>& aircraftList,
                                  const std::vector<Rotation>& solutionRotations,
                                  const std::vector<Rotation>& initialRotations,
                                  const std::vector<Rotation>& cancelledRotations,
                                  const std::vector<AltFlight>& altFlights, const std::vector<Flight>& flights) {
    StaticCostRun run;
    // Books only the operating costs; the config is not used.
    bookOperatingCost(aircraftList, solutionRotations, initialRotations, cancelledRotations, altFlights, flights,
                      run.sink, run.totals);
}

void Costs::CalculateOperationalCosts(const std::vector<Rotation>& solutionRotations,
                                      const std::vector<Rotation>& initialRotations,
                                      const std::vector<Rotation>& cancelledRotations,
                                      const std::vector<Aircraft>& aircraftList,
                                      const std::vector<AltFlight>& altFlights, const std::vector<Flight>& flights,
                                      const std::vector<Airport>& airports,
                                      const AircraftPositionsMap& aircraftPositions) {
    StaticCostRun run;
    // Operating costs are booked before the location penalties, both into the same run totals.
    bookOperatingCost(aircraftList, solutionRotations, initialRotations, cancelledRotations, altFlights, flights,
                      run.sink, run.totals);
    // The penalty rates come from the config copied from the statics when the run began.
    bookLocationPenalties(aircraftList, airports, aircraftPositions, run.config, run.totals);
}

// ---- The location penalty ----

void Costs::FillAirportDataMap(AircraftPositionsMap& actualPositions, const std::vector<Aircraft>& aircraftList,
                               const std::vector<Airport>& airports) {
    // The recovery window is whatever config.csv or SetRecoveryWindow last stored.
    fillActualPositions(actualPositions, aircraftList, airports, GetRecoveryWindow());
}

void Costs::CreateCompareMap(const std::vector<std::pair<Aircraft, int>>& aircraftCounts, CountMap& counts,
                             KeyFunction key) {
    addCounts(aircraftCounts, counts, key);
}

std::string Costs::GetFamilyKey(const Aircraft& aircraft) { return familyKey(aircraft); }

std::string Costs::GetModelKey(const Aircraft& aircraft) { return modelKey(aircraft); }

std::string Costs::GetConfigKey(const Aircraft& aircraft) { return configurationKey(aircraft); }

std::string Costs::GetAircraftModel(std::string configKey) { return modelOfConfigurationKey(configKey); }

void Costs::CalculateWrongLocationCost(CountMap& actualFamilies, CountMap& expectedFamilies, CountMap& actualModels,
                                       CountMap& expectedModels, CountMap& actualConfigs, CountMap& expectedConfigs,
                                       const std::vector<Aircraft>& aircraftList, double& configAmount,
                                       double& modelAmount, double& familyAmount) {
    // The rates are read straight from the statics and nothing is booked into the totals; the
    // amounts return only through the three out parameters.
    matchExpectedAircraft(actualFamilies, expectedFamilies, actualModels, expectedModels, actualConfigs,
                          expectedConfigs, FamilyFinder(aircraftList),
                          PenaltyRates{penaltyFamily, penaltyModel, penaltyConfig}, configAmount, modelAmount,
                          familyAmount);
}

// ---- The report ----

// The static report leaves standard output in fixed notation with two decimals, as it always has.
void Costs::PrintResults() {
    // The manipulators stay on std::cout after the call, so later output also prints in fixed
    // notation with two decimals.
    std::cout << std::fixed << std::setprecision(2);
    writeCostReport(std::cout, staticTotals());
}

} // namespace ZORLAN
