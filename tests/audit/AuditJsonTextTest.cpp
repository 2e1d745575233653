// Texts in the audit's JSON: whatever bytes a finding carries, the document reads back to them.
// In the text output, control bytes from the data are escaped so that they cannot drive a
// terminal.

#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "output/AuditJson.h"
#include "output/AuditText.h"

namespace ZORLAN {
namespace {

std::string messageReadBack(const std::string& message) {
    AuditResult result;
    result.findings.emplace_back(Rule::InputValueUnread, FindingKeys(), "flights.csv", 0, message);
    std::ostringstream out;
    writeAuditJson(out, result);
    return nlohmann::json::parse(out.str()).at("findings").at(0).at("message").get<std::string>();
}

// Each byte that needs escaping, at every place of two blocks of sixteen, a word of eight and
// past them, in a long text.
TEST(AuditJsonText, EveryByteNeedingEscapeReadsBack) {
    // The specials are a quote, a backslash, a newline, the first and last bytes of the low
    // control range, DEL and one two-byte UTF-8 sequence. Each is placed in turn at every position
    // of a 44-byte text of 'a's.
    for (const std::string special : {"\"", "\\", "\n", "\x01", "\x1f", "\x7f", "\xc3\xa9"}) {
        // 44 = 16 + 16 + 8 + 4, so a special falls in both sixteen-byte blocks, the eight-byte
        // word and the tail. The bound keeps a two-byte special whole, so its last start is 42.
        for (std::size_t at = 0; at + special.size() <= 44; ++at) {
            std::string message(44, 'a');
            message.replace(at, special.size(), special);
            // The failure message names the special's first byte and its position.
            EXPECT_EQ(messageReadBack(message), message) << "byte " << int(special[0]) << " at " << at;
        }
    }
    // Two-byte and three-byte UTF-8 sequences inside ordinary text come back unchanged.
    EXPECT_EQ(messageReadBack("caf\xc3\xa9 at ORY, \xe2\x82\xac 40"), "caf\xc3\xa9 at ORY, \xe2\x82\xac 40");
    EXPECT_EQ(messageReadBack(" ~!#$%&'()*+,-./09:;<=>?@AZ[]^_`az{|}"), " ~!#$%&'()*+,-./09:;<=>?@AZ[]^_`az{|}");
}

TEST(AuditJsonText, InvalidUtf8IsReplaced) {
    // The lone 0xff byte is not valid UTF-8 and must come back as the expected three-byte
    // sequence, with its neighbours kept. The literals are split because a hex escape would
    // otherwise swallow the following letters c, d, e and f.
    EXPECT_EQ(messageReadBack("ab\xff"
                              "cdefghijk"),
              "ab\xef\xbf\xbd"
              "cdefghijk");
}

// Writes one finding carrying the given observed and limit texts, then keeps only the "observed",
// "limit" and "unit" keys that the JSON actually has. A key the writer leaves out stays absent, so
// the comparison also checks that it is omitted.
nlohmann::json findingOf(const std::string& observed, const std::string& limit) {
    AuditResult result;
    result.findings.emplace_back(Rule::InputMissingFile, FindingKeys(), "flights.csv", 0, "", observed, limit);
    std::ostringstream out;
    writeAuditJson(out, result);
    nlohmann::json read = nlohmann::json::parse(out.str()).at("findings").at(0);
    nlohmann::json amounts = nlohmann::json::object();
    for (const char* key : {"observed", "limit", "unit"}) {
        if (read.contains(key)) {
            amounts[key] = read[key];
        }
    }
    return amounts;
}

// Amounts become numbers of one unit; what is no amount stays text.
TEST(AuditJsonText, ObservedAndLimitAsNumbersWithTheirUnit) {
    // Worked cases: "90 s" and "30 min" share the smaller unit, giving 90 and 30 × 60 = 1800 in
    // "s". Plural words come back singular ("rows" gives "row"). "absent" stays text beside a
    // numeric limit. An empty limit yields neither a limit nor a unit, while a route, a date or
    // two unlike units stay text.
    const struct {
        const char* observed;
        const char* limit;
        const char* expected;
    } cases[] = {
        {"25 min", "30 min", R"({"observed":25,"limit":30,"unit":"min"})"},
        {"90 s", "30 min", R"({"observed":90,"limit":1800,"unit":"s"})"},
        {"2 rows", "1 row", R"({"observed":2,"limit":1,"unit":"row"})"},
        {"absent", "40 passengers", R"({"observed":"absent","limit":40,"unit":"passenger"})"},
        {"-5", "", R"({"observed":-5})"},
        {"SAL-ORV", "MEZ-ORV", R"({"observed":"SAL-ORV","limit":"MEZ-ORV"})"},
        {"10/05/08 07:00", "10/05/08 08:00", R"({"observed":"10/05/08 07:00","limit":"10/05/08 08:00"})"},
        {"3 lines", "2 aircraft", R"({"observed":"3 lines","limit":"2 aircraft"})"},
    };
    // The whole reduced object is compared, so an extra or missing key fails as well as a wrong
    // value.
    for (const auto& c : cases) {
        EXPECT_EQ(findingOf(c.observed, c.limit), nlohmann::json::parse(c.expected)) << c.observed << " / " << c.limit;
    }
}

TEST(AuditJsonText, WeightedTotalTakesBetaForPassengerLinesAndAlphaForCompensations) {
    CostReport costs;
    costs.Alpha = 2.0;
    costs.Beta = 3.0;
    ItineraryCost cost;
    cost.delay = 10.0;
    cost.downgrading = 1.0;
    cost.cancellationCompensation = 5.0;
    // (10 + 1) × Beta 3 + 5 × Alpha 2 = 33 + 10 = 43.
    EXPECT_EQ(weightedTotal(cost, costs), 3.0 * 11.0 + 2.0 * 5.0);
}

TEST(AuditText, ControlBytesAreEscapedAndOtherBytesKept) {
    AuditResult result;
    result.findings.emplace_back(Rule::AircraftUnknown, FindingKeys(), "sol_rotations.csv", 3,
                                 "aircraft X\x1b]0;t\x07\x1b[2J\x7f is not in aircraft.csv (caf\xc3\xa9 \\ \"q\")");
    std::ostringstream out;
    writeAuditText(out, result);
    // Only the first line, up to and including its newline, is compared. The control bytes must
    // appear as \xNN text, while the backslash, the quotes and the multibyte bytes pass through
    // unchanged.
    EXPECT_EQ(out.str().substr(0, out.str().find('\n') + 1),
              "sol_rotations.csv:3: error aircraft.unknown: aircraft X\\x1b]0;t\\x07\\x1b[2J\\x7f is not in "
              "aircraft.csv (caf\xc3\xa9 \\ \"q\")\n");
}

} // namespace
} // namespace ZORLAN
