// The page of `compare --html` as headless Chromium renders it: a bar per cost line that moved,
// BASE above NEW for each changed aircraft, the new error ringed on NEW's flight only, and a
// screenshot that is not blank. Skipped only when Chromium is absent.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>
#include <string>

#include "../e2e/CheckerRun.h"
#include "HtmlTestSupport.h"

namespace {

namespace fs = std::filesystem;
using checker_run::readFile;
using checker_run::shellQuoted;
using html_test::countOf;

using html_test::kChromium;
using html_test::runCommand;

TEST(ComparePageInBrowser, PairsTheChangedAircraftAndMarksTheNewError) {
    if (access(kChromium, X_OK) != 0) {
        GTEST_SKIP() << kChromium << " is not installed (Debian package chromium)";
    }
    checker_run::TempDir work;
    ASSERT_TRUE(work.ok());
    // The example's solution with AC03's two new flights earlier: less delay, but a 5-minute turn-round.
    const fs::path candidate = work.path() / "new";
    fs::create_directories(candidate);
    fs::copy_file(fs::path(EXAMPLES_DIR) / "sol_itineraries.csv", candidate / "sol_itineraries.csv");
    std::string rotations = readFile(fs::path(EXAMPLES_DIR) / "sol_rotations.csv");
    for (const auto& edit : {std::make_pair(std::string("931 ORV SAL 14:30 15:35"), std::string("931 ORV SAL 13:00 14:05")),
                             std::make_pair(std::string("932 SAL ORV 16:15 17:15"), std::string("932 SAL ORV 14:10 15:10"))}) {
        const std::size_t at = rotations.find(edit.first);
        ASSERT_NE(at, std::string::npos) << edit.first;
        rotations.replace(at, edit.first.size(), edit.second);
    }
    std::ofstream(candidate / "sol_rotations.csv", std::ios::binary) << rotations;
    const fs::path page = work.path() / "compare.html";
    ASSERT_EQ(runCommand(shellQuoted(COMPARE_PATH) + " --html " + shellQuoted(page.string()) + " " + shellQuoted(EXAMPLES_DIR) +
                  " " + shellQuoted(candidate.string()) + " > /dev/null 2>&1"),
              0);

    const html_test::RenderedPage rendered = html_test::renderPage(work.path(), page, 1600, 1200);
    ASSERT_TRUE(rendered.rendered) << "headless Chromium failed";
    const std::string& document = rendered.dom;

    // The cost table: the two lines that moved (delay and its compensation, both lower) have a bar.
    const std::size_t costs = document.find("id=\"costs\"");
    const std::size_t findings = document.find("id=\"findings\"", costs);
    ASSERT_NE(costs, std::string::npos);
    ASSERT_NE(findings, std::string::npos);
    const std::string costTable = document.substr(costs, findings - costs);
    EXPECT_EQ(countOf(costTable, "<td class=\"bar\">"), 9u);
    EXPECT_EQ(countOf(costTable, "<span class=\"down\""), 2u);
    EXPECT_EQ(countOf(costTable, "<span class=\"up\""), 0u);

    // The chart: AC03 alone changed, BASE above NEW; the turn-round error ringed on NEW's row only,
    // the findings both solutions have on neither.
    const std::size_t from = document.find("id=\"chart-rows\"");
    ASSERT_NE(from, std::string::npos) << "no chart in the DOM";
    const std::string chart = document.substr(from, document.find("id=\"amounts\"", from) - from);
    EXPECT_EQ(countOf(chart, "data-aircraft=\"AC03\""), 2u);
    EXPECT_EQ(countOf(chart, "data-aircraft=\""), 2u);
    const std::size_t baseRow = chart.find("BASE \u00b7");
    const std::size_t newRow = chart.find("NEW \u00b7");
    ASSERT_NE(baseRow, std::string::npos);
    ASSERT_NE(newRow, std::string::npos);
    EXPECT_LT(baseRow, newRow);
    // Each day is labelled twice, briefly and in full; the zoom rules hide the one that does not
    // fit, or the two overlap.
    EXPECT_NE(document.find(".z9 .u9{display:none}"), std::string::npos) << "the chart's zoom rules are missing";
    EXPECT_EQ(countOf(chart.substr(0, newRow), "class=\"ring\""), 0u);
    EXPECT_EQ(countOf(chart.substr(newRow), "class=\"ring\""), 1u);
    EXPECT_NE(chart.find("error aircraft.turnaround: "), std::string::npos);
    EXPECT_NE(document.find("aircraft.turnaround</code>"), std::string::npos) << "not listed as new";

    const std::string& png = rendered.png;
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
    EXPECT_GT(png.size(), 30'000u) << "the screenshot looks blank";
}

} // namespace
