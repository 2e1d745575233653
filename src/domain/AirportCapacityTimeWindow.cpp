/*
 * Constructs a capacity window by copying its two times and two capacities; nothing is checked, so
 * an end before the start is stored as given.
 */
#include "domain/AirportCapacityTimeWindow.h"

namespace ZORLAN {

AirportCapacityTimeWindow::AirportCapacityTimeWindow(const boost::posix_time::time_duration& startTime,
                                                     const boost::posix_time::time_duration& endTime, int firstCapacity,
                                                     int secondCapacity)
    : startTime(startTime), endTime(endTime), firstCapacity(firstCapacity), secondCapacity(secondCapacity) {}

} // namespace ZORLAN
