// Passenger itineraries: every booking re-accommodated once, no passenger added, and each
// solution itinerary a trip that can be travelled: flown flights, legs that chain up, connections
// within the limits, from the booked origin to the booked destination.

#include <charconv>
#include <optional>

#include "audit/AuditContext.h"

namespace ZORLAN {

namespace {

// How a booked segment was planned: the planned rotation of its dated flight, else the schedule's
// flight of that number; both looked up once for the two questions below.
struct PlannedSegment {
    // Looks up the planned rotation of the segment's dated flight first. The schedule is searched
    // only when that lookup fails, so `scheduled` stays kNotFound whenever `planned` is found, and
    // the plan always wins over the schedule.
    PlannedSegment(const AuditContext& context, const Segment& segment)
        : context(context), segment(segment),
          planned(context.plannedRotation(datedFlightKey(segment.getSegmentFlightNumber(), segment.getSegmentDate()))),
          scheduled(planned != kNotFound ? kNotFound : context.scheduledFlight(segment.getSegmentFlightNumber())) {}

    // Where it leaves from or lands. Null when neither knows it.
    const Flight* flight() const {
        // A planned segment takes the flight of its row in initialRotations, not the schedule's
        // flight of the same number, so a retimed or rerouted plan is what the checks see.
        if (planned != kNotFound) {
            return &context.instance.initialRotations[planned].getRotationFlight();
        }
        // Null only when both lookups failed, which is exactly when known() is false.
        return scheduled != kNotFound ? &context.instance.flights[scheduled] : nullptr;
    }
    // Callers test this before origin(), destination() or flight(), because those dereference
    // flight() on the scheduled path.
    bool known() const { return planned != kNotFound || scheduled != kNotFound; }
    // The airports as numbers (AuditContext::airportId) without reaching into the flight; known() only.
    std::uint32_t origin() const {
        // The planned path uses the context's own airport number for the row. The scheduled path
        // converts the flight's airport code with airportId, so both give numbers that compare
        // with AuditContext::originOf on solution rows.
        return planned != kNotFound ? context.plannedOriginOf(planned) : context.airportId(flight()->getOrigin());
    }
    // Compared in checkEnds against context.destinationOf of the trip's last flown row, so both
    // sides must be airport numbers from the same mapping.
    std::uint32_t destination() const {
        return planned != kNotFound ? context.plannedDestinationOf(planned)
                                    : context.airportId(flight()->getDestination());
    }

    // When its passengers are at the airport: the planned departure, else the schedule's on the
    // segment's date. -1 when neither knows it.
    Moment departure() const {
        // The planned departure is taken whole from the context, so the segment's own date is not
        // used on this path.
        if (planned != kNotFound) {
            return context.plannedDepartureOf(planned);
        }
        // The schedule only gives a time of day, so it is joined to the segment's date. The -1 is
        // the "unknown" mark that checkEnds tests with bookedFrom >= 0.
        return scheduled != kNotFound
                   ? momentOf(segment.getSegmentDate(), context.instance.flights[scheduled].getDepTime())
                   : -1;
    }

    // Held by reference: a PlannedSegment is built and used inside one checkEnds call and must not
    // outlive the context or the segment.
    const AuditContext& context;
    const Segment& segment;
    // Row index into context.instance.initialRotations, or kNotFound.
    const std::size_t planned;
    // Index into context.instance.flights. It is set only when `planned` is kNotFound.
    const std::size_t scheduled;
};

// Where the costs take a trip to end: the first row of its last flight number, whatever the date
// (sol_rotations.csv for the trip, rotations.csv for the booking). Only a trip that ends elsewhere
// than booked asks, so the indexes are built at the first question.
class PricedEnds {
public:
    // Only binds the two row lists; neither index is built here, so an audit where every trip ends
    // where booked never pays for them.
    explicit PricedEnds(const AuditContext& context)
        : solutionRows(context.solutionRotations()), plannedRows(context.instance.initialRotations) {}

    // The row the costs take for the trip's end, or nullptr.
    const Rotation* solutionEnd(const Segment& last) const {
        // The index is built on the first call and reused for every later itinerary. The optional
        // is mutable so this const method can fill it.
        if (!solutionByNumber) {
            solutionByNumber.emplace(solutionRows, numberOf);
        }
        // Looks up the trip's last flight number among the solution rows, whatever its date.
        return rowOf(solutionRows, *solutionByNumber, last);
    }
    const Rotation* bookedEnd(const Segment& last) const {
        // Same lazy build, but over the planned rows, for the booking's last flight.
        if (!plannedByNumber) {
            plannedByNumber.emplace(plannedRows, numberOf);
        }
        return rowOf(plannedRows, *plannedByNumber, last);
    }

private:
    // The key is the flight number alone, so rows of one number on several dates share a key and
    // first() returns one of them.
    static int numberOf(const Rotation& rotation) { return rotation.getRotationFlightNumber(); }
    // A negative position from first() means no row carries that number; the caller then gets
    // nullptr.
    static const Rotation* rowOf(const std::vector<Rotation>& rows, const ListIndex<int>& index, const Segment& last) {
        const long long position = index.first(last.getSegmentFlightNumber());
        return position < 0 ? nullptr : &rows[static_cast<std::size_t>(position)];
    }

    // References into the context's row lists; the PricedEnds must not outlive the context.
    const std::vector<Rotation>& solutionRows;
    const std::vector<Rotation>& plannedRows;
    // One index per row list, each built on its first question.
    mutable std::optional<ListIndex<int>> solutionByNumber;
    mutable std::optional<ListIndex<int>> plannedByNumber;
};

// A missing row reads as empty text through a function-local static, so the returned reference
// stays valid after the call.
const std::string& destinationOf(const Rotation* row) {
    static const std::string none;
    return row == nullptr ? none : row->getRotationFlight().getDestination();
}

// What the costs made of a trip that ends elsewhere than booked.
std::string pricedAs(const PricedEnds& priced, const Segment& travelled, const Segment& booked) {
    // Compares where the costs' row for the travelled last flight lands with where the costs' row
    // for the booked last flight lands. Example: travelled flight 12's first row lands at X and
    // booked flight 30's first row also lands at X, so the text says "priced as arrived" even
    // though the trip ended elsewhere than booked.
    const Rotation* end = priced.solutionEnd(travelled);
    if (destinationOf(end) != destinationOf(priced.bookedEnd(booked))) {
        return ": priced as misrouted";
    }
    return joined({": priced as arrived, not misrouted (the costs take flight ", travelled.getSegmentFlightNumber(),
                   " from ", flightLabel(*end), ", which lands at ", destinationOf(end), ")"});
}

// A price as the shortest text that reads back as the same number.
std::string priceText(double price) {
    // std::to_chars without a format writes the shortest text that parses back to the same double,
    // for example 0.1 as "0.1". The string is cut at the returned end pointer, so no terminator is
    // written or needed.
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, price).ptr);
}

// Starts from the itinerary's keys and narrows them to one segment by flight number, ISO date and
// cabin.
FindingKeys segmentKeys(const Itinerary& itinerary, const Segment& segment) {
    FindingKeys keys = itineraryKeys(itinerary.getItineraryNumber());
    keys.flight = std::to_string(segment.getSegmentFlightNumber());
    keys.date = isoDate(segment.getSegmentDate());
    keys.cabin = segment.getSegmentCabin();
    return keys;
}

std::string segmentLabel(const Segment& segment) {
    return joined({"flight ", segment.getSegmentFlightNumber(), " on ", formatDate(segment.getSegmentDate())});
}

// Chain and connections of one solution itinerary, over the rows that fly its segments.
void checkLegs(AuditContext& context, const Itinerary& itinerary, const std::vector<std::size_t>& flying, int line) {
    // The entries of `flying` index this list.
    const std::vector<Rotation>& rows = context.solutionRotations();
    const std::vector<Segment>& segments = itinerary.getItinerarySegmentList();
    // Options are in minutes and moments are in seconds. The cast comes before the multiplication
    // so the product is formed as long long. Example: 45 minutes gives 2700.
    const long long minimum = static_cast<long long>(context.options.minConnectionMinutes) * 60;
    const long long maximum = static_cast<long long>(context.options.maxConnectionMinutes) * 60;
    // Track the last flown leg. Both are reset together at an unflown segment and set together
    // after a flown one.
    std::size_t previousRow = kNotFound;
    const Segment* previous = nullptr;
    for (std::size_t position = 0; position < segments.size(); ++position) {
        const Segment& segment = segments[position];
        // `flying` is the caller's slice of segmentRows for this itinerary, one entry per segment,
        // in segment order.
        const std::size_t row = flying[position];
        if (row == kNotFound) {
            // The finding is raised only when the solution rotations were read. The leg still
            // breaks the chain either way.
            if (context.opened(InputFile::SolutionRotations)) {
                context.report(Rule::ItineraryFlightNotFlown, InputFile::SolutionItineraries, line,
                               segmentKeys(itinerary, segment),
                               joined({"itinerary ", itinerary.getItineraryNumber(), " travels on ",
                                       segmentLabel(segment), ", which the solution does not fly"}),
                               "not flown");
            }
            previousRow = kNotFound; // no connection to judge across a leg that does not exist
            previous = nullptr;
            continue;
        }
        // The first flown leg, or the first after an unflown one, has no connection before it.
        if (previousRow != kNotFound) {
            // Returns a reference to the previous row's arrival airport; it is evaluated only
            // where a message needs it.
            const auto landedAt = [&]() -> const std::string& {
                return rows[previousRow].getRotationFlight().getDestination();
            };
            // A broken chain is reported instead of a connection time, never both, since a time
            // between two different airports is not a connection.
            if (context.originOf(row) != context.destinationOf(previousRow)) {
                const std::string& leavesFrom = rows[row].getRotationFlight().getOrigin();
                context.report(Rule::ItineraryChain, InputFile::SolutionItineraries, line,
                               segmentKeys(itinerary, segment).withAirport(leavesFrom),
                               joined({"itinerary ", itinerary.getItineraryNumber(), ": ", segmentLabel(segment),
                                       " leaves from ", leavesFrom, " but ", segmentLabel(*previous), " lands at ",
                                       landedAt()}),
                               leavesFrom, landedAt());
            } else {
                // Seconds from the previous landing to this departure. A leg leaving before the
                // previous one lands gives a negative value, which counts as too short.
                const long long connection = context.departureOf(row) - context.arrivalOf(previousRow);
                const bool tooShort = connection < minimum;
                // Both limits are inclusive. Example: landing at 10:00 and departing at 10:20 with
                // a 30-minute minimum gives 1200 < 1800, so a minimum-connection finding is raised
                // with the limit shown as 30 minutes.
                if (tooShort || connection > maximum) {
                    const Moment landing = context.arrivalOf(previousRow);
                    std::string observed = formatDuration(connection);
                    std::string limit = formatDuration(tooShort ? minimum : maximum);
                    std::string message = joined(
                        {"itinerary ", itinerary.getItineraryNumber(), " connects at ", landedAt(), " in ", observed,
                         " (", segmentLabel(*previous), " lands ",
                         formatMomentBeside(landing, momentOf(previous->getSegmentDate(), {})), ", flight ",
                         segment.getSegmentFlightNumber(), " departs ",
                         formatMomentBeside(context.departureOf(row), landing), "); the ",
                         tooShort ? "minimum" : "maximum", " is ", limit});
                    // The rule follows the same tooShort choice as the message. The strings are
                    // moved in only after the message has been built from them.
                    context.report(tooShort ? Rule::ItineraryMinConnection : Rule::ItineraryMaxConnection,
                                   InputFile::SolutionItineraries, line,
                                   segmentKeys(itinerary, segment).withAirport(landedAt()), std::move(message),
                                   std::move(observed), std::move(limit));
                }
            }
        }
        // Runs after a chain break too, so the next leg is judged against this one and not against
        // the leg before the break.
        previousRow = row;
        previous = &segment;
    }
}

// The trip's two ends against the booking's.
void checkEnds(AuditContext& context, const PricedEnds& priced, const Itinerary& solution, const Itinerary& initial,
               const std::vector<std::size_t>& flying, int line) {
    const std::vector<Segment>& travelled = solution.getItinerarySegmentList();
    const std::vector<Segment>& booked = initial.getItinerarySegmentList();
    // front() and back() below need at least one segment on each side; `flying` has as many
    // entries as `travelled`.
    if (travelled.empty() || booked.empty()) {
        return;
    }
    const std::vector<Rotation>& rows = context.solutionRotations();

    // The booking's first segment is resolved through the plan, else the schedule, to get its
    // origin and departure.
    const PlannedSegment bookedStart(context, booked.front());
    const std::size_t firstRow = flying.front();
    // Needs both a known booked start and a flown first leg. `bookedFirst` is then non-null,
    // because known() holds.
    if (bookedStart.known() && firstRow != kNotFound && context.originOf(firstRow) != bookedStart.origin()) {
        const Flight* bookedFirst = bookedStart.flight();
        const std::string& origin = rows[firstRow].getRotationFlight().getOrigin();
        context.report(Rule::ItineraryOrigin, InputFile::SolutionItineraries, line,
                       segmentKeys(solution, travelled.front()).withAirport(origin),
                       joined({"itinerary ", solution.getItineraryNumber(), " starts at ", origin, " (",
                               segmentLabel(travelled.front()), ") but was booked from ", bookedFirst->getOrigin()}),
                       origin, bookedFirst->getOrigin());
    }

    // -1 when the booked start is unknown, which turns off the earlier-start check below.
    const Moment bookedFrom = bookedStart.departure();
    // Same number and date means the passenger kept the booked first flight. Example: booked
    // flight 101 at 08:00, solution starting on flight 205 at 07:30 is reported; flight 101
    // retimed to 07:30 is not reported here.
    const bool sameFirstFlight = travelled.front().getSegmentFlightNumber() == booked.front().getSegmentFlightNumber() &&
                                 travelled.front().getSegmentDate() == booked.front().getSegmentDate();
    if (firstRow != kNotFound && bookedFrom >= 0 && !sameFirstFlight && context.departureOf(firstRow) < bookedFrom) {
        // A flight retimed earlier is flight.early-departure; this is a passenger put on another one.
        context.report(Rule::ItineraryRebookedEarlier, InputFile::SolutionItineraries, line,
                       segmentKeys(solution, travelled.front()),
                       joined({"itinerary ", solution.getItineraryNumber(), " starts on ",
                               segmentLabel(travelled.front()), " at ", formatMoment(context.departureOf(firstRow)),
                               ", before its booked ", segmentLabel(booked.front()), " departs (",
                               formatMoment(bookedFrom), "): the passengers are not at the airport yet"}),
                       formatMoment(context.departureOf(firstRow)), formatMoment(bookedFrom));
    }

    // Mirrors the origin check at the other end of the trip. The message adds how the costs priced
    // the difference.
    const PlannedSegment bookedEnd(context, booked.back());
    const std::size_t lastRow = flying.back();
    if (bookedEnd.known() && lastRow != kNotFound && context.destinationOf(lastRow) != bookedEnd.destination()) {
        const Flight* bookedLast = bookedEnd.flight();
        const std::string& destination = rows[lastRow].getRotationFlight().getDestination();
        context.report(Rule::ItineraryDestination, InputFile::SolutionItineraries, line,
                       segmentKeys(solution, travelled.back()).withAirport(destination),
                       joined({"itinerary ", solution.getItineraryNumber(), " ends at ", destination, " (",
                               segmentLabel(travelled.back()), ") but was booked to ", bookedLast->getDestination(),
                               pricedAs(priced, travelled.back(), booked.back())}),
                       destination, bookedLast->getDestination());
    }
}

// The type and the price are the booking's: the costs take them from the solution's line.
void checkBooking(AuditContext& context, const Itinerary& solution, const Itinerary& initial, std::size_t bookedIndex,
                  int line) {
    // Prices are compared exactly as doubles; only a fully identical type and price passes
    // silently.
    const bool sameType = solution.getItineraryType() == initial.getItineraryType();
    if (sameType && solution.getItineraryPrice() == initial.getItineraryPrice()) {
        return;
    }
    // When both the type and the price differ, the type alone is reported, and the observed and
    // expected values describe the same field.
    const std::string written = sameType ? "price " + priceText(solution.getItineraryPrice())
                                         : "type " + solution.getItineraryType();
    const std::string bookedAs = sameType ? "price " + priceText(initial.getItineraryPrice())
                                          : "type " + initial.getItineraryType();
    // Points at the booking's first line in itineraries.csv through bookedIndex, which is the
    // position bookedByNumber.first gave.
    context.report(Rule::ItineraryBookingChanged, InputFile::SolutionItineraries, line,
                   itineraryKeys(solution.getItineraryNumber()),
                   joined({"itinerary ", solution.getItineraryNumber(), " is written with ", written, " but ",
                           placeText(InputFile::Itineraries,
                                     AuditContext::lineAt(context.instance.lines.initialItineraries, bookedIndex)),
                           " booked it with ", bookedAs, ": the costs take the solution's"}),
                   written, bookedAs);
}

// Passengers of each booking that the solution carries fewer of than were booked.
void checkMissingPassengers(AuditContext& context, const std::vector<long long>& passengers,
                            const std::vector<bool>& accounted) {
    // `passengers` and `accounted` are indexed like this list; only the first line of a repeated
    // booking number ever accumulates.
    const std::vector<Itinerary>& booked = context.instance.initialItineraries;
    for (std::size_t index = 0; index < booked.size(); ++index) {
        const int bookedSize = booked[index].getItinerarySize();
        // Unaccounted bookings are left to the ItineraryUnaccounted finding in the caller, so each
        // booking gets at most one of the two. Over-carrying was reported line by line in the
        // loop.
        if (!accounted[index] || passengers[index] >= bookedSize) {
            continue;
        }
        // Example: 5 booked and 3 carried reports "2 vanish unpriced".
        context.report(Rule::ItineraryPassengersMissing, InputFile::Itineraries,
                       AuditContext::lineAt(context.instance.lines.initialItineraries, index),
                       itineraryKeys(booked[index].getItineraryNumber()),
                       joined({"itinerary ", booked[index].getItineraryNumber(), " booked ", bookedSize,
                               " passengers but the solution carries ", passengers[index], ": ",
                               bookedSize - passengers[index], " vanish unpriced"}),
                       joined({passengers[index], " passengers"}), joined({bookedSize, " passengers"}));
    }
}

} // namespace

// Walks the solution itineraries in order, checking passenger counts, booking fields, ends and
// legs per line. After the loop it reports the bookings that were under-carried or never
// re-accommodated.
void checkItineraries(AuditContext& context) {
    const Instance& instance = context.instance;
    const std::vector<Itinerary>& booked = instance.initialItineraries;
    // first() gives the earliest line of a number, so a repeated number always maps to its first
    // booking.
    const ListIndex<int> bookedByNumber(booked, [](const Itinerary& i) { return i.getItineraryNumber(); });
    const PricedEnds priced(context);
    // Per booking (its first line in itineraries.csv): the solution's passengers so far.
    std::vector<long long> passengers(booked.size(), 0);
    // Kept apart from `passengers` because a solution line with zero passengers still
    // re-accommodates its booking.
    std::vector<bool> accounted(booked.size(), false);
    std::vector<std::size_t> flying; // the flown row of each segment, or kNotFound
    // One entry per segment across all solution itineraries in file order; nextSegment walks it in
    // step with the loop.
    const std::vector<std::size_t>& segmentRows = context.segmentRows();
    std::size_t nextSegment = 0;
    for (std::size_t index = 0; index < context.solutionItineraries().size(); ++index) {
        const Itinerary& itinerary = context.solutionItineraries()[index];
        const std::size_t segments = itinerary.getItinerarySegmentList().size();
        // Example: itineraries of 2 and then 3 segments take the slices [0,2) and [2,5).
        flying.assign(segmentRows.begin() + static_cast<std::ptrdiff_t>(nextSegment),
                      segmentRows.begin() + static_cast<std::ptrdiff_t>(nextSegment + segments));
        nextSegment += segments;
        const int line = AuditContext::lineAt(context.solutionItineraryLines(), index);
        const int number = itinerary.getItineraryNumber();
        // A negative count is reported but still added to the booking's total below.
        if (itinerary.getItinerarySize() < 0) {
            context.report(Rule::InputPassengersNegative, InputFile::SolutionItineraries, line, itineraryKeys(number),
                           joined({"itinerary ", number, " has a negative passenger count, ",
                                   itinerary.getItinerarySize(), ": every cost it adds is negative"}),
                           joined({itinerary.getItinerarySize(), " passengers"}));
        }

        const long long position = bookedByNumber.first(number);
        if (position < 0) {
            // Unknown numbers are reported only when itineraries.csv was read. The line's legs are
            // still checked below.
            if (context.opened(InputFile::Itineraries)) {
                context.report(Rule::ItineraryUnknown, InputFile::SolutionItineraries, line, itineraryKeys(number),
                               joined({"itinerary ", number, " is not in itineraries.csv"}), std::to_string(number));
            }
        } else {
            const auto first = static_cast<std::size_t>(position);
            const Itinerary& booking = booked[first];
            // `within` is read before adding, so only the line that first pushes the total past
            // the booking is reported. Example: booked 4 and lines of 3, 2 and 1 report once, at
            // the second line, with 5.
            const bool within = passengers[first] <= booking.getItinerarySize();
            passengers[first] += itinerary.getItinerarySize();
            accounted[first] = true;
            if (within && passengers[first] > booking.getItinerarySize()) {
                context.report(Rule::ItineraryPassengers, InputFile::SolutionItineraries, line, itineraryKeys(number),
                               joined({"itinerary ", number, " carries ", passengers[first],
                                       " passengers in the solution (up to this line) but ",
                                       booking.getItinerarySize(), " were booked (",
                                       placeText(InputFile::Itineraries,
                                                 AuditContext::lineAt(instance.lines.initialItineraries, first)),
                                       ")"}),
                               joined({passengers[first], " passengers"}),
                               joined({booking.getItinerarySize(), " passengers"}));
            }
            // Runs for every solution line of a known number, not only the first one.
            checkBooking(context, itinerary, booking, first, line);
            // The plan judged as a solution: a booking is its own trip, and with no cancelled row its
            // flown rows are the planned ones, so its ends are the booked ends.
            if (&booking != &itinerary || !context.everyRowFlown()) {
                checkEnds(context, priced, itinerary, booking, flying, line);
            }
        }
        // Runs for every line, including unknown itinerary numbers.
        checkLegs(context, itinerary, flying, line);
    }

    if (!context.opened(InputFile::SolutionItineraries)) {
        return; // the missing file is the finding
    }
    // The under-carried check runs before the unaccounted loop, and it only looks at accounted
    // bookings.
    checkMissingPassengers(context, passengers, accounted);
    for (std::size_t index = 0; index < booked.size(); ++index) {
        const Itinerary& booking = booked[index];
        // Later lines repeating a booking number are skipped, because their passengers were
        // counted against the first line.
        if (accounted[index] || bookedByNumber.first(booking.getItineraryNumber()) != static_cast<long long>(index)) {
            continue; // re-accommodated, or a repeated number whose first line stands for it
        }
        context.report(Rule::ItineraryUnaccounted, InputFile::Itineraries,
                       AuditContext::lineAt(instance.lines.initialItineraries, index),
                       itineraryKeys(booking.getItineraryNumber()),
                       joined({"itinerary ", booking.getItineraryNumber(), " (", booking.getItinerarySize(),
                               " passengers) has no line in sol_itineraries.csv: its passengers vanish unpriced"}),
                       "absent", joined({booking.getItinerarySize(), " passengers"}));
    }
}

} // namespace ZORLAN
