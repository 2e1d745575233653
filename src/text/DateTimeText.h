#ifndef ZORLAN_DATETIMETEXT_H
#define ZORLAN_DATETIMETEXT_H

// The text forms of dates and times shared by every input file.
//
//   date            dd/mm/yy     pieces split at any separator character, empty pieces dropped;
//                                day, month, then year + 2000; later pieces ignored
//   schedule time   hh:mm        or hh:mm+d: the two suffix characters are dropped and
//                                24 hours are added once, whatever d says
//   solution time   hh:mm        or hh:mm+d: the suffix is dropped and 24 hours are added
//                                d times (0 when the 7th character is not a digit)
//
// Failures raise the date library's own exceptions (std::out_of_range, boost::bad_lexical_cast)
// or std::invalid_argument; the readers add the file and line.

#include <string>
#include <string_view>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "text/InputError.h"

namespace ZORLAN {

boost::gregorian::date parseDate(std::string_view text, std::string_view separators);

// Schedule form; `text` loses its day suffix in place.
boost::posix_time::time_duration parseScheduleTime(std::string& text);

boost::posix_time::time_duration parseSolutionTime(std::string text);

// hh:mm as the date library reads it, no day suffix.
boost::posix_time::time_duration parseClockTime(const std::string& text);

// yyyy-mm-dd, the one way dates are written out; a date that is not set (the date library's
// special values) is written as `notADate`, which each output chooses.
std::string isoDate(const boost::gregorian::date& day, std::string_view notADate);

// At least two digits, as the files write days, months, hours and minutes.
std::string twoDigits(long long value);
// hh:mm of a time of day given in seconds, and :ss when it has seconds.
std::string clockText(long long secondsOfDay);
// dd/mm/yy, the year less 2000, as the files write dates.
std::string fileDateText(long long year, unsigned month, unsigned day);

// The same conversions naming the file and line of the field when they fail.
boost::gregorian::date dateAt(const SourcePlace& place, std::string_view text);
boost::posix_time::time_duration scheduleTimeAt(const SourcePlace& place, std::string_view text);
boost::posix_time::time_duration solutionTimeAt(const SourcePlace& place, std::string_view text);
boost::posix_time::time_duration clockTimeAt(const SourcePlace& place, std::string_view text);

} // namespace ZORLAN

#endif
