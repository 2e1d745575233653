/*
 * Writes an audit result as one self-contained HTML page: a header with the verdict, paths and
 * cost table, then a rotation chart, the findings grouped by rule, and the costliest passenger
 * itineraries. The public entry point creates a ReportWriter, whose constructor builds the
 * rotation chart and marks which findings will get a table row. write() then emits the sections in
 * a fixed order. The chart section records which chart rows were actually drawn, and the findings
 * table reads that record to link only to rows that exist, so the chart must be written first. The
 * page's style is a fixed sheet plus generated zoom rules, and the embedded script drives the
 * chart's controls.
 */
#include "output/HtmlReport.h"

#include "output/AuditJson.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>
#include <utility>

#include "output/CostReport.h"
#include "output/HtmlChart.h"
#include "output/HtmlText.h"

namespace ZORLAN {

namespace {

// Findings listed per rule; the rest are counted (the JSON output has them all).
constexpr std::size_t kFindingsPerRule = 500;
// Rows in the passengers table; further costly itineraries are only counted in the note above it.
constexpr std::size_t kCostliestItineraries = 20;

// Page style. The .sN rules hide hour marks finer than the axis step the script picks: at s6, for
// example, the h1 and h2 marks are hidden. The print block turns off the sticky heads and
// scrolling so every row prints at full width.
const char* const kStyle = R"css(
:root{--ink:#1a1a1a;--muted:#59626d;--line:#d0d5db;--err:#D00000;--old:#8A8A8A}
*{box-sizing:border-box}
body{font:14px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,"DejaVu Sans",sans-serif;color:var(--ink);background:#fff;margin:0;padding:16px 24px}
h1{font-size:22px;margin:0 0 6px}
h2{font-size:17px;margin:26px 0 8px;border-bottom:1px solid var(--line);padding-bottom:3px}
code,.mono,td.msg{font-family:ui-monospace,"DejaVu Sans Mono",Menlo,Consolas,monospace;font-size:12.5px}
.verdict{display:inline-block;font-weight:700;font-size:16px;padding:3px 10px;border:2px solid;border-radius:4px}
.verdict.ok{color:#00507d;border-color:#0072B2;background:#eaf4fb}
.verdict.bad{color:#a00000;border-color:var(--err);background:#fdecea}
.counts{color:var(--muted);margin-left:8px}
dl.paths{display:grid;grid-template-columns:max-content 1fr;gap:1px 10px;margin:8px 0}
dl.paths dt{color:var(--muted)}
dl.paths dd{margin:0;word-break:break-all}
nav a{margin-right:14px}
.note{color:var(--muted);font-size:13px;margin:4px 0}
table{border-collapse:collapse}
th,td{padding:2px 8px;text-align:left;vertical-align:top}
thead th{border-bottom:2px solid var(--ink);font-size:12.5px}
.num{text-align:right;font-variant-numeric:tabular-nums;white-space:nowrap}
th.num{white-space:normal}
table.costs td{border-bottom:1px solid #e8ebee}
table.costs td.label{font-family:ui-monospace,"DejaVu Sans Mono",Menlo,Consolas,monospace;font-size:12.5px}
table.costs tr.total td{font-weight:700;border-top:2px solid var(--ink);border-bottom:0}
td.share{width:300px;padding-top:5px}
td.share span{display:block;height:13px;min-width:1px}
.pax span{background:#0072B2}.air span{background:#E69F00}.pos span{background:#56B4E9}
.neg span{background:repeating-linear-gradient(45deg,#E69F00 0 3px,#fff 3px 6px);outline:1px solid #E69F00}
.legend{list-style:none;padding:0;margin:6px 0 10px;display:flex;flex-wrap:wrap;gap:4px 18px}
.legend li{display:flex;align-items:center;gap:6px;font-size:12.5px}
.controls{margin:6px 0;font-size:13px}
.controls input[type=search]{font:inherit;padding:1px 4px;width:14em}
.chart{overflow:auto;max-height:85vh;border:1px solid var(--line);--lane:max(600px,calc(100vw - 200px))}
.row{display:flex;width:max-content;min-width:100%;border-bottom:1px solid #e8ebee;content-visibility:auto;contain-intrinsic-size:auto 47px}
.row[hidden]{display:none}
.row .head{position:sticky;left:0;z-index:1;flex:none;width:130px;padding:3px 6px;background:#fff;border-right:1px solid var(--line);font-size:12px;line-height:1.35;overflow:hidden}
.row .head b{overflow-wrap:anywhere;font-family:ui-monospace,"DejaVu Sans Mono",Menlo,Consolas,monospace;font-size:13px}
.row .model{color:var(--muted)}
.row.axis{position:sticky;top:0;z-index:2;background:#fff;border-bottom:1px solid var(--ink);content-visibility:visible}
.row.axis .head{color:var(--muted);z-index:3;padding-top:14px}
.row:target .head{background:#fff1a8}
.row:target{outline:2px solid #000;outline-offset:-2px}
.n{display:inline-block;margin:2px 4px 0 0;padding:0 4px;border-radius:3px;font-size:11px;font-weight:700}
.n.e{background:var(--err);color:#fff}.n.i{background:var(--old);color:#fff}.n.w{background:#F0E442;color:#000}.n.r{border:1px solid var(--err);color:var(--err)}
svg.lane{display:block;flex:none;width:var(--lane);overflow:visible;background:var(--shade)}
.wait{flex:none;width:var(--lane);height:46px}
.defs{position:absolute;width:0;height:0}
.win{fill:#FFF8E0}
.edge{stroke:#B8860B;stroke-width:1.2;stroke-dasharray:4 3}
.day{stroke:#8d96a0;stroke-width:1}
.tick{stroke:#8d96a0;stroke-width:1}
text.hour{font:9px ui-monospace,"DejaVu Sans Mono",monospace;fill:var(--muted)}
text.date{font:bold 11px system-ui,"DejaVu Sans",sans-serif;fill:var(--ink)}
.pl rect{fill:#fff;stroke:#4d4d4d;stroke-width:1}
.pl.away rect{stroke:#0072B2;stroke-dasharray:3 2}
.pl.cxl rect{fill:url(#pt-cxl);stroke:#6b6b6b;stroke-dasharray:2 1.5}
.pl.miss rect{fill:url(#pt-cxl);stroke:#000;stroke-dasharray:1 1}
.strike{stroke:#000;stroke-width:1.6}
.pl text{font:bold 8px ui-monospace,"DejaVu Sans Mono",monospace;text-anchor:middle;fill:#000;paint-order:stroke;stroke:#fff;stroke-width:2.5px;stroke-linejoin:round}
.fl rect{stroke:#2b2b2b;stroke-width:.6}
.fl.unch rect{fill:#D3DCE5}.fl.ret rect{fill:url(#pt-ret)}.fl.mov rect{fill:url(#pt-mov)}.fl.new rect{fill:url(#pt-new)}
.fl text{font:bold 10px ui-monospace,"DejaVu Sans Mono",monospace;text-anchor:middle;fill:#000;paint-order:stroke;stroke-width:2.5px;stroke-linejoin:round}
.fl text.ap{font-weight:normal;font-size:8px}
.fl.unch text{stroke:#D3DCE5}.fl.ret text{stroke:#E69F00}.fl.mov text{fill:#fff;stroke:#0072B2}.fl.new text{stroke:#009E73}
.fl:hover rect,.pl:hover rect{stroke-width:2}
g.err>rect.ring{fill:none;stroke:var(--err);stroke-width:2.5px;stroke-dasharray:none}
g.inh>rect.ring{fill:none;stroke:var(--old);stroke-width:2px;stroke-dasharray:none}
.fl rect.seat{stroke:none;fill:#1a1a1a}.fl rect.over{stroke:none;fill:var(--err)}
.end text{font:bold 9px ui-monospace,"DejaVu Sans Mono",monospace;fill:#00507d;paint-order:stroke;stroke:#fff;stroke-width:3px}
a .end:hover text{text-decoration:underline}
.mx rect{fill:url(#pt-mx);stroke:#666;stroke-width:1}
.mx text{font:bold 8px ui-monospace,"DejaVu Sans Mono",monospace;text-anchor:middle;fill:#000;paint-order:stroke;stroke:#eee;stroke-width:3px}
.s2 .h1,.s6 .h1,.s6 .h2,.s12 .h1,.s12 .h2,.s12 .h6,.s24 .h1,.s24 .h2,.s24 .h6,.s24 .h12{display:none}
.controls button{font:inherit;min-width:2.2em;padding:0 6px}
.summary-list{font-family:ui-monospace,"DejaVu Sans Mono",monospace;font-size:12px;max-height:12em;overflow:auto}
table.findings{width:100%}
table.findings td{border-bottom:1px solid #e8ebee;overflow-wrap:anywhere}
table.findings td:first-child{white-space:nowrap;overflow-wrap:normal}table.findings td.mono{min-width:22ch}
table.findings tr.group th{background:#eef1f4;border-top:1px solid var(--line);padding-top:4px}
td.sev{white-space:nowrap;font-weight:600}
tr.inherited td{color:var(--muted)}tr.inherited .sev-error{color:var(--old)}
tr:target td{background:#fff1a8}
.sev-error{color:var(--err)}.sev-warning{color:#7a5a00}.sev-info{color:var(--muted)}
table.passengers td{border-bottom:1px solid #e8ebee}
.wide{overflow-x:auto}
td.zero{color:#a3aab2}
footer{margin-top:28px;color:var(--muted);font-size:12px}
@page{size:A4 landscape;margin:10mm}
@media print{
*{-webkit-print-color-adjust:exact;print-color-adjust:exact}
body{padding:0;font-size:11px}
nav,.controls,script{display:none}
h2{break-after:avoid}
.chart{max-height:none;overflow:visible;border:0}
.row{width:100%;content-visibility:visible;break-inside:avoid}
.row .head,.row.axis{position:static}
.chart{--lane:calc(100vw - 150px)}
.summary-list{max-height:none;overflow:visible}
tr{break-inside:avoid}
.wide{overflow:visible}
table.passengers{font-size:9.5px}
table.passengers th{font-size:9.5px}
}
)css";

// The chart's controls: filter, order, zoom and fit; rows past the first screen drawn as they
// come near the view. The page reads without it, at the width the style gives the chart.
const char* const kScript = R"js(
(function(){
var chart=document.getElementById('chart-rows');
if(!chart)return;
var q=document.getElementById('chart-filter'),only=document.getElementById('chart-changed'),order=document.getElementById('chart-order');
var hours=+chart.getAttribute('data-hours')||24,zoom=1;
function draw(row){var s=row.querySelector('script[type="text/x-lane"]');if(!s)return;
s.insertAdjacentHTML('afterend',s.textContent);var w=row.querySelector('.wait');if(w)w.parentNode.removeChild(w);s.parentNode.removeChild(s);}
function laneFit(){var head=chart.querySelector('.row .head');return Math.max(300,chart.clientWidth-(head?head.offsetWidth:0)-1);}
function layout(){var lane=Math.round(laneFit()*zoom),pph=lane/hours,step=24,steps=[1,2,6,12];
for(var i=0;i<steps.length;i++){if(steps[i]*pph>=24){step=steps[i];break;}}
var level=Math.max(0,Math.min(9,Math.floor(Math.log(lane/600)/Math.LN2)));
chart.style.setProperty('--lane',lane+'px');
chart.className=chart.className.replace(/\b[zs]\d+\b/g,' ').replace(/\s+/g,' ').trim()+' z'+level+' s'+step;}
function setZoom(z){var mid=(chart.scrollLeft+chart.clientWidth/2)/Math.max(chart.scrollWidth,1);
zoom=Math.max(1,Math.min(64,z));layout();chart.scrollLeft=mid*chart.scrollWidth-chart.clientWidth/2;}
document.getElementById('zoom-in').addEventListener('click',function(){setZoom(zoom*1.5);});
document.getElementById('zoom-out').addEventListener('click',function(){setZoom(zoom/1.5);});
document.getElementById('zoom-fit').addEventListener('click',function(){setZoom(1);});
window.addEventListener('resize',layout);
layout();
var lazy=chart.querySelectorAll('script[type="text/x-lane"]');
if(lazy.length){
if('IntersectionObserver' in window){var seen=new IntersectionObserver(function(entries){
for(var i=0;i<entries.length;i++){if(entries[i].isIntersecting){seen.unobserve(entries[i].target);draw(entries[i].target);}}
},{root:chart,rootMargin:'600px 0px'});
for(var i=0;i<lazy.length;i++)seen.observe(lazy[i].parentNode);}
else{for(var i=0;i<lazy.length;i++)draw(lazy[i].parentNode);}
window.addEventListener('beforeprint',function(){var rest=chart.querySelectorAll('script[type="text/x-lane"]');for(var i=0;i<rest.length;i++)draw(rest[i].parentNode);});}
function showTarget(){var id=decodeURIComponent(location.hash.slice(1)),el=id&&document.getElementById(id);if(el&&el.parentNode===chart)draw(el);}
window.addEventListener('hashchange',showTarget);showTarget();
function apply(){
var t=q.value.trim().toLowerCase(),rows=chart.querySelectorAll('.row[data-aircraft]');
for(var i=0;i<rows.length;i++){var r=rows[i];
r.hidden=(t!==''&&r.getAttribute('data-aircraft').toLowerCase().indexOf(t)<0)||(only.checked&&!r.classList.contains('chg')&&!r.classList.contains('fnd'));}
}
q.addEventListener('input',apply);only.addEventListener('change',apply);
order.addEventListener('change',function(){
var rows=Array.prototype.slice.call(chart.querySelectorAll('.row[data-k]')),byNumber=order.value==='aircraft';
rows.sort(function(a,b){return byNumber?a.getAttribute('data-aircraft').localeCompare(b.getAttribute('data-aircraft'),undefined,{numeric:true})||a.getAttribute('data-n')-b.getAttribute('data-n'):a.getAttribute('data-k')-b.getAttribute('data-k');});
for(var i=0;i<rows.length;i++)chart.appendChild(rows[i]);});
})();
)js";

// Labels carry the zoom level from which they fit (q1..q9, see the chart's drawing); a level-k
// chart hides the labels of higher levels, and the short forms (u) of labels that fit whole.
std::string zoomStyle() {
    // First part: each label class qK is hidden at zoom levels z0 to z(K-1), so .q3 shows only
    // from z3 up. Second part: .u0 is hidden at every level, and each short form uK is hidden from
    // zK up, where its full label fits. The script sets the level to floor(log2(lane width /
    // 600)), clamped to 0..9. A 2400 px lane gives log2(4) = 2, so the chart is z2: .q3 is hidden,
    // and .u2 is hidden in favour of the full label.
    std::string css;
    for (int label = 1; label <= 9; ++label) {
        for (int level = 0; level < label; ++level) {
            css += (level == 0 ? "" : ",") + std::string(".z") + std::to_string(level) + " .q" + std::to_string(label);
        }
        css += "{display:none}\n";
    }
    css += ".u0";
    for (int label = 1; label <= 9; ++label) {
        for (int level = label; level <= 9; ++level) {
            css += ",.z" + std::to_string(level) + " .u" + std::to_string(label);
        }
    }
    return css + "{display:none}\n";
}

// Fixed notation with two decimals, so -3 becomes "-3.00" and 1234.5 becomes "1234.50".
std::string money(double value) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(2) << value;
    return text.str();
}

// Empty when nothing is inherited; otherwise, for example, " (3 as planned)".
std::string asPlanned(std::size_t inherited) {
    return inherited == 0 ? std::string() : " (" + std::to_string(inherited) + " as planned)";
}

// Only a count of exactly 1 takes the singular form; zero reads "0 errors".
std::string counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Any severity other than Error or Warning reads as "info". The word also serves as the suffix of
// the sev-* CSS classes.
const char* severityWord(Severity severity) {
    return severity == Severity::Error ? "error" : severity == Severity::Warning ? "warning" : "info";
}

// Uses the same three-way mapping as severityWord, so a symbol always agrees with its word.
const char* severitySymbol(Severity severity) {
    return severity == Severity::Error ? "\u2716" : severity == Severity::Warning ? "\u25b2" : "\u25cf";
}

// The nine lines and the total as the checker's report writer prints them, split into label and
// value; the empty line before the total is left out.
std::vector<std::pair<std::string, std::string>> checkerCostLines(const CostReport& costs) {
    // Captures the checker's own cost writer as text, so labels and values appear exactly as it
    // prints them.
    std::ostringstream report;
    writeCostReport(report, costs);
    std::istringstream lines(report.str());
    std::vector<std::pair<std::string, std::string>> result;
    for (std::string line; std::getline(lines, line);) {
        // The last ": " is used, so a label that itself contains ": " stays whole; the label keeps
        // its colon (up to colon + 1). Lines without ": ", such as the empty line, are skipped.
        const std::size_t colon = line.rfind(": ");
        if (colon != std::string::npos) {
            result.emplace_back(line.substr(0, colon + 1), line.substr(colon + 2));
        }
    }
    // Pads with empty pairs, or drops extra lines, so that indices 0..9 are always valid for
    // writeCosts, which reads index 9 as the total.
    result.resize(10); // nine components and the total
    return result;
}

// Writes the whole page in a single pass over one HtmlBuffer; each section reads the shared
// result, and the findings section also reads chart and rowDrawn.
class ReportWriter {
public:
    // The members are initialised in their declaration order below, so chart exists before
    // rowDrawn is sized by its row count and listed by the finding count.
    ReportWriter(std::ostream& out, const Instance& instance, const AuditResult& result, const HtmlReportInfo& info)
        : html(out), result(result), info(info), chart(buildRotationChart(instance, result)),
          rowDrawn(chart.rows.size(), false), listed(result.findings.size(), false) {
        // Uses the same grouping and per-rule limit as writeFindings. As a result, listed is true
        // for exactly the findings that get a table row, and the chart drawing can link to those
        // rows.
        std::map<std::pair<int, std::string_view>, std::vector<std::size_t>> groups = findingGroups();
        for (const auto& group : groups) {
            for (std::size_t i = 0; i < group.second.size() && i < kFindingsPerRule; ++i) {
                listed[group.second[i]] = true;
            }
        }
    }

    // The section order matters: writeChartSection fills rowDrawn before writeFindings and
    // writePassengers, and writeFinding needs that to decide its chart links.
    void write() {
        html.raw("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n");
        html.raw("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>");
        html.text("Recovery audit: " + verdictText() + " \u2013 " + info.solutionPath).raw("</title>\n<style>");
        html.raw(htmlReportStyle()).raw("</style>\n</head>\n<body>\n");
        writeChartDefinitions(html);
        writeHeader();
        writeChartSection();
        writeFindings();
        writePassengers();
        html.raw("<footer>Written by <code>audit --html</code>. The page is self-contained: it needs no network and no "
                 "other file.</footer>\n<script>");
        // The script comes last, so every element it looks up by id is already in the document
        // when it runs.
        html.raw(kScript).raw("</script>\n</body>\n</html>\n");
        html.flush();
    }

private:
    // For example, "infeasible: 2 errors (1 as planned), 0 warnings". A feasible result shows no
    // counts here; the header shows them beside the verdict.
    std::string verdictText() const {
        return result.feasible ? std::string("feasible")
                               : "infeasible: " + counted(result.errors, "error", "errors") +
                                     asPlanned(result.inheritedErrors) + ", " +
                                     counted(result.warnings, "warning", "warnings") +
                                     asPlanned(result.inheritedWarnings);
    }

    // The navigation count is the sum of the result's error, warning and information counts, which
    // can exceed the number of findings listed in the table.
    void writeHeader() {
        html.raw("<header>\n<h1>Recovery audit</h1>\n<p><span class=\"verdict ").raw(result.feasible ? "ok" : "bad");
        html.raw("\">").raw(result.feasible ? "\u2714 " : "\u2716 ").text(verdictText()).raw("</span>");
        html.raw("<span class=\"counts\">")
            .text(counted(result.errors, "error", "errors") + ", " + counted(result.warnings, "warning", "warnings") +
                  ", " + std::to_string(result.infos) + " information");
        html.raw("</span></p>\n<dl class=\"paths\"><dt>Instance</dt><dd><code>").text(info.instancePath);
        html.raw("</code></dd><dt>Solution</dt><dd><code>").text(info.solutionPath).raw("</code></dd></dl>\n");
        html.raw(
            "<nav><a href=\"#costs\">Costs</a><a href=\"#chart\">Rotation chart</a><a href=\"#findings\">Findings (");
        html.num(static_cast<long long>(result.errors + result.warnings + result.infos));
        html.raw(")</a><a href=\"#passengers\">Passengers</a></nav>\n");
        writeCosts();
        html.raw("</header>\n");
    }

    // The checker's lines, then each component's weighted share of the total as a bar.
    void writeCosts() {
        // The lines come from the checker's text, while the numbers for the bars come from
        // kCostLines; the two are matched by position.
        const CostReport& costs = result.costs;
        const auto lines = checkerCostLines(costs);
        // The bar's colour: passengers, airline, the airline's subtracted decrease, positions.
        const auto group = [](CostWeight weight) {
            return weight == CostWeight::Beta              ? "pax"
                   : weight == CostWeight::Alpha           ? "air"
                   : weight == CostWeight::AlphaSubtracted ? "neg"
                                                           : "pos";
        };
        // The bars are scaled against the largest absolute weighted line, not against the total.
        // With weighted lines of 50 and -200, the largest is 200, so the first bar is 25% wide.
        double largest = 0.0;
        for (const CostLine& line : kCostLines) {
            // Reads the component through a pointer to member and weights it by the factor its
            // line's weight selects.
            const double share = std::fabs(costs.*line.amount * weightOf(costs, line.weight));
            // Non-finite shares are skipped, so one infinite or NaN line cannot set the scale.
            largest = std::isfinite(share) ? std::max(largest, share) : largest;
        }
        html.raw(
            "<section id=\"costs\"><h2>Costs</h2>\n<table class=\"costs\"><thead><tr><th>As the checker prints it</th>"
            "<th class=\"num\">Value</th><th>Weight</th><th class=\"num\">In the total</th><th>Share of the total"
            "</th></tr></thead><tbody>\n");
        for (std::size_t i = 0; i < std::size(kCostLines); ++i) {
            const CostLine& line = kCostLines[i];
            const double factor = weightOf(costs, line.weight);
            const bool subtracted = line.weight == CostWeight::AlphaSubtracted;
            // The decrease is shown negated in the "In the total" column, because the total
            // subtracts it.
            const double share = costs.*line.amount * factor * (subtracted ? -1.0 : 1.0);
            // A zero scale or a non-finite share gives a zero-width bar rather than a division
            // result.
            const double percent = largest > 0.0 && std::isfinite(share) ? 100.0 * std::fabs(share) / largest : 0.0;
            html.raw("<tr><td class=\"label\">")
                .text(lines[i].first)
                .raw("</td><td class=\"num\">")
                .text(lines[i].second);
            html.raw("</td><td>")
                .raw(weightName(line.weight))
                .raw(" ")
                .text(money(factor))
                .raw("</td><td class=\"num\">");
            html.text(money(share))
                .raw("</td><td class=\"share ")
                .raw(group(line.weight))
                .raw("\"><span style=\"width:");
            // The width is passed in tenths of a percent: 37.25% becomes lround(372.5) = 373.
            html.tenths(static_cast<long long>(std::lround(percent * 10.0))).raw("%\"></span></td></tr>\n");
        }
        // Index 9 is the total line, which the resize in checkerCostLines keeps available.
        html.raw("<tr class=\"total\"><td class=\"label\">").text(lines[9].first).raw("</td><td class=\"num\">");
        html.text(lines[9].second).raw("</td><td></td><td></td><td></td></tr>\n</tbody></table>\n");
        html.raw(
            "<p class=\"note\">Total = Beta \u00d7 (the four passenger lines) + Alpha \u00d7 (the two compensations "
            "\u2212 the decrease + the increase) + Gamma \u00d7 penalties. The bars show each line's weighted share; "
            "the decrease (hatched) is subtracted.</p></section>\n");
    }

    void writeChartSection() {
        // The counts cover all chart rows, including those summarised and not drawn.
        std::size_t flown = 0;
        std::size_t changed = 0;
        for (const ChartRow& row : chart.rows) {
            flown += row.flown.size();
            changed += row.changed ? 1 : 0;
        }
        html.raw("<section id=\"chart\"><h2>Rotation chart</h2>\n<p class=\"note\">");
        html.text(
            counted(chart.rows.size(), "aircraft", "aircraft") + ", " + counted(flown, "flight", "flights") +
            " flown; " + counted(changed, "aircraft", "aircraft") +
            " with changed rotations. One row per aircraft: planned flights as thin outlines above the flown ones. "
            "Aircraft with new errors come first, then those whose passengers add most to the total, then the "
            "rest. Red marks an error the solution brings; grey one the plan already has. Hover a flight for its "
            "times, its passengers per cabin against seats, its line and its findings.");
        html.raw("</p>\n");
        // Rows left out of a large fleet are named only by their aircraft, inside a collapsed
        // list.
        if (!chart.summarisedRows.empty()) {
            html.raw("<p class=\"note\"><strong>");
            html.text(counted(chart.summarisedRows.size(), "aircraft", "aircraft") +
                      " without any change or finding are not drawn");
            html.raw("</strong> (fleets over ").num(static_cast<long long>(kFullChartAircraft));
            html.raw(
                " aircraft show only the rows that need attention).</p>\n<details><summary>The aircraft not drawn");
            html.raw("</summary><p class=\"summary-list\">");
            for (std::size_t i = 0; i < chart.summarisedRows.size(); ++i) {
                html.raw(i == 0 ? "" : " ").identifier(chart.rows[chart.summarisedRows[i]].aircraft);
            }
            html.raw("</p></details>\n");
        }
        // Flights outside the time axis are counted so the page says what it does not draw.
        if (chart.outsideFlights > 0) {
            html.raw("<p class=\"note\">").text(counted(chart.outsideFlights, "flight lies", "flights lie"));
            html.raw(" outside the time axis, which spans at most ").num(kMaxChartDays);
            html.raw(" days around the recovery window, and are not drawn.</p>\n");
        }
        writeChartLegend(html);
        // The script looks up these ids (chart-filter, chart-changed, chart-order, zoom-in,
        // zoom-out, zoom-fit) directly, so renaming one here disables its control. Zoom scales the
        // lane width between 1 and 64 times the fitted width, in steps of 1.5, and tries to keep
        // the centre of the view in place.
        html.raw("<p class=\"controls\"><label>Aircraft <input type=\"search\" id=\"chart-filter\" "
                 "placeholder=\"filter by number\"></label> <label><input type=\"checkbox\" id=\"chart-changed\"> only "
                 "rows with changes or findings</label> <label>Order <select id=\"chart-order\"><option value=\"rank\">"
                 "new errors, then cost</option><option value=\"aircraft\">aircraft number</option></select></label> "
                 "Zoom <button type=\"button\" id=\"zoom-out\" title=\"zoom out\">\u2212</button><button "
                 "type=\"button\" id=\"zoom-in\" title=\"zoom in\">+</button><button type=\"button\" id=\"zoom-fit\" "
                 "title=\"the whole axis in the width of the window\">fit</button></p>\n");
        // The return value is how many rows were drawn; the first that many entries of
        // chart.drawnRows are their row indices.
        const std::size_t rowsDrawn = writeRotationChart(html, chart, result, kChartBytes, kEagerRows, listed);
        // Resets every mark first, so only the rows drawn by this call count as linkable.
        std::fill(rowDrawn.begin(), rowDrawn.end(), false);
        for (std::size_t i = 0; i < rowsDrawn; ++i) {
            rowDrawn[chart.drawnRows[i]] = true;
        }
        html.raw("</section>\n");
    }

    // Gives "file:line", or just the file when the line is not positive, or an empty string when
    // the finding names no file.
    std::string whereOf(const Finding& finding) const {
        if (finding.file().empty()) {
            return "";
        }
        std::string where(finding.file());
        if (finding.line > 0) {
            where += ':';
            where += std::to_string(finding.line);
        }
        return where;
    }

    // One group per rule: errors first, then warnings, then information; each in file order.
    std::map<std::pair<int, std::string_view>, std::vector<std::size_t>> findingGroups() const {
        std::map<std::pair<int, std::string_view>, std::vector<std::size_t>> groups;
        for (std::size_t f = 0; f < result.findings.size(); ++f) {
            const Finding& finding = result.findings[f];
            groups[{static_cast<int>(finding.severity), finding.id()}].push_back(f);
        }
        return groups;
    }

    // Every finding of a group's rule, listed or counted past --max-findings.
    std::size_t countOf(const std::pair<const std::pair<int, std::string_view>, std::vector<std::size_t>>& group) const {
        const Rule rule = result.findings[group.second.front()].rule;
        return group.second.size() + result.unlistedPerRule[static_cast<std::size_t>(rule)];
    }

    // Both loops walk the same map in the same order, so the link "#rule-N" in the note always
    // reaches the N-th tbody below.
    void writeFindings() {
        html.raw("<section id=\"findings\"><h2>Findings</h2>\n");
        if (result.findings.empty()) {
            html.raw("<p>No findings: every rule holds.</p></section>\n");
            return;
        }
        const auto groups = findingGroups();
        html.raw("<p class=\"note\">")
            .text(counted(result.errors + result.warnings + result.infos, "finding", "findings") + " under " +
                  counted(groups.size(), "rule", "rules") + ":");
        std::size_t index = 0;
        for (const auto& group : groups) {
            html.raw(index == 0 ? " " : ", ").raw("<a href=\"#rule-").num(static_cast<long long>(index)).raw("\">");
            ++index;
            html.text(group.first.second).raw("</a> (").num(static_cast<long long>(countOf(group))).raw(")");
        }
        html.raw("</p>\n<table class=\"findings\"><thead><tr><th>Rule</th><th>Severity</th><th>Where</th><th>Chart</th>"
                 "<th>Message</th></tr></thead>\n");
        index = 0;
        for (const auto& group : groups) {
            const Severity severity = static_cast<Severity>(group.first.first);
            html.raw("<tbody id=\"rule-")
                .num(static_cast<long long>(index++))
                .raw("\"><tr class=\"group\"><th colspan=\"5\">");
            html.text(group.first.second).raw(" \u00b7 <span class=\"sev-").raw(severityWord(severity)).raw("\">");
            html.raw(severityWord(severity)).raw("</span> \u00b7 ");
            html.text(counted(countOf(group), "finding", "findings")).raw("</th></tr>\n");
            for (std::size_t i = 0; i < group.second.size() && i < kFindingsPerRule; ++i) {
                writeFinding(group.second[i]);
            }
            // This equals the rule's unlistedPerRule count: findings the result counted but does
            // not hold.
            const std::size_t unlisted = countOf(group) - group.second.size();
            // A trailing note appears when the table cuts a group short, or when the result itself
            // holds fewer findings than the rule counted.
            if (group.second.size() > kFindingsPerRule || unlisted != 0) {
                const std::size_t shown = std::min(group.second.size(), kFindingsPerRule);
                html.raw("<tr><td colspan=\"5\" class=\"note\">\u2026 and ");
                // For example, with 620 findings held and 30 counted past the limit, 500 rows are
                // shown and the note says "… and 150 more". The second wording then states that
                // the JSON lists 620.
                html.num(static_cast<long long>(countOf(group) - shown));
                if (unlisted == 0) {
                    html.raw(" more of this rule; <code>audit --json</code> lists them all.</td></tr>\n");
                } else {
                    html.raw(" more of this rule; <code>audit --json</code> lists ");
                    html.num(static_cast<long long>(group.second.size()));
                    html.raw(" of its findings, the others were counted past <code>--max-findings</code>.</td></tr>\n");
                }
            }
            html.raw("</tbody>\n");
        }
        html.raw("</table></section>\n");
    }

    // The row id comes from findingId, which gives a target for links to this finding.
    void writeFinding(std::size_t f) {
        const Finding& finding = result.findings[f];
        const char* severity = severityWord(finding.severity);
        html.raw("<tr id=\"").raw(findingId(f)).raw(finding.inherited ? "\" class=\"inherited" : "").raw("\"><td><code>");
        html.text(finding.id()).raw("</code></td><td class=\"sev sev-").raw(severity).raw("\">");
        html.raw(severitySymbol(finding.severity)).raw(" ").raw(severity);
        html.raw("</td><td class=\"mono\">").text(whereOf(finding)).raw("</td><td>");
        // A finding tied to several rows is looked up in positionRows by a linear search.
        // Otherwise findingRow gives a single row, where a negative value means no row; with
        // neither, the Chart cell stays empty.
        const auto involved = std::find_if(chart.positionRows.begin(), chart.positionRows.end(),
                                           [f](const auto& entry) { return entry.first == f; });
        if (involved != chart.positionRows.end()) {
            writeRowLinks(involved->second);
        } else if (chart.findingRow[f] >= 0) {
            writeRowLinks({static_cast<std::size_t>(chart.findingRow[f])});
        }
        html.raw("</td><td class=\"msg\">").text(finding.message()).raw(finding.inherited ? " (as planned)" : "");
        html.raw("</td></tr>\n");
    }

    // Links to the drawn rows among `rows`, a few of them.
    void writeRowLinks(const std::vector<std::size_t>& rows) {
        constexpr std::size_t kShown = 12;
        std::size_t shown = 0;
        for (const std::size_t row : rows) {
            if (!rowDrawn[row]) {
                continue;
            }
            if (shown == kShown) {
                html.raw(" \u2026");
                break;
            }
            html.raw(shown++ == 0 ? "<a href=\"#" : " <a href=\"#").raw(chartRowId(row)).raw("\">");
            html.identifier(chart.rows[row].aircraft).raw("</a>");
        }
    }

    // Misrouted takes precedence over cancelled, and cancelled over delayed; a downgrade is
    // appended, as in "delayed by 45 min, downgraded". The result is empty when none of these
    // apply.
    static std::string outcomeOf(const ItineraryCost& cost) {
        std::string outcome = cost.misrouted   ? "misrouted"
                              : cost.cancelled ? "cancelled"
                              : cost.delayMinutes > 0 ? "delayed by " + std::to_string(cost.delayMinutes) + " min"
                                                      : "";
        if (cost.downgrading != 0.0) {
            outcome += outcome.empty() ? "downgraded" : ", downgraded";
        }
        return outcome;
    }

    void writePassengers() {
        html.raw("<section id=\"passengers\"><h2>Passengers: the costliest itineraries</h2>\n");
        std::vector<std::size_t> costly;
        std::vector<double> weighted(result.itineraries.size());
        std::size_t i = 0;
        for (auto share = result.itineraries.begin(); share != result.itineraries.end(); ++share, ++i) {
            const ItineraryCost& cost = *share; // read in order: compact shares are found from the front
            // An itinerary counts as costly when any of its six cost components is non-zero,
            // whatever its sign; only those get a weighted total.
            if (cost.delay != 0.0 || cost.outboundCancellation != 0.0 || cost.inboundCancellation != 0.0 ||
                cost.downgrading != 0.0 || cost.cancellationCompensation != 0.0 || cost.delayCompensation != 0.0) {
                costly.push_back(i);
                weighted[i] = weightedTotal(cost, result.costs);
            }
        }
        // With no costly itinerary, non-zero passenger totals mean the audit gave no per-itinerary
        // breakdown; otherwise there is simply no passenger cost.
        if (costly.empty()) {
            const CostReport& costs = result.costs;
            const bool passengerCosts = costs.delayCost != 0.0 || costs.outboundCansellationCost != 0.0 ||
                                        costs.inboundCansellationCost != 0.0 || costs.downgradingCost != 0.0 ||
                                        costs.operatingCansellationCost != 0.0 || costs.operatingDelayCost != 0.0;
            html.raw(passengerCosts ? "<p>The audit gave no cost per itinerary.</p></section>\n"
                                    : "<p>No itinerary adds a passenger cost.</p></section>\n");
            return;
        }
        const std::size_t shown = std::min(costly.size(), kCostliestItineraries);
        // Only the leading entries are sorted: largest weighted total first, with ties broken by
        // itinerary index, so the order is the same on every run.
        std::partial_sort(costly.begin(), costly.begin() + static_cast<std::ptrdiff_t>(shown), costly.end(),
                          [&](std::size_t a, std::size_t b) {
                              return weighted[a] != weighted[b] ? weighted[a] > weighted[b] : a < b;
                          });
        html.raw("<p class=\"note\">").text(counted(costly.size(), "itinerary adds", "itineraries add"));
        html.raw(" a passenger cost; the ").num(static_cast<long long>(shown));
        html.raw(
            " that add most to the total (Beta \u00d7 the passenger lines + Alpha \u00d7 the compensations):</p>\n");
        html.raw("<div class=\"wide\"><table class=\"passengers\"><thead><tr><th class=\"num\">Itinerary</th><th "
                 "class=\"num\">Passengers</th>"
                 "<th>Outcome</th><th class=\"num\">Delay (min)</th><th class=\"num\">Delay cost</th>"
                 "<th class=\"num\">Outbound cancellation</th><th class=\"num\">Inbound cancellation</th>"
                 "<th class=\"num\">Downgrading</th><th class=\"num\">Cancellation compensation</th>"
                 "<th class=\"num\">Delay compensation</th><th class=\"num\">In the total</th></tr></thead><tbody>\n");
        for (std::size_t k = 0; k < shown; ++k) {
            const ItineraryCost& cost = result.itineraries[costly[k]];
            const std::string outcome = outcomeOf(cost);
            html.raw("<tr><td class=\"num\">").num(cost.itinerary).raw("</td><td class=\"num\">").num(cost.passengers);
            html.raw("</td><td>").text(outcome).raw("</td><td class=\"num\">");
            // The delay cell is left blank for cancelled itineraries.
            if (!cost.cancelled) {
                html.num(cost.delayMinutes);
            }
            for (const double value :
                 {cost.delay, cost.outboundCancellation, cost.inboundCancellation, cost.downgrading,
                  cost.cancellationCompensation, cost.delayCompensation, weighted[costly[k]]}) {
                // Zero values get the "zero" class, which greys them.
                html.raw(value == 0.0 ? "</td><td class=\"num zero\">" : "</td><td class=\"num\">").text(money(value));
            }
            html.raw("</td></tr>\n");
        }
        html.raw("</tbody></table></div></section>\n");
    }

    HtmlBuffer html;
    const AuditResult& result;
    const HtmlReportInfo& info;
    RotationChart chart;
    // Per chart row: whether writeChartSection drew it. Filled by that method and read by
    // writeRowLinks.
    std::vector<bool> rowDrawn;
    std::vector<bool> listed; // per finding: it has a row in the findings table
};

} // namespace

// The fixed sheet followed by the generated zoom rules; the script relies on the z and s classes
// these rules define.
std::string htmlReportStyle() { return kStyle + zoomStyle(); }

void writeHtmlReport(std::ostream& out, const Instance& instance, const AuditResult& result,
                     const HtmlReportInfo& info) {
    // A temporary writer is used: each report builds its own chart and writes the page once.
    ReportWriter(out, instance, result, info).write();
}

} // namespace ZORLAN
