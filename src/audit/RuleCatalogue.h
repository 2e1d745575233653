#ifndef ZORLAN_AUDIT_RULECATALOGUE_H
#define ZORLAN_AUDIT_RULECATALOGUE_H

// Every rule the audit knows: its id, its severity and one line on what it means. The help text,
// the --ignore check and the README's rule table all come from this one list.

#include <array>
#include <string_view>

#include "audit/Finding.h"

namespace ZORLAN {

struct RuleInfo {
    std::string_view id;
    Severity severity;
    std::string_view meaning;
};

inline constexpr std::array<RuleInfo, 35> kAuditRules{{
    {"aircraft.unknown", Severity::Error, "a flown row names an aircraft that aircraft.csv lacks"},
    {"airport.unknown", Severity::Error, "a flown flight's origin or destination is not in airports.csv"},
    {"flight.duplicate", Severity::Error,
     "a dated flight appears more than once (flown twice, or flown and cancelled)"},
    {"flight.unaccounted", Severity::Error,
     "a planned dated flight is neither flown nor cancelled in sol_rotations.csv"},
    {"flight.early-departure", Severity::Error, "a scheduled flight departs before its scheduled time"},
    {"disruption.cancelled-flown", Severity::Error, "a flight that alt_flights.csv cancels on that date is flown"},
    {"disruption.delay-not-applied", Severity::Error,
     "a delayed flight departs before its scheduled time plus the delay"},
    {"aircraft.continuity", Severity::Error,
     "an aircraft's first flight does not leave from its initial airport, or a flight does not leave "
     "from where the previous one landed"},
    {"aircraft.overlap", Severity::Error, "a flight departs before the aircraft's previous flight has landed"},
    {"aircraft.turnaround", Severity::Error,
     "ground time between consecutive flights below the aircraft's minimum turn-round time"},
    {"aircraft.range", Severity::Error, "block time above the aircraft's range"},
    {"maintenance.overlap", Severity::Error, "a flight overlaps the aircraft's maintenance slot"},
    {"maintenance.position", Severity::Error, "the aircraft is not at the slot's airport when the slot starts"},
    {"seats.capacity", Severity::Error,
     "passengers of a dated flight in one cabin above the seats of the aircraft flying it"},
    {"itinerary.unknown", Severity::Error, "a solution itinerary number that itineraries.csv lacks"},
    {"itinerary.unaccounted", Severity::Error,
     "an initial itinerary with no solution itinerary (its passengers vanish unpriced)"},
    {"itinerary.passengers", Severity::Error, "solution passengers of an itinerary number above the initial count"},
    {"itinerary.flight-not-flown", Severity::Error, "a segment on a dated flight that the solution does not fly"},
    {"itinerary.chain", Severity::Error, "a segment does not leave from where the previous one landed"},
    {"itinerary.min-connection", Severity::Error, "a connection shorter than the minimum (--min-connection)"},
    {"itinerary.origin", Severity::Error, "the first segment leaves from another airport than the initial itinerary's"},
    {"input.missing-file", Severity::Error, "an input file could not be opened (exit status 2)"},
    {"input.separator", Severity::Error,
     "fields joined by \";\" or \",\" (a spreadsheet's export): each joined word reads as one field"},
    {"input.date-outside", Severity::Error,
     "a date more than a year from the recovery window (a four-digit year 2008 reads as 4008)"},
    {"input.empty-file", Severity::Error, "a file whose records the score needs holds none"},
    {"input.config-values", Severity::Error,
     "config.csv line 6 or 7 stores no group of three numbers: its penalties or weights are 0"},
    {"itinerary.max-connection", Severity::Warning, "a connection longer than the maximum (--max-connection)"},
    {"itinerary.destination", Severity::Warning,
     "the trip ends at another airport than the initial itinerary's: priced as misrouted"},
    {"flight.block-time-changed", Severity::Warning, "a scheduled flight flown with another block time"},
    {"maintenance.flight-time", Severity::Warning,
     "flying minutes from the window's start to the maintenance slot's start above the slot's limit"},
    {"window.outside-change", Severity::Warning,
     "a flight departing outside the recovery window is retimed, reassigned or cancelled"},
    {"input.warning", Severity::Warning,
     "a value the checker had to choose (a missing distance type, an unknown cabin code, ...)"},
    {"position.mismatch", Severity::Info,
     "an airport ends the window without an aircraft type that position.csv expects (already priced)"},
    {"transit.short", Severity::Info, "a ground time between the minimum transit time and the minimum turn-round time"},
    {"itinerary.delay", Severity::Info, "a delayed itinerary as the checker prices it (the checker's delay lines)"},
}};

// The rule with this id, or nullptr.
inline const RuleInfo* findRule(std::string_view id) {
    for (const RuleInfo& rule : kAuditRules) {
        if (rule.id == id) {
            return &rule;
        }
    }
    return nullptr;
}

inline std::string_view severityName(Severity severity) {
    switch (severity) {
    case Severity::Error:
        return "error";
    case Severity::Warning:
        return "warning";
    case Severity::Info:
        return "info";
    }
    return "error";
}

} // namespace ZORLAN

#endif
