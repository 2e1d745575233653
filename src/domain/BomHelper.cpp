/*
 * Copies segment fields into output parameters, looks up a segment's flight in the schedule,
 * compares two segments by flight number, date and cabin, and parses slash-separated dates.
 */
#include "domain/BomHelper.h"

#include "text/DateTimeText.h"

namespace ZORLAN {

void BomHelper::extractSegmentCabin(const Segment& segment, std::string& cabin) { cabin = segment.getSegmentCabin(); }

void BomHelper::extractTestSegmentData(const Segment& segment, boost::gregorian::date& date, std::string& cabin,
                                       int& flightNumber) {
    date = segment.getSegmentDate();
    cabin = segment.getSegmentCabin();
    flightNumber = segment.getSegmentFlightNumber();
}

void BomHelper::extractSegmentData(const Segment& segment, const std::vector<Flight>& flights,
                                   boost::gregorian::date& date, std::string& cabin, int /*number*/, Flight& flight) {
    date = segment.getSegmentDate();
    cabin = segment.getSegmentCabin();
    // Only the flight number is matched, not the date, and the first schedule entry wins. Date and
    // cabin are written even when no flight matches.
    for (const Flight& candidate : flights) {
        if (candidate.getFlightNumber() == segment.getSegmentFlightNumber()) {
            flight = candidate;
            return;
        }
    }
}

int BomHelper::compareSegmentData(int firstNumber, const boost::gregorian::date& firstDate,
                                  const std::string& firstCabin, int secondNumber,
                                  const boost::gregorian::date& secondDate, const std::string& secondCabin) {
    // The same flight on another day or in another cabin gives 0.
    return (firstNumber == secondNumber && firstDate == secondDate && firstCabin == secondCabin) ? 1 : 0;
}

// The separator is fixed to "/". Parsing finishes before the assignment, so a throw leaves result
// as it was.
void BomHelper::stringToDate(const std::string& text, boost::gregorian::date& result) { result = parseDate(text, "/"); }

} // namespace ZORLAN
