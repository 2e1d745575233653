#ifndef ZORLAN_SEGMENT_H
#define ZORLAN_SEGMENT_H

#include <string>

#include <boost/date_time/gregorian/gregorian_types.hpp>

namespace ZORLAN {

// One leg of an itinerary: a dated flight in a cabin ("F", "B" or "E").
class Segment {
public:
    Segment(int flightNumber, const boost::gregorian::date& date, const std::string& cabin);

    int getSegmentFlightNumber() const { return segmentFlightNumber; }
    const boost::gregorian::date& getSegmentDate() const { return segmentDate; }
    const std::string& getSegmentCabin() const { return segmentCabin; }

    // Same flight, same date and same cabin; a changed cabin makes a different segment.
    bool isSameType(const Segment& other) const;
    bool operator==(const Segment& other) const { return isSameType(other); }
    bool operator!=(const Segment& other) const { return !isSameType(other); }

private:
    int segmentFlightNumber;
    boost::gregorian::date segmentDate;
    std::string segmentCabin;
};

} // namespace ZORLAN

#endif
