#include "text/DateTimeText.h"

#include <cstdint>
#include <stdexcept>

#include <boost/date_time/posix_time/time_parsers.hpp>
#include <boost/lexical_cast/bad_lexical_cast.hpp>

#include "text/Const.h"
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

} // namespace ZORLAN
