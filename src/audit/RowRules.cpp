// Rules on the rows of sol_rotations.csv taken one at a time, against the schedule, the plan and
// the disruption: unknown aircraft and airports, repeated and missing dated flights, departures
// before the schedule or the disruption allow, changed block times, changes outside the window.

#include "audit/AuditContext.h"

namespace ZORLAN {

namespace {

// The disruption of each dated flight: the first cancellation, and the first delay, of alt_flights.csv.
class Disruptions {
public:
    explicit Disruptions(const std::vector<AltFlight>& altFlights)
        : cancellations(linesWhere(altFlights, [](int delay) { return delay == -1; })),
          delays(linesWhere(altFlights, [](int delay) { return delay > 0; })),
          cancellationByFlight(cancellations, [&](std::size_t index) { return keyOf(altFlights[index]); }),
          delayByFlight(delays, [&](std::size_t index) { return keyOf(altFlights[index]); }) {}

    // The record of alt_flights.csv, or kNotFound.
    std::size_t cancellation(DatedFlight key) const { return recordOf(cancellations, cancellationByFlight, key); }
    std::size_t delay(DatedFlight key) const { return recordOf(delays, delayByFlight, key); }
    bool names(DatedFlight key) const { return cancellation(key) != kNotFound || delay(key) != kNotFound; }

private:
    static DatedFlight keyOf(const AltFlight& alt) {
        return datedFlightKey(alt.getAltFlightNumber(), alt.getAltFlightDate());
    }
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
    static std::size_t recordOf(const std::vector<std::size_t>& records, const ListIndex<DatedFlight>& index,
                                DatedFlight key) {
        const long long position = index.first(key);
        return position < 0 ? kNotFound : records[static_cast<std::size_t>(position)];
    }

    std::vector<std::size_t> cancellations; // records of alt_flights.csv, in file order
    std::vector<std::size_t> delays;
    ListIndex<DatedFlight> cancellationByFlight;
    ListIndex<DatedFlight> delayByFlight;
};

bool outsideWindow(const AuditContext& context, Moment departure) {
    return context.hasWindow() && (departure < context.windowStart() || departure > context.windowEnd());
}

} // namespace

void checkSolutionRows(AuditContext& context) {
    const Instance& instance = context.instance;
    const std::vector<Rotation>& rows = instance.solutionRotations;
    const Disruptions disruptions(instance.altFlights);
    const ListIndex<DatedFlight> firstRow(
        rows, [](const Rotation& r) { return datedFlightKey(r.getRotationFlightNumber(), r.getRotationDate()); });
    std::vector<int> rowCount(rows.size(), 0); // rows so far of the dated flight whose first row this is

    for (std::size_t row = 0; row < rows.size(); ++row) {
        const Rotation& rotation = rows[row];
        const Flight& flight = rotation.getRotationFlight();
        const DatedFlight key = datedFlightKey(rotation.getRotationFlightNumber(), rotation.getRotationDate());
        const int line = context.rowLine(row);
        const long long firstOfFlight = firstRow.first(key);
        const std::size_t earlier = firstOfFlight < 0 ? row : static_cast<std::size_t>(firstOfFlight);
        const int occurrence = ++rowCount[earlier];
        if (earlier != row) {
            const std::string& earlierBy = rows[earlier].getAircraftNumber();
            Finding& finding = context.add("flight.duplicate", InputFile::SolutionRotations, line);
            setFlightKeys(finding, rotation);
            finding.message =
                flightLabel(rotation) + " appears again (" +
                (rotation.getAircraftNumber() == "cancelled" ? std::string("cancelled")
                                                             : "flown by " + rotation.getAircraftNumber()) +
                "); " + placeText(InputFile::SolutionRotations, context.rowLine(earlier)) + " has it " +
                (earlierBy == "cancelled" ? std::string("cancelled") : "flown by " + earlierBy);
            finding.observed = std::to_string(occurrence) + " rows";
            finding.limit = "1 row";
        }
        if (context.isCancelled(row)) {
            continue;
        }
        const Moment departure = context.departureOf(row);

        if (context.opened(InputFile::Aircraft) && context.aircraftIndex(rotation.getAircraftNumber()) == kNotFound) {
            Finding& finding = context.add("aircraft.unknown", InputFile::SolutionRotations, line);
            setFlightKeys(finding, rotation);
            finding.message =
                flightLabel(rotation) + " is flown by " + rotation.getAircraftNumber() + ", which aircraft.csv lacks";
            finding.observed = rotation.getAircraftNumber();
        }
        if (context.opened(InputFile::Airports)) {
            for (const std::string* airport : {&flight.getOrigin(), &flight.getDestination()}) {
                if (context.knownAirport(*airport)) {
                    continue;
                }
                Finding& finding = context.add("airport.unknown", InputFile::SolutionRotations, line);
                setFlightKeys(finding, rotation);
                finding.airport = *airport;
                finding.message = flightLabel(rotation) +
                                  (airport == &flight.getOrigin() ? " leaves from " : " lands at ") + *airport +
                                  ", which airports.csv lacks";
                finding.observed = *airport;
            }
        }

        const std::size_t scheduled = context.scheduledFlight(rotation.getRotationFlightNumber());
        if (scheduled != kNotFound) {
            const Flight& planned = instance.flights[scheduled];
            const Moment scheduledDeparture = momentOf(rotation.getRotationDate(), planned.getDepTime());
            if (departure < scheduledDeparture) {
                Finding& finding = context.add("flight.early-departure", InputFile::SolutionRotations, line);
                setFlightKeys(finding, rotation);
                finding.message = flightLabel(rotation) + " departs " + formatMoment(departure) +
                                  ", before its scheduled " + formatMoment(scheduledDeparture);
                finding.observed = formatMoment(departure);
                finding.limit = formatMoment(scheduledDeparture);
            }
            const long long blockTime = (flight.getArrTime() - flight.getDepTime()).total_seconds();
            const long long scheduledBlockTime = planned.getDuration().total_seconds();
            if (blockTime != scheduledBlockTime) {
                Finding& finding = context.add("flight.block-time-changed", InputFile::SolutionRotations, line);
                setFlightKeys(finding, rotation);
                finding.message = flightLabel(rotation) + " is flown in " + formatDuration(blockTime) +
                                  "; the schedule says " + formatDuration(scheduledBlockTime);
                finding.observed = formatDuration(blockTime);
                finding.limit = formatDuration(scheduledBlockTime);
            }
            const std::size_t delayed = disruptions.delay(key);
            if (delayed != kNotFound) {
                const int delayMinutes = instance.altFlights[delayed].getAltFlightDelay();
                const Moment earliest = scheduledDeparture + static_cast<Moment>(delayMinutes) * 60;
                if (departure < earliest) {
                    Finding& finding = context.add("disruption.delay-not-applied", InputFile::SolutionRotations, line);
                    setFlightKeys(finding, rotation);
                    finding.message = flightLabel(rotation) + " departs " + formatMoment(departure) + ", but " +
                                      placeText(InputFile::AltFlights,
                                                AuditContext::lineAt(instance.lines.altFlights, delayed)) +
                                      " delays it by " + std::to_string(delayMinutes) + " min: not before " +
                                      formatMoment(earliest);
                    finding.observed = formatMoment(departure);
                    finding.limit = formatMoment(earliest);
                }
            }
        }
        const std::size_t cancelled = disruptions.cancellation(key);
        if (cancelled != kNotFound) {
            Finding& finding = context.add("disruption.cancelled-flown", InputFile::SolutionRotations, line);
            setFlightKeys(finding, rotation);
            finding.message =
                flightLabel(rotation) + " is flown by " + rotation.getAircraftNumber() + ", but " +
                placeText(InputFile::AltFlights, AuditContext::lineAt(instance.lines.altFlights, cancelled)) +
                " cancels it";
            finding.observed = "flown";
            finding.limit = "cancelled";
        }
    }

    // The plan against the solution: every planned dated flight must have a row, and outside the
    // window the plan stands unless the disruption changes it.
    if (!context.opened(InputFile::SolutionRotations)) {
        return; // the missing file is the finding
    }
    for (std::size_t index = 0; index < instance.initialRotations.size(); ++index) {
        const Rotation& planned = instance.initialRotations[index];
        const DatedFlight key = datedFlightKey(planned.getRotationFlightNumber(), planned.getRotationDate());
        if (context.plannedRotation(key) != index) {
            continue; // planned twice: judged once
        }
        const long long found = firstRow.first(key);
        if (found < 0) {
            Finding& finding = context.add("flight.unaccounted", InputFile::Rotations,
                                           AuditContext::lineAt(instance.lines.initialRotations, index));
            setFlightKeys(finding, planned);
            finding.message = flightLabel(planned) + " (planned on " + planned.getAircraftNumber() +
                              ") is neither flown nor cancelled in sol_rotations.csv";
            if (disruptions.cancellation(key) != kNotFound) {
                finding.message += " (alt_flights.csv cancels it: list it as cancelled)";
            }
            finding.observed = "absent";
            continue;
        }
        if (disruptions.names(key)) {
            continue; // a disrupted flight has to change, wherever it lies
        }
        const auto row = static_cast<std::size_t>(found);
        const Moment plannedDeparture = momentOf(planned.getRotationDate(), planned.getRotationFlight().getDepTime());
        std::string change;
        if (context.isCancelled(row)) {
            change = "cancelled";
        } else if (context.departureOf(row) != plannedDeparture) {
            change = "retimed to " + formatMoment(context.departureOf(row));
        } else if (rows[row].getAircraftNumber() != planned.getAircraftNumber()) {
            change = "moved from " + planned.getAircraftNumber() + " to " + rows[row].getAircraftNumber();
        }
        const bool retimedOutside = !context.isCancelled(row) && outsideWindow(context, context.departureOf(row));
        if (change.empty() || !(outsideWindow(context, plannedDeparture) || retimedOutside)) {
            continue;
        }
        Finding& finding = context.add("window.outside-change", InputFile::SolutionRotations, context.rowLine(row));
        setFlightKeys(finding, rows[row]);
        finding.message = flightLabel(planned) + ", planned at " + formatMoment(plannedDeparture) + ", is " + change +
                          ", outside the recovery window " + formatMoment(context.windowStart()) + " to " +
                          formatMoment(context.windowEnd());
        finding.observed = change;
        finding.limit = formatMoment(context.windowStart()) + " to " + formatMoment(context.windowEnd());
    }
}

} // namespace ZORLAN
