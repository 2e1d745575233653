// Moments as the audit writes them in its messages: the files' own date form, past midnight and
// past the date library's last year included.

#include <gtest/gtest.h>

#include <string>

#include "audit/AuditContext.h"

namespace {

using boost::gregorian::date;
using boost::posix_time::hours;
using boost::posix_time::minutes;
using boost::posix_time::time_duration;

struct MomentCase {
    date day;
    time_duration time;
    std::string text;
};

TEST(MomentText, FormsOfTheFiles) {
    const MomentCase cases[] = {
        {date(2008, 5, 10), hours(7) + minutes(5), "10/05/08 07:05"},
        {date(2008, 5, 11), hours(25) + minutes(30), "12/05/08 01:30"}, // a +1 arrival
        {date(2008, 12, 31), hours(49), "02/01/09 01:00"},              // +2 across a year end
        {date(2008, 2, 28), hours(24), "29/02/08 00:00"},               // leap day
        {date(2008, 3, 1), -minutes(30), "29/02/08 23:30"},             // a negative time of day
        {date(4008, 3, 1), minutes(0), "01/03/2008 00:00"},             // a four-digit year 2008
        {date(9999, 12, 31), hours(1000000), "28/01/8114 16:00"},       // beyond the library's range
        {date(2008, 5, 10), hours(7) + minutes(5) + boost::posix_time::seconds(9), "10/05/08 07:05:09"},
    };
    for (const MomentCase& c : cases) {
        EXPECT_EQ(ZORLAN::formatMoment(ZORLAN::momentOf(c.day, c.time)), c.text) << c.text;
    }
    EXPECT_EQ(ZORLAN::formatClock(ZORLAN::momentOf(date(2008, 5, 11), hours(25) + minutes(30))), "01:30");
    EXPECT_EQ(ZORLAN::formatDate(date(2008, 5, 10)), "10/05/08");
    EXPECT_EQ(ZORLAN::isoDate(date(2008, 5, 10)), "2008-05-10");
    EXPECT_EQ(ZORLAN::isoDate(date()), "");
}

TEST(MomentText, Durations) {
    EXPECT_EQ(ZORLAN::formatDuration(0), "0 min");
    EXPECT_EQ(ZORLAN::formatDuration(-600), "-10 min");
    EXPECT_EQ(ZORLAN::formatDuration(14700), "245 min");
    EXPECT_EQ(ZORLAN::formatDuration(90), "90 s");
}

} // namespace
