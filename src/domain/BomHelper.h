#ifndef ZORLAN_BOMHELPER_H
#define ZORLAN_BOMHELPER_H

#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian_types.hpp>

#include "domain/Flight.h"
#include "domain/Segment.h"

namespace ZORLAN {

// Small operations over segments, and the day/month/year parser.
class BomHelper {
public:
    static void extractSegmentCabin(const Segment& segment, std::string& cabin);
    static void extractTestSegmentData(const Segment& segment, boost::gregorian::date& date, std::string& cabin,
                                       int& flightNumber);
    // Looks the segment's own flight number up in `flights`; `flight` is left as it was on a miss.
    // `number` is not read.
    static void extractSegmentData(const Segment& segment, const std::vector<Flight>& flights,
                                   boost::gregorian::date& date, std::string& cabin, int number, Flight& flight);
    // 1 when number, date and cabin are all equal, else 0.
    static int compareSegmentData(int firstNumber, const boost::gregorian::date& firstDate,
                                  const std::string& firstCabin, int secondNumber,
                                  const boost::gregorian::date& secondDate, const std::string& secondCabin);
    // dd/mm/yy with the year taken as 2000 + yy. An invalid date raises the date library's
    // exception (std::out_of_range), a part that is not a number std::invalid_argument;
    // `result` is then left as it was.
    static void stringToDate(const std::string& text, boost::gregorian::date& result);
};

} // namespace ZORLAN

#endif
