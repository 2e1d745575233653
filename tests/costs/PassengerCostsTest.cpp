/*
 * Exercises the passenger side of Costs through its static entry points and shared static totals.
 * It covers cabin and distance-type ranking, arrival delay cost and compensation, cancellation
 * cost split into outbound and inbound, misrouting detection, downgrading cost, and how duplicate
 * flight or itinerary numbers resolve. Each test builds planned (initial) and flown (solution)
 * rotations and itineraries with small helpers. It then calls one Costs method or the
 * CalculatePassengerCosts pass and checks the accumulated statics and the exact text captured from
 * standard output. The fixture clears that state and reseeds the distance table before every test,
 * and cases zero the totals they read, because each call adds to them.
 */
#include <iostream>
#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <gtest/gtest.h>

#include "CostTestSupport.h"
#include "compat/Costs.h"
#include "compat/Distance.h"

namespace {

using namespace ZORLAN;
using boost::gregorian::date;
using boost::posix_time::time_duration;
using cost_test::hm;
using cost_test::kMarch14;
using cost_test::kMarch15;
using cost_test::kMarch16;
using cost_test::stdoutOf;

// A rotation whose flight arrives at `arrival` after `duration` in the air.
Rotation leg(int number, const date& day, const std::string& origin, const std::string& destination,
             const time_duration& arrival, const time_duration& duration = hm(1, 30)) {
    // Departure is derived as arrival minus duration, so the default 1 h 30 landing at 10:00
    // leaves at 8:30. Rotation and flight share one number, which is what segments refer to.
    return Rotation(number, day, Flight(number, origin, destination, arrival - duration, arrival, duration, 0), "AC01");
}

// The fourth constructor argument is what the expectations below treat as the passenger count.
// Segments are attached in the order given, which matters because several checks look at the last
// one.
Itinerary itinerary(int number, const std::string& type, double price, int size, std::vector<Segment> segments) {
    Itinerary result(number, type, price, size);
    result.setItinerarySegmentList(segments);
    return result;
}

// Legs from A to B on 15 March, numbered from 1, with these planned flying times: the planned
// rotations, and the economy segments that book them in order.
struct PlannedTrip {
    std::vector<Rotation> rotations;
    std::vector<Segment> segments;
};

// Every leg departs at 8:00 and lands after its own duration, so a 3 h leg lands at 11:00. The
// k-th duration becomes flight k for both the rotation and its segment, and an empty list gives an
// empty trip on both sides.
PlannedTrip plannedTrip(const std::vector<time_duration>& legDurations) {
    PlannedTrip trip;
    int number = 1;
    for (const time_duration& duration : legDurations) {
        trip.rotations.push_back(leg(number, kMarch15, "A", "B", hm(8, 0) + duration, duration));
        trip.segments.emplace_back(number, kMarch15, "E");
        ++number;
    }
    return trip;
}

class PassengerCosts : public testing::Test {
protected:
    void SetUp() override {
        // Costs and Distance keep their tables in statics that outlive a test, so they are cleared
        // first. The three pairs then give one known key per distance type, a key being origin
        // followed by destination.
        cost_test::resetCostState();
        Distance::distances["AB"] = "D";
        Distance::distances["BC"] = "I";
        Distance::distances["CD"] = "C";
    }
};

// ---------------------------------------------------------------------------------------------
// Upper cabin and upper distance type

TEST_F(PassengerCosts, UpperCabinLooksAtTheFirstFourSegmentsOnly) {
    struct Case {
        std::vector<std::string> cabins;
        const char* expected;
    };
    // The ranking is F over B over E, with E as the answer for no segments. The case with F in
    // fifth place shows that a fifth segment is ignored. Lower-case codes are not recognised and
    // fall back to E.
    const Case cases[] = {
        {{}, "E"},
        {{"E", "E"}, "E"},
        {{"E", "B", "E"}, "B"},
        {{"B", "F"}, "F"},
        {{"E", "E", "E", "F"}, "F"},
        {{"E", "B", "E", "E", "F"}, "B"},
        {{"E", "E", "E", "E", "F"}, "E"},
        {{"f", "b"}, "E"},
    };
    for (const Case& c : cases) {
        std::vector<Segment> segments;
        std::string trace;
        for (const std::string& cabin : c.cabins) {
            // The flight numbers match no rotation here; the call only sees the segments' cabins.
            segments.emplace_back(static_cast<int>(segments.size()) + 1, kMarch15, cabin);
            trace += cabin + " ";
        }
        SCOPED_TRACE(trace);
        // Starting from a non-empty value shows that the method overwrites its output argument; it
        // does not append to it.
        std::string result = "unset";
        Costs::GetUpperSegmentCabin(result, segments);
        EXPECT_EQ(result, c.expected);
    }
}

TEST_F(PassengerCosts, UpperDistanceTypeRanksIOverCOverD) {
    const std::vector<Rotation> rotations = {leg(1, kMarch15, "A", "B", hm(10, 0)),
                                             leg(2, kMarch15, "B", "C", hm(12, 0)),
                                             leg(3, kMarch15, "C", "D", hm(14, 0))};
    struct Case {
        std::vector<int> flights;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "D"}, {{1}, "D"}, {{1, 3}, "C"}, {{3, 1}, "C"}, {{1, 2}, "I"}, {{2, 3, 1}, "I"}, {{3, 3, 3, 3, 2}, "I"},
    };
    for (const Case& c : cases) {
        std::vector<Segment> segments;
        for (int flight : c.flights) {
            segments.emplace_back(flight, kMarch15, "E");
        }
        SCOPED_TRACE(testing::PrintToString(c.flights));
        std::string result = "unset";
        // Every pair here is in the table, so nothing may be printed.
        const std::string out = stdoutOf([&] { Costs::GetUpperDistanceType(result, segments, rotations); });
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(out, "");
    }
}

TEST_F(PassengerCosts, MissingPairsGiveDAndAreReportedOncePerKey) {
    // Flight 1 joins X and Y, a pair the fixture leaves out of the table, so its lookup fails.
    const std::vector<Rotation> rotations = {leg(1, kMarch15, "X", "Y", hm(10, 0)),
                                             leg(2, kMarch15, "A", "B", hm(12, 0))};
    const std::vector<Segment> segments = {Segment(1, kMarch15, "E"), Segment(1, kMarch16, "E"),
                                           Segment(9, kMarch15, "E")};
    std::string result;
    std::string out = stdoutOf([&] { Costs::GetUpperDistanceType(result, segments, rotations); });
    // Missing keys leave the result at D. Each missing key is printed once, even when several
    // segments lead to it.
    EXPECT_EQ(result, "D");
    // Flight 9 is in no rotation: its leg has empty airports, so its key is empty.
    EXPECT_EQ(out, "Error: cannot find distance type for XY\nError: cannot find distance type for \n");

    // A second call with the same data prints nothing, so the once-per-key reporting holds across
    // calls until the state is reset.
    out = stdoutOf([&] { Costs::GetUpperDistanceType(result, segments, rotations); });
    EXPECT_EQ(result, "D");
    EXPECT_EQ(out, "");
}

// ---------------------------------------------------------------------------------------------
// Arrival delay

// One planned leg A->B landing 11:30 on 15 March; the solution flies the same flight.
struct DelayCase {
    const char* name;
    date solutionDate;
    // The flown rotation's landing time on solutionDate; the planned one lands at 11:30 on 15
    // March.
    time_duration solutionArrival;
    int passengers;
    double delayCost;
    double compensation;
    // The exact block expected on standard output, empty when no delay is reported.
    std::string lines;
};

// Builds the exact block printed for a delayed itinerary 10 under key ED. The coefficient is
// passed as text because its printed form is checked, e.g. "0.5", or "0" for an absent entry.
std::string delayLines(int passengers, long long minutes, const std::string& coefficient) {
    return "There is a delay! \nFor Itinerary: 10\nNumber of passengers: " + std::to_string(passengers) +
           "\ncost key : ED\ndelay (minutes): " + std::to_string(minutes) + "\ndelay coefficient: " + coefficient +
           "\n";
}

TEST_F(PassengerCosts, DelayOfTheLastFlight) {
    // ED is cabin E with the D type of the fixture's A->B pair.
    Costs::delayCoefficients["ED"] = 0.5;
    const std::vector<Rotation> initialRotations = {leg(1, kMarch15, "A", "B", hm(11, 30))};
    const std::vector<Itinerary> initialItineraries = {itinerary(10, "A", 100.0, 0, {Segment(1, kMarch15, "E")})};
    // Cost is passengers times delay minutes times coefficient, e.g. 120 x 45 x 0.5 = 2700. A day
    // later is 1440 minutes: 2 x 1440 x 0.5 = 1440, plus 75 per passenger of compensation. A day
    // earlier prints a zero-minute block and books nothing. Early or on-time landings on the same
    // date print nothing at all.
    const DelayCase cases[] = {
        {"same arrival, same date", kMarch15, hm(11, 30), 120, 0.0, 0.0, ""},
        {"30 minutes early", kMarch15, hm(11, 0), 120, 0.0, 0.0, ""},
        {"45 minutes late", kMarch15, hm(12, 15), 120, 2700.0, 0.0, delayLines(120, 45, "0.5")},
        {"one day later", kMarch16, hm(11, 30), 2, 2 * 1440 * 0.5, 2 * 75.0, delayLines(2, 1440, "0.5")},
        {"one day earlier", kMarch14, hm(11, 30), 2, 0.0, 0.0, delayLines(2, 0, "0.5")},
        {"one day earlier and 45 minutes late", kMarch14, hm(12, 15), 2, 45.0, 0.0, delayLines(2, 45, "0.5")},
        // Passenger-minutes are truncated after multiplying: 3 x 50 s is 2 minutes, not 3 x 0.
        {"50 seconds late", kMarch15, hm(11, 30, 50), 3, 2 * 0.5, 0.0, delayLines(3, 0, "0.5")},
    };
    for (const DelayCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The totals accumulate across calls, so each case zeroes both before it measures.
        Costs::delayCost = Costs::operatingDelayCost = 0.0;
        const std::vector<Rotation> solutionRotations = {leg(1, c.solutionDate, "A", "B", c.solutionArrival)};
        // The solution keeps planned itinerary number 10, so it is matched against the planned
        // trip. Only the passenger count and the segment date vary between cases.
        const Itinerary solution = itinerary(10, "A", 100.0, c.passengers, {Segment(1, c.solutionDate, "E")});
        const std::string out = stdoutOf(
            [&] { Costs::CalculateDelayCost(solution, initialItineraries, solutionRotations, initialRotations); });
        EXPECT_EQ(out, c.lines);
        EXPECT_DOUBLE_EQ(Costs::delayCost, c.delayCost);
        EXPECT_DOUBLE_EQ(Costs::operatingDelayCost, c.compensation);
    }
}

TEST_F(PassengerCosts, DelayLinesShowAnAbsentCoefficientAsZeroAndOnlyMatchingRotationsCount) {
    const std::vector<Rotation> initialRotations = {leg(1, kMarch15, "A", "B", hm(11, 30))};
    const std::vector<Itinerary> initialItineraries = {itinerary(10, "A", 100.0, 0, {Segment(1, kMarch15, "E")})};
    // Four passengers fly the planned flight and date, so the only difference is the landing time.
    const Itinerary solution = itinerary(10, "A", 100.0, 4, {Segment(1, kMarch15, "E")});
    // Only the second rotation has the segment's flight and date.
    const std::vector<Rotation> solutionRotations = {leg(1, kMarch16, "A", "B", hm(20, 0)),
                                                     leg(1, kMarch15, "A", "B", hm(12, 0)),
                                                     leg(2, kMarch15, "A", "B", hm(23, 0))};
    const std::string out =
        stdoutOf([&] { Costs::CalculateDelayCost(solution, initialItineraries, solutionRotations, initialRotations); });
    // That is 30 minutes, from 11:30 to the matching rotation's 12:00. The ED coefficient was
    // never set and prints as 0, so the booked cost is 4 x 30 x 0 = 0.
    EXPECT_EQ(out, delayLines(4, 30, "0"));
    EXPECT_EQ(Costs::delayCost, 0.0);
}

TEST_F(PassengerCosts, DuplicateMatchingSolutionRotationsAreEachBooked) {
    Costs::delayCoefficients["ED"] = 0.5;
    const std::vector<Rotation> initialRotations = {leg(1, kMarch15, "A", "B", hm(11, 30))};
    const std::vector<Itinerary> initialItineraries = {itinerary(10, "A", 100.0, 0, {Segment(1, kMarch15, "E")})};
    const Itinerary solution = itinerary(10, "A", 100.0, 120, {Segment(1, kMarch15, "E")});

    const std::vector<Rotation> twiceLate = {leg(1, kMarch15, "A", "B", hm(12, 15)),
                                             leg(1, kMarch15, "A", "B", hm(12, 15))};
    std::string out =
        stdoutOf([&] { Costs::CalculateDelayCost(solution, initialItineraries, twiceLate, initialRotations); });
    // Each of the two matching rotations prints its own block and adds 120 x 45 x 0.5 = 2700,
    // giving 5400.
    EXPECT_EQ(out, delayLines(120, 45, "0.5") + delayLines(120, 45, "0.5"));
    EXPECT_DOUBLE_EQ(Costs::delayCost, 5400.0);

    // The same with rotations of the flight on another day before and between them.
    for (const std::vector<Rotation>& withOtherDays :
         {std::vector<Rotation>{leg(1, kMarch15, "A", "B", hm(12, 15)), leg(1, kMarch16, "A", "B", hm(20, 0)),
                                leg(1, kMarch15, "A", "B", hm(12, 15))},
          std::vector<Rotation>{leg(1, kMarch16, "A", "B", hm(20, 0)), leg(1, kMarch15, "A", "B", hm(12, 15)),
                                leg(1, kMarch14, "A", "B", hm(20, 0)), leg(1, kMarch15, "A", "B", hm(12, 15))}}) {
        Costs::delayCost = 0.0;
        out =
            stdoutOf([&] { Costs::CalculateDelayCost(solution, initialItineraries, withOtherDays, initialRotations); });
        EXPECT_EQ(out, delayLines(120, 45, "0.5") + delayLines(120, 45, "0.5"));
        EXPECT_DOUBLE_EQ(Costs::delayCost, 5400.0);
    }

    // An on-time duplicate is skipped and the walk goes on.
    Costs::delayCost = 0.0;
    const std::vector<Rotation> onTimeThenLate = {leg(1, kMarch15, "A", "B", hm(11, 30)),
                                                  leg(1, kMarch15, "A", "B", hm(12, 15))};
    // The on-time first match books and prints nothing. The late one after it still books 2700.
    out = stdoutOf([&] { Costs::CalculateDelayCost(solution, initialItineraries, onTimeThenLate, initialRotations); });
    EXPECT_EQ(out, delayLines(120, 45, "0.5"));
    EXPECT_DOUBLE_EQ(Costs::delayCost, 2700.0);

    // An early arrival ends the itinerary: later rotations are not looked at.
    Costs::delayCost = 0.0;
    const std::vector<Rotation> earlyThenLate = {leg(1, kMarch15, "A", "B", hm(11, 0)),
                                                 leg(1, kMarch15, "A", "B", hm(12, 15))};
    // The early first match stops the walk for this itinerary, so the late duplicate after it is
    // never priced.
    out = stdoutOf([&] { Costs::CalculateDelayCost(solution, initialItineraries, earlyThenLate, initialRotations); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(Costs::delayCost, 0.0);

    Costs::delayCost = 0.0;
    const std::vector<Rotation> lateThenEarly = {leg(1, kMarch15, "A", "B", hm(12, 15)),
                                                 leg(1, kMarch15, "A", "B", hm(11, 0))};
    // Late then early books the late leg and then stops, giving the same 2700 as a single late
    // leg.
    out = stdoutOf([&] { Costs::CalculateDelayCost(solution, initialItineraries, lateThenEarly, initialRotations); });
    EXPECT_EQ(out, delayLines(120, 45, "0.5"));
    EXPECT_DOUBLE_EQ(Costs::delayCost, 2700.0);
}

TEST_F(PassengerCosts, DelayCompensationThresholdsAreStrict) {
    struct Case {
        const char* name;
        std::vector<time_duration> legDurations;
        time_duration delay;
        double perPassenger;
    };
    // Compensation is 15 per passenger only when the delay is strictly above a threshold set by
    // planned flying time: above 2 h for 1 h 30, above 3 h for 3 h, and above 4 h for 4 h 30. A 6
    // h delay on a 5 h trip gives 75. In the two-leg pair only the leg order changes the result,
    // and both results match the first leg's time, not the sum.
    const Case cases[] = {
        {"exactly 2 h on a 1 h 30 trip", {hm(1, 30)}, hm(2, 0), 0.0},
        {"2 h 01 on a 1 h 30 trip", {hm(1, 30)}, hm(2, 1), 15.0},
        {"2 h 30 on a 1 h 30 trip", {hm(1, 30)}, hm(2, 30), 15.0},
        {"2 h 30 on a 3 h trip", {hm(3, 0)}, hm(2, 30), 0.0},
        {"exactly 3 h on a 3 h trip", {hm(3, 0)}, hm(3, 0), 0.0},
        {"3 h 01 on a 3 h trip", {hm(3, 0)}, hm(3, 1), 15.0},
        {"exactly 4 h on a 4 h 30 trip", {hm(4, 30)}, hm(4, 0), 0.0},
        {"4 h 01 on a 4 h 30 trip", {hm(4, 30)}, hm(4, 1), 15.0},
        {"exactly 5 h on a 1 h trip", {hm(1, 0)}, hm(5, 0), 15.0},
        {"6 h on a 5 h trip", {hm(5, 0)}, hm(6, 0), 75.0},
        {"2 h 30 on a 1 h then 4 h trip", {hm(1, 0), hm(4, 0)}, hm(2, 30), 15.0},
        {"2 h 30 on a 4 h then 1 h trip", {hm(4, 0), hm(1, 0)}, hm(2, 30), 0.0},
    };
    const int passengers = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Costs::operatingDelayCost = 0.0;
        const PlannedTrip planned = plannedTrip(c.legDurations);
        const std::vector<Rotation>& initialRotations = planned.rotations;
        const std::vector<Segment>& segments = planned.segments;
        const Rotation& last = initialRotations.back();
        // The flown leg reuses the last planned flight's number and lands c.delay after that leg's
        // planned arrival, so only the final leg is late.
        const std::vector<Rotation> solutionRotations = {
            leg(last.getRotationFlightNumber(), kMarch15, "A", "B", last.getRotationFlight().getArrTime() + c.delay)};
        const std::vector<Itinerary> initialItineraries = {itinerary(10, "A", 100.0, 0, segments)};
        const Itinerary solution = itinerary(10, "A", 100.0, passengers, segments);
        // Output is captured here only to keep it off the console; its content is checked in the
        // tests above.
        stdoutOf([&] { Costs::CalculateDelayCost(solution, initialItineraries, solutionRotations, initialRotations); });
        EXPECT_DOUBLE_EQ(Costs::operatingDelayCost, passengers * c.perPassenger);
    }
}

// ---------------------------------------------------------------------------------------------
// Cancellation

TEST_F(PassengerCosts, CancellationCompensationFollowsThePlannedFlyingTime) {
    struct Case {
        const char* name;
        std::vector<time_duration> legDurations;
        double compensation;
    };
    // Compensation per passenger is 250 under 2 h, 400 from exactly 2 h to under 4 h 30, and 600
    // from 4 h 30. Legs are summed, so 1 h + 1 h 10 = 2 h 10 falls in the 400 band. No segments
    // gives 0.
    const Case cases[] = {
        {"1 h 10", {hm(1, 10)}, 250.0},     {"1 h 59", {hm(1, 59)}, 250.0},
        {"exactly 2 h", {hm(2, 0)}, 400.0}, {"4 h 29", {hm(4, 29)}, 400.0},
        {"4 h 30", {hm(4, 30)}, 600.0},     {"1 h + 1 h 10 summed", {hm(1, 0), hm(1, 10)}, 400.0},
        {"no segments", {}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Costs::operatingCansellationCost = 0.0;
        const PlannedTrip planned = plannedTrip(c.legDurations);
        const std::vector<Rotation>& initialRotations = planned.rotations;
        const std::vector<Segment>& segments = planned.segments;
        // The planned price 999 and size 7 differ from the solution's 300 and 2, so the total
        // shows which side supplies them.
        const std::vector<Itinerary> initialItineraries = {itinerary(10, "A", 999.0, 7, segments)};
        // The solution keeps the planned itinerary number but carries no segments.
        const Itinerary solution = itinerary(10, "A", 300.0, 2, {});
        const std::string out =
            stdoutOf([&] { Costs::CalculateCancelCost(solution, initialItineraries, initialRotations); });
        // Nothing is printed when the planned itinerary is found.
        EXPECT_EQ(out, "");
        // Passengers and price come from the solution itinerary.
        EXPECT_DOUBLE_EQ(Costs::operatingCansellationCost, 2 * 300.0 + 2 * c.compensation);
    }
}

TEST_F(PassengerCosts, CancellationIsInboundByTypeROrByTheMisroutingFlag) {
    Costs::outboundCancellationCoefficients["BD"] = 3.0;
    Costs::inboundCancellationCoefficients["BD"] = 7.0;
    const std::vector<Rotation> initialRotations = {leg(1, kMarch15, "A", "B", hm(11, 30))};
    const std::vector<Itinerary> initialItineraries = {itinerary(10, "A", 0.0, 0, {Segment(1, kMarch15, "B")})};
    struct Case {
        const char* type;
        bool misrouted;
        double outbound;
        double inbound;
    };
    // Type R or a set misrouting flag sends the cost to the inbound total, 7 x 2 passengers = 14.
    // Any other type, lower-case r included, books outbound: 3 x 2 = 6. Key BD is the planned
    // cabin B with the D type of A->B.
    const Case cases[] = {
        {"R", false, 0.0, 14.0}, {"A", true, 0.0, 14.0}, {"A", false, 6.0, 0.0},
        {"X", false, 6.0, 0.0},  {"r", false, 6.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.misrouted ? " misrouted" : ""));
        Costs::outboundCansellationCost = Costs::inboundCansellationCost = 0.0;
        // The flag is static and read by the cancellation, so it is set directly before each call.
        Costs::bNotInDestination = c.misrouted;
        Costs::CalculateCancelCost(itinerary(10, c.type, 0.0, 2, {}), initialItineraries, initialRotations);
        EXPECT_DOUBLE_EQ(Costs::outboundCansellationCost, c.outbound);
        EXPECT_DOUBLE_EQ(Costs::inboundCansellationCost, c.inbound);
    }
}

TEST_F(PassengerCosts, PassengerPassBooksCancelledAndMisroutedTrips) {
    // Each case starts from Reset and the same three coefficient entries, so no total carries over
    // from the previous case.
    const auto freshCoefficients = [] {
        Costs::Reset();
        Costs::outboundCancellationCoefficients["BD"] = 3.0;
        Costs::inboundCancellationCoefficients["BD"] = 7.0;
        Costs::delayCoefficients["BD"] = 1.0;
    };
    const std::vector<Rotation> initialRotations = {leg(1, kMarch15, "A", "B", hm(11, 30), hm(1, 10)),
                                                    leg(2, kMarch15, "A", "B", hm(13, 0))};
    // All three planned itineraries fly flight 1 in cabin B, so each is priced under key BD.
    const std::vector<Itinerary> initialItineraries = {itinerary(10, "A", 0.0, 0, {Segment(1, kMarch15, "B")}),
                                                       itinerary(11, "A", 0.0, 0, {Segment(1, kMarch15, "B")}),
                                                       itinerary(12, "A", 0.0, 0, {Segment(1, kMarch15, "B")})};
    // Flight 1 lands late at C, not B; flight 5 is flown by nobody.
    const std::vector<Rotation> solutionRotations = {leg(1, kMarch15, "A", "C", hm(18, 0)),
                                                     leg(2, kMarch15, "A", "B", hm(13, 0))};
    struct Case {
        const char* name;
        Itinerary solution;
        double outbound;
        double inbound;
    };
    // Every case books 2 x 300 in fares plus 2 x 250 of compensation for the 1 h 10 planned leg,
    // 1100 in all, into the operating total. The cases differ only in which side takes 2 x
    // coefficient. A trip with no segments goes outbound, 6. A trip whose last flown leg lands at
    // C instead of B, or is flown by nobody, goes inbound, 14.
    const Case cases[] = {
        {"no segments, outbound", itinerary(10, "A", 300.0, 2, {}), 6.0, 0.0},
        {"lands elsewhere, outbound type", itinerary(11, "A", 300.0, 2, {Segment(1, kMarch15, "B")}), 0.0, 14.0},
        {"last flight not flown", itinerary(12, "A", 300.0, 2, {Segment(5, kMarch15, "B")}), 0.0, 14.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshCoefficients();
        const std::string out = stdoutOf([&] {
            Costs::CalculatePassengerCosts({c.solution}, initialItineraries, solutionRotations, initialRotations);
        });
        EXPECT_EQ(out, "");
        EXPECT_DOUBLE_EQ(Costs::outboundCansellationCost, c.outbound);
        EXPECT_DOUBLE_EQ(Costs::inboundCansellationCost, c.inbound);
        EXPECT_DOUBLE_EQ(Costs::operatingCansellationCost, 600.0 + 500.0);
        // Flight 1 lands 6 h 30 late and BD has a delay coefficient of 1, yet no delay is booked
        // for these trips.
        EXPECT_EQ(Costs::delayCost, 0.0);
        EXPECT_EQ(Costs::operatingDelayCost, 0.0);
    }

    // The flag is cleared before each itinerary: a misrouted trip does not make the next one inbound.
    freshCoefficients();
    // With the misrouted trip first, the cancelled trip after it still books 6 outbound, and the
    // flag ends false.
    stdoutOf([&] {
        Costs::CalculatePassengerCosts({cases[1].solution, cases[0].solution}, initialItineraries, solutionRotations,
                                       initialRotations);
    });
    EXPECT_DOUBLE_EQ(Costs::inboundCansellationCost, 14.0);
    EXPECT_DOUBLE_EQ(Costs::outboundCansellationCost, 6.0);
    EXPECT_FALSE(Costs::bNotInDestination);
}

TEST_F(PassengerCosts, NotInDestinationComparesTheLastLegDestinations) {
    const std::vector<Rotation> initialRotations = {leg(1, kMarch15, "A", "B", hm(11, 30))};
    const Itinerary initial = itinerary(10, "A", 0.0, 0, {Segment(1, kMarch15, "E")});
    struct Case {
        const char* name;
        std::vector<Rotation> solutionRotations;
        std::vector<Rotation> initialRotations;
        int lastFlight;
        bool misrouted;
    };
    // Only the last leg's destination is compared; origin, date and time may differ. A last flight
    // absent from the solution gives an empty destination, which differs from B. Absent on both
    // sides compares equal. Nine-letter codes are compared in full.
    const Case cases[] = {
        {"same destination, other origin and time",
         {leg(1, kMarch16, "X", "B", hm(20, 0))},
         initialRotations,
         1,
         false},
        {"other destination", {leg(1, kMarch15, "A", "C", hm(11, 30))}, initialRotations, 1, true},
        {"last flight missing from the solution", {leg(1, kMarch15, "A", "B", hm(11, 30))}, initialRotations, 5, true},
        {"missing on both sides", {}, {}, 1, false},
        {"long codes, the same", {leg(1, kMarch15, "A", "AIRFIELD1", hm(11, 30))},
         {leg(1, kMarch15, "A", "AIRFIELD1", hm(11, 30))}, 1, false},
        {"long codes differing past the seventh letter", {leg(1, kMarch15, "A", "AIRFIELD2", hm(11, 30))},
         {leg(1, kMarch15, "A", "AIRFIELD1", hm(11, 30))}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting the flag at the opposite value shows that the call writes its answer into
        // bNotInDestination as well as returning it.
        Costs::bNotInDestination = !c.misrouted;
        const Itinerary solution = itinerary(10, "A", 0.0, 1, {Segment(c.lastFlight, kMarch15, "E")});
        EXPECT_EQ(Costs::NotInDestination(solution, initial, c.solutionRotations, c.initialRotations), c.misrouted);
        EXPECT_EQ(Costs::bNotInDestination, c.misrouted);
    }
}

TEST_F(PassengerCosts, MissingInitialItineraryIsReportedBySearchAndPricedWithKeyED) {
    Costs::outboundCancellationCoefficients["ED"] = 3.0;
    Costs::inboundCancellationCoefficients["ED"] = 7.0;
    const std::vector<Rotation> initialRotations = {leg(1, kMarch15, "A", "B", hm(11, 30))};
    const std::vector<Rotation> solutionRotations = {leg(1, kMarch15, "A", "B", hm(11, 30))};
    // Itinerary 99 is in neither list. Itinerary 12 is present but has no segments.
    const std::vector<Itinerary> initialItineraries = {itinerary(10, "A", 0.0, 0, {Segment(1, kMarch15, "B")}),
                                                       itinerary(12, "A", 0.0, 0, {})};
    const std::string missing = "Error: cannot find itinerary with id 99\n";

    // A cancelled trip: one line from the pass, one from the cancellation.
    std::string out = stdoutOf([&] {
        Costs::CalculatePassengerCosts({itinerary(99, "A", 300.0, 2, {})}, initialItineraries, solutionRotations,
                                       initialRotations);
    });
    // The pass and the cancellation each search for 99 and each print the miss. With no planned
    // segments the cabin falls back to E and the type to D, so key ED gives 3 x 2 = 6 outbound and
    // the operating total is the 2 x 300 fare alone.
    EXPECT_EQ(out, missing + missing);
    EXPECT_DOUBLE_EQ(Costs::outboundCansellationCost, 6.0);
    EXPECT_DOUBLE_EQ(Costs::operatingCansellationCost, 600.0); // no flying time, no fixed amount

    // A flown trip with no planned last leg counts as misrouted: inbound, key ED, K = 0.
    Costs::Reset();
    Costs::inboundCancellationCoefficients["ED"] = 7.0;
    out = stdoutOf([&] {
        Costs::CalculatePassengerCosts({itinerary(99, "A", 300.0, 2, {Segment(1, kMarch15, "B")})}, initialItineraries,
                                       solutionRotations, initialRotations);
    });
    // The planned destination is empty while flight 1 lands at B. The destinations differ, so the
    // cost goes inbound: 7 x 2 = 14.
    EXPECT_EQ(out, missing + missing);
    EXPECT_DOUBLE_EQ(Costs::inboundCansellationCost, 14.0);
    EXPECT_DOUBLE_EQ(Costs::operatingCansellationCost, 600.0);

    // The same for an initial itinerary without segments; it is found, so nothing is reported.
    Costs::Reset();
    Costs::inboundCancellationCoefficients["ED"] = 7.0;
    out = stdoutOf([&] {
        Costs::CalculatePassengerCosts({itinerary(12, "A", 300.0, 2, {Segment(1, kMarch15, "B")})}, initialItineraries,
                                       solutionRotations, initialRotations);
    });
    // Itinerary 12 is found, so no miss is printed, but its empty segment list prices exactly like
    // the missing case.
    EXPECT_EQ(out, "");
    EXPECT_DOUBLE_EQ(Costs::inboundCansellationCost, 14.0);
    EXPECT_DOUBLE_EQ(Costs::operatingCansellationCost, 600.0);

    // Last flight missing from the solution too: both destinations are empty, so the trip is flown;
    // the delay and the downgrading searches each report the number again and book nothing.
    Costs::Reset();
    Costs::inboundCancellationCoefficients["ED"] = 7.0;
    out = stdoutOf([&] {
        Costs::CalculatePassengerCosts({itinerary(99, "A", 300.0, 2, {Segment(5, kMarch15, "B")})}, initialItineraries,
                                       solutionRotations, initialRotations);
    });
    EXPECT_EQ(out, missing + missing + missing);
    EXPECT_EQ(Costs::inboundCansellationCost, 0.0);
    EXPECT_EQ(Costs::operatingCansellationCost, 0.0);
    EXPECT_EQ(Costs::delayCost, 0.0);
    EXPECT_EQ(Costs::downgradingCost, 0.0);
}

// ---------------------------------------------------------------------------------------------
// Downgrading

class Downgrading : public PassengerCosts {
protected:
    void SetUp() override {
        PassengerCosts::SetUp();
        // Keys are best planned cabin, then flown cabin, then distance type. The two-letter FE and
        // BE are used when no distance type is found. EEI is set high, so any charge for an E
        // segment under an E best would show.
        Costs::downgradingCoefficients["BED"] = 10.0;
        Costs::downgradingCoefficients["BEI"] = 11.0;
        Costs::downgradingCoefficients["FBD"] = 20.0;
        Costs::downgradingCoefficients["FED"] = 21.0;
        Costs::downgradingCoefficients["FBI"] = 22.0;
        Costs::downgradingCoefficients["FEI"] = 23.0;
        Costs::downgradingCoefficients["FE"] = 5.0;
        Costs::downgradingCoefficients["BE"] = 4.0;
        Costs::downgradingCoefficients["EEI"] = 1000.0;
    }

    // Flight 1 is A->B (D), flight 2 B->C (I), flight 3 C->X (no distance type).
    const std::vector<Rotation> solutionRotations = {leg(1, kMarch15, "A", "B", hm(10, 0)),
                                                     leg(2, kMarch15, "B", "C", hm(12, 0)),
                                                     leg(3, kMarch15, "C", "X", hm(14, 0))};
};

TEST_F(Downgrading, ChargesEachLowerSegmentAgainstTheBestInitialCabin) {
    struct Case {
        const char* name;
        std::vector<Segment> initial;
        std::vector<Segment> solution;
        double cost;
    };
    const Case cases[] = {
        {"B to E on an I leg",
         {Segment(1, kMarch15, "B"), Segment(2, kMarch15, "B")},
         {Segment(1, kMarch15, "B"), Segment(2, kMarch15, "E")},
         2 * 11.0},
        {"F to B and F to E",
         {Segment(1, kMarch15, "F"), Segment(2, kMarch15, "F")},
         {Segment(1, kMarch15, "B"), Segment(2, kMarch15, "E")},
         2 * (20.0 + 23.0)},
        {"E leg of an F trip, only a date changed",
         {Segment(1, kMarch15, "F"), Segment(2, kMarch15, "E")},
         {Segment(1, kMarch16, "F"), Segment(2, kMarch15, "E")},
         2 * 23.0},
        {"identical, whatever the cabins",
         {Segment(1, kMarch15, "F"), Segment(2, kMarch15, "E")},
         {Segment(1, kMarch15, "F"), Segment(2, kMarch15, "E")},
         0.0},
        {"initial best cabin E", {Segment(2, kMarch15, "E")}, {Segment(2, kMarch16, "E")}, 0.0},
        {"upgrade from B to F", {Segment(1, kMarch15, "B")}, {Segment(1, kMarch15, "F")}, 0.0},
        {"shorter solution",
         {Segment(1, kMarch15, "B"), Segment(2, kMarch15, "B")},
         {Segment(2, kMarch15, "E")},
         2 * 11.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The total accumulates, so each case zeroes it before the call.
        Costs::downgradingCost = 0.0;
        const std::vector<Itinerary> initialItineraries = {itinerary(10, "A", 0.0, 0, c.initial)};
        const std::string out = stdoutOf([&] {
            Costs::CalculateDowngradeCost(itinerary(10, "A", 0.0, 2, c.solution), initialItineraries,
                                          solutionRotations);
        });
        EXPECT_EQ(out, "");
        EXPECT_DOUBLE_EQ(Costs::downgradingCost, c.cost);
    }
}

TEST_F(Downgrading, ReportsSegmentsWithoutDistanceType) {
    const std::string unable = "Error: Unable to define distance type\n";
    struct Case {
        const char* name;
        std::string best;
        std::vector<Segment> solution;
        std::string lines;
        double cost;
    };
    // Under F, CX is printed once and each flight-3 segment prints the Unable line. The E one
    // costs FE 5, the F one nothing, and flight 1 in B costs FBD 20: 2 x 25 in all. Under B only
    // the E segment is looked up, giving one of each line and BE 4 x 2 = 8.
    const Case cases[] = {
        // Under F every segment is looked up, whatever its cabin; the two-letter key is used.
        {"F: every segment",
         "F",
         {Segment(3, kMarch15, "F"), Segment(3, kMarch15, "E"), Segment(1, kMarch15, "B")},
         "Error: cannot find distance type for CX\n" + unable + unable,
         2 * (5.0 + 20.0)},
        // Under B only economy segments are looked up.
        {"B: economy segments only",
         "B",
         {Segment(3, kMarch15, "B"), Segment(3, kMarch15, "E")},
         "Error: cannot find distance type for CX\n" + unable,
         2 * 4.0},
        {"B: no economy segment", "B", {Segment(3, kMarch15, "B"), Segment(3, kMarch16, "B")}, "", 0.0},
        {"E: nothing looked up", "E", {Segment(3, kMarch15, "E"), Segment(9, kMarch15, "E")}, "", 0.0},
        // A flight nobody flies has empty airports, hence an empty key.
        {"F: flight not flown",
         "F",
         {Segment(9, kMarch15, "E")},
         "Error: cannot find distance type for \n" + unable,
         2 * 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Costs::downgradingCost = 0.0;
        // A repeated missing key prints nothing, so removing CX and the empty key restores the
        // first report in each case.
        Distance::distances.erase("CX");
        Distance::distances.erase("");
        // The single planned segment's cabin is the best cabin the solution is measured against.
        const std::vector<Itinerary> initialItineraries = {itinerary(10, "A", 0.0, 0, {Segment(3, kMarch14, c.best)})};
        const std::string out = stdoutOf([&] {
            Costs::CalculateDowngradeCost(itinerary(10, "A", 0.0, 2, c.solution), initialItineraries,
                                          solutionRotations);
        });
        EXPECT_EQ(out, c.lines);
        EXPECT_DOUBLE_EQ(Costs::downgradingCost, c.cost);
    }
}

TEST_F(Downgrading, PassChargesAFlownModifiedTripAfterItsDelay) {
    Costs::delayCoefficients["BI"] = 1.0;
    const std::vector<Rotation> initialRotations = {leg(1, kMarch15, "A", "B", hm(10, 0)),
                                                    leg(2, kMarch15, "B", "C", hm(12, 0))};
    const std::vector<Itinerary> initialItineraries = {
        itinerary(10, "A", 0.0, 0, {Segment(1, kMarch15, "B"), Segment(2, kMarch15, "B")})};
    // Times match the plan, so the BI delay coefficient finds no delay to price. The cabin drop on
    // flight 2 costs BEI 11 per passenger.
    const Itinerary solution = itinerary(10, "A", 0.0, 2, {Segment(1, kMarch15, "B"), Segment(2, kMarch15, "E")});
    const std::string out = stdoutOf(
        [&] { Costs::CalculatePassengerCosts({solution}, initialItineraries, solutionRotations, initialRotations); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(Costs::delayCost, 0.0);
    EXPECT_DOUBLE_EQ(Costs::downgradingCost, 2 * 11.0);
}

TEST(ItineraryModified, ComparesLengthThenEachSegmentInOrder) {
    const Segment a(1, kMarch15, "B"), b(2, kMarch15, "E");
    struct Case {
        const char* name;
        std::vector<Segment> solution;
        bool modified;
    };
    // Any difference in count, order, flight, date or cabin marks the trip modified. Two empty
    // lists compare unmodified.
    const Case cases[] = {
        {"identical", {a, b}, false},
        {"shorter", {a}, true},
        {"longer", {a, b, b}, true},
        {"swapped", {b, a}, true},
        {"cabin changed", {a, Segment(2, kMarch15, "B")}, true},
        {"date changed", {Segment(1, kMarch16, "B"), b}, true},
        {"flight changed", {a, Segment(3, kMarch15, "E")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Costs::ItineraryModified({a, b}, c.solution), c.modified);
    }
    EXPECT_FALSE(Costs::ItineraryModified({}, {}));
}

// ---------------------------------------------------------------------------------------------
// Duplicates: the first in list order wins, as the plain searches answer.

TEST_F(PassengerCosts, DuplicateNumbersResolveToTheFirstInListOrder) {
    // Coefficients of 1000 sit under the keys that the second duplicate of each number would
    // produce, so a wrong pick would show in the totals.
    Costs::outboundCancellationCoefficients["FD"] = 3.0;
    Costs::outboundCancellationCoefficients["EI"] = 1000.0;
    Costs::outboundCancellationCoefficients["FI"] = 1000.0;
    Costs::outboundCancellationCoefficients["ED"] = 1000.0;
    Costs::delayCoefficients["FD"] = 1.0;
    Costs::delayCoefficients["FI"] = 1000.0;
    Distance::distances["AZ"] = "I";

    // Flight 1 twice (different day, destination, duration); itinerary 10 twice.
    const std::vector<Rotation> initialRotations = {leg(1, kMarch15, "A", "B", hm(11, 0), hm(1, 0)),
                                                    leg(1, kMarch16, "A", "Z", hm(18, 0), hm(5, 0)),
                                                    leg(2, kMarch15, "A", "Z", hm(12, 0), hm(5, 0))};
    const std::vector<Itinerary> initialItineraries = {itinerary(10, "A", 0.0, 0, {Segment(1, kMarch15, "F")}),
                                                       itinerary(10, "A", 0.0, 0, {Segment(2, kMarch15, "E")})};

    // What the plain searches answer.
    const Itinerary& first = Costs::findItineraryById(10, initialItineraries);
    ASSERT_EQ(first.getItinerarySegmentList().front().getSegmentFlightNumber(), 1);
    const Rotation& firstLeg = Costs::findRotationById(1, initialRotations);
    ASSERT_EQ(firstLeg.getRotationFlight().getDestination(), "B");
    std::string cabin, type;
    // Cabin F from the first itinerary and type D from the first flight-1 rotation give key FD.
    Costs::GetUpperSegmentCabin(cabin, first.getItinerarySegmentList());
    stdoutOf([&] { Costs::GetUpperDistanceType(type, first.getItinerarySegmentList(), initialRotations); });
    ASSERT_EQ(cabin + type, "FD");

    // Cancellation: key FD, compensation from the 1 h leg.
    stdoutOf([&] {
        // Empty solution rotations are enough for a cancellation. It books outbound FD at 3 x 2,
        // and the 1 h first rotation gives 250 per passenger, not the 600 the 5 h duplicate would
        // give.
        Costs::CalculatePassengerCosts({itinerary(10, "A", 100.0, 2, {})}, initialItineraries, {}, initialRotations);
    });
    EXPECT_DOUBLE_EQ(Costs::outboundCansellationCost, 2 * 3.0);
    EXPECT_DOUBLE_EQ(Costs::operatingCansellationCost, 2 * 100.0 + 2 * 250.0);

    // Delay: planned arrival 11:00 from the first flight-1 rotation; the solution's duplicate
    // flight 1 is first dated 14 March, so its first rotation (landing at B) is the leg.
    const std::vector<Rotation> solutionRotations = {leg(1, kMarch14, "A", "B", hm(9, 0)),
                                                     leg(1, kMarch15, "A", "Z", hm(11, 30))};
    const Itinerary flown = itinerary(10, "A", 100.0, 2, {Segment(1, kMarch15, "F")});
    Costs::Reset();
    Costs::delayCoefficients["FD"] = 1.0;
    const std::string out = stdoutOf(
        [&] { Costs::CalculatePassengerCosts({flown}, initialItineraries, solutionRotations, initialRotations); });
    // The delay is 11:30 minus 11:00, from the solution rotation dated 15 March. So the delay uses
    // the rotation matching the segment's date: 2 x 30 x 1 = 60.
    EXPECT_EQ(out, "There is a delay! \nFor Itinerary: 10\nNumber of passengers: 2\ncost key : FD\n"
                   "delay (minutes): 30\ndelay coefficient: 1\n");
    EXPECT_DOUBLE_EQ(Costs::delayCost, 60.0);
    EXPECT_EQ(Costs::inboundCansellationCost, 0.0);
    // The destination check takes the first flight-1 rotation in each list. Both of those land at
    // B, so the trip counts as flown even though the 15 March solution rotation lands at Z.
    EXPECT_FALSE(Costs::NotInDestination(flown, first, solutionRotations, initialRotations));
}

} // namespace
