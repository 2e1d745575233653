// The two date parsers read one text form and must agree, date for date and error for error;
// the schedule-form time parser is the one config.csv uses.

#include <gtest/gtest.h>

#include <string>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include "domain/BomHelper.h"
#include "compat/DataManager.h"

using namespace ZORLAN;
using boost::gregorian::date;

namespace {

// The date, or the message of the exception that rejected the text.
template <typename Parse>
std::string outcome(Parse parse, date& result) {
    // Runs the parse on the caller's date, so the caller can still see what the date holds after a
    // rejection as well as the message.
    try {
        parse(result);
        // A parsed date becomes "yyyy-mm-dd", ten characters; no message in the table has that
        // length, so the length alone tells a date from an error.
        return boost::gregorian::to_iso_extended_string(result);
    } catch (const std::exception& error) {
        return error.what();
    }
}

// Each text goes to both parsers from the same starting date, and their outcomes must match as
// strings, date or message alike. The rows show 2000 added to the year piece as written:
// "15/03/2008" gives year 4008, "01/03/-8" gives 1992 and "01/03/7999" gives 9999.
TEST(DateText, BothParsersGiveTheSameDateOrTheSameError) {
    const std::string badDay = "Day of month value is out of range 1..31";
    const std::string badMonth = "Month number is out of range 1..12";
    const std::string badYear = "Year is out of valid range: 1400..9999";
    const std::string notInMonth = "Day of month is not valid for year";
    const struct {
        const char* text;
        std::string expected; // empty: rejected, with a message both parsers share
    } cases[] = {
        {"01/03/08", "2008-03-01"},
        {"1/3/8", "2008-03-01"},
        {"01//03/08", "2008-03-01"},
        {"/01/03/08/", "2008-03-01"},
        {"01/03/08/99", "2008-03-01"},
        {"01/03/08/ab", "2008-03-01"},
        {"01/03/08x", "2008-03-01"},
        {"+1/+3/+8", "2008-03-01"},
        {"15/03/2008", "4008-03-15"},
        {"01/03/-8", "1992-03-01"},
        {"01/03/7999", "9999-03-01"},
        // Values reach the calendar as unsigned 16-bit numbers.
        {"65537/03/08", "2008-03-01"},
        {"29/02/08", "2008-02-29"},
        {"29/02/09", notInMonth},
        {"31/04/08", notInMonth},
        // A missing piece counts as 0: no year piece means year 0, not 2000.
        {"01/03", badYear},
        {"15/03", badYear},
        {"15-03-08", badMonth},
        {"0/03/08", badDay},
        {"-1/03/08", badDay},
        {"", badDay},
        {"01/13/08", badMonth},
        {"01/03/-601", badYear},
        {"01/03/8000", badYear},
        // Checked day, month, year, then the day against the month.
        {"32/13/-601", badDay},
        {"31/13/-601", badMonth},
        {"31/02/-601", badYear},
        {"ab/03/08", ""},
    };
    // A date no case produces, so a date left at this value after a rejection cannot be mistaken
    // for a parse.
    const date before(2000, 1, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        const std::string text = c.text;
        date fromHelper = before;
        date fromReader = before;
        // The two entry points take their arguments in different orders, and the reader is given
        // the separator "/" explicitly; each lambda adapts one of them to the single date argument
        // outcome passes.
        const std::string helper = outcome([&](date& d) { BomHelper::stringToDate(text, d); }, fromHelper);
        const std::string reader =
            outcome([&](date& d) { DataManager::ExtractDateFromString(d, text, "/"); }, fromReader);
        EXPECT_EQ(helper, reader);
        // An empty expectation, as for "ab/03/08", checks only that both parsers agree, not which
        // message they give.
        if (!c.expected.empty()) {
            EXPECT_EQ(helper, c.expected);
        }
        // Only the helper's date is compared with the starting value here.
        if (helper.size() != 10) {
            EXPECT_EQ(fromHelper, before) << "a rejected text leaves the date as it was";
        }
    }
}

// For 01:15, "+1" and "+2" both give 25:15:00, and "05:30+" gives 29:30:00: any text after the
// clock adds exactly 24 hours, and the parser cuts that suffix off the text it was handed, as
// textAfter shows.
TEST(TimeText, ScheduleFormAddsOneDayForAnySuffix) {
    const struct {
        const char* text;
        const char* expected;
        const char* textAfter;
    } cases[] = {
        {"23:40", "23:40:00", "23:40"},   {"00:00", "00:00:00", "00:00"},   {"01:15+1", "25:15:00", "01:15"},
        {"01:15+2", "25:15:00", "01:15"}, {"23:59+1", "47:59:00", "23:59"}, {"05:30+", "29:30:00", "05:30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        boost::posix_time::time_duration time;
        // The text is passed by non-const reference, so each case copies the literal into a string
        // the call may rewrite.
        DataManager::ExtractTimeFromString(time, text);
        EXPECT_EQ(boost::posix_time::to_simple_string(time), c.expected);
        EXPECT_EQ(text, c.textAfter);
    }
}

TEST(TimeText, ScheduleFormRejectsShortAndNonNumericClocks) {
    boost::posix_time::time_duration time;
    // "9:30" and "1:5" are shorter than hh:mm, and the empty text has no clock at all; any
    // exception type counts as a rejection here.
    for (const char* text : {"", "9:30", "1:5"}) {
        SCOPED_TRACE(text);
        std::string textCopy = text;
        EXPECT_ANY_THROW(DataManager::ExtractTimeFromString(time, textCopy));
    }
    // A clock of the right length with a non-digit is rejected by the numeric conversion, whose
    // message is boost::lexical_cast's. The readers later append this same text after "invalid
    // time".
    std::string bad = "1x:30";
    try {
        DataManager::ExtractTimeFromString(time, bad);
        ADD_FAILURE() << "1x:30 accepted";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "bad lexical cast: source type value could not be interpreted as target");
    }
}

} // namespace
