// Texts in the audit's JSON: whatever bytes a finding carries, the document reads back to them.

#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "output/AuditJson.h"

namespace ZORLAN {
namespace {

std::string messageReadBack(const std::string& message) {
    AuditResult result;
    Finding finding;
    finding.rule = Rule::InputValueUnread;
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

} // namespace
} // namespace ZORLAN
