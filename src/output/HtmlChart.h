#ifndef ZORLAN_OUTPUT_HTMLCHART_H
#define ZORLAN_OUTPUT_HTMLCHART_H

// The rotation chart of the HTML report: one row per aircraft, its planned flights as thin
// outlines above its flown flights, each flight classified by what the solution did to it.
// buildRotationChart() decides everything (fates, findings per flight, row order, time axis);
// writeRotationChart() only draws.

#include <cstddef>
#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian_types.hpp>

#include "audit/Finding.h"
#include "output/HtmlText.h"
#include "evaluate/Instance.h"

namespace ZORLAN {

enum class BarFate {
    // Flown flights (sol_rotations.csv)
    Unchanged, // planned on this aircraft at these times
    Retimed,   // planned on this aircraft, other times
    Moved,     // planned on another aircraft
    New,       // not in rotations.csv on this date
    // Planned flights (rotations.csv)
    Kept,      // flown by this aircraft (whatever the times)
    Cancelled, // on a cancelled row of sol_rotations.csv
    MovedAway, // flown by another aircraft only
    NotFlown,  // neither flown nor cancelled
};

struct ChartBar {
    int flight = 0;
    boost::gregorian::date date;
    std::string origin;
    std::string destination;
    long long departure = 0; // minutes from the midnight of RotationChart::originDate
    long long arrival = 0;
    long long plannedDeparture = 0; // Retimed, Moved: the planned times
    long long plannedArrival = 0;
    BarFate fate = BarFate::Unchanged;
    std::string otherAircraft;         // Moved: planned on it; MovedAway: flown by it
    int line = 0;                      // line in sol_rotations.csv (flown) or rotations.csv (planned); 0 unknown
    bool disrupted = false;            // named by alt_flights.csv
    int disruptionDelay = 0;           // minutes; -1 cancelled
    std::vector<std::size_t> findings; // indices into AuditResult::findings
    bool error = false;                // one of them is an error
    bool newError = false;             // one of them is an error the plan does not have
    bool warning = false;              // one of them is a warning
    bool drawn = true;                 // false when the flight lies outside the time axis
};

struct ChartRow {
    std::string aircraft;
    std::string model;
    bool known = true;             // false: named by a rotation file only, not by aircraft.csv
    std::vector<ChartBar> planned; // by planned departure
    std::vector<ChartBar> flown;   // in the order the aircraft flies them
    bool hasMaintenance = false;
    std::string maintenanceAirport;
    long long maintenanceStart = 0;
    long long maintenanceEnd = 0;
    long long maintenanceMaxFlying = 0;   // minutes
    std::vector<std::size_t> rowFindings; // findings of this aircraft that name no drawn flight
    std::size_t errors = 0;               // distinct findings on the row (its flights or the aircraft)
    std::size_t warnings = 0;
    std::size_t infos = 0;
    bool changed = false; // a flown flight is not Unchanged, or a planned one is not Kept

    bool hasFindings() const { return errors + warnings + infos > 0; }
};

struct RotationChart {
    std::vector<ChartRow> rows;         // aircraft.csv order, then aircraft named only by rotations
    std::vector<std::size_t> drawnRows; // rows drawn, in drawing order: errors, other findings or changes, the rest
    std::vector<std::size_t> summarisedRows; // rows without change or finding, not drawn (large fleets)
    std::vector<int> findingRow;             // per finding, the row it belongs to, or -1
    bool hasAxis = false;                    // false when there is nothing with a date to draw
    boost::gregorian::date originDate;       // minute 0 is its midnight
    long long start = 0;                     // the time axis in minutes, on whole hours
    long long end = 0;
    bool hasWindow = false;
    long long windowStart = 0;
    long long windowEnd = 0;
    bool wholeFleet = true;         // small enough to draw every row, with whole messages in titles
    std::size_t outsideFlights = 0; // flights not drawn because they lie outside the axis
    bool axisClipped = false;       // the axis was cut to the window's surroundings
};

// Fleets up to this many aircraft are drawn whole; above it, rows without change or finding
// are only counted and listed.
constexpr std::size_t kFullChartAircraft = 150;
// The axis never spans more than this many days (an hour grid over years would be unreadable).
constexpr long long kMaxChartDays = 31;

RotationChart buildRotationChart(const Instance& instance, const AuditResult& result,
                                 std::size_t fullChartAircraft = kFullChartAircraft);

// The chart stops once it has written `budgetBytes` (a solution with errors on every flight of a
// large fleet would otherwise make a page too big to open) and says so. Returns how many of
// chart.drawnRows it drew.
constexpr std::size_t kChartBytes = 30'000'000;
std::size_t writeRotationChart(HtmlBuffer& html, const RotationChart& chart, const AuditResult& result,
                               std::size_t budgetBytes = kChartBytes);

// The legend of the chart's colours, patterns and marks; the shared SVG patterns it and the
// chart use are written by writeChartDefinitions(), once per page.
void writeChartDefinitions(HtmlBuffer& html);
void writeChartLegend(HtmlBuffer& html);

// The page's HTML id for a chart row.
std::string chartRowId(std::size_t row);

} // namespace ZORLAN

#endif
