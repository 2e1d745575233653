#ifndef ZORLAN_FLIGHT_H
#define ZORLAN_FLIGHT_H

#include <string>

#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace ZORLAN {

// One leg of the schedule. Times are durations from midnight of the flight's date,
// so a next-day arrival is 24:00 or more.
class Flight {
public:
    Flight();
    Flight(int flightNumber, const std::string& origin, const std::string& destination,
           const boost::posix_time::time_duration& depTime, const boost::posix_time::time_duration& arrTime,
           const boost::posix_time::time_duration& duration, int trailingValue);

    int getFlightNumber() const { return flightNumber; }
    const std::string& getOrigin() const { return origin; }
    const std::string& getDestination() const { return destination; }
    const boost::posix_time::time_duration& getDepTime() const { return depTime; }
    const boost::posix_time::time_duration& getArrTime() const { return arrTime; }
    const boost::posix_time::time_duration& getDuration() const { return duration; }

private:
    int flightNumber;
    std::string origin;
    std::string destination;
    boost::posix_time::time_duration depTime;
    boost::posix_time::time_duration arrTime;
    boost::posix_time::time_duration duration;
    int trailingValue; // kept with the flight; nothing reads it
};

} // namespace ZORLAN

#endif
