// The passenger lines of the report: arrival delay and its legal compensation, cancelled and
// misrouted trips and their legal compensation, downgrading. Every amount below is the one added to
// its total, in the order the rules give; the per-itinerary share receives the same amounts.
#include "price/PassengerPass.h"

#include <stdexcept>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "text/Const.h"

namespace ZORLAN {

using boost::posix_time::time_duration;

const Itinerary emptyItinerary;

namespace {

// `__extension__` keeps pedantic builds from warning about this non-standard 128-bit type.
__extension__ typedef __int128 WideInteger; // a passenger count times a delay may pass 64 bits

// Trip length by planned flying time, for both legal compensations.
constexpr long long kShortTripSeconds = 7200; // under 2 h of flying
// Flying time under 7200 s is a short trip, 7200 s up to under 16200 s is medium, and 16200 s or
// more is long.
constexpr long long kLongTripSeconds = 16200; // 4 h 30 or more

// Cancelled trip: per passenger, the ticket price plus an amount by trip length.
constexpr int kCancellationCompensationShort = 250;
constexpr int kCancellationCompensationMedium = 400;
constexpr int kCancellationCompensationLong = 600;

// Delayed trip: 15 per passenger once the delay exceeds a limit that grows with the trip length,
// judged after each planned leg; 60 more once it exceeds 5 hours.
constexpr int kDelayCompensation15 = 15;
constexpr int kDelayCompensation60 = 60;
constexpr long long kDelayLimitShortTrip = 7200;   // 2 h
constexpr long long kDelayLimitMediumTrip = 10800; // 3 h
constexpr long long kDelayLimitLongTrip = 14400;   // 4 h
// Every limit is a strict bound: a delay equal to the limit does not qualify.
constexpr long long kDelayLimit60 = 18000;         // 5 h

// A key missing from the configuration gives 0, so that coefficient adds nothing instead of
// failing.
double coefficientAt(const std::map<std::string, double>& table, const std::string& key) {
    const auto entry = table.find(key);
    return entry == table.end() ? 0.0 : entry->second;
}

// For example, 7199 s of flying gives 250, 10800 s gives 400, and exactly 16200 s gives 600.
int cancellationCompensation(WideInteger flyingSeconds) {
    if (flyingSeconds < kShortTripSeconds) {
        return kCancellationCompensationShort;
    }
    return flyingSeconds < kLongTripSeconds ? kCancellationCompensationMedium : kCancellationCompensationLong;
}

// For example, a medium trip of 10800 s of flying with a delay of exactly 10800 s does not
// qualify, while 10801 s does.
bool delayCompensation15Due(long long delaySeconds, WideInteger flyingSeconds) {
    if (flyingSeconds < kShortTripSeconds) {
        return delaySeconds > kDelayLimitShortTrip;
    }
    if (flyingSeconds < kLongTripSeconds) {
        return delaySeconds > kDelayLimitMediumTrip;
    }
    return delaySeconds > kDelayLimitLongTrip;
}

// A duration's whole seconds from its ticks, as time_duration::total_seconds() forms them.
time_duration::sec_type wholeSeconds(std::int64_t ticks) {
    // Integer division truncates toward zero, so negative tick counts also round toward zero.
    return static_cast<time_duration::sec_type>(ticks / time_duration::ticks_per_second());
}

void report(DiagnosticSink& sink, DiagnosticKind kind, const std::string& key = std::string()) {
    Diagnostic diagnostic;
    diagnostic.kind = kind;
    diagnostic.key = key;
    sink.report(diagnostic);
}

} // namespace

// Two lists differ when their sizes differ or when any position differs under Segment's `!=`.
bool segmentsDiffer(const std::vector<Segment>& initialSegments, const std::vector<Segment>& solutionSegments) {
    if (initialSegments.size() != solutionSegments.size()) {
        return true;
    }
    for (std::size_t i = 0; i < initialSegments.size(); ++i) {
        if (initialSegments[i] != solutionSegments[i]) {
            return true;
        }
    }
    return false;
}

// Only flight number, date and cabin are compared.
bool segmentsDiffer(const InitialSegments& initialSegments, const std::vector<Segment>& solutionSegments) {
    if (initialSegments.size() != solutionSegments.size()) {
        return true;
    }
    for (std::size_t i = 0; i < initialSegments.size(); ++i) {
        const Segment& solution = solutionSegments[i];
        if (solution.getSegmentFlightNumber() != initialSegments.flightNumber(i) ||
            solution.getSegmentDate() != initialSegments.date(i) ||
            solution.getSegmentCabin() != initialSegments.cabin(i)) {
            return true;
        }
    }
    return false;
}

namespace {

// The letter may appear anywhere in the text, so a cabin or type written with several letters
// still counts.
bool holdsLetter(const std::string& text, char letter) {
    for (char c : text) {
        if (c == letter) {
            return true;
        }
    }
    return false;
}

// Unlike holdsLetter, the cabin must be exactly the one letter.
bool isCabin(const std::string& cabin, char letter) { return cabin.size() == 1 && cabin[0] == letter; }

} // namespace

char upperCabinLetter(const std::vector<Segment>& segments) { return upperCabinLetter(InitialSegments(segments)); }

// Only the first four segments count, and F beats B, which beats E. For example, cabins E, B, E,
// E, F give 'B', because the fifth segment's F is ignored.
char upperCabinLetter(const InitialSegments& segments) {
    bool first = false;
    bool business = false;
    for (std::size_t i = 0; i < segments.size() && i < 4; ++i) {
        first = first || holdsLetter(segments.cabin(i), 'F');
        business = business || holdsLetter(segments.cabin(i), 'B');
    }
    return first ? 'F' : business ? 'B' : 'E';
}

char upperDistanceTypeLetter(const std::vector<Segment>& segments, LegFinder& legs, DistanceLookup& distances) {
    return upperDistanceTypeLetter(InitialSegments(segments), legs, distances);
}

char upperDistanceTypeLetter(const InitialSegments& segments, LegFinder& legs, DistanceLookup& distances) {
    // Every segment is asked about, in order: the first question about a missing pair reports it.
    bool international = false;
    bool continental = false;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const std::string& type = legs.distanceTypeOf(segments.flightNumber(i), distances);
        international = international || holdsLetter(type, 'I');
        continental = continental || holdsLetter(type, 'C');
    }
    return international ? 'I' : continental ? 'C' : 'D';
}

std::string upperCabin(const std::vector<Segment>& segments) { return std::string(1, upperCabinLetter(segments)); }

std::string upperDistanceType(const std::vector<Segment>& segments, LegFinder& legs, DistanceLookup& distances) {
    return std::string(1, upperDistanceTypeLetter(segments, legs, distances));
}

namespace {

// The orders here match the row and column positions used by cabinRow and distanceTypeColumn.
constexpr char kCabins[] = {'F', 'B', 'E'};
constexpr char kDistanceTypes[] = {'I', 'C', 'D'};

std::size_t cabinRow(char cabin) { return cabin == 'F' ? 0 : cabin == 'B' ? 1 : 2; }
std::size_t distanceTypeColumn(char type) { return type == 'I' ? 0 : type == 'C' ? 1 : 2; }

} // namespace

// Reads the nine coefficients once, keyed by cabin letter and then type letter, such as "BC", so
// that at() needs no map search.
CostKeyCoefficients::CostKeyCoefficients(const std::map<std::string, double>& table) {
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            values[row][column] = coefficientAt(table, std::string{kCabins[row], kDistanceTypes[column]});
        }
    }
}

double CostKeyCoefficients::at(CostKey key) const {
    return values[cabinRow(key.cabin)][distanceTypeColumn(key.distanceType)];
}

// Precomputes F or B as the best cabin, B or E as the new cabin, and each of I, C and D. It also
// precomputes the untyped key such as "FE". The table is kept for any other type text.
DowngradingCoefficients::DowngradingCoefficients(const std::map<std::string, double>& table) : table(table) {
    const char bestCabins[] = {'F', 'B'};
    const char newCabins[] = {'B', 'E'};
    for (std::size_t best = 0; best < 2; ++best) {
        for (std::size_t fresh = 0; fresh < 2; ++fresh) {
            const std::string cabins{bestCabins[best], newCabins[fresh]};
            for (std::size_t type = 0; type < 3; ++type) {
                values[best][fresh][type] = coefficientAt(table, cabins + kDistanceTypes[type]);
            }
            values[best][fresh][3] = coefficientAt(table, cabins); // the leg's pair has no type
        }
    }
}

// Any best cabin other than F is treated as B, and any new cabin other than B as E. Longer types
// and unknown single letters fall back to the map; for example, "FEX" is looked up directly.
double DowngradingCoefficients::at(char bestCabin, char newCabin, const std::string& distanceType) const {
    const std::size_t best = bestCabin == 'F' ? 0 : 1;
    const std::size_t fresh = newCabin == 'B' ? 0 : 1;
    if (distanceType.empty()) {
        return values[best][fresh][3];
    }
    if (distanceType.size() == 1) {
        for (std::size_t type = 0; type < 3; ++type) {
            if (distanceType[0] == kDistanceTypes[type]) {
                return values[best][fresh][type];
            }
        }
    }
    return coefficientAt(table, std::string{bestCabin, newCabin} + distanceType);
}

// Builds a pass over itinerary objects. Its indexes are built on first use.
PassengerPass::PassengerPass(const std::vector<Itinerary>& initialItineraries,
                             const std::vector<Rotation>& solutionRotations,
                             const std::vector<Rotation>& initialRotations, const CostConfig& config,
                             DistanceLookup& distances, DiagnosticSink& sink, CostReport& totals)
    : initialItineraries(&initialItineraries), solutionRotations(solutionRotations), config(config),
      distances(distances), sink(sink), amounts(totals), solutionLegs(solutionRotations), initialLegs(initialRotations),
      delayCoefficients(config.delayCoefficients),
      outboundCancellationCoefficients(config.outboundCancellationCoefficients),
      inboundCancellationCoefficients(config.inboundCancellationCoefficients),
      downgradingCoefficients(config.downgradingCoefficients) {}

// Builds a pass over the packed initial trips. segmentsOf and the itinerary index then read from
// them instead of from itinerary objects.
PassengerPass::PassengerPass(const InitialTrips& initialTrips, const std::vector<Rotation>& solutionRotations,
                             const std::vector<Rotation>& initialRotations, const CostConfig& config,
                             DistanceLookup& distances, DiagnosticSink& sink, CostReport& totals)
    : initialTrips(&initialTrips), solutionRotations(solutionRotations), config(config), distances(distances),
      sink(sink), amounts(totals), solutionLegs(solutionRotations), initialLegs(initialRotations),
      delayCoefficients(config.delayCoefficients),
      outboundCancellationCoefficients(config.outboundCancellationCoefficients),
      inboundCancellationCoefficients(config.inboundCancellationCoefficients),
      downgradingCoefficients(config.downgradingCoefficients) {}

// Shares the source pass's built indexes while using its own distance lookup and sink. It throws
// if the source has not built its indexes, so shareIndexes must be called on the source first.
PassengerPass::PassengerPass(const PassengerPass& indexed, DistanceLookup& distances, DiagnosticSink& sink)
    : initialItineraries(indexed.initialItineraries), initialTrips(indexed.initialTrips), solutionRotations(indexed.solutionRotations),
      config(indexed.config), distances(distances), sink(sink), solutionLegs(indexed.solutionLegs.sharingIndex()),
      initialLegs(indexed.initialLegs.sharingIndex()), itineraryIndex(indexed.itineraryIndex),
      flightDayIndex(indexed.flightDayIndex), delayCoefficients(indexed.delayCoefficients),
      outboundCancellationCoefficients(indexed.outboundCancellationCoefficients),
      inboundCancellationCoefficients(indexed.inboundCancellationCoefficients),
      downgradingCoefficients(indexed.downgradingCoefficients) {
    if (!itineraryIndex || !flightDayIndex) {
        throw std::logic_error("a pass shares the indexes of one whose indexes are built");
    }
}

// Builds all four indexes that the copying constructor needs, so passes made from this one can
// share them.
void PassengerPass::shareIndexes() {
    initialItineraryIndex();
    solutionRotationsByFlightDay();
    solutionLegs.buildIndex();
    initialLegs.buildIndex();
}

// Indexes the itinerary numbers of whichever source this pass was built on. The shared pointer to
// a const index lets copies use the same index.
const ListIndex<int>& PassengerPass::initialItineraryIndex() {
    if (!itineraryIndex) {
        if (initialTrips != nullptr) {
            itineraryIndex = std::make_shared<const ListIndex<int>>(initialTrips->itineraryNumbers(),
                                                                    [](int number) { return number; });
        } else {
            itineraryIndex = std::make_shared<const ListIndex<int>>(
                *initialItineraries, [](const Itinerary& itinerary) { return itinerary.getItineraryNumber(); });
        }
    }
    return *itineraryIndex;
}

// book asks up to three times for the same number, so the last found position is cached. A number
// that is not found is never cached, so each call reports it again.
long long PassengerPass::initialItineraryOf(int number) {
    if (lastFound >= 0 && number == lastFoundNumber) {
        return lastFound;
    }
    const long long found = initialItineraryIndex().first(number);
    if (found < 0) {
        report(sink, DiagnosticKind::ItineraryNotFound, std::to_string(number));
        return -1;
    }
    lastFoundNumber = number;
    lastFound = found;
    return found;
}

// A negative position, meaning not found, gives an empty segment list, which the rules then treat
// as having no planned legs.
InitialSegments PassengerPass::segmentsOf(long long initial) const {
    if (initial < 0) {
        return InitialSegments();
    }
    const std::size_t position = static_cast<std::size_t>(initial);
    if (initialTrips != nullptr) {
        return InitialSegments(*initialTrips, position);
    }
    return InitialSegments((*initialItineraries)[position].getItinerarySegmentList());
}

// Solution rotations of a flight on a day, in list order.
const ListIndex<std::uint64_t>& PassengerPass::solutionRotationsByFlightDay() {
    // Built once and shared with copies. delay walks its entries for one flight and day.
    if (!flightDayIndex) {
        flightDayIndex = std::make_shared<const ListIndex<std::uint64_t>>(
            solutionRotations,
            [](const Rotation& r) { return datedFlightKey(r.getRotationFlightNumber(), r.getRotationDate()); }, true);
    }
    return *flightDayIndex;
}

// Upper cabin and upper distance type of the initial itinerary.
CostKey PassengerPass::costKeyOf(long long initial, const InitialSegments& segments) {
    // Cached by initial position, including -1. Cancel and each delayed rotation then reuse one
    // key per itinerary.
    if (!keyKnown || keyOwner != initial) {
        lastKey.cabin = upperCabinLetter(segments);
        lastKey.distanceType = upperDistanceTypeLetter(segments, initialLegs, distances);
        keyKnown = true;
        keyOwner = initial;
    }
    return lastKey;
}

// Returns whether the itinerary is misrouted. The destination check runs only for itineraries that
// are not cancelled, so a cancelled itinerary always returns false, even when its last leg lands
// elsewhere.
bool PassengerPass::book(const Itinerary& solution, ItineraryCost* share) {
    // The judgement and then each rule ask for the initial itinerary: a missing one is reported by each.
    const long long initial = initialItineraryOf(solution.getItineraryNumber());
    bool wrongDestination = false;
    if (solution.isCanselled() || (wrongDestination = misroutedFrom(solution, segmentsOf(initial)))) {
        cancel(solution, initialItineraryOf(solution.getItineraryNumber()), wrongDestination, share);
    } else {
        delay(solution, initialItineraryOf(solution.getItineraryNumber()), share);
        downgrade(solution, initialItineraryOf(solution.getItineraryNumber()), share);
    }
    return wrongDestination;
}

// `perItinerary` must already hold at least `end` entries, because entry i is written in place and
// never appended.
void PassengerPass::bookRange(const std::vector<Itinerary>& solutions, std::size_t begin, std::size_t end,
                              std::vector<ItineraryCost>* perItinerary) {
    for (std::size_t i = begin; i < end; ++i) {
        const Itinerary& solution = solutions[i];
        if (perItinerary == nullptr) {
            book(solution);
            continue;
        }
        ItineraryCost& share = (*perItinerary)[i];
        share.itinerary = solution.getItineraryNumber();
        share.passengers = solution.getItinerarySize();
        book(solution, &share);
    }
}

// The last legs land at different airports. A missing last segment counts as a missing leg.
bool PassengerPass::misrouted(const Itinerary& solution, const Itinerary& initial) {
    return misroutedFrom(solution, InitialSegments(initial.getItinerarySegmentList()));
}

// Compares the landing of the initial itinerary's last flight with that of the solution's last
// segment. Each position is -1 when the list is empty or the flight is not found.
bool PassengerPass::misroutedFrom(const Itinerary& solution, const InitialSegments& initial) {
    const long long plannedLast =
        initial.empty() ? -1 : initialLegs.positionOf(initial.flightNumber(initial.size() - 1));
    const std::vector<Segment>& segments = solution.getItinerarySegmentList();
    const long long flownLast =
        segments.empty() ? -1 : solutionLegs.positionOf(segments.back().getSegmentFlightNumber());
    return !LegTable::sameDestination(initialLegs.table(), plannedLast, solutionLegs.table(), flownLast);
}

void PassengerPass::bookCancellation(const Itinerary& solution, bool misrouted, ItineraryCost* share) {
    cancel(solution, initialItineraryOf(solution.getItineraryNumber()), misrouted, share);
}

void PassengerPass::bookDelay(const Itinerary& solution, ItineraryCost* share) {
    delay(solution, initialItineraryOf(solution.getItineraryNumber()), share);
}

void PassengerPass::bookDowngrading(const Itinerary& solution, ItineraryCost* share) {
    downgrade(solution, initialItineraryOf(solution.getItineraryNumber()), share);
}

// An inbound or misrouted itinerary books the inbound line, and any other the outbound line. Both
// use the coefficient of the initial itinerary's key.
void PassengerPass::cancel(const Itinerary& solution, long long initialPosition, bool misrouted, ItineraryCost* share) {
    const InitialSegments initial = segmentsOf(initialPosition);
    const CostKey key = costKeyOf(initialPosition, initial);
    const int passengers = solution.getItinerarySize();
    const double price = solution.getItineraryPrice();
    if (share != nullptr) {
        share->cancelled = true;
        share->misrouted = misrouted;
    }
    if (solution.getItineraryType() == IN_BOUND || misrouted) {
        const double amount = passengers * inboundCancellationCoefficients.at(key);
        amounts.add(&CostReport::inboundCansellationCost, amount);
        if (share != nullptr) {
            share->inboundCancellation += amount;
        }
    } else {
        const double amount = passengers * outboundCancellationCoefficients.at(key);
        amounts.add(&CostReport::outboundCansellationCost, amount);
        if (share != nullptr) {
            share->outboundCancellation += amount;
        }
    }
    // Legal compensation by the planned flying time of the whole trip. Summed in wide ticks:
    // enough legs of far-apart times would overflow a duration.
    int compensation = 0;
    // The compensation is recomputed from the running sum after each leg, so the value kept is the
    // one for the whole trip. With no initial legs it stays 0.
    WideInteger flyingTicks = 0;
    for (std::size_t i = 0; i < initial.size(); ++i) {
        flyingTicks += initialLegs.durationTicksOf(initial.flightNumber(i));
        compensation = cancellationCompensation(flyingTicks / time_duration::ticks_per_second());
    }
    // For example, 3 passengers at a price of 200 on a trip of 3 h of flying give 3 × 200 + 3 ×
    // 400 = 1800.
    const double amount = static_cast<double>(passengers) * price + static_cast<double>(passengers) * compensation;
    amounts.add(&CostReport::operatingCansellationCost, amount);
    if (share != nullptr) {
        share->cancellationCompensation += amount;
    }
}

// Books delay and its compensation once for each matching solution rotation of the last segment's
// flight and day.
void PassengerPass::delay(const Itinerary& solution, long long initialPosition, ItineraryCost* share) {
    const InitialSegments initialSegments = segmentsOf(initialPosition);
    const std::vector<Segment>& solutionSegments = solution.getItinerarySegmentList();
    if (solutionSegments.empty() || initialSegments.empty()) {
        return; // no planned last leg to compare with
    }
    const Segment& last = solutionSegments.back();
    const std::size_t plannedLast = initialSegments.size() - 1;
    const boost::gregorian::date& plannedLastDate = initialSegments.date(plannedLast);
    const int passengers = solution.getItinerarySize();
    const std::int64_t plannedArrival = initialLegs.arrivalTicksOf(initialSegments.flightNumber(plannedLast));
    const LegTable& flownLegs = solutionLegs.table();

    // Every solution rotation of that flight and day, in list order, until an early arrival.
    bool early = false;
    const auto visit = [&](std::size_t index) {
        if (early) {
            return;
        }
        const std::int64_t arrival = flownLegs.arrivalTicksAt(static_cast<long long>(index));
        // An arrival equal to the planned one on the planned date costs nothing, but the walk
        // continues to the next rotation.
        if (arrival == plannedArrival && last.getSegmentDate() == plannedLastDate) {
            return;
        }
        const CostKey key = costKeyOf(initialPosition, initialSegments);

        // A negative day difference counts as 0 days. For example, 1 day with an arrival of 3600 s
        // against a planned 82800 s gives 86400 + 3600 − 82800 = 7200 s.
        const long long dayDifference = (last.getSegmentDate() - plannedLastDate).days();
        long long delay = dayDifference >= 0 ? dayDifference * 86400 : 0;
        delay += static_cast<long long>(wholeSeconds(arrival)) - static_cast<long long>(wholeSeconds(plannedArrival));
        // A negative delay ends the walk, and no later rotation of this flight and day is priced.
        if (delay < 0) {
            early = true; // nothing for this itinerary, whatever rotations follow
            return;
        }
        const double coefficient = delayCoefficients.at(key);
        // The product is taken in 128 bits, then divided and truncated. For example, 150
        // passengers × 7230 s gives 1084500, or 18075 passenger-minutes.
        const WideInteger passengerMinutes = static_cast<WideInteger>(passengers) * delay / 60;
        const double delayAmount = static_cast<double>(passengerMinutes) * coefficient;
        amounts.add(&CostReport::delayCost, delayAmount);

        Diagnostic trace;
        trace.kind = DiagnosticKind::DelayTrace;
        trace.trace = DelayTraceValues{solution.getItineraryNumber(), passengers, key.text(), delay / 60, coefficient};
        sink.report(trace);

        // The flying time so far is summed exactly and taken in whole seconds after the sum, as
        // for the cancellation: legs of 7200.6 s and -0.8 s make 7199 s, not 7200 s.
        int compensation15 = 0;
        int compensation60 = 0;
        WideInteger flyingTicks = 0;
        // Each prefix of the planned trip is judged against its own limit. For example, a delay of
        // 2 h 30 with a first leg of 1 h and a total of 3 h qualifies after the first leg, where
        // the short limit of 2 h is exceeded, even though the whole trip's limit of 3 h is not.
        for (std::size_t i = 0; i < initialSegments.size(); ++i) {
            flyingTicks += initialLegs.durationTicksOf(initialSegments.flightNumber(i));
            if (delayCompensation15Due(delay, flyingTicks / time_duration::ticks_per_second())) {
                compensation15 = kDelayCompensation15;
            }
            // This test does not depend on the legs. It runs inside the loop, which the earlier
            // empty check guarantees runs at least once.
            if (delay > kDelayLimit60) {
                compensation60 = kDelayCompensation60;
            }
        }
        const double compensationAmount =
            static_cast<double>(passengers) * compensation15 + static_cast<double>(passengers) * compensation60;
        amounts.add(&CostReport::operatingDelayCost, compensationAmount);
        if (share != nullptr) {
            share->delay += delayAmount;
            share->delayCompensation += compensationAmount;
            // Amounts add up over the visited rotations, but the minutes are overwritten, so the
            // last visited rotation's delay is kept.
            share->delayMinutes = delay / 60;
        }
    };
    // This is the flight's first position in the solution legs on any day. The branch below checks
    // its day.
    const long long first = flownLegs.positionOf(last.getSegmentFlightNumber());
    if (first < 0) {
        return; // no rotation of that flight on any day
    }
    // The flight's first rotation mostly flies on that day: it is then the day's first, and the
    // day's others follow it in the index's chain, with no lookup of the day.
    const ListIndex<std::uint64_t>& byFlightDay = solutionRotationsByFlightDay();
    // When the first rotation flies on the segment's day, the walk follows the same-key chain from
    // it. Otherwise the flight and day are looked up in the index.
    if (flownLegs.at(first).day == static_cast<std::uint32_t>(last.getSegmentDate().day_number())) {
        for (long long index = first; index >= 0 && !early;
             index = byFlightDay.nextWithSameKey(static_cast<std::size_t>(index))) {
            visit(static_cast<std::size_t>(index));
        }
    } else {
        byFlightDay.forEach(datedFlightKey(last.getSegmentFlightNumber(), last.getSegmentDate()), visit);
    }
}

// Each solution segment below the best cabin of the whole initial itinerary, once the itinerary
// differs from the initial one in any way.
void PassengerPass::downgrade(const Itinerary& solution, long long initialPosition, ItineraryCost* share) {
    const InitialSegments initial = segmentsOf(initialPosition);
    // An itinerary identical in flight, date and cabin to the initial one is never downgraded.
    if (!segmentsDiffer(initial, solution.getItinerarySegmentList())) {
        return;
    }
    const char bestCabin = upperCabinLetter(initial);
    // An initial itinerary whose best cabin is economy has nothing to be downgraded from.
    if (bestCabin != 'B' && bestCabin != 'F') {
        return;
    }
    const int passengers = solution.getItinerarySize();
    for (const Segment& segment : solution.getItinerarySegmentList()) {
        const std::string& cabin = segment.getSegmentCabin();
        const bool economy = isCabin(cabin, 'E');
        if (bestCabin == 'B' && !economy) {
            continue; // no lookup for cabins that cannot be below business
        }
        const std::string& type = solutionLegs.distanceTypeOf(segment.getSegmentFlightNumber(), distances);
        // The missing type is reported, but the segment is still priced with the untyped
        // coefficient, such as "FE".
        if (type.empty()) {
            report(sink, DiagnosticKind::DistanceTypeUndefined);
        }
        // After the lookup, a cabin that is neither exactly E nor exactly B adds nothing. With
        // best cabin F, this covers an F segment or a cabin written with several letters.
        if (economy || isCabin(cabin, 'B')) {
            const double amount = passengers * downgradingCoefficients.at(bestCabin, cabin[0], type);
            amounts.add(&CostReport::downgradingCost, amount);
            if (share != nullptr) {
                share->downgrading += amount;
            }
        }
    }
}

} // namespace ZORLAN
