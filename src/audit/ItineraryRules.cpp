// Passenger itineraries: every booking re-accommodated once, no passenger added, and each
// solution itinerary a trip that can be travelled: flown flights, legs that chain up, connections
// within the limits, from the booked origin to the booked destination.

#include "audit/AuditContext.h"

namespace ZORLAN {

namespace {

// Where a planned segment leaves from or lands: the planned rotation of its dated flight, else
// the schedule's flight of that number. Null when neither knows it.
const Flight* plannedFlight(const AuditContext& context, const Segment& segment) {
    const std::size_t planned =
        context.plannedRotation(datedFlightKey(segment.getSegmentFlightNumber(), segment.getSegmentDate()));
    if (planned != kNotFound) {
        return &context.instance.initialRotations[planned].getRotationFlight();
    }
    const std::size_t scheduled = context.scheduledFlight(segment.getSegmentFlightNumber());
    return scheduled != kNotFound ? &context.instance.flights[scheduled] : nullptr;
}

void setSegmentKeys(Finding& finding, const Itinerary& itinerary, const Segment& segment) {
    finding.itinerary = std::to_string(itinerary.getItineraryNumber());
    finding.flight = std::to_string(segment.getSegmentFlightNumber());
    finding.date = isoDate(segment.getSegmentDate());
    finding.cabin = segment.getSegmentCabin();
}

std::string segmentLabel(const Segment& segment) {
    return joined({"flight ", segment.getSegmentFlightNumber(), " on ", formatDate(segment.getSegmentDate())});
}

// Chain and connections of one solution itinerary, over the rows that fly its segments.
void checkLegs(AuditContext& context, const Itinerary& itinerary, const std::vector<std::size_t>& flying, int line) {
    const std::vector<Rotation>& rows = context.instance.solutionRotations;
    const std::vector<Segment>& segments = itinerary.getItinerarySegmentList();
    const long long minimum = static_cast<long long>(context.options.minConnectionMinutes) * 60;
    const long long maximum = static_cast<long long>(context.options.maxConnectionMinutes) * 60;
    std::size_t previousRow = kNotFound;
    const Segment* previous = nullptr;
    for (std::size_t position = 0; position < segments.size(); ++position) {
        const Segment& segment = segments[position];
        const std::size_t row = flying[position];
        if (row == kNotFound) {
            if (context.opened(InputFile::SolutionRotations)) {
                Finding& finding = context.add("itinerary.flight-not-flown", InputFile::SolutionItineraries, line);
                setSegmentKeys(finding, itinerary, segment);
                finding.message = "itinerary " + finding.itinerary + " travels on " + segmentLabel(segment) +
                                  ", which the solution does not fly";
                finding.observed = "not flown";
            }
            previousRow = kNotFound; // no connection to judge across a leg that does not exist
            previous = nullptr;
            continue;
        }
        if (previousRow != kNotFound) {
            const std::string& landedAt = rows[previousRow].getRotationFlight().getDestination();
            const std::string& leavesFrom = rows[row].getRotationFlight().getOrigin();
            if (leavesFrom != landedAt) {
                Finding& finding = context.add("itinerary.chain", InputFile::SolutionItineraries, line);
                setSegmentKeys(finding, itinerary, segment);
                finding.airport = leavesFrom;
                finding.message = "itinerary " + finding.itinerary + ": " + segmentLabel(segment) + " leaves from " +
                                  leavesFrom + " but " + segmentLabel(*previous) + " lands at " + landedAt;
                finding.observed = leavesFrom;
                finding.limit = landedAt;
            } else {
                const long long connection = context.departureOf(row) - context.arrivalOf(previousRow);
                const bool tooShort = connection < minimum;
                if (tooShort || connection > maximum) {
                    Finding& finding = context.add(tooShort ? "itinerary.min-connection" : "itinerary.max-connection",
                                                   InputFile::SolutionItineraries, line);
                    setSegmentKeys(finding, itinerary, segment);
                    finding.airport = landedAt;
                    const Moment landing = context.arrivalOf(previousRow);
                    finding.observed = formatDuration(connection);
                    finding.limit = formatDuration(tooShort ? minimum : maximum);
                    finding.message = joined({"itinerary ", finding.itinerary, " connects at ", landedAt, " in ",
                                              finding.observed, " (", segmentLabel(*previous), " lands ",
                                              formatMomentBeside(landing, momentOf(previous->getSegmentDate(), {})),
                                              ", flight ", segment.getSegmentFlightNumber(), " departs ",
                                              formatMomentBeside(context.departureOf(row), landing), "); the ",
                                              tooShort ? "minimum" : "maximum", " is ", finding.limit});
                }
            }
        }
        previousRow = row;
        previous = &segment;
    }
}

// The trip's two ends against the booking's.
void checkEnds(AuditContext& context, const Itinerary& solution, const Itinerary& initial,
               const std::vector<std::size_t>& flying, int line) {
    const std::vector<Segment>& travelled = solution.getItinerarySegmentList();
    const std::vector<Segment>& booked = initial.getItinerarySegmentList();
    if (travelled.empty() || booked.empty()) {
        return;
    }
    const std::vector<Rotation>& rows = context.instance.solutionRotations;

    const Flight* bookedFirst = plannedFlight(context, booked.front());
    const std::size_t firstRow = flying.front();
    if (bookedFirst != nullptr && firstRow != kNotFound &&
        rows[firstRow].getRotationFlight().getOrigin() != bookedFirst->getOrigin()) {
        const std::string& origin = rows[firstRow].getRotationFlight().getOrigin();
        Finding& finding = context.add("itinerary.origin", InputFile::SolutionItineraries, line);
        setSegmentKeys(finding, solution, travelled.front());
        finding.airport = origin;
        finding.message = "itinerary " + finding.itinerary + " starts at " + origin + " (" +
                          segmentLabel(travelled.front()) + ") but was booked from " + bookedFirst->getOrigin();
        finding.observed = origin;
        finding.limit = bookedFirst->getOrigin();
    }

    const Flight* bookedLast = plannedFlight(context, booked.back());
    const std::size_t lastRow = flying.back();
    if (bookedLast != nullptr && lastRow != kNotFound &&
        rows[lastRow].getRotationFlight().getDestination() != bookedLast->getDestination()) {
        const std::string& destination = rows[lastRow].getRotationFlight().getDestination();
        Finding& finding = context.add("itinerary.destination", InputFile::SolutionItineraries, line);
        setSegmentKeys(finding, solution, travelled.back());
        finding.airport = destination;
        finding.message = "itinerary " + finding.itinerary + " ends at " + destination + " (" +
                          segmentLabel(travelled.back()) + ") but was booked to " + bookedLast->getDestination() +
                          ": priced as misrouted";
        finding.observed = destination;
        finding.limit = bookedLast->getDestination();
    }
}

} // namespace

void checkItineraries(AuditContext& context) {
    const Instance& instance = context.instance;
    const std::vector<Itinerary>& booked = instance.initialItineraries;
    const ListIndex<int> bookedByNumber(booked, [](const Itinerary& i) { return i.getItineraryNumber(); });
    // Per booking (its first line in itineraries.csv): the solution's passengers so far.
    std::vector<long long> passengers(booked.size(), 0);
    std::vector<bool> accounted(booked.size(), false);
    std::vector<std::size_t> flying; // the flown row of each segment, or kNotFound
    const std::vector<std::size_t>& segmentRows = context.segmentRows();
    std::size_t nextSegment = 0;
    for (std::size_t index = 0; index < instance.solutionItineraries.size(); ++index) {
        const Itinerary& itinerary = instance.solutionItineraries[index];
        const std::size_t segments = itinerary.getItinerarySegmentList().size();
        flying.assign(segmentRows.begin() + static_cast<std::ptrdiff_t>(nextSegment),
                      segmentRows.begin() + static_cast<std::ptrdiff_t>(nextSegment + segments));
        nextSegment += segments;
        const int line = AuditContext::lineAt(instance.lines.solutionItineraries, index);
        const int number = itinerary.getItineraryNumber();
        if (itinerary.getItinerarySize() < 0) {
            Finding& finding = context.add("input.warning", InputFile::SolutionItineraries, line);
            finding.itinerary = std::to_string(number);
            finding.message = "itinerary " + finding.itinerary + " has a negative passenger count, " +
                              std::to_string(itinerary.getItinerarySize()) + ": every cost it adds is negative";
            finding.observed = std::to_string(itinerary.getItinerarySize()) + " passengers";
        }

        const long long position = bookedByNumber.first(number);
        if (position < 0) {
            if (context.opened(InputFile::Itineraries)) {
                Finding& finding = context.add("itinerary.unknown", InputFile::SolutionItineraries, line);
                finding.itinerary = std::to_string(number);
                finding.message = "itinerary " + finding.itinerary + " is not in itineraries.csv";
                finding.observed = finding.itinerary;
            }
        } else {
            const auto first = static_cast<std::size_t>(position);
            const Itinerary& booking = booked[first];
            const bool within = passengers[first] <= booking.getItinerarySize();
            passengers[first] += itinerary.getItinerarySize();
            accounted[first] = true;
            if (within && passengers[first] > booking.getItinerarySize()) {
                Finding& finding = context.add("itinerary.passengers", InputFile::SolutionItineraries, line);
                finding.itinerary = std::to_string(number);
                finding.message =
                    "itinerary " + finding.itinerary + " carries " + std::to_string(passengers[first]) +
                    " passengers in the solution (up to this line) but " + std::to_string(booking.getItinerarySize()) +
                    " were booked (" +
                    placeText(InputFile::Itineraries, AuditContext::lineAt(instance.lines.initialItineraries, first)) +
                    ")";
                finding.observed = std::to_string(passengers[first]) + " passengers";
                finding.limit = std::to_string(booking.getItinerarySize()) + " passengers";
            }
            checkEnds(context, itinerary, booking, flying, line);
        }
        checkLegs(context, itinerary, flying, line);
    }

    if (!context.opened(InputFile::SolutionItineraries)) {
        return; // the missing file is the finding
    }
    for (std::size_t index = 0; index < booked.size(); ++index) {
        const Itinerary& booking = booked[index];
        if (accounted[index] || bookedByNumber.first(booking.getItineraryNumber()) != static_cast<long long>(index)) {
            continue; // re-accommodated, or a repeated number whose first line stands for it
        }
        Finding& finding = context.add("itinerary.unaccounted", InputFile::Itineraries,
                                       AuditContext::lineAt(instance.lines.initialItineraries, index));
        finding.itinerary = std::to_string(booking.getItineraryNumber());
        finding.message = "itinerary " + finding.itinerary + " (" + std::to_string(booking.getItinerarySize()) +
                          " passengers) has no line in sol_itineraries.csv: its passengers vanish unpriced";
        finding.observed = "absent";
        finding.limit = std::to_string(booking.getItinerarySize()) + " passengers";
    }
}

} // namespace ZORLAN
