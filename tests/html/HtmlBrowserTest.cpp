// The page of `audit --html` as a browser renders it: headless Chromium takes its DOM and a
// screenshot. One row per aircraft, a bar per flown flight, an outline on every flight with an
// error finding (red when new, grey when the plan has it too), rows ranked, the chart fitting a
// 1,400 px window, every in-page link landing on an element, and a screenshot that is not blank.
// A probe script added to the page reports what only the live page knows. Skipped only when
// Chromium is absent.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "../e2e/CheckerRun.h"
#include "output/HtmlReport.h"
#include "HtmlTestSupport.h"

namespace {

namespace fs = std::filesystem;
using checker_run::readFile;
using checker_run::shellQuoted;
using html_test::countOf;

using html_test::kChromium;
using html_test::runCommand;
constexpr int kWidth = 1400;
constexpr int kHeight = 1400;

std::string chromium(const fs::path& profile, const std::string& action, const fs::path& page) {
    return html_test::chromium(profile, action, page, kWidth, kHeight);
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

// Measures the live page and leaves the figures as JSON in <pre id="probe">, where --dump-dom
// finds them.
const char* const kProbe = R"js(<script>
(function(){
var chart=document.getElementById('chart-rows'),out={rows:[],broken:[],rings:[],links:0};
out.overflow=chart?chart.scrollWidth-chart.clientWidth:-1;
var rows=chart?chart.querySelectorAll('.row[data-k]'):[];
for(var i=0;i<rows.length;i++)out.rows.push([rows[i].getAttribute('data-aircraft'),rows[i].className]);
var links=document.querySelectorAll('a[href^="#"],use[href^="#"]');out.links=links.length;
for(var i=0;i<links.length;i++){var id=decodeURIComponent(links[i].getAttribute('href').slice(1));
if(!document.getElementById(id))out.broken.push(id);}
var rings=document.querySelectorAll('rect.ring');
for(var i=0;i<rings.length;i++){var g=rings[i].parentNode;
out.rings.push([g.getAttribute('class'),getComputedStyle(rings[i]).stroke,g.closest('.row')?g.closest('.row').getAttribute('data-aircraft'):'']);}
var pre=document.createElement('pre');pre.id='probe';pre.textContent=JSON.stringify(out);document.body.appendChild(pre);
})();
</script>
)js";

void addProbe(const fs::path& page) {
    const std::string text = readFile(page);
    std::ofstream(page, std::ios::binary | std::ios::trunc) << text << kProbe;
}

nlohmann::json probeOf(const std::string& document) {
    const std::string open = "<pre id=\"probe\">";
    const std::size_t from = document.find(open);
    const std::size_t to = document.find("</pre>", from);
    if (from == std::string::npos || to == std::string::npos) {
        ADD_FAILURE() << "the probe did not run";
        return nlohmann::json::object();
    }
    std::string text = document.substr(from + open.size(), to - from - open.size());
    for (const auto& entity : {std::make_pair("&lt;", "<"), std::make_pair("&gt;", ">"), std::make_pair("&quot;", "\""),
                               std::make_pair("&amp;", "&")}) {
        for (std::size_t at = text.find(entity.first); at != std::string::npos;
             at = text.find(entity.first, at + 1)) {
            text.replace(at, std::string(entity.first).size(), entity.second);
        }
    }
    return nlohmann::json::parse(text);
}

// What every page must hold whatever its data: the chart fits the window, links land, and the
// rows with new errors come first.
void expectFitsLinksAndRanking(const nlohmann::json& probe) {
    EXPECT_LE(probe.at("overflow").get<int>(), 0) << "the chart scrolls sideways at " << kWidth << " px";
    EXPECT_GT(probe.at("links").get<int>(), 0);
    EXPECT_TRUE(probe.at("broken").empty()) << "links to nothing: " << probe.at("broken").dump();
    bool pastNewErrors = false;
    for (const auto& row : probe.at("rows")) {
        const bool bad = (" " + row[1].get<std::string>() + " ").find(" bad ") != std::string::npos;
        EXPECT_FALSE(bad && pastNewErrors) << row[0] << " has new errors but is ranked after a row without";
        pastNewErrors = pastNewErrors || !bad;
    }
}

// dd/mm/yy, as the page writes dates, from the JSON's yyyy-mm-dd.
std::string pageDate(const std::string& iso) {
    return iso.size() == 10 ? iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(2, 2) : iso;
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
    const int status = runCommand(shellQuoted(AUDIT_PATH) + " --json --html " + shellQuoted(page.string()) + " " +
                           shellQuoted(c.directory) + " > " + shellQuoted(json.string()) + " 2>/dev/null");
    ASSERT_TRUE(status == 0 || status == 1) << "audit exit status " << status;
    addProbe(page);

    const html_test::RenderedPage rendered = html_test::renderPage(work.path(), page, kWidth, kHeight);
    ASSERT_TRUE(rendered.rendered) << "headless Chromium failed";

    // The chart as the browser built it, from its first row to the findings.
    const std::string& document = rendered.dom;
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
        const std::string date = pageDate(finding.at("date").get<std::string>());
        outlinedFlights.emplace(flight, date);
        const bool inherited = finding.value("inherited", false);
        const std::string rule = std::regex_replace(finding.at("rule").get<std::string>(), std::regex("\\."), "\\.");
        const std::regex bar("<g class=\"(fl|pl) [a-z]+ (err|inh)\" data-flight=\"" + flight + "\" data-date=\"" +
                             date + "\"><title>[^<]*\nerror " + rule + (inherited ? " \\(as planned\\)" : "") +
                             ": ");
        EXPECT_TRUE(std::regex_search(chart, bar)) << "no outline for " << finding.dump();
    }
    EXPECT_EQ(countOf(chart, " err\" data-flight=") + countOf(chart, " inh\" data-flight="), outlinedFlights.size());
    EXPECT_EQ(countOf(chart, "class=\"ring\""), outlinedFlights.size());
    EXPECT_FALSE(std::regex_search(document, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}"))) << "a date not in dd/mm/yy";

    expectFitsLinksAndRanking(probeOf(document));

    const PngFacts png = pngFacts(rendered.png);
    ASSERT_TRUE(png.valid) << "not a PNG";
    EXPECT_EQ(png.width, static_cast<std::uint32_t>(kWidth));
    EXPECT_EQ(png.height, static_cast<std::uint32_t>(kHeight));
    EXPECT_GT(png.imageBytes, 40'000u) << "the screenshot looks blank";
}

// An error the plan has too is ringed in grey and does not lift its aircraft above one with a
// new error, however many it has.
TEST(PageInChromium, RingsInheritedErrorsGreyAndRanksNewOnesFirst) {
    if (access(kChromium, X_OK) != 0) {
        GTEST_SKIP() << kChromium << " is not installed (Debian package chromium)";
    }
    const ZORLAN::Instance instance = html_test::fatesInstance();
    ZORLAN::AuditResult result;
    const auto add = [&](const char* aircraft, const char* flight, bool inherited) {
        ZORLAN::FindingKeys keys;
        keys.aircraft = aircraft;
        keys.flight = flight;
        keys.date = "2008-03-01";
        ZORLAN::Finding finding(ZORLAN::Rule::SeatsCapacity, keys, "sol_rotations.csv", 0, "too many passengers");
        finding.inherited = inherited;
        result.findings.push_back(finding);
        ++result.errors;
    };
    add("A1", "10", true);
    add("A1", "11", true);
    add("Q4", "40", false);
    result.feasible = false;
    checker_run::TempDir work;
    ASSERT_TRUE(work.ok());
    const fs::path page = work.path() / "audit.html";
    {
        std::ofstream out(page, std::ios::binary);
        ZORLAN::writeHtmlReport(out, instance, result, ZORLAN::HtmlReportInfo{"instance", "solution"});
    }
    addProbe(page);
    const fs::path dom = work.path() / "dom.html";
    ASSERT_EQ(runCommand(chromium(work.path() / "profile", "--dump-dom", page) + " > " + shellQuoted(dom.string()) +
                  " 2>/dev/null"),
              0);
    const nlohmann::json probe = probeOf(readFile(dom));
    expectFitsLinksAndRanking(probe);
    ASSERT_FALSE(probe.at("rows").empty());
    EXPECT_EQ(probe.at("rows")[0][0], "Q4");
    std::map<std::string, std::string> strokes; // aircraft: the colours of its rings
    for (const auto& ring : probe.at("rings")) {
        strokes[ring[2].get<std::string>()] += ring[1].get<std::string>() + ";";
    }
    EXPECT_EQ(strokes["A1"], "rgb(138, 138, 138);rgb(138, 138, 138);");
    EXPECT_EQ(strokes["Q4"], "rgb(208, 0, 0);");
}

INSTANTIATE_TEST_SUITE_P(Chromium, PageInBrowser,
                         ::testing::Values(BrowserCase{"example", EXAMPLES_DIR, 5},
                                           BrowserCase{"fates", html_test::kFatesDir, 5}),
                         [](const ::testing::TestParamInfo<BrowserCase>& info) { return info.param.name; });

} // namespace
