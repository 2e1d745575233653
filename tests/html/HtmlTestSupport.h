// Shared by the HTML report tests: the fixture instance, and looking into a written page.
#ifndef CHECKER_TESTS_HTMLTESTSUPPORT_H
#define CHECKER_TESTS_HTMLTESTSUPPORT_H

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../e2e/CheckerRun.h"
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

inline const char* const kChromium = "/usr/bin/chromium";

// A shell command's exit status, or -1 when it did not exit.
inline int runCommand(const std::string& command) {
    const int raw = std::system(command.c_str());
    return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Headless Chromium on a page with a fresh profile, nothing from the network, killed if it hangs;
// `action` is --dump-dom or --screenshot=FILE.
inline std::string chromium(const std::filesystem::path& profile, const std::string& action,
                            const std::filesystem::path& page, int width, int height) {
    using checker_run::shellQuoted;
    return "timeout 180 " + std::string(kChromium) +
           " --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking"
           " --disable-component-update --disable-sync --hide-scrollbars --user-data-dir=" +
           shellQuoted(profile.string()) + " --window-size=" + std::to_string(width) + "," + std::to_string(height) +
           " " + action + " " + shellQuoted("file://" + page.string());
}

// A page as headless Chromium builds it: its DOM, and a screenshot taken in a second run; each run
// with a fresh profile under `work`. `rendered` is false when either run fails.
struct RenderedPage {
    bool rendered = false;
    std::string dom;
    std::string png;
};

inline RenderedPage renderPage(const std::filesystem::path& work, const std::filesystem::path& page, int width,
                               int height) {
    using checker_run::shellQuoted;
    const std::filesystem::path dom = work / "dom.html";
    const std::filesystem::path shot = work / "page.png";
    RenderedPage result;
    result.rendered = runCommand(chromium(work / "profile-dom", "--dump-dom", page, width, height) + " > " +
                                 shellQuoted(dom.string()) + " 2>/dev/null") == 0 &&
                      runCommand(chromium(work / "profile-shot", "--screenshot=" + shellQuoted(shot.string()), page,
                                          width, height) +
                                 " > /dev/null 2>&1") == 0;
    if (result.rendered) {
        result.dom = checker_run::readFile(dom);
        result.png = checker_run::readFile(shot);
    }
    return result;
}

} // namespace html_test

#endif
