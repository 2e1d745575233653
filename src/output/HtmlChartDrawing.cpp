// Drawing the rotation chart: the axis, a row per aircraft, the legend and the shared patterns.
//
// Positions along the time axis are percentages of the lane, so that the page can fit the chart
// to the window and zoom it by setting one width (the --lane property); no coordinate is
// recomputed. Labels that need room carry the zoom level from which they fit (q1..q9) and the
// page hides them below it.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <unordered_map>

#include <boost/date_time/gregorian/gregorian_types.hpp>

#include "output/HtmlChart.h"
#include "output/HtmlChartTime.h"

namespace ZORLAN {

namespace {

using boost::gregorian::date;
using namespace chart_time;

// Row layout in px from a row's top: marks start at 0, the planned lane runs from 9 to 17, and the
// flown lane from 20 to 44, all inside the 46 px row. The axis row is 34 px.
constexpr int kRowHeight = 46;
constexpr int kMarkTop = 0;    // disruption and error marks
constexpr int kPlannedTop = 9; // planned lane
constexpr int kPlannedHeight = 8;
constexpr int kFlownTop = 20; // flown lane
constexpr int kFlownHeight = 24;
// This evaluates to 40, so the 3 px load line spans 40 to 43 and stays inside the flown bar, which
// ends at 44.
constexpr int kLoadTop = kFlownTop + kFlownHeight - 4; // the load line at the bar's foot
constexpr int kAxisHeight = 34;
// At 10 px a digit is 6 px wide, so textPixels gives a four-digit flight number 4 × 6 + 4 = 28 px.
constexpr int kNumberFont = 10; // px, monospace: a character is 0.6 em wide
constexpr int kAirportFont = 8;
// Caps how many findings a hover title lists before it ends with a count of the rest.
constexpr std::size_t kTitleFindings = 8;
// This is the highest zoom class a label can carry: level 9 is a lane of 600 × 512 = 307200 px. A
// label that would need more than that is not written at all.
constexpr int kTopZoomLevel = 9;

// Text width in pixels for monospace text of `size` px, with a little room either side.
double textPixels(std::size_t characters, int size) { return static_cast<double>(characters) * size * 0.6 + 4.0; }

// Indexed by cabin 0 to 2, in the same order as a bar's passengers and seats arrays.
const char* const kCabinNames[] = {"F", "B", "E"};

// One writer serves one chart. It keeps a byte budget, counters of what it left out, the rank of
// each row and a cache of formatted dates across all rows it writes.
class ChartWriter {
public:
    // budgetEnd is an absolute position in the page (the bytes already written plus the budget),
    // so spent() compares with it directly. span_ is at least one minute, so at() never divides by
    // zero.
    ChartWriter(HtmlBuffer& page, const RotationChart& chart, const AuditResult& result, std::size_t budget,
                const std::vector<bool>& listed)
        : page(page), html(&page), chart(chart), result(result), listed(listed),
          budgetEnd(page.written() + budget), span_(std::max<long long>(chart.end - chart.start, 1)) {}

    // Returns how many of chart.drawnRows it wrote: it stops at the byte budget.
    std::size_t write(std::size_t eagerRows) {
        // The chart opens with the zoom level and hour step of kFitLanePixels. data-hours gives
        // the chart's length in whole hours, with the minutes divided by 60 and truncated.
        page.raw("<div class=\"chart ").raw(zoomClasses(kFitLanePixels)).raw("\" id=\"chart-rows\" data-hours=\"");
        page.num((chart.end - chart.start) / 60).raw("\" style=\"--shade:").raw(background()).raw("\">\n");
        writeAxis();
        std::size_t rows = 0;
        for (const std::size_t r : chart.drawnRows) {
            // The budget is checked only before each row, so the row that crosses it is still
            // started. Inside a row, writeLane checks the budget bar by bar.
            if (spent() >= budgetEnd) {
                break;
            }
            // Only the first eagerRows rows get their lanes as live SVG; the rest are deferred, as
            // writeRow describes.
            writeRow(r, rows < eagerRows);
            ++rows;
        }
        page.raw("</div>\n");
        // flightsLeft adds every flown bar of the rows not written to the bars that written rows
        // had to skip. For example, 3 skipped in a written row plus unwritten rows with 10 and 7
        // flown bars give 20.
        std::size_t flightsLeft = flightsLeftOut;
        for (std::size_t i = rows; i < chart.drawnRows.size(); ++i) {
            flightsLeft += chart.rows[chart.drawnRows[i]].flown.size();
        }
        // The note appears when whole rows were left out or when a written row lost bars. Only the
        // first case lists the aircraft.
        if (rows < chart.drawnRows.size() || flightsLeftOut > 0) {
            page.raw("<p class=\"note\"><strong>The chart stops here to keep the page small</strong>: ");
            page.num(static_cast<long long>(flightsLeft)).raw(" flown flights");
            if (rows < chart.drawnRows.size()) {
                page.raw(" and ").num(static_cast<long long>(chart.drawnRows.size() - rows));
                page.raw(" more aircraft with changes or findings are not drawn. <code>audit --json</code> has their "
                         "findings.</p>\n<details><summary>The aircraft not drawn</summary><p class=\"summary-list\">");
                for (std::size_t i = rows; i < chart.drawnRows.size(); ++i) {
                    // Names are separated by spaces, with none before the first.
                    page.raw(i == rows ? "" : " ").identifier(chart.rows[chart.drawnRows[i]].aircraft);
                }
                page.raw("</p></details>\n");
            } else {
                page.raw(" are not drawn.</p>\n");
            }
        }
        // rows counts the rows started, including any whose bars were cut short by the budget.
        return rows;
    }

    // The lane width the page opens with before its script fits it to the window.
    static constexpr double kFitLanePixels = 1200.0;

private:
    // While a deferred lane is being built, html points at that lane's own buffer, so what that
    // buffer reports as written counts toward the budget too.
    std::size_t spent() const { return page.written() + (html == &page ? 0 : html->written()); }

    // A minute's place on the axis, in thousandths of a percent of the lane.
    long long at(long long minute) const {
        // Example: on a chart from minute 0 to 1440, minute 360 lands at 360 × 100000 / 1440 =
        // 25000, printed as 25%. Minutes outside the chart are clamped to the edges, 0 or 100000.
        return std::clamp<long long>((minute - chart.start) * 100000 / span_, 0, 100000);
    }

    // Prints thousandths of a percent with at most three decimals and no trailing zeros: 12345
    // gives "12.345%", 12300 gives "12.3%", 50 gives "0.05%" and 25000 gives "25%". The digit
    // arithmetic expects a non-negative value, and at() never returns less than 0.
    HtmlBuffer& pct(long long thousandths) {
        html->num(thousandths / 1000);
        const long long rest = thousandths % 1000;
        if (rest != 0) {
            char digits[5] = {'.', static_cast<char>('0' + rest / 100), static_cast<char>('0' + rest / 10 % 10),
                              static_cast<char>('0' + rest % 10), '\0'};
            std::size_t length = 4;
            // rest is non-zero, so at least one of its digits is non-zero and the trimming stops
            // before removing it.
            while (digits[length - 1] == '0') {
                --length;
            }
            html->raw(std::string_view(digits, length));
        }
        return html->raw("%");
    }

    // The zoom level from which `pixels` of text fit in a stretch of `thousandths` of the lane,
    // or above kTopZoomLevel when it never does. Level k is a lane of at least 600 x 2^k px.
    static int levelFor(double pixels, long long thousandths) {
        // lane is the lane width at which the stretch is exactly `pixels` wide. Example: 28 px in
        // a 1% stretch (1000) needs 2800 px. 2800 / 600 ≈ 4.67 and log2 of that ≈ 2.22, rounded up
        // to level 3 (4800 px, where 1% is 48 px). Level 2 (2400 px) would give only 24 px.
        const double lane = pixels * 100000.0 / static_cast<double>(std::max<long long>(thousandths, 1));
        return lane <= 600.0 ? 0 : static_cast<int>(std::ceil(std::log2(lane / 600.0)));
    }

    // The classes of the chart for a lane of `lane` px: its zoom level and its hour step.
    std::string zoomClasses(double lane) const {
        // This rounds down, unlike levelFor, so the class is the highest level whose lane is no
        // wider than this one. 1200 px gives z1, anything below 600 px gives z0, and very wide
        // lanes stop at z9.
        const int level = std::clamp(static_cast<int>(std::floor(std::log2(std::max(lane, 600.0) / 600.0))), 0,
                                     kTopZoomLevel);
        // span_ is in minutes, so this is pixels per hour. The step is the finest of 1, 2, 6 and
        // 12 hours whose labels are at least 24 px apart, else 24. Example: 1200 px over three
        // days (4320 min) is about 16.7 px an hour, too tight for 1 but enough for 2, so s2.
        const double pxPerHour = lane * 60.0 / static_cast<double>(span_);
        int step = 24;
        for (const int candidate : {1, 2, 6, 12}) {
            if (candidate * pxPerHour >= 24.0) {
                step = candidate;
                break;
            }
        }
        return "z" + std::to_string(level) + " s" + std::to_string(step);
    }

    // Level 0 labels always fit and get no class.
    void labelClass(int level) {
        if (level > 0) {
            html->raw(" class=\"q").num(level).raw("\"");
        }
    }

    // Widths below 40 thousandths (0.04%) are widened to that, so a very short or zero-length bar
    // stays visible. writeMarks uses the same minimum to place its badge at the drawn end.
    void rect(const char* cssClass, long long from, long long to, int top, int height) {
        html->raw("<rect");
        if (cssClass != nullptr) {
            html->raw(" class=\"").raw(cssClass).raw("\"");
        }
        html->raw(" x=\"");
        pct(from).raw("\" y=\"").num(top).raw("\" width=\"");
        pct(std::max(to - from, 40LL)).raw("\" height=\"").num(height).raw("\"/>");
    }

    // Draws a line at a single lane position, from y top to y bottom.
    void vertical(const char* cssClass, long long where, int top, int bottom) {
        html->raw("<line class=\"").raw(cssClass).raw("\" x1=\"");
        pct(where).raw("\" x2=\"");
        pct(where).raw("\" y1=\"").num(top).raw("\" y2=\"").num(bottom).raw("\"/>");
    }

    // Only a height is set; the width is left to the style that sizes the lane.
    void svgOpen(const char* cssClass, int height) {
        html->raw("<svg class=\"").raw(cssClass).raw("\" height=\"").num(height).raw("\">");
    }

    // The window shade and the midnight lines behind every lane: one background the style gives
    // every lane, rather than shapes repeated in each row.
    std::string background() {
        std::string layers;
        // This always prints three decimals, so 25000 gives "25.000%", unlike pct, which trims
        // them.
        const auto place = [](long long thousandths) {
            std::string text = std::to_string(thousandths / 1000) + "." + std::to_string(thousandths % 1000 / 100) +
                               std::to_string(thousandths % 100 / 10) + std::to_string(thousandths % 10) + "%";
            return text;
        };
        // Each line is a gradient: transparent up to half a pixel before the point, coloured
        // across one pixel, then transparent. Layers are joined with commas into one background
        // list.
        const auto line = [&](long long where, const char* colour) {
            const std::string p = place(where);
            layers += std::string(layers.empty() ? "" : ",") + "linear-gradient(to right,transparent calc(" + p +
                      " - .5px)," + colour + " calc(" + p + " - .5px)," + colour + " calc(" + p + " + .5px),transparent calc(" +
                      p + " + .5px))";
        };
        // One line is drawn at each midnight within the chart; ceilTo moves a start that falls
        // inside a day to the next midnight.
        for (long long m = ceilTo(chart.start, kMinutesPerDay); m <= chart.end; m += kMinutesPerDay) {
            line(at(m), "#8d96a0");
        }
        // The window is drawn only when it overlaps the chart. Its edge lines are listed before
        // its fill, and in a CSS background list earlier layers paint over later ones, so the
        // edges show above the shade.
        if (chart.hasWindow && chart.windowEnd > chart.start && chart.windowStart < chart.end) {
            line(at(chart.windowStart), "#B8860B");
            line(at(chart.windowEnd), "#B8860B");
            const std::string from = place(at(chart.windowStart));
            const std::string to = place(at(chart.windowEnd));
            layers += std::string(layers.empty() ? "" : ",") + "linear-gradient(to right,transparent " + from +
                      ",#FFF8E0 " + from + ",#FFF8E0 " + to + ",transparent " + to + ")";
        }
        // "none" keeps the --shade property valid when there is nothing to draw.
        return layers.empty() ? "none" : layers;
    }

    std::string clock(long long minute) const {
        // The minute within its day is taken from the day start that floorTo gives, then
        // multiplied by 60 for clockText.
        const long long days = floorTo(minute, kMinutesPerDay) / kMinutesPerDay;
        const long long inDay = minute - days * kMinutesPerDay;
        return clockText(inDay * 60);
    }

    date dateOf(long long minute) const {
        // The day index is counted from the chart's originDate.
        return chart.originDate + boost::gregorian::days(floorTo(minute, kMinutesPerDay) / kMinutesPerDay);
    }

    // The date of a minute of the chart; days repeat, so each is formatted once.
    const std::string& dayOf(long long minute) {
        // The cache is keyed by day index. Elements of an unordered_map keep their address when
        // later days are added, so the returned reference stays usable while span() looks up a
        // second day.
        const long long days = floorTo(minute, kMinutesPerDay) / kMinutesPerDay;
        const auto known = dayText.find(days);
        if (known != dayText.end()) {
            return known->second;
        }
        std::string text;
        // A date that cannot be built or formatted falls back to its index, such as "day 3".
        try {
            text = pageDate(dateOf(minute));
        } catch (const std::exception&) {
            text = "day " + std::to_string(days);
        }
        return dayText.emplace(days, std::move(text)).first->second;
    }

    // "01/03/08 13:00–18:20", the arrival with its own date when it lands on another day.
    std::string span(long long from, long long to) {
        const std::string& fromDay = dayOf(from);
        const std::string& toDay = dayOf(to);
        // A flight leaving at 13:00 and landing at 18:20 the same day shows its date once. Landing
        // after midnight puts the arrival date before the arrival clock.
        return fromDay + " " + clock(from) + "\u2013" + (toDay == fromDay ? "" : toDay + " ") + clock(to);
    }

    // Every hour has its tick and label; the page shows the steps that fit (s1, s2, s6, s12, s24
    // on the chart hide the labels of finer steps, h1..h12).
    void writeAxis() {
        html->raw("<div class=\"row axis\"><div class=\"head\">aircraft</div>");
        svgOpen("lane", kAxisHeight);
        // Ticks start at the first whole hour at or after the chart's start, and the last one
        // falls before chart.end.
        for (long long m = ceilTo(chart.start, 60); m < chart.end; m += 60) {
            const long long hour = (m - floorTo(m, kMinutesPerDay)) / 60;
            // Midnight gets no tick here; the background draws a line there and the day labels
            // mark it.
            if (hour == 0) {
                continue;
            }
            // Each hour gets the coarsest step it belongs to: 12:00 gives h12, 18:00 gives h6,
            // 14:00 gives h2 and 13:00 gives h1. The tick and the label share that group, so one
            // class shows or hides both.
            const int step = hour % 12 == 0 ? 12 : hour % 6 == 0 ? 6 : hour % 2 == 0 ? 2 : 1;
            html->raw("<g class=\"h").num(step).raw("\">");
            vertical("tick", at(m), 22, kAxisHeight);
            html->raw("<text class=\"hour\" x=\"");
            pct(at(m)).raw("\" dx=\"2\" y=\"30\">");
            // The label is the first two characters of the clock text.
            html->raw(clock(m).substr(0, 2)).raw("</text></g>");
        }
        // Day labels at each midnight, and for the first day where the axis starts within it:
        // the weekday and date where they fit, the date alone where only it does.
        for (long long m = floorTo(chart.start, kMinutesPerDay); m < chart.end; m += kMinutesPerDay) {
            // A day that began before the chart is labelled from the lane's left edge. Its room
            // runs only to the next midnight or to the chart's end.
            const long long from = m < chart.start ? 0 : at(m);
            const long long room = at(std::min(m + kMinutesPerDay, chart.end)) - from;
            std::string full;
            std::string brief;
            try {
                const date day = dateOf(m);
                brief = pageDate(day);
                // The full label puts the weekday's short name before the date.
                full = std::string(day.day_of_week().as_short_string()) + " " + brief;
            } catch (const std::exception&) {
                brief = full = "day " + std::to_string(floorTo(m, kMinutesPerDay) / kMinutesPerDay);
            }
            // Both labels are measured as 11 px text. A level above kTopZoomLevel means the label
            // never fits and is not written.
            const int fullLevel = levelFor(textPixels(full.size(), 11), room);
            const int briefLevel = levelFor(textPixels(brief.size(), 11), room);
            if (briefLevel <= kTopZoomLevel) {
                // The brief label also carries u with the full label's level, which is the level
                // from which the full label is written over the same spot.
                html->raw("<text class=\"date q").num(briefLevel).raw(" u").num(fullLevel).raw("\" x=\"");
                pct(from).raw("\" dx=\"3\" y=\"13\">").text(brief).raw("</text>");
            }
            if (fullLevel <= kTopZoomLevel) {
                html->raw("<text class=\"date q").num(fullLevel).raw("\" x=\"");
                pct(from).raw("\" dx=\"3\" y=\"13\">").text(full).raw("</text>");
            }
        }
        html->raw("</svg></div>\n");
    }

    static const char* severityName(Severity severity) {
        // Anything that is neither Error nor Warning is named info.
        return severity == Severity::Error ? "error" : severity == Severity::Warning ? "warning" : "info";
    }

    // Whole messages for a small fleet; for a large one, what was seen and the limit (the
    // findings table and the JSON output have the messages).
    void appendFindings(std::string& title, const std::vector<std::size_t>& findings) const {
        // At most kTitleFindings are listed, in the order given, each on a new line of the title.
        for (std::size_t i = 0; i < findings.size() && i < kTitleFindings; ++i) {
            const Finding& finding = result.findings[findings[i]];
            title += "\n";
            title += severityName(finding.severity);
            title += ' ';
            title += finding.id();
            title += finding.inherited ? " (as planned)" : "";
            // The whole message is used when chart.wholeFleet is set or the finding has no
            // observed value. Otherwise the title shows the observed value and, if there is one,
            // the limit.
            if (chart.wholeFleet || finding.observed().empty()) {
                title += ": ";
                title += finding.message();
            } else {
                title += ": ";
                title += finding.observed();
                if (!finding.limit().empty()) {
                    title += ", limit ";
                    title += finding.limit();
                }
            }
        }
        // For example, 11 findings list 8 and end with "… and 3 more".
        if (findings.size() > kTitleFindings) {
            title += "\n\u2026 and " + std::to_string(findings.size() - kTitleFindings) + " more";
        }
    }

    // A cabin with no passengers and no seats, or with a negative (unknown) seat count, is left
    // out, and a negative seat count prints no "/seats". Passengers 0, 12, 140 with seats 0, 20,
    // 150 give "passengers B 12/20, E 140/150 seats".
    static void appendLoad(std::string& title, const ChartBar& bar) {
        title += "\npassengers";
        bool first = true;
        for (std::size_t c = 0; c < 3; ++c) {
            if (bar.passengers[c] == 0 && bar.seats[c] <= 0) {
                continue;
            }
            title += first ? " " : ", ";
            first = false;
            title += kCabinNames[c];
            title += " " + std::to_string(bar.passengers[c]);
            if (bar.seats[c] >= 0) {
                title += "/" + std::to_string(bar.seats[c]);
            }
        }
        // The ending depends only on the first cabin's seats.
        title += bar.seats[0] >= 0 ? " seats" : " (seats unknown)";
    }

    // The hover text puts the number, route and times first, then one line each for the fate, any
    // disruption, the load (flown bars only), the source line and the findings.
    std::string titleOf(const ChartBar& bar, bool planned) {
        std::string title = std::to_string(bar.flight) + " " + bar.origin + "\u2192" + bar.destination + ", " +
                            span(bar.departure, bar.arrival);
        switch (bar.fate) {
        case BarFate::Unchanged:
            title += "\nflown as planned";
            break;
        case BarFate::Retimed: {
            // Example: planned at 10:00 and flown at 10:45 gives a shift of 45, shown as "(+45
            // min)". An earlier departure shows its own minus sign, such as "(-15 min)".
            const long long shift = bar.departure - bar.plannedDeparture;
            title += "\nretimed: planned " + span(bar.plannedDeparture, bar.plannedArrival) + " (" +
                     (shift >= 0 ? "+" : "") + std::to_string(shift) + " min)";
            break;
        }
        case BarFate::Moved:
            title += "\nmoved here: planned on " + bar.otherAircraft;
            // The planned times are added only when the move also changed the times.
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
            // A negative disruptionDelay is read as a cancellation; any other value is a delay in
            // minutes.
            title += bar.disruptionDelay < 0 ? "\ndisrupted: cancelled by alt_flights.csv"
                                             : "\ndisrupted: delayed " + std::to_string(bar.disruptionDelay) + " min";
        }
        // The load is shown only on the flown bar.
        if (!planned && bar.loaded) {
            appendLoad(title, bar);
        }
        // Only a positive line number is shown. It names the plan file for planned bars and the
        // solution file for flown ones.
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
        // This is reached only for a value outside the listed fates.
        return "unch";
    }

    // A new error: red; an error the plan has too: grey.
    static const char* errorClass(const ChartBar& bar) {
        // A new error takes precedence over an inherited one.
        return bar.error ? " err" : bar.inheritedError ? " inh" : "";
    }

    void openBar(const ChartBar& bar, bool planned) {
        // The group stays open; the caller adds the shapes and closes it with "</g>".
        html->raw("<g class=\"").raw(planned ? "pl " : "fl ").raw(fateClass(bar.fate)).raw(errorClass(bar));
        // A kept planned bar with no findings and no disruption gets neither a hover title nor
        // data attributes.
        if (planned && bar.fate == BarFate::Kept && bar.findings.empty() && !bar.disrupted) {
            html->raw("\">"); // the flown bar tells its story; this outline only shows the plan
            return;
        }
        html->raw("\"");
        if (!bar.findings.empty()) { // for tools that look for the flights with findings
            // Only bars with findings carry their flight number and date as attributes.
            html->raw(" data-flight=\"").num(bar.flight).raw("\" data-date=\"").raw(pageDate(bar.date)).raw("\"");
        }
        html->raw("><title>").text(titleOf(bar, planned)).raw("</title>");
    }

    // A ring around the bar and a "!" badge over its end: two cues, not colour alone; red for a
    // new error, grey for one the plan has too. A warning gets a triangle badge only.
    void writeMarks(const ChartBar& bar, long long from, long long to, int top, int height) {
        // An error outranks a warning: a bar with both gets only the ring and the "!". The ring
        // reaches 2 px beyond the bar at the top and bottom.
        if (bar.error || bar.inheritedError) {
            rect("ring", from, to, top - 2, height + 4);
            // The badge shapes are drawn to the left of their origin. Placing them at the drawn
            // end, at least 40 thousandths after the start as in rect(), keeps them over the bar's
            // end.
            html->raw("<use href=\"").raw(bar.error ? "#bang" : "#bang-inh").raw("\" x=\"");
            pct(std::max(to, from + 40)).raw("\"/>");
        } else if (bar.warning) {
            html->raw("<use href=\"#warn\" x=\"");
            pct(std::max(to, from + 40)).raw("\"/>");
        }
        // The disruption mark sits at the top of the row, over the bar's start, whichever lane the
        // bar is in.
        if (bar.disrupted) {
            html->raw("<use href=\"#dis\" x=\"");
            pct(from).raw("\" y=\"").num(kMarkTop).raw("\"/>");
        }
    }

    void writePlanned(const ChartBar& bar) {
        const long long from = at(bar.departure);
        const long long to = at(bar.arrival);
        openBar(bar, true);
        rect(nullptr, from, to, kPlannedTop, kPlannedHeight);
        // Cancelled and not-flown plans are both struck through at the lane's middle, y 13.
        if (bar.fate == BarFate::Cancelled || bar.fate == BarFate::NotFlown) {
            html->raw("<line class=\"strike\" x1=\"");
            pct(from).raw("\" x2=\"");
            pct(to).raw("\" y1=\"").num(kPlannedTop + kPlannedHeight / 2);
            html->raw("\" y2=\"").num(kPlannedTop + kPlannedHeight / 2).raw("\"/>");
            // The flight that is gone, readable without hovering.
            const std::string number = std::to_string(bar.flight);
            // The number uses the small airport font to fit the 8 px planned lane, with its
            // baseline at y 16.
            const int level = levelFor(textPixels(number.size(), kAirportFont), to - from);
            if (level <= kTopZoomLevel) {
                html->raw("<text");
                labelClass(level);
                html->raw(" x=\"");
                pct((from + to) / 2).raw("\" y=\"").num(kPlannedTop + kPlannedHeight - 1).raw("\">");
                html->raw(number).raw("</text>");
            }
        }
        writeMarks(bar, from, to, kPlannedTop, kPlannedHeight);
        html->raw("</g>");
    }

    // The passengers against the seats as a thin line at the foot of the bar (the hover has them
    // per cabin); a full line in the error colour where a cabin holds more than its seats.
    void writeLoad(const ChartBar& bar, long long from, long long to) {
        // Nothing is drawn when the bar has no load or when its first cabin's seats are unknown.
        if (!bar.loaded || bar.seats[0] < 0) {
            return;
        }
        // The line is shown only from the level at which the bar is 16 px wide.
        const int level = levelFor(16.0, to - from);
        if (level > kTopZoomLevel) {
            return;
        }
        long long passengers = 0;
        long long seats = 0;
        bool over = false;
        for (std::size_t c = 0; c < 3; ++c) {
            passengers += bar.passengers[c];
            seats += std::max(bar.seats[c], 0);
            // Negative seat counts add nothing to the total.
            over = over || bar.passengers[c] > bar.seats[c];
        }
        // An over-full cabin fills the whole bar width. Otherwise the width is the share of seats
        // filled: a 2000-thousandth bar with 90 passengers in 180 seats gets 1000. max(seats, 1)
        // avoids dividing by zero when every seat count is zero.
        const long long width = over ? to - from : (to - from) * passengers / std::max(seats, 1LL);
        // No passengers, or a share too small to reach one thousandth, draws no line.
        if (width <= 0) {
            return;
        }
        html->raw("<rect class=\"").raw(over ? "over" : "seat");
        if (level > 0) {
            html->raw(" q").num(level);
        }
        html->raw("\" x=\"");
        pct(from).raw("\" y=\"").num(kLoadTop).raw("\" width=\"");
        pct(width).raw("\" height=\"3\"/>");
    }

    // Flight number and airports on two lines where they fit, the number alone where only it does.
    void writeFlown(const ChartBar& bar) {
        const long long from = at(bar.departure);
        const long long to = at(bar.arrival);
        openBar(bar, false);
        rect(nullptr, from, to, kFlownTop, kFlownHeight);
        const std::string number = std::to_string(bar.flight);
        const std::string airports = bar.origin + "-" + bar.destination;
        const long long middle = (from + to) / 2;
        // airportLevel is never below numberLevel, and the route is written only inside the
        // number's branch, so the route never shows without the number.
        const int numberLevel = levelFor(textPixels(number.size(), kNumberFont), to - from);
        const int airportLevel = std::max(numberLevel, levelFor(textPixels(airports.size(), kAirportFont), to - from));
        if (numberLevel <= kTopZoomLevel) {
            html->raw("<text");
            labelClass(numberLevel);
            html->raw(" x=\"");
            // The number's baseline is at y 30 and the route's at y 38, both inside the 20 to 44
            // bar.
            pct(middle).raw("\" y=\"").num(kFlownTop + 10).raw("\">").raw(number).raw("</text>");
            if (airportLevel <= kTopZoomLevel) {
                html->raw("<text class=\"ap");
                if (airportLevel > 0) {
                    html->raw(" q").num(airportLevel);
                }
                html->raw("\" x=\"");
                pct(middle).raw("\" y=\"").num(kFlownTop + 18).raw("\">").text(airports).raw("</text>");
            }
        }
        // The load line and the marks are written after the labels, so they paint over them.
        writeLoad(bar, from, to);
        writeMarks(bar, from, to, kFlownTop, kFlownHeight);
        html->raw("</g>");
    }

    void writeMaintenance(const ChartRow& row) {
        // Skipped when the aircraft has no maintenance or the maintenance lies wholly outside the
        // chart; a part outside is clamped by at().
        if (!row.hasMaintenance || row.maintenanceEnd < chart.start || row.maintenanceStart > chart.end) {
            return;
        }
        const long long from = at(row.maintenanceStart);
        const long long to = at(row.maintenanceEnd);
        const std::string label = "MX " + row.maintenanceAirport;
        html->raw("<g class=\"mx\"><title>");
        html->text("maintenance at " + row.maintenanceAirport + ", " + span(row.maintenanceStart, row.maintenanceEnd) +
                   "\nflying before it at most " + std::to_string(row.maintenanceMaxFlying) + " min");
        html->raw("</title>");
        // One rectangle covers both lanes, from y 9 to 44, a height of 35.
        rect(nullptr, from, to, kPlannedTop, kFlownTop + kFlownHeight - kPlannedTop);
        // The label gets 4 px more room than textPixels alone gives.
        const int level = levelFor(textPixels(label.size(), kAirportFont) + 4.0, to - from);
        if (level <= kTopZoomLevel) {
            html->raw("<text");
            labelClass(level);
            html->raw(" x=\"");
            // The label's baseline is at y 35, near the middle of the covered height.
            pct((from + to) / 2).raw("\" y=\"").num(kFlownTop + 15).raw("\">").text(label).raw("</text>");
        }
        html->raw("</g>");
    }

    // Where the aircraft ends when a position.mismatch is about it: a flag after its last flight
    // naming where it is and where it was expected, linked to the finding.
    void writeEnd(const ChartRow& row) {
        if (row.positionFindings.empty()) {
            return;
        }
        // The flag goes at the latest arrival among the drawn flown bars, or at the chart's start
        // when none is drawn.
        long long end = chart.start;
        for (const ChartBar& bar : row.flown) {
            end = bar.drawn ? std::max(end, bar.arrival) : end;
        }
        // Only the first position finding decides the link.
        const std::size_t f = row.positionFindings.front();
        // The flag links to the finding only when listed marks that finding's index as true. An
        // index beyond listed counts as not listed.
        const bool link = f < listed.size() && listed[f];
        const long long where = at(end);
        // Past 80% of the lane, the text is anchored at its end and set 4 px left of the flag, so
        // it reads back into the lane.
        const bool right = where > 80000; // near the lane's end the flag points back
        if (link) {
            html->raw("<a href=\"#").raw(findingId(f)).raw("\">");
        }
        const std::string ending = row.endsLate ? "reaches " + row.flownEnd + " after the window ends"
                                                : "ends the window at " + row.flownEnd;
        html->raw("<g class=\"end\"><title>").text(ending + "; the plan left it at " + row.plannedEnd + " (" +
                                                   std::string(ruleId(Rule::PositionMismatch)) + ")");
        html->raw("</title><use href=\"#flag\" x=\"");
        pct(where).raw("\" y=\"").num(kFlownTop).raw("\"/><text x=\"");
        pct(where).raw("\" dx=\"").raw(right ? "-4" : "4").raw("\" y=\"").num(kFlownTop - 3).raw("\" text-anchor=\"");
        html->raw(right ? "end" : "start").raw("\">");
        // The short label says either that the aircraft arrives late or that the flown end differs
        // from the planned end.
        html->text(row.endsLate ? row.flownEnd + " late" : row.flownEnd + " \u2260 " + row.plannedEnd);
        html->raw("</text></g>");
        if (link) {
            html->raw("</a>");
        }
    }

    // The head is written straight to the page, never to a deferred lane, so every row's name
    // shows at once.
    void writeHead(std::size_t r, std::size_t rank) {
        const ChartRow& row = chart.rows[r];
        // Row classes are chg when changed and fnd with findings. A row gets bad with new errors,
        // or old when it has errors but none of them new.
        page.raw("<div class=\"row").raw(row.changed ? " chg" : "").raw(row.hasFindings() ? " fnd" : "");
        page.raw(row.newErrors() > 0 ? " bad" : row.errors > 0 ? " old" : "").raw("\" id=\"").raw(chartRowId(r));
        // data-n is the row's index in chart.rows; data-k is the order in which the row was
        // written.
        page.raw("\" data-n=\"").num(static_cast<long long>(r)).raw("\" data-k=\"").num(static_cast<long long>(rank));
        page.raw("\" data-aircraft=\"").text(row.aircraft).raw("\"><div class=\"head\"");
        // The head gets a hover title only when there are aircraft-level findings or a positive
        // cost.
        if (!row.rowFindings.empty() || row.cost > 0.0) {
            std::string title = row.aircraft;
            if (row.cost > 0.0) {
                char amount[32];
                // The cost is printed to two decimals, so 1234.5 gives "1234.50".
                std::snprintf(amount, sizeof amount, "%.2f", row.cost);
                title += "\nits passengers add " + std::string(amount) + " to the total";
            }
            appendFindings(title, row.rowFindings);
            page.raw(" title=\"").text(title).raw("\"");
        }
        page.raw("><b>").identifier(row.aircraft).raw("</b> <span class=\"model\">");
        // An aircraft that is not known shows this note in place of its model.
        page.identifier(row.known ? row.model : std::string("not in aircraft.csv")).raw("</span>");
        if (row.newErrors() > 0) {
            page.raw("<span class=\"n e\" title=\"new errors\">\u2716")
                .num(static_cast<long long>(row.newErrors()))
                .raw("</span>");
        }
        if (row.inheritedErrors > 0) {
            page.raw("<span class=\"n i\" title=\"errors the plan has too\">\u2716")
                .num(static_cast<long long>(row.inheritedErrors))
                .raw("</span>");
        }
        if (row.warnings > 0) {
            page.raw("<span class=\"n w\" title=\"warnings\">\u25b2")
                .num(static_cast<long long>(row.warnings))
                .raw("</span>");
        }
        if (!row.rowFindings.empty()) {
            page.raw("<span class=\"n r\" title=\"findings about the aircraft, not one flight: hover the name\">");
            page.raw("aircraft").raw("</span>");
        }
        page.raw("</div>");
    }

    void writeLane(const ChartRow& row) {
        svgOpen("lane", kRowHeight);
        // Maintenance is written first, so the bars written after it paint over it.
        writeMaintenance(row);
        for (const ChartBar& bar : row.planned) {
            // Planned bars past the budget are dropped without being counted; only flown bars
            // count toward the note in write().
            if (bar.drawn && spent() < budgetEnd) {
                writePlanned(bar);
            }
        }
        for (const ChartBar& bar : row.flown) {
            if (!bar.drawn) {
                continue;
            }
            if (spent() < budgetEnd) {
                writeFlown(bar);
            } else {
                ++flightsLeftOut; // one aircraft with more flights than the whole budget
            }
        }
        // The end flag is written even when the budget is spent.
        writeEnd(row);
        html->raw("</svg>");
    }

    // A row past the first screen keeps its lane as text in an inert script block, which the
    // page parses when the row comes near the view: parsing a large fleet's every bar up front
    // is what makes its page slow to open.
    void writeRow(std::size_t r, bool eager) {
        // rankOf counts rows in the order written, starting at 0.
        writeHead(r, rankOf++);
        if (eager) {
            writeLane(chart.rows[r]);
        } else {
            std::ostringstream laneText;
            {
                // Pointing html at a local buffer makes every drawing method write the lane into
                // laneText, and spent() then counts that buffer too.
                HtmlBuffer lane(laneText);
                html = &lane;
                writeLane(chart.rows[r]);
                // The buffer is flushed so laneText holds all its text before it is read, and html
                // is pointed back at the page before the buffer goes out of scope.
                lane.flush();
                html = &page;
            }
            // Text from the files is escaped, so no "</script" can end the block early.
            page.raw("<script type=\"text/x-lane\">").raw(laneText.str()).raw("</script><div class=\"wait\"></div>");
        }
        page.raw("</div>\n");
    }

    HtmlBuffer& page;
    HtmlBuffer* html; // the page, or the text of a row drawn later
    const RotationChart& chart;
    const AuditResult& result;
    // Indexed by finding index: true where the finding has an anchor on the page.
    const std::vector<bool>& listed;
    // An absolute page position, not a remaining count.
    std::size_t budgetEnd;
    long long span_;
    // Flown bars skipped inside written rows, added to the note's count.
    std::size_t flightsLeftOut = 0;
    std::size_t rankOf = 0;
    // Formatted dates by day index, filled by dayOf.
    std::unordered_map<long long, std::string> dayText;
};

} // namespace

// The patterns live in one zero-size SVG; every other SVG of the page refers to them.
void writeChartDefinitions(HtmlBuffer& html) {
    // writeMarks and writeEnd place these symbols with <use>. warn, bang and bang-inh are drawn
    // left of their x, so they end at the bar's end. dis is an 8 by 7 triangle above the planned
    // lane. flag's pole is 24 high, the flown bar's height, set at y 20.
    html.raw(R"svg(<svg class="defs" width="0" height="0" aria-hidden="true"><defs>
<pattern id="pt-ret" width="6" height="6" patternUnits="userSpaceOnUse" patternTransform="rotate(45)"><rect width="6" height="6" fill="#E69F00"/><rect width="2" height="6" fill="#F6C869"/></pattern>
<pattern id="pt-mov" width="6" height="6" patternUnits="userSpaceOnUse"><rect width="6" height="6" fill="#0072B2"/><circle cx="3" cy="3" r="1.2" fill="#6FB1DB"/></pattern>
<pattern id="pt-new" width="6" height="6" patternUnits="userSpaceOnUse"><rect width="6" height="6" fill="#009E73"/><path d="M0 3H6M3 0V6" stroke="#5CC9A7" stroke-width="1"/></pattern>
<pattern id="pt-mx" width="6" height="6" patternUnits="userSpaceOnUse" patternTransform="rotate(-45)"><rect width="6" height="6" fill="#EEEEEE"/><rect width="2" height="6" fill="#A6A6A6"/></pattern>
<pattern id="pt-cxl" width="4" height="4" patternUnits="userSpaceOnUse" patternTransform="rotate(45)"><rect width="4" height="4" fill="#FFFFFF"/><rect width="1.5" height="4" fill="#BBBBBB"/></pattern>
<path id="warn" d="M-5 0.5L0.5 9.5H-10.5Z" fill="#F0E442" stroke="#000" stroke-width="1"/>
<g id="bang"><circle cx="-5" cy="5" r="5" fill="#D00000" stroke="#fff" stroke-width="1"/><text x="-5" y="8.5" fill="#fff" text-anchor="middle" font-size="9" font-weight="bold" font-family="sans-serif">!</text></g>
<g id="bang-inh"><circle cx="-5" cy="5" r="5" fill="#8A8A8A" stroke="#fff" stroke-width="1"/><text x="-5" y="8.5" fill="#fff" text-anchor="middle" font-size="9" font-weight="bold" font-family="sans-serif">!</text></g>
<path id="dis" d="M0 0h8l-4 7z" fill="#000"/>
<path id="flag" d="M0 0V24M0 0h7l-2 3 2 3H0" fill="#56B4E9" stroke="#00507d" stroke-width="1.2"/>
</defs></svg>
)svg");
}

// Each sample uses the same classes and symbols as the chart's bars, so it is drawn in the chart's
// style inside a 44 by 20 box.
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
        {R"(<g class="pl cxl"><rect x="4" y="6" width="36" height="8"/><line class="strike" x1="1" x2="43" y1="10" y2="10"/></g>)",
         "cancelled (struck through)"},
        {R"(<g class="pl away"><rect x="2" y="6" width="40" height="8"/></g>)",
         "planned here, flown by another aircraft (dashed)"},
        {R"(<g class="mx"><rect x="2" y="1" width="40" height="18"/></g>)", "maintenance (hatched)"},
        {R"(<use href="#dis" x="6" y="3"/>)", "disrupted by alt_flights.csv"},
        {R"(<g class="fl unch err"><rect class="ring" x="2" y="1" width="40" height="18"/><rect x="5" y="4" width="34" height="12"/><use href="#bang" x="39" y="5"/></g>)",
         "new error (red ring and !)"},
        {R"(<g class="fl unch inh"><rect class="ring" x="2" y="1" width="40" height="18"/><rect x="5" y="4" width="34" height="12"/><use href="#bang-inh" x="39" y="5"/></g>)",
         "error the plan has too (grey ring)"},
        {R"(<use href="#warn" x="27" y="5"/>)", "warning finding"},
        {R"(<g class="fl unch"><rect x="2" y="1" width="40" height="18"/><rect class="seat" x="2" y="15" width="28" height="3"/></g>)",
         "passengers against seats (a full red line: a cabin over its seats)"},
        {R"(<use href="#flag" x="6" y="-2"/>)", "ends at another airport than planned (position.mismatch)"},
        {R"(<rect class="win" x="0" y="0" width="44" height="20"/><path class="edge" d="M1 0V20M43 0V20"/>)",
         "recovery window (shaded, dashed edges)"},
    };
    html.raw("<ul class=\"legend\">");
    for (const Entry& entry : kEntries) {
        html.raw("<li><svg width=\"44\" height=\"20\" viewBox=\"0 0 44 20\">").raw(entry.sample).raw("</svg>");
        // The samples and texts are constant strings written raw.
        html.raw(entry.text).raw("</li>");
    }
    html.raw("</ul>\n");
}

// Returns the number of aircraft rows written, which is 0 when there is no axis.
std::size_t writeRotationChart(HtmlBuffer& html, const RotationChart& chart, const AuditResult& result,
                               std::size_t budgetBytes, std::size_t eagerRows, const std::vector<bool>& listed) {
    if (!chart.hasAxis) {
        html.raw("<p class=\"note\">Nothing to draw: no flight has a date and the recovery window has none.</p>\n");
        return 0;
    }
    // A fresh writer is built per call, since it keeps counters and a day cache.
    return ChartWriter(html, chart, result, budgetBytes, listed).write(eagerRows);
}

} // namespace ZORLAN
