#include "text/DateTimeText.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include <boost/date_time/posix_time/time_parsers.hpp>
#include <boost/lexical_cast/bad_lexical_cast.hpp>

#include "text/Const.h"
#include "text/InputError.h"
#include "text/TextReader.h"

namespace ZORLAN {

namespace {

const char* const kDatePartNames[] = {"Day of month", "Month", "Year"};
constexpr long long kMaxClockHours = 1000000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The date library reads minutes and seconds as unsigned short and overflows int on a
// non-digit before it rejects it. Such a piece can only fail, so it fails here first, with the
// library's own error; pieces are split as the library splits them.
void rejectMalformedMinutesAndSeconds(const std::string& text) {
    const std::vector<std::string_view> pieces = splitAtAny(text, "-:,.");
    for (std::size_t i = 1; i < pieces.size() && i < 3; ++i) {
        std::string_view digits = pieces[i];
        if (digits.front() == '+') {
            digits.remove_prefix(1);
        }
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
            throw boost::bad_lexical_cast();
        }
    }
}

} // namespace

boost::gregorian::date parseDate(std::string_view text, std::string_view separators) {
    // Day, month and year start at 0; a year piece is taken as 2000 + its value.
    long long parts[3] = {0, 0, 0};
    // Walks the pieces in place: dates are read by the hundred thousand.
    std::size_t position = 0;
    std::string_view pieceText;
    for (std::size_t piece = 0; piece < 3 && nextPiece(text, separators, position, pieceText); ++piece) {
        std::size_t digitsEnd = 0;
        int value = 0;
        const NumberRead read = readInteger(pieceText, digitsEnd, value);
        if (read == NumberRead::Missing) {
            throw std::invalid_argument(std::string(kDatePartNames[piece]) + " is not a number");
        }
        if (read == NumberRead::OutOfRange) {
            throw std::invalid_argument(std::string(kDatePartNames[piece]) + " is out of range");
        }
        parts[piece] = piece == 2 ? value + 2000LL : value;
    }
    // The library takes unsigned 16-bit values: a negative number wraps and fails its range check.
    const auto day = static_cast<std::uint16_t>(parts[0]);
    const auto month = static_cast<std::uint16_t>(parts[1]);
    const auto year = static_cast<std::uint16_t>(parts[2]);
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
    // Plain hh:mm, the form of every valid file, reads as the library would read it.
    if (text.size() == 5 && isDigit(text[0]) && isDigit(text[1]) && text[2] == ':' && isDigit(text[3]) &&
        isDigit(text[4])) {
        return boost::posix_time::time_duration((text[0] - '0') * 10 + (text[1] - '0'),
                                                (text[3] - '0') * 10 + (text[4] - '0'), 0);
    }
    rejectMalformedMinutesAndSeconds(text);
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
    text.erase(5, 2);
    return parseClockTime(text) + TWENTY_FOUR_HOUR;
}

boost::posix_time::time_duration parseSolutionTime(std::string text) {
    if (text.size() <= 5) {
        return parseClockTime(text);
    }
    const int days = (text.size() > 6 && text[6] >= '0' && text[6] <= '9') ? text[6] - '0' : 0;
    text.erase(5, 2);
    boost::posix_time::time_duration time = parseClockTime(text);
    for (int day = 0; day < days; ++day) {
        time += TWENTY_FOUR_HOUR;
    }
    return time;
}

namespace {

// An instance spans a few days, so the same few date texts come back again and again. One table a
// thread, as files may be read side by side; plain data, so it needs no construction guard.
struct DateCache {
    struct Entry {
        char text[16];
        unsigned char length; // 0: unused
        boost::gregorian::date::date_int_type day;
    };
    Entry entries[8];
    unsigned next;
    unsigned lastHit;
};
thread_local DateCache dateCache;

bool holds(const DateCache::Entry& entry, std::string_view text) {
    if (entry.length != text.size() || entry.length == 0) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (entry.text[i] != text[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

boost::gregorian::date dateAt(const SourcePlace& place, std::string_view text) {
    DateCache& cache = dateCache;
    constexpr unsigned kEntries = sizeof cache.entries / sizeof cache.entries[0];
    if (holds(cache.entries[cache.lastHit], text)) {
        return boost::gregorian::date(cache.entries[cache.lastHit].day);
    }
    for (unsigned i = 0; i < kEntries; ++i) {
        if (holds(cache.entries[i], text)) {
            cache.lastHit = i;
            return boost::gregorian::date(cache.entries[i].day);
        }
    }
    try {
        const boost::gregorian::date value = parseDate(text, "/");
        if (text.size() <= sizeof cache.entries[0].text && !text.empty()) {
            DateCache::Entry& entry = cache.entries[cache.next];
            cache.next = (cache.next + 1) % kEntries;
            std::memcpy(entry.text, text.data(), text.size());
            entry.length = static_cast<unsigned char>(text.size());
            entry.day = value.day_number();
        }
        return value;
    } catch (const std::exception& error) {
        failAt(place, "invalid date", text, error.what());
    }
}

namespace {

// "hh:mm" in digits, the form of every valid file: the time the general reading would give.
bool plainClockTime(std::string_view text, boost::posix_time::time_duration& time) {
    if (text.size() < 5 || !isDigit(text[0]) || !isDigit(text[1]) || text[2] != ':' || !isDigit(text[3]) ||
        !isDigit(text[4])) {
        return false;
    }
    time = boost::posix_time::time_duration((text[0] - '0') * 10 + (text[1] - '0'),
                                            (text[3] - '0') * 10 + (text[4] - '0'), 0);
    return true;
}

} // namespace

boost::posix_time::time_duration scheduleTimeAt(const SourcePlace& place, std::string_view text) {
    // Plain "hh:mm" and "hh:mm+d" without a copy; any two characters after the time add a day.
    boost::posix_time::time_duration time;
    if ((text.size() == 5 || text.size() == 7) && plainClockTime(text, time)) {
        return text.size() == 5 ? time : time + TWENTY_FOUR_HOUR;
    }
    try {
        std::string time(text);
        return parseScheduleTime(time);
    } catch (const std::exception& error) {
        failAt(place, "invalid time", text, error.what());
    }
}

boost::posix_time::time_duration solutionTimeAt(const SourcePlace& place, std::string_view text) {
    // Plain "hh:mm" and "hh:mm+d" without a copy; a digit d adds d days, anything else none.
    boost::posix_time::time_duration time;
    if ((text.size() == 5 || text.size() == 7) && plainClockTime(text, time)) {
        const int days = text.size() == 7 && isDigit(text[6]) ? text[6] - '0' : 0;
        for (int day = 0; day < days; ++day) {
            time += TWENTY_FOUR_HOUR;
        }
        return time;
    }
    try {
        return parseSolutionTime(std::string(text));
    } catch (const std::exception& error) {
        failAt(place, "invalid time", text, error.what());
    }
}

boost::posix_time::time_duration clockTimeAt(const SourcePlace& place, std::string_view text) {
    try {
        return parseClockTime(std::string(text));
    } catch (const std::exception& error) {
        failAt(place, "invalid time", text, error.what());
    }
}

// Without the date library's stream machinery, which costs more than a whole page of dates. Years
// of the library's range have four digits.
std::string isoDate(const boost::gregorian::date& day, std::string_view notADate) {
    if (day.is_special()) {
        return std::string(notADate);
    }
    const boost::gregorian::date::ymd_type ymd = day.year_month_day();
    const int parts[] = {ymd.year, ymd.month, ymd.day};
    char text[16];
    char* at = text;
    for (int i = 0; i < 3; ++i) {
        const int width = i == 0 ? 4 : 2;
        for (int d = width - 1, rest = parts[i]; d >= 0; --d, rest /= 10) {
            at[d] = static_cast<char>('0' + rest % 10);
        }
        at += width;
        *at++ = '-';
    }
    return std::string(text, at - 1);
}

namespace {

void appendTwoDigits(std::string& out, long long value) {
    if (value >= 0 && value < 100) {
        const char digits[2] = {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
        out.append(digits, 2);
        return;
    }
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

} // namespace

std::string twoDigits(long long value) {
    std::string text;
    appendTwoDigits(text, value);
    return text;
}

// Written by hand rather than with printf: the audit formats a few moments per finding.
std::string clockText(long long secondsOfDay) {
    std::string text;
    appendTwoDigits(text, secondsOfDay / 3600);
    text += ':';
    appendTwoDigits(text, secondsOfDay / 60 % 60);
    if (secondsOfDay % 60 != 0) {
        text += ':';
        appendTwoDigits(text, secondsOfDay % 60);
    }
    return text;
}

std::string fileDateText(long long year, unsigned month, unsigned day) {
    std::string text;
    appendTwoDigits(text, day);
    text += '/';
    appendTwoDigits(text, month);
    text += '/';
    appendTwoDigits(text, year - 2000);
    return text;
}

} // namespace ZORLAN
