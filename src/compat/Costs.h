#ifndef ZORLAN_COSTS_H
#define ZORLAN_COSTS_H

// The static interface of the cost model: coefficients, weights and running totals as static
// members, and the operations that fill and print them. Each operation is a thin layer
// (CostOperations.cpp) over the rules, which work on values (domain/CostModel.h) and live one
// family to a unit:
//   read/CostConfigFile.cpp     config.csv (LoadCostsCoefficients)
//   price/PassengerPass.cpp     delay, cancellation and downgrading (CalculatePassengerCosts, ...)
//   price/OperatingCost.cpp     flight operating cost (CalculateOperationalCosts, CalculateAircraftCost)
//   price/LocationPenalty.cpp   aircraft location penalty (FillAirportDataMap, CalculateWrongLocationCost)
//   output/CostReport.cpp       the report (PrintResults)
//   PlainListSearches.cpp       the plain list searches (findItineraryById, FindAircraft, ...)
//   Costs.cpp                   the static state itself

#include <map>
#include <string>
#include <vector>

#include "compat/DataManager.h"
#include "domain/Aircraft.h"
#include "domain/Airport.h"
#include "domain/AltFlight.h"
#include "domain/Flight.h"
#include "domain/Itinerary.h"
#include "domain/Rotation.h"
#include "domain/Segment.h"
#include "domain/TimeInterval.h"

namespace ZORLAN {

class Costs {
public:
    typedef std::map<std::string, long long> CountMap;
    typedef std::string (*KeyFunction)(const Aircraft&);

    // Running totals of the run.
    static double delayCost;
    static double outboundCansellationCost;
    static double inboundCansellationCost;
    static double downgradingCost;
    static double operatingCansellationCost;
    static double operatingDelayCost;
    static double decreaseOperatingCost;
    static double increaseOperatingCost;
    static double penaltiesCost;

    static double penaltyFamily;
    static double penaltyModel;
    static double penaltyConfig;
    static double Alpha;
    static double Beta;
    static double Gamma;

    static std::map<std::string, double> delayCoefficients;
    static std::map<std::string, double> outboundCancellationCoefficients;
    static std::map<std::string, double> inboundCancellationCoefficients;
    static std::map<std::string, double> downgradingCoefficients;

    // Set while the itinerary under evaluation ends elsewhere than planned.
    static bool bNotInDestination;

    static void LoadCostsCoefficients(std::string directory);

    // Passenger pass.
    static void CalculatePassengerCosts(const std::vector<Itinerary>& solutionItineraries,
                                        const std::vector<Itinerary>& initialItineraries,
                                        const std::vector<Rotation>& solutionRotations,
                                        const std::vector<Rotation>& initialRotations);
    static void CalculateDelayCost(const Itinerary& solutionItinerary, const std::vector<Itinerary>& initialItineraries,
                                   const std::vector<Rotation>& solutionRotations,
                                   const std::vector<Rotation>& initialRotations);
    static bool NotInDestination(const Itinerary& solutionItinerary, const Itinerary& initialItinerary,
                                 const std::vector<Rotation>& solutionRotations,
                                 const std::vector<Rotation>& initialRotations);
    static void CalculateCancelCost(const Itinerary& solutionItinerary,
                                    const std::vector<Itinerary>& initialItineraries,
                                    const std::vector<Rotation>& initialRotations);
    static void CalculateDowngradeCost(const Itinerary& solutionItinerary,
                                       const std::vector<Itinerary>& initialItineraries,
                                       const std::vector<Rotation>& solutionRotations);
    static bool ItineraryModified(const std::vector<Segment>& initialSegments,
                                  const std::vector<Segment>& solutionSegments);

    // Searches in list order, first match; a missed itinerary is reported.
    static const Itinerary& findItineraryById(int itineraryNumber, const std::vector<Itinerary>& itineraries);
    static const Rotation& findRotationById(int flightNumber, const std::vector<Rotation>& rotations);
    static void GetUpperSegmentCabin(std::string& result, const std::vector<Segment>& segments);
    static void GetUpperDistanceType(std::string& result, const std::vector<Segment>& segments,
                                     const std::vector<Rotation>& rotations);

    // Operational pass.
    static void CalculateOperationalCosts(const std::vector<Rotation>& solutionRotations,
                                          const std::vector<Rotation>& initialRotations,
                                          const std::vector<Rotation>& cancelledRotations,
                                          const std::vector<Aircraft>& aircraftList,
                                          const std::vector<AltFlight>& altFlights, const std::vector<Flight>& flights,
                                          const std::vector<Airport>& airports,
                                          const AircraftPositionsMap& aircraftPositions);
    static void CalculateAircraftCost(const std::vector<Aircraft>& aircraftList,
                                      const std::vector<Rotation>& solutionRotations,
                                      const std::vector<Rotation>& initialRotations,
                                      const std::vector<Rotation>& cancelledRotations,
                                      const std::vector<AltFlight>& altFlights, const std::vector<Flight>& flights);
    static double CalculateCostPerAircraft(const Aircraft& aircraft, const Rotation& rotation);
    static const Aircraft* FindAircraft(const std::vector<Aircraft>& aircraftList, const std::string& number);
    static const Rotation* FindRotation(const std::vector<Rotation>& rotations, const boost::gregorian::date& date,
                                        int flightNumber);

    // Aircraft location penalty.
    static void FillAirportDataMap(AircraftPositionsMap& actualPositions, const std::vector<Aircraft>& aircraftList,
                                   const std::vector<Airport>& airports);
    static void CreateCompareMap(const std::vector<std::pair<Aircraft, int>>& aircraftCounts, CountMap& counts,
                                 KeyFunction key);
    static std::string GetFamilyKey(const Aircraft& aircraft);
    static std::string GetModelKey(const Aircraft& aircraft);
    static std::string GetConfigKey(const Aircraft& aircraft);
    static std::string GetAircraftModel(std::string configKey);
    static std::string GetAircraftFamily(const std::string& model, const std::vector<Aircraft>& aircraftList);
    static void CalculateWrongLocationCost(CountMap& actualFamilies, CountMap& expectedFamilies, CountMap& actualModels,
                                           CountMap& expectedModels, CountMap& actualConfigs, CountMap& expectedConfigs,
                                           const std::vector<Aircraft>& aircraftList, double& configAmount,
                                           double& modelAmount, double& familyAmount);

    static void PrintResults();

    // The recovery window read from config.csv.
    static const TimeInterval& GetRecoveryWindow();
    static void SetRecoveryWindow(const TimeInterval& window);

    // Back to the start-up state, for tests of the static operations.
    static void Reset();
};

} // namespace ZORLAN

#endif
