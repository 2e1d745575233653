// "Flight Operating Cost Decrease" and "Flight Operating Cost Increase", in three passes over the
// cancelled rows, the disrupted flights and the solution rotations. Every lookup answers what a
// front-to-back search of its list would: the first match.
#include "price/OperatingCost.h"

#include <string_view>
#include <unordered_map>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "domain/DatedFlightKey.h"
#include "domain/ListIndex.h"
#include "price/LocationPenalty.h"

namespace ZORLAN {

using boost::gregorian::date;
using boost::posix_time::time_duration;

namespace {

// Whole hours of the full duration, plus one for a started hour.
long long billableHours(const time_duration& duration) { return duration.hours() + (duration.minutes() > 0 ? 1 : 0); }

// Builds a diagnostic whose key is the aircraft number and passes it to the sink. Passes 1 and 3
// report an unknown planned aircraft with AircraftNotFound, and pass 3 reports an unknown flown
// aircraft with FlownAircraftNotFound.
void reportMissingAircraft(DiagnosticSink& sink, DiagnosticKind kind, const std::string& number) {
    Diagnostic diagnostic;
    diagnostic.kind = kind;
    diagnostic.key = number;
    sink.report(diagnostic);
}

// Each amount booked on a line, kept per dated flight when asked for.
class FlightAmounts {
public:
    // The totals always receive each amount. When `perFlight` is null, no per-flight rows are kept
    // and the index stays empty.
    FlightAmounts(CostReport& totals, std::vector<FlightCost>* perFlight) : totals(totals), perFlight(perFlight) {}

    // Adds the amount to the total line, reached through a member pointer. With `perFlight`, the
    // first nonzero amount for a flight number and date appends a row, and later amounts for that
    // key go into the same row. Zero amounts never create a row. Example: flight 101 on one day, 2
    // h 05 at 1000 per hour, gives 3000 on the total and 3000 on that row's share.
    void add(double CostReport::*line, double FlightCost::*share, const Rotation& flight, const std::string& aircraft,
             double amount) {
        totals.*line += amount;
        if (perFlight == nullptr || amount == 0.0) {
            return;
        }
        // If the key is new, emplace stores the current size, which is the position the row pushed
        // just below will take. If the key is known, emplace keeps the earlier position and
        // inserts nothing.
        const auto known = index.emplace(datedFlightKey(flight.getRotationFlightNumber(), flight.getRotationDate()),
                                         perFlight->size());
        if (known.second) {
            FlightCost cost;
            cost.flight = flight.getRotationFlightNumber();
            cost.date = flight.getRotationDate();
            cost.aircraft = aircraft;
            perFlight->push_back(std::move(cost));
        }
        (*perFlight)[known.first->second].*share += amount;
    }

private:
    CostReport& totals;
    std::vector<FlightCost>* perFlight;
    // Dated flight key to that flight's row position in `perFlight`.
    std::unordered_map<std::uint64_t, std::size_t> index;
};

} // namespace

// billableHours adds one hour for any started minute and ignores seconds. For example, 2 h 05
// bills 3 hours and 2 h 00 bills 2. At 1000 per hour those cost 3000 and 2000.
double operatingCostOf(const Aircraft& aircraft, const Rotation& rotation) {
    return static_cast<double>(billableHours(rotation.getRotationFlight().getDuration())) * aircraft.getCostPerHour();
}

namespace {

// Clears the per-flight rows but only adds to `totals`, so the totals add up across calls. The
// three passes run in the order below, which fixes the order of the rows.
void bookOperatingCost(const std::vector<Aircraft>& aircraftList, const std::vector<Rotation>& solutionRotations,
                       const std::vector<Rotation>& initialRotations, const std::vector<Rotation>& cancelledRotations,
                       const std::vector<AltFlight>& altFlights, const ListIndex<int>& scheduledNumbers,
                       DiagnosticSink& sink, CostReport& totals, std::vector<FlightCost>* perFlight) {
    if (perFlight != nullptr) {
        perFlight->clear();
    }
    FlightAmounts amounts(totals, perFlight);
    // The string views point into the aircraft numbers of `aircraftList`, which must not change
    // while this index is in use.
    const ListIndex<std::string_view> aircraftByNumber(
        aircraftList, [](const Aircraft& a) { return std::string_view(a.getNumber()); });
    const auto findAircraft = [&](const std::string& number) -> const Aircraft* {
        const long long found = aircraftByNumber.first(number);
        return found < 0 ? nullptr : &aircraftList[static_cast<std::size_t>(found)];
    };
    const ListIndex<std::uint64_t> plannedByFlightDay(initialRotations, [](const Rotation& r) {
        return datedFlightKey(r.getRotationFlightNumber(), r.getRotationDate());
    });
    // Finds the first planned rotation with the same flight number and date, or returns null when
    // there is none.
    const auto findPlanned = [&](const date& day, int flightNumber) -> const Rotation* {
        const long long found = plannedByFlightDay.first(datedFlightKey(flightNumber, day));
        return found < 0 ? nullptr : &initialRotations[static_cast<std::size_t>(found)];
    };

    // 1. Flights the solution cancels, priced with their planned aircraft.
    const ListIndex<std::uint64_t> cancelledFlightDays(cancelledRotations, [](const Rotation& r) {
        // Only pass 2 uses this, to skip disrupted flights that pass 1 has already priced, so the
        // same flight is not decreased twice.
        return datedFlightKey(r.getRotationFlightNumber(), r.getRotationDate());
    });
    // A cancelled row with no planned rotation for its flight and day is skipped without a report.
    // The price uses the cancelled row's own flight duration at the planned aircraft's rate.
    for (const Rotation& cancelled : cancelledRotations) {
        const Rotation* planned = findPlanned(cancelled.getRotationDate(), cancelled.getRotationFlightNumber());
        if (planned == nullptr) {
            continue;
        }
        const Aircraft* aircraft = findAircraft(planned->getAircraftNumber());
        if (aircraft != nullptr) {
            amounts.add(&CostReport::decreaseOperatingCost, &FlightCost::operatingCostDecrease, cancelled,
                        aircraft->getNumber(), operatingCostOf(*aircraft, cancelled));
        } else {
            reportMissingAircraft(sink, DiagnosticKind::AircraftNotFound, planned->getAircraftNumber());
        }
    }

    // 2. Flights the disruption cancels and the solution does not list as cancelled.
    for (const AltFlight& disrupted : altFlights) {
        // A delay of -1 selects the disruption's cancelled flights. Here the price uses the
        // planned rotation's duration. Unlike pass 1, an unknown aircraft is skipped without a
        // report.
        if (disrupted.getAltFlightDelay() != -1 ||
            cancelledFlightDays.first(datedFlightKey(disrupted.getAltFlightNumber(), disrupted.getAltFlightDate())) >=
                0) {
            continue;
        }
        const Rotation* planned = findPlanned(disrupted.getAltFlightDate(), disrupted.getAltFlightNumber());
        if (planned == nullptr) {
            continue;
        }
        const Aircraft* aircraft = findAircraft(planned->getAircraftNumber());
        if (aircraft != nullptr) {
            amounts.add(&CostReport::decreaseOperatingCost, &FlightCost::operatingCostDecrease, *planned,
                        aircraft->getNumber(), operatingCostOf(*aircraft, *planned));
        }
    }

    // 3. New flights (their number is not in the schedule), and flights moved to another aircraft.
    for (const Rotation& flown : solutionRotations) {
        // A flight number absent from the schedule is priced with the aircraft that flies it. An
        // unknown aircraft adds nothing and is not reported.
        if (scheduledNumbers.first(flown.getRotationFlightNumber()) < 0) {
            const Aircraft* aircraft = findAircraft(flown.getAircraftNumber());
            if (aircraft != nullptr) {
                amounts.add(&CostReport::increaseOperatingCost, &FlightCost::operatingCostIncrease, flown,
                            aircraft->getNumber(), operatingCostOf(*aircraft, flown));
            }
        }
        // A flight moved to another aircraft books no amount here; both aircraft are only checked
        // to exist. Rotations whose aircraft number is "cancelled" are left out of this check.
        const Rotation* planned = findPlanned(flown.getRotationDate(), flown.getRotationFlightNumber());
        if (planned != nullptr && flown.getAircraftNumber() != planned->getAircraftNumber() &&
            flown.getAircraftNumber() != "cancelled") {
            if (findAircraft(planned->getAircraftNumber()) == nullptr) {
                reportMissingAircraft(sink, DiagnosticKind::AircraftNotFound, planned->getAircraftNumber());
            }
            if (findAircraft(flown.getAircraftNumber()) == nullptr) {
                reportMissingAircraft(sink, DiagnosticKind::FlownAircraftNotFound, flown.getAircraftNumber());
            }
        }
    }
}

} // namespace

// Builds the index of scheduled numbers from the flight list and runs the shared passes.
void bookOperatingCost(const std::vector<Aircraft>& aircraftList, const std::vector<Rotation>& solutionRotations,
                       const std::vector<Rotation>& initialRotations, const std::vector<Rotation>& cancelledRotations,
                       const std::vector<AltFlight>& altFlights, const std::vector<Flight>& flights,
                       DiagnosticSink& sink, CostReport& totals, std::vector<FlightCost>* perFlight) {
    bookOperatingCost(aircraftList, solutionRotations, initialRotations, cancelledRotations, altFlights,
                      ListIndex<int>(flights, [](const Flight& f) { return f.getFlightNumber(); }), sink, totals,
                      perFlight);
}

// Same as above, indexing the plain list of numbers. Duplicate numbers change nothing, since each
// lookup only asks whether any match exists.
void bookOperatingCost(const std::vector<Aircraft>& aircraftList, const std::vector<Rotation>& solutionRotations,
                       const std::vector<Rotation>& initialRotations, const std::vector<Rotation>& cancelledRotations,
                       const std::vector<AltFlight>& altFlights, const std::vector<int>& scheduledFlightNumbers,
                       DiagnosticSink& sink, CostReport& totals, std::vector<FlightCost>* perFlight) {
    bookOperatingCost(aircraftList, solutionRotations, initialRotations, cancelledRotations, altFlights,
                      ListIndex<int>(scheduledFlightNumbers, [](int number) { return number; }), sink, totals,
                      perFlight);
}

} // namespace ZORLAN
