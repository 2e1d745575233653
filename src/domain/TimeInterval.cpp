/*
 * Constructs a TimeInterval with zero start and end times and default dates, or by copying the
 * four parts given; its destructor does nothing.
 */
#include "domain/TimeInterval.h"

namespace ZORLAN {

TimeInterval::TimeInterval() : startTime(0, 0, 0), endTime(0, 0, 0) {}

TimeInterval::TimeInterval(boost::gregorian::date& startDate, boost::posix_time::time_duration& startTime,
                           boost::gregorian::date& endDate, boost::posix_time::time_duration& endTime)
    : startDate(startDate), startTime(startTime), endDate(endDate), endTime(endTime) {}

TimeInterval::~TimeInterval() {}

} // namespace ZORLAN
