// The written page: text from the files cannot break out of it, it fetches nothing, its cost
// lines are the checker's, its passenger table ranks by what each itinerary adds, and a large
// fleet is summarised.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../e2e/CheckerRun.h"
#include "output/HtmlChart.h"
#include "output/HtmlReport.h"
#include "output/HtmlText.h"
#include "HtmlTestSupport.h"
#include "InstanceGenerator.h"

namespace ZORLAN {
namespace {

using html_test::countOf;
using html_test::fatesInstance;

std::string pageOf(const Instance& instance, const AuditResult& result,
                   const HtmlReportInfo& info = HtmlReportInfo{"instance", "solution"}) {
    std::ostringstream out;
    writeHtmlReport(out, instance, result, info);
    return out.str();
}

Finding hostileFinding() {
    FindingKeys keys;
    keys.aircraft = "ZZ9";
    keys.flight = "55";
    keys.date = "2008-03-01";
    return Finding(Rule::AircraftUnknown, keys, "sol_rotations.csv", 8,
                   "</td></tr><script>alert(2)</script> \x01 it's \"quoted\" & <i>more</i>");
}

TEST(HtmlReport, TextFromTheFilesCannotBreakOutAndNothingIsFetched) {
    AuditResult result;
    result.findings = {hostileFinding()};
    result.errors = 1;
    result.feasible = false;
    const std::string page =
        pageOf(fatesInstance(), result, HtmlReportInfo{"in\"><img src=x onerror=alert(3)>", "sol</code><script>"});

    EXPECT_EQ(countOf(page, "<script"), 1u) << "only the page's own script";
    EXPECT_EQ(countOf(page, "<img"), 0u);
    EXPECT_EQ(countOf(page, "<i>more"), 0u);
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos) << "the aircraft number, shown";
    EXPECT_NE(page.find("\\x01 it&#39;s &quot;quoted&quot; &amp; &lt;i&gt;"), std::string::npos);
    EXPECT_NE(page.find("in&quot;&gt;&lt;img src=x"), std::string::npos);
    EXPECT_EQ(page.find('\x01'), std::string::npos);

    // Self-contained: no address, no file, no font or style from elsewhere.
    for (const char* outside : {"://", "<link", "@import", "@font-face", "<iframe", "<object"}) {
        EXPECT_EQ(countOf(page, outside), 0u) << outside;
    }
    EXPECT_FALSE(std::regex_search(page, std::regex("<[a-zA-Z][^<>]*\\ssrc\\s*="))) << "a tag that loads something";
    EXPECT_EQ(countOf(page, "url("), countOf(page, "url(#")) << "patterns are the only references";
    EXPECT_EQ(countOf(page, "href=\""), countOf(page, "href=\"#")) << "links stay on the page";
}

// A huge identifier is cut in the text with the whole in the hover, so that it cannot stretch a
// chart row or a table; bytes that are not UTF-8 show as the replacement character.
TEST(HtmlReport, LongIdentifiersAreCutAndBytesThatAreNotUtf8Replaced) {
    const std::string longNumber(100000, 'Q');
    checker_run::TempDir data;
    ASSERT_TRUE(data.ok());
    for (const auto& entry : std::filesystem::directory_iterator(html_test::kFatesDir)) {
        std::string text = checker_run::readFile(entry.path());
        for (std::size_t at = text.find("A1 "); at != std::string::npos; at = text.find("A1 ", at)) {
            text.replace(at, 2, longNumber);
            at += longNumber.size();
        }
        for (std::size_t at = text.find(" A1\n"); at != std::string::npos; at = text.find(" A1\n", at)) {
            text.replace(at + 1, 2, longNumber);
            at += longNumber.size();
        }
        std::ofstream(data.path() / entry.path().filename(), std::ios::binary) << text;
    }
    CollectingDiagnosticSink sink;
    const Instance instance = loadInstance(InputLocation::oneDirectory(data.path().string()), sink);
    ASSERT_EQ(instance.aircraftList.front().getNumber(), longNumber);
    AuditResult result;
    FindingKeys keys;
    keys.aircraft = longNumber;
    result.findings = {Finding(Rule::AircraftRange, keys, "sol_rotations.csv", 1, "caf\xc3\xa9 \xff\xc3 at " + longNumber)};
    result.errors = 1;
    const std::string page = pageOf(instance, result);

    const std::string shown = ">" + std::string(HtmlBuffer::kShownIdentifier, 'Q') + "\u2026</span>";
    EXPECT_GE(countOf(page, "<span title=\"" + longNumber + "\">" + shown.substr(1)), 2u)
        << "the chart row's head and the findings table's aircraft link";
    // The whole number stands only in hovers, attributes and the message, which wraps.
    EXPECT_EQ(countOf(page, ">" + longNumber + "<"), 0u);
    EXPECT_NE(page.find("overflow-wrap:anywhere}"), std::string::npos);
    EXPECT_NE(page.find("caf\xc3\xa9 \xef\xbf\xbd\xef\xbf\xbd at "), std::string::npos);
    EXPECT_EQ(page.find('\xff'), std::string::npos);
}

// The costs as a user compares them: the very lines the checker prints for the example.
TEST(HtmlReport, CostLinesAreTheCheckersLines) {
    const checker_run::RunResult run = checker_run::runChecker(EXAMPLES_DIR, ".");
    ASSERT_EQ(run.status, 0) << run.err;
    CollectingDiagnosticSink sink;
    const Instance instance = loadInstance(InputLocation::oneDirectory(EXAMPLES_DIR), sink);
    AuditResult result;
    CostShares shares;
    result.costs = evaluateCosts(instance, sink, shares);
    result.itineraries = std::move(shares.itineraries);
    const std::string page = pageOf(instance, result);

    std::istringstream lines(run.out);
    std::vector<std::string> report;
    for (std::string line; std::getline(lines, line);) {
        report.push_back(line);
    }
    ASSERT_GE(report.size(), 11u);
    report.erase(report.begin(), report.end() - 11);
    report.erase(report.begin() + 9); // the empty line before the total
    std::size_t from = 0;
    for (const std::string& line : report) {
        const std::size_t colon = line.rfind(": ");
        ASSERT_NE(colon, std::string::npos) << line;
        const std::string cells = "<td class=\"label\">" + line.substr(0, colon + 1) + "</td><td class=\"num\">" +
                                  line.substr(colon + 2) + "</td>";
        const std::size_t at = page.find(cells, from);
        EXPECT_NE(at, std::string::npos) << "missing or out of order: " << line;
        from = at == std::string::npos ? from : at;
    }
}

ItineraryCost itineraryCost(int number, double delay, double delayCompensation) {
    ItineraryCost cost;
    cost.itinerary = number;
    cost.passengers = 10;
    cost.delayMinutes = 60;
    cost.delay = delay;
    cost.delayCompensation = delayCompensation;
    return cost;
}

// Itinerary numbers in the passenger table, top to bottom.
std::vector<int> listedItineraries(const std::string& page) {
    std::vector<int> numbers;
    const std::string rowStart = "<tr><td class=\"num\">";
    for (std::size_t at = page.find(rowStart, page.find("id=\"passengers\"")); at != std::string::npos;
         at = page.find(rowStart, at + 1)) {
        numbers.push_back(std::stoi(page.substr(at + rowStart.size())));
    }
    return numbers;
}

TEST(HtmlReport, ListsTheTwentyItinerariesThatAddMostToTheTotal) {
    AuditResult result;
    result.costs.Alpha = 2.0;
    result.costs.Beta = 1.0;
    std::vector<ItineraryCost> costs = {itineraryCost(500, 0.0, 0.0)}; // adds nothing: not listed
    for (int k = 1; k <= 22; ++k) {
        costs.push_back(itineraryCost(k, 10.0 * k, 0.0));
    }
    // Compensation counts twice (Alpha 2): 7 adds 2000 and leads; 3 and 9 tie at 1500, in file order.
    costs[7].delayCompensation = 1000.0 - costs[7].delay / 2;
    costs[3].delay = 1500.0;
    costs[9].delay = 1500.0;
    for (const ItineraryCost& cost : costs) {
        result.itineraries.push_back(cost);
    }
    const std::vector<int> listed = listedItineraries(pageOf(fatesInstance(), result));
    const std::vector<int> expected = {7, 3, 9, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 8, 6, 5, 4};
    EXPECT_EQ(listed, expected);
}

// The outcome column says what happened, not the cost line it went to.
TEST(HtmlReport, OutcomesNameWhatHappenedToThePassengers) {
    AuditResult result;
    result.costs.Beta = 1.0;
    struct Case {
        bool cancelled;
        bool misrouted;
        long long delay;
        double downgrading;
        const char* outcome;
    };
    const Case cases[] = {
        {true, false, 0, 0.0, "cancelled"},
        {true, true, 0, 0.0, "misrouted"},
        {false, false, 45, 0.0, "delayed by 45 min"},
        {false, false, 45, 5.0, "delayed by 45 min, downgraded"},
        {false, false, 0, 5.0, "downgraded"},
    };
    for (const Case& c : cases) {
        ItineraryCost cost = itineraryCost(static_cast<int>(result.itineraries.size()) + 1, 10.0, 0.0);
        cost.cancelled = c.cancelled;
        cost.misrouted = c.misrouted;
        cost.delayMinutes = c.delay;
        cost.downgrading = c.downgrading;
        result.itineraries.push_back(cost);
    }
    const std::string page = pageOf(fatesInstance(), result);
    for (const Case& c : cases) {
        EXPECT_NE(page.find("</td><td>" + std::string(c.outcome) + "</td>"), std::string::npos) << c.outcome;
    }
}

// A fleet over the drawing limit: rows without change or finding are counted and listed, not
// drawn, rows past the first screen wait as inert text, and the page stays small per flight.
TEST(HtmlReport, LargeFleetDrawsOnlyTheRowsThatNeedAttention) {
    checker_run::TempDir directory;
    ASSERT_TRUE(directory.ok());
    instance_generator::InstanceOptions options;
    options.size = 3;
    instance_generator::writeInstance(directory.path().string(), options);
    CollectingDiagnosticSink sink;
    const Instance instance = loadInstance(InputLocation::oneDirectory(directory.path().string()), sink);
    ASSERT_GT(instance.aircraftList.size(), kFullChartAircraft);
    AuditResult result;
    const std::string page = pageOf(instance, result);
    const RotationChart chart = buildRotationChart(instance, result);

    ASSERT_FALSE(chart.summarisedRows.empty());
    EXPECT_EQ(chart.drawnRows.size() + chart.summarisedRows.size(), chart.rows.size());
    for (const std::size_t row : chart.summarisedRows) {
        EXPECT_FALSE(chart.rows[row].changed);
    }
    EXPECT_NE(page.find(std::to_string(chart.summarisedRows.size()) +
                        " aircraft without any change or finding are not drawn"),
              std::string::npos);
    EXPECT_EQ(countOf(page, "data-aircraft=\""), chart.drawnRows.size());
    ASSERT_GT(chart.drawnRows.size(), kEagerRows);
    EXPECT_EQ(countOf(page, "<script type=\"text/x-lane\"><svg class=\"lane\""), chart.drawnRows.size() - kEagerRows);
    EXPECT_LT(page.size(), 600 * instance.solutionRotations.size());

    // Past its byte budget the chart stops between rows, says so and lists who is missing.
    std::ostringstream out;
    std::size_t rows = 0;
    {
        HtmlBuffer html(out);
        rows = writeRotationChart(html, chart, result, 20'000);
    }
    const std::string cut = out.str();
    ASSERT_LT(rows, chart.drawnRows.size());
    EXPECT_GT(rows, 0u);
    EXPECT_EQ(countOf(cut, "data-aircraft=\""), rows);
    EXPECT_NE(cut.find(std::to_string(chart.drawnRows.size() - rows) + " more aircraft with changes or findings are "
                                                                       "not drawn"),
              std::string::npos);
    EXPECT_NE(cut.find(" " + chart.rows[chart.drawnRows.back()].aircraft + "</p></details>"), std::string::npos);
    EXPECT_LT(cut.size(), 40'000u);
}

} // namespace
} // namespace ZORLAN
