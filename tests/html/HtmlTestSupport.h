// Shared by the HTML report tests: the fixture instance, and looking into a written page.
#ifndef CHECKER_TESTS_HTMLTESTSUPPORT_H
#define CHECKER_TESTS_HTMLTESTSUPPORT_H

#include <gtest/gtest.h>

#include <string>

#include "evaluate/Instance.h"

namespace html_test {

inline const std::string kFatesDir = std::string(HTML_TEST_DATA_DIR) + "/fates";

// data/fates, loaded as the audit loads it.
inline ZORLAN::Instance fatesInstance() {
    ZORLAN::CollectingDiagnosticSink sink;
    return ZORLAN::loadInstance(ZORLAN::InputLocation::oneDirectory(kFatesDir), sink);
}

inline std::size_t countOf(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) {
        ++count;
    }
    return count;
}

} // namespace html_test

#endif
