/*
 * Tests value behaviour of the domain types: equality of segments and aircraft, and how an
 * aircraft's rotation list sets its final airport and daily selection. It also covers copying in
 * Airport, Rotation and Itinerary, default construction, and the fixed values in Const.h. Two
 * helpers build a 1h30 flight from CDG and a fleet aircraft based at CDG with zero durations,
 * whose cabin capacities are set afterwards.
 */
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <gtest/gtest.h>

#include "domain/Aircraft.h"
#include "domain/Airport.h"
#include "text/Const.h"
#include "domain/Flight.h"
#include "domain/Itinerary.h"
#include "domain/Rotation.h"
#include "domain/Segment.h"

namespace {

using namespace ZORLAN;
using boost::gregorian::date;
using boost::posix_time::time_duration;

const date kMarch15(2008, 3, 15);

// Only number and destination vary; the 10:00 to 11:30 times give the 1:30 duration passed in
// directly.
Flight flightTo(int number, const std::string& destination) {
    const time_duration departure(10, 0, 0), arrival(11, 30, 0);
    return Flight(number, "CDG", destination, departure, arrival, arrival - departure, 0);
}

// Capacities go through the setters because this constructor takes none.
Aircraft fleetAircraft(const std::string& number, double costPerHour, int first, int business, int eco) {
    const time_duration zero(0, 0, 0);
    // The last argument is the initial airport, which getFinalAirportCode returns while no
    // rotation is set.
    Aircraft aircraft(number, "A320", "A32X", zero, costPerHour, zero, zero, "CDG");
    aircraft.setFirstCabinCapacity(first);
    aircraft.setBusinessCabinCapacity(business);
    aircraft.setEcoCabinCapacity(eco);
    return aircraft;
}

TEST(SegmentEquality, ComparesFlightDateAndExactCabin) {
    const Segment economy(10, kMarch15, "E");
    struct Case {
        const char* name;
        Segment other;
        bool equal;
    };
    const Case cases[] = {
        {"same everything", Segment(10, kMarch15, "E"), true},
        {"cabin changed to B", Segment(10, kMarch15, "B"), false},
        {"lower-case cabin", Segment(10, kMarch15, "e"), false},
        {"cabin with a trailing blank", Segment(10, kMarch15, "E "), false},
        {"other date", Segment(10, date(2008, 3, 16), "E"), false},
        {"other flight", Segment(11, kMarch15, "E"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both operators and both argument orders are checked, so == and != must agree and
        // equality must be symmetric.
        EXPECT_EQ(economy == c.other, c.equal);
        EXPECT_EQ(economy != c.other, !c.equal);
        EXPECT_EQ(c.other == economy, c.equal);
    }
}

// a and b differ in number and cost per hour yet compare equal; the cases below show that model,
// family and each of the three cabin capacities do count.
TEST(AircraftEquality, IsSameTypeAndLayoutWhateverNumberOrCost) {
    const Aircraft a = fleetAircraft("AC01", 100.0, 0, 12, 150);
    const Aircraft b = fleetAircraft("AC99", 7.5, 0, 12, 150);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);

    const Aircraft moreEconomy = fleetAircraft("AC01", 100.0, 0, 12, 151);
    EXPECT_TRUE(a != moreEconomy);
    EXPECT_FALSE(a == moreEconomy);

    // Business and first seats must not be compared crosswise.
    EXPECT_TRUE(fleetAircraft("X", 1.0, 12, 0, 150) != fleetAircraft("X", 1.0, 0, 12, 150));

    const time_duration zero(0, 0, 0);
    // Same layout and family as a; only the model "A321" differs.
    Aircraft otherModel("AC01", "A321", "A32X", zero, 100.0, zero, zero, "CDG");
    otherModel.setBusinessCabinCapacity(12);
    otherModel.setEcoCabinCapacity(150);
    EXPECT_TRUE(a != otherModel);
    // A type record that differs from a only in the case of its family.
    EXPECT_TRUE(Aircraft("A320", "a32x", 0, 12, 150) != a); // family compared case-sensitively
}

TEST(AircraftEquality, TypeRecordEqualsFleetAircraftOfTheSameLayout) {
    // The five-argument form makes a type record with an empty number and zero cost. It still
    // compares equal, either way round, with any fleet aircraft of the same model, family and
    // layout.
    const Aircraft typeRecord("A320", "A32X", 0, 12, 150);
    EXPECT_TRUE(typeRecord == fleetAircraft("AC07", 4321.0, 0, 12, 150));
    EXPECT_TRUE(fleetAircraft("AC07", 4321.0, 0, 12, 150) == typeRecord);
    EXPECT_TRUE(typeRecord != fleetAircraft("AC07", 4321.0, 0, 12, 149));
    EXPECT_EQ(typeRecord.getNumber(), "");
    EXPECT_EQ(typeRecord.getCostPerHour(), 0.0);
    EXPECT_FALSE(typeRecord.hasRotations());
}

TEST(AircraftRotations, FinalAirportIsTheLastListElementOrTheInitialAirport) {
    Aircraft aircraft = fleetAircraft("AC01", 100.0, 0, 12, 150);
    EXPECT_FALSE(aircraft.hasRotations());
    EXPECT_FALSE(aircraft.hasMoved());
    EXPECT_EQ(aircraft.getFinalAirportCode(), "CDG");

    // The first element departs later; the list order decides, not the date.
    std::vector<Rotation> rotations = {Rotation(2, date(2008, 3, 20), flightTo(2, "NCE")),
                                       Rotation(1, date(2008, 3, 10), flightTo(1, "LYS"))};
    // Once a list is set, hasMoved is true and the final airport comes from the last element's
    // flight destination; the first element's NCE plays no part.
    aircraft.setRotationList(rotations);
    EXPECT_TRUE(aircraft.hasRotations());
    EXPECT_TRUE(aircraft.hasMoved());
    EXPECT_EQ(aircraft.getFinalAirportCode(), "LYS");
    EXPECT_EQ(aircraft.getLastRotation().getRotationFlightNumber(), 1);
    EXPECT_EQ(rotations.size(), 2u); // the argument is copied, not taken

    // A round trip back to the start still counts as having moved.
    std::vector<Rotation> roundTrip = {Rotation(3, kMarch15, flightTo(3, "CDG"))};
    aircraft.setRotationList(roundTrip);
    // hasMoved depends on having rotations, not on the final airport differing from CDG.
    EXPECT_TRUE(aircraft.hasMoved());
    EXPECT_EQ(aircraft.getFinalAirportCode(), "CDG");
}

TEST(AircraftRotations, SortRotationByDateAppendsMatchesInListOrder) {
    Aircraft aircraft = fleetAircraft("AC01", 100.0, 0, 12, 150);
    std::vector<Rotation> rotations = {Rotation(1, kMarch15, flightTo(1, "NCE")),
                                       Rotation(2, date(2008, 3, 16), flightTo(2, "LYS")),
                                       Rotation(3, kMarch15, flightTo(3, "ORY"))};
    aircraft.setRotationList(rotations);

    // out starts non-empty and the call runs twice. Each call appends the 15 March matches,
    // flights 1 and 3, in list order after what is already there and skips flight 2 of 16 March,
    // giving 99, 1, 3, 1, 3.
    std::vector<Rotation> out = {Rotation(99, date(2008, 3, 1), flightTo(99, "BOD"))};
    aircraft.sortRotationByDate(out, kMarch15);
    aircraft.sortRotationByDate(out, kMarch15);

    std::vector<int> numbers;
    for (const Rotation& rotation : out) {
        numbers.push_back(rotation.getRotationFlightNumber());
    }
    EXPECT_EQ(numbers, (std::vector<int>{99, 1, 3, 1, 3}));
}

TEST(AirportValue, GetIataCodeReturnsAnIndependentCopy) {
    // The check runs at compile time on the declared return type, and std::declval means no
    // Airport object is needed.
    static_assert(std::is_same_v<decltype(std::declval<const Airport&>().getIataCode()), std::string>,
                  "the code is handed out by value");
    Airport airport;
    EXPECT_EQ(airport.getIataCode(), "");
    airport.setIataCode("CDG");
    std::string code = airport.getIataCode();
    // Changing the copy must not reach the airport's stored code.
    code[0] = 'X';
    EXPECT_EQ(airport.getIataCode(), "CDG");
    EXPECT_TRUE(airport.getCapacityWindows().empty());
}

TEST(RotationValue, HoldsItsOwnCopyOfTheFlight) {
    std::vector<Flight> schedule = {flightTo(1, "NCE")};
    const Rotation rotation(1, kMarch15, schedule[0], "AC01");
    // Overwriting the source element and then forcing reallocation would change what a stored
    // reference or pointer sees, so the expected flight 1 to NCE shows the rotation keeps its own
    // copy.
    schedule[0] = flightTo(2, "LYS");
    for (int i = 0; i < 64; ++i) {
        schedule.push_back(flightTo(100 + i, "BOD")); // forces the vector to move its storage
    }
    EXPECT_EQ(rotation.getRotationFlight().getFlightNumber(), 1);
    EXPECT_EQ(rotation.getRotationFlight().getDestination(), "NCE");
    EXPECT_EQ(rotation.getAircraftNumber(), "AC01");
}

TEST(RotationValue, ThreeArgumentFormHasNoAircraftAndDefaultIsEmpty) {
    const Rotation rotation(7, kMarch15, flightTo(7, "NCE"));
    EXPECT_EQ(rotation.getAircraftNumber(), "");
    EXPECT_EQ(rotation.getRotationFlightNumber(), 7);
    EXPECT_EQ(rotation.getRotationDate(), kMarch15);

    const Rotation none;
    EXPECT_EQ(none.getRotationFlightNumber(), 0);
    EXPECT_TRUE(none.getRotationDate().is_not_a_date());
    EXPECT_EQ(none.getRotationFlight().getDestination(), "");
    EXPECT_EQ(none.getRotationFlight().getArrTime(), time_duration(0, 0, 0));
    EXPECT_EQ(none.getRotationFlight().getDuration(), time_duration(0, 0, 0));
}

TEST(ItineraryValue, IsCancelledExactlyWhenItHasNoSegment) {
    Itinerary itinerary(10, "A", 250.5, 3);
    // Built without a segment list, the itinerary counts as cancelled; setting and then clearing a
    // list switches the answer both ways.
    EXPECT_TRUE(itinerary.isCanselled());
    itinerary.setItinerarySegmentList({Segment(1, kMarch15, "E")});
    EXPECT_FALSE(itinerary.isCanselled());
    itinerary.setItinerarySegmentList(std::vector<Segment>());
    EXPECT_TRUE(itinerary.isCanselled());

    const Itinerary none;
    EXPECT_TRUE(none.isCanselled());
    EXPECT_EQ(none.getItineraryNumber(), 0);
    EXPECT_EQ(none.getItineraryType(), "");
    EXPECT_EQ(none.getItinerarySize(), 0);
    EXPECT_EQ(none.getItineraryPrice(), 0.0);
}

TEST(Constants, HoldTheirValues) {
    EXPECT_EQ(FIRST, "F");
    EXPECT_EQ(BUSINESS, "B");
    EXPECT_EQ(ECO, "E");
    EXPECT_EQ(IN_BOUND, "R");
    EXPECT_EQ(OUT_BOUND, "A");
    // In seconds these are 30 minutes, 4 hours, 5 hours and 24 hours.
    EXPECT_EQ(MIN_CON_TIME.total_seconds(), 1800);
    EXPECT_EQ(MAX_CON_TIME.total_seconds(), 14400);
    EXPECT_EQ(MIN_STAY_DURATION.total_seconds(), 18000);
    EXPECT_EQ(TWENTY_FOUR_HOUR.total_seconds(), 86400);
    // 90600 seconds is 25 hours 10 minutes, so a sum past TWENTY_FOUR_HOUR does not wrap at a day.
    EXPECT_EQ((TWENTY_FOUR_HOUR + time_duration(1, 10, 0)).total_seconds(), 90600);
    EXPECT_EQ(REF_DATE, date(2008, 3, 1));
    EXPECT_EQ(DEFAULT_OUTPUT_FILENAME_FOR_ITINERARY_CHECK, "../data/checkItinerary.csv");
    EXPECT_EQ(DEFAULT_OUTPUT_FILENAME_FOR_ITINERARY_FLOWS_CHECK, "../data/checkLoad.csv");
    EXPECT_EQ(COST_MIN_BUSINESS, 5.85);
    EXPECT_EQ(COST_MIN_ECO, 2.5);
    EXPECT_EQ(FIRST_DAY, 1);
    EXPECT_EQ(LAST_DAY, 1);

    // Each pair holds the address of a file name constant and its expected text, so one loop
    // checks all eleven without copying the strings.
    const std::pair<const std::string*, const char*> fileNames[] = {
        {&FLIGHT_INPUT_FILENAME, "/flights.csv"},
        {&AIRCRAFT_INPUT_FILENAME, "/aircraft.csv"},
        {&ROTATION_INPUT_FILENAME, "/rotations.csv"},
        {&ITINERARY_INPUT_FILENAME, "/itineraries.csv"},
        {&AIRPORT_INPUT_FILENAME, "/airports.csv"},
        {&DISRUPTED_FLIGHTS_INPUT_FILENAME, "/alt_flights.csv"},
        {&SOLUTION_ITINERARY_INPUT_FILENAME, "/sol_itineraries.csv"},
        {&SOLUTION_ROTATION_INPUT_FILENAME, "/sol_rotations.csv"},
        {&CONFIG_INPUT_FILENAME, "/config.csv"},
        {&DIST_INPUT_FILENAME, "/dist.csv"},
        {&POSITION_INPUT_FILENAME, "/position.csv"},
    };
    for (const auto& fileName : fileNames) {
        EXPECT_EQ(*fileName.first, fileName.second);
    }
}

} // namespace
