#ifndef ZORLAN_OUTPUT_HTMLCHARTTIME_H
#define ZORLAN_OUTPUT_HTMLCHARTTIME_H

// Minutes and dates as the rotation chart counts them; shared by its model and its drawing.

#include <string>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "text/DateTimeText.h"

namespace ZORLAN {
namespace chart_time {

constexpr long long kMinutesPerDay = 24 * 60;

inline long long minutesOf(const boost::posix_time::time_duration& time) { return time.total_seconds() / 60; }

// A date the library does not hold is written as the library would print it.
inline std::string isoDate(const boost::gregorian::date& day) { return ZORLAN::isoDate(day, "not-a-date"); }

inline long long floorTo(long long value, long long step) {
    const long long quotient = value / step;
    return (value % step != 0 && value < 0 ? quotient - 1 : quotient) * step;
}

inline long long ceilTo(long long value, long long step) { return -floorTo(-value, step); }

} // namespace chart_time
} // namespace ZORLAN

#endif
