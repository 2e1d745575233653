/*
 * Declares a record of a window of the day carrying two integer capacities. All four values are
 * fixed at construction and only read afterwards through getters, since there are no setters.
 */
#ifndef ZORLAN_AIRPORTCAPACITYTIMEWINDOW_H
#define ZORLAN_AIRPORTCAPACITYTIMEWINDOW_H

#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace ZORLAN {

// Two capacities of an airport over a window of the day.
class AirportCapacityTimeWindow {
public:
    // Start and end are time_duration offsets; no date is stored with the window.
    AirportCapacityTimeWindow(const boost::posix_time::time_duration& startTime,
                              const boost::posix_time::time_duration& endTime, int firstCapacity, int secondCapacity);

    const boost::posix_time::time_duration& getStartTime() const { return startTime; }
    const boost::posix_time::time_duration& getEndTime() const { return endTime; }
    int getFirstCapacity() const { return firstCapacity; }
    int getSecondCapacity() const { return secondCapacity; }

private:
    boost::posix_time::time_duration startTime;
    boost::posix_time::time_duration endTime;
    int firstCapacity;
    int secondCapacity;
};

} // namespace ZORLAN

#endif
