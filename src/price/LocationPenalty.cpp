// "Penalties for non-compliant location of aircraft". An expected aircraft matched by one of the
// same model and seats costs nothing, by the same model only penaltyConfig, by the same family only
// penaltyModel, by nothing penaltyFamily; aircraft beyond what an airport expects cost nothing.
#include "price/LocationPenalty.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "domain/ListIndex.h"

namespace ZORLAN {

using boost::gregorian::date;
using boost::posix_time::time_duration;

namespace {

// Lowers the count of a key only if the map already holds it, so a model or family that one side
// lacks gets no new entry.
void subtractWherePresent(AircraftCounts& counts, const std::string& key, long long amount) {
    const auto entry = counts.find(key);
    if (entry != counts.end()) {
        entry->second -= amount;
    }
}

// An aircraft with rotations counts where it ends once its last flight has landed by the window's
// end; an arrival time of 24 hours or more falls on a later day.
bool landedByWindowEnd(const Aircraft& aircraft, const TimeInterval& window) {
    // An aircraft without rotations always counts at its final airport.
    if (!aircraft.hasRotations()) {
        return true;
    }
    const Rotation& last = aircraft.getLastRotation();
    date arrivalDay = last.getRotationDate();
    time_duration arrivalTime = last.getRotationFlight().getArrTime();
    // Moves whole days out of a late arrival time. For example, 26:30 on day D gives hours 26 and
    // days 1, so the arrival becomes day D+1 at 2:30.
    if (arrivalTime.hours() > 23) {
        const long long days = arrivalTime.hours() / 24;
        arrivalDay = arrivalDay + boost::gregorian::date_duration(days);
        arrivalTime -= time_duration(static_cast<int>(days * 24), 0, 0);
    }
    // The first clause has failed, so the second can hold only on the window's end day, at or
    // before its end time; landing exactly at the end time still counts.
    return arrivalDay < window.getEndDate() ||
           (arrivalDay <= window.getEndDate() && arrivalTime <= window.getEndTime());
}

// The fields of aircraft equality, compared as fields: a NUL byte is an ordinary character of a
// word, so no joined text could keep two different types apart.
struct AircraftType {
    // These are views into the aircraft's own strings, so a type is valid only while that aircraft
    // lives, as the list's entries do throughout fillActualPositions.
    std::string_view family;
    std::string_view model;
    int first;
    int business;
    int economy;

    explicit AircraftType(const Aircraft& aircraft)
        : family(aircraft.getFamily()), model(aircraft.getModel()), first(aircraft.getFirstCabinCapacity()),
          business(aircraft.getBusinessCabinCapacity()), economy(aircraft.getEcoCabinCapacity()) {}
    bool operator==(const AircraftType& other) const {
        return family == other.family && model == other.model && first == other.first && business == other.business &&
               economy == other.economy;
    }
};

struct AircraftTypeHash {
    // Combines the hashes of the family, the model and the three seat counts into one, so types
    // that are equal under operator== always hash alike.
    std::size_t operator()(const AircraftType& type) const {
        std::size_t hash = std::hash<std::string_view>()(type.family);
        const auto mix = [&hash](std::size_t value) {
            hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
        };
        mix(std::hash<std::string_view>()(type.model));
        mix(std::hash<int>()(type.first));
        mix(std::hash<int>()(type.business));
        mix(std::hash<int>()(type.economy));
        return hash;
    }
};

// Copies every configuration key with its count, in the map's order; because it is called before
// matching, it keeps the counts as found.
std::vector<AircraftTypeCount> typeCounts(const AircraftCounts& configurations) {
    std::vector<AircraftTypeCount> counts;
    for (const auto& entry : configurations) {
        counts.push_back(AircraftTypeCount{entry.first, entry.second});
    }
    return counts;
}

} // namespace

std::string familyKey(const Aircraft& aircraft) { return aircraft.getFamily(); }

std::string modelKey(const Aircraft& aircraft) { return aircraft.getModel(); }

// The model, a space, then the first, business and economy seats: model M1 with 0, 12 and 150
// seats gives "M1 0/12/150".
std::string configurationKey(const Aircraft& aircraft) {
    return aircraft.getModel() + " " + std::to_string(aircraft.getFirstCabinCapacity()) + "/" +
           std::to_string(aircraft.getBusinessCabinCapacity()) + "/" + std::to_string(aircraft.getEcoCabinCapacity());
}

// Returns the text before the first space, which is the model for a key made by configurationKey;
// a key with no space is returned whole.
std::string modelOfConfigurationKey(const std::string& key) { return key.substr(0, key.find(' ')); }

// Adds each entry with a positive count under the key that `key` makes of its aircraft, so
// aircraft sharing a key sum together.
void addCounts(const std::vector<std::pair<Aircraft, int>>& aircraftCounts, AircraftCounts& counts, AircraftKey key) {
    for (const auto& entry : aircraftCounts) {
        if (entry.second > 0) {
            counts[key(entry.first)] += entry.second;
        }
    }
}

// Maps each airport code to the distinct aircraft types that ended there and had landed by the
// window's end, each with how many. With expectedPositions given, airports with neither kind of
// aircraft are left out, and each type is kept as a copy without rotations. With none given, every
// listed airport gets an entry, possibly empty, holding a full copy of the first aircraft of each
// type.
void fillActualPositions(AircraftPositionsMap& actualPositions, const std::vector<Aircraft>& aircraftList,
                         const std::vector<Airport>& airports, const TimeInterval& recoveryWindow,
                         const AircraftPositionsMap* expectedPositions) {
    const ListIndex<std::string_view> aircraftByFinalAirport(
        aircraftList, [](const Aircraft& a) { return std::string_view(a.getFinalAirportCode()); });
    std::unordered_set<std::string> done;
    for (const Airport& airport : airports) {
        const std::string code = airport.getIataCode();
        if (expectedPositions != nullptr && aircraftByFinalAirport.first(code) < 0 &&
            expectedPositions->count(code) == 0) {
            continue; // nothing landed, nothing expected: no penalty, and nothing to remember
        }
        if (!done.insert(code).second) {
            continue; // a repeated code gives the same list again
        }
        std::vector<std::pair<Aircraft, int>> present;
        // Gives each type its slot in present: three aircraft, two of one type and one of another,
        // give two pairs with counts 2 and 1.
        std::unordered_map<AircraftType, std::size_t, AircraftTypeHash> typeIndex;
        aircraftByFinalAirport.forEach(code, [&](std::size_t index) {
            const Aircraft& aircraft = aircraftList[index];
            if (!landedByWindowEnd(aircraft, recoveryWindow)) {
                return; // still on its way at the window's end
            }
            const AircraftType type(aircraft);
            const auto known = typeIndex.find(type);
            if (known != typeIndex.end()) {
                ++present[known->second].second;
            } else {
                typeIndex.emplace(type, present.size());
                if (expectedPositions != nullptr) {
                    // The penalty reads the type alone: a copy of the whole aircraft would copy its
                    // rotations too (a million, on odd input).
                    present.emplace_back(Aircraft(aircraft.getModel(), aircraft.getFamily(),
                                                  aircraft.getFirstCabinCapacity(), aircraft.getBusinessCabinCapacity(),
                                                  aircraft.getEcoCabinCapacity()),
                                         1);
                } else {
                    present.emplace_back(aircraft, 1);
                }
            }
        });
        actualPositions[code] = std::move(present);
    }
}

// emplace keeps the first family met for a model; a later aircraft of that model that names
// another family does not replace it.
FamilyFinder::FamilyFinder(const std::vector<Aircraft>& aircraftList) {
    for (const Aircraft& aircraft : aircraftList) {
        families.emplace(aircraft.getModel(), aircraft.getFamily());
    }
}

// A model that no aircraft carries gives an empty string.
std::string FamilyFinder::familyOf(const std::string& model) const {
    const auto found = families.find(model);
    return found == families.end() ? std::string() : found->second;
}

// Runs three passes, each on what the earlier ones left. Suppose two M1 of seats S in family F are
// expected, and one M1 of seats S and one M1 of other seats are found. Pass 1 matches one aircraft
// and takes it off every map on both sides. Pass 2 matches the other by model, for one config
// penalty. Pass 3 then finds F at zero on both sides and adds nothing.
void matchExpectedAircraft(AircraftCounts& actualFamilies, AircraftCounts& expectedFamilies,
                           AircraftCounts& actualModels, AircraftCounts& expectedModels, AircraftCounts& actualConfigs,
                           AircraftCounts& expectedConfigs, const FamilyFinder& families, const PenaltyRates& rates,
                           double& configAmount, double& modelAmount, double& familyAmount) {
    // 1. Same model and seats: no penalty.
    for (auto& expected : expectedConfigs) {
        const auto actual = actualConfigs.find(expected.first);
        if (actual == actualConfigs.end()) {
            continue;
        }
        const long long matched = std::min(actual->second, expected.second);
        actual->second -= matched;
        expected.second -= matched;
        // The model and its family are reduced as well, so passes 2 and 3 do not count these
        // aircraft again.
        const std::string model = modelOfConfigurationKey(expected.first);
        const std::string family = families.familyOf(model);
        subtractWherePresent(actualModels, model, matched);
        subtractWherePresent(expectedModels, model, matched);
        subtractWherePresent(actualFamilies, family, matched);
        subtractWherePresent(expectedFamilies, family, matched);
    }
    // 2. Same model, other seats.
    for (auto& expected : expectedModels) {
        const auto actual = actualModels.find(expected.first);
        if (actual == actualModels.end()) {
            continue;
        }
        const long long matched = std::min(actual->second, expected.second);
        actual->second -= matched;
        expected.second -= matched;
        const std::string family = families.familyOf(expected.first);
        subtractWherePresent(actualFamilies, family, matched);
        subtractWherePresent(expectedFamilies, family, matched);
        // Each aircraft matched by model alone costs the config rate once.
        configAmount += rates.config * static_cast<double>(matched);
    }
    // 3. Same family, other model; or nothing of the family at all.
    for (const auto& expected : expectedFamilies) {
        const auto actual = actualFamilies.find(expected.first);
        if (actual != actualFamilies.end()) {
            // Of what is left, as many as both sides hold cost the model rate, and the expected
            // ones beyond that cost the family rate. For example, 3 expected against 1 found give
            // one model penalty and two family ones. Found aircraft beyond those expected cost
            // nothing, since max stops at zero.
            modelAmount += rates.model * static_cast<double>(std::min(expected.second, actual->second));
            familyAmount += rates.family * static_cast<double>(std::max(expected.second - actual->second, 0LL));
        } else {
            // No aircraft of the family was found, so every expected one left costs the family
            // rate.
            familyAmount += rates.family * static_cast<double>(expected.second);
        }
    }
}

// Airport by airport in code order; airports that only position.csv names are not visited.
void bookLocationPenalties(const std::vector<Aircraft>& aircraftList, const std::vector<Airport>& airports,
                           const AircraftPositionsMap& expectedPositions, const CostConfig& config,
                           CostReport& totals, std::vector<AirportPenalty>* perAirport) {
    // Cleared first, so the list holds only this call's airports.
    if (perAirport != nullptr) {
        perAirport->clear();
    }
    AircraftPositionsMap actualPositions;
    // Passing the expected positions lets the fill skip airports with nothing landed and nothing
    // expected, and keep type-only copies.
    fillActualPositions(actualPositions, aircraftList, airports, config.recoveryWindow, &expectedPositions);
    const FamilyFinder families(aircraftList);
    const PenaltyRates rates{config.penaltyFamily, config.penaltyModel, config.penaltyConfig};
    // An airport that is expected to hold aircraft but where none landed in time still has an
    // entry, an empty list, so its whole expectation is charged.
    for (const auto& airport : actualPositions) {
        AircraftCounts actualFamilies, actualModels, actualConfigs;
        AircraftCounts expectedFamilies, expectedModels, expectedConfigs;
        addCounts(airport.second, actualFamilies, familyKey);
        addCounts(airport.second, actualModels, modelKey);
        addCounts(airport.second, actualConfigs, configurationKey);
        // An airport with aircraft but no expectation keeps its expected maps empty, and since
        // surplus aircraft cost nothing, its penalty is zero.
        const auto expected = expectedPositions.find(airport.first);
        if (expected != expectedPositions.end()) {
            addCounts(expected->second, expectedFamilies, familyKey);
            addCounts(expected->second, expectedModels, modelKey);
            addCounts(expected->second, expectedConfigs, configurationKey);
        }
        AirportPenalty share;
        if (perAirport != nullptr) {
            // Before matching, which uses the counts up.
            share.expected = typeCounts(expectedConfigs);
            share.found = typeCounts(actualConfigs);
        }
        double configAmount = 0.0;
        double modelAmount = 0.0;
        double familyAmount = 0.0;
        matchExpectedAircraft(actualFamilies, expectedFamilies, actualModels, expectedModels, actualConfigs,
                              expectedConfigs, families, rates, configAmount, modelAmount, familyAmount);
        const double penalty = (familyAmount + modelAmount) + configAmount;
        totals.penaltiesCost += penalty;
        // Every airport adds to the total, but only one with a nonzero penalty is listed in
        // perAirport.
        if (perAirport != nullptr && penalty != 0.0) {
            share.airport = airport.first;
            share.locationPenalty = penalty;
            perAirport->push_back(std::move(share));
        }
    }
}

} // namespace ZORLAN
