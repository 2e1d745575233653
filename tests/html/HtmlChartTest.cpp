// The rotation chart's model: what it says happened to each flight, where findings land, the
// order of rows and the time axis. Fixture: data/fates (its ABOUT says what each row shows).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "output/HtmlChart.h"
#include "HtmlTestSupport.h"

namespace ZORLAN {
namespace {

using html_test::fatesInstance;

// Markup used as an aircraft name in the fates fixture; the cases below compare it byte for byte,
// so the chart model must hold it as raw text.
const std::string kHostile = "<script>alert(1)</script>";

// Looks the row up by aircraft name, scanning in order. A missing row records a failure and
// returns a static empty row, so callers keep a valid reference and barOf then simply finds no
// bar.
const ChartRow& rowOf(const RotationChart& chart, const std::string& aircraft) {
    const auto found = std::find_if(chart.rows.begin(), chart.rows.end(),
                                    [&](const ChartRow& row) { return row.aircraft == aircraft; });
    if (found == chart.rows.end()) {
        ADD_FAILURE() << "no row for " << aircraft;
        static const ChartRow none;
        return none;
    }
    return *found;
}

// The row's index in chart.rows, taken as the distance from the vector's start to the reference
// rowOf returns. Tests compare indices found this way, so they do not hang on the order the chart
// puts its rows in.
std::size_t rowIndex(const RotationChart& chart, const std::string& aircraft) {
    return static_cast<std::size_t>(&rowOf(chart, aircraft) - chart.rows.data());
}

// Returns the first bar with that flight number, or nullptr; a second bar with the same number is
// never reached.
const ChartBar* barOf(const std::vector<ChartBar>& bars, int flight) {
    const auto found =
        std::find_if(bars.begin(), bars.end(), [&](const ChartBar& bar) { return bar.flight == flight; });
    return found == bars.end() ? nullptr : &*found;
}

// An empty AuditResult leaves only the instance's data to decide each fate. In each case, planned
// picks row.planned over row.flown, and other is the expected otherAircraft: flight 30 shows both
// sides of one move, Moved on A2 naming the hostile row and MovedAway on the hostile row naming
// A2.
TEST(RotationChart, SaysWhatHappenedToEachFlight) {
    const Instance instance = fatesInstance();
    const RotationChart chart = buildRotationChart(instance, AuditResult{});
    struct Case {
        const char* aircraft;
        bool planned;
        int flight;
        BarFate fate;
        const char* other;
    };
    const Case cases[] = {
        {"A1", false, 10, BarFate::Unchanged, ""},
        {"A1", false, 11, BarFate::Retimed, ""},
        {"A2", false, 20, BarFate::Unchanged, ""},
        {"A2", false, 30, BarFate::Moved, kHostile.c_str()},
        {"A2", false, 99, BarFate::New, ""},
        {"ZZ9", false, 55, BarFate::New, ""},
        {"A1", true, 11, BarFate::Kept, ""},
        {"A2", true, 21, BarFate::Cancelled, ""},
        {kHostile.c_str(), true, 30, BarFate::MovedAway, "A2"},
        {kHostile.c_str(), true, 31, BarFate::NotFlown, ""},
    };
    // ASSERT_NE ends the test on a missing bar, so the dereferences after it are reached only with
    // a bar.
    for (const Case& c : cases) {
        const ChartRow& row = rowOf(chart, c.aircraft);
        const ChartBar* bar = barOf(c.planned ? row.planned : row.flown, c.flight);
        ASSERT_NE(bar, nullptr) << c.aircraft << " " << c.flight;
        EXPECT_EQ(bar->fate, c.fate) << c.aircraft << " " << c.flight;
        EXPECT_EQ(bar->otherAircraft, c.other) << c.aircraft << " " << c.flight;
    }
    // 11 flies 09:30-10:30 instead of 09:00-10:00; minute 0 is the window's midnight.
    const ChartBar* retimed = barOf(rowOf(chart, "A1").flown, 11);
    EXPECT_EQ(retimed->departure, 9 * 60 + 30);
    EXPECT_EQ(retimed->plannedDeparture, 9 * 60);
    EXPECT_EQ(retimed->line, 2);
    EXPECT_EQ(barOf(rowOf(chart, "A1").planned, 11)->line, 2);

    // Q4 flies as planned, so it is not changed; ZZ9 is absent from aircraft.csv, so it is not
    // known. The hostile row's maintenance runs from minute 720 to 1080, 12:00 to 18:00.
    EXPECT_FALSE(rowOf(chart, "Q4").changed);
    EXPECT_TRUE(rowOf(chart, "A1").changed);
    EXPECT_TRUE(rowOf(chart, kHostile).changed);
    EXPECT_FALSE(rowOf(chart, "ZZ9").known);
    EXPECT_TRUE(rowOf(chart, kHostile).hasMaintenance);
    EXPECT_EQ(rowOf(chart, kHostile).maintenanceStart, 12 * 60);
    EXPECT_EQ(rowOf(chart, kHostile).maintenanceEnd, 18 * 60);
}

// A delay lands on the flown bar of 11 with its 30 minutes, and not on the planned one. Cancelled
// 21 has no flown bar, so its planned bar carries the disruption with a delay of -1.
TEST(RotationChart, MarksDisruptionsOnTheFlownFlightOrElseThePlannedOne) {
    const RotationChart chart = buildRotationChart(fatesInstance(), AuditResult{});
    const ChartBar* delayed = barOf(rowOf(chart, "A1").flown, 11);
    EXPECT_TRUE(delayed->disrupted);
    EXPECT_EQ(delayed->disruptionDelay, 30);
    EXPECT_FALSE(barOf(rowOf(chart, "A1").planned, 11)->disrupted);
    const ChartBar* cancelled = barOf(rowOf(chart, "A2").planned, 21);
    EXPECT_TRUE(cancelled->disrupted);
    EXPECT_EQ(cancelled->disruptionDelay, -1);
    EXPECT_FALSE(barOf(rowOf(chart, "A1").flown, 10)->disrupted);
}

// Builds a finding from a rule name: findRule's result is dereferenced, so the name must be a
// known rule. The severity is set after construction, overriding whatever the constructor chose,
// and the message is the rule name plus " message".
Finding finding(Severity severity, const std::string& rule, const std::string& file, int line,
                const std::string& aircraft, const std::string& flight, const std::string& date) {
    FindingKeys keys;
    keys.aircraft = aircraft;
    keys.flight = flight;
    keys.date = date;
    Finding f(findRule(rule)->rule, keys, file, line, rule + " message");
    f.severity = severity;
    return f;
}

// Each finding is placed by the keys or the file line it carries. findingRow gives one entry per
// finding, in order, with -1 where no row takes it: flight 10 on 2008-03-02 and the keyless
// position.mismatch.
TEST(RotationChart, PutsEachFindingOnItsFlightOrItsAircraft) {
    AuditResult result;
    result.findings = {
        // by its line in sol_rotations.csv alone: 99 on A2
        finding(Severity::Error, "aircraft.range", "sol_rotations.csv", 6, "", "", ""),
        // by its keys, on the flight nobody flies: the planned bar
        finding(Severity::Error, "flight.unaccounted", "rotations.csv", 6, kHostile, "31", "2008-03-01"),
        // an itinerary finding names the flight only
        finding(Severity::Warning, "itinerary.max-connection", "sol_itineraries.csv", 2, "", "11", "2008-03-01"),
        // the aircraft, no flight
        finding(Severity::Error, "maintenance.position", "aircraft.csv", 3, kHostile, "", ""),
        // a flight that does not exist on that date, an aircraft nobody knows
        finding(Severity::Error, "itinerary.flight-not-flown", "sol_itineraries.csv", 3, "", "10", "2008-03-02"),
        finding(Severity::Info, "position.mismatch", "position.csv", 1, "", "", ""),
        // the plan has it too: grey, not red
        finding(Severity::Error, "aircraft.range", "sol_rotations.csv", 1, "A1", "10", "2008-03-01"),
    };
    // The last finding, an aircraft.range error on A1's flight 10, is marked as one the plan has
    // too.
    result.findings.back().inherited = true;
    const RotationChart chart = buildRotationChart(fatesInstance(), result);

    // Only findings 0 and 1 set error, so outlined counts 2. Finding 3 names an aircraft but no
    // flight, so it goes to the hostile row's rowFindings; that row counts 2 errors, from findings
    // 1 and 3.
    const ChartBar* range = barOf(rowOf(chart, "A2").flown, 99);
    EXPECT_TRUE(range->error);
    EXPECT_EQ(range->findings, std::vector<std::size_t>{0});
    const ChartBar* unaccounted = barOf(rowOf(chart, kHostile).planned, 31);
    EXPECT_TRUE(unaccounted->error);
    const ChartBar* connection = barOf(rowOf(chart, "A1").flown, 11);
    EXPECT_FALSE(connection->error); // a warning gets its own badge, not the red outline
    EXPECT_TRUE(connection->warning);
    EXPECT_EQ(connection->findings, std::vector<std::size_t>{2});
    EXPECT_EQ(rowOf(chart, kHostile).rowFindings, std::vector<std::size_t>{3});

    const std::vector<int> expectedRows = {static_cast<int>(rowIndex(chart, "A2")),
                                           static_cast<int>(rowIndex(chart, kHostile)),
                                           static_cast<int>(rowIndex(chart, "A1")),
                                           static_cast<int>(rowIndex(chart, kHostile)),
                                           -1,
                                           -1,
                                           static_cast<int>(rowIndex(chart, "A1"))};
    EXPECT_EQ(chart.findingRow, expectedRows);
    // The inherited error sets inheritedError, not error. It counts in A1's errors but not in
    // newErrors(), which is what keeps the row from ranking as having new errors.
    const ChartBar* inherited = barOf(rowOf(chart, "A1").flown, 10);
    EXPECT_FALSE(inherited->error);
    EXPECT_TRUE(inherited->inheritedError);
    EXPECT_EQ(rowOf(chart, "A1").errors, 1u);
    EXPECT_EQ(rowOf(chart, "A1").newErrors(), 0u);
    EXPECT_EQ(rowOf(chart, kHostile).errors, 2u);
    EXPECT_EQ(rowOf(chart, "A1").warnings, 1u);
    std::size_t outlined = 0;
    for (const ChartRow& row : chart.rows) {
        for (const auto* bars : {&row.planned, &row.flown}) {
            outlined += static_cast<std::size_t>(
                std::count_if(bars->begin(), bars->end(), [](const ChartBar& bar) { return bar.error; }));
        }
    }
    EXPECT_EQ(outlined, 2u);
}

// position.csv wants an A320 at BBB: A2 was to end there (its last planned flight, 21, lands
// there) and ends at AAA; the other A320s were never to end at BBB.
TEST(RotationChart, TiesAPositionMismatchToTheAircraftThatEndedElsewhere) {
    // The finding carries only an airport; the chart finds A2 by comparing where each row was
    // planned to end, BBB, with where it ended, AAA.
    AuditResult result;
    FindingKeys keys;
    keys.airport = "BBB";
    const Finding mismatch(Rule::PositionMismatch, keys, "position.csv", 0,
                           "BBB expects 1 A320 0/12/150 at the end of the window (01/03/08 22:00) and has 0: priced as "
                           "a location penalty");
    result.findings = {mismatch};
    const RotationChart chart = buildRotationChart(fatesInstance(), result);
    // positionRows holds one entry for the one mismatch; its second member lists the indices of
    // the rows tied to it.
    ASSERT_EQ(chart.positionRows.size(), 1u);
    EXPECT_EQ(chart.positionRows[0].second, std::vector<std::size_t>{rowIndex(chart, "A2")});
    EXPECT_EQ(rowOf(chart, "A2").plannedEnd, "BBB");
    EXPECT_EQ(rowOf(chart, "A2").flownEnd, "AAA");
    EXPECT_EQ(rowOf(chart, "A2").positionFindings, std::vector<std::size_t>{0});
    EXPECT_EQ(chart.findingRow[0], static_cast<int>(rowIndex(chart, "A2")));
}

// Passengers and seats are counted per cabin, three slots each. Flight 10 carries 20 passengers
// against seats {0, 12, 150}; ZZ9's flight reports -1 seats because its aircraft has no entry in
// aircraft.csv.
TEST(RotationChart, CountsPassengersPerCabinAgainstTheSeatsOfTheAircraftFlyingIt) {
    const RotationChart chart = buildRotationChart(fatesInstance(), AuditResult{});
    const ChartBar* ten = barOf(rowOf(chart, "A1").flown, 10);
    EXPECT_TRUE(ten->loaded);
    EXPECT_EQ(ten->passengers, (std::array<long long, 3>{0, 0, 20}));
    EXPECT_EQ(ten->seats, (std::array<int, 3>{0, 12, 150}));
    EXPECT_FALSE(barOf(rowOf(chart, "A2").flown, 99)->loaded);  // nobody books it
    EXPECT_EQ(barOf(rowOf(chart, "ZZ9").flown, 55)->seats[2], -1); // not in aircraft.csv
}

// New errors first, then what the passengers cost, then rows with anything to show, then the
// quiet ones; an aircraft whose errors the plan has too ranks by its cost alone.
TEST(RotationChart, RanksNewErrorsThenCostThenTheRest) {
    struct Case {
        const char* aircraft;
        std::size_t errors;
        std::size_t inherited;
        double cost;
        bool changed;
    };
    // Expected order traced: the two rows with new errors lead, then cost falls from 900 to 10 to
    // 5. "inherited" has 3 errors, all inherited, so it ranks by its cost of 5 alone; "changed"
    // comes before "quiet", both at cost 0.
    const Case cases[] = {
        {"quiet", 0, 0, 0.0, false},      {"changed", 0, 0, 0.0, true},  {"cheap", 0, 0, 10.0, true},
        {"inherited", 3, 3, 5.0, false},  {"costly", 0, 0, 900.0, true}, {"error", 1, 0, 0.0, true},
        {"costly error", 2, 0, 50.0, true},
    };
    std::vector<ChartRow> rows;
    for (const Case& c : cases) {
        ChartRow row;
        row.aircraft = c.aircraft;
        row.errors = c.errors;
        row.inheritedErrors = c.inherited;
        row.cost = c.cost;
        row.changed = c.changed;
        rows.push_back(row);
    }
    std::vector<std::string> ranked;
    // rankRows returns indices into rows rather than a reordered copy, so each name is read back
    // through rows[r].
    for (const std::size_t r : rankRows(rows)) {
        ranked.push_back(rows[r].aircraft);
    }
    EXPECT_EQ(ranked, (std::vector<std::string>{"costly error", "error", "costly", "cheap", "inherited", "changed",
                                                "quiet"}));
}

TEST(RotationChart, DrawsRowsWithErrorsFirstAndLeavesQuietRowsOutOfLargeFleets) {
    AuditResult result;
    result.findings = {finding(Severity::Error, "aircraft.unknown", "sol_rotations.csv", 8, "ZZ9", "55", "2008-03-01")};
    const Instance instance = fatesInstance();

    // With no limit, all five rows are drawn: ZZ9, the one with an error, first and Q4 last, with
    // nothing summarised.
    const RotationChart whole = buildRotationChart(instance, result);
    ASSERT_EQ(whole.drawnRows.size(), 5u);
    EXPECT_EQ(whole.drawnRows.front(), rowIndex(whole, "ZZ9"));
    EXPECT_EQ(whole.drawnRows.back(), rowIndex(whole, "Q4"));
    EXPECT_TRUE(whole.summarisedRows.empty());

    // With 3 passed, four rows are still drawn; only quiet Q4 goes to summarisedRows, so rows with
    // something to show are drawn even past the figure.
    const RotationChart large = buildRotationChart(instance, result, 3);
    EXPECT_EQ(large.drawnRows.size(), 4u);
    EXPECT_EQ(large.summarisedRows, std::vector<std::size_t>{rowIndex(large, "Q4")});
}

TEST(RotationChart, AxisSpansTheWindowAndTheFlightsButNotYearsOfThem) {
    Instance instance = fatesInstance();
    RotationChart chart = buildRotationChart(instance, AuditResult{});
    // Minutes 360 and 1320: the window bounds the axis, since the first flight at 06:10 lies
    // inside it.
    EXPECT_EQ(chart.start, 6 * 60); // window 06:00-22:00, flights from 06:10
    EXPECT_EQ(chart.end, 22 * 60);
    EXPECT_FALSE(chart.axisClipped);

    // A flight dated years later would stretch an hour grid over years: the axis keeps a day
    // either side of the window and the flight is counted as not drawn.
    Aircraft& q4 = instance.aircraftList[3];
    std::vector<Rotation> rotations = q4.getRotationList();
    const Rotation& last = rotations.back();
    rotations.emplace_back(last.getRotationFlightNumber(), boost::gregorian::date(2031, 1, 1), last.getRotationFlight(),
                           last.getAircraftNumber());
    q4.setRotationList(rotations);
    chart = buildRotationChart(instance, AuditResult{});
    EXPECT_TRUE(chart.axisClipped);
    // Clipped to a day either side of the window: 360 - 1440 = -1080 and 1320 + 1440 = 2760, with
    // the 2031 flight counted in outsideFlights.
    EXPECT_EQ(chart.start, 6 * 60 - 24 * 60);
    EXPECT_EQ(chart.end, 22 * 60 + 24 * 60);
    EXPECT_EQ(chart.outsideFlights, 1u);
}

} // namespace
} // namespace ZORLAN
