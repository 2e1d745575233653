/*
 * Declares every rule the audit can report as an enum, with a compile-time table giving each rule
 * its dotted id, its severity and a one-line meaning. The table must list the rules in enum order,
 * which a static_assert enforces, so finding a rule's entry is a plain array index by the enum
 * value. Names are matched either as a whole id or as a family, the part of an id before its dot.
 * That is how an --ignore name is tested against a rule and accepted as known. severityName turns
 * a severity into its lower-case word.
 */
#ifndef ZORLAN_AUDIT_RULECATALOGUE_H
#define ZORLAN_AUDIT_RULECATALOGUE_H

// Every rule the audit knows: its id, its severity and one line on what it means. The help text,
// the --ignore check and the README's rule table all come from this one list.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ZORLAN {

// Every Error entry comes first in the table, then the Warnings, then the last three Info rules.
enum class Severity { Error, Warning, Info };

// The rules, in the catalogue's order; a finding names its rule by one of these.
enum class Rule : std::uint8_t {
    // Each enumerator's value is its entry's index in kAuditRules, so a new rule goes into both
    // lists at the same place. The order follows the table's grouping by severity rather than by
    // id family, which is why input.* and itinerary.* rules appear in more than one run.
    AircraftUnknown,
    AirportUnknown,
    FlightDuplicate,
    FlightUnaccounted,
    FlightEarlyDeparture,
    FlightRouteChanged,
    DisruptionCancelledFlown,
    DisruptionDelayNotApplied,
    AircraftContinuity,
    AircraftOverlap,
    AircraftTurnaround,
    AircraftRange,
    MaintenanceOverlap,
    MaintenancePosition,
    SeatsCapacity,
    ItineraryUnknown,
    ItineraryUnaccounted,
    ItineraryPassengers,
    ItineraryPassengersMissing,
    ItineraryBookingChanged,
    ItineraryFlightNotFlown,
    ItineraryChain,
    ItineraryMinConnection,
    ItineraryOrigin,
    ItineraryRebookedEarlier,
    InputMissingFile,
    InputSeparator,
    InputDateOutside,
    InputEmptyFile,
    InputConfigValues,
    ItineraryMaxConnection,
    ItineraryDestination,
    FlightBlockTimeChanged,
    MaintenanceFlightTime,
    WindowOutsideChange,
    WindowNewFlightOutside,
    FlightNumberReused,
    InputDistanceMissing,
    InputDistanceUndefined,
    InputAfterMarker,
    InputValueUnread,
    InputPlannedAircraftUnknown,
    InputAircraftRepeated,
    InputDelayInvalid,
    InputArrivalBeforeDeparture,
    InputMaintenanceIncomplete,
    InputPassengersNegative,
    InputCabinUnknown,
    PositionMismatch,
    TransitShort,
    ItineraryDelay,
};

// The id is the name matched against --ignore, written as family, dot, rule. The string views
// point at string literals, so the table can be constexpr.
struct RuleInfo {
    Rule rule;
    std::string_view id;
    Severity severity;
    std::string_view meaning;
};

// The size must equal the number of enumerators, 51. An initializer list that is too long fails to
// compile. One that is too short leaves trailing entries value-initialized, with rule
// AircraftUnknown (0) at an index above 0, and the static_assert below then fails.
inline constexpr std::array<RuleInfo, 51> kAuditRules{{
    {Rule::AircraftUnknown, "aircraft.unknown", Severity::Error, "a flown row names an aircraft that aircraft.csv lacks"},
    {Rule::AirportUnknown, "airport.unknown", Severity::Error, "a flown flight's origin or destination is not in airports.csv"},
    {Rule::FlightDuplicate, "flight.duplicate", Severity::Error,
     "a dated flight appears more than once (flown twice, or flown and cancelled)"},
    {Rule::FlightUnaccounted, "flight.unaccounted", Severity::Error,
     "a planned dated flight is neither flown nor cancelled in sol_rotations.csv"},
    {Rule::FlightEarlyDeparture, "flight.early-departure", Severity::Error, "a scheduled flight departs before its scheduled time"},
    {Rule::FlightRouteChanged, "flight.route-changed", Severity::Error,
     "a scheduled flight flown between other airports than flights.csv gives its number"},
    {Rule::DisruptionCancelledFlown, "disruption.cancelled-flown", Severity::Error, "a flight that alt_flights.csv cancels on that date is flown"},
    {Rule::DisruptionDelayNotApplied, "disruption.delay-not-applied", Severity::Error,
     "a delayed flight departs before its scheduled time plus the delay"},
    {Rule::AircraftContinuity, "aircraft.continuity", Severity::Error,
     "an aircraft's first flight does not leave from its initial airport, or a flight does not leave "
     "from where the previous one landed"},
    {Rule::AircraftOverlap, "aircraft.overlap", Severity::Error, "a flight departs before the aircraft's previous flight has landed"},
    {Rule::AircraftTurnaround, "aircraft.turnaround", Severity::Error,
     "ground time between consecutive flights below the aircraft's minimum turn-round time"},
    {Rule::AircraftRange, "aircraft.range", Severity::Error, "block time above the aircraft's range"},
    {Rule::MaintenanceOverlap, "maintenance.overlap", Severity::Error, "a flight overlaps the aircraft's maintenance slot"},
    {Rule::MaintenancePosition, "maintenance.position", Severity::Error, "the aircraft is not at the slot's airport when the slot starts (in the air only when that "
     "flight neither leaves from nor goes to it)"},
    {Rule::SeatsCapacity, "seats.capacity", Severity::Error,
     "passengers of a dated flight in one cabin above the seats of the aircraft flying it"},
    {Rule::ItineraryUnknown, "itinerary.unknown", Severity::Error, "a solution itinerary number that itineraries.csv lacks"},
    {Rule::ItineraryUnaccounted, "itinerary.unaccounted", Severity::Error,
     "an initial itinerary with no solution itinerary (its passengers vanish unpriced)"},
    {Rule::ItineraryPassengers, "itinerary.passengers", Severity::Error, "solution passengers of an itinerary number above the initial count"},
    {Rule::ItineraryPassengersMissing, "itinerary.passengers-missing", Severity::Error,
     "solution passengers of an itinerary number below the initial count (the rest vanish unpriced)"},
    {Rule::ItineraryBookingChanged, "itinerary.booking-changed", Severity::Error,
     "a solution itinerary's type or price differs from the initial itinerary's (the costs take the solution's)"},
    {Rule::ItineraryFlightNotFlown, "itinerary.flight-not-flown", Severity::Error, "a segment on a dated flight that the solution does not fly"},
    {Rule::ItineraryChain, "itinerary.chain", Severity::Error, "a segment does not leave from where the previous one landed"},
    {Rule::ItineraryMinConnection, "itinerary.min-connection", Severity::Error, "a connection shorter than the minimum (--min-connection)"},
    {Rule::ItineraryOrigin, "itinerary.origin", Severity::Error, "the first segment leaves from another airport than the initial itinerary's"},
    {Rule::ItineraryRebookedEarlier, "itinerary.rebooked-earlier", Severity::Error,
     "the first segment departs before the booked first segment: the passengers are not at the airport yet"},
    {Rule::InputMissingFile, "input.missing-file", Severity::Error, "an input file could not be opened (exit status 2)"},
    {Rule::InputSeparator, "input.separator", Severity::Error,
     "fields joined by \";\" or \",\" (a spreadsheet's export): each joined word reads as one field"},
    {Rule::InputDateOutside, "input.date-outside", Severity::Error,
     "a date more than a year from the recovery window (a four-digit year 2008 reads as 4008)"},
    {Rule::InputEmptyFile, "input.empty-file", Severity::Error, "a file whose records the score needs holds none"},
    {Rule::InputConfigValues, "input.config-values", Severity::Error,
     "config.csv line 6 or 7 stores no group of three numbers: its penalties or weights are 0"},
    {Rule::ItineraryMaxConnection, "itinerary.max-connection", Severity::Warning, "a connection longer than the maximum (--max-connection)"},
    {Rule::ItineraryDestination, "itinerary.destination", Severity::Warning,
     "the trip ends at another airport than the initial itinerary's (the message says whether the "
     "costs priced it as misrouted)"},
    {Rule::FlightBlockTimeChanged, "flight.block-time-changed", Severity::Warning, "a scheduled flight flown with another block time"},
    {Rule::MaintenanceFlightTime, "maintenance.flight-time", Severity::Warning,
     "flying minutes from the window's start to the maintenance slot's start above the slot's limit"},
    {Rule::WindowOutsideChange, "window.outside-change", Severity::Warning,
     "a flight departing outside the recovery window is retimed, reassigned or cancelled"},
    {Rule::WindowNewFlightOutside, "window.new-flight-outside", Severity::Warning,
     "a flight that rotations.csv does not plan on that date departs outside the recovery window"},
    {Rule::FlightNumberReused, "flight.number-reused", Severity::Warning,
     "a flight number that flights.csv lacks flown on two dates with different routes: the costs price "
     "every row of it from its first row"},
    {Rule::InputDistanceMissing, "input.distance-missing", Severity::Warning, "no distance type for an airport pair that a passenger cost looks up: none is used there"},
    {Rule::InputDistanceUndefined, "input.distance-undefined", Severity::Warning, "downgraded segments fly an airport pair without a distance type: priced with the two-letter key"},
    {Rule::InputAfterMarker, "input.after-marker", Severity::Warning, "lines after a file's end-of-data marker, which are not read"},
    {Rule::InputValueUnread, "input.value-unread", Severity::Warning, "a value a reader could not read (a capacity, a count, a number, a group): taken as 0 or left out"},
    {Rule::InputPlannedAircraftUnknown, "input.planned-aircraft-unknown", Severity::Warning, "rotations.csv plans flights on an aircraft that aircraft.csv lacks: their operating cost is not priced"},
    {Rule::InputAircraftRepeated, "input.aircraft-repeated", Severity::Warning, "an aircraft listed twice in aircraft.csv: the first record counts"},
    {Rule::InputDelayInvalid, "input.delay-invalid", Severity::Warning, "an alt_flights.csv delay below -1, neither a delay nor a cancellation: ignored"},
    {Rule::InputArrivalBeforeDeparture, "input.arrival-before-departure", Severity::Warning, "a flown row lands before it departs (a day suffix such as +1 may be missing)"},
    {Rule::InputMaintenanceIncomplete, "input.maintenance-incomplete", Severity::Warning, "a maintenance slot without its airport or dates: no maintenance rule is checked"},
    {Rule::InputPassengersNegative, "input.passengers-negative", Severity::Warning, "a solution itinerary with a negative passenger count: every cost it adds is negative"},
    {Rule::InputCabinUnknown, "input.cabin-unknown", Severity::Warning, "a segment in a cabin other than F, B or E: it takes no seat, and the costs rank it below E"},
    {Rule::PositionMismatch, "position.mismatch", Severity::Info,
     "an airport ends the window without an aircraft type that position.csv expects (already priced)"},
    {Rule::TransitShort, "transit.short", Severity::Info, "a ground time between the minimum transit time and the minimum turn-round time"},
    {Rule::ItineraryDelay, "itinerary.delay", Severity::Info, "a delayed itinerary as the checker prices it (the checker's delay lines)"},
}};

// Each entry sits at the place of its rule, so that ruleInfo() is an index.
constexpr bool catalogueInRuleOrder() {
    // Evaluated at compile time through the static_assert: the entry at index 5 must carry Rule 5,
    // FlightRouteChanged.
    for (std::size_t index = 0; index < kAuditRules.size(); ++index) {
        if (static_cast<std::size_t>(kAuditRules[index].rule) != index) {
            return false;
        }
    }
    return true;
}
// Without this check ruleInfo could silently return another rule's id and severity for a misplaced
// entry.
static_assert(catalogueInRuleOrder(), "kAuditRules must list the rules in the order of enum Rule");

// 51, the same as the number of enumerators, because the check above ties each entry to one enum
// value.
constexpr std::size_t kRuleCount = kAuditRules.size();

// A direct index with no search, valid only because the static_assert ties every entry to its enum
// value.
constexpr const RuleInfo& ruleInfo(Rule rule) { return kAuditRules[static_cast<std::size_t>(rule)]; }
constexpr std::string_view ruleId(Rule rule) { return ruleInfo(rule).id; }

// The rule with this id, or nullptr.
inline const RuleInfo* findRule(std::string_view id) {
    // A linear search over the 51 entries for an exact id. A family such as "input" finds nothing
    // here; namesRule matches families.
    for (const RuleInfo& rule : kAuditRules) {
        if (rule.id == id) {
            return &rule;
        }
    }
    return nullptr;
}

// Whether `name` names this rule: its id, or its family (the id's part before the dot, e.g.
// "input" for every input.* rule).
inline bool namesRule(std::string_view name, const RuleInfo& rule) {
    // "input" names "input.separator": the id is longer, starts with "input", and the next
    // character is a dot. "inp" does not, because the character after the prefix is 'u'.
    // "itinerary.passengers" matches itself but not "itinerary.passengers-missing", where a '-'
    // follows the prefix. An empty name matches nothing, since no id starts with a dot.
    return rule.id == name || (rule.id.size() > name.size() && rule.id.compare(0, name.size(), name) == 0 &&
                               rule.id[name.size()] == '.');
}

// Whether any of `names` (as --ignore gives them) names this rule.
inline bool namedByAny(const std::vector<std::string>& names, const RuleInfo& rule) {
    // An empty list names no rule, so nothing is ignored.
    for (const std::string& name : names) {
        if (namesRule(name, rule)) {
            return true;
        }
    }
    return false;
}

// Whether `name` is a rule id or a family of the catalogue.
inline bool knownRuleName(std::string_view name) {
    // Accepts a whole id or a family, so both "aircraft" and "aircraft.range" are known names,
    // while "aircraft.rang" is not.
    for (const RuleInfo& rule : kAuditRules) {
        if (namesRule(name, rule)) {
            return true;
        }
    }
    return false;
}

// Gives the lower-case word for each of the three severities.
inline std::string_view severityName(Severity severity) {
    switch (severity) {
    case Severity::Error:
        return "error";
    case Severity::Warning:
        return "warning";
    case Severity::Info:
        return "info";
    }
    // The switch covers every enumerator, so this line is reached only by a value outside them,
    // which falls back to "error".
    return "error";
}

} // namespace ZORLAN

#endif
