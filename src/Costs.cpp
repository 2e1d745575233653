/*
 * Prices a recovery solution into nine amounts kept as static members of Costs, using coefficients
 * and weights read from config.csv. The passenger pass goes through each solution itinerary and
 * books either a cancellation (the itinerary is cancelled, or it ends somewhere other than
 * planned) or a delay plus any downgrading. Its lookups use indexes in PassengerData that are
 * built on first use. The operational pass books the operating cost freed by cancelled flights and
 * added by new ones. It then charges location penalties per airport by matching the aircraft
 * present at the end of the window against the expected ones, in three stages. All of this state
 * is static and shared: Reset clears it, and without a later LoadCostsCoefficients every
 * coefficient reads as zero.
 */
#include "Costs.h"

#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <iostream>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "Const.h"
#include "Distance.h"
#include "ListIndex.h"
#include "Readers.h"
#include "TextReader.h"
#include "TimeInterval.h"

namespace ZORLAN {

using boost::gregorian::date;
using boost::posix_time::time_duration;

namespace {

// Answers of the searches that find nothing.
const Itinerary emptyItinerary;
// Returned by reference when no leg carries a flight number. Its flight's destination and distance
// type then stand in for those of the missing leg.
const Rotation emptyRotation;

// The recovery window, from config.csv.
TimeInterval myTimeInterval;

// `__extension__` stops pedantic warnings about the non-standard 128-bit type on GCC and Clang.
__extension__ typedef __int128 WideInteger; // a passenger count times a delay may pass 64 bits

// A missing key costs nothing. `find` is used rather than `operator[]`, so a lookup never adds an
// entry to the table.
double coefficientAt(const std::map<std::string, double>& table, const std::string& key) {
    const auto entry = table.find(key);
    return entry == table.end() ? 0.0 : entry->second;
}

// Packs the flight number into the high 32 bits and the day number into the low 32 bits. The
// `uint32_t` cast keeps a negative flight number from spreading its sign into the day half.
std::uint64_t flightDayKey(int flightNumber, const date& day) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(flightNumber)) << 32) |
           static_cast<std::uint32_t>(day.day_number());
}

// Whole hours of the full duration, plus one for a started hour.
long long billableHours(const time_duration& duration) {
    // `hours()` counts the whole duration, so 26h10 gives 27. 1h30 gives 2 and 2h00 gives 2;
    // leftover seconds are ignored, so 0h00m40s gives 0.
    return duration.hours() + (duration.minutes() > 0 ? 1 : 0);
}

// The leg of a flight number: the first rotation of the list carrying it. Indexed on first use.
class LegFinder {
public:
    // Keeps a reference only: the rotation list must outlive the finder.
    explicit LegFinder(const std::vector<Rotation>& rotations) : rotations(rotations) {}

    const Rotation& legOf(int flightNumber) {
        // Built lazily, so a finder over an empty list, or one never asked, costs nothing.
        if (!index) {
            index.reset(new ListIndex<int>(rotations, [](const Rotation& r) { return r.getRotationFlightNumber(); }));
        }
        // A negative answer means no rotation in the list carries the number.
        const long long found = index->first(flightNumber);
        return found < 0 ? emptyRotation : rotations[static_cast<std::size_t>(found)];
    }

private:
    const std::vector<Rotation>& rotations;
    std::unique_ptr<ListIndex<int>> index;
};

// Everything the passenger rules look up, indexed once per pass.
class PassengerData {
public:
    // Every member refers to the caller's vectors, which must outlive this object. Keeping one
    // object for a whole pass builds each index only once.
    PassengerData(const std::vector<Itinerary>& initialItineraries,
                  const std::vector<Rotation>& solutionRotations,
                  const std::vector<Rotation>& initialRotations)
        : initialItineraries(initialItineraries), solutionRotations(solutionRotations),
          solutionLegs(solutionRotations), initialLegs(initialRotations) {}

    // Reports every miss, as each search of the rules does.
    const Itinerary& initialItineraryOf(int number) {
        if (!itineraryIndex) {
            itineraryIndex.reset(new ListIndex<int>(
                initialItineraries, [](const Itinerary& itinerary) { return itinerary.getItineraryNumber(); }));
        }
        const long long found = itineraryIndex->first(number);
        if (found < 0) {
            // Printed on standard output, so the miss shows among the checker's diagnostic lines.
            // The rules then go on with the empty itinerary.
            std::cout << "Error: cannot find itinerary with id " << number << '\n';
            return emptyItinerary;
        }
        return initialItineraries[static_cast<std::size_t>(found)];
    }

    // Solution rotations of a flight on a day, in list order.
    const ListIndex<std::uint64_t>& solutionRotationsByFlightDay() {
        if (!flightDayIndex) {
            // Keyed by flight number and day together, so delay lookups find just the rotations
            // flown on the segment's date.
            flightDayIndex.reset(new ListIndex<std::uint64_t>(
                solutionRotations,
                [](const Rotation& r) { return flightDayKey(r.getRotationFlightNumber(), r.getRotationDate()); },
                true));
        }
        return *flightDayIndex;
    }

    const std::vector<Itinerary>& initialItineraries;
    const std::vector<Rotation>& solutionRotations;
    LegFinder solutionLegs;
    LegFinder initialLegs;

private:
    std::unique_ptr<ListIndex<int>> itineraryIndex;
    std::unique_ptr<ListIndex<std::uint64_t>> flightDayIndex;
};

// "F" if any of the first four cabins holds F, else "B" if one holds B, else "E".
std::string upperCabin(const std::vector<Segment>& segments) {
    // Only the first four segments count: cabins E, E, E, E, B over five segments give "E".
    std::string cabins;
    for (std::size_t i = 0; i < segments.size() && i < 4; ++i) {
        cabins += segments[i].getSegmentCabin();
    }
    if (cabins.find('F') != std::string::npos) {
        return "F";
    }
    if (cabins.find('B') != std::string::npos) {
        return "B";
    }
    return "E";
}

const std::string& distanceTypeOf(const Rotation& leg) {
    const Flight& flight = leg.getRotationFlight();
    // The distance type is looked up by origin and destination codes joined, e.g. "ORY" and "NCE"
    // give "ORYNCE".
    return Distance::GetDistanceType(flight.getOrigin() + flight.getDestination());
}

// "I" if any leg is of type I, else "C" if one is C, else "D".
std::string upperDistanceType(const std::vector<Segment>& segments, LegFinder& legs) {
    // Unlike the cabin, every segment counts here. A segment without a leg adds the empty
    // rotation's distance type.
    std::string types;
    for (const Segment& segment : segments) {
        types += distanceTypeOf(legs.legOf(segment.getSegmentFlightNumber()));
    }
    if (types.find('I') != std::string::npos) {
        return "I";
    }
    if (types.find('C') != std::string::npos) {
        return "C";
    }
    return "D";
}

// The result is a cabin letter followed by a distance letter, e.g. "BI". It keys the delay and
// cancellation tables, whose config groups carry two code tokens.
std::string costKeyOf(const Itinerary& initial, PassengerData& data) {
    const std::string cabin = upperCabin(initial.getItinerarySegmentList());
    return cabin + upperDistanceType(initial.getItinerarySegmentList(), data.initialLegs);
}

// Destination of the leg of the last segment; a missing last segment counts as a missing leg.
const std::string& lastDestination(const Itinerary& itinerary, LegFinder& legs) {
    const std::vector<Segment>& segments = itinerary.getItinerarySegmentList();
    // An empty itinerary or an unknown last flight gives the empty rotation's destination. Two
    // such misses compare equal.
    const Rotation& leg = segments.empty() ? emptyRotation : legs.legOf(segments.back().getSegmentFlightNumber());
    return leg.getRotationFlight().getDestination();
}

bool notInDestination(const Itinerary& solution, const Itinerary& initial, PassengerData& data) {
    // The answer is also stored in the static flag, which bookCancellation reads to choose the
    // inbound table.
    Costs::bNotInDestination = lastDestination(initial, data.initialLegs) != lastDestination(solution, data.solutionLegs);
    return Costs::bNotInDestination;
}

void bookCancellation(const Itinerary& solution, PassengerData& data) {
    const Itinerary& initial = data.initialItineraryOf(solution.getItineraryNumber());
    const std::string key = costKeyOf(initial, data);
    const int passengers = solution.getItinerarySize();
    const double price = solution.getItineraryPrice();
    // An inbound itinerary, or one ending elsewhere than planned, is charged from the inbound
    // table; any other from the outbound table. With 120 passengers and a coefficient of 50, the
    // amount is 6000.
    if (solution.getItineraryType() == IN_BOUND || Costs::bNotInDestination) {
        Costs::inboundCansellationCost += passengers * coefficientAt(Costs::inboundCancellationCoefficients, key);
    } else {
        Costs::outboundCansellationCost += passengers * coefficientAt(Costs::outboundCancellationCoefficients, key);
    }
    // Legal compensation by the planned flying time of the whole trip. Summed in wide ticks:
    // enough legs of far-apart times would overflow a duration.
    int compensation = 0;
    // The tier is recomputed from the running total after each leg, so the last one stands. Legs
    // of 1h30 and 1h00 give 5400 s (250), then 9000 s (400). An itinerary without segments pays
    // only the price.
    WideInteger flyingTicks = 0;
    for (const Segment& segment : initial.getItinerarySegmentList()) {
        const Flight& leg = data.initialLegs.legOf(segment.getSegmentFlightNumber()).getRotationFlight();
        flyingTicks += leg.getDuration().ticks();
        const WideInteger seconds = flyingTicks / time_duration::ticks_per_second(); // as total_seconds()
        compensation = seconds < 7200 ? 250 : (seconds < 16200 ? 400 : 600);
    }
    // The ticket price and the compensation are each charged per passenger.
    Costs::operatingCansellationCost +=
        static_cast<double>(passengers) * price + static_cast<double>(passengers) * compensation;
}

void bookDelay(const Itinerary& solution, PassengerData& data) {
    const Itinerary& initial = data.initialItineraryOf(solution.getItineraryNumber());
    const std::vector<Segment>& solutionSegments = solution.getItinerarySegmentList();
    const std::vector<Segment>& initialSegments = initial.getItinerarySegmentList();
    // An empty itinerary on either side has no last arrival to compare, so no delay or delay
    // compensation is booked.
    if (solutionSegments.empty() || initialSegments.empty()) {
        return; // no planned last leg to compare with
    }
    const Segment& last = solutionSegments.back();
    const Segment& plannedLast = initialSegments.back();
    const int passengers = solution.getItinerarySize();
    const time_duration& plannedArrival =
        data.initialLegs.legOf(plannedLast.getSegmentFlightNumber()).getRotationFlight().getArrTime();

    // Every solution rotation of that flight and day, in list order, until an early arrival.
    bool early = false;
    // Each visited rotation that is late books its own cost. Several solution rotations of the
    // same flight and day therefore charge the itinerary more than once.
    data.solutionRotationsByFlightDay().forEach(
        flightDayKey(last.getSegmentFlightNumber(), last.getSegmentDate()), [&](std::size_t index) {
        if (early) {
            return;
        }
        const Rotation& flown = data.solutionRotations[index];
        const time_duration& arrival = flown.getRotationFlight().getArrTime();
        // A rotation arriving at the planned time on the planned date is on time and is passed
        // over. Later rotations are still visited.
        if (arrival == plannedArrival && last.getSegmentDate() == plannedLast.getSegmentDate()) {
            return;
        }
        const std::string key = costKeyOf(initial, data);

        // Whole days count only when the segment is on or after the planned date. One day later,
        // arriving at 01:00 against a planned 23:00, gives 86400 + 3600 - 82800 = 7200 s.
        const long long dayDifference = (last.getSegmentDate() - plannedLast.getSegmentDate()).days();
        long long delay = dayDifference >= 0 ? dayDifference * 86400 : 0;
        delay += static_cast<long long>(arrival.total_seconds()) - static_cast<long long>(plannedArrival.total_seconds());
        if (delay < 0) {
            // `forEach` cannot be left early, so the flag makes every later visit return at once.
            early = true; // nothing for this itinerary, whatever rotations follow
            return;
        }
        const double coefficient = coefficientAt(Costs::delayCoefficients, key);
        // Integer division truncates to whole passenger-minutes: 150 passengers delayed 90 s give
        // 13500 / 60 = 225.
        const WideInteger passengerMinutes = static_cast<WideInteger>(passengers) * delay / 60;
        Costs::delayCost += static_cast<double>(passengerMinutes) * coefficient;

        std::cout << "There is a delay! " << '\n'
                  << "For Itinerary: " << solution.getItineraryNumber() << '\n'
                  << "Number of passengers: " << passengers << '\n'
                  << "cost key : " << key << '\n'
                  << "delay (minutes): " << delay / 60 << '\n'
                  << "delay coefficient: " << coefficient << '\n';

        // Legal compensation, judged after each planned leg.
        int compensation15 = 0;
        int compensation60 = 0;
        long long flyingSeconds = 0;
        // Judged against the running planned flying time after each leg, and a tier once set stays
        // set. A delay of 11400 s on legs of 1h and 1h30 earns 15 after the first leg (3600 s
        // under 7200). Above 5 hours, 60 is added as well.
        for (const Segment& segment : initialSegments) {
            flyingSeconds +=
                data.initialLegs.legOf(segment.getSegmentFlightNumber()).getRotationFlight().getDuration().total_seconds();
            if (delay > 7200 && flyingSeconds < 7200) {
                compensation15 = 15;
            } else if (delay > 10800 && flyingSeconds >= 7200 && flyingSeconds < 16200) {
                compensation15 = 15;
            } else if (delay > 14400 && flyingSeconds >= 16200) {
                compensation15 = 15;
            }
            if (delay > 18000) {
                compensation60 = 60;
            }
        }
        Costs::operatingDelayCost += static_cast<double>(passengers) * compensation15 +
                                     static_cast<double>(passengers) * compensation60;
    });
}

void bookDowngrading(const Itinerary& solution, PassengerData& data) {
    const Itinerary& initial = data.initialItineraryOf(solution.getItineraryNumber());
    // An itinerary whose segments are unchanged has no downgrading to charge.
    if (!Costs::ItineraryModified(initial.getItinerarySegmentList(), solution.getItinerarySegmentList())) {
        return;
    }
    const std::string bestCabin = upperCabin(initial.getItinerarySegmentList());
    // Only passengers planned in F or B can be downgraded.
    if (bestCabin != "B" && bestCabin != "F") {
        return;
    }
    const int passengers = solution.getItinerarySize();
    for (const Segment& segment : solution.getItinerarySegmentList()) {
        const std::string& cabin = segment.getSegmentCabin();
        // From B, only E segments are priced. From F, every segment is looked up, but only B and E
        // cabins are charged, under keys such as "FBD" or "FEI".
        if (bestCabin == "B" && cabin != "E") {
            continue; // no lookup for cabins that cannot be below business
        }
        const std::string& type = distanceTypeOf(data.solutionLegs.legOf(segment.getSegmentFlightNumber()));
        if (type.empty()) {
            // The lookup still goes ahead with the key that has no distance letter.
            std::cout << "Error: Unable to define distance type" << '\n';
        }
        if (cabin == "B" || cabin == "E") {
            Costs::downgradingCost +=
                passengers * coefficientAt(Costs::downgradingCoefficients, bestCabin + cabin + type);
        }
    }
}

// Model to the family of the first aircraft of that model.
class FamilyFinder {
public:
    explicit FamilyFinder(const std::vector<Aircraft>& aircraftList) {
        for (const Aircraft& aircraft : aircraftList) {
            // `emplace` keeps the first family seen for a model; later aircraft of that model
            // leave it as it is.
            families.emplace(aircraft.getModel(), aircraft.getFamily());
        }
    }
    std::string familyOf(const std::string& model) const {
        const auto found = families.find(model);
        return found == families.end() ? std::string() : found->second;
    }

private:
    std::unordered_map<std::string, std::string> families;
};

void subtractWherePresent(Costs::CountMap& counts, const std::string& key, long long amount) {
    // Keys that are absent are left absent rather than created with a negative count.
    const auto entry = counts.find(key);
    if (entry != counts.end()) {
        entry->second -= amount;
    }
}

void matchExpectedAircraft(Costs::CountMap& actualFamilies, Costs::CountMap& expectedFamilies,
                           Costs::CountMap& actualModels, Costs::CountMap& expectedModels,
                           Costs::CountMap& actualConfigs, Costs::CountMap& expectedConfigs,
                           const FamilyFinder& families, double& configAmount, double& modelAmount,
                           double& familyAmount) {
    // 1. Same model and seats: no penalty.
    for (auto& expected : expectedConfigs) {
        const auto actual = actualConfigs.find(expected.first);
        if (actual == actualConfigs.end()) {
            continue;
        }
        const long long matched = std::min(actual->second, expected.second);
        actual->second -= matched;
        expected.second -= matched;
        // The model is the config key's text before its first space.
        const std::string model = Costs::GetAircraftModel(expected.first);
        const std::string family = families.familyOf(model);
        subtractWherePresent(actualModels, model, matched);
        subtractWherePresent(expectedModels, model, matched);
        subtractWherePresent(actualFamilies, family, matched);
        subtractWherePresent(expectedFamilies, family, matched);
    }
    // 2. Same model, other seats.
    for (auto& expected : expectedModels) {
        const auto actual = actualModels.find(expected.first);
        if (actual == actualModels.end()) {
            continue;
        }
        const long long matched = std::min(actual->second, expected.second);
        actual->second -= matched;
        expected.second -= matched;
        const std::string family = families.familyOf(expected.first);
        subtractWherePresent(actualFamilies, family, matched);
        subtractWherePresent(expectedFamilies, family, matched);
        // Same model with other seats costs `penaltyConfig` per aircraft: 2 matched at 10 give 20.
        configAmount += Costs::penaltyConfig * static_cast<double>(matched);
    }
    // 3. Same family, other model; or nothing of the family at all.
    for (const auto& expected : expectedFamilies) {
        const auto actual = actualFamilies.find(expected.first);
        if (actual != actualFamilies.end()) {
            // What is left of an expected family is charged as a model mismatch up to the number
            // present, and as a family mismatch for the shortfall. With 3 expected and 1 present,
            // that is 1 times `penaltyModel` and 2 times `penaltyFamily`. A surplus of present
            // aircraft is never charged.
            modelAmount += Costs::penaltyModel * static_cast<double>(std::min(expected.second, actual->second));
            familyAmount +=
                Costs::penaltyFamily * static_cast<double>(std::max(expected.second - actual->second, 0LL));
        } else {
            familyAmount += Costs::penaltyFamily * static_cast<double>(expected.second);
        }
    }
}

} // namespace

// The nine running amounts are summed over a pass; only Reset sets them back to zero.
double Costs::delayCost = 0.0;
double Costs::outboundCansellationCost = 0.0;
double Costs::inboundCansellationCost = 0.0;
double Costs::downgradingCost = 0.0;
double Costs::operatingCansellationCost = 0.0;
double Costs::operatingDelayCost = 0.0;
double Costs::decreaseOperatingCost = 0.0;
double Costs::increaseOperatingCost = 0.0;
double Costs::penaltiesCost = 0.0;
double Costs::penaltyFamily = 0.0;
double Costs::penaltyModel = 0.0;
double Costs::penaltyConfig = 0.0;
double Costs::Alpha = 0.0;
double Costs::Beta = 0.0;
double Costs::Gamma = 0.0;
std::map<std::string, double> Costs::delayCoefficients;
std::map<std::string, double> Costs::outboundCancellationCoefficients;
std::map<std::string, double> Costs::inboundCancellationCoefficients;
std::map<std::string, double> Costs::downgradingCoefficients;
// Set per itinerary by notInDestination and read by bookCancellation.
bool Costs::bNotInDestination = false;

// Clears the coefficients and the recovery window as well as the amounts, so coefficients must be
// loaded again before the next pricing.
void Costs::Reset() {
    delayCost = outboundCansellationCost = inboundCansellationCost = downgradingCost = 0.0;
    operatingCansellationCost = operatingDelayCost = 0.0;
    decreaseOperatingCost = increaseOperatingCost = penaltiesCost = 0.0;
    penaltyFamily = penaltyModel = penaltyConfig = 0.0;
    Alpha = Beta = Gamma = 0.0;
    delayCoefficients.clear();
    outboundCancellationCoefficients.clear();
    inboundCancellationCoefficients.clear();
    downgradingCoefficients.clear();
    bNotInDestination = false;
    myTimeInterval = TimeInterval();
}

void Costs::LoadCostsCoefficients(std::string directory) {
    // Read into the current values, so that a line read changes only what it names.
    CostConfig config;
    config.recoveryWindow = myTimeInterval;
    // Swapping moves the maps into `config` without copying. The destructor below swaps them back
    // whether reading returns or throws, so the lines read before an input error stay.
    config.delayCoefficients.swap(delayCoefficients);
    config.outboundCancellationCoefficients.swap(outboundCancellationCoefficients);
    config.inboundCancellationCoefficients.swap(inboundCancellationCoefficients);
    config.downgradingCoefficients.swap(downgradingCoefficients);
    config.penaltyFamily = penaltyFamily;
    config.penaltyModel = penaltyModel;
    config.penaltyConfig = penaltyConfig;
    config.Alpha = Alpha;
    config.Beta = Beta;
    config.Gamma = Gamma;
    struct StoreBack {
        CostConfig& config;
        ~StoreBack() {
            myTimeInterval = config.recoveryWindow;
            delayCoefficients.swap(config.delayCoefficients);
            outboundCancellationCoefficients.swap(config.outboundCancellationCoefficients);
            inboundCancellationCoefficients.swap(config.inboundCancellationCoefficients);
            downgradingCoefficients.swap(config.downgradingCoefficients);
            penaltyFamily = config.penaltyFamily;
            penaltyModel = config.penaltyModel;
            penaltyConfig = config.penaltyConfig;
            Alpha = config.Alpha;
            Beta = config.Beta;
            Gamma = config.Gamma;
        }
    } storeBack{config};
    // The boolean answer is not needed: an unopenable file leaves every value as it was before the
    // call.
    readCostConfig(directory + CONFIG_INPUT_FILENAME, processSink(), config);
}

// A linear search that returns the first match in list order and reports a miss, like the indexed
// lookup in PassengerData.
const Itinerary& Costs::findItineraryById(int itineraryNumber, const std::vector<Itinerary>& itineraries) {
    for (const Itinerary& itinerary : itineraries) {
        if (itinerary.getItineraryNumber() == itineraryNumber) {
            return itinerary;
        }
    }
    std::cout << "Error: cannot find itinerary with id " << itineraryNumber << '\n';
    return emptyItinerary;
}

// Unlike the itinerary search, a miss here prints nothing.
const Rotation& Costs::findRotationById(int flightNumber, const std::vector<Rotation>& rotations) {
    for (const Rotation& rotation : rotations) {
        if (rotation.getRotationFlightNumber() == flightNumber) {
            return rotation;
        }
    }
    return emptyRotation;
}

void Costs::GetUpperSegmentCabin(std::string& result, const std::vector<Segment>& segments) {
    result = upperCabin(segments);
}

void Costs::GetUpperDistanceType(std::string& result, const std::vector<Segment>& segments,
                                 const std::vector<Rotation>& rotations) {
    // The finder, and any index it builds, is discarded when the call returns.
    LegFinder legs(rotations);
    result = upperDistanceType(segments, legs);
}

// Order matters: the same segments in another order count as modified.
bool Costs::ItineraryModified(const std::vector<Segment>& initialSegments,
                              const std::vector<Segment>& solutionSegments) {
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

void Costs::CalculatePassengerCosts(const std::vector<Itinerary>& solutionItineraries,
                                    const std::vector<Itinerary>& initialItineraries,
                                    const std::vector<Rotation>& solutionRotations,
                                    const std::vector<Rotation>& initialRotations) {
    // One data object for the whole pass, so each index is built once rather than once per
    // itinerary.
    PassengerData data(initialItineraries, solutionRotations, initialRotations);
    for (const Itinerary& solution : solutionItineraries) {
        // Reset for each itinerary. A cancelled itinerary skips notInDestination through the short
        // circuit, so it is charged with the flag false.
        bNotInDestination = false;
        const Itinerary& initial = data.initialItineraryOf(solution.getItineraryNumber());
        if (solution.isCanselled() || notInDestination(solution, initial, data)) {
            bookCancellation(solution, data);
        } else {
            bookDelay(solution, data);
            bookDowngrading(solution, data);
        }
    }
}

// Each single-itinerary entry builds a data object for one call and passes empty lists for
// whatever its rule does not read.
void Costs::CalculateDelayCost(const Itinerary& solutionItinerary, const std::vector<Itinerary>& initialItineraries,
                               const std::vector<Rotation>& solutionRotations,
                               const std::vector<Rotation>& initialRotations) {
    PassengerData data(initialItineraries, solutionRotations, initialRotations);
    bookDelay(solutionItinerary, data);
}

bool Costs::NotInDestination(const Itinerary& solutionItinerary, const Itinerary& initialItinerary,
                             const std::vector<Rotation>& solutionRotations,
                             const std::vector<Rotation>& initialRotations) {
    const std::vector<Itinerary> noItineraries;
    // `noItineraries` lives until the return, so the reference held by `data` stays valid while it
    // is used.
    PassengerData data(noItineraries, solutionRotations, initialRotations);
    return notInDestination(solutionItinerary, initialItinerary, data);
}

void Costs::CalculateCancelCost(const Itinerary& solutionItinerary, const std::vector<Itinerary>& initialItineraries,
                                const std::vector<Rotation>& initialRotations) {
    const std::vector<Rotation> noRotations;
    // The inbound or outbound choice reads the static flag as the last notInDestination left it.
    PassengerData data(initialItineraries, noRotations, initialRotations);
    bookCancellation(solutionItinerary, data);
}

void Costs::CalculateDowngradeCost(const Itinerary& solutionItinerary,
                                   const std::vector<Itinerary>& initialItineraries,
                                   const std::vector<Rotation>& solutionRotations) {
    const std::vector<Rotation> noRotations;
    PassengerData data(initialItineraries, solutionRotations, noRotations);
    bookDowngrading(solutionItinerary, data);
}

double Costs::CalculateCostPerAircraft(const Aircraft& aircraft, const Rotation& rotation) {
    // 2h15 at 1000 per hour bills 3 hours, i.e. 3000.
    return static_cast<double>(billableHours(rotation.getRotationFlight().getDuration())) * aircraft.getCostPerHour();
}

// A linear search for the first aircraft in list order with that registration.
const Aircraft* Costs::FindAircraft(const std::vector<Aircraft>& aircraftList, const std::string& number) {
    for (const Aircraft& aircraft : aircraftList) {
        if (aircraft.getNumber() == number) {
            return &aircraft;
        }
    }
    return nullptr;
}

const Rotation* Costs::FindRotation(const std::vector<Rotation>& rotations, const date& day, int flightNumber) {
    for (const Rotation& rotation : rotations) {
        if (rotation.getRotationFlightNumber() == flightNumber && rotation.getRotationDate() == day) {
            return &rotation;
        }
    }
    return nullptr;
}

void Costs::CalculateAircraftCost(const std::vector<Aircraft>& aircraftList,
                                  const std::vector<Rotation>& solutionRotations,
                                  const std::vector<Rotation>& initialRotations,
                                  const std::vector<Rotation>& cancelledRotations,
                                  const std::vector<AltFlight>& altFlights, const std::vector<Flight>& flights) {
    // First match in list order, as the plain searches give it.
    const ListIndex<std::string_view> aircraftByNumber(aircraftList,
                                                       [](const Aircraft& a) { return std::string_view(a.getNumber()); });
    // Answers the same first match as FindAircraft, through the index.
    const auto findAircraft = [&](const std::string& number) -> const Aircraft* {
        const long long found = aircraftByNumber.first(number);
        return found < 0 ? nullptr : &aircraftList[static_cast<std::size_t>(found)];
    };
    const ListIndex<std::uint64_t> plannedByFlightDay(initialRotations, [](const Rotation& r) {
        return flightDayKey(r.getRotationFlightNumber(), r.getRotationDate());
    });
    const auto findPlanned = [&](const date& day, int flightNumber) -> const Rotation* {
        const long long found = plannedByFlightDay.first(flightDayKey(flightNumber, day));
        return found < 0 ? nullptr : &initialRotations[static_cast<std::size_t>(found)];
    };

    // Flights the solution cancels.
    const ListIndex<std::uint64_t> cancelledFlightDays(cancelledRotations, [](const Rotation& r) {
        return flightDayKey(r.getRotationFlightNumber(), r.getRotationDate());
    });
    for (const Rotation& cancelled : cancelledRotations) {
        // Priced with the planned aircraft's hourly rate and the cancelled rotation's own
        // duration. Cancellations with no planned rotation on that day add nothing.
        const Rotation* planned = findPlanned(cancelled.getRotationDate(), cancelled.getRotationFlightNumber());
        if (planned == nullptr) {
            continue;
        }
        const Aircraft* aircraft = findAircraft(planned->getAircraftNumber());
        if (aircraft != nullptr) {
            decreaseOperatingCost += CalculateCostPerAircraft(*aircraft, cancelled);
        } else {
            std::cout << "Error:Can not find aircraft in the list: " << planned->getAircraftNumber() << '\n';
        }
    }

    // Flights the disruption cancels and the solution does not list as cancelled.
    for (const AltFlight& disrupted : altFlights) {
        // A disrupted flight is skipped when the solution already lists it as cancelled on that
        // day, so the same flight is never counted twice.
        if (disrupted.getAltFlightDelay() != -1 ||
            cancelledFlightDays.first(flightDayKey(disrupted.getAltFlightNumber(), disrupted.getAltFlightDate())) >= 0) {
            continue;
        }
        const Rotation* planned = findPlanned(disrupted.getAltFlightDate(), disrupted.getAltFlightNumber());
        if (planned == nullptr) {
            continue;
        }
        const Aircraft* aircraft = findAircraft(planned->getAircraftNumber());
        if (aircraft != nullptr) {
            decreaseOperatingCost += CalculateCostPerAircraft(*aircraft, *planned);
        }
    }

    // New flights, and flights moved to another aircraft.
    const ListIndex<int> scheduledNumbers(flights, [](const Flight& f) { return f.getFlightNumber(); });
    for (const Rotation& flown : solutionRotations) {
        // A flight number absent from the schedule is new and is priced on the aircraft that flies
        // it.
        if (scheduledNumbers.first(flown.getRotationFlightNumber()) < 0) {
            const Aircraft* aircraft = findAircraft(flown.getAircraftNumber());
            if (aircraft != nullptr) {
                increaseOperatingCost += CalculateCostPerAircraft(*aircraft, flown);
            }
        }
        const Rotation* planned = findPlanned(flown.getRotationDate(), flown.getRotationFlightNumber());
        // A flight moved to another aircraft adds no cost here; the only output is an error line
        // for each aircraft missing from the list.
        if (planned != nullptr && flown.getAircraftNumber() != planned->getAircraftNumber() &&
            flown.getAircraftNumber() != "cancelled") {
            if (findAircraft(planned->getAircraftNumber()) == nullptr) {
                std::cout << "Error:Can not find aircraft in the list: " << planned->getAircraftNumber() << '\n';
            }
            if (findAircraft(flown.getAircraftNumber()) == nullptr) {
                std::cout << "Error:Can not find aircraft in the list:  " << flown.getAircraftNumber() << '\n';
            }
        }
    }
}

void Costs::FillAirportDataMap(AircraftPositionsMap& actualPositions, const std::vector<Aircraft>& aircraftList,
                               const std::vector<Airport>& airports) {
    const ListIndex<std::string_view> aircraftByFinalAirport(
        aircraftList, [](const Aircraft& a) { return std::string_view(a.getFinalAirportCode()); });
    // Arrivals are judged against the end of the recovery window loaded from config.csv.
    const date& windowEndDate = myTimeInterval.getEndDate();
    const time_duration& windowEndTime = myTimeInterval.getEndTime();
    std::unordered_set<std::string> done;
    for (const Airport& airport : airports) {
        const std::string code = airport.getIataCode();
        // Each airport code is filled once; a repeated code would give the same list again.
        if (!done.insert(code).second) {
            continue; // a repeated code gives the same list again
        }
        std::vector<std::pair<Aircraft, int>> present;
        std::unordered_map<std::string, std::size_t> typeIndex; // the fields of aircraft equality
        std::vector<const Aircraft*> ending;
        aircraftByFinalAirport.forEach(code, [&](std::size_t index) { ending.push_back(&aircraftList[index]); });
        for (const Aircraft* aircraft : ending) {
            // An aircraft without rotations counts at its final airport with no time check.
            if (aircraft->hasRotations()) {
                const Rotation& last = aircraft->getLastRotation();
                date arrivalDay = last.getRotationDate();
                time_duration arrivalTime = last.getRotationFlight().getArrTime();
                // Hours of 24 and above roll into the next days: 26:30 on day D becomes 02:30 on
                // day D+1.
                if (arrivalTime.hours() > 23) {
                    const long long days = arrivalTime.hours() / 24;
                    arrivalDay = arrivalDay + boost::gregorian::date_duration(days);
                    arrivalTime -= time_duration(static_cast<int>(days * 24), 0, 0);
                }
                // Arrival on an earlier date, or on the end date no later than the end time,
                // counts as present.
                const bool arrived = arrivalDay < windowEndDate ||
                                     (arrivalDay <= windowEndDate && arrivalTime <= windowEndTime);
                if (!arrived) {
                    continue; // still on its way at the window's end
                }
            }
            // The `'\0'` separators keep fields from running together, so family "A3" with model
            // "20" never matches "A" with "320".
            const std::string type = aircraft->getFamily() + '\0' + aircraft->getModel() + '\0' +
                                     std::to_string(aircraft->getFirstCabinCapacity()) + '/' +
                                     std::to_string(aircraft->getBusinessCabinCapacity()) + '/' +
                                     std::to_string(aircraft->getEcoCabinCapacity());
            const auto known = typeIndex.find(type);
            if (known != typeIndex.end()) {
                // Aircraft of one type share an entry. The first one seen stands for the type, and
                // the count gives how many there are.
                ++present[known->second].second;
            } else {
                typeIndex.emplace(type, present.size());
                present.emplace_back(*aircraft, 1);
            }
        }
        // An airport with no aircraft present still gets an empty list, so it is visited when
        // penalties are charged.
        actualPositions[code] = std::move(present);
    }
}

void Costs::CreateCompareMap(const std::vector<std::pair<Aircraft, int>>& aircraftCounts, CountMap& counts,
                             KeyFunction key) {
    for (const auto& entry : aircraftCounts) {
        // Only positive counts enter the map, so a type listed with zero leaves no key behind.
        if (entry.second > 0) {
            counts[key(entry.first)] += entry.second;
        }
    }
}

std::string Costs::GetFamilyKey(const Aircraft& aircraft) { return aircraft.getFamily(); }

std::string Costs::GetModelKey(const Aircraft& aircraft) { return aircraft.getModel(); }

std::string Costs::GetConfigKey(const Aircraft& aircraft) {
    // A key such as "A320 0/12/150"; GetAircraftModel recovers the model as the text before the
    // first space.
    return aircraft.getModel() + " " + std::to_string(aircraft.getFirstCabinCapacity()) + "/" +
           std::to_string(aircraft.getBusinessCabinCapacity()) + "/" + std::to_string(aircraft.getEcoCabinCapacity());
}

std::string Costs::GetAircraftModel(std::string configKey) {
    // Without a space, `find` gives npos and the whole key comes back.
    return configKey.substr(0, configKey.find(' '));
}

// The family of the first aircraft with that model, or an empty string if none has it.
std::string Costs::GetAircraftFamily(const std::string& model, const std::vector<Aircraft>& aircraftList) {
    for (const Aircraft& aircraft : aircraftList) {
        if (aircraft.getModel() == model) {
            return aircraft.getFamily();
        }
    }
    return std::string();
}

void Costs::CalculateWrongLocationCost(CountMap& actualFamilies, CountMap& expectedFamilies, CountMap& actualModels,
                                       CountMap& expectedModels, CountMap& actualConfigs, CountMap& expectedConfigs,
                                       const std::vector<Aircraft>& aircraftList, double& configAmount,
                                       double& modelAmount, double& familyAmount) {
    const FamilyFinder families(aircraftList);
    matchExpectedAircraft(actualFamilies, expectedFamilies, actualModels, expectedModels, actualConfigs,
                          expectedConfigs, families, configAmount, modelAmount, familyAmount);
}

void Costs::CalculateOperationalCosts(const std::vector<Rotation>& solutionRotations,
                                      const std::vector<Rotation>& initialRotations,
                                      const std::vector<Rotation>& cancelledRotations,
                                      const std::vector<Aircraft>& aircraftList,
                                      const std::vector<AltFlight>& altFlights, const std::vector<Flight>& flights,
                                      const std::vector<Airport>& airports,
                                      const AircraftPositionsMap& aircraftPositions) {
    // Operating costs are booked before location penalties; the two parts touch different amounts.
    CalculateAircraftCost(aircraftList, solutionRotations, initialRotations, cancelledRotations, altFlights, flights);

    AircraftPositionsMap actualPositions;
    FillAirportDataMap(actualPositions, aircraftList, airports);
    const FamilyFinder families(aircraftList);
    // Only airports from the airports list are scored. An airport with no expected aircraft has
    // empty expected maps, and since stage 3 walks only expected families, it is charged nothing.
    for (const auto& airport : actualPositions) {
        CountMap actualFamilies, actualModels, actualConfigs;
        CountMap expectedFamilies, expectedModels, expectedConfigs;
        CreateCompareMap(airport.second, actualFamilies, GetFamilyKey);
        CreateCompareMap(airport.second, actualModels, GetModelKey);
        CreateCompareMap(airport.second, actualConfigs, GetConfigKey);
        const auto expected = aircraftPositions.find(airport.first);
        if (expected != aircraftPositions.end()) {
            CreateCompareMap(expected->second, expectedFamilies, GetFamilyKey);
            CreateCompareMap(expected->second, expectedModels, GetModelKey);
            CreateCompareMap(expected->second, expectedConfigs, GetConfigKey);
        }
        double configAmount = 0.0;
        double modelAmount = 0.0;
        double familyAmount = 0.0;
        matchExpectedAircraft(actualFamilies, expectedFamilies, actualModels, expectedModels, actualConfigs,
                              expectedConfigs, families, configAmount, modelAmount, familyAmount);
        // Summed in this order for every airport, then added to the running penalty amount.
        penaltiesCost += (familyAmount + modelAmount) + configAmount;
    }
}

const TimeInterval& Costs::GetRecoveryWindow() { return myTimeInterval; }

void Costs::SetRecoveryWindow(const TimeInterval& window) { myTimeInterval = window; }

void Costs::PrintResults() {
    // `std::fixed` and the precision stay set on `std::cout` after the call.
    std::cout << std::fixed << std::setprecision(2);
    std::cout << "Passenger Delay Cost: " << delayCost << std::endl;
    std::cout << "Outbound Trip Cancellation Cost: " << outboundCansellationCost << std::endl;
    std::cout << "Inbound Trip Cancellation Cost: " << inboundCansellationCost << std::endl;
    std::cout << "Downgrading cost: " << downgradingCost << std::endl;
    std::cout << "Cancellation Legal Compensation Cost: " << operatingCansellationCost << std::endl;
    std::cout << "Delay Legal Compensation Cost: " << operatingDelayCost << std::endl;
    std::cout << "Flight Operating Cost Decrease: " << decreaseOperatingCost << std::endl;
    std::cout << "Flight Operating Cost Increase: " << increaseOperatingCost << std::endl;
    std::cout << "Penalties for non-compliant location of aircraft: " << penaltiesCost << std::endl;
    std::cout << std::endl;
    const double passengerSum = ((delayCost + outboundCansellationCost) + inboundCansellationCost) + downgradingCost;
    const double airlineSum =
        ((operatingCansellationCost + operatingDelayCost) - decreaseOperatingCost) + increaseOperatingCost;
    // The operating cost decrease is subtracted in the airline sum. Beta weighs the passenger
    // amounts, Alpha the airline amounts and Gamma the location penalties.
    const double total = (Beta * passengerSum + Alpha * airlineSum) + Gamma * penaltiesCost;
    std::cout << "Total Cost: " << total << std::endl;
}

} // namespace ZORLAN
