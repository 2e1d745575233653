// Rules on each aircraft's flights in departure order: where it leaves from, whether it is still
// in the air, how long it stays on the ground, and how long one flight lasts.

#include <algorithm>

#include "audit/AuditContext.h"

namespace ZORLAN {

void checkAircraftSequences(AuditContext& context) {
    const Instance& instance = context.instance;
    const std::vector<Rotation>& rows = instance.solutionRotations;
    for (std::size_t index = 0; index < instance.aircraftList.size(); ++index) {
        const Aircraft& aircraft = instance.aircraftList[index];
        const std::vector<std::size_t>& legs = context.legsOf(index);
        const long long range = aircraft.getDurationA().total_seconds();
        const long long turnRound = aircraft.getDurationB().total_seconds();
        const long long transit = aircraft.getDurationC().total_seconds();
        for (std::size_t position = 0; position < legs.size(); ++position) {
            const std::size_t row = legs[position];
            const Rotation& rotation = rows[row];
            const Flight& flight = rotation.getRotationFlight();
            const int line = context.rowLine(row);
            const Moment departure = context.departureOf(row);

            const long long blockTime = context.arrivalOf(row) - departure;
            if (blockTime > range) {
                Finding& finding = context.add("aircraft.range", InputFile::SolutionRotations, line);
                setFlightKeys(finding, rotation);
                finding.message = aircraft.getNumber() + " flies " + flightLabel(rotation) + " for " +
                                  formatDuration(blockTime) + ", beyond its range of " + formatDuration(range);
                finding.observed = formatDuration(blockTime);
                finding.limit = formatDuration(range);
            }

            if (position == 0) {
                if (flight.getOrigin() != aircraft.getInitialAirportCode()) {
                    Finding& finding = context.add("aircraft.continuity", InputFile::SolutionRotations, line);
                    setFlightKeys(finding, rotation);
                    finding.airport = flight.getOrigin();
                    finding.message = aircraft.getNumber() + " departs " + flight.getOrigin() + " at " +
                                      formatMoment(departure) + " but starts at " + aircraft.getInitialAirportCode() +
                                      " (aircraft.csv, first flight " +
                                      std::to_string(rotation.getRotationFlightNumber()) + ")";
                    finding.observed = flight.getOrigin();
                    finding.limit = aircraft.getInitialAirportCode();
                }
                continue;
            }
            const std::size_t previousRow = legs[position - 1];
            const Rotation& previous = rows[previousRow];
            const std::string& landedAt = previous.getRotationFlight().getDestination();
            const Moment landing = context.arrivalOf(previousRow);
            const bool continuous = flight.getOrigin() == landedAt;
            if (!continuous) {
                Finding& finding = context.add("aircraft.continuity", InputFile::SolutionRotations, line);
                setFlightKeys(finding, rotation);
                finding.airport = flight.getOrigin();
                finding.message = aircraft.getNumber() + " departs " + flight.getOrigin() + " at " +
                                  formatMoment(departure) + " but is at " + landedAt + " (landed " +
                                  formatMomentBeside(landing, departure) + ", flight " +
                                  std::to_string(previous.getRotationFlightNumber()) + ")";
                finding.observed = flight.getOrigin();
                finding.limit = landedAt;
            }
            const long long ground = departure - landing;
            if (ground < 0) {
                Finding& finding = context.add("aircraft.overlap", InputFile::SolutionRotations, line);
                setFlightKeys(finding, rotation);
                finding.message = aircraft.getNumber() + " departs at " + formatMoment(departure) + " on " +
                                  flightLabel(rotation) + ", before flight " +
                                  std::to_string(previous.getRotationFlightNumber()) + " has landed (" +
                                  formatMoment(landing) + ")";
                finding.observed = formatMoment(departure);
                finding.limit = formatMoment(landing);
                continue;
            }
            if (!continuous) {
                continue; // no turn-round to judge: the aircraft is somewhere else
            }
            if (ground < turnRound) {
                Finding& finding = context.add("aircraft.turnaround", InputFile::SolutionRotations, line);
                setFlightKeys(finding, rotation);
                finding.airport = landedAt;
                finding.message =
                    aircraft.getNumber() + " turns round at " + landedAt + " in " + formatDuration(ground) +
                    " (flight " + std::to_string(previous.getRotationFlightNumber()) + " lands " +
                    formatMomentBeside(landing, departure) + ", " + flightLabel(rotation) + " departs " +
                    formatClock(departure) + "); its minimum turn-round time is " + formatDuration(turnRound);
                finding.observed = formatDuration(ground);
                finding.limit = formatDuration(turnRound);
            }
            if (ground >= std::min(transit, turnRound) && ground < std::max(transit, turnRound)) {
                Finding& finding = context.add("transit.short", InputFile::SolutionRotations, line);
                setFlightKeys(finding, rotation);
                finding.airport = landedAt;
                finding.message = aircraft.getNumber() + " stays " + formatDuration(ground) + " at " + landedAt +
                                  " before " + flightLabel(rotation) +
                                  ": enough for a through-stop only if the "
                                  "minimum transit time (" +
                                  formatDuration(transit) + ") applies, not the turn-round time (" +
                                  formatDuration(turnRound) + ")";
                finding.observed = formatDuration(ground);
                finding.limit = formatDuration(std::max(transit, turnRound));
            }
        }
    }
}

void checkMaintenance(AuditContext& context) {
    const Instance& instance = context.instance;
    const std::vector<Rotation>& rows = instance.solutionRotations;
    for (std::size_t index = 0; index < instance.aircraftList.size(); ++index) {
        const Aircraft& aircraft = instance.aircraftList[index];
        const Maintenance& slot = aircraft.getMaintenance();
        const std::string& airport = slot.getMaintenancePosition();
        if (airport == "NULL" || context.aircraftIndex(aircraft.getNumber()) != index) {
            continue; // no slot, or a repeated aircraft number whose first record holds the flights
        }
        const int aircraftLine = AuditContext::lineAt(instance.lines.aircraft, index);
        if (airport.empty() || slot.getStartDate().is_special() || slot.getEndDate().is_special()) {
            Finding& finding = context.add("input.warning", InputFile::Aircraft, aircraftLine);
            finding.aircraft = aircraft.getNumber();
            finding.message =
                aircraft.getNumber() + "'s maintenance lacks its airport or dates: no maintenance rule is checked";
            continue;
        }
        const Moment start = momentOf(slot.getStartDate(), slot.getStartTime());
        const Moment end = momentOf(slot.getEndDate(), slot.getEndTime());
        const std::string slotText =
            "maintenance at " + airport + " from " + formatMoment(start) + " to " + formatMoment(end);
        const std::vector<std::size_t>& legs = context.legsOf(index);

        std::size_t lastBefore = kNotFound;
        for (const std::size_t row : legs) {
            const Moment departure = context.departureOf(row);
            const Moment arrival = context.arrivalOf(row);
            if (departure < start) {
                lastBefore = row;
            }
            if (departure < end && arrival > start) {
                Finding& finding =
                    context.add("maintenance.overlap", InputFile::SolutionRotations, context.rowLine(row));
                setFlightKeys(finding, rows[row]);
                finding.airport = airport;
                finding.message = aircraft.getNumber() + " flies " + flightLabel(rows[row]) + " from " +
                                  formatMoment(departure) + " to " + formatMoment(arrival) + " during its " + slotText;
                finding.observed = formatMoment(departure) + " to " + formatMoment(arrival);
                finding.limit = "not between " + formatMoment(start) + " and " + formatMoment(end);
            }
        }

        // Where it stands when the slot starts: where its last flight before then landed, or where
        // it started. Still in the air is the overlap above.
        if (lastBefore == kNotFound) {
            if (aircraft.getInitialAirportCode() != airport) {
                Finding& finding = context.add("maintenance.position", InputFile::Aircraft, aircraftLine);
                finding.aircraft = aircraft.getNumber();
                finding.date = isoDate(slot.getStartDate());
                finding.airport = airport;
                finding.message = aircraft.getNumber() + " starts at " + aircraft.getInitialAirportCode() +
                                  " and flies nowhere before its " + slotText;
                finding.observed = aircraft.getInitialAirportCode();
                finding.limit = airport;
            }
        } else if (context.arrivalOf(lastBefore) <= start) {
            const Rotation& last = rows[lastBefore];
            const std::string& standsAt = last.getRotationFlight().getDestination();
            if (standsAt != airport) {
                Finding& finding =
                    context.add("maintenance.position", InputFile::SolutionRotations, context.rowLine(lastBefore));
                setFlightKeys(finding, last);
                finding.airport = airport;
                finding.message = aircraft.getNumber() + " is at " + standsAt + " (" + flightLabel(last) + " lands " +
                                  formatMoment(context.arrivalOf(lastBefore)) + ") when its " + slotText + " starts";
                finding.observed = standsAt;
                finding.limit = airport;
            }
        }

        // Flying minutes from the window's start (or the first flight) to the slot's start; the
        // finding names the flight that went over the limit.
        const long long limit = slot.getMaxFlowTime().total_seconds();
        long long flown = 0;
        std::size_t overTheLimit = kNotFound;
        for (const std::size_t row : legs) {
            const Moment from = context.hasWindow() ? std::max(context.departureOf(row), context.windowStart())
                                                    : context.departureOf(row);
            const Moment to = std::min(context.arrivalOf(row), start);
            if (to > from) {
                flown += to - from;
                if (flown > limit && overTheLimit == kNotFound) {
                    overTheLimit = row;
                }
            }
        }
        if (overTheLimit != kNotFound) {
            Finding& finding =
                context.add("maintenance.flight-time", InputFile::SolutionRotations, context.rowLine(overTheLimit));
            setFlightKeys(finding, rows[overTheLimit]);
            finding.airport = airport;
            finding.message = aircraft.getNumber() + " flies " + formatDuration(flown) + " before its " + slotText +
                              ", above its limit of " + formatDuration(limit) + " (passed on " +
                              flightLabel(rows[overTheLimit]) + ")";
            finding.observed = formatDuration(flown);
            finding.limit = formatDuration(limit);
        }
    }
}

} // namespace ZORLAN
