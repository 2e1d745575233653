#ifndef ZORLAN_LOCATIONPENALTY_H
#define ZORLAN_LOCATIONPENALTY_H

// The location penalty: per airport, the aircraft that end the recovery window there against the
// types position.csv expects, matched by configuration, then model, then family.

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "domain/Aircraft.h"
#include "domain/AircraftPositions.h"
#include "domain/Airport.h"
#include "domain/CostModel.h"
#include "domain/TimeInterval.h"

namespace ZORLAN {

typedef std::map<std::string, long long> AircraftCounts; // key of an aircraft type to a count
typedef std::string (*AircraftKey)(const Aircraft&);

std::string familyKey(const Aircraft& aircraft);
std::string modelKey(const Aircraft& aircraft);
std::string configurationKey(const Aircraft& aircraft); // "M1 0/12/150"
std::string modelOfConfigurationKey(const std::string& key);

// Adds each positive count under the key of its aircraft.
void addCounts(const std::vector<std::pair<Aircraft, int>>& aircraftCounts, AircraftCounts& counts, AircraftKey key);

// Every airport of the list, with the aircraft types that have landed there by the window's end.
// With `expectedPositions`, an airport where no aircraft has landed and none is expected is left
// out: its penalty is nothing (a list of a million such airports would otherwise be held twice), and
// each type is kept in its type-record form, without the aircraft's rotations.
void fillActualPositions(AircraftPositionsMap& actualPositions, const std::vector<Aircraft>& aircraftList,
                         const std::vector<Airport>& airports, const TimeInterval& recoveryWindow,
                         const AircraftPositionsMap* expectedPositions = nullptr);

// Model to the family of the first aircraft of that model.
class FamilyFinder {
public:
    explicit FamilyFinder(const std::vector<Aircraft>& aircraftList);
    std::string familyOf(const std::string& model) const;

private:
    std::unordered_map<std::string, std::string> families;
};

struct PenaltyRates {
    double family = 0.0; // an expected aircraft with nothing of its family there
    double model = 0.0;  // matched by the family only
    double config = 0.0; // matched by the model only
};

// The three matching stages over one airport's counts, which they change; adds to the amounts.
void matchExpectedAircraft(AircraftCounts& actualFamilies, AircraftCounts& expectedFamilies,
                           AircraftCounts& actualModels, AircraftCounts& expectedModels, AircraftCounts& actualConfigs,
                           AircraftCounts& expectedConfigs, const FamilyFinder& families, const PenaltyRates& rates,
                           double& configAmount, double& modelAmount, double& familyAmount);

// With `perAirport`, each airport with a penalty, in the order the total adds them (code order).
void bookLocationPenalties(const std::vector<Aircraft>& aircraftList, const std::vector<Airport>& airports,
                           const AircraftPositionsMap& expectedPositions, const CostConfig& config, CostReport& totals,
                           std::vector<AirportPenalty>* perAirport = nullptr);

} // namespace ZORLAN

#endif
