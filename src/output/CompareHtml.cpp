/*
 * Writes a self-contained HTML page comparing two audit runs, BASE and NEW. ComparePage streams
 * its sections through one HtmlBuffer in a fixed order: header, costs, findings, changed-aircraft
 * chart, amounts. The chart takes each changed aircraft's rows from both runs' rotation charts
 * onto BASE's time axis. It renumbers finding indices into one merged list, BASE's first and NEW's
 * offset by BASE's count, and keeps only the fixed and new findings. Cost bars grow from a middle
 * axis, scaled to the largest finite difference.
 */
#include "output/CompareHtml.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "audit/AuditContext.h"
#include "output/HtmlChart.h"
#include "output/HtmlReport.h"
#include "output/HtmlText.h"
#include "output/MoneyText.h"

namespace ZORLAN {

namespace {

// Appended after htmlReportStyle(). The bar cell splits into two halves, and the left half is
// right-aligned against a border that forms the middle axis, so decreases grow left and increases
// right.
const char* const kCompareStyle = R"css(
table.delta td.bar{width:34%;padding:0}
table.delta td.bar div{display:flex;height:14px}
table.delta td.bar div span{display:block;height:14px}
table.delta td.bar .half{flex:1 1 0;display:flex}
table.delta td.bar .half.left{justify-content:flex-end;border-right:1px solid var(--ink)}
span.up{background:#D55E00}
span.down{background:#009E73;background-image:repeating-linear-gradient(45deg,transparent 0 3px,#5CC9A7 3px 5px)}
ul.changes{padding-left:18px}
)css";

// Used both as the cell's text and as a class of the finding row; any severity other than Error
// and Warning reads "info".
const char* severityWord(Severity severity) {
    return severity == Severity::Error ? "error" : severity == Severity::Warning ? "warning" : "info";
}

// The rows of the changed aircraft from both solutions' charts on one axis, BASE above NEW. A
// row's marks keep only the findings that changed: the fixed ones on BASE's, the new ones on NEW's.
struct PairedChart {
    // The rows' finding indices point into `findings` below, not into either run's own result.
    RotationChart chart;
    AuditResult findings; // BASE's findings, then NEW's
};

// Keeps only the row's findings listed in `kept`, which are indices into one run's own findings.
// Each kept index is moved by `offset` into the merged list; with offset 40, NEW's finding 3
// becomes 43. The bar flags and row counts are then rebuilt from what is left. `onRow` is a set,
// so a finding on several bars counts once.
void keepFindings(ChartRow& row, const std::set<std::size_t>& kept, std::size_t offset,
                  const AuditResult& merged) {
    std::set<std::size_t> onRow;
    const auto filter = [&](std::vector<std::size_t>& indices) {
        std::vector<std::size_t> left;
        for (const std::size_t index : indices) {
            if (kept.count(index) != 0) {
                left.push_back(index + offset);
                onRow.insert(index + offset);
            }
        }
        indices.swap(left);
    };
    for (std::vector<ChartBar>* bars : {&row.planned, &row.flown}) {
        for (ChartBar& bar : *bars) {
            filter(bar.findings);
            // Flags are cleared and rebuilt, since a dropped finding may have been a bar's only
            // error.
            bar.error = bar.warning = false;
            for (const std::size_t index : bar.findings) {
                bar.error = bar.error || merged.findings[index].severity == Severity::Error;
                bar.warning = bar.warning || merged.findings[index].severity == Severity::Warning;
            }
        }
    }
    filter(row.rowFindings);
    row.errors = row.warnings = row.infos = 0;
    for (const std::size_t index : onRow) {
        const Severity severity = merged.findings[index].severity;
        ++(severity == Severity::Error ? row.errors : severity == Severity::Warning ? row.warnings : row.infos);
    }
}

// Adds `minutes` to every time on the row, its bars' flown and planned times and its maintenance
// window alike, moving it to another chart's axis.
void shiftRow(ChartRow& row, long long minutes) {
    for (std::vector<ChartBar>* bars : {&row.planned, &row.flown}) {
        for (ChartBar& bar : *bars) {
            bar.departure += minutes;
            bar.arrival += minutes;
            bar.plannedDeparture += minutes;
            bar.plannedArrival += minutes;
        }
    }
    row.maintenanceStart += minutes;
    row.maintenanceEnd += minutes;
}

PairedChart pairRows(const AuditRun& base, const AuditRun& candidate, const Comparison& comparison) {
    PairedChart paired;
    // BASE's findings first, so BASE's indices stay as they are and NEW's move by `offset`.
    paired.findings.findings = base.result.findings;
    paired.findings.findings.insert(paired.findings.findings.end(), candidate.result.findings.begin(),
                                    candidate.result.findings.end());
    const std::size_t offset = base.result.findings.size();
    // Every row is wanted: changed aircraft only are taken, however large the fleet.
    const std::size_t everyRow = static_cast<std::size_t>(-1);
    const RotationChart baseChart = buildRotationChart(base.instance, base.result, everyRow);
    const RotationChart candidateChart = buildRotationChart(candidate.instance, candidate.result, everyRow);
    RotationChart& chart = paired.chart;
    chart.hasAxis = baseChart.hasAxis || candidateChart.hasAxis;
    // The axis is BASE's when it has one, otherwise NEW's.
    const RotationChart& axisFrom = baseChart.hasAxis ? baseChart : candidateChart;
    chart.originDate = axisFrom.originDate;
    chart.start = axisFrom.start;
    chart.end = axisFrom.end;
    chart.hasWindow = axisFrom.hasWindow;
    chart.windowStart = axisFrom.windowStart;
    chart.windowEnd = axisFrom.windowEnd;
    long long shift = 0;
    if (baseChart.hasAxis && candidateChart.hasAxis) {
        // Chart times are minutes from each chart's origin date, so this moves NEW's times onto
        // BASE's axis. For example, an origin one day later gives 1440, and NEW's minute 60
        // becomes 1500. Start and end then widen to cover both charts.
        shift = (candidateChart.originDate - baseChart.originDate).days() * 1440LL;
        chart.start = std::min(chart.start, candidateChart.start + shift);
        chart.end = std::max(chart.end, candidateChart.end + shift);
    }
    // Used below as indices into BASE's own findings (fixed) and NEW's (added).
    const std::set<std::size_t> fixed(comparison.findings.fixedAt.begin(), comparison.findings.fixedAt.end());
    const std::set<std::size_t> added(comparison.findings.addedAt.begin(), comparison.findings.addedAt.end());
    // A linear search by aircraft; null when that run's chart has no row for it.
    const auto rowOf = [](const RotationChart& from, const std::string& aircraft) -> const ChartRow* {
        for (const ChartRow& row : from.rows) {
            if (row.aircraft == aircraft) {
                return &row;
            }
        }
        return nullptr;
    };
    for (const AircraftChange& change : comparison.aircraft) {
        const ChartRow* baseRow = rowOf(baseChart, change.aircraft);
        const ChartRow* candidateRow = rowOf(candidateChart, change.aircraft);
        // A run without the aircraft gives an empty row; its label then says "not in aircraft.csv"
        // in place of a model.
        ChartRow before = baseRow != nullptr ? *baseRow : ChartRow();
        ChartRow after = candidateRow != nullptr ? *candidateRow : ChartRow();
        // Each row's label says which solution it shows.
        before.aircraft = after.aircraft = change.aircraft;
        before.model = "BASE \u00b7 " + (before.known ? before.model : std::string("not in aircraft.csv"));
        after.model = "NEW \u00b7 " + (after.known ? after.model : std::string("not in aircraft.csv"));
        before.known = after.known = true;
        keepFindings(before, fixed, 0, paired.findings);
        keepFindings(after, added, offset, paired.findings);
        // Only NEW's row moves: `shift` is nonzero only when both charts have an axis, and then
        // the axis is BASE's.
        shiftRow(after, shift);
        before.changed = after.changed = true;
        // The index is taken before the push, so it is the new row's own; each aircraft's BASE and
        // NEW rows sit next to each other.
        chart.drawnRows.push_back(chart.rows.size());
        chart.rows.push_back(std::move(before));
        chart.drawnRows.push_back(chart.rows.size());
        chart.rows.push_back(std::move(after));
    }
    for (ChartRow& row : chart.rows) {
        for (std::vector<ChartBar>* bars : {&row.planned, &row.flown}) {
            for (ChartBar& bar : *bars) {
                // Recomputed against the widened axis: a bar is drawn when it overlaps [start,
                // end] at all.
                bar.drawn = bar.arrival >= chart.start && bar.departure <= chart.end;
            }
        }
    }
    return paired;
}

class ComparePage {
public:
    ComparePage(std::ostream& out, const AuditRun& base, const AuditRun& candidate, const Comparison& comparison,
                const ComparePageInfo& info)
        : html(out), base(base), candidate(candidate), comparison(comparison), info(info) {}

    void write() {
        html.raw("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n");
        html.raw("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>");
        html.text("Comparison: " + info.basePath + " \u2192 " + info.candidatePath).raw("</title>\n<style>");
        html.raw(htmlReportStyle()).raw(kCompareStyle).raw("</style>\n</head>\n<body>\n");
        writeChartDefinitions(html);
        writeHeader();
        writeCosts();
        writeFindings();
        writeChart();
        writeAmounts();
        html.raw("<footer>Written by <code>compare --html</code>. The page is self-contained: it needs no network "
                 "and no other file.</footer>\n</body>\n</html>\n");
        // The final flush passes whatever HtmlBuffer still holds to `out`.
        html.flush();
    }

private:
    void writeHeader() {
        html.raw("<header>\n<h1>Comparison of two solutions</h1>\n<p><span class=\"verdict ");
        html.raw(comparison.worse ? "bad\">\u2716 worse" : "ok\">\u2714 not worse").raw("</span>");
        html.raw("<span class=\"counts\">").text("total " + signedMoney(comparison.total.delta) + ", " +
                                               std::to_string(comparison.findings.fixed.size()) + " fixed, " +
                                               std::to_string(comparison.findings.added.size()) + " new findings");
        html.raw("</span></p>\n<dl class=\"paths\"><dt>Instance</dt><dd><code>").text(info.instancePath);
        html.raw("</code></dd><dt>BASE</dt><dd><code>").text(info.basePath);
        html.raw("</code></dd><dt>NEW</dt><dd><code>").text(info.candidatePath).raw("</code></dd></dl>\n");
        html.raw("<nav><a href=\"#costs\">Costs</a><a href=\"#findings\">Findings</a><a href=\"#chart\">Changed "
                 "aircraft</a><a href=\"#amounts\">Amounts</a></nav>\n</header>\n");
    }

    // Each line's difference as a bar from a middle axis: right and orange where NEW costs more,
    // left and green (hatched) where it costs less. The decrease counts against the total.
    void writeCosts() {
        // A non-finite difference is left out of the scale so that it cannot flatten every other
        // bar; all differences zero leaves `largest` at 0, and then no bar has width.
        double largest = 0.0;
        for (const AmountChange& line : comparison.lines) {
            largest = std::isfinite(line.delta) ? std::max(largest, std::fabs(line.delta)) : largest;
        }
        html.raw("<section id=\"costs\"><h2>Costs</h2>\n<table class=\"costs delta\"><thead><tr><th>Line</th>"
                 "<th class=\"num\">BASE</th><th class=\"num\">NEW</th><th class=\"num\">Difference</th>"
                 "<th>Lower \u2190 \u2192 higher</th></tr></thead><tbody>\n");
        for (std::size_t index = 0; index < kComparedLineCount; ++index) {
            const AmountChange& line = comparison.lines[index];
            // The operating-cost decrease line is found by its member pointer; its sign is flipped
            // for colour, since a larger decrease lowers the total.
            const bool subtracted = kCostLines[index].amount == &CostReport::decreaseOperatingCost;
            writeCostRow(kCostLines[index].label, line, largest, subtracted);
        }
        html.raw("<tr class=\"total\"><td class=\"label\">Total Cost</td><td class=\"num\">")
            .text(money(comparison.total.base));
        html.raw("</td><td class=\"num\">").text(money(comparison.total.candidate)).raw("</td><td class=\"num\">");
        html.text(signedMoney(comparison.total.delta)).raw("</td><td></td></tr>\n</tbody></table>\n");
        html.raw("<p class=\"note\">Bars are the lines' differences, unweighted; orange where NEW's total grows "
                 "by it, green where it shrinks (a larger decrease lowers the total).</p></section>\n");
    }

    void writeCostRow(const char* label, const AmountChange& line, double largest, bool subtracted) {
        const double effect = subtracted ? -line.delta : line.delta;
        const double percent =
            largest > 0.0 && std::isfinite(line.delta) ? 100.0 * std::fabs(line.delta) / largest : 0.0;
        // The width is in tenths of a percent. For example, a difference of 250 against a largest
        // of 1000 gives 25% and then 250, written out by tenths().
        const long long width = std::lround(percent * 10.0);
        html.raw("<tr><td class=\"label\">").text(label).raw("</td><td class=\"num\">").text(money(line.base));
        html.raw("</td><td class=\"num\">").text(money(line.candidate)).raw("</td><td class=\"num\">");
        html.text(signedMoney(line.delta)).raw("</td><td class=\"bar\"><div><span class=\"half left\">");
        // A negative difference draws in the left half and a positive one in the right; a zero or
        // NaN difference draws nothing. The colour follows the effect on the total, so a rise in
        // the decrease line draws right but green.
        if (line.delta < 0.0) {
            html.raw("<span class=\"").raw(effect > 0.0 ? "up" : "down").raw("\" style=\"width:").tenths(width);
            html.raw("%\"></span>");
        }
        html.raw("</span><span class=\"half\">");
        if (line.delta > 0.0) {
            html.raw("<span class=\"").raw(effect > 0.0 ? "up" : "down").raw("\" style=\"width:").tenths(width);
            html.raw("%\"></span>");
        }
        html.raw("</span></div></td></tr>\n");
    }

    void writeFindingList(const char* heading, const char* mark, const std::vector<Finding>& findings) {
        html.raw("<h3>").text(std::string(heading) + " (" + std::to_string(findings.size()) + ")").raw("</h3>\n");
        if (findings.empty()) {
            html.raw("<p>None.</p>\n");
            return;
        }
        html.raw("<table class=\"findings\"><thead><tr><th></th><th>Rule</th><th>Where</th><th>Message</th></tr>"
                 "</thead><tbody>\n");
        for (const Finding& finding : findings) {
            html.raw("<tr class=\"").raw(mark).raw(" ").raw(severityWord(finding.severity)).raw("\"><td>");
            html.raw(severityWord(finding.severity)).raw("</td><td><code>").text(finding.id());
            std::string where(finding.file());
            if (finding.line > 0) {
                where += ':';
                where += std::to_string(finding.line);
            }
            html.raw("</code></td><td>").text(where);
            html.raw("</td><td>").text(finding.message()).raw("</td></tr>\n");
        }
        html.raw("</tbody></table>\n");
    }

    void writeFindings() {
        const FindingChanges& findings = comparison.findings;
        html.raw("<section id=\"findings\"><h2>Findings</h2>\n<p class=\"note\">");
        html.text(std::to_string(findings.kept) + " kept (matched by rule and keys)");
        // Inherited findings are mentioned only when either run has any.
        if (findings.inheritedBase + findings.inheritedCandidate > 0) {
            html.text("; inherited from the plan, apart: " + std::to_string(findings.inheritedBase) + " in BASE, " +
                      std::to_string(findings.inheritedCandidate) + " in NEW");
        }
        html.raw(".</p>\n");
        writeFindingList("Fixed", "fixed", findings.fixed);
        writeFindingList("New", "new", findings.added);
        html.raw("</section>\n");
    }

    void writeChart() {
        html.raw("<section id=\"chart\"><h2>Changed aircraft</h2>\n");
        // With no changed aircraft, the paired chart is never built.
        if (comparison.aircraft.empty()) {
            html.raw("<p>No aircraft's rotation changed.</p></section>\n");
            return;
        }
        html.raw("<p class=\"note\">").text(std::to_string(comparison.aircraft.size()) +
                                            " aircraft whose rotation changed, BASE above NEW. Marks show the "
                                            "findings fixed (on BASE) and new (on NEW).");
        html.raw("</p>\n<ul class=\"changes\">");
        for (const AircraftChange& change : comparison.aircraft) {
            html.raw("<li><b>").text(change.aircraft).raw("</b>: ");
            html.text(std::to_string(change.added.size()) + " added, " + std::to_string(change.removed.size()) +
                      " removed, " + std::to_string(change.retimed.size()) + " retimed");
            html.raw("</li>");
        }
        html.raw("</ul>\n");
        writeChartLegend(html);
        // The paired chart is built only here, since only this section draws it.
        const PairedChart paired = pairRows(base, candidate, comparison);
        writeRotationChart(html, paired.chart, paired.findings);
        html.raw("</section>\n");
    }

    void writeAmounts() {
        html.raw("<section id=\"amounts\"><h2>Amounts that moved most</h2>\n");
        html.raw("<table class=\"costs\"><thead><tr><th>What</th><th class=\"num\">Change of the total</th></tr>"
                 "</thead><tbody>\n");
        // Itineraries, then flights, then airports, each in the order the comparison holds them.
        for (const ItineraryChange& change : comparison.itineraries) {
            amountRow("itinerary " + std::to_string(change.itinerary), change.weightedDelta);
        }
        for (const FlightChange& change : comparison.flights) {
            amountRow("flight " + std::to_string(change.flight) + " on " + formatDate(change.date) + " (" +
                          change.aircraft + ")",
                      change.weightedDelta);
        }
        for (const AirportChange& change : comparison.airports) {
            amountRow("airport " + change.airport, change.weightedDelta);
        }
        // Counts of everything that changed, which may be more than the rows listed above.
        html.raw("</tbody></table>\n<p class=\"note\">").text(
            std::to_string(comparison.itinerariesChanged) + " itineraries, " +
            std::to_string(comparison.flightsChanged) + " flights and " + std::to_string(comparison.airportsChanged) +
            " airports changed; ");
        html.raw("<code>compare --json</code> gives each line's difference.</p></section>\n");
    }

    void amountRow(const std::string& what, double delta) {
        html.raw("<tr><td class=\"label\">").text(what).raw("</td><td class=\"num\">").text(signedMoney(delta));
        html.raw("</td></tr>\n");
    }

    HtmlBuffer html;
    const AuditRun& base;
    const AuditRun& candidate;
    const Comparison& comparison;
    const ComparePageInfo& info;
};

} // namespace

void writeCompareHtml(std::ostream& out, const AuditRun& base, const AuditRun& candidate,
                      const Comparison& comparison, const ComparePageInfo& info) {
    // A temporary page: write() produces the whole document in one call.
    ComparePage(out, base, candidate, comparison, info).write();
}

} // namespace ZORLAN
