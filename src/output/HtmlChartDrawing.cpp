// Drawing the rotation chart: the axis, a row per aircraft, the legend and the shared patterns.

#include <algorithm>
#include <string>
#include <unordered_map>

#include <boost/date_time/gregorian/gregorian_types.hpp>

#include "output/HtmlChart.h"
#include "output/HtmlChartTime.h"

namespace ZORLAN {

// Drawing. One SVG per row so that rows can be linked, filtered and keep their aircraft in view
// while scrolling; all share the axis's width and scale.
namespace {

using boost::gregorian::date;
using namespace chart_time;

constexpr int kRowHeight = 46;
constexpr int kMarkTop = 0;    // disruption and error marks
constexpr int kPlannedTop = 9; // planned lane
constexpr int kPlannedHeight = 8;
constexpr int kFlownTop = 20; // flown lane
constexpr int kFlownHeight = 24;
constexpr int kAxisHeight = 34;
constexpr int kNumberFont = 10; // px, monospace: a character is 0.6 em wide
constexpr int kAirportFont = 8;
constexpr std::size_t kTitleFindings = 8;

// Text width in tenths of a pixel for monospace text of `size` px.
long long textWidth(std::size_t characters, int size) { return static_cast<long long>(characters) * size * 6; }

class ChartWriter {
public:
    ChartWriter(HtmlBuffer& html, const RotationChart& chart, const AuditResult& result, std::size_t budget)
        : html(html), chart(chart), result(result), budgetEnd(html.written() + budget) {
        const long long hours = (chart.end - chart.start) / 60;
        pxPerHourTenths = std::clamp<long long>(17000 / std::max<long long>(hours, 1), 40, 400);
        width = hours * pxPerHourTenths;
    }

    // Returns how many of chart.drawnRows it drew: it stops at the byte budget.
    std::size_t write() {
        html.raw("<div class=\"chart\" id=\"chart-rows\">\n");
        writeAxis();
        std::size_t rows = 0;
        for (const std::size_t r : chart.drawnRows) {
            if (html.written() >= budgetEnd) {
                break;
            }
            writeRow(r);
            ++rows;
        }
        html.raw("</div>\n");
        std::size_t flightsLeft = flightsLeftOut;
        for (std::size_t i = rows; i < chart.drawnRows.size(); ++i) {
            flightsLeft += chart.rows[chart.drawnRows[i]].flown.size();
        }
        if (rows < chart.drawnRows.size() || flightsLeftOut > 0) {
            html.raw("<p class=\"note\"><strong>The chart stops here to keep the page small</strong>: ");
            html.num(static_cast<long long>(flightsLeft)).raw(" flown flights");
            if (rows < chart.drawnRows.size()) {
                html.raw(" and ").num(static_cast<long long>(chart.drawnRows.size() - rows));
                html.raw(" more aircraft with changes or findings are not drawn. <code>audit --json</code> has their "
                         "findings.</p>\n<details><summary>The aircraft not drawn</summary><p class=\"summary-list\">");
                for (std::size_t i = rows; i < chart.drawnRows.size(); ++i) {
                    html.raw(i == rows ? "" : " ").identifier(chart.rows[chart.drawnRows[i]].aircraft);
                }
                html.raw("</p></details>\n");
            } else {
                html.raw(" are not drawn.</p>\n");
            }
        }
        return rows;
    }

private:
    long long x(long long minute) const {
        return std::clamp<long long>((minute - chart.start) * pxPerHourTenths / 60, 0, width);
    }

    void svgOpen(const char* cssClass, int height) {
        html.raw("<svg class=\"").raw(cssClass).raw("\" width=\"").tenths(width).raw("\" height=\"").num(height);
        html.raw("\" viewBox=\"0 0 ").tenths(width).raw(" ").num(height).raw("\">");
    }

    void rect(const char* cssClass, long long from, long long to, int top, int height) {
        html.raw("<rect");
        if (cssClass != nullptr) {
            html.raw(" class=\"").raw(cssClass).raw("\"");
        }
        html.raw(" x=\"").tenths(from).raw("\" y=\"").num(top).raw("\" width=\"").tenths(std::max(to - from, 10LL));
        html.raw("\" height=\"").num(height).raw("\"/>");
    }

    // The window shade and the midnight lines behind every row.
    void writeBackground(int height) {
        if (chart.hasWindow && chart.windowEnd > chart.start && chart.windowStart < chart.end) {
            rect("win", x(chart.windowStart), x(chart.windowEnd), 0, height);
            html.raw("<path class=\"edge\" d=\"M").tenths(x(chart.windowStart)).raw(" 0V").num(height);
            html.raw("M").tenths(x(chart.windowEnd)).raw(" 0V").num(height).raw("\"/>");
        }
        html.raw("<path class=\"day\" d=\"");
        for (long long m = ceilTo(chart.start, kMinutesPerDay); m <= chart.end; m += kMinutesPerDay) {
            html.raw("M").tenths(x(m)).raw(" 0V").num(height);
        }
        html.raw("\"/>");
    }

    std::string clock(long long minute) const {
        const long long days = floorTo(minute, kMinutesPerDay) / kMinutesPerDay;
        const long long inDay = minute - days * kMinutesPerDay;
        return clockText(inDay * 60);
    }

    // The date of a minute of the chart; days repeat, so each is formatted once.
    const std::string& dayOf(long long minute) {
        const long long days = floorTo(minute, kMinutesPerDay) / kMinutesPerDay;
        const auto known = dayText.find(days);
        if (known != dayText.end()) {
            return known->second;
        }
        std::string text;
        try {
            text = isoDate(chart.originDate + boost::gregorian::days(days));
        } catch (const std::exception&) {
            text = "day " + std::to_string(days);
        }
        return dayText.emplace(days, std::move(text)).first->second;
    }

    // "2008-05-11 13:00–18:20", the arrival with its own date when it lands on another day.
    std::string span(long long from, long long to) {
        const std::string& fromDay = dayOf(from);
        const std::string& toDay = dayOf(to);
        return fromDay + " " + clock(from) + "\u2013" + (toDay == fromDay ? "" : toDay + " ") + clock(to);
    }

    void writeAxis() {
        html.raw("<div class=\"row axis\"><div class=\"head\">aircraft</div>");
        svgOpen("lane", kAxisHeight);
        writeBackground(kAxisHeight);
        static const long long kSteps[] = {1, 2, 3, 4, 6, 12, 24};
        long long step = 24;
        for (const long long candidate : kSteps) {
            if (candidate * pxPerHourTenths >= 320) {
                step = candidate;
                break;
            }
        }
        html.raw("<path class=\"tick\" d=\"");
        for (long long m = ceilTo(chart.start, step * 60); m <= chart.end; m += step * 60) {
            html.raw("M").tenths(x(m)).raw(" 20V").num(kAxisHeight);
        }
        html.raw("\"/>");
        for (long long m = ceilTo(chart.start, step * 60); m < chart.end; m += step * 60) {
            if (m % kMinutesPerDay != 0) {
                html.raw("<text class=\"hour\" x=\"").tenths(x(m) + 20).raw("\" y=\"30\">");
                html.raw(twoDigits((m - floorTo(m, kMinutesPerDay)) / 60)).raw("</text>");
            }
        }
        // Day labels at each midnight, and for the first day where the axis starts within it.
        for (long long m = floorTo(chart.start, kMinutesPerDay); m < chart.end; m += kMinutesPerDay) {
            const long long at = m < chart.start ? 0 : x(m);
            const long long room = x(m + kMinutesPerDay) - at; // to the next midnight or the axis's end
            const std::string label = dayLabel(m, room);
            if (textWidth(label.size(), 11) + 60 <= room) {
                html.raw("<text class=\"date\" x=\"").tenths(at + 30).raw("\" y=\"13\">").text(label).raw("</text>");
            }
        }
        html.raw("</svg></div>\n");
    }

    std::string dayLabel(long long minute, long long room) const {
        const long long days = floorTo(minute, kMinutesPerDay) / kMinutesPerDay;
        try {
            const date day = chart.originDate + boost::gregorian::days(days);
            const std::string iso = isoDate(day);
            return room >= 1300 ? std::string(day.day_of_week().as_short_string()) + " " + iso : iso.substr(5);
        } catch (const std::exception&) {
            return "day " + std::to_string(days);
        }
    }

    static const char* severityName(Severity severity) {
        return severity == Severity::Error ? "error" : severity == Severity::Warning ? "warning" : "info";
    }

    // Whole messages for a small fleet; for a large one, what was seen and the limit (the
    // findings table and the JSON output have the messages).
    void appendFindings(std::string& title, const std::vector<std::size_t>& findings) const {
        for (std::size_t i = 0; i < findings.size() && i < kTitleFindings; ++i) {
            const Finding& finding = result.findings[findings[i]];
            title += "\n";
            title += severityName(finding.severity);
            title += " " + finding.rule;
            if (chart.wholeFleet || finding.observed.empty()) {
                title += ": " + finding.message;
            } else {
                title += ": " + finding.observed + (finding.limit.empty() ? "" : ", limit " + finding.limit);
            }
        }
        if (findings.size() > kTitleFindings) {
            title += "\n\u2026 and " + std::to_string(findings.size() - kTitleFindings) + " more";
        }
    }

    std::string titleOf(const ChartBar& bar, bool planned) {
        std::string title = std::to_string(bar.flight) + " " + bar.origin + "\u2192" + bar.destination + ", " +
                            span(bar.departure, bar.arrival);
        switch (bar.fate) {
        case BarFate::Unchanged:
            title += "\nflown as planned";
            break;
        case BarFate::Retimed: {
            const long long shift = bar.departure - bar.plannedDeparture;
            title += "\nretimed: planned " + span(bar.plannedDeparture, bar.plannedArrival) + " (" +
                     (shift >= 0 ? "+" : "") + std::to_string(shift) + " min)";
            break;
        }
        case BarFate::Moved:
            title += "\nmoved here: planned on " + bar.otherAircraft;
            if (bar.plannedDeparture != bar.departure || bar.plannedArrival != bar.arrival) {
                title += ", " + span(bar.plannedDeparture, bar.plannedArrival);
            }
            break;
        case BarFate::New:
            title += "\nnew: not planned on this date";
            break;
        case BarFate::Kept:
            title += "\nplanned here, flown here";
            break;
        case BarFate::Cancelled:
            title += "\nplanned here, cancelled";
            break;
        case BarFate::MovedAway:
            title += "\nplanned here, flown by " + bar.otherAircraft;
            break;
        case BarFate::NotFlown:
            title += "\nplanned here, neither flown nor cancelled";
            break;
        }
        if (bar.disrupted) {
            title += bar.disruptionDelay < 0 ? "\ndisrupted: cancelled by alt_flights.csv"
                                             : "\ndisrupted: delayed " + std::to_string(bar.disruptionDelay) + " min";
        }
        if (bar.line > 0) {
            title +=
                std::string("\n") + (planned ? "rotations.csv" : "sol_rotations.csv") + ":" + std::to_string(bar.line);
        }
        appendFindings(title, bar.findings);
        return title;
    }

    static const char* fateClass(BarFate fate) {
        switch (fate) {
        case BarFate::Unchanged:
            return "unch";
        case BarFate::Retimed:
            return "ret";
        case BarFate::Moved:
            return "mov";
        case BarFate::New:
            return "new";
        case BarFate::Kept:
            return "kept";
        case BarFate::Cancelled:
            return "cxl";
        case BarFate::MovedAway:
            return "away";
        case BarFate::NotFlown:
            return "miss";
        }
        return "unch";
    }

    void openBar(const ChartBar& bar, bool planned) {
        html.raw("<g class=\"").raw(planned ? "pl " : "fl ").raw(fateClass(bar.fate)).raw(bar.error ? " err" : "");
        if (planned && bar.fate == BarFate::Kept && bar.findings.empty() && !bar.disrupted) {
            html.raw("\">"); // the flown bar tells its story; this outline only shows the plan
            return;
        }
        html.raw("\"");
        if (!bar.findings.empty()) { // for tools that look for the flights with findings
            html.raw(" data-flight=\"").num(bar.flight).raw("\" data-date=\"").raw(isoDate(bar.date)).raw("\"");
        }
        html.raw("><title>").text(titleOf(bar, planned)).raw("</title>");
    }

    // A red ring around the bar and a "!" badge over its end: two cues, not colour alone. A
    // warning gets a triangle badge only.
    void writeMarks(const ChartBar& bar, long long from, long long to, int top, int height) {
        if (bar.error) {
            rect("ring", from - 25, to + 25, top - 2, height + 4);
            html.raw("<use href=\"#bang\" x=\"").tenths(std::max(to - 50, from + 50)).raw("\"/>");
        } else if (bar.warning) {
            html.raw("<use href=\"#warn\" x=\"").tenths(std::max(to - 50, from + 50)).raw("\"/>");
        }
        if (bar.disrupted) {
            html.raw("<path class=\"dis\" d=\"M").tenths(from).raw(" ").num(kMarkTop).raw("h8l-4 7z\"/>");
        }
    }

    void writePlanned(const ChartBar& bar) {
        const long long from = x(bar.departure);
        const long long to = x(bar.arrival);
        openBar(bar, true);
        rect(nullptr, from, to, kPlannedTop, kPlannedHeight);
        if (bar.fate == BarFate::Cancelled || bar.fate == BarFate::NotFlown) {
            html.raw("<path class=\"strike\" d=\"M").tenths(from - 30).raw(" ").num(kPlannedTop + kPlannedHeight / 2);
            html.raw("H").tenths(to + 30).raw("\"/>");
            // The flight that is gone, readable without hovering.
            const std::string number = std::to_string(bar.flight);
            if (textWidth(number.size(), kAirportFont) <= to - from - 20) {
                html.raw("<text x=\"").tenths((from + to) / 2).raw("\" y=\"").num(kPlannedTop + kPlannedHeight - 1);
                html.raw("\">").raw(number).raw("</text>");
            }
        }
        writeMarks(bar, from, to, kPlannedTop, kPlannedHeight);
        html.raw("</g>");
    }

    // Flight number and airports on two lines where they fit, the number alone where only it does.
    void writeFlown(const ChartBar& bar) {
        const long long from = x(bar.departure);
        const long long to = x(bar.arrival);
        openBar(bar, false);
        rect(nullptr, from, to, kFlownTop, kFlownHeight);
        const std::string number = std::to_string(bar.flight);
        const std::string airports = bar.origin + "-" + bar.destination;
        const long long room = to - from - 20;
        const long long middle = (from + to) / 2;
        if (textWidth(number.size(), kNumberFont) <= room) {
            const bool both = textWidth(airports.size(), kAirportFont) <= room;
            html.raw("<text x=\"").tenths(middle).raw("\" y=\"").num(both ? kFlownTop + 10 : kFlownTop + 16).raw("\">");
            html.raw(number).raw("</text>");
            if (both) {
                html.raw("<text class=\"ap\" x=\"").tenths(middle).raw("\" y=\"").num(kFlownTop + 20).raw("\">");
                html.text(airports).raw("</text>");
            }
        }
        writeMarks(bar, from, to, kFlownTop, kFlownHeight);
        html.raw("</g>");
    }

    void writeMaintenance(const ChartRow& row) {
        if (!row.hasMaintenance || row.maintenanceEnd < chart.start || row.maintenanceStart > chart.end) {
            return;
        }
        const long long from = x(row.maintenanceStart);
        const long long to = x(row.maintenanceEnd);
        const std::string label = "MX " + row.maintenanceAirport;
        html.raw("<g class=\"mx\"><title>");
        html.text("maintenance at " + row.maintenanceAirport + ", " + span(row.maintenanceStart, row.maintenanceEnd) +
                  "\nflying before it at most " + std::to_string(row.maintenanceMaxFlying) + " min");
        html.raw("</title>");
        rect(nullptr, from, to, kPlannedTop, kFlownTop + kFlownHeight - kPlannedTop);
        if (textWidth(label.size(), kAirportFont) <= to - from - 40) {
            html.raw("<text x=\"").tenths((from + to) / 2).raw("\" y=\"").num(kFlownTop + 15).raw("\">");
            html.text(label).raw("</text>");
        }
        html.raw("</g>");
    }

    void writeRow(std::size_t r) {
        const ChartRow& row = chart.rows[r];
        html.raw("<div class=\"row").raw(row.changed ? " chg" : "").raw(row.hasFindings() ? " fnd" : "");
        html.raw(row.errors > 0 ? " bad" : "").raw("\" id=\"").raw(chartRowId(r)).raw("\" data-aircraft=\"");
        html.text(row.aircraft).raw("\"><div class=\"head\"");
        if (!row.rowFindings.empty()) {
            std::string title = row.aircraft;
            appendFindings(title, row.rowFindings);
            html.raw(" title=\"").text(title).raw("\"");
        }
        html.raw("><b>").identifier(row.aircraft).raw("</b> <span class=\"model\">");
        html.identifier(row.known ? row.model : std::string("not in aircraft.csv")).raw("</span>");
        if (row.errors > 0) {
            html.raw("<span class=\"n e\" title=\"errors\">\u2716")
                .num(static_cast<long long>(row.errors))
                .raw("</span>");
        }
        if (row.warnings > 0) {
            html.raw("<span class=\"n w\" title=\"warnings\">\u25b2")
                .num(static_cast<long long>(row.warnings))
                .raw("</span>");
        }
        if (!row.rowFindings.empty()) {
            html.raw("<span class=\"n r\" title=\"findings about the aircraft, not one flight: hover the name\">");
            html.raw("aircraft").raw("</span>");
        }
        html.raw("</div>");
        svgOpen("lane", kRowHeight);
        writeBackground(kRowHeight);
        writeMaintenance(row);
        for (const ChartBar& bar : row.planned) {
            if (bar.drawn && html.written() < budgetEnd) {
                writePlanned(bar);
            }
        }
        for (const ChartBar& bar : row.flown) {
            if (!bar.drawn) {
                continue;
            }
            if (html.written() < budgetEnd) {
                writeFlown(bar);
            } else {
                ++flightsLeftOut; // one aircraft with more flights than the whole budget
            }
        }
        html.raw("</svg></div>\n");
    }

    HtmlBuffer& html;
    const RotationChart& chart;
    const AuditResult& result;
    long long pxPerHourTenths = 400;
    long long width = 0;
    std::size_t budgetEnd;
    std::size_t flightsLeftOut = 0;
    std::unordered_map<long long, std::string> dayText;
};

} // namespace

// The patterns live in one zero-size SVG; every other SVG of the page refers to them.
void writeChartDefinitions(HtmlBuffer& html) {
    html.raw(R"svg(<svg class="defs" width="0" height="0" aria-hidden="true"><defs>
<pattern id="pt-ret" width="6" height="6" patternUnits="userSpaceOnUse" patternTransform="rotate(45)"><rect width="6" height="6" fill="#E69F00"/><rect width="2" height="6" fill="#F6C869"/></pattern>
<pattern id="pt-mov" width="6" height="6" patternUnits="userSpaceOnUse"><rect width="6" height="6" fill="#0072B2"/><circle cx="3" cy="3" r="1.2" fill="#6FB1DB"/></pattern>
<pattern id="pt-new" width="6" height="6" patternUnits="userSpaceOnUse"><rect width="6" height="6" fill="#009E73"/><path d="M0 3H6M3 0V6" stroke="#5CC9A7" stroke-width="1"/></pattern>
<pattern id="pt-mx" width="6" height="6" patternUnits="userSpaceOnUse" patternTransform="rotate(-45)"><rect width="6" height="6" fill="#EEEEEE"/><rect width="2" height="6" fill="#A6A6A6"/></pattern>
<pattern id="pt-cxl" width="4" height="4" patternUnits="userSpaceOnUse" patternTransform="rotate(45)"><rect width="4" height="4" fill="#FFFFFF"/><rect width="1.5" height="4" fill="#BBBBBB"/></pattern>
<path id="warn" d="M0 0.5L5.5 9.5H-5.5Z" fill="#F0E442" stroke="#000" stroke-width="1"/>
<g id="bang"><circle cy="5" r="5" fill="#D00000" stroke="#fff" stroke-width="1"/><text y="8.5" fill="#fff" text-anchor="middle" font-size="9" font-weight="bold" font-family="sans-serif">!</text></g>
</defs></svg>
)svg");
}

void writeChartLegend(HtmlBuffer& html) {
    struct Entry {
        const char* sample;
        const char* text;
    };
    static const Entry kEntries[] = {
        {R"(<g class="pl kept"><rect x="2" y="6" width="40" height="8"/></g>)", "planned (rotations.csv)"},
        {R"(<g class="fl unch"><rect x="2" y="2" width="40" height="16"/></g>)", "flown as planned"},
        {R"(<g class="fl ret"><rect x="2" y="2" width="40" height="16"/></g>)", "retimed (orange, stripes)"},
        {R"(<g class="fl mov"><rect x="2" y="2" width="40" height="16"/></g>)",
         "moved from another aircraft (blue, dots)"},
        {R"(<g class="fl new"><rect x="2" y="2" width="40" height="16"/></g>)", "new flight (green, grid)"},
        {R"(<g class="pl cxl"><rect x="4" y="6" width="36" height="8"/><path class="strike" d="M1 10H43"/></g>)",
         "cancelled (struck through)"},
        {R"(<g class="pl away"><rect x="2" y="6" width="40" height="8"/></g>)",
         "planned here, flown by another aircraft (dashed)"},
        {R"(<g class="mx"><rect x="2" y="1" width="40" height="18"/></g>)", "maintenance (hatched)"},
        {R"(<path class="dis" d="M4 3h12l-6 10z"/>)", "disrupted by alt_flights.csv"},
        {R"(<g class="fl unch err"><rect class="ring" x="2" y="1" width="40" height="18"/><rect x="5" y="4" width="34" height="12"/><use href="#bang" x="34" y="5"/></g>)",
         "error finding (red ring and !)"},
        {R"(<use href="#warn" x="22" y="5"/>)", "warning finding"},
        {R"(<rect class="win" x="0" y="0" width="44" height="20"/><path class="edge" d="M1 0V20M43 0V20"/>)",
         "recovery window (shaded, dashed edges)"},
    };
    html.raw("<ul class=\"legend\">");
    for (const Entry& entry : kEntries) {
        html.raw("<li><svg width=\"44\" height=\"20\" viewBox=\"0 0 44 20\">").raw(entry.sample).raw("</svg>");
        html.raw(entry.text).raw("</li>");
    }
    html.raw("</ul>\n");
}

std::size_t writeRotationChart(HtmlBuffer& html, const RotationChart& chart, const AuditResult& result,
                               std::size_t budgetBytes) {
    if (!chart.hasAxis) {
        html.raw("<p class=\"note\">Nothing to draw: no flight has a date and the recovery window has none.</p>\n");
        return 0;
    }
    return ChartWriter(html, chart, result, budgetBytes).write();
}

} // namespace ZORLAN
