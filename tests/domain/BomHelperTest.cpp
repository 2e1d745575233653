/*
 * Tests BomHelper's date parsing, segment comparison and segment extraction. stringToDate is fed
 * day/month/year text and must either fill the date or throw while leaving it untouched.
 * compareSegmentData returns 1 or 0. extractSegmentData copies a segment's date and cabin and
 * looks its flight up in a list.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <gtest/gtest.h>

#include "domain/BomHelper.h"
#include "domain/Flight.h"
#include "domain/Segment.h"

namespace {

using namespace ZORLAN;
using boost::gregorian::date;
using boost::posix_time::time_duration;

// The reference date shared by the comparison and extraction tests.
const date kMarch15(2008, 3, 15);

TEST(StringToDate, ReadsDayMonthAndYearAfter2000) {
    struct Case {
        const char* text;
        date expected;
    };
    // Parts are split on '/', empty parts are skipped and any fourth part is ignored; single-digit
    // parts such as "1/3/8" are accepted.
    const Case cases[] = {
        {"15/03/08", date(2008, 3, 15)},    {"1/3/8", date(2008, 3, 1)},
        {"15/03/2008", date(4008, 3, 15)},                                     // the year part is always offset by 2000
        {"29/02/08", date(2008, 2, 29)},    {"15//03/08/", date(2008, 3, 15)}, // empty parts are dropped
        {"15/03/08/77", date(2008, 3, 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        date result;
        BomHelper::stringToDate(c.text, result);
        EXPECT_EQ(result, c.expected);
    }
}

TEST(StringToDate, RejectsInvalidDatesInCheckOrderAndKeepsTheResult) {
    enum class Kind { OutOfRange, InvalidArgument };
    struct Case {
        const char* text;
        Kind kind;
        const char* message;
    };
    // The out_of_range texts are those of the boost gregorian checks. "32/13/08" has both day and
    // month wrong and reports the day, so the day is checked first. "15/03/8000" fails because
    // 8000 plus 2000 is 10000, above 9999.
    const Case cases[] = {
        {"31/04/08", Kind::OutOfRange, "Day of month is not valid for year"},
        {"29/02/09", Kind::OutOfRange, "Day of month is not valid for year"},
        {"15/03", Kind::OutOfRange, "Year is out of valid range: 1400..9999"},
        {"15-03-08", Kind::OutOfRange, "Month number is out of range 1..12"},
        {"32/13/08", Kind::OutOfRange, "Day of month value is out of range 1..31"},
        {"15/13/08", Kind::OutOfRange, "Month number is out of range 1..12"},
        {"15/03/8000", Kind::OutOfRange, "Year is out of valid range: 1400..9999"},
        {"ab/03/08", Kind::InvalidArgument, "Day of month is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Presetting the result to a known date shows that a rejected text leaves the output
        // unchanged.
        const date before(2001, 1, 1);
        date result = before;
        try {
            BomHelper::stringToDate(c.text, result);
            ADD_FAILURE() << "accepted, gave " << result;
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(c.kind, Kind::InvalidArgument);
            EXPECT_STREQ(error.what(), c.message);
        } catch (const std::out_of_range& error) {
            EXPECT_EQ(c.kind, Kind::OutOfRange);
            EXPECT_STREQ(error.what(), c.message);
        }
        EXPECT_EQ(result, before);
    }
}

TEST(CompareSegmentData, IsOneOnlyWhenNumberDateAndCabinAllMatch) {
    struct Case {
        const char* name;
        int number;
        date day;
        std::string cabin;
        int expected;
    };
    // The reference is flight 10 on 15 March in cabin "E". Each case changes one field, and the
    // cabin is compared case-sensitively.
    const Case cases[] = {
        {"all equal", 10, kMarch15, "E", 1},
        {"only the cabin differs", 10, kMarch15, "B", 0},
        {"lower-case cabin", 10, kMarch15, "e", 0},
        {"only the date differs", 10, date(2008, 3, 16), "E", 0},
        {"only the number differs", 11, kMarch15, "E", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BomHelper::compareSegmentData(10, kMarch15, "E", c.number, c.day, c.cabin), c.expected);
    }
}

TEST(ExtractSegmentData, FindsTheFirstFlightOfTheSegmentsOwnNumber) {
    const time_duration dep(8, 0, 0), arr(9, 0, 0);
    // Two flights share number 10 with different destinations, so expecting LYS proves the first
    // match is taken, not the last.
    const std::vector<Flight> flights = {Flight(7, "CDG", "NCE", dep, arr, arr - dep, 0),
                                         Flight(10, "CDG", "LYS", dep, arr, arr - dep, 0),
                                         Flight(10, "CDG", "BOD", dep, arr, arr - dep, 0)};
    date day;
    std::string cabin;
    Flight flight;
    // The number argument is not the search key: 7 is in the list but the segment says 10.
    BomHelper::extractSegmentData(Segment(10, kMarch15, "B"), flights, day, cabin, 7, flight);
    EXPECT_EQ(day, kMarch15);
    EXPECT_EQ(cabin, "B");
    EXPECT_EQ(flight.getFlightNumber(), 10);
    EXPECT_EQ(flight.getDestination(), "LYS");
}

TEST(ExtractSegmentData, LeavesTheFlightAsItWasOnAMiss) {
    const time_duration dep(8, 0, 0), arr(9, 0, 0);
    const std::vector<Flight> flights = {Flight(7, "CDG", "NCE", dep, arr, arr - dep, 0)};
    date day;
    std::string cabin = "F";
    // The flight starts with other values so that a miss can be told from an overwrite; day and
    // cabin are still written from the segment.
    Flight flight(55, "ORY", "MRS", dep, arr, arr - dep, 0);
    BomHelper::extractSegmentData(Segment(10, kMarch15, "E"), flights, day, cabin, 7, flight);
    EXPECT_EQ(day, kMarch15);
    EXPECT_EQ(cabin, "E");
    EXPECT_EQ(flight.getFlightNumber(), 55);
    EXPECT_EQ(flight.getOrigin(), "ORY");
    EXPECT_EQ(flight.getDestination(), "MRS");
}

} // namespace
