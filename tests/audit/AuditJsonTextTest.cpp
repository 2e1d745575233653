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
    Finding finding;
    finding.rule = "input.warning";
    finding.file = "flights.csv";
    finding.message = message;
    result.findings.push_back(finding);
    std::ostringstream out;
    writeAuditJson(out, result);
    return nlohmann::json::parse(out.str()).at("findings").at(0).at("message").get<std::string>();
}

// Each byte that needs escaping, at every place of a word of eight and past it, in a long text.
TEST(AuditJsonText, EveryByteNeedingEscapeReadsBack) {
    for (const char special : {'"', '\\', '\n', '\x01', '\x1f', '\x7f'}) {
        for (std::size_t at = 0; at < 20; ++at) {
            std::string message(24, 'a');
            message[at] = special;
            EXPECT_EQ(messageReadBack(message), message) << "byte " << int(special) << " at " << at;
        }
    }
    EXPECT_EQ(messageReadBack("caf\xc3\xa9 at ORY, \xe2\x82\xac 40"), "caf\xc3\xa9 at ORY, \xe2\x82\xac 40");
    EXPECT_EQ(messageReadBack(" ~!#$%&'()*+,-./09:;<=>?@AZ[]^_`az{|}"), " ~!#$%&'()*+,-./09:;<=>?@AZ[]^_`az{|}");
}

TEST(AuditJsonText, InvalidUtf8IsReplaced) {
    EXPECT_EQ(messageReadBack("ab\xff"
                              "cdefghijk"),
              "ab\xef\xbf\xbd"
              "cdefghijk");
}

TEST(AuditText, ControlBytesAreEscapedAndOtherBytesKept) {
    AuditResult result;
    Finding finding;
    finding.rule = "aircraft.unknown";
    finding.file = "sol_rotations.csv";
    finding.line = 3;
    finding.message = "aircraft X\x1b]0;t\x07\x1b[2J\x7f is not in aircraft.csv (caf\xc3\xa9 \\ \"q\")";
    result.findings.push_back(finding);
    std::ostringstream out;
    writeAuditText(out, result);
    EXPECT_EQ(out.str().substr(0, out.str().find('\n') + 1),
              "sol_rotations.csv:3: error aircraft.unknown: aircraft X\\x1b]0;t\\x07\\x1b[2J\\x7f is not in "
              "aircraft.csv (caf\xc3\xa9 \\ \"q\")\n");
}

} // namespace
} // namespace ZORLAN
