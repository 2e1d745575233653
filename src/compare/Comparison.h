#ifndef ZORLAN_COMPARE_COMPARISON_H
#define ZORLAN_COMPARE_COMPARISON_H

// What changed between two audited solutions of one instance: the cost lines, the findings, the
// aircraft rotations, and the itineraries, flights and airports whose amounts moved most.

#include <array>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian_types.hpp>

#include "audit/Audit.h"
#include "audit/Finding.h"
#include "domain/CostModel.h"

namespace ZORLAN {

// One amount in the base solution, in the new one, and new minus base.
struct AmountChange {
    double base = 0.0;
    double candidate = 0.0;
    double delta = 0.0;
};

// The nine cost lines, in the order of kCostLines.
inline constexpr std::size_t kComparedLineCount = std::size(kCostLines);

// Findings are matched by rule and keys (aircraft, flight, date, itinerary, cabin, airport; a
// finding with none by file and message), one for one. Inherited findings, which the planned
// operation has already, are counted apart and never fixed or new.
struct FindingChanges {
    std::vector<Finding> fixed; // in the base only, in the base's order
    std::vector<Finding> added; // in the new solution only, in its order
    std::vector<std::size_t> fixedAt; // their places in the base's findings
    std::vector<std::size_t> addedAt; // and in the new solution's
    std::size_t kept = 0;
    std::size_t inheritedBase = 0;
    std::size_t inheritedCandidate = 0;
};

// A flight an aircraft flies, with its times in seconds since 1970 (as the audit counts them).
struct Leg {
    int flight = 0;
    boost::gregorian::date date;
    std::string origin;
    std::string destination;
    long long departure = 0;
    long long arrival = 0;
};

struct Retiming {
    Leg base;
    Leg candidate;
};

// An aircraft whose rotation differs: dated flights it flies only in the new solution, only in the
// base, or in both at other times or between other airports.
struct AircraftChange {
    std::string aircraft;
    std::vector<Leg> added;
    std::vector<Leg> removed;
    std::vector<Retiming> retimed;
};

// An entity's amounts in both solutions; `weightedDelta` is what its change adds to the total.
struct ItineraryChange {
    int itinerary = 0;
    ItineraryCost base;
    ItineraryCost candidate;
    double weightedDelta = 0.0;
};

struct FlightChange {
    int flight = 0;
    boost::gregorian::date date;
    std::string aircraft; // the new solution's, else the base's
    FlightCost base;
    FlightCost candidate;
    double weightedDelta = 0.0;
};

struct AirportChange {
    std::string airport;
    AirportPenalty base;
    AirportPenalty candidate;
    double weightedDelta = 0.0;
};

struct CompareOptions {
    std::size_t top = 20; // itineraries, flights and airports kept, largest weighted change first; 0 all
};

struct Comparison {
    std::array<AmountChange, kComparedLineCount> lines;
    AmountChange total;
    FindingChanges findings;
    std::vector<AircraftChange> aircraft; // aircraft.csv order, then aircraft named by rotations only
    std::vector<ItineraryChange> itineraries;
    std::vector<FlightChange> flights;
    std::vector<AirportChange> airports;
    // How many changed before the top ones were kept.
    std::size_t itinerariesChanged = 0;
    std::size_t flightsChanged = 0;
    std::size_t airportsChanged = 0;
    // The new solution costs more, or has an error finding the base lacks.
    bool worse = false;
};

// Both runs are of the same instance.
Comparison compareSolutions(const AuditRun& base, const AuditRun& candidate, const CompareOptions& options);

// Exit statuses of the comparison.
constexpr int EXIT_COMPARED = 0;
constexpr int EXIT_COMPARED_WORSE = 1; // only with --fail-if-worse
constexpr int EXIT_COMPARE_BAD_INPUT = 2;

} // namespace ZORLAN

#endif
