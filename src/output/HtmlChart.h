#ifndef ZORLAN_OUTPUT_HTMLCHART_H
#define ZORLAN_OUTPUT_HTMLCHART_H

// The rotation chart of the HTML report: one row per aircraft, its planned flights as thin
// outlines above its flown flights, each flight classified by what the solution did to it.
// buildRotationChart() decides everything (fates, findings per flight, row order, time axis);
// writeRotationChart() only draws.

#include <array>
#include <cstddef>
#include <string>
#include <utility>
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
    bool error = false;                // one of them is an error the plan does not have
    bool inheritedError = false;       // one of them is an error the plan has too
    bool warning = false;              // one of them is a warning
    bool drawn = true;                 // false when the flight lies outside the time axis
    // Flown flights: passengers of the solution's itineraries per cabin (F, B, E) and the seats
    // of the aircraft; seats stay -1 on an aircraft aircraft.csv does not give.
    std::array<long long, 3> passengers{};
    std::array<int, 3> seats{-1, -1, -1};
    bool loaded = false; // some itinerary flies it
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
    std::size_t inheritedErrors = 0;      // of them, errors the plan has too
    std::size_t warnings = 0;
    std::size_t infos = 0;
    bool changed = false; // a flown flight is not Unchanged, or a planned one is not Kept
    // What the row's passengers add to the weighted total: each costly itinerary's share split
    // evenly between the aircraft that were to fly it.
    double cost = 0.0;
    // Where the aircraft ends against where the plan left it; a position.mismatch at the planned
    // airport lists the aircraft that ended elsewhere.
    std::string plannedEnd;
    std::string flownEnd;
    bool endsLate = false; // its last flight lands after the window
    std::vector<std::size_t> positionFindings;

    bool hasFindings() const { return errors + warnings + infos > 0; }
    std::size_t newErrors() const { return errors - inheritedErrors; }
};

struct RotationChart {
    std::vector<ChartRow> rows;         // aircraft.csv order, then aircraft named only by rotations
    std::vector<std::size_t> drawnRows; // rows drawn, in rank order (see rankRows)
    std::vector<std::size_t> summarisedRows; // rows without change or finding, not drawn (large fleets)
    std::vector<int> findingRow;             // per finding, the row it belongs to, or -1
    // Per position.mismatch finding (by index), the rows of the aircraft it is about.
    std::vector<std::pair<std::size_t, std::vector<std::size_t>>> positionRows;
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

// The order rows are drawn in: aircraft with new errors first (most first), then by the cost
// they add (most first), then the rest; ties in file order.
std::vector<std::size_t> rankRows(const std::vector<ChartRow>& rows);

// The first rows are drawn in the page; the later ones are kept as text and drawn when they
// scroll into view, so that a large fleet's page opens at once.
constexpr std::size_t kEagerRows = 40;

// The chart stops once it has written `budgetBytes` (a solution with errors on every flight of a
// large fleet would otherwise make a page too big to open) and says so. Returns how many of
// chart.drawnRows it wrote. `listed` tells, per finding, whether the page lists it under
// findingId(), so that the chart may link to it.
constexpr std::size_t kChartBytes = 5'000'000;
std::size_t writeRotationChart(HtmlBuffer& html, const RotationChart& chart, const AuditResult& result,
                               std::size_t budgetBytes = kChartBytes, std::size_t eagerRows = kEagerRows,
                               const std::vector<bool>& listed = {});

// The legend of the chart's colours, patterns and marks; the shared SVG patterns it and the
// chart use are written by writeChartDefinitions(), once per page.
void writeChartDefinitions(HtmlBuffer& html);
void writeChartLegend(HtmlBuffer& html);

// The page's HTML ids for a chart row and for a row of the findings table.
std::string chartRowId(std::size_t row);
std::string findingId(std::size_t finding);

// dd/mm/yy, as the files write dates.
std::string pageDate(const boost::gregorian::date& day);

} // namespace ZORLAN

#endif
