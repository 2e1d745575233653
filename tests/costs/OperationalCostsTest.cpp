/*
 * Tests of the cost pass in Costs, run against small hand-built fleets, plans and schedules. They
 * cover the billing of started flight hours, the decrease and increase operating totals from
 * cancellations, disruptions and new or moved flights, where aircraft stand when the recovery
 * window ends, and penalties for aircraft of the wrong type at an airport. Costs holds its totals,
 * penalties and window as static members, so each fixture test starts from resetCostState, and the
 * window is set only by loading a config.csv written into a temporary directory. Printed error
 * lines are captured with stdoutOf and compared as text. Positions are filled after the window is
 * loaded, and the wrong-location checks pass counts through CreateCompareMap before
 * CalculateWrongLocationCost compares them.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "CostTestSupport.h"
#include "compat/Costs.h"
#include "read/DistanceTable.h"

namespace {

using namespace ZORLAN;
using boost::gregorian::date;
using boost::posix_time::time_duration;
using cost_test::hm;
using cost_test::kMarch14;
using cost_test::kMarch15;
using cost_test::kMarch16;
using cost_test::stdoutOf;

// Every test flight leaves CDG, and its departure is arrival minus duration: arrival 12:00 with 1
// h 30 departs at 10:30.
Flight flight(int number, const std::string& destination, const time_duration& arrival, const time_duration& duration) {
    return Flight(number, "CDG", destination, arrival - duration, arrival, duration, 0);
}

// A flown rotation carries the number of the aircraft that runs it. Unless told otherwise it lands
// at NCE at 12:00, so only the duration moves its departure.
Rotation flown(int number, const date& day, const std::string& aircraft, const time_duration& duration,
               const std::string& destination = "NCE", const time_duration& arrival = hm(12, 0)) {
    return Rotation(number, day, flight(number, destination, arrival, duration), aircraft);
}

// Built without an aircraft number, which is how these tests write a cancellation; the duration
// given here is the one priced.
Rotation cancelled(int number, const date& day, const time_duration& duration) {
    return Rotation(number, day, flight(number, "NCE", hm(12, 0), duration));
}

// The three time-valued constructor arguments are zero, leaving costPerHour as the only price.
// Cabin capacities are set afterwards and, with model and family, make up the aircraft's type.
Aircraft aircraft(const std::string& number, double costPerHour, const std::string& model = "M1",
                  const std::string& family = "F1", int business = 12, int eco = 150,
                  const std::string& initialAirport = "CDG") {
    const time_duration zero(0, 0, 0);
    Aircraft result(number, model, family, zero, costPerHour, zero, zero, initialAirport);
    result.setBusinessCabinCapacity(business);
    result.setEcoCabinCapacity(eco);
    return result;
}

// A data directory of its own, removed with the object.
class TempDir {
public:
    // mkdtemp rewrites the trailing XXXXXX of the writable buffer in place, so path is copied from
    // pattern only after the call. On failure the test is marked failed but carries on with the
    // unrewritten pattern.
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "costs-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot create a temporary directory";
        }
        path = pattern;
    }
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    void write(const std::string& name, const std::string& contents) const {
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete before anything reads it.
        std::ofstream(path + "/" + name) << contents;
    }
    std::string path;
};

// The recovery window can only be set the way a run sets it, from config.csv.
void loadWindow(const std::string& windowLine) {
    // The directory and its config.csv are removed when this function returns, so
    // LoadCostsCoefficients has to take in the window during the call. Later calls in the test
    // rely on what it leaves in Costs' static state.
    TempDir dir;
    dir.write("config.csv", windowLine + "\n\n\n\n\n\n\n");
    Costs::LoadCostsCoefficients(dir.path);
}

// Costs keeps its totals, penalties and window in static members, so each test starts from
// resetCostState. Tests that run several cases clear the totals they read by hand between cases.
class OperationalCosts : public testing::Test {
protected:
    void SetUp() override { cost_test::resetCostState(); }
};

// ---------------------------------------------------------------------------------------------
// Flight operating cost

TEST_F(OperationalCosts, BillableHoursCountAStartedHour) {
    struct Case {
        time_duration duration;
        double hours;
    };
    // A started minute past the hour bills a whole hour: 1:01 gives 2 and 25:10 gives 26, while
    // 2:00:30 stays at 2 because the extra seconds are not counted. A negative 1:30 gives -1,
    // rounding toward zero.
    const Case cases[] = {
        {hm(1, 0), 1},    {hm(1, 1), 2},     {hm(0, 59), 1},    {hm(0, 0), 0},
        {hm(25, 10), 26}, {hm(2, 0, 30), 2}, {hm(-1, -30), -1},
    };
    const Aircraft a1 = aircraft("A1", 100.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(boost::posix_time::to_simple_string(c.duration));
        // The rotation is priced on its own duration at A1's rate, so each case expects 100 times
        // its hours.
        EXPECT_DOUBLE_EQ(Costs::CalculateCostPerAircraft(a1, cancelled(1, kMarch15, c.duration)), 100.0 * c.hours);
    }
}

// A1 flies flight 1 (1 h 30), A2 flight 2 (2 h), an aircraft missing from the list flight 3.
class AircraftCost : public OperationalCosts {
protected:
    const std::vector<Aircraft> fleet = {aircraft("A1", 100.0), aircraft("A2", 50.0)};
    // Flight 3 is planned on GHOST, an aircraft absent from fleet, which drives the
    // missing-aircraft messages below.
    const std::vector<Rotation> initialRotations = {
        flown(1, kMarch15, "A1", hm(1, 30)), flown(2, kMarch15, "A2", hm(2, 0)), flown(3, kMarch15, "GHOST", hm(1, 0))};
    const std::vector<Flight> schedule = {flight(1, "NCE", hm(12, 0), hm(1, 30)), flight(2, "NCE", hm(12, 0), hm(2, 0)),
                                          flight(3, "NCE", hm(12, 0), hm(1, 0))};

    // Returns what the cost pass prints; the totals themselves are read afterwards from Costs'
    // static members.
    std::string run(const std::vector<Rotation>& solution, const std::vector<Rotation>& cancellations,
                    const std::vector<AltFlight>& disrupted) {
        return stdoutOf([&] {
            Costs::CalculateAircraftCost(fleet, solution, initialRotations, cancellations, disrupted, schedule);
        });
    }
};

TEST_F(AircraftCost, SolutionCancellationsArePricedWithTheirOwnDuration) {
    // 45 minutes as written in the solution, not the planned 1 h 30.
    EXPECT_EQ(run({}, {cancelled(1, kMarch15, hm(0, 45))}, {}), "");
    // 0:45 bills one started hour on A1, 1 × 100.
    EXPECT_DOUBLE_EQ(Costs::decreaseOperatingCost, 100.0);

    // Cleared by hand because the fixture resets only at the start of the test, and the counter
    // still holds the first run's 100.
    Costs::decreaseOperatingCost = 0.0;
    // Flight 3's planned aircraft GHOST is missing, so one message is printed and nothing is
    // added. Flight 1 on the 16th has no planned rotation that day and is passed over without a
    // message.
    EXPECT_EQ(run({}, {cancelled(3, kMarch15, hm(1, 0)), cancelled(1, kMarch16, hm(1, 0))}, {}),
              "Error:Can not find aircraft in the list: GHOST\n");
    EXPECT_EQ(Costs::decreaseOperatingCost, 0.0);
}

TEST_F(AircraftCost, DisruptedCancellationsCountOnceAndOnlyWithDelayMinusOne) {
    struct Case {
        const char* name;
        std::vector<Rotation> cancellations;
        std::vector<AltFlight> disrupted;
        double decrease;
    };
    // A delay of -1 marks a cancellation. A flight is matched with the solution's cancellations by
    // number and date, so a cancellation of the same number on another day does not stop the
    // plan's 2 h × 50 from being counted.
    const Case cases[] = {
        {"cancelled by both", {cancelled(1, kMarch15, hm(0, 45))}, {AltFlight(1, kMarch15, -1)}, 100.0},
        // Priced with the planned aircraft and the planned duration.
        {"cancelled by the disruption only", {}, {AltFlight(2, kMarch15, -1)}, 2 * 50.0},
        {"same flight cancelled by the solution on another day",
         {cancelled(2, kMarch16, hm(1, 0))},
         {AltFlight(2, kMarch15, -1)},
         2 * 50.0},
        {"delayed, not cancelled",
         {},
         {AltFlight(2, kMarch15, 0), AltFlight(2, kMarch15, 30), AltFlight(2, kMarch15, -2)},
         0.0},
        {"aircraft not in the list", {}, {AltFlight(3, kMarch15, -1)}, 0.0},
        {"no planned rotation", {}, {AltFlight(2, kMarch16, -1), AltFlight(9, kMarch15, -1)}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Costs::decreaseOperatingCost = 0.0;
        // Every case expects no output: a disrupted flight whose planned aircraft is missing
        // prints nothing, unlike a solution cancellation of the same flight.
        EXPECT_EQ(run({}, c.cancellations, c.disrupted), "");
        EXPECT_DOUBLE_EQ(Costs::decreaseOperatingCost, c.decrease);
    }
}

TEST_F(AircraftCost, NewFlightsRaiseTheCostWhenTheirAircraftIsKnown) {
    struct Case {
        const char* name;
        Rotation row;
        double increase;
    };
    // Flight 500 is not in the schedule: 3:10 bills four started hours at A2's 50, giving 200. A
    // number found in the schedule is not new even on an unplanned date. Rows on "cancelled" or on
    // an unknown aircraft add nothing and print nothing.
    const Case cases[] = {
        {"new flight on A2", flown(500, kMarch15, "A2", hm(3, 10)), 4 * 50.0},
        {"new flight on a cancelled row", flown(501, kMarch15, "cancelled", hm(3, 10)), 0.0},
        {"new flight on an unknown aircraft", flown(502, kMarch15, "ZZ", hm(3, 10)), 0.0},
        {"scheduled number on another date", flown(1, kMarch16, "A1", hm(3, 10)), 0.0},
        {"scheduled flight", flown(1, kMarch15, "A1", hm(3, 10)), 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Costs::increaseOperatingCost = 0.0;
        EXPECT_EQ(run({c.row}, {}, {}), "");
        EXPECT_DOUBLE_EQ(Costs::increaseOperatingCost, c.increase);
        // No new flight touches the decrease total.
        EXPECT_EQ(Costs::decreaseOperatingCost, 0.0);
    }
}

TEST_F(AircraftCost, ReassignedFlightsCheckBothAircraft) {
    const std::string oldMissing = "Error:Can not find aircraft in the list: GHOST\n";
    struct Case {
        const char* name;
        Rotation row;
        std::string lines;
    };
    // The new aircraft's message has two spaces after the colon and the planned one's a single
    // space; when both are missing the planned one comes first. A row on "cancelled", or on a date
    // with no planned rotation, prints nothing.
    const Case cases[] = {
        {"kept on its aircraft", flown(1, kMarch15, "A1", hm(1, 30)), ""},
        {"moved to a known aircraft", flown(1, kMarch15, "A2", hm(1, 30)), ""},
        {"moved to an unknown aircraft", flown(1, kMarch15, "ZZ", hm(1, 30)),
         "Error:Can not find aircraft in the list:  ZZ\n"},
        {"planned aircraft unknown", flown(3, kMarch15, "A1", hm(1, 0)), oldMissing},
        {"both unknown", flown(3, kMarch15, "ZZ", hm(1, 0)),
         oldMissing + "Error:Can not find aircraft in the list:  ZZ\n"},
        {"cancelled row", flown(3, kMarch15, "cancelled", hm(1, 0)), ""},
        {"other date has no planned rotation", flown(3, kMarch16, "ZZ", hm(1, 0)), ""},
        {"aircraft numbers are case-sensitive", flown(1, kMarch15, "a1", hm(1, 30)),
         "Error:Can not find aircraft in the list:  a1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run({c.row}, {}, {}), c.lines);
    }
    // Reassignments are only checked: after every case neither total has moved.
    EXPECT_EQ(Costs::increaseOperatingCost, 0.0);
    EXPECT_EQ(Costs::decreaseOperatingCost, 0.0);
}

TEST_F(AircraftCost, DuplicatesResolveToTheFirstInListOrder) {
    // A1 listed twice, flight 1 on 15 March planned twice.
    const std::vector<Aircraft> doubledFleet = {aircraft("A1", 100.0), aircraft("A2", 50.0), aircraft("A1", 999.0)};
    // In each duplicate pair the first row is the one the totals below need. The second rows carry
    // durations or aircraft (4 h on A2, 9 h on A1, ZZ) that would change the totals or the output
    // if picked.
    const std::vector<Rotation> doubledPlan = {flown(1, kMarch15, "A1", hm(1, 30)), flown(1, kMarch15, "A2", hm(4, 0)),
                                               flown(2, kMarch15, "A2", hm(2, 0)),  flown(2, kMarch15, "A1", hm(9, 0)),
                                               flown(3, kMarch15, "A2", hm(1, 0)),  flown(3, kMarch15, "ZZ", hm(1, 0))};
    const std::vector<Rotation> cancellations = {cancelled(1, kMarch15, hm(1, 0))};
    const std::vector<AltFlight> disrupted = {AltFlight(2, kMarch15, -1)};
    // Flight 3 moves to A1: compared with the first planned row (A2), no message for ZZ.
    const std::vector<Rotation> solution = {flown(600, kMarch15, "A1", hm(2, 0)), flown(3, kMarch15, "A1", hm(1, 0))};

    // Flight 600 is new and runs on A1: two hours at the first A1's 100 rather than 999 give the
    // 200 increase checked below.
    const std::string out = stdoutOf(
        [&] { Costs::CalculateAircraftCost(doubledFleet, solution, doubledPlan, cancellations, disrupted, schedule); });
    EXPECT_EQ(out, "");

    // The figures the plain searches give.
    const Aircraft* a1 = Costs::FindAircraft(doubledFleet, "A1");
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(a1->getCostPerHour(), 100.0);
    const Rotation* plannedFlight1 = Costs::FindRotation(doubledPlan, kMarch15, 1);
    const Rotation* plannedFlight2 = Costs::FindRotation(doubledPlan, kMarch15, 2);
    ASSERT_NE(plannedFlight1, nullptr);
    ASSERT_NE(plannedFlight2, nullptr);
    // The decrease is rebuilt from the finders. Flight 1's first planned row is on A1, and the
    // cancellation's own 1 h costs 100. Flight 2's first planned row is on A2, and its planned 2 h
    // cost 2 × 50.
    const double expectedDecrease =
        Costs::CalculateCostPerAircraft(*Costs::FindAircraft(doubledFleet, plannedFlight1->getAircraftNumber()),
                                        cancellations[0]) +
        Costs::CalculateCostPerAircraft(*Costs::FindAircraft(doubledFleet, plannedFlight2->getAircraftNumber()),
                                        *plannedFlight2);
    EXPECT_DOUBLE_EQ(expectedDecrease, 100.0 + 2 * 50.0);
    EXPECT_DOUBLE_EQ(Costs::decreaseOperatingCost, expectedDecrease);
    EXPECT_DOUBLE_EQ(Costs::increaseOperatingCost, 2 * 100.0);
}

TEST(FindersSearchInListOrder, AndAnswerNullOnAMiss) {
    const std::vector<Aircraft> fleet = {aircraft("A1", 1.0), aircraft("A1", 2.0)};
    // Aircraft numbers match exactly, so a trailing space misses; of two equal numbers the first
    // listed wins.
    EXPECT_EQ(Costs::FindAircraft(fleet, "A1"), &fleet[0]);
    EXPECT_EQ(Costs::FindAircraft(fleet, "A1 "), nullptr);
    const std::vector<Rotation> rotations = {flown(1, kMarch14, "A1", hm(1, 0)), flown(1, kMarch15, "A1", hm(1, 0)),
                                             flown(1, kMarch15, "A2", hm(1, 0))};
    // A rotation has to match both date and number, and the earliest such row wins, here the A1
    // row on the 15th.
    EXPECT_EQ(Costs::FindRotation(rotations, kMarch15, 1), &rotations[1]);
    EXPECT_EQ(Costs::FindRotation(rotations, kMarch16, 1), nullptr);
    EXPECT_EQ(Costs::FindRotation(rotations, kMarch15, 2), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Where aircraft end the window

Aircraft endingAt(const std::string& number, const std::string& airport, const date& lastDay,
                  const time_duration& lastArrival, const std::string& model = "M1", int eco = 150) {
    // The type is model, family F1, 12 business seats and the given eco seats; the hourly rate
    // plays no part here.
    Aircraft result = aircraft(number, 10.0, model, "F1", 12, eco);
    // The first rotation lands at LYS on the 14th at 9:00. The second lands at airport on lastDay
    // at lastArrival and is the one the cases vary.
    std::vector<Rotation> rotations = {flown(1, kMarch14, number, hm(1, 0), "LYS", hm(9, 0)),
                                       flown(2, lastDay, number, hm(1, 0), airport, lastArrival)};
    result.setRotationList(rotations);
    return result;
}

// Sums the counts of every type at the airport. at throws std::out_of_range when the airport has
// no entry, so callers check it is present first.
long long countAt(const AircraftPositionsMap& positions, const std::string& airport) {
    long long total = 0;
    for (const auto& entry : positions.at(airport)) {
        total += entry.second;
    }
    return total;
}

TEST_F(OperationalCosts, AnAircraftCountsWhereItLandsBeforeTheWindowEnds) {
    struct Case {
        const char* window;
        date lastDay;
        time_duration arrival;
        bool counts;
    };
    // The window end is inclusive: 22:00 counts and 22:01 does not. Arrival times past 24:00 roll
    // into later days, so 25:30 on the 14th is 01:30 on the 15th, and 49:00 on the 14th is exactly
    // 01:00 on the 16th, which counts.
    const Case cases[] = {
        {"01/03/08 00:00 15/03/08 22:00", kMarch15, hm(21, 59), true},
        {"01/03/08 00:00 15/03/08 22:00", kMarch15, hm(22, 0), true},
        {"01/03/08 00:00 15/03/08 22:00", kMarch15, hm(22, 1), false},
        {"01/03/08 00:00 15/03/08 22:00", kMarch15, hm(23, 10), false},
        {"01/03/08 00:00 15/03/08 22:00", kMarch14, hm(23, 59), true},
        {"01/03/08 00:00 15/03/08 22:00", kMarch14, hm(25, 30), true},  // 01:30 on the 15th
        {"01/03/08 00:00 15/03/08 22:00", kMarch15, hm(25, 30), false}, // 01:30 on the 16th
        {"01/03/08 00:00 16/03/08 01:00", kMarch15, hm(25, 30), false},
        {"01/03/08 00:00 16/03/08 01:00", kMarch15, hm(24, 30), true},
        {"01/03/08 00:00 16/03/08 01:00", kMarch14, hm(49, 0), true}, // two days on: 01:00 on the 16th
        {"01/03/08 00:00 16/03/08 01:00", kMarch14, hm(49, 1), false},
        // An end time written with a day suffix lies past 24:00, but an arrival is brought below 24:00.
        {"01/03/08 00:00 15/03/08 02:00+1", kMarch15, hm(23, 10), true},
        {"01/03/08 00:00 15/03/08 02:00+1", kMarch15, hm(24, 30), false},
    };
    // Only NCE is listed, so the map is expected to hold exactly that airport.
    const std::vector<Airport> airports = [] {
        Airport nce;
        nce.setIataCode("NCE");
        return std::vector<Airport>{nce};
    }();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " / arrival " + boost::gregorian::to_simple_string(c.lastDay) + " " +
                     boost::posix_time::to_simple_string(c.arrival));
        // The window is static state, so it is loaded again for each case before positions are
        // filled.
        loadWindow(c.window);
        AircraftPositionsMap positions;
        Costs::FillAirportDataMap(positions, {endingAt("A1", "NCE", c.lastDay, c.arrival)}, airports);
        // The airport gets an entry even when nothing counts there, with a total of 0.
        ASSERT_EQ(positions.count("NCE"), 1u);
        EXPECT_EQ(countAt(positions, "NCE"), c.counts ? 1 : 0);
    }
}

TEST_F(OperationalCosts, ActualPositionsGroupAircraftOfTheSameTypePerAirport) {
    loadWindow("01/03/08 00:00 15/03/08 22:00");
    // A4 and A6 have no rotations and count at their initial airports.
    Aircraft idle = aircraft("A4", 10.0, "M1", "F1", 12, 150, "NCE");
    Aircraft idleElsewhere = aircraft("A6", 10.0, "M1", "F1", 12, 150, "BOD");
    const std::vector<Aircraft> fleet = {
        endingAt("A1", "NCE", kMarch15, hm(20, 0)),
        endingAt("A2", "NCE", kMarch15, hm(21, 0)),            // same type as A1
        endingAt("A3", "NCE", kMarch15, hm(21, 0), "M1", 130), // other layout
        idle,                                                  // never flies: counts at its initial airport
        endingAt("A5", "NCE", kMarch15, hm(23, 0)),            // still flying at the window's end
        idleElsewhere,
    };
    std::vector<Airport> airports(2);
    airports[0].setIataCode("NCE");
    airports[1].setIataCode("ORY");

    AircraftPositionsMap positions;
    Costs::FillAirportDataMap(positions, fleet, airports);

    // NCE holds A1, A2 and the idle A4 under one type keyed by the first aircraft met, a count of
    // 3. A3's 130 eco seats make a second type. A5 lands at 23:00, after the 22:00 end, and is
    // left out.
    const auto& nce = positions.at("NCE");
    ASSERT_EQ(nce.size(), 2u);
    EXPECT_EQ(nce[0].first.getNumber(), "A1"); // the first aircraft of the type met
    EXPECT_EQ(nce[0].second, 3);
    EXPECT_EQ(nce[1].first.getNumber(), "A3");
    EXPECT_EQ(nce[1].second, 1);
    // ORY is listed but empty. BOD, where A6 waits, is not in the airport list and gets no entry.
    EXPECT_TRUE(positions.at("ORY").empty());
    EXPECT_EQ(positions.count("BOD"), 0u);

    // With the default window an idle aircraft still counts.
    Costs::Reset();
    AircraftPositionsMap idleOnly;
    Costs::FillAirportDataMap(idleOnly, {idle}, airports);
    EXPECT_EQ(countAt(idleOnly, "NCE"), 1);
}

// Types are told apart by their fields: a NUL byte is an ordinary character of a word, so family
// "X\0Y" with model "Z" and family "X" with model "Y\0Z" are two types, as Aircraft equality says.
TEST_F(OperationalCosts, ActualPositionsTellTypesApartByTheirFields) {
    const std::string nul(1, '\0');
    const std::vector<Aircraft> fleet = {
        aircraft("A1", 10.0, "Z", "X" + nul + "Y", 12, 150, "NCE"),
        aircraft("A2", 10.0, "Y" + nul + "Z", "X", 12, 150, "NCE"),
        aircraft("A3", 10.0, "Z", "X" + nul + "Y", 12, 150, "NCE"),
    };
    // Guards the premise: Aircraft equality already tells A1 and A2 apart, so the position map
    // must too.
    ASSERT_FALSE(fleet[0] == fleet[1]);
    std::vector<Airport> airports(1);
    airports[0].setIataCode("NCE");

    AircraftPositionsMap positions;
    Costs::FillAirportDataMap(positions, fleet, airports);

    // A1 and A3 are equal and share a count of 2 under A1, the first met; A2 stands alone.
    const auto& nce = positions.at("NCE");
    ASSERT_EQ(nce.size(), 2u);
    EXPECT_EQ(nce[0].first.getNumber(), "A1");
    EXPECT_EQ(nce[0].second, 2);
    EXPECT_EQ(nce[1].first.getNumber(), "A2");
    EXPECT_EQ(nce[1].second, 1);
}

// ---------------------------------------------------------------------------------------------
// Matching actual and expected aircraft

TEST(CountKeys, ConfigurationKeyAndModelFromIt) {
    // The key is the model, a space, then the three integer constructor arguments joined by
    // slashes. The model and family keys are those fields alone.
    const Aircraft typeRecord("M1", "F1", 0, 12, 150);
    EXPECT_EQ(Costs::GetConfigKey(typeRecord), "M1 0/12/150");
    EXPECT_EQ(Costs::GetConfigKey(Aircraft("A320-200", "A32X", 8, 0, 1)), "A320-200 8/0/1");
    EXPECT_EQ(Costs::GetModelKey(typeRecord), "M1");
    EXPECT_EQ(Costs::GetFamilyKey(typeRecord), "F1");

    // GetAircraftModel keeps the text before the first space. It returns the whole text when there
    // is no space, and nothing when the text opens with a space.
    const std::pair<const char*, const char*> models[] = {
        {"M1 0/12/150", "M1"}, {"M1", "M1"}, {"", ""}, {"A 320 0/1/2", "A"}, {" 0/1/2", ""},
    };
    for (const auto& m : models) {
        EXPECT_EQ(Costs::GetAircraftModel(m.first), m.second) << '"' << m.first << '"';
    }

    const std::vector<Aircraft> fleet = {aircraft("A1", 1.0, "M1", "F1"), aircraft("A2", 1.0, "M1", "F2")};
    // The family comes from the first fleet aircraft of that model; an unknown model gives the
    // empty string.
    EXPECT_EQ(Costs::GetAircraftFamily("M1", fleet), "F1");
    EXPECT_EQ(Costs::GetAircraftFamily("M9", fleet), "");
}

TEST(CreateCompareMap, AddsPositiveCountsUnderTheKey) {
    // Counts of zero or below are skipped, equal keys add up, and existing entries are added to:
    // M3 goes from 10 to 14, and M1 sums 2 and 1.
    const std::vector<std::pair<Aircraft, int>> counts = {{Aircraft("M1", "F1", 0, 12, 150), 2},
                                                          {Aircraft("M1", "F1", 0, 20, 130), 0},
                                                          {Aircraft("M2", "F1", 0, 12, 150), -1},
                                                          {Aircraft("M1", "F1", 0, 12, 150), 1},
                                                          {Aircraft("M3", "F3", 0, 12, 150), 4}};
    Costs::CountMap byConfig = {{"M3 0/12/150", 10}};
    Costs::CreateCompareMap(counts, byConfig, Costs::GetConfigKey);
    EXPECT_EQ(byConfig, (Costs::CountMap{{"M1 0/12/150", 3}, {"M3 0/12/150", 14}}));

    Costs::CountMap byFamily;
    Costs::CreateCompareMap(counts, byFamily, Costs::GetFamilyKey);
    // Under the family key the zero-count M1 layout and the -1 M2 entry are both skipped, leaving
    // F1 at 3.
    EXPECT_EQ(byFamily, (Costs::CountMap{{"F1", 3}, {"F3", 4}}));

    Costs::CountMap byModel;
    Costs::CreateCompareMap(counts, byModel, Costs::GetModelKey);
    EXPECT_EQ(byModel, (Costs::CountMap{{"M1", 3}, {"M3", 4}}));
}

// The three amounts CalculateWrongLocationCost adds to, in the order of its last three arguments.
struct LocationAmounts {
    double config;
    double model;
    double family;
};

// Builds the six count maps the comparison takes: actual and expected, each by family, model and
// configuration.
LocationAmounts wrongLocationCost(const std::vector<std::pair<Aircraft, int>>& actual,
                                  const std::vector<std::pair<Aircraft, int>>& expected,
                                  const std::vector<Aircraft>& fleet) {
    Costs::CountMap actualFamilies, actualModels, actualConfigs, expectedFamilies, expectedModels, expectedConfigs;
    Costs::CreateCompareMap(actual, actualFamilies, Costs::GetFamilyKey);
    Costs::CreateCompareMap(actual, actualModels, Costs::GetModelKey);
    Costs::CreateCompareMap(actual, actualConfigs, Costs::GetConfigKey);
    Costs::CreateCompareMap(expected, expectedFamilies, Costs::GetFamilyKey);
    Costs::CreateCompareMap(expected, expectedModels, Costs::GetModelKey);
    Costs::CreateCompareMap(expected, expectedConfigs, Costs::GetConfigKey);
    // Start away from zero: the operation adds to what it is given.
    LocationAmounts amounts{0.5, 0.5, 0.5};
    Costs::CalculateWrongLocationCost(actualFamilies, expectedFamilies, actualModels, expectedModels, actualConfigs,
                                      expectedConfigs, fleet, amounts.config, amounts.model, amounts.family);
    // Subtracting the starting 0.5 leaves only what the call added, so a call that overwrote
    // instead of adding would show up as off by 0.5.
    return {amounts.config - 0.5, amounts.model - 0.5, amounts.family - 0.5};
}

TEST_F(OperationalCosts, WrongLocationMatchesByConfigurationThenModelThenFamily) {
    // Distinct powers of ten let each case's amounts show which penalty was charged and how often.
    Costs::penaltyFamily = 1000.0;
    Costs::penaltyModel = 100.0;
    Costs::penaltyConfig = 10.0;
    const Aircraft m1("M1", "F1", 0, 12, 150);
    const Aircraft m1Other("M1", "F1", 0, 20, 130);
    const Aircraft m2("M2", "F1", 0, 12, 150);
    const Aircraft m9("M9", "F9", 0, 12, 150);
    const std::vector<Aircraft> fleet = {aircraft("A1", 1.0, "M1", "F1"), aircraft("A2", 1.0, "M2", "F1"),
                                         aircraft("A9", 1.0, "M9", "F9")};
    struct Case {
        const char* name;
        std::vector<std::pair<Aircraft, int>> actual;
        std::vector<std::pair<Aircraft, int>> expected;
        LocationAmounts amounts;
    };
    // An expected aircraft met only by its model adds penaltyConfig to the first amount, one met
    // only by its family adds penaltyModel to the second, and one met by nothing adds
    // penaltyFamily to the third. Surplus actual aircraft and expected counts of 0 cost nothing,
    // and an empty airport charges 1000 for each of three expected aircraft.
    const Case cases[] = {
        {"one exact, one of the model", {{m1, 1}, {m1Other, 1}}, {{m1, 2}}, {10.0, 0.0, 0.0}},
        {"same family, other model", {{m2, 1}}, {{m1, 1}}, {0.0, 100.0, 0.0}},
        {"nothing of the family", {{m9, 1}}, {{m1, 1}}, {0.0, 0.0, 1000.0}},
        {"three of exactly the type", {{m1, 3}}, {{m1, 1}}, {0.0, 0.0, 0.0}},
        {"two expected, one of the family", {{m2, 1}}, {{m1, 2}}, {0.0, 100.0, 1000.0}},
        {"nothing at the airport", {}, {{m1, 1}, {m9, 2}}, {0.0, 0.0, 3000.0}},
        {"nothing expected", {{m1, 2}}, {}, {0.0, 0.0, 0.0}},
        {"expected count 0 is ignored", {}, {{m1, 0}}, {0.0, 0.0, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LocationAmounts amounts = wrongLocationCost(c.actual, c.expected, fleet);
        EXPECT_DOUBLE_EQ(amounts.config, c.amounts.config);
        EXPECT_DOUBLE_EQ(amounts.model, c.amounts.model);
        EXPECT_DOUBLE_EQ(amounts.family, c.amounts.family);
    }
}

TEST_F(OperationalCosts, WrongLocationTakesTheFamilyOfTheFirstAircraftOfAModel) {
    Costs::penaltyModel = 100.0;
    // M1 is listed first under family F2: an exact match is then taken off F2, not F1,
    // and the F1 aircraft still counts as a same-family match.
    const std::vector<Aircraft> fleet = {aircraft("X", 1.0, "M1", "F2"), aircraft("Y", 1.0, "M1", "F1")};
    // Fleet order decides: X comes first, so M1 resolves to F2.
    ASSERT_EQ(Costs::GetAircraftFamily("M1", fleet), "F2");
    const Aircraft m1("M1", "F1", 0, 12, 150);
    const LocationAmounts amounts = wrongLocationCost({{m1, 1}}, {{m1, 1}}, fleet);
    // Though the actual and expected types are identical, the result is 100 in the model amount
    // and nothing elsewhere.
    EXPECT_DOUBLE_EQ(amounts.config, 0.0);
    EXPECT_DOUBLE_EQ(amounts.model, 100.0);
    EXPECT_DOUBLE_EQ(amounts.family, 0.0);
}

TEST_F(OperationalCosts, PenaltiesAreBookedForAirportsOfTheAirportListOnly) {
    loadWindow("01/03/08 00:00 15/03/08 22:00");
    Costs::penaltyFamily = 1000.0;
    Costs::penaltyModel = 100.0;
    Costs::penaltyConfig = 10.0;
    // By 22:00 all three have landed: NCE holds two M1 layouts with 150 and 130 eco seats, and LYS
    // holds one M2.
    const std::vector<Aircraft> fleet = {endingAt("A1", "NCE", kMarch15, hm(20, 0), "M1", 150),
                                         endingAt("A2", "NCE", kMarch15, hm(20, 0), "M1", 130),
                                         endingAt("A3", "LYS", kMarch15, hm(20, 0), "M2", 150)};
    std::vector<Airport> airports(3);
    airports[0].setIataCode("NCE");
    airports[1].setIataCode("LYS");
    airports[2].setIataCode("BOD");
    AircraftPositionsMap expected;
    expected["NCE"] = {{Aircraft("M1", "F1", 0, 12, 150), 2}}; // one exact, one of the model: 10
    expected["BOD"] = {{Aircraft("M2", "F1", 0, 12, 150), 1}}; // nothing there: 1000
    expected["ORY"] = {{Aircraft("M2", "F1", 0, 12, 150), 5}}; // not an airport of the list
    // LYS holds an aircraft nobody expects: free.

    const std::string out =
        stdoutOf([&] { Costs::CalculateOperationalCosts({}, {}, {}, fleet, {}, {}, airports, expected); });
    EXPECT_EQ(out, "");
    // 10 from NCE plus 1000 from BOD; ORY's five expected aircraft and the unexpected LYS aircraft
    // add nothing.
    EXPECT_DOUBLE_EQ(Costs::penaltiesCost, 1010.0);

    // Cleared so the second call's total is read on its own; with no expected positions, nothing
    // is charged.
    Costs::penaltiesCost = 0.0;
    Costs::CalculateOperationalCosts({}, {}, {}, fleet, {}, {}, airports, AircraftPositionsMap());
    EXPECT_EQ(Costs::penaltiesCost, 0.0);
}

} // namespace
