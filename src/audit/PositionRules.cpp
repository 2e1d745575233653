// Where the fleet ends the window against position.csv. The checker already prices this as the
// location penalty; the audit says which airport misses which aircraft type.

#include <map>
#include <unordered_set>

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

} // namespace

void checkPositions(AuditContext& context) {
    const Instance& instance = context.instance;
    if (!context.hasWindow() || instance.aircraftPositions.empty()) {
        return;
    }
    const TimeInterval& window = instance.config.recoveryWindow;
    std::map<std::string, std::map<std::string, long long>> present; // airport, type: aircraft there
    for (const Aircraft& aircraft : instance.aircraftList) {
        if (endsWithinWindow(aircraft, window)) {
            ++present[aircraft.getFinalAirportCode()][typeKey(aircraft)];
        }
    }
    std::unordered_set<std::string> visited;
    for (const Airport& airport : instance.airports) {
        const std::string code = airport.getIataCode();
        const auto expected = instance.aircraftPositions.find(code);
        if (expected == instance.aircraftPositions.end() || !visited.insert(code).second) {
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
                               std::to_string(found) + ": priced as a location penalty",
                           std::to_string(found) + " aircraft", std::to_string(type.second) + " aircraft");
        }
    }
}

} // namespace ZORLAN
