// Rules on the rows of sol_rotations.csv taken one at a time, against the schedule, the plan and
// the disruption: unknown aircraft and airports, repeated and missing dated flights, departures
// before the schedule or the disruption allow, changed block times, changes outside the window.

#include "audit/AuditContext.h"

namespace ZORLAN {

namespace {

// The disruption of each dated flight: the first cancellation, and the first delay, of alt_flights.csv.
class Disruptions {
public:
    // Each list holds alt_flights.csv record indices in file order: a delay of -1 goes to
    // cancellations, a positive delay to delays, and 0 or anything below -1 goes to neither. The
    // members are built in their declared order, so both lists are filled before the two indexes
    // are built over them. Each index keys a list position by the dated flight of the record at
    // that position, and its lambda reads altFlights through a reference.
    explicit Disruptions(const std::vector<AltFlight>& altFlights)
        : cancellations(linesWhere(altFlights, [](int delay) { return delay == -1; })),
          delays(linesWhere(altFlights, [](int delay) { return delay > 0; })),
          cancellationByFlight(cancellations, [&](std::size_t index) { return keyOf(altFlights[index]); }),
          delayByFlight(delays, [&](std::size_t index) { return keyOf(altFlights[index]); }) {}

    // The record of alt_flights.csv, or kNotFound.
    std::size_t cancellation(DatedFlight key) const { return recordOf(cancellations, cancellationByFlight, key); }
    // Both lookups give only the first matching record of that kind, so a second delay for the
    // same dated flight is never consulted.
    std::size_t delay(DatedFlight key) const { return recordOf(delays, delayByFlight, key); }
    // True when alt_flights.csv cancels or delays this dated flight; checkSolutionRows uses it to
    // leave disrupted flights out of the window rule.
    bool names(DatedFlight key) const { return cancellation(key) != kNotFound || delay(key) != kNotFound; }

private:
    // Built with the same datedFlightKey call as the Rotation overload further down, so alt
    // flights and solution rows meet under one key.
    static DatedFlight keyOf(const AltFlight& alt) {
        return datedFlightKey(alt.getAltFlightNumber(), alt.getAltFlightDate());
    }
    // Delays {-1, 30, 0, -1} give cancellations {0, 3} and delays {1}; record 2 lands in neither
    // list.
    template <class Keep>
    static std::vector<std::size_t> linesWhere(const std::vector<AltFlight>& altFlights, Keep keep) {
        std::vector<std::size_t> kept;
        for (std::size_t index = 0; index < altFlights.size(); ++index) {
            if (keep(altFlights[index].getAltFlightDelay())) {
                kept.push_back(index);
            }
        }
        return kept;
    }
    // The index gives a position in `records`, or a negative value when the key is absent. That
    // position is mapped back to the alt_flights.csv record: with delays {1}, position 0 gives
    // record 1.
    static std::size_t recordOf(const std::vector<std::size_t>& records, const DatedFlightIndex& index,
                                DatedFlight key) {
        const long long position = index.first(key);
        return position < 0 ? kNotFound : records[static_cast<std::size_t>(position)];
    }

    std::vector<std::size_t> cancellations; // records of alt_flights.csv, in file order
    // Records of alt_flights.csv with a positive delay, in file order.
    std::vector<std::size_t> delays;
    DatedFlightIndex cancellationByFlight;
    DatedFlightIndex delayByFlight;
};

// With no window this is always false, so the window rules stay silent. The bounds are inclusive:
// a departure exactly at windowStart or windowEnd counts as inside.
bool outsideWindow(const AuditContext& context, Moment departure) {
    return context.hasWindow() && (departure < context.windowStart() || departure > context.windowEnd());
}

// The same dated-flight key as Disruptions::keyOf, taken from the row's number and date.
DatedFlight keyOf(const Rotation& rotation) {
    return datedFlightKey(rotation.getRotationFlightNumber(), rotation.getRotationDate());
}

// Routes are compared as these strings, so two flights share a route only when both ends match in
// the same direction.
std::string routeOf(const Flight& flight) { return flight.getOrigin() + "-" + flight.getDestination(); }

// An aircraft field of "cancelled" marks a cancelled row in the messages; any other value is shown
// as the aircraft that flies it.
std::string flownOrCancelled(const std::string& aircraft) {
    return aircraft == "cancelled" ? std::string("cancelled") : "flown by " + aircraft;
}

// What the rules on single rows share: the rows, the disruption, and the first row of each dated
// flight.
struct RowRules {
    // firstRow keys rows by dated flight and firstByNumber by flight number alone. rowCount starts
    // with one zero per row, and checkRepeated counts only on the first row of each dated flight.
    explicit RowRules(AuditContext& context)
        : context(context), instance(context.instance), rows(context.solutionRotations()),
          disruptions(context.altFlights()), firstRow(rows, keyOf),
          firstByNumber(rows, [](const Rotation& r) { return r.getRotationFlightNumber(); }), rowCount(rows.size(), 0) {}

    AuditContext& context;
    const Instance& instance;
    const std::vector<Rotation>& rows;
    const Disruptions disruptions;
    const DatedFlightIndex firstRow;
    const ListIndex<int> firstByNumber; // the row the costs take for every row of a flight number
    std::vector<int> rowCount; // rows so far of the dated flight whose first row this is

    // A row of a dated flight that an earlier row already names.
    void checkRepeated(std::size_t row) {
        // A key the index does not return is treated as its own first row. The counter lives on
        // that first row, so `occurrence` is the number of rows seen so far, this one included.
        // With rows 2, 5 and 9 of one dated flight, row 2 counts 1 and stays silent, row 5 reports
        // "2 rows" and row 9 reports "3 rows". The count is right only because every row passes
        // through here in order, cancelled rows included.
        const Rotation& rotation = rows[row];
        const long long firstOfFlight = firstRow.first(keyOf(rotation));
        const std::size_t earlier = firstOfFlight < 0 ? row : static_cast<std::size_t>(firstOfFlight);
        const int occurrence = ++rowCount[earlier];
        if (earlier == row) {
            return;
        }
        context.report(Rule::FlightDuplicate, InputFile::SolutionRotations, context.rowLine(row), flightKeys(rotation),
                       flightLabel(rotation) + " appears again (" + flownOrCancelled(rotation.getAircraftNumber()) +
                           "); " + placeText(InputFile::SolutionRotations, context.rowLine(earlier)) + " has it " +
                           flownOrCancelled(rows[earlier].getAircraftNumber()),
                       std::to_string(occurrence) + " rows", "1 row");
    }

    // The aircraft and the airports a flown row names.
    void checkKnown(std::size_t row) {
        const Rotation& rotation = rows[row];
        const Flight& flight = rotation.getRotationFlight();
        const int line = context.rowLine(row);
        // Only checked when aircraft.csv was opened, so an unopened file does not turn every row
        // into an unknown aircraft.
        if (context.opened(InputFile::Aircraft) && context.aircraftOf(row) == kNotFound) {
            context.report(Rule::AircraftUnknown, InputFile::SolutionRotations, line, flightKeys(rotation),
                           flightLabel(rotation) + " is flown by " + rotation.getAircraftNumber() +
                               ", which aircraft.csv lacks",
                           rotation.getAircraftNumber());
        }
        // The airport checks need airports.csv opened, for the same reason.
        if (!context.opened(InputFile::Airports)) {
            return;
        }
        // Index 0 is the origin and 1 the destination in both arrays. The message therefore says
        // "leaves from" or "lands at", and one row can report both ends.
        const bool known[] = {context.knownAirport(context.originOf(row)),
                              context.knownAirport(context.destinationOf(row))};
        const std::string* airports[] = {&flight.getOrigin(), &flight.getDestination()};
        for (std::size_t end = 0; end < 2; ++end) {
            if (!known[end]) {
                const std::string& airport = *airports[end];
                context.report(Rule::AirportUnknown, InputFile::SolutionRotations, line,
                               flightKeys(rotation).withAirport(airport),
                               flightLabel(rotation) + (end == 0 ? " leaves from " : " lands at ") + airport +
                                   ", which airports.csv lacks",
                               airport);
            }
        }
    }

    // A flown row of a scheduled flight: its departure and block time against the schedule and
    // the delay.
    void checkAgainstSchedule(std::size_t row, const Flight& scheduled) {
        const Rotation& rotation = rows[row];
        const Flight& flight = rotation.getRotationFlight();
        const int line = context.rowLine(row);
        const Moment departure = context.departureOf(row);
        // The scheduled departure puts the schedule's departure time on the row's own date.
        const Moment scheduledDeparture = momentOf(rotation.getRotationDate(), scheduled.getDepTime());
        // The test is strict: departing exactly on schedule passes.
        if (departure < scheduledDeparture) {
            context.report(Rule::FlightEarlyDeparture, InputFile::SolutionRotations, line, flightKeys(rotation),
                           flightLabel(rotation) + " departs " + formatMoment(departure) + ", before its scheduled " +
                               formatMoment(scheduledDeparture),
                           formatMoment(departure), formatMoment(scheduledDeparture));
        }
        if (flight.getOrigin() != scheduled.getOrigin() || flight.getDestination() != scheduled.getDestination()) {
            context.report(Rule::FlightRouteChanged, InputFile::SolutionRotations, line, flightKeys(rotation),
                           flightLabel(rotation) + " flies " + routeOf(flight) + ", but flights.csv gives flight " +
                               std::to_string(rotation.getRotationFlightNumber()) + " the route " +
                               routeOf(scheduled) + " (another route is a new flight under a new number)",
                           routeOf(flight), routeOf(scheduled));
        }
        // The row's own arrival minus departure, in seconds, is compared with the scheduled
        // duration. A 10:00 to 12:30 row gives 9000 s against a 2:15 schedule of 8100 s, and is
        // reported.
        const long long blockTime = (flight.getArrTime() - flight.getDepTime()).total_seconds();
        const long long scheduledBlockTime = scheduled.getDuration().total_seconds();
        if (blockTime != scheduledBlockTime) {
            context.report(Rule::FlightBlockTimeChanged, InputFile::SolutionRotations, line, flightKeys(rotation),
                           flightLabel(rotation) + " is flown in " + formatDuration(blockTime) +
                               "; the schedule says " + formatDuration(scheduledBlockTime),
                           formatDuration(blockTime), formatDuration(scheduledBlockTime));
        }
        // Only a positive delay applies here; a cancellation is checked separately by
        // checkNotCancelled.
        const std::size_t delayed = disruptions.delay(keyOf(rotation));
        if (delayed == kNotFound) {
            return;
        }
        const int delayMinutes = context.altFlights()[delayed].getAltFlightDelay();
        // Delay minutes times 60 added to the scheduled departure: a flight scheduled at 08:00 and
        // delayed 45 min may not leave before 08:45, so an 08:30 departure is reported. The same
        // row can also break the early-departure rule above.
        const Moment earliest = scheduledDeparture + static_cast<Moment>(delayMinutes) * 60;
        if (departure < earliest) {
            context.report(Rule::DisruptionDelayNotApplied, InputFile::SolutionRotations, line, flightKeys(rotation),
                           flightLabel(rotation) + " departs " + formatMoment(departure) + ", but " +
                               placeText(InputFile::AltFlights,
                                         AuditContext::lineAt(context.altFlightLines(), delayed)) +
                               " delays it by " + std::to_string(delayMinutes) + " min: not before " +
                               formatMoment(earliest),
                           formatMoment(departure), formatMoment(earliest));
        }
    }

    // Called only for flown rows, since cancelled rows skip every rule after the duplicate check.
    void checkNotCancelled(std::size_t row) {
        const Rotation& rotation = rows[row];
        const std::size_t cancelled = disruptions.cancellation(keyOf(rotation));
        if (cancelled != kNotFound) {
            context.report(Rule::DisruptionCancelledFlown, InputFile::SolutionRotations, context.rowLine(row),
                           flightKeys(rotation),
                           flightLabel(rotation) + " is flown by " + rotation.getAircraftNumber() + ", but " +
                               placeText(InputFile::AltFlights,
                                         AuditContext::lineAt(context.altFlightLines(), cancelled)) +
                               " cancels it",
                           "flown", "cancelled");
        }
    }

    // A flight outside the plan: outside the window, and under a number the schedule lacks.
    void checkNewFlight(std::size_t row) {
        const Rotation& rotation = rows[row];
        // Dated flights that rotations.csv plans return here; the rest of this method only judges
        // flights the plan lacks.
        if (context.plannedRotation(keyOf(rotation)) != kNotFound) {
            return;
        }
        const Moment departure = context.departureOf(row);
        // Reporting the window does not end the method; the same row still goes through the
        // flight-number check.
        if (outsideWindow(context, departure)) {
            const std::string window =
                formatMoment(context.windowStart()) + " to " + formatMoment(context.windowEnd());
            context.report(Rule::WindowNewFlightOutside, InputFile::SolutionRotations, context.rowLine(row),
                           flightKeys(rotation),
                           flightLabel(rotation) + ", which rotations.csv does not plan, departs " +
                               formatMoment(departure) + ", outside the recovery window " + window,
                           formatMoment(departure), window);
        }
        // A number that flights.csv has is priced from the schedule, so reuse only matters for
        // unscheduled numbers.
        if (context.scheduledFlight(rotation.getRotationFlightNumber()) != kNotFound) {
            return;
        }
        // This row carries the number itself, so the lookup always finds a row and the cast never
        // sees a negative value.
        const auto first = static_cast<std::size_t>(firstByNumber.first(rotation.getRotationFlightNumber()));
        const Rotation& priced = rows[first];
        // Reported only when the first row of the number is another row, on another date, with
        // another route. For example, number 9001 is flown A-B on day 1 in row 3 and C-D on day 2
        // in row 7. Row 7 is then reported and judged as landing at B.
        if (first == row || priced.getRotationDate() == rotation.getRotationDate() ||
            routeOf(priced.getRotationFlight()) == routeOf(rotation.getRotationFlight())) {
            return;
        }
        context.report(Rule::FlightNumberReused, InputFile::SolutionRotations, context.rowLine(row),
                       flightKeys(rotation),
                       flightLabel(rotation) + " flies " + routeOf(rotation.getRotationFlight()) + ", but " +
                           flightLabel(priced) + " (" +
                           placeText(InputFile::SolutionRotations, context.rowLine(first)) + ") flies " +
                           routeOf(priced.getRotationFlight()) + " under the same number: the costs price every row "
                           "of flight " + std::to_string(rotation.getRotationFlightNumber()) +
                           " from that first one, so a trip ending on this flight is judged as landing at " +
                           priced.getRotationFlight().getDestination(),
                       routeOf(rotation.getRotationFlight()), routeOf(priced.getRotationFlight()));
    }

    // A planned dated flight without a row in the solution.
    void reportUnaccounted(std::size_t index) {
        // The finding points at the planned record's line in rotations.csv, since the solution has
        // no row to point at.
        const Rotation& planned = instance.initialRotations[index];
        std::string message = flightLabel(planned) + " (planned on " + planned.getAircraftNumber() +
                              ") is neither flown nor cancelled in sol_rotations.csv";
        if (disruptions.cancellation(keyOf(planned)) != kNotFound) {
            message += " (alt_flights.csv cancels it: list it as cancelled)";
        }
        context.report(Rule::FlightUnaccounted, InputFile::Rotations,
                       AuditContext::lineAt(instance.lines.initialRotations, index), flightKeys(planned),
                       std::move(message), "absent");
    }

    // Outside the window the plan stands unless the disruption changes it.
    void checkOutsideWindow(const Rotation& planned, std::size_t row) {
        // The change is named by the first difference found: cancelled, then retimed, then
        // reassigned. A row that matches the plan leaves it empty.
        const Moment plannedDeparture = momentOf(planned.getRotationDate(), planned.getRotationFlight().getDepTime());
        std::string change;
        if (context.isCancelled(row)) {
            change = "cancelled";
        } else if (context.departureOf(row) != plannedDeparture) {
            change = "retimed to " + formatMoment(context.departureOf(row));
        } else if (rows[row].getAircraftNumber() != planned.getAircraftNumber()) {
            change = "moved from " + planned.getAircraftNumber() + " to " + rows[row].getAircraftNumber();
        }
        // A cancelled row has no new departure, so only its planned time is tested against the
        // window.
        const bool retimedOutside = !context.isCancelled(row) && outsideWindow(context, context.departureOf(row));
        // A change is reported when either the planned or the new departure lies outside the
        // window. A flight planned at 06:00 with the window opening at 08:00 and retimed to 09:00
        // is still reported.
        if (change.empty() || !(outsideWindow(context, plannedDeparture) || retimedOutside)) {
            return;
        }
        const std::string window = formatMoment(context.windowStart()) + " to " + formatMoment(context.windowEnd());
        context.report(Rule::WindowOutsideChange, InputFile::SolutionRotations, context.rowLine(row),
                       flightKeys(rows[row]),
                       flightLabel(planned) + ", planned at " + formatMoment(plannedDeparture) + ", is " + change +
                           ", outside the recovery window " + window,
                       change, window);
    }
};

} // namespace

// Each row first gets the duplicate check, then flown rows get the other single-row rules. After
// that, every planned dated flight is looked up in the solution.
void checkSolutionRows(AuditContext& context) {
    RowRules rules(context);
    const Instance& instance = context.instance;
    for (std::size_t row = 0; row < rules.rows.size(); ++row) {
        rules.checkRepeated(row);
        // Cancelled rows take part only in the duplicate count, so a dated flight that is both
        // flown and cancelled is still caught.
        if (context.isCancelled(row)) {
            continue;
        }
        rules.checkKnown(row);
        // Schedule rules apply only to flight numbers that flights.csv lists.
        const std::size_t scheduled = context.scheduledFlight(rules.rows[row].getRotationFlightNumber());
        if (scheduled != kNotFound) {
            rules.checkAgainstSchedule(row, instance.flights[scheduled]);
        }
        rules.checkNotCancelled(row);
        rules.checkNewFlight(row);
    }

    // The plan against the solution: every planned dated flight must have a row.
    if (!context.opened(InputFile::SolutionRotations)) {
        return; // the missing file is the finding
    }
    // When the plan itself is judged and no row is cancelled, every planned flight is its own
    // unchanged row, and nothing below could report.
    if (context.judged == AuditContext::Judged::Plan && context.everyRowFlown()) {
        return; // the plan against itself: each planned flight is its own first row, unchanged
    }
    for (std::size_t index = 0; index < instance.initialRotations.size(); ++index) {
        const Rotation& planned = instance.initialRotations[index];
        const DatedFlight key = keyOf(planned);
        // plannedRotation gives one record index per key, and every other planned record of that
        // dated flight is skipped.
        if (context.plannedRotation(key) != index) {
            continue; // planned twice: judged once
        }
        // The window rule compares the plan with the first solution row of the dated flight; later
        // rows of it are duplicates already reported.
        const long long found = rules.firstRow.first(key);
        if (found < 0) {
            rules.reportUnaccounted(index);
        } else if (!rules.disruptions.names(key)) { // a disrupted flight has to change, wherever it lies
            rules.checkOutsideWindow(planned, static_cast<std::size_t>(found));
        }
    }
}

} // namespace ZORLAN
