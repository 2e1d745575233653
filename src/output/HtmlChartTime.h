#ifndef ZORLAN_OUTPUT_HTMLCHARTTIME_H
#define ZORLAN_OUTPUT_HTMLCHARTTIME_H

// Minutes and dates as the rotation chart counts them; shared by its model and its drawing.

#include <string>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace ZORLAN {
namespace chart_time {

constexpr long long kMinutesPerDay = 24 * 60;

inline long long minutesOf(const boost::posix_time::time_duration& time) { return time.total_seconds() / 60; }

// yyyy-mm-dd without the date library's stream machinery, which costs more than the whole page.
inline std::string isoDate(const boost::gregorian::date& day) {
    if (day.is_special()) {
        return "not-a-date";
    }
    const boost::gregorian::date::ymd_type ymd = day.year_month_day();
    const int parts[] = {ymd.year, ymd.month, ymd.day};
    char text[16];
    char* at = text;
    for (int i = 0; i < 3; ++i) {
        const int value = parts[i];
        const int width = i == 0 ? 4 : 2;
        for (int d = width - 1, rest = value; d >= 0; --d, rest /= 10) {
            at[d] = static_cast<char>('0' + rest % 10);
        }
        at += width;
        *at++ = '-';
    }
    return std::string(text, at - 1);
}

inline long long floorTo(long long value, long long step) {
    const long long quotient = value / step;
    return (value % step != 0 && value < 0 ? quotient - 1 : quotient) * step;
}

inline long long ceilTo(long long value, long long step) { return -floorTo(-value, step); }

} // namespace chart_time
} // namespace ZORLAN

#endif
