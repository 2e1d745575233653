// Rules on each aircraft's flights in departure order: where it leaves from, whether it is still
// in the air, how long it stays on the ground, and how long one flight lasts.

#include <algorithm>

#include "audit/AuditContext.h"

namespace ZORLAN {

namespace {

// One aircraft's flights in departure order, with its three durations.
class Sequence {
public:
    // Its durations are read once in seconds, the same unit as the differences between Moments
    // compared against them. legs holds row positions into the solution rotations.
    Sequence(AuditContext& context, std::size_t index)
        : context(context), rows(context.solutionRotations()), aircraft(context.instance.aircraftList[index]),
          legs(context.legsOf(index)), range(aircraft.getDurationA().total_seconds()),
          turnRound(aircraft.getDurationB().total_seconds()), transit(aircraft.getDurationC().total_seconds()) {}

    // Every leg gets the range check. The first leg is checked against the aircraft's starting
    // airport, and each later leg against the one before it.
    void check() {
        for (std::size_t position = 0; position < legs.size(); ++position) {
            checkRange(legs[position]);
            if (position == 0) {
                checkFirstDeparture(legs[position]);
            } else {
                checkAfter(legs[position - 1], legs[position]);
            }
        }
    }

private:
    void checkRange(std::size_t row) {
        // Example: departure 08:00 and arrival 12:30 give 16200 s. With a range of 4 h (14400 s) a
        // finding is reported.
        const long long blockTime = context.arrivalOf(row) - context.departureOf(row);
        if (blockTime > range) {
            context.report(Rule::AircraftRange, InputFile::SolutionRotations, context.rowLine(row),
                           flightKeys(rows[row]),
                           aircraft.getNumber() + " flies " + flightLabel(rows[row]) + " for " +
                               formatDuration(blockTime) + ", beyond its range of " + formatDuration(range),
                           formatDuration(blockTime), formatDuration(range));
        }
    }

    void checkFirstDeparture(std::size_t row) {
        const Rotation& rotation = rows[row];
        const std::string& origin = rotation.getRotationFlight().getOrigin();
        if (origin != aircraft.getInitialAirportCode()) {
            context.report(Rule::AircraftContinuity, InputFile::SolutionRotations, context.rowLine(row),
                           flightKeys(rotation).withAirport(origin),
                           aircraft.getNumber() + " departs " + origin + " at " +
                               formatMoment(context.departureOf(row)) + " but starts at " +
                               aircraft.getInitialAirportCode() + " (aircraft.csv, first flight " +
                               std::to_string(rotation.getRotationFlightNumber()) + ")",
                           origin, aircraft.getInitialAirportCode());
        }
    }

    // Where the flight leaves from and how long the aircraft stood on the ground before it.
    void checkAfter(std::size_t previousRow, std::size_t row) {
        const Rotation& rotation = rows[row];
        const Rotation& previous = rows[previousRow];
        const std::string& origin = rotation.getRotationFlight().getOrigin();
        const std::string& landedAt = previous.getRotationFlight().getDestination();
        const Moment departure = context.departureOf(row);
        const Moment landing = context.arrivalOf(previousRow);
        const int line = context.rowLine(row);
        // Compares the context's origin and destination of the two rows; the message quotes the
        // raw airport strings.
        const bool continuous = context.originOf(row) == context.destinationOf(previousRow);
        if (!continuous) {
            context.report(Rule::AircraftContinuity, InputFile::SolutionRotations, line,
                           flightKeys(rotation).withAirport(origin),
                           aircraft.getNumber() + " departs " + origin + " at " + formatMoment(departure) +
                               " but is at " + landedAt + " (landed " + formatMomentBeside(landing, departure) +
                               ", flight " + std::to_string(previous.getRotationFlightNumber()) + ")",
                           origin, landedAt);
        }
        const long long ground = departure - landing;
        // A negative ground time reports the overlap alone. Returning here keeps it from also
        // being reported as a too-short turn-round.
        if (ground < 0) {
            context.report(Rule::AircraftOverlap, InputFile::SolutionRotations, line, flightKeys(rotation),
                           aircraft.getNumber() + " departs at " + formatMoment(departure) + " on " +
                               flightLabel(rotation) + ", before flight " +
                               std::to_string(previous.getRotationFlightNumber()) + " has landed (" +
                               formatMoment(landing) + ")",
                           formatMoment(departure), formatMoment(landing));
            return;
        }
        if (!continuous) {
            return; // no turn-round to judge: the aircraft is somewhere else
        }
        if (ground < turnRound) {
            context.report(Rule::AircraftTurnaround, InputFile::SolutionRotations, line,
                           flightKeys(rotation).withAirport(landedAt),
                           aircraft.getNumber() + " turns round at " + landedAt + " in " + formatDuration(ground) +
                               " (flight " + std::to_string(previous.getRotationFlightNumber()) + " lands " +
                               formatMomentBeside(landing, departure) + ", " + flightLabel(rotation) + " departs " +
                               formatClock(departure) + "); its minimum turn-round time is " +
                               formatDuration(turnRound),
                           formatDuration(ground), formatDuration(turnRound));
        }
        // Flags a ground time between the transit time and the turn-round time. Example: transit
        // 30 min, turn-round 45 min, ground 40 min gives both this finding and the turn-round one.
        // With transit 60 min and turn-round 45 min, a ground time of 50 min gives only this one.
        if (ground >= std::min(transit, turnRound) && ground < std::max(transit, turnRound)) {
            context.report(Rule::TransitShort, InputFile::SolutionRotations, line,
                           flightKeys(rotation).withAirport(landedAt),
                           aircraft.getNumber() + " stays " + formatDuration(ground) + " at " + landedAt + " before " +
                               flightLabel(rotation) +
                               ": enough for a through-stop only if the minimum transit time (" +
                               formatDuration(transit) + ") applies, not the turn-round time (" +
                               formatDuration(turnRound) + ")",
                           formatDuration(ground), formatDuration(std::max(transit, turnRound)));
        }
    }

    AuditContext& context;
    const std::vector<Rotation>& rows;
    const Aircraft& aircraft;
    const std::vector<std::uint32_t>& legs;
    const long long range;
    const long long turnRound;
    const long long transit;
};

// One aircraft's maintenance slot against its flights.
class MaintenanceSlot {
public:
    // start, end and slotText stay unset until complete() succeeds. checkOverlaps, checkPosition
    // and checkFlightTime rely on them, so complete() must be called first.
    MaintenanceSlot(AuditContext& context, std::size_t index)
        : context(context), rows(context.solutionRotations()), aircraft(context.instance.aircraftList[index]),
          legs(context.legsOf(index)), airport(aircraft.getMaintenance().getMaintenancePosition()),
          aircraftLine(AuditContext::lineAt(context.instance.lines.aircraft, index)) {}

    // Whether the slot has its airport and dates; reported when not.
    bool complete() {
        const Maintenance& slot = aircraft.getMaintenance();
        // Special dates (not-a-date and the like) mean the slot lacks its dates; an empty airport
        // means it lacks its position.
        if (!airport.empty() && !slot.getStartDate().is_special() && !slot.getEndDate().is_special()) {
            start = momentOf(slot.getStartDate(), slot.getStartTime());
            end = momentOf(slot.getEndDate(), slot.getEndTime());
            slotText = "maintenance at " + airport + " from " + formatMoment(start) + " to " + formatMoment(end);
            return true;
        }
        context.report(Rule::InputMaintenanceIncomplete, InputFile::Aircraft, aircraftLine, aircraftKeys(aircraft.getNumber()),
                       aircraft.getNumber() +
                           "'s maintenance lacks its airport or dates: no maintenance rule is checked");
        return false;
    }

    // Flights during the slot; gives the last flight departing before the slot starts.
    std::size_t checkOverlaps() {
        std::size_t lastBefore = kNotFound;
        for (const std::size_t row : legs) {
            const Moment departure = context.departureOf(row);
            const Moment arrival = context.arrivalOf(row);
            // Legs come in departure order, so the last one assigned is the latest departure
            // before the slot.
            if (departure < start) {
                lastBefore = row;
            }
            // Strict on both ends: a flight landing exactly at the slot's start, or departing
            // exactly at its end, is not an overlap.
            if (departure < end && arrival > start) {
                context.report(Rule::MaintenanceOverlap, InputFile::SolutionRotations, context.rowLine(row),
                               flightKeys(rows[row]).withAirport(airport),
                               aircraft.getNumber() + " flies " + flightLabel(rows[row]) + " from " +
                                   formatMoment(departure) + " to " + formatMoment(arrival) + " during its " +
                                   slotText,
                               formatMoment(departure) + " to " + formatMoment(arrival),
                               "not between " + formatMoment(start) + " and " + formatMoment(end));
            }
        }
        return lastBefore;
    }

    // Where it stands when the slot starts: where its last flight before then landed, or where
    // it started. Still in the air is the overlap, and only that when the flight leaves from or
    // lands at the slot's airport; otherwise retiming it would not bring the aircraft there.
    void checkPosition(std::size_t lastBefore) {
        // No flight departs before the slot, so the aircraft is still at its starting airport.
        if (lastBefore == kNotFound) {
            if (aircraft.getInitialAirportCode() != airport) {
                FindingKeys keys = aircraftKeys(aircraft.getNumber()).withAirport(airport);
                keys.date = isoDate(aircraft.getMaintenance().getStartDate());
                context.report(Rule::MaintenancePosition, InputFile::Aircraft, aircraftLine, std::move(keys),
                               aircraft.getNumber() + " starts at " + aircraft.getInitialAirportCode() +
                                   " and flies nowhere before its " + slotText,
                               aircraft.getInitialAirportCode(), airport);
            }
            return;
        }
        const Rotation& last = rows[lastBefore];
        // A flight still in the air at the slot's start has already been reported as an overlap. A
        // position finding is added only if it neither leaves from nor lands at the slot's
        // airport.
        if (context.arrivalOf(lastBefore) > start) {
            const Flight& flight = last.getRotationFlight();
            if (flight.getOrigin() != airport && flight.getDestination() != airport) {
                context.report(Rule::MaintenancePosition, InputFile::SolutionRotations, context.rowLine(lastBefore),
                               flightKeys(last).withAirport(airport),
                               aircraft.getNumber() + " is in the air on " + flightLabel(last) + " from " +
                                   flight.getOrigin() + " to " + flight.getDestination() + " when its " + slotText +
                                   " starts",
                               flight.getOrigin() + "-" + flight.getDestination(), airport);
            }
            return;
        }
        const std::string& standsAt = last.getRotationFlight().getDestination();
        if (standsAt != airport) {
            context.report(Rule::MaintenancePosition, InputFile::SolutionRotations, context.rowLine(lastBefore),
                           flightKeys(last).withAirport(airport),
                           aircraft.getNumber() + " is at " + standsAt + " (" + flightLabel(last) + " lands " +
                               formatMoment(context.arrivalOf(lastBefore)) + ") when its " + slotText + " starts",
                           standsAt, airport);
        }
    }

    // Flying minutes from the window's start (or the first flight) to the slot's start; the
    // finding names the flight that went over the limit.
    void checkFlightTime() {
        const long long limit = aircraft.getMaintenance().getMaxFlowTime().total_seconds();
        long long flown = 0;
        std::size_t overTheLimit = kNotFound;
        for (const std::size_t row : legs) {
            // Each leg is clipped to the window's start, when there is one, and to the slot's
            // start. Legs departing after the slot's start give to < from and add nothing; a leg
            // straddling it adds only its part before.
            const Moment from = context.hasWindow() ? std::max(context.departureOf(row), context.windowStart())
                                                    : context.departureOf(row);
            const Moment to = std::min(context.arrivalOf(row), start);
            if (to > from) {
                flown += to - from;
                // Example: limit 10 h and legs of 4 h, 4 h and 3 h before the slot. The total
                // passes 10 h on the third leg, which the finding names. The finding reports 11 h,
                // the total of all legs counted, not the total at the crossing.
                if (flown > limit && overTheLimit == kNotFound) {
                    overTheLimit = row;
                }
            }
        }
        if (overTheLimit != kNotFound) {
            context.report(Rule::MaintenanceFlightTime, InputFile::SolutionRotations, context.rowLine(overTheLimit),
                           flightKeys(rows[overTheLimit]).withAirport(airport),
                           aircraft.getNumber() + " flies " + formatDuration(flown) + " before its " + slotText +
                               ", above its limit of " + formatDuration(limit) + " (passed on " +
                               flightLabel(rows[overTheLimit]) + ")",
                           formatDuration(flown), formatDuration(limit));
        }
    }

private:
    AuditContext& context;
    const std::vector<Rotation>& rows;
    const Aircraft& aircraft;
    const std::vector<std::uint32_t>& legs;
    const std::string& airport;
    const int aircraftLine;
    Moment start = 0;
    Moment end = 0;
    std::string slotText;
};

} // namespace

// Runs for every entry of the aircraft list, each one on its own legs.
void checkAircraftSequences(AuditContext& context) {
    for (std::size_t index = 0; index < context.instance.aircraftList.size(); ++index) {
        Sequence(context, index).check();
    }
}

void checkMaintenance(AuditContext& context) {
    const std::vector<Aircraft>& fleet = context.instance.aircraftList;
    for (std::size_t index = 0; index < fleet.size(); ++index) {
        // "NULL" as the maintenance position means the aircraft has no slot.
        if (fleet[index].getMaintenance().getMaintenancePosition() == "NULL" ||
            context.aircraftIndex(fleet[index].getNumber()) != index) {
            continue; // no slot, or a repeated aircraft number whose first record holds the flights
        }
        MaintenanceSlot slot(context, index);
        if (slot.complete()) {
            // Overlaps are reported before the position check, which then uses the last departure
            // before the slot that checkOverlaps found.
            slot.checkPosition(slot.checkOverlaps());
            slot.checkFlightTime();
        }
    }
}

} // namespace ZORLAN
