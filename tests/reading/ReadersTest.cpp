// What each reader builds from well-formed files: its main path, its own end-of-data marker,
// layout freedom (blanks, tabs, CRLF, split records, no final newline) and in-stream numbers.
// Each case writes its files into a fresh temporary data directory.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include "ReadingSupport.h"
#include "compat/Costs.h"
#include "compat/DataManager.h"
#include "compat/Distance.h"
#include "domain/Aircraft.h"
#include "domain/Airport.h"
#include "domain/AltFlight.h"
#include "domain/Flight.h"
#include "domain/Itinerary.h"
#include "domain/Rotation.h"
#include "read/Readers.h"
#include "text/TextReader.h"

using namespace ZORLAN;
using boost::gregorian::date;
using boost::posix_time::time_duration;

namespace fs = std::filesystem;

namespace {

// Keys are file names inside the case's data directory and values their whole contents; a std::map
// keeps each name unique.
typedef std::map<std::string, std::string> Files;
// Rendered items compared as whole vectors with EXPECT_EQ, so both the count and the order of what
// a reader built must match the expected list.
typedef std::vector<std::string> Lines;
using reading_test::DataDirectory;

// Special dates (not-a-date-time and the infinities) print as "no-date", so an absent maintenance
// date compares as plain text; any other date prints in ISO form, e.g. 2008-03-01.
std::string show(const date& day) {
    return day.is_special() ? "no-date" : boost::gregorian::to_iso_extended_string(day);
}

// to_simple_string keeps hours past 24 and a minus sign, e.g. 25:05:00 or -22:25:00, which lets
// the cases see a day suffix and an arrival left unshifted.
std::string show(const time_duration& time) { return boost::posix_time::to_simple_string(time); }

// Number, origin, destination, departure, arrival and duration, separated by single blanks; the
// duration is printed as the Flight holds it, so 23:30 to an unsuffixed 01:05 shows -22:25:00.
std::string show(const Flight& flight) {
    return std::to_string(flight.getFlightNumber()) + " " + flight.getOrigin() + " " + flight.getDestination() + " " +
           show(flight.getDepTime()) + " " + show(flight.getArrTime()) + " " + show(flight.getDuration());
}

// Aircraft number in brackets, so an empty one shows.
std::string show(const Rotation& rotation) {
    // The rotation's own flight is printed in full after the bracket, so a case can tell which
    // schedule flight of a repeated number was attached.
    return std::to_string(rotation.getRotationFlightNumber()) + " " + show(rotation.getRotationDate()) + " [" +
           rotation.getAircraftNumber() + "] " + show(rotation.getRotationFlight());
}

// Number, type, price, size, then the segments in list order inside brackets; the price goes
// through the stream's default formatting, so 250.50 prints as 250.5 and 1e2 as 100.
std::string show(const Itinerary& itinerary) {
    std::ostringstream out;
    out << itinerary.getItineraryNumber() << " " << itinerary.getItineraryType() << " " << itinerary.getItineraryPrice()
        << " " << itinerary.getItinerarySize() << " [";
    // The separator is empty for the first segment and ", " after it, so there is no leading
    // comma, and an itinerary without segments prints "[]".
    const char* separator = "";
    for (const Segment& segment : itinerary.getItinerarySegmentList()) {
        out << separator << segment.getSegmentFlightNumber() << " " << show(segment.getSegmentDate()) << " "
            << segment.getSegmentCabin();
        separator = ", ";
    }
    out << "]";
    return out.str();
}

// Capacities print first/business/eco joined by "/", then duration A, cost per hour, durations B
// and C, and the initial airport; maintenance is left out and checked by its own test.
std::string show(const Aircraft& aircraft) {
    std::ostringstream out;
    out << aircraft.getNumber() << " " << aircraft.getModel() << " " << aircraft.getFamily() << " "
        << aircraft.getFirstCabinCapacity() << "/" << aircraft.getBusinessCabinCapacity() << "/"
        << aircraft.getEcoCabinCapacity() << " " << show(aircraft.getDurationA()) << " " << aircraft.getCostPerHour()
        << " " << show(aircraft.getDurationB()) << " " << show(aircraft.getDurationC()) << " "
        << aircraft.getInitialAirportCode();
    return out.str();
}

// The position goes in brackets so the empty one read from "-" still shows, as "[]".
std::string show(const Maintenance& maintenance) {
    return "[" + maintenance.getMaintenancePosition() + "] " + show(maintenance.getStartDate()) + " " +
           show(maintenance.getStartTime()) + " " + show(maintenance.getEndDate()) + " " +
           show(maintenance.getEndTime()) + " " + show(maintenance.getMaxFlowTime());
}

// Calls the show overload that matches Item, so one template renders flights, rotations,
// itineraries and aircraft; the output keeps the vector's order.
template <typename Item>
Lines showAll(const std::vector<Item>& items) {
    Lines lines;
    for (const Item& item : items) {
        lines.push_back(show(item));
    }
    return lines;
}

// "AC01[100 300] AC02[]": each aircraft's rotations by flight number, in list order.
std::string flightNumbers(const std::vector<Rotation>& rotations) {
    // Numbers are joined by single blanks with none in front; an empty list gives "", which prints
    // as "AC02[]".
    std::string text;
    for (const Rotation& rotation : rotations) {
        text += (text.empty() ? "" : " ") + std::to_string(rotation.getRotationFlightNumber());
    }
    return text;
}

// Every aircraft in fleet order, each followed by a blank, then the cancelled list last, e.g.
// "AC01[100 300 200] AC02[500 400] cancelled[600 800]"; a repeated aircraft number prints once per
// entry.
std::string assignmentSummary(const std::vector<Aircraft>& fleet, const std::vector<Rotation>& cancelled) {
    std::string text;
    for (const Aircraft& aircraft : fleet) {
        text += aircraft.getNumber() + "[" + flightNumbers(aircraft.getRotationList()) + "] ";
    }
    return text + "cancelled[" + flightNumbers(cancelled) + "]";
}

// Zero durations, a cost of 1000 and initial airport CDG; only number, model and family vary
// between callers, and they are the fields the assignment and position tests look at.
Aircraft fleetAircraft(const std::string& number, const std::string& model, const std::string& family) {
    return Aircraft(number, model, family, boost::posix_time::minutes(0), 1000.0, boost::posix_time::minutes(0),
                    boost::posix_time::minutes(0), "CDG");
}

// Every rotation built here flies CDG to NCE from 06:00 to 07:30 under the given number; only the
// number, date and aircraft number differ.
Rotation plannedRotation(int flightNumber, const date& day, const std::string& aircraftNumber) {
    const Flight flight(flightNumber, "CDG", "NCE", time_duration(6, 0, 0), time_duration(7, 30, 0),
                        time_duration(1, 30, 0), 0);
    return Rotation(flightNumber, day, flight, aircraftNumber);
}

// Fixture for the reader tests; each TEST_F gets a fresh reading_test::CleanReaderState around it.
class ReaderTest : public reading_test::CleanReaderState {};

// name feeds SCOPED_TRACE so a failure names its case; content is the single file's text; expected
// is the rendering of each item in order.
struct Case {
    const char* name;
    std::string content;
    Lines expected;
};

// ---------------------------------------------------------------------------------------------
// flights.csv: word stream; a record whose first word is "#" ends the data.

TEST_F(ReaderTest, Flights) {
    // In the first case, +1 and +2 both add 24 hours once: 01:05+1 becomes 25:05 with duration
    // 01:35, and 01:15+2 only 25:15. A bare "05:30+" still adds 24 hours, giving 29:30. An
    // unsuffixed 01:05 after 23:30 stays 01:05, so the duration goes negative.
    const std::vector<Case> cases = {
        {"schedule times: a suffix adds 24 hours once, whatever its digit",
         "1001 CDG NCE 23:30 01:05+1 0\n"
         "1002 NCE CDG 06:00 07:30 0\n"
         "1003 NCE CDG 23:30 01:05 0\n"
         "1004 ORY NCE 00:10+1 01:15+2 7\n"
         "1005 ORY NCE 05:30+ 06:00 0\n"
         "#\n",
         {"1001 CDG NCE 23:30:00 25:05:00 01:35:00", "1002 NCE CDG 06:00:00 07:30:00 01:30:00",
          "1003 NCE CDG 23:30:00 01:05:00 -22:25:00", "1004 ORY NCE 24:10:00 25:15:00 01:05:00",
          "1005 ORY NCE 29:30:00 06:00:00 -23:30:00"}},
        {"tabs, runs of blanks, CRLF and a record split over lines",
         "1001\tCDG   NCE\r\n23:30  01:05+1\t0\r\n   1002 NCE CDG 06:00 07:30 0\r\n#\r\n",
         {"1001 CDG NCE 23:30:00 25:05:00 01:35:00", "1002 NCE CDG 06:00:00 07:30:00 01:30:00"}},
        {"a # inside a record is a field; nothing after the marker is read",
         "1001 CDG\n# 23:30 01:05+1 0\n#\n1002 NCE CDG 9:30 bad zero\n",
         {"1001 CDG # 23:30:00 25:05:00 01:35:00"}},
        {"#x is data, and number words take their leading digits or 0",
         "#x AAA BBB 06:00 07:00 0\n123A CDG NCE 06:00 07:00 0\n#\n",
         {"0 AAA BBB 06:00:00 07:00:00 01:00:00", "123 CDG NCE 06:00:00 07:00:00 01:00:00"}},
        {"an in-stream trailing value 0x leaves x as the next flight number",
         "1001 CDG NCE 23:30 01:05+1 0x NCE CDG 06:00 07:30 0\n#\n",
         {"1001 CDG NCE 23:30:00 25:05:00 01:35:00", "0 NCE CDG 06:00:00 07:30:00 01:30:00"}},
        {"no marker and no final newline; duplicates kept",
         "1001 CDG NCE 06:00 07:00 0\n1001 ORY NCE 08:00 09:00 0",
         {"1001 CDG NCE 06:00:00 07:00:00 01:00:00", "1001 ORY NCE 08:00:00 09:00:00 01:00:00"}},
        {"a file that begins with the marker", "#\n1001 CDG NCE 06:00 07:00 0\n", {}},
    };
    // Each case gets its own directory and a fresh flights vector, so nothing read in one case
    // carries into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDirectory dir(Files{{"flights.csv", c.content}});
        std::vector<Flight> flights;
        // Only a non-negative result is required here; what the readers build is checked through
        // the rendered list.
        EXPECT_GE(DataManager::completeFlightList(dir.path(), flights), 0);
        EXPECT_EQ(showAll(flights), c.expected);
        // Only the duplicates case has two flights with the same number; the lookup must return
        // the first by address, so the reference points into the vector that was passed.
        if (flights.size() == 2 && flights[0].getFlightNumber() == flights[1].getFlightNumber()) {
            EXPECT_EQ(&DataManager::findFlightById(flights[0].getFlightNumber(), flights), &flights[0]);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// airports.csv: line-wise; a line whose first word is "#" ends the data.

TEST_F(ReaderTest, Airports) {
    // Only the first word of a line is the code. A blank or whitespace-only line gives an empty
    // code. "#x" is a code, but an indented "#" as first word ends the data. A final newline adds
    // no empty entry.
    const std::vector<Case> cases = {
        {"only the code is taken", "CDG 12 30\nNCE\n#\nORY\n", {"CDG", "NCE"}},
        {"blank lines give empty codes; no final newline", "CDG\n\n \t\nNCE", {"CDG", "", "", "NCE"}},
        {"#x is a code; an indented # ends the data", "#x\n  # trailing words\nORY\n", {"#x"}},
        {"CRLF", "CDG\r\nNCE\r\n#\r\nORY\r\n", {"CDG", "NCE"}},
        {"a final newline adds no line", "CDG\nNCE\n", {"CDG", "NCE"}},
        {"a file that begins with the marker", "#\nCDG\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDirectory dir(Files{{"airports.csv", c.content}});
        std::vector<Airport> airports;
        // The result only has to be non-negative; the codes are compared in file order.
        EXPECT_GE(DataManager::completeAirportList(dir.path(), airports), 0);
        Lines codes;
        for (const Airport& airport : airports) {
            codes.push_back(airport.getIataCode());
        }
        EXPECT_EQ(codes, c.expected);
    }
}

// ---------------------------------------------------------------------------------------------
// alt_flights.csv: word stream; a record whose first word is "#" ends the data.

TEST_F(ReaderTest, DisruptedFlights) {
    // Flight number, date and delay with blanks between; the delay prints as stored, so -1 shows
    // unchanged.
    const auto describe = [](const AltFlight& alt) {
        return std::to_string(alt.getAltFlightNumber()) + " " + show(alt.getAltFlightDate()) + " " +
               std::to_string(alt.getAltFlightDelay());
    };
    // Dates are day/month/two-digit year: 01/03/08 and 1/3/8 both give 2008-03-01, and a run of
    // "/" counts as one. "#x" reads as flight number 0. The malformed record after the marker is
    // never read.
    const std::vector<Case> cases = {
        {"date forms; -1 and other delays stored alike",
         "1001 01/03/08 -1\n1002 1/3/8 45\n1003 01//03/08 0\n#\n1004 xx/yy late\n",
         {"1001 2008-03-01 -1", "1002 2008-03-01 45", "1003 2008-03-01 0"}},
        {"records split over lines, tabs, no marker",
         "1001\n01/03/08\t-1 1002\n02/03/08 5",
         {"1001 2008-03-01 -1", "1002 2008-03-02 5"}},
        {"#x is data", "#x 01/03/08 5\n#\n", {"0 2008-03-01 5"}},
        {"CRLF", "1001 01/03/08 -1\r\n#\r\n", {"1001 2008-03-01 -1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDirectory dir(Files{{"alt_flights.csv", c.content}});
        // Fresh vector per case, so the expected list is exactly what this file gives.
        std::vector<AltFlight> altFlights;
        EXPECT_GE(DataManager::completeAltFlightList(dir.path(), altFlights), 0);
        Lines shown;
        for (const AltFlight& alt : altFlights) {
            shown.push_back(describe(alt));
        }
        EXPECT_EQ(shown, c.expected);
    }
}

// ---------------------------------------------------------------------------------------------
// rotations.csv: line-wise; a line whose first character is "#" ends the data. The flight is the
// schedule's first flight of that number.

TEST_F(ReaderTest, PlannedRotations) {
    // Two flights share number 1002; the rotations must take the first, NCE to CDG at 06:00, as
    // r1002 shows, and never the ORY one.
    const std::string schedule = "1001 CDG NCE 23:30 01:05+1 0\n"
                                 "1002 NCE CDG 06:00 07:30 0\n"
                                 "1002 ORY NCE 08:00 09:00 0\n"
                                 "#\n";
    // 25:05:00 comes from the schedule's 01:05+1, so rotations carry the schedule's times and not
    // the rotation line's.
    const std::string r1001 = "1001 2008-03-01 [AC01] 1001 CDG NCE 23:30:00 25:05:00 01:35:00";
    const std::string r1002 = "1002 2008-03-01 [AC02] 1002 NCE CDG 06:00:00 07:30:00 01:30:00";
    // Here the test is on the first character, so "#x" and "#comment" end the data, unlike in
    // flights.csv. A missing aircraft word gives an empty aircraft number rather than dropping the
    // line.
    const std::vector<Case> cases = {
        {"date forms, extra words ignored, duplicates kept",
         "1001 01/03/08 AC01\n1002 1/3/8 AC02 extra words\n1001 01//03/08 AC01\n#\n",
         {r1001, r1002, r1001}},
        {"#x ends the data", "1001 01/03/08 AC01\n#x\n1002 01/03/08 AC02\n", {r1001}},
        {"a file that begins with the marker", "#comment\n1001 01/03/08 AC01\n", {}},
        {"tabs, CRLF, no marker, no final newline", "1002\t01/03/08   AC02\r\n1001 01/03/08 AC01", {r1002, r1001}},
        {"a line without its aircraft word is a rotation of no aircraft",
         "1001 01/03/08\n1002 01/03/08 AC02\n#\n",
         {"1001 2008-03-01 [] 1001 CDG NCE 23:30:00 25:05:00 01:35:00", r1002}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files go in one directory because rotations look their flight up in the list read
        // from flights.csv.
        DataDirectory dir(Files{{"flights.csv", schedule}, {"rotations.csv", c.content}});
        std::vector<Flight> flights;
        // The schedule's result is not checked here; it is fixed text, already covered by the
        // flights test.
        DataManager::completeFlightList(dir.path(), flights);
        std::vector<Rotation> rotations;
        EXPECT_GE(DataManager::completeRotationList(dir.path(), rotations, flights), 0);
        EXPECT_EQ(showAll(rotations), c.expected);
    }
}

// ---------------------------------------------------------------------------------------------
// sol_rotations.csv read into rotations: line-wise, first character "#"; solution times.

TEST_F(ReaderTest, SolutionRotations) {
    // Solution times add the suffix digit in days: 01:05+2 is 49:05 with duration 25:35, and
    // 01:15+0 adds nothing. A bare "05:30+" also adds nothing here, giving 05:30, whereas
    // flights.csv adds 24 hours for it. The aircraft word "cancelled" is kept as the rotation's
    // aircraft number.
    const std::vector<Case> cases = {
        {"solution times add the suffix digit's days",
         "1001 CDG NCE 23:30 01:05+1 0 01/03/08 AC01\n"
         "1001 CDG NCE 23:30 01:05+2 0 01/03/08 AC01\n"
         "1002 NCE CDG 01:15+2 01:15+0 0 02/03/08 cancelled\n"
         "1003 NCE ORY 05:30+ 5:30 0 1/3/8 AC02\n"
         "#\n",
         {"1001 2008-03-01 [AC01] 1001 CDG NCE 23:30:00 25:05:00 01:35:00",
          "1001 2008-03-01 [AC01] 1001 CDG NCE 23:30:00 49:05:00 25:35:00",
          "1002 2008-03-02 [cancelled] 1002 NCE CDG 49:15:00 01:15:00 -48:00:00",
          "1003 2008-03-01 [AC02] 1003 NCE ORY 05:30:00 05:30:00 00:00:00"}},
        {"#x ends the data",
         "1001 CDG NCE 06:00 07:00 0 01/03/08 AC01\n#x\n1002 NCE CDG 06:00 07:00 0 01/03/08 AC01\n",
         {"1001 2008-03-01 [AC01] 1001 CDG NCE 06:00:00 07:00:00 01:00:00"}},
        {"tabs, CRLF, no marker, no final newline",
         "1001\tCDG NCE  06:00 07:00\t0 01/03/08 AC01  \r\n"
         "1002 NCE CDG 08:00 09:00 0 01/03/08 AC02",
         {"1001 2008-03-01 [AC01] 1001 CDG NCE 06:00:00 07:00:00 01:00:00",
          "1002 2008-03-01 [AC02] 1002 NCE CDG 08:00:00 09:00:00 01:00:00"}},
        {"a file that begins with the marker", "#\n1001 CDG NCE 06:00 07:00 0 01/03/08 AC01\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDirectory dir(Files{{"sol_rotations.csv", c.content}});
        std::vector<Rotation> rotations;
        // This overload takes the vector first and a full file path, not the directory and flight
        // list the planned reader takes.
        EXPECT_GE(DataManager::completeRotationList(rotations, dir.path() + "/sol_rotations.csv"), 0);
        EXPECT_EQ(showAll(rotations), c.expected);
    }
}

// ---------------------------------------------------------------------------------------------
// itineraries.csv and sol_itineraries.csv: line-wise; first word "#"; blank lines skipped.

TEST_F(ReaderTest, Itineraries) {
    // Prices print through the stream default (250.50 as 250.5, 1e2 as 100). Every "cancelled"
    // word is skipped wherever it stands. A leading CRLF-only line and a blank line are passed
    // over. 01//03/08 is read like 01/03/08.
    const std::vector<Case> cases = {
        {"segments in line order",
         "10 A 250.50 3 1001 01/03/08 E 1002 1/3/8 B\n#\n",
         {"10 A 250.5 3 [1001 2008-03-01 E, 1002 2008-03-01 B]"}},
        {"cancelled is skipped wherever it stands",
         "10 A 250.50 3 cancelled\n11 R 99 1\n12 A 1 1 cancelled 1001 01/03/08 E\n13 A 1 1 1001 01/03/08 E "
         "cancelled\n#\n",
         {"10 A 250.5 3 []", "11 R 99 1 []", "12 A 1 1 [1001 2008-03-01 E]", "13 A 1 1 [1001 2008-03-01 E]"}},
        {"blank lines, tabs, trailing blanks, CRLF",
         "\r\n10\tA  250.50 3\t1001 01//03/08 E   \r\n  \t \r\n11 R 1e2 2\r\n#\r\n",
         {"10 A 250.5 3 [1001 2008-03-01 E]", "11 R 100 2 []"}},
        {"an indented # with trailing words ends the data", "10 A 1 1\n  # end\n11 A 1 1\n", {"10 A 1 1 []"}},
        {"#x is data; number words take their leading digits or 0",
         "#x A 1 1 10x 01/03/08 E\n#\n",
         {"0 A 1 1 [10 2008-03-01 E]"}},
        {"no marker, no final newline", "10 A 1 1\n11 R 2 2", {"10 A 1 1 []", "11 R 2 2 []"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDirectory dir(Files{{"itineraries.csv", c.content}});
        std::vector<Itinerary> itineraries;
        // The reader takes a full path, so the same call serves any file name.
        EXPECT_GE(DataManager::completeItineraryList(itineraries, dir.path() + "/itineraries.csv"), 0);
        EXPECT_EQ(showAll(itineraries), c.expected);
    }
}

// An itinerary to the last bit of its price.
std::string showExactly(const Itinerary& itinerary) {
    // std::hexfloat prints the price to its last bit, so two readings that differ by one unit in
    // the last place fail; the date prints as its day number, so even special dates compare as
    // integers.
    std::ostringstream out;
    out << itinerary.getItineraryNumber() << " " << itinerary.getItineraryType() << " " << std::hexfloat
        << itinerary.getItineraryPrice() << " " << itinerary.getItinerarySize() << " [";
    for (const Segment& segment : itinerary.getItinerarySegmentList()) {
        out << " " << segment.getSegmentFlightNumber() << " " << segment.getSegmentDate().day_number() << " "
            << segment.getSegmentCabin();
    }
    out << " ]";
    return out.str();
}

// A line of the plain form is read in one pass, any other line by the general reading; a sign
// before the number, read the same, sends the line to the general reading. Both give the same
// itinerary, at the edges of the plain form too.
TEST_F(ReaderTest, PlainItineraryLinesReadAsTheGeneralReadingReadsThem) {
    // Edge forms of the plain reading: prices with only a leading or trailing dot, 15 and 16
    // significant digits, an exponent, a flight-number word with a trailing letter, the largest
    // int as size, leading zeros, a two-letter type, vertical tab, form feed and carriage return
    // as separators, and bytes outside ASCII and a control byte inside words.
    Lines lines = {
        "10 A 250.50 3 1001 01/03/08 E 1002 01/03/08 B",
        "11 R 0.1 1 cancelled",
        "12 A .5 2 1001 1/3/8 F cancelled 1002 02/03/08 EB",
        "13 A 5. 2 0001001 29/02/08 E",
        "14 A 123456789012345 999999999 1001 01/03/08 E",
        "15 A 1234567890.12345 2 1001 01/03/08 E",
        "16 A 1234567890123456 2 1001 01/03/08 E",
        "17\tA\t99.99\t4\t1001\t01/03/08\tF\r",
        "18 A 2.5e1 3 1001 01/03/08 E",
        "19 A 7 2 1001x 01/03/08 E",
        "20 A 7 2147483647 1001 01/03/08 E",
        "000000021 AB 0 0",
        "22\vA\f1 \t 2  1001\r01/03/08 E\xC3\x89 1002 01/03/08 \x01B",
    };
    // Lines of up to 64 bytes have their words found by a mask of blanks, longer ones byte by byte:
    // a last word ending just before, at and just past byte 64, and one running across it.
    for (const std::size_t length : {63, 64, 65}) {
        // head is 38 bytes long and ends with the second segment's date; the loop adds only the
        // last cabin word.
        const std::string head = "23 A 1 2 1001 01/03/08 E 1002 01/03/08";
        // Pads with blanks so "EB" ends exactly at the line's length: for 64 the word sits at
        // bytes 62 and 63, ending at byte 64.
        lines.push_back(head + std::string(length - head.size() - 2, ' ') + "EB");
        // One blank then a cabin word filling bytes 38 to the end, e.g. 26 E's for length 65, a
        // word that starts before byte 64 and runs past it.
        lines.push_back(head + " " + std::string(length - head.size() - 1, 'E'));
    }
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        // Each line is a whole file of its own, so each reading must yield exactly one itinerary,
        // which the size asserts check before comparing.
        DataDirectory dir(Files{{"plain.csv", line + "\n"}, {"general.csv", "+" + line + "\n"}});
        // One sink serves both readings; an empty sink afterwards means neither reading reported
        // anything about these lines.
        CollectingDiagnosticSink sink;
        std::vector<Itinerary> plain;
        std::vector<Itinerary> general;
        ASSERT_TRUE(readItineraries(dir.path() + "/plain.csv", sink, plain));
        ASSERT_TRUE(readItineraries(dir.path() + "/general.csv", sink, general));
        ASSERT_EQ(plain.size(), 1u);
        ASSERT_EQ(general.size(), 1u);
        EXPECT_EQ(showExactly(plain[0]), showExactly(general[0]));
        EXPECT_TRUE(sink.records.empty());
    }
}

// ---------------------------------------------------------------------------------------------
// dist.csv: line-wise; only a line that is exactly "#" ends the data.

TEST_F(ReaderTest, Distances) {
    // The key is the two codes joined. Later lines for a pair replace earlier ones. "# " and " #"
    // are data; "# X 5 C" gives key "#X". The distance is read as a number and the rest of its
    // word becomes the type, so 686.5 leaves ".5" and 686D leaves "D".
    const std::vector<Case> cases = {
        {"pairs are ordered; the last line for a pair wins",
         "CDG NCE 686 D\nNCE CDG 686 D\nCDG NCE 686 I\n#\nORY NCE 1 C\n",
         {"CDGNCE=I", "NCECDG=D"}},
        {"# with trailing blank or indent is data, passed over when it cannot form a pair",
         "CDG NCE 686 D\n# \n\n #\n# X 5 C\n#x NCE 5 C\n#\nORY NCE 1 I\n",
         {"#X=C", "#xNCE=C", "CDGNCE=D"}},
        {"CRLF: #\\r\\n ends the data",
         "CDG NCE 686 D\r\nNCE\tCDG  686   C   \r\n#\r\nORY NCE 1 I\r\n",
         {"CDGNCE=D", "NCECDG=C"}},
        {"in-stream distance: the rest of the number's word is the type",
         "CDG NCE 686.5 D\nNCE CDG 686D I",
         {"CDGNCE=.5", "NCECDG=D"}},
        {"codes are joined without separator", "AB CDE 1 D\nABC DE 1 I\n#\n", {"ABCDE=I"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is a static member, so it is cleared before each case; otherwise pairs from
        // earlier cases would appear in this case's list.
        Distance::distances.clear();
        DataDirectory dir(Files{{"dist.csv", c.content}});
        Distance::LoadDistances(dir.path());
        Lines entries;
        // The expected lists are in key order ("#X" before "#xNCE" before "CDGNCE"), which is the
        // order this loop yields.
        for (const auto& entry : Distance::distances) {
            entries.push_back(entry.first + "=" + entry.second);
        }
        EXPECT_EQ(entries, c.expected);
    }
}

// Two lookups of the missing pair print a single error line and both answer an empty string; the
// present pair answers its type with nothing printed.
TEST_F(ReaderTest, MissingDistanceIsReportedOnceAndAnsweredEmpty) {
    DataDirectory dir(Files{{"dist.csv", "CDG NCE 686 D\n#\n"}});
    Distance::LoadDistances(dir.path());
    testing::internal::CaptureStdout();
    EXPECT_EQ(Distance::GetDistanceType("CDGNCE"), "D");
    EXPECT_EQ(Distance::GetDistanceType("NCECDG"), "");
    EXPECT_EQ(Distance::GetDistanceType("NCECDG"), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: cannot find distance type for NCECDG\n");
}

// ---------------------------------------------------------------------------------------------
// aircraft.csv: word stream of ten-word records; first word "#".

TEST_F(ReaderTest, Aircraft) {
    // The duration fields 30, 45 and 60 are minutes, shown as 00:30:00, 00:45:00 and 01:00:00.
    const std::string ac01 = "AC01 A320 A32X 0/12/138 00:30:00 5000.5 00:45:00 01:00:00 CDG";
    // Capacities split at runs of "/", skipping an empty first piece: 12//138 gives 12/138 and eco
    // 0, /12/138/9 gives 12/138/9. Each piece takes its leading digits or 0, so 12a gives 12 and
    // +0 gives 0. A "#" standing where the airport goes is the airport.
    const std::vector<Case> cases = {
        {"fields, and capacities split at runs of /",
         "AC01 A320 A32X 0/12/138 30 5000.5 45 60 CDG NULL\n"
         "AC02 A321 A32X 12//138 0 4000 0 0 NCE -\n"
         "AC03 A321 A32X /12/138/9 0 4000 0 0 NCE NULL\n"
         "AC04 A321 A32X 12a/+0/5 0 4000 0 0 NCE NULL\n"
         "#\nAC05\n",
         {ac01, "AC02 A321 A32X 12/138/0 00:00:00 4000 00:00:00 00:00:00 NCE",
          "AC03 A321 A32X 12/138/9 00:00:00 4000 00:00:00 00:00:00 NCE",
          "AC04 A321 A32X 12/0/5 00:00:00 4000 00:00:00 00:00:00 NCE"}},
        {"a record split over lines, tabs, CRLF",
         "AC01 A320\r\nA32X\t0/12/138 30\r\n5000.5 45 60 CDG\r\nNULL\r\n#\r\n",
         {ac01}},
        {"a # inside a record is a field",
         "AC01 A320 A32X 0/12/138 30 5000.5 45 60\n# NULL\n#\n",
         {"AC01 A320 A32X 0/12/138 00:30:00 5000.5 00:45:00 01:00:00 #"}},
        {"#x is data",
         "#x A320 A32X 0/12/138 30 5000.5 45 60 CDG NULL\n#\n",
         {"#x A320 A32X 0/12/138 00:30:00 5000.5 00:45:00 01:00:00 CDG"}},
        {"an in-stream number 60CDG leaves CDG as the next field",
         "AC01 A320 A32X 0/12/138 30 5000.5 45 60CDG NULL\n#\n",
         {ac01}},
        {"no marker, no final newline", "AC01 A320 A32X 0/12/138 30 5000.5 45 60 CDG NULL", {ac01}},
        {"a file that begins with the marker", "#\nAC01 A320 A32X 0/12/138 30 5000.5 45 60 CDG NULL\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDirectory dir(Files{{"aircraft.csv", c.content}});
        std::vector<Aircraft> fleet;
        // The result must be exactly 1 in every case, the empty one included; the last argument
        // carries planned rotations in a later test and is empty here.
        EXPECT_EQ(DataManager::completeAircraftList(dir.path(), fleet, {}, {}), 1);
        EXPECT_EQ(showAll(fleet), c.expected);
    }
}

// The tenth word is the maintenance: "-" gives an empty position and no dates. Otherwise
// dash-separated pieces are position, start date, start time, end date, end time and the flow time
// in minutes (90 gives 01:30:00). Runs of dashes count as one, and pieces past those are ignored.
TEST_F(ReaderTest, AircraftMaintenance) {
    const struct {
        const char* word;
        const char* expected;
    } cases[] = {
        {"NULL", "[NULL] no-date 00:00:00 no-date 00:00:00 00:00:00"},
        {"-", "[] no-date 00:00:00 no-date 00:00:00 00:00:00"},
        {"ORY", "[ORY] no-date 00:00:00 no-date 00:00:00 00:00:00"},
        {"CDG-1/3/08-08:00-02/03/2008-17:30-90-extra", "[CDG] 2008-03-01 08:00:00 4008-03-02 17:30:00 01:30:00"},
        {"--ORY--01//03/08--8:05", "[ORY] 2008-03-01 08:05:00 no-date 00:00:00 00:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        DataDirectory dir(
            Files{{"aircraft.csv", std::string("AC01 A320 A32X 0/12/138 30 5000 45 60 CDG ") + c.word + "\n#\n"}});
        std::vector<Aircraft> fleet;
        // The result is not checked here; only the single aircraft's maintenance is.
        DataManager::completeAircraftList(dir.path(), fleet, {}, {});
        ASSERT_EQ(fleet.size(), 1u);
        EXPECT_EQ(show(fleet[0].getMaintenance()), c.expected);
    }
}

TEST_F(ReaderTest, AircraftTakeTheirPlannedRotationsInFileOrder) {
    // AC01 appears twice in the file, so the fleet has four entries and both AC01 entries must
    // receive the same rotations.
    DataDirectory dir(Files{{"aircraft.csv", "AC01 A320 A32X 0/12/138 30 5000 45 60 CDG NULL\n"
                                             "AC02 A321 A32X 0/20/180 30 6000 45 60 NCE NULL\n"
                                             "AC03 A321 A32X 0/20/180 30 6000 45 60 ORY NULL\n"
                                             "AC01 A320 A32X 0/12/138 30 5000 45 60 CDG NULL\n"
                                             "#\n"}});
    // 1001 is dated after 1003 but listed first. 1004 names "ac01" in lower case, and 1005 names
    // an aircraft not in the fleet, so neither is served.
    const std::vector<Rotation> planned = {
        plannedRotation(1001, date(2008, 3, 2), "AC01"), plannedRotation(1002, date(2008, 3, 1), "AC02"),
        plannedRotation(1003, date(2008, 3, 1), "AC01"), plannedRotation(1004, date(2008, 3, 1), "ac01"),
        plannedRotation(1005, date(2008, 3, 1), "AC09")};
    std::vector<Aircraft> fleet;
    DataManager::completeAircraftList(dir.path(), fleet, {}, planned);
    ASSERT_EQ(fleet.size(), 4u);
    // Order of rotations.csv, not of dates; exact, case-sensitive numbers; duplicates both served.
    EXPECT_EQ(assignmentSummary(fleet, {}), "AC01[1001 1003] AC02[1002] AC03[] AC01[1001 1003] cancelled[]");
    // AC03 has no rotations, and its final airport is read as its initial ORY.
    EXPECT_EQ(fleet[2].getFinalAirportCode(), "ORY");
}

// ---------------------------------------------------------------------------------------------
// sol_rotations.csv read as the solution aircraft assignment: word stream of eight-word rows.

TEST_F(ReaderTest, SolutionAssignmentSortsByDepartureAndCollectsCancelledRows) {
    // For AC01 the expected order is 100 at 06:00, then 300, then 200: the tie at 10:00 lists the
    // later row first. For AC02, 400 departs 01:00+1 on the 1st, after 500's 00:30 on the 2nd.
    DataDirectory dir(Files{{"sol_rotations.csv",
                             // B, C and A of AC01: A departs first, B and C at the same moment.
                             "200 CDG NCE 10:00 11:00 0 01/03/08 AC01\n"
                             "300 CDG ORY 10:00 11:30 0 01/03/08 AC01\n"
                             "100 NCE CDG 06:00 07:00 0 01/03/08 AC01\n"
                             // A departure of 01:00+1 on the 1st is after 00:30 on the 2nd.
                             "400 ORY CDG 01:00+1 02:00+1 0 01/03/08 AC02\n"
                             "500 CDG ORY 00:30 01:30 0 02/03/08 AC02\n"
                             "600 NCE CDG 23:10 01:40+1 0 02/03/08 cancelled\n"
                             "700 NCE CDG 05:30+2 05:30+ 0 02/03/08 Cancelled\n"
                             "800 ORY NCE 06:00 07:00 0 03/03/08 cancelled\n"
                             "#\n"
                             "900 ORY NCE 06:00 07:00 0 03/03/08 AC01\n"}});
    std::vector<Aircraft> fleet = {fleetAircraft("AC01", "A320", "A32X"), fleetAircraft("AC02", "A320", "A32X"),
                                   fleetAircraft("AC03", "A320", "A32X"), fleetAircraft("Cancelled", "A320", "A32X")};
    std::vector<Rotation> planned = {plannedRotation(1001, date(2008, 3, 1), "AC03")};
    // AC03 starts with a planned rotation, and the expected summary shows its list empty
    // afterwards.
    fleet[2].setRotationList(planned);
    std::vector<Rotation> cancelled;
    // The result is 0 when the file was read; the missing-file test expects -1.
    EXPECT_EQ(DataManager::completeSolAircraftFlightList(dir.path(), fleet, cancelled), 0);

    // Row 900 after the marker is never assigned.
    EXPECT_EQ(assignmentSummary(fleet, cancelled),
              "AC01[100 300 200] AC02[500 400] AC03[] Cancelled[700] cancelled[600 800]");
    // Solution rotations carry an empty aircraft number, as the "[]" shows, and 01:00+1 becomes
    // 25:00 on the row's own date.
    EXPECT_EQ(showAll(fleet[1].getRotationList()), (Lines{"500 2008-03-02 [] 500 CDG ORY 00:30:00 01:30:00 01:00:00",
                                                          "400 2008-03-01 [] 400 ORY CDG 25:00:00 26:00:00 01:00:00"}));
    // Here 05:30+2 gives 53:30 and the bare "05:30+" adds nothing, so the duration is -48:00.
    EXPECT_EQ(showAll(fleet[3].getRotationList()), Lines{"700 2008-03-02 [] 700 NCE CDG 53:30:00 05:30:00 -48:00:00"});
    EXPECT_EQ(showAll(cancelled), (Lines{"600 2008-03-02 [] 600 NCE CDG 23:10:00 25:40:00 02:30:00",
                                         "800 2008-03-03 [] 800 ORY NCE 06:00:00 07:00:00 01:00:00"}));
}

// In the second case "#x" becomes flight 0 for AC02. In the third, row 200 names an aircraft
// absent from the fleet, so its malformed times and its 31/04/08 date are never converted and
// nothing fails.
TEST_F(ReaderTest, SolutionAssignmentLayouts) {
    const struct {
        const char* name;
        std::string content;
        std::string expected;
    } cases[] = {
        {"rows split over lines, tabs, CRLF, no marker, no final newline",
         "100 CDG NCE\r\n06:00 07:00\t0\r\n01/03/08 AC01 200 NCE CDG 08:00 09:00 0 01/03/08\r\ncancelled",
         "AC01[100] AC02[] AC01[100] cancelled[200]"},
        {"a # inside a row is a field; #x is data",
         "100 CDG\n# 06:00 07:00 0 01/03/08 AC01\n#x NCE CDG 08:00 09:00 0 01/03/08 AC02\n#\n",
         "AC01[100] AC02[0] AC01[100] cancelled[]"},
        {"rows that no reading takes are never converted",
         "100 CDG NCE 06:00 07:00 0 01/03/08 AC01\n200 NCE CDG 1x:00 bad 0 31/04/08 AC99\n#\n",
         "AC01[100] AC02[] AC01[100] cancelled[]"},
        {"a file that begins with the marker", "#\n100 CDG NCE 06:00 07:00 0 01/03/08 AC01\n",
         "AC01[] AC02[] AC01[] cancelled[]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataDirectory dir(Files{{"sol_rotations.csv", c.content}});
        // A repeated aircraft number takes the same rows again.
        std::vector<Aircraft> fleet = {fleetAircraft("AC01", "A320", "A32X"), fleetAircraft("AC02", "A320", "A32X"),
                                       fleetAircraft("AC01", "A320", "A32X")};
        std::vector<Rotation> cancelled;
        // Every layout must still give 0.
        EXPECT_EQ(DataManager::completeSolAircraftFlightList(dir.path(), fleet, cancelled), 0);
        EXPECT_EQ(assignmentSummary(fleet, cancelled), c.expected);
    }
}

// The assignment taken from the line-wise reading's rows where the text allows it must be the one
// the word stream reads; where it does not, nothing is taken.
TEST_F(ReaderTest, SolutionAssignmentFromRowsAgreesWithTheWordStream) {
    // Rows cover a tie, departures out of order, a day suffix, cancelled rows and an aircraft
    // (AC99) absent from the fleet.
    const std::string rows = "200 CDG NCE 10:00 11:00 0 01/03/08 AC01\n"
                             "300 CDG ORY 10:00 11:30 0 01/03/08 AC01\n"
                             "100 NCE CDG 06:00 07:00 0 01/03/08 AC01\n"
                             "400 ORY CDG 01:00+1 02:00+1 0 01/03/08 AC02\n"
                             "600 NCE CDG 23:10 01:40+1 0 02/03/08 cancelled\n"
                             "650 NCE CDG 23:10 01:40+1 0 02/03/08 AC99\n"
                             "800 ORY NCE 06:00 07:00 0 03/03/08 cancelled\n";
    const struct {
        const char* name;
        std::string content;
        // taken is whether assignSolutionRowsAsRead must accept the line-wise rows for this text.
        bool taken;
    } cases[] = {
        {"plain rows: ties, unordered departures, cancelled and unknown aircraft, text after the marker",
         rows + "#\n900 ORY NCE 06:00 07:00 0 03/03/08 AC01\n", true},
        {"CRLF, tabs and runs of blanks, a byte-order mark, no marker, no final newline",
         "\xEF\xBB\xBF"
         "200\tCDG  NCE 10:00 11:00 0 01/03/08 AC01\r\n+100 NCE CDG 06:00 07:00 -0 01/03/08 AC02",
         true},
        {"a marker followed by a word", rows + "#\tend of data\n", true},
        {"nothing but the marker", "#\n", true},
        {"an extra word, which the word stream reads as the next row's first",
         "100 CDG NCE 06:00 07:00 0 01/03/08 AC01 AC02\n200 NCE CDG 08:00 09:00 0 01/03/08 AC02\n", false},
        {"a number word the line-wise reading splits", "100CDG NCE 06:00 07:00 0 01/03/08 AC01 X\n", false},
        {"a value the line-wise reading splits", "100 CDG NCE 06:00 07:00 0/01/03/08 AC01 X\n", false},
        {"a marker line the word stream reads as a row", rows + "#x CDG NCE 06:00 07:00 0 01/03/08 AC02\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The source is built from in-memory text, so no file is written for these cases.
        const InputSource source("sol_rotations.csv", c.content);
        CollectingDiagnosticSink sink;
        std::vector<Rotation> lineRows;
        // The line-wise rows are read first; every comparison below works from them.
        ASSERT_TRUE(readSolutionRotations(source, sink, lineRows));
        const std::vector<Aircraft> fleet = {
            fleetAircraft("AC01", "A320", "A32X"), fleetAircraft("AC02", "A320", "A32X"),
            fleetAircraft("AC03", "A320", "A32X"), fleetAircraft("AC01", "A320", "A32X")};
        InputText text;
        // The loaded text is the raw input the row assignment checks the rows against.
        loadInput(source, text);
        std::vector<Aircraft> everyRotation; // the lists whose last rotation alone is kept
        // The every-rotation pass runs first, so everyRotation is set before the last-only pass
        // compares against it.
        for (const bool lastOnly : {false, true}) {
            SCOPED_TRACE(lastOnly ? "the last rotation only" : "every rotation");
            std::vector<Aircraft> fromRows = fleet;
            std::vector<Rotation> cancelledFromRows;
            std::vector<int> linesFromRows;
            // The row-based assignment works on a copy of the fleet and fills its own cancelled
            // and line lists, for comparison with the word stream's.
            EXPECT_EQ(assignSolutionRowsAsRead(text.view(), lineRows, fromRows, cancelledFromRows, &linesFromRows,
                                               lastOnly),
                      c.taken);
            if (!c.taken) {
                // When the rows are not taken, the copy must be left as the fleet was and no
                // cancelled rows added.
                EXPECT_EQ(assignmentSummary(fromRows, cancelledFromRows), assignmentSummary(fleet, {}));
                continue;
            }
            std::vector<Aircraft> streamed = fleet;
            std::vector<Rotation> cancelledStreamed;
            std::vector<int> linesStreamed;
            // The word-stream reading of the same source and fleet gives the reference each
            // aircraft is compared with.
            ASSERT_TRUE(readSolutionAssignment(source, sink, streamed, cancelledStreamed, &linesStreamed, lastOnly));
            for (std::size_t i = 0; i < fleet.size(); ++i) {
                EXPECT_EQ(showAll(fromRows[i].getRotationList()), showAll(streamed[i].getRotationList())) << i;
                // In last-only mode no aircraft holds more than one rotation; otherwise no more
                // than the rows read.
                EXPECT_LE(fromRows[i].getRotationList().size(), lastOnly ? 1u : lineRows.size()) << i;
                // The single rotation kept must be the last of that aircraft's full list from the
                // first pass.
                if (lastOnly && everyRotation[i].hasRotations()) {
                    EXPECT_EQ(showAll(fromRows[i].getRotationList()),
                              showAll(std::vector<Rotation>{everyRotation[i].getLastRotation()}))
                        << i;
                }
            }
            if (!lastOnly) {
                // Only the every-rotation pass records its lists.
                everyRotation = streamed;
            }
            EXPECT_EQ(showAll(cancelledFromRows), showAll(cancelledStreamed));
            // Both readings must also give the same cancelled rows and the same line lists.
            EXPECT_EQ(linesFromRows, linesStreamed);
        }
    }
}

// Without sol_rotations.csv the call returns -1, prints the path it tried, and leaves the planned
// rotations and the empty cancelled list as they were.
TEST_F(ReaderTest, SolutionAssignmentWithoutFileKeepsPlannedRotations) {
    // The directory is created with no files in it.
    DataDirectory dir{Files()};
    std::vector<Aircraft> fleet = {fleetAircraft("AC01", "A320", "A32X")};
    std::vector<Rotation> planned = {plannedRotation(1001, date(2008, 3, 1), "AC01")};
    fleet[0].setRotationList(planned);
    std::vector<Rotation> cancelled;
    testing::internal::CaptureStdout();
    EXPECT_EQ(DataManager::completeSolAircraftFlightList(dir.path(), fleet, cancelled), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error while opening the following file: " + dir.path() + "/sol_rotations.csv\n");
    EXPECT_EQ(assignmentSummary(fleet, cancelled), "AC01[1001] cancelled[]");
}

// ---------------------------------------------------------------------------------------------
// position.csv: line-wise; first word "#"; an entry whose model is "#" ends its line.

TEST_F(ReaderTest, ExpectedPositions) {
    // AC03 is an A320 of family OTHER, yet the expected A320 entries show A32X, the family of
    // AC01, the first A320 in the fleet; a model absent from the fleet, such as B737, gets an
    // empty family.
    const std::vector<Aircraft> fleet = {fleetAircraft("AC01", "A320", "A32X"), fleetAircraft("AC02", "A321", "A32X"),
                                         fleetAircraft("AC03", "A320", "OTHER"), fleetAircraft("AC04", "E190", "E19X")};
    // A count of 0 is kept. A mid-line "#" ends its line. A repeated airport keeps its later line.
    // An airport alone gets an empty entry. Entries with short seats or a missing or non-number
    // count are passed over without ending the line, and the first A320's seats are replaced by
    // the later one's.
    const std::vector<Case> cases = {
        {"entries of model, configuration and count; count 0 kept",
         "CDG A320 0/12/150 2 A321 0/20/180 1\nNCE E190 0/0/100 0\n#\nORY A320 0/12/150 1\n",
         {"CDG: A320/A32X 0/12/150 x2, A321/A32X 0/20/180 x1", "NCE: E190/E19X 0/0/100 x0"}},
        {"a mid-line # ends the line; blank lines, tabs and trailing blanks",
         "CDG A320 0/12/150 2 A321 0/20/180 1 # A999 9/9/9 9\n\n  \nNCE\tE190  0/0/100\t1   \n#\n",
         {"CDG: A320/A32X 0/12/150 x2, A321/A32X 0/20/180 x1", "NCE: E190/E19X 0/0/100 x1"}},
        {"a repeated airport keeps only its later line",
         "CDG A320 0/12/150 2\nCDG A321 0/20/180 1\n",
         {"CDG: A321/A32X 0/20/180 x1"}},
        {"airports without entries; unknown model has no family",
         "ORY\nCDG #\nNCE B737 0/12/150 1\n",
         {"CDG: ", "NCE: B737/ 0/12/150 x1", "ORY: "}},
        {"#x is an airport; an indented # ends the data",
         "#x A320 0/12/150 1\n #\nCDG A320 0/12/150 1\n",
         {"#x: A320/A32X 0/12/150 x1"}},
        {"configuration pieces: runs of /, number words, extra pieces",
         "CDG A320 0//12/150/7 1 A321 x/20a/180 1\n",
         {"CDG: A320/A32X 0/12/150 x1, A321/A32X 0/20/180 x1"}},
        {"an in-stream count 2A321 leaves A321 as the next model",
         "CDG A320 0/12/150 2A321 0/20/180 1\n",
         {"CDG: A320/A32X 0/12/150 x2, A321/A32X 0/20/180 x1"}},
        {"a model without configuration ends the line", "CDG A320 0/12/150 2 A321\n", {"CDG: A320/A32X 0/12/150 x2"}},
        {"entries left out (seats short, count not a number or missing) do not end the line",
         "CDG A320 0/12 1 A321 0/20/180 x A320 0/12/150 2 A321 0/20/180\n",
         {"CDG: A320/A32X 0/12/150 x2"}},
        {"CRLF, no final newline",
         "CDG A320 0/12/150 2\r\nNCE A321 0/20/180 1",
         {"CDG: A320/A32X 0/12/150 x2", "NCE: A321/A32X 0/20/180 x1"}},
        {"a file that begins with the marker", "#\nCDG A320 0/12/150 2\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDirectory dir(Files{{"position.csv", c.content}});
        AircraftPositionsMap positions;
        // Airports come out in key order (CDG, NCE, ORY) whatever the file order, as the expected
        // lists show.
        DataManager::ReadAircraftPositionsMap(dir.path(), positions, fleet);
        Lines shown;
        for (const auto& airport : positions) {
            std::string line = airport.first + ": ";
            const char* separator = "";
            for (const auto& expected : airport.second) {
                // Each entry pairs an aircraft holding model, family and seats with its expected
                // count.
                const Aircraft& type = expected.first;
                line += separator + type.getModel() + "/" + type.getFamily() + " " +
                        std::to_string(type.getFirstCabinCapacity()) + "/" +
                        std::to_string(type.getBusinessCabinCapacity()) + "/" +
                        std::to_string(type.getEcoCabinCapacity()) + " x" + std::to_string(expected.second);
                separator = ", ";
            }
            shown.push_back(line);
        }
        EXPECT_EQ(shown, c.expected);
    }
}

// ---------------------------------------------------------------------------------------------
// config.csv: seven lines, tokens split at blanks and tabs; "#" is an ordinary token.

std::string showTable(const std::map<std::string, double>& table) {
    // Each key=value is followed by a blank; keys come in sorted order and values use the stream's
    // default format, so 1e2 prints as 100.
    std::ostringstream out;
    for (const auto& entry : table) {
        out << entry.first << "=" << entry.second << " ";
    }
    return out.str();
}

// Gathers every static table, the three penalties and the three weights into one string, so each
// case checks the whole configuration with a single comparison.
std::string showCoefficients() {
    std::ostringstream out;
    out << "delay " << showTable(Costs::delayCoefficients) << "| outbound "
        << showTable(Costs::outboundCancellationCoefficients) << "| inbound "
        << showTable(Costs::inboundCancellationCoefficients) << "| downgrading "
        << showTable(Costs::downgradingCoefficients) << "| penalties " << Costs::penaltyFamily << " "
        << Costs::penaltyModel << " " << Costs::penaltyConfig << " | weights " << Costs::Alpha << " " << Costs::Beta
        << " " << Costs::Gamma;
    return out.str();
}

TEST_F(ReaderTest, Configuration) {
    const std::string full = "01/03/08 00:00 02/03/08 02:00+1\n"
                             "F I 0.5 B C 0.4 F I 0.75\n"
                             "F I 100 # I 5\n"
                             "B D 1e2\t\tE D -2.5   \n"
                             "F E I 300 f e i 1\n"
                             "1 2 3 4 5 6\n"
                             "0.5 0.25 1\n"
                             "whatever follows the seventh line\n";
    const std::string fullExpected =
        "delay BC=0.4 FI=0.75 | outbound #I=5 FI=100 | inbound BD=100 ED=-2.5 | downgrading FEI=300 fei=1 "
        "| penalties 4 5 6 | weights 0.5 0.25 1";
    // Each "\n" becomes "\r\n", and the CRLF case expects the same result as the LF one.
    std::string fullCrlf;
    for (char c : full) {
        fullCrlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    const struct {
        const char* name;
        std::string content;
        std::string expected;
    } cases[] = {
        {"duplicate keys, # token, six penalty numbers, tabs, trailing blanks", full, fullExpected},
        {"CRLF", fullCrlf, fullExpected},
        {"fewer than seven lines; an empty line leaves its table empty",
         "01/03/08 00:00 02/03/08 23:59\nF I 0.5\n\nF I 50\nF E I 300\n1 2 3",
         "delay FI=0.5 | outbound | inbound FI=50 | downgrading FEI=300 | penalties 1 2 3 | weights 0 0 0"},
        {"only the window", "01/03/08 00:00 02/03/08 23:59\n",
         "delay | outbound | inbound | downgrading | penalties 0 0 0 | weights 0 0 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The tables are static members, and later cases expect empty tables and zero weights, so
        // every case starts from Reset.
        Costs::Reset();
        DataDirectory dir(Files{{"config.csv", c.content}});
        Costs::LoadCostsCoefficients(dir.path());
        EXPECT_EQ(showCoefficients(), c.expected);
    }
}

// The window's end is seen by the location count: an aircraft landing at 23:30 on the end date
// has arrived by 02:00+1 (26:00) but not by 02:00.
TEST_F(ReaderTest, ConfigurationWindowEndTimeWithDaySuffix) {
    // The flight lands at 23:30 on 2 March, the window's end date.
    const Flight lastFlight(1001, "CDG", "NCE", time_duration(22, 0, 0), time_duration(23, 30, 0),
                            time_duration(1, 30, 0), 0);
    std::vector<Rotation> flown = {Rotation(1001, date(2008, 3, 2), lastFlight)};
    std::vector<Aircraft> fleet = {fleetAircraft("AC01", "A320", "A32X")};
    fleet[0].setRotationList(flown);
    Airport nice;
    nice.setIataCode("NCE");
    const struct {
        const char* windowLine;
        std::size_t aircraftAtNice;
    } cases[] = {{"01/03/08 00:00 02/03/08 02:00+1", 1}, {"01/03/08 00:00 02/03/08 02:00", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windowLine);
        Costs::Reset();
        DataDirectory dir(Files{{"config.csv", std::string(c.windowLine) + "\n"}});
        Costs::LoadCostsCoefficients(dir.path());
        AircraftPositionsMap actual;
        // The map is filled from the fleet's rotations and the airport list; the size of NCE's
        // entry is the count checked.
        Costs::FillAirportDataMap(actual, fleet, {nice});
        EXPECT_EQ(actual["NCE"].size(), c.aircraftAtNice);
    }
}

// The readers size their lists by a count of line feeds taken eight bytes at a time: it must be
// the plain count, at word edges, past a counter's 255 words, and beside bytes that differ from a
// line feed only in the high bit.
TEST(LineFeedCount, AgreesWithCountingByteByByte) {
    // Every seventh byte is a line feed; of the others, every fifth is byte 0x8a, which differs
    // from a line feed only in the high bit, every third a carriage return, and the rest letters.
    std::string mixed;
    for (int i = 0; i < 5000; ++i) {
        mixed += static_cast<char>(i % 7 == 0 ? '\n' : i % 5 == 0 ? '\x8a' : i % 3 == 0 ? '\r' : 'a' + i % 26);
    }
    // Covers empty input, lines ending at and just past an eight-byte boundary, 2040 line feeds
    // (255 words of eight), one more with a trailing letter, a long run, and high-bit bytes alone.
    const std::string texts[] = {"", "\n", "a", "1234567\n", "12345678\n", "\n1234567\n\n",
                                 std::string(2040, '\n'), std::string(2041, '\n') + "x", std::string(4100, '\n'),
                                 std::string(16, '\x8a'), mixed};
    for (const std::string& text : texts) {
        // Starting offsets 0 to 8 move the view through every alignment within an eight-byte word;
        // the bound on size keeps short texts to valid offsets.
        for (std::size_t from = 0; from < 9 && from <= text.size(); ++from) {
            const std::string_view view = std::string_view(text).substr(from);
            EXPECT_EQ(ZORLAN::countLineFeeds(view), static_cast<std::size_t>(std::count(view.begin(), view.end(), '\n')))
                << text.size() << " bytes from " << from;
        }
    }
}

} // namespace
