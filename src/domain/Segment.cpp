/*
 * Builds a Segment from its flight number, date and cabin, and compares two segments field by
 * field, so equality needs all three to match.
 */
#include "domain/Segment.h"

namespace ZORLAN {

Segment::Segment(int flightNumber, const boost::gregorian::date& date, const std::string& cabin)
    : segmentFlightNumber(flightNumber), segmentDate(date), segmentCabin(cabin) {}

bool Segment::isSameType(const Segment& other) const {
    return other.segmentFlightNumber == segmentFlightNumber && other.segmentDate == segmentDate &&
           other.segmentCabin == segmentCabin;
}

} // namespace ZORLAN
