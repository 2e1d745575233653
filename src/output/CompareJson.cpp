/*
 * Turns a Comparison into one compact JSON object written straight to a stream, in a fixed key
 * order. Most sections are built as nlohmann ordered_json values, which keep keys in insertion
 * order, and then dumped; the finding arrays are streamed as raw text by the audit's own writer,
 * so the outer object is stitched together by hand around those pieces. Dates become ISO strings,
 * moments become minute-precision timestamps, and every amount becomes a {base, new, delta}
 * triple.
 */
#include "output/CompareJson.h"

#include <ostream>
#include <string>
#include <string_view>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <nlohmann/json.hpp>

#include "output/AuditJson.h"

namespace ZORLAN {

namespace {

using nlohmann::ordered_json;

// Special dates (not-a-date-time or infinities) become an empty string instead of a date.
std::string dateText(const boost::gregorian::date& day) {
    return day.is_special() ? std::string() : boost::gregorian::to_iso_extended_string(day);
}

// "2008-05-10T07:00"
std::string momentText(long long seconds) {
    // Seconds are counted from the Unix epoch in UTC. Boost prints "YYYY-MM-DDTHH:MM:SS", and
    // keeping the first 16 characters drops the seconds: 0 becomes "1970-01-01T00:00".
    const boost::posix_time::ptime epoch(boost::gregorian::date(1970, 1, 1));
    const std::string text = boost::posix_time::to_iso_extended_string(epoch + boost::posix_time::seconds(seconds));
    return text.substr(0, 16);
}

ordered_json amounts(const AmountChange& change) {
    return {{"base", change.base}, {"new", change.candidate}, {"delta", change.delta}};
}

// Derives the delta as candidate minus base: 100 and 112.5 give delta 12.5, and 112.5 and 100 give
// -12.5.
ordered_json amounts(double base, double candidate) {
    return amounts(AmountChange{base, candidate, candidate - base});
}

ordered_json legJson(const Leg& leg) {
    return {{"flight", leg.flight},
            {"date", dateText(leg.date)},
            {"origin", leg.origin},
            {"destination", leg.destination},
            {"departure", momentText(leg.departure)},
            {"arrival", momentText(leg.arrival)}};
}

ordered_json aircraftJson(const AircraftChange& change) {
    ordered_json added = ordered_json::array();
    for (const Leg& leg : change.added) {
        added.push_back(legJson(leg));
    }
    ordered_json removed = ordered_json::array();
    for (const Leg& leg : change.removed) {
        removed.push_back(legJson(leg));
    }
    ordered_json retimed = ordered_json::array();
    for (const Retiming& retiming : change.retimed) {
        // Each retiming pairs the whole BASE leg with the whole NEW leg, so changes of route as
        // well as of time stay visible.
        retimed.push_back({{"base", legJson(retiming.base)}, {"new", legJson(retiming.candidate)}});
    }
    return {{"aircraft", change.aircraft}, {"added", added}, {"removed", removed}, {"retimed", retimed}};
}

ordered_json itineraryJson(const ItineraryChange& change) {
    const ItineraryCost& a = change.base;
    const ItineraryCost& b = change.candidate;
    return {{"number", change.itinerary},
            {"weightedDelta", change.weightedDelta},
            {"delay", amounts(a.delay, b.delay)},
            {"outboundCancellation", amounts(a.outboundCancellation, b.outboundCancellation)},
            {"inboundCancellation", amounts(a.inboundCancellation, b.inboundCancellation)},
            {"downgrading", amounts(a.downgrading, b.downgrading)},
            {"cancellationCompensation", amounts(a.cancellationCompensation, b.cancellationCompensation)},
            {"delayCompensation", amounts(a.delayCompensation, b.delayCompensation)}};
}

ordered_json flightJson(const FlightChange& change) {
    return {{"flight", change.flight},
            {"date", dateText(change.date)},
            {"aircraft", change.aircraft},
            {"weightedDelta", change.weightedDelta},
            {"operatingCostDecrease",
             amounts(change.base.operatingCostDecrease, change.candidate.operatingCostDecrease)},
            {"operatingCostIncrease",
             amounts(change.base.operatingCostIncrease, change.candidate.operatingCostIncrease)}};
}

ordered_json airportJson(const AirportChange& change) {
    return {{"airport", change.airport},
            {"weightedDelta", change.weightedDelta},
            {"locationPenalty", amounts(change.base.locationPenalty, change.candidate.locationPenalty)}};
}

// Maps each change through toJson, keeping the order the Comparison already gave the list.
template <class Change, class ToJson>
ordered_json listJson(const std::vector<Change>& changes, ToJson toJson) {
    ordered_json list = ordered_json::array();
    for (const Change& change : changes) {
        list.push_back(toJson(change));
    }
    return list;
}

// The audit's own finding objects, as it writes them.
void writeFindings(std::ostream& out, const std::vector<Finding>& findings) {
    // Builds the array by hand because writeFindingJson writes straight to the stream. An empty
    // list comes out as "[]".
    out << '[';
    for (std::size_t index = 0; index < findings.size(); ++index) {
        if (index != 0) {
            out << ',';
        }
        writeFindingJson(out, findings[index]);
    }
    out << ']';
}

// Indent -1 gives a single line, and ensure_ascii false leaves UTF-8 unescaped. The replace
// handler swaps invalid UTF-8 for U+FFFD instead of throwing. Non-finite doubles come out as null.
std::string dumped(const ordered_json& value) { return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace); }

} // namespace

void writeCompareJson(std::ostream& out, const Comparison& comparison, std::string_view toolVersion) {
    ordered_json costs = ordered_json::object();
    // Each of the first kComparedLineCount cost lines is keyed by its JSON name, and "total" is
    // appended last, so it follows them in the output.
    for (std::size_t index = 0; index < kComparedLineCount; ++index) {
        costs[kCostLines[index].jsonName] = amounts(comparison.lines[index]);
    }
    costs["total"] = amounts(comparison.total);

    const ordered_json tool = {{"name", "compare"}, {"version", std::string(toolVersion)}};
    // Opens the object and leaves "findings" open, so the raw finding arrays can be streamed into
    // it before it is closed.
    out << "{\"schemaVersion\":" << kCompareJsonSchemaVersion << ",\"tool\":" << dumped(tool) << ",\"worse\":"
        << (comparison.worse ? "true" : "false") << ",\"costs\":" << dumped(costs) << ",\"findings\":{\"fixed\":";
    writeFindings(out, comparison.findings.fixed);
    out << ",\"new\":";
    writeFindings(out, comparison.findings.added);
    const ordered_json inherited = {{"base", comparison.findings.inheritedBase},
                                    {"new", comparison.findings.inheritedCandidate}};
    // The closing brace here ends the findings object, not the outer one.
    out << ",\"kept\":" << comparison.findings.kept << ",\"inherited\":" << dumped(inherited) << '}';
    out << ",\"aircraft\":" << dumped(listJson(comparison.aircraft, aircraftJson));
    out << ",\"itineraries\":" << dumped(listJson(comparison.itineraries, itineraryJson));
    out << ",\"flights\":" << dumped(listJson(comparison.flights, flightJson));
    out << ",\"airports\":" << dumped(listJson(comparison.airports, airportJson));
    const ordered_json changed = {{"itineraries", comparison.itinerariesChanged},
                                  {"flights", comparison.flightsChanged},
                                  {"airports", comparison.airportsChanged}};
    // The outer object closes here, and the trailing newline keeps it to one object per line.
    out << ",\"changed\":" << dumped(changed) << "}\n";
}

} // namespace ZORLAN
