/*
 * Turns the text of dates and times in the input files into library date and duration values. Bad
 * input fails with std::invalid_argument or with the library's own range exception. Dates are day,
 * month and two-digit year. Clock times are hh:mm, read by the library, with an optional day
 * suffix whose meaning differs between schedule and solution times.
 */
#include "DateTimeText.h"

#include <cstdint>
#include <stdexcept>

#include <boost/date_time/posix_time/time_parsers.hpp>

#include "Const.h"
#include "TextReader.h"

namespace ZORLAN {

namespace {

const char* const kDatePartNames[] = {"Day of month", "Month", "Year"};
constexpr long long kMaxClockHours = 1000000;

} // namespace

boost::gregorian::date parseDate(std::string_view text, std::string_view separators) {
    long long parts[3] = {0, 0, 0};
    // Up to three pieces are read and any extra piece is ignored. A missing day or month stays 0
    // and fails the library's check, while a missing year reads as 2000. For example, "05/03/24"
    // with "/" gives 5 March 2024.
    const std::vector<std::string_view> pieces = splitAtAny(text, separators);
    for (std::size_t i = 0; i < pieces.size() && i < 3; ++i) {
        std::size_t position = 0;
        int value = 0;
        const NumberRead read = readInteger(pieces[i], position, value);
        if (read == NumberRead::Missing) {
            throw std::invalid_argument(std::string(kDatePartNames[i]) + " is not a number");
        }
        if (read == NumberRead::OutOfRange) {
            throw std::invalid_argument(std::string(kDatePartNames[i]) + " is out of range");
        }
        parts[i] = value;
    }
    // The library takes unsigned 16-bit values: a negative number wraps and fails its range check.
    const auto day = static_cast<std::uint16_t>(parts[0]);
    const auto month = static_cast<std::uint16_t>(parts[1]);
    const auto year = static_cast<std::uint16_t>(parts[2] + 2000);
    // Checked in this order: day, month, year, then the day against the month.
    const boost::gregorian::greg_day checkedDay(day);
    const boost::gregorian::greg_month checkedMonth(month);
    const boost::gregorian::greg_year checkedYear(year);
    return boost::gregorian::date(checkedYear, checkedMonth, checkedDay);
}

boost::posix_time::time_duration parseClockTime(const std::string& text) {
    if (text.empty()) {
        throw std::invalid_argument("empty time");
    }
    const boost::posix_time::time_duration time = boost::posix_time::duration_from_string(text);
    // Far beyond any schedule; keeps every later sum and difference of times within range.
    if (time.hours() >= kMaxClockHours || time.hours() <= -kMaxClockHours) {
        throw std::invalid_argument("hour out of range");
    }
    return time;
}

boost::posix_time::time_duration parseScheduleTime(std::string& text) {
    if (text.size() < 5) {
        throw std::invalid_argument("time shorter than hh:mm");
    }
    if (text.size() == 5) {
        return parseClockTime(text);
    }
    // Any suffix adds exactly one day, whatever it says. "01:05+1" is left as "01:05" in the
    // caller's string and the result is 25:05.
    text.erase(5, 2);
    return parseClockTime(text) + TWENTY_FOUR_HOUR;
}

boost::posix_time::time_duration parseSolutionTime(std::string text) {
    if (text.size() <= 5) {
        return parseClockTime(text);
    }
    // Only a digit right after the marker counts. "01:05+2" gives 01:05 plus 48 hours, which is
    // 49:05, and a suffix with no digit adds nothing.
    const int days = (text.size() > 6 && text[6] >= '0' && text[6] <= '9') ? text[6] - '0' : 0;
    text.erase(5, 2);
    boost::posix_time::time_duration time = parseClockTime(text);
    for (int day = 0; day < days; ++day) {
        time += TWENTY_FOUR_HOUR;
    }
    return time;
}

} // namespace ZORLAN
