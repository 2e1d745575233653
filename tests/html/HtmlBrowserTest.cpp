// The page of `audit --html` as a browser renders it: headless Chromium takes its DOM and a
// screenshot. One row per aircraft, a bar per flown flight, a red outline on every flight with
// an error finding, and a screenshot that is not blank. Skipped only when Chromium is absent.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "../e2e/CheckerRun.h"
#include "HtmlTestSupport.h"

namespace {

namespace fs = std::filesystem;
using checker_run::readFile;
using checker_run::shellQuoted;
using html_test::countOf;

const char* const kChromium = "/usr/bin/chromium";
constexpr int kWidth = 1920;
constexpr int kHeight = 1400;

int run(const std::string& command) {
    const int raw = std::system(command.c_str());
    return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// A fresh profile each time, nothing from the network, killed if it hangs.
std::string chromium(const fs::path& profile, const std::string& action, const fs::path& page) {
    return "timeout 180 " + std::string(kChromium) +
           " --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking"
           " --disable-component-update --disable-sync --hide-scrollbars --user-data-dir=" +
           shellQuoted(profile.string()) + " --window-size=" + std::to_string(kWidth) + "," + std::to_string(kHeight) +
           " " + action + " " + shellQuoted("file://" + page.string());
}

// The flights sol_rotations.csv flies: rows before the marker that name an aircraft.
std::size_t flownRows(const fs::path& directory) {
    std::istringstream lines(readFile(directory / "sol_rotations.csv"));
    std::size_t flown = 0;
    for (std::string line; std::getline(lines, line) && line.rfind('#', 0) != 0;) {
        std::istringstream words(line);
        std::string word;
        int count = 0;
        while (words >> word && ++count < 8) {
        }
        flown += count == 8 && word != "cancelled" ? 1 : 0;
    }
    return flown;
}

std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

struct PngFacts {
    bool valid = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::size_t imageBytes = 0; // compressed pixel data: a blank page of this size takes about 11 KB
};

PngFacts pngFacts(const std::string& png) {
    PngFacts facts;
    if (png.size() < 33 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || png.compare(12, 4, "IHDR") != 0) {
        return facts;
    }
    facts.width = bigEndian(png, 16);
    facts.height = bigEndian(png, 20);
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const std::size_t length = bigEndian(png, at);
        if (png.compare(at + 4, 4, "IDAT") == 0) {
            facts.imageBytes += length;
        }
        at += 12 + length;
    }
    facts.valid = true;
    return facts;
}

struct BrowserCase {
    const char* name;
    std::string directory;
    std::size_t aircraftRows; // aircraft.csv, plus aircraft only the solution names
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const BrowserCase& c, std::ostream* out) { *out << c.name; }

class PageInBrowser : public ::testing::TestWithParam<BrowserCase> {};

TEST_P(PageInBrowser, ShowsEveryAircraftFlightAndErrorAndRenders) {
    if (access(kChromium, X_OK) != 0) {
        GTEST_SKIP() << kChromium << " is not installed (Debian package chromium)";
    }
    const BrowserCase& c = GetParam();
    checker_run::TempDir work;
    ASSERT_TRUE(work.ok());
    const fs::path page = work.path() / "audit.html";
    const fs::path json = work.path() / "audit.json";
    const int status = run(shellQuoted(AUDIT_PATH) + " --json --html " + shellQuoted(page.string()) + " " +
                           shellQuoted(c.directory) + " > " + shellQuoted(json.string()) + " 2>/dev/null");
    ASSERT_TRUE(status == 0 || status == 1) << "audit exit status " << status;

    const fs::path dom = work.path() / "dom.html";
    const fs::path shot = work.path() / "page.png";
    ASSERT_EQ(run(chromium(work.path() / "profile-dom", "--dump-dom", page) + " > " + shellQuoted(dom.string()) +
                  " 2>/dev/null"),
              0);
    ASSERT_EQ(run(chromium(work.path() / "profile-shot", "--screenshot=" + shellQuoted(shot.string()), page) +
                  " > /dev/null 2>&1"),
              0);

    // The chart as the browser built it, from its first row to the findings.
    const std::string document = readFile(dom);
    const std::size_t from = document.find("id=\"chart-rows\"");
    const std::size_t to = document.find("id=\"findings\"", from);
    ASSERT_NE(from, std::string::npos) << "no chart in the DOM";
    ASSERT_NE(to, std::string::npos);
    const std::string chart = document.substr(from, to - from);

    EXPECT_EQ(countOf(chart, "data-aircraft=\""), c.aircraftRows);
    EXPECT_EQ(countOf(chart, "<g class=\"fl "), flownRows(c.directory));

    // Every error finding about a dated flight outlines that flight, its rule in the hover title.
    const std::string out = readFile(json);
    const std::size_t object = out.rfind("\n{") == std::string::npos ? 0 : out.rfind("\n{") + 1;
    const nlohmann::json audit = nlohmann::json::parse(out.substr(object), nullptr, false);
    ASSERT_FALSE(audit.is_discarded()) << "audit --json gave no JSON object";
    std::set<std::pair<std::string, std::string>> outlinedFlights;
    for (const auto& finding : audit.at("findings")) {
        if (finding.at("severity") != "error" || !finding.contains("flight") || !finding.contains("date")) {
            continue;
        }
        const std::string flight = finding.at("flight").dump();
        const std::string date = finding.at("date").get<std::string>();
        outlinedFlights.emplace(flight, date);
        const std::string rule = std::regex_replace(finding.at("rule").get<std::string>(), std::regex("\\."), "\\.");
        const std::regex bar("<g class=\"(fl|pl) [a-z]+ err\" data-flight=\"" + flight + "\" data-date=\"" + date +
                             "\"><title>[^<]*\nerror " + rule + ": ");
        EXPECT_TRUE(std::regex_search(chart, bar)) << "no red outline for " << finding.dump();
    }
    EXPECT_EQ(countOf(chart, " err\" data-flight="), outlinedFlights.size());
    EXPECT_EQ(countOf(chart, "class=\"ring\""), outlinedFlights.size());

    const PngFacts png = pngFacts(readFile(shot));
    ASSERT_TRUE(png.valid) << "not a PNG";
    EXPECT_EQ(png.width, static_cast<std::uint32_t>(kWidth));
    EXPECT_EQ(png.height, static_cast<std::uint32_t>(kHeight));
    EXPECT_GT(png.imageBytes, 40'000u) << "the screenshot looks blank";
}

INSTANTIATE_TEST_SUITE_P(Chromium, PageInBrowser,
                         ::testing::Values(BrowserCase{"example", EXAMPLES_DIR, 5},
                                           BrowserCase{"fates", html_test::kFatesDir, 5}),
                         [](const ::testing::TestParamInfo<BrowserCase>& info) { return info.param.name; });

} // namespace
