// The leg table answers what the rotations themselves hold: for every flight number asked, the
// first rotation carrying it (or emptyRotation), its destination compared as text, its arrival
// and its duration to the tick.
#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <gtest/gtest.h>

#include "price/LegTable.h"
#include "read/DistanceTable.h"
#include "text/Diagnostics.h"

namespace {

using namespace ZORLAN;
using boost::gregorian::date;
using boost::posix_time::microseconds;
using boost::posix_time::time_duration;

const date kDay(2008, 3, 15);

Rotation leg(int number, const std::string& destination, const time_duration& arrival, const time_duration& duration,
             const std::string& origin = "ORG") {
    return Rotation(number, kDay, Flight(number, origin, destination, arrival - duration, arrival, duration, 0));
}

// What a front-to-back search of the list finds.
const Rotation& firstCarrying(const std::vector<Rotation>& rotations, int number) {
    for (const Rotation& rotation : rotations) {
        if (rotation.getRotationFlightNumber() == number) {
            return rotation;
        }
    }
    return emptyRotation;
}

TEST(LegTable, AgreesWithTheRotationsOnEveryPairOfLegs) {
    const time_duration hour(1, 0, 0);
    // Codes around the seven bytes that pack into a number, codes equal but for their length, a
    // byte of zero, a repeated flight number (the first counts), times of fractions of a second,
    // beyond 32 bits of seconds or not a time, and negative durations.
    const std::vector<Rotation> planned = {
        leg(1, "CDG", time_duration(9, 30, 0), hour),
        leg(2, "ABCDEFG", time_duration(10, 0, 0), hour),
        leg(3, "ABCDEFGH", time_duration(11, 0, 0) + microseconds(250), hour + microseconds(600000)),
        leg(4, "ABCDEFGHI", time_duration(12, 0, 0), -microseconds(800000)),
        leg(5, "", time_duration(0, 0, 0), time_duration(0, 0, 0)),
        leg(6, std::string("C\0G", 3), time_duration(13, 0, 0), hour),
        leg(1, "NCE", time_duration(20, 0, 0), hour),
        leg(7, "CD", time_duration(14, 0, 0), hour),
        leg(10, "BIG", time_duration(600000, 0, 0), time_duration(-600000, 0, 0)),
        leg(11, "NAT", time_duration(boost::posix_time::not_a_date_time), hour),
    };
    const std::vector<Rotation> flown = {
        leg(7, "CDG", time_duration(15, 0, 0), hour),
        leg(3, "ABCDEFGH", time_duration(16, 0, 0), hour),
        leg(2, "ABCDEFGI", time_duration(17, 0, 0), hour),
        leg(4, "ABCDEFGHJ", time_duration(18, 0, 0), hour),
        leg(6, std::string("C\0H", 3), time_duration(19, 0, 0), hour),
        leg(5, "ABCDEFG", time_duration(20, 0, 0), hour),
        leg(8, "", time_duration(21, 0, 0), hour),
        leg(9, "ABCDEFGHI", time_duration(22, 0, 0), hour),
        leg(7, "NCE", time_duration(23, 0, 0), hour),
    };
    const LegTable plannedLegs(planned);
    const LegTable flownLegs(flown);
    const std::vector<int> numbers = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (const std::vector<Rotation>* list : {&planned, &flown}) {
        const LegTable& legs = list == &planned ? plannedLegs : flownLegs;
        for (int number : numbers) {
            SCOPED_TRACE("flight " + std::to_string(number));
            const Rotation& expected = firstCarrying(*list, number);
            const long long position = legs.positionOf(number);
            EXPECT_EQ(&legs.rotationAt(position), &expected);
            EXPECT_EQ(legs.arrivalTicksAt(position), expected.getRotationFlight().getArrTime().ticks());
            EXPECT_EQ(legs.durationTicksAt(position), expected.getRotationFlight().getDuration().ticks());
        }
    }
    for (int plannedNumber : numbers) {
        for (int flownNumber : numbers) {
            SCOPED_TRACE("planned " + std::to_string(plannedNumber) + ", flown " + std::to_string(flownNumber));
            const bool same = firstCarrying(planned, plannedNumber).getRotationFlight().getDestination() ==
                              firstCarrying(flown, flownNumber).getRotationFlight().getDestination();
            EXPECT_EQ(LegTable::sameDestination(plannedLegs, plannedLegs.positionOf(plannedNumber), flownLegs,
                                                flownLegs.positionOf(flownNumber)),
                      same);
            EXPECT_EQ(LegTable::sameDestination(flownLegs, flownLegs.positionOf(flownNumber), plannedLegs,
                                                plannedLegs.positionOf(plannedNumber)),
                      same);
        }
    }
}

// Each airport pair's type is asked once; the answer is the table's for the first rotation's
// origin and destination, and each missing key is reported once, at its first question.
TEST(LegFinder, DistanceTypesAreThoseOfEachLegsPair) {
    const time_duration hour(1, 0, 0);
    const std::vector<Rotation> rotations = {
        leg(1, "BBB", hour, hour, "AAA"),
        leg(2, "BBB", hour, hour, "AAA"), // the same pair
        leg(3, "C", hour, hour, "AB"),    // key ABC, as the next
        leg(4, "BC", hour, hour, "A"),    //
        leg(5, "LONGCODE2", hour, hour, "LONGCODE1"),
        leg(6, "XYZ", hour, hour, "LONGCODE1"), // missing
        leg(7, "QQQ", hour, hour, "PPP"),       // missing
        leg(1, "ZZZ", hour, hour, "AAA"),       // not the first of its number
        leg(8, "", hour, hour, ""),             // the empty key, as a flight no rotation carries
    };
    const DistanceTable table = {
        {"AAABBB", "D"}, {"ABC", "I"}, {"LONGCODE1LONGCODE2", "C"}, {"AAAZZZ", "I"}, {"", "IC"}};
    CollectingDiagnosticSink said;
    DistanceLookup distances(table, said);
    LegFinder legs(rotations);
    for (int round = 0; round < 2; ++round) {
        for (int number : {7, 1, 2, 3, 4, 5, 6, 8, 0, 9}) {
            SCOPED_TRACE("flight " + std::to_string(number));
            const Flight& flight = firstCarrying(rotations, number).getRotationFlight();
            const auto entry = table.find(flight.getOrigin() + flight.getDestination());
            EXPECT_EQ(legs.distanceTypeOf(number, distances), entry == table.end() ? "" : entry->second);
        }
    }
    ASSERT_EQ(said.records.size(), 2u);
    EXPECT_EQ(said.records[0].key, "PPPQQQ");
    EXPECT_EQ(said.records[1].key, "LONGCODE1XYZ");
}

} // namespace
