// Where the fleet ends the window against position.csv. The checker already prices this as the
// location penalty; the audit says which airport misses which aircraft type.

#include <map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "audit/AuditContext.h"

namespace ZORLAN {

namespace {

std::string typeKey(const Aircraft& aircraft) {
    return aircraft.getModel() + " " + std::to_string(aircraft.getFirstCabinCapacity()) + "/" +
           std::to_string(aircraft.getBusinessCabinCapacity()) + "/" + std::to_string(aircraft.getEcoCabinCapacity());
}

long long dayCount(const boost::gregorian::date& day) {
    return momentOf(day, boost::posix_time::time_duration()) / 86400;
}

// Whether the aircraft counts at its final airport, read as the location penalty reads it: its
// last flight's arrival, brought below 24:00 by whole days, no later than the window's end date
// and time.
bool endsWithinWindow(const Aircraft& aircraft, const TimeInterval& window) {
    if (!aircraft.hasRotations()) {
        return true;
    }
    const Rotation& last = aircraft.getLastRotation();
    long long day = dayCount(last.getRotationDate());
    boost::posix_time::time_duration arrival = last.getRotationFlight().getArrTime();
    const long long hours = arrival.hours();
    if (hours > 23) {
        const long long days = hours / 24;
        day += days;
        arrival -= boost::posix_time::hours(days * 24);
    }
    const long long endDay = dayCount(window.getEndDate());
    return day < endDay || (day <= endDay && arrival <= window.getEndTime());
}

// Where each aircraft of a type ended the window: its final airport, or empty while still flying.
typedef std::map<std::string, std::vector<std::pair<const Aircraft*, std::string>>> EndsByType;

// The aircraft of the type that did not end the window at `code`: where they are, or that they were
// still flying. At most a few are named, then how many more.
std::string endedElsewhere(const EndsByType& ends, const std::string& code, const std::string& type) {
    constexpr std::size_t kNamed = 10;
    const auto ofType = ends.find(type);
    if (ofType == ends.end()) {
        return std::string();
    }
    std::string text;
    std::size_t count = 0;
    for (const auto& end : ofType->second) {
        if (end.second == code) {
            continue;
        }
        if (++count <= kNamed) {
            text += (count == 1 ? "" : ", ") + end.first->getNumber() +
                    (end.second.empty() ? std::string(" still flying") : " at " + end.second);
        }
    }
    if (count > kNamed) {
        text += " and " + std::to_string(count - kNamed) + " more";
    }
    return count == 0 ? std::string() : " (elsewhere: " + text + ")";
}

} // namespace

void checkPositions(AuditContext& context) {
    const Instance& instance = context.instance;
    if (!context.hasWindow() || context.aircraftPositions().empty()) {
        return;
    }
    const TimeInterval& window = instance.config.recoveryWindow;
    std::map<std::string, std::map<std::string, long long>> present; // airport, type: aircraft there
    EndsByType ends;
    for (const Aircraft& aircraft : instance.aircraftList) {
        const std::string type = typeKey(aircraft);
        if (endsWithinWindow(aircraft, window)) {
            ++present[aircraft.getFinalAirportCode()][type];
            ends[type].emplace_back(&aircraft, aircraft.getFinalAirportCode());
        } else {
            ends[type].emplace_back(&aircraft, std::string());
        }
    }
    std::unordered_set<std::string> visited;
    for (const Airport& airport : instance.airports) {
        const std::string code = airport.getIataCode();
        const auto expected = context.aircraftPositions().find(code);
        if (expected == context.aircraftPositions().end() || !visited.insert(code).second) {
            continue;
        }
        std::map<std::string, long long> wanted;
        for (const auto& entry : expected->second) {
            if (entry.second > 0) {
                wanted[typeKey(entry.first)] += entry.second;
            }
        }
        std::map<std::string, long long>& there = present[code];
        for (const auto& type : wanted) {
            const long long found = there[type.first];
            if (found >= type.second) {
                continue;
            }
            context.report(Rule::PositionMismatch, InputFile::Positions, 0, FindingKeys().withAirport(code),
                           code + " expects " + std::to_string(type.second) + " " + type.first +
                               " at the end of the window (" + formatMoment(context.windowEnd()) + ") and has " +
                               std::to_string(found) + endedElsewhere(ends, code, type.first) +
                               ": priced as a location penalty",
                           std::to_string(found) + " aircraft", std::to_string(type.second) + " aircraft");
        }
    }
}

} // namespace ZORLAN
