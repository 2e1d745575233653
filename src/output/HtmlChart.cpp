/*
 * Builds the data of the rotation chart from a checked instance and its audit result. ChartBuilder
 * runs a fixed series of steps. They place each aircraft's planned and flown flights as bars on a
 * minute axis, classify them, and attach disruptions, loads, costs and findings. Last, they choose
 * the time axis and the row order. Later steps find bars again by dated-flight key through
 * KeyedList indexes, and find flown bars by their sol_rotations.csv line. Both hold BarRef
 * positions into the rows' vectors, so each bar vector is sorted before it is indexed and is not
 * reordered afterwards. rankRows ranks the rows for the builder's last step; the other free
 * functions turn numbers and dates into page text.
 */
#include "output/HtmlChart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <boost/date_time/gregorian/gregorian_types.hpp>

#include "output/AuditJson.h"
#include "domain/DatedFlightKey.h"
#include "domain/ListIndex.h"
#include "output/HtmlChartTime.h"

namespace ZORLAN {

namespace {

using boost::gregorian::date;

using namespace chart_time;

// Where a bar lives: chart.rows[row], then its planned or flown vector (chosen by planned) at
// index. It stays right only while that vector keeps its order.
struct BarRef {
    std::size_t row;
    bool planned;
    std::size_t index;
};

// Values under dated-flight keys, found through a ListIndex once all are added; a key's values
// come in the order they were added.
template <typename T>
class KeyedList {
public:
    using Entry = std::pair<std::uint64_t, T>;

    // The values under one key, held as positions into the entries vector. It keeps a pointer to
    // that vector, so the KeyedList must outlive the Range and take no more adds.
    class Range {
    public:
        class iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = Entry;
            using difference_type = std::ptrdiff_t;
            using pointer = const Entry*;
            using reference = const Entry&;

            iterator(const std::vector<Entry>& entries, typename ListIndex<std::uint64_t>::Positions::iterator at)
                : entries(&entries), at(at) {}
            // Positions index the entries vector, so dereferencing maps a position back to its key
            // and value pair.
            const Entry& operator*() const { return (*entries)[*at]; }
            const Entry* operator->() const { return &(*entries)[*at]; }
            iterator& operator++() {
                ++at;
                return *this;
            }
            // Only the positions are compared, so only iterators of one Range are meant to be
            // compared.
            bool operator!=(const iterator& other) const { return at != other.at; }
            bool operator==(const iterator& other) const { return at == other.at; }

        private:
            const std::vector<Entry>* entries;
            typename ListIndex<std::uint64_t>::Positions::iterator at;
        };
        Range(const std::vector<Entry>& entries, typename ListIndex<std::uint64_t>::Positions positions)
            : entries(&entries), positions(positions) {}
        iterator begin() const { return iterator(*entries, positions.begin()); }
        iterator end() const { return iterator(*entries, positions.end()); }
        bool empty() const { return positions.empty(); }
        // Needs a non-empty range. Callers test empty() first, as classify() does before it takes
        // a planned flight's first bar.
        const T& front() const { return (*begin()).second; }

    private:
        const std::vector<Entry>* entries;
        typename ListIndex<std::uint64_t>::Positions positions;
    };

    // Each add makes a new entry even for a repeated key, so one key can hold many values.
    void add(std::uint64_t key, T value) { entries.emplace_back(key, std::move(value)); }
    // Indexes what has been added; nothing is added after.
    void seal() {
        // find() needs seal() to have run, because it reads the index through the optional.
        index.emplace(
            entries, [](const Entry& entry) { return entry.first; }, true);
    }
    Range find(std::uint64_t key) const { return Range(entries, index->positionsOf(key)); }

private:
    std::vector<Entry> entries;
    std::optional<ListIndex<std::uint64_t>> index;
};

// A row index of -1 cast to size_t marks a line of flownByLine that no flown bar took.
// barsOfFinding compares only the row with it.
constexpr BarRef kNoBar{static_cast<std::size_t>(-1), false, 0};

// A sol_rotations.csv line waiting for the flown flight that is drawn from it.
struct LineCandidate {
    // Points at the aircraft number inside the instance's solution rotation rather than holding a
    // copy.
    const std::string* aircraft;
    int line;
    // Mutable because KeyedList::find hands out const entries, yet placeFlown must mark a
    // candidate once a bar takes its line.
    mutable bool taken;
};

// Each buildRotationChart call makes a fresh builder, since build() moves its chart out.
class ChartBuilder {
public:
    // Both are held by reference and read throughout build(), so they must outlive the builder.
    ChartBuilder(const Instance& instance, const AuditResult& result) : instance(instance), result(result) {}

    // The order matters. minuteOf needs the origin and rowFor needs the rows. Marking and
    // classifying need both keyed lists sealed. Position findings need the end airports set by
    // placeEnds. The axis needs every bar and maintenance. Ranking needs costs, changes and
    // finding counts.
    RotationChart build(std::size_t fullChartAircraft) {
        chooseOrigin();
        makeRows();
        placeFlown();
        placePlanned();
        placeMaintenance();
        markDisruptions();
        classify();
        placeLoads();
        placeCosts();
        placeEnds();
        attachFindings();
        chooseAxis();
        orderRows(fullChartAircraft);
        return std::move(chart);
    }

private:
    // Minute 0 is the window's first midnight, or the first flight's when the window has no date.
    void chooseOrigin() {
        const TimeInterval& window = instance.config.recoveryWindow;
        // Both window dates must be real. A window with either end special is treated as absent,
        // and the origin becomes the earliest real rotation date.
        if (!window.getStartDate().is_special() && !window.getEndDate().is_special()) {
            chart.originDate = window.getStartDate();
            chart.hasWindow = true;
        } else {
            for (const Rotation& rotation : instance.initialRotations) {
                considerOrigin(rotation.getRotationDate());
            }
            for (const Rotation& rotation : instance.solutionRotations) {
                considerOrigin(rotation.getRotationDate());
            }
        }
        // With no real date at all there is no timeline, and placeMaintenance and chooseAxis then
        // do nothing.
        chart.hasAxis = !chart.originDate.is_special();
        if (chart.hasWindow) {
            // With the origin on the window's start date, windowStart is just minutesOf(start
            // time). An end time one day later gives kMinutesPerDay plus its minutesOf.
            chart.windowStart = minuteOf(window.getStartDate(), window.getStartTime());
            chart.windowEnd = minuteOf(window.getEndDate(), window.getEndTime());
        }
    }

    void considerOrigin(const date& day) {
        if (!day.is_special() && (chart.originDate.is_special() || day < chart.originDate)) {
            chart.originDate = day;
        }
    }

    long long minuteOf(const date& day, const boost::posix_time::time_duration& time) const {
        // Whole days from the origin times kMinutesPerDay, plus the time of day. Dates before the
        // origin give negative minutes.
        return (day - chart.originDate).days() * kMinutesPerDay + minutesOf(time);
    }

    // One row per aircraft of aircraft.csv, then one per number that only a rotation file names.
    void makeRows() {
        // Rows 0 to aircraftList.size()-1 match aircraftList index for index, repeats included.
        // placeMaintenance, placeLoads, placeEnds and rowsOfPositionFinding rely on that.
        for (const Aircraft& aircraft : instance.aircraftList) {
            ChartRow row;
            row.aircraft = aircraft.getNumber();
            row.model = aircraft.getModel();
            rowOf.emplace(aircraft.getNumber(), chart.rows.size()); // the first of a repeated number
            chart.rows.push_back(std::move(row));
        }
        // Numbers not in aircraft.csv get rows in the order they first appear: initial rotations
        // first, then solution rows.
        for (const Rotation& rotation : instance.initialRotations) {
            rowFor(rotation.getAircraftNumber());
        }
        for (const Rotation& rotation : instance.solutionRotations) {
            // The cancelled marker is not an aircraft and gets no row.
            if (rotation.getAircraftNumber() != "cancelled") {
                rowFor(rotation.getAircraftNumber());
            }
        }
    }

    // The row of an aircraft number, made when new. Rotation files list an aircraft's rows
    // together, so the last answer is tried before the hash.
    std::size_t rowFor(const std::string& aircraft) {
        // lastRow starts out of range, so the first call goes to the hash.
        if (lastRow < chart.rows.size() && chart.rows[lastRow].aircraft == aircraft) {
            return lastRow;
        }
        const auto found = rowOf.find(aircraft);
        if (found != rowOf.end()) {
            lastRow = found->second;
            return lastRow;
        }
        // A new row is marked unknown. lastRow does not move to it, so the next call for the same
        // number is answered through rowOf.
        ChartRow row;
        row.aircraft = aircraft;
        row.known = false;
        rowOf.emplace(aircraft, chart.rows.size());
        chart.rows.push_back(std::move(row));
        return chart.rows.size() - 1;
    }

    ChartBar barOf(const Rotation& rotation) const {
        const Flight& flight = rotation.getRotationFlight();
        ChartBar bar;
        bar.flight = rotation.getRotationFlightNumber();
        bar.date = rotation.getRotationDate();
        bar.origin = flight.getOrigin();
        bar.destination = flight.getDestination();
        // Both times are placed on the rotation's own date, so departure and arrival share one day
        // offset.
        bar.departure = minuteOf(bar.date, flight.getDepTime());
        bar.arrival = minuteOf(bar.date, flight.getArrTime());
        return bar;
    }

    // Known aircraft fly their assignment (the rows the cost rules price); others the rows
    // of sol_rotations.csv that name them. Lines come from the line-wise reading.
    void placeFlown() {
        const bool haveLines = instance.lines.solutionRotations.size() == instance.solutionRotations.size();
        KeyedList<LineCandidate> linesByKey;
        for (std::size_t i = 0; i < instance.solutionRotations.size(); ++i) {
            const Rotation& rotation = instance.solutionRotations[i];
            const int line = haveLines ? instance.lines.solutionRotations[i] : 0;
            // Cancelled rows only record that the dated flight was cancelled. They make no bar and
            // no line candidate.
            if (rotation.getAircraftNumber() == "cancelled") {
                cancelled.add(datedFlightKey(rotation.getRotationFlightNumber(), rotation.getRotationDate()), true);
                continue;
            }
            linesByKey.add(datedFlightKey(rotation.getRotationFlightNumber(), rotation.getRotationDate()),
                           LineCandidate{&rotation.getAircraftNumber(), line, false});
            const std::size_t row = rowFor(rotation.getAircraftNumber());
            // Known aircraft get their bars below, from their assignment, so only rows of numbers
            // absent from aircraft.csv are filled here.
            if (!chart.rows[row].known) {
                chart.rows[row].flown.push_back(barOf(rotation));
            }
        }
        // Cancellations from instance.cancelledRotations go into the same list, so classify() sees
        // both sources through one lookup.
        for (const Rotation& rotation : instance.cancelledRotations) {
            cancelled.add(datedFlightKey(rotation.getRotationFlightNumber(), rotation.getRotationDate()), true);
        }
        // Both lists are complete here and are only read from now on.
        cancelled.seal();
        linesByKey.seal();
        for (std::size_t a = 0; a < instance.aircraftList.size(); ++a) {
            const Aircraft& aircraft = instance.aircraftList[a];
            if (rowOf.at(aircraft.getNumber()) != a) {
                continue; // a repeated number: its flights are drawn on the first aircraft
            }
            // Assignment rotations are appended as given, in the order the aircraft flies them,
            // and are not sorted.
            for (const Rotation& rotation : aircraft.getRotationList()) {
                chart.rows[a].flown.push_back(barOf(rotation));
            }
        }
        for (std::size_t r = 0; r < chart.rows.size(); ++r) {
            ChartRow& row = chart.rows[r];
            if (!row.known) {
                // Only rows built from sol_rotations.csv are sorted. stable_sort keeps file order
                // for equal departures.
                std::stable_sort(row.flown.begin(), row.flown.end(),
                                 [](const ChartBar& a, const ChartBar& b) { return a.departure < b.departure; });
            }
            for (std::size_t i = 0; i < row.flown.size(); ++i) {
                ChartBar& bar = row.flown[i];
                const std::uint64_t key = datedFlightKey(bar.flight, bar.date);
                // Indexed after the sort, so i stays the bar's position.
                flownByKey.add(key, BarRef{r, false, i});
                // Repeated rows of one dated flight on one aircraft take their lines in turn.
                for (const auto& entry : linesByKey.find(key)) {
                    const LineCandidate& candidate = entry.second;
                    if (!candidate.taken && *candidate.aircraft == row.aircraft) {
                        bar.line = candidate.line;
                        candidate.taken = true;
                        break;
                    }
                }
                if (bar.line > 0) {
                    // The table grows to the largest line seen, filled with kNoBar, so a line is
                    // looked up by index. barsOfFinding checks the size first.
                    if (static_cast<std::size_t>(bar.line) >= flownByLine.size()) {
                        flownByLine.resize(static_cast<std::size_t>(bar.line) + 1, kNoBar);
                    }
                    flownByLine[static_cast<std::size_t>(bar.line)] = BarRef{r, false, i};
                }
            }
        }
        // Sealed only after every row is indexed, because every later step searches it.
        flownByKey.seal();
    }

    void placePlanned() {
        // Same rule as placeFlown: lines are used only when there is one per row.
        const bool haveLines = instance.lines.initialRotations.size() == instance.initialRotations.size();
        for (std::size_t i = 0; i < instance.initialRotations.size(); ++i) {
            const Rotation& rotation = instance.initialRotations[i];
            ChartBar bar = barOf(rotation);
            bar.line = haveLines ? instance.lines.initialRotations[i] : 0;
            // Planned flights go to their aircraft's row. A repeated aircraft.csv number resolves
            // to its first row.
            chart.rows[rowFor(rotation.getAircraftNumber())].planned.push_back(std::move(bar));
        }
        for (std::size_t r = 0; r < chart.rows.size(); ++r) {
            ChartRow& row = chart.rows[r];
            // Sorted before indexing so the BarRef indices stay valid; ties keep file order.
            std::stable_sort(row.planned.begin(), row.planned.end(),
                             [](const ChartBar& a, const ChartBar& b) { return a.departure < b.departure; });
            for (std::size_t i = 0; i < row.planned.size(); ++i) {
                plannedByKey.add(datedFlightKey(row.planned[i].flight, row.planned[i].date), BarRef{r, true, i});
            }
        }
        plannedByKey.seal();
    }

    void placeMaintenance() {
        for (std::size_t a = 0; a < instance.aircraftList.size(); ++a) {
            const Maintenance& maintenance = instance.aircraftList[a].getMaintenance();
            // Skipped when there is no axis, for a repeated number's later rows, and when either
            // maintenance date is special.
            if (!chart.hasAxis || rowOf.at(instance.aircraftList[a].getNumber()) != a ||
                maintenance.getStartDate().is_special() || maintenance.getEndDate().is_special()) {
                continue;
            }
            ChartRow& row = chart.rows[a];
            row.maintenanceStart = minuteOf(maintenance.getStartDate(), maintenance.getStartTime());
            row.maintenanceEnd = minuteOf(maintenance.getEndDate(), maintenance.getEndTime());
            row.maintenanceAirport = maintenance.getMaintenancePosition();
            // Kept as a duration in minutes, not placed on the axis.
            row.maintenanceMaxFlying = minutesOf(maintenance.getMaxFlowTime());
            // An empty or reversed interval is kept in the fields but not flagged for drawing.
            row.hasMaintenance = row.maintenanceEnd > row.maintenanceStart;
        }
    }

    // ref must come from a keyed list or flownByLine. ref.planned picks the planned or flown
    // vector.
    ChartBar& barAt(const BarRef& ref) {
        ChartRow& row = chart.rows[ref.row];
        return ref.planned ? row.planned[ref.index] : row.flown[ref.index];
    }

    // The mark goes on the flown flight, or on the planned one when nobody flies it.
    void markDisruptions() {
        // Keys already handled. A later alt_flights.csv line for the same dated flight is ignored.
        std::unordered_set<std::uint64_t> seen;
        for (const AltFlight& alt : instance.altFlights) {
            const std::uint64_t key = datedFlightKey(alt.getAltFlightNumber(), alt.getAltFlightDate());
            if (!seen.insert(key).second) {
                continue; // the first line for a dated flight is the one that counts
            }
            const auto flown = flownByKey.find(key);
            // Every flown bar of the dated flight is marked, so a flight flown on two aircraft
            // marks both. Planned bars are marked only when no aircraft flies it.
            for (const auto& entry : flown.empty() ? plannedByKey.find(key) : flown) {
                ChartBar& bar = barAt(entry.second);
                bar.disrupted = true;
                // Any negative delay is stored as -1, the cancellation mark; other delays stay in
                // minutes.
                bar.disruptionDelay = alt.getAltFlightDelay() < 0 ? -1 : alt.getAltFlightDelay();
            }
        }
    }

    void classify() {
        for (std::size_t r = 0; r < chart.rows.size(); ++r) {
            ChartRow& row = chart.rows[r];
            for (ChartBar& bar : row.flown) {
                const auto planned = plannedByKey.find(datedFlightKey(bar.flight, bar.date));
                const BarRef* same = nullptr;
                // Looks for a planned bar on this same row. Without one, the flight counts as
                // moved from the first planned row.
                for (const auto& entry : planned) {
                    if (entry.second.row == r) {
                        same = &entry.second;
                        break;
                    }
                }
                if (planned.empty()) {
                    bar.fate = BarFate::New;
                } else {
                    // Example: planned on this row from 600 to 700, flown from 630 to 730. same is
                    // found and the times differ, so the fate is Retimed with plannedDeparture 600
                    // and plannedArrival 700.
                    const ChartBar& plan = barAt(same != nullptr ? *same : planned.front());
                    bar.plannedDeparture = plan.departure;
                    bar.plannedArrival = plan.arrival;
                    if (same == nullptr) {
                        bar.fate = BarFate::Moved;
                        bar.otherAircraft = chart.rows[planned.front().row].aircraft;
                    } else {
                        bar.fate = plan.departure == bar.departure && plan.arrival == bar.arrival ? BarFate::Unchanged
                                                                                                  : BarFate::Retimed;
                    }
                }
                // A row with any flown bar that is not Unchanged is marked changed.
                row.changed = row.changed || bar.fate != BarFate::Unchanged;
            }
            for (ChartBar& bar : row.planned) {
                const std::uint64_t key = datedFlightKey(bar.flight, bar.date);
                const auto flown = flownByKey.find(key);
                // Kept depends only on this row flying the dated flight, not on its times.
                const bool flownHere =
                    std::any_of(flown.begin(), flown.end(), [r](const auto& entry) { return entry.second.row == r; });
                if (flownHere) {
                    bar.fate = BarFate::Kept;
                } else if (!cancelled.find(key).empty()) {
                    bar.fate = BarFate::Cancelled;
                } else if (!flown.empty()) {
                    bar.fate = BarFate::MovedAway;
                    // When several aircraft fly it, the first in the flown list is named.
                    bar.otherAircraft = chart.rows[flown.front().row].aircraft;
                } else {
                    bar.fate = BarFate::NotFlown;
                }
                row.changed = row.changed || bar.fate != BarFate::Kept;
            }
        }
    }

    // The passengers of each dated flight sit on its first flown bar, as the seat rule counts them.
    void placeLoads() {
        // Capacities come from aircraftList by index, so only aircraft.csv rows get seats; rows of
        // unknown numbers keep the default.
        for (std::size_t r = 0; r < chart.rows.size() && r < instance.aircraftList.size(); ++r) {
            const Aircraft& aircraft = instance.aircraftList[r];
            for (ChartBar& bar : chart.rows[r].flown) {
                bar.seats = {aircraft.getFirstCabinCapacity(), aircraft.getBusinessCabinCapacity(),
                             aircraft.getEcoCabinCapacity()};
            }
        }
        for (const Itinerary& itinerary : instance.solutionItineraries) {
            // Cancelled itineraries add no passengers to any flight.
            if (itinerary.isCanselled()) {
                continue;
            }
            for (const Segment& segment : itinerary.getItinerarySegmentList()) {
                const std::string& cabin = segment.getSegmentCabin();
                // F, B and E map to classes 0, 1 and 2. Any other cabin code is skipped.
                const int index = cabin == "F" ? 0 : cabin == "B" ? 1 : cabin == "E" ? 2 : -1;
                const auto flown = flownByKey.find(datedFlightKey(segment.getSegmentFlightNumber(), segment.getSegmentDate()));
                if (index < 0 || flown.empty()) {
                    continue;
                }
                // Only the first flown bar takes the count. For example, itineraries of 3 and 4
                // passengers in E on one dated flight add 7 to that bar's passengers[2], even when
                // another aircraft also flies it.
                ChartBar& bar = barAt(flown.front());
                bar.passengers[static_cast<std::size_t>(index)] += itinerary.getItinerarySize();
                bar.loaded = true;
            }
        }
    }

    // Each costly itinerary's weighted cost, split between the aircraft that were to fly it (those
    // that fly it now when the plan's flights are not drawn).
    void placeCosts() {
        // Itinerary number to plan. With a repeated number, emplace keeps the first.
        std::unordered_map<int, const Itinerary*> planned;
        for (const Itinerary& itinerary : instance.initialItineraries) {
            planned.emplace(itinerary.getItineraryNumber(), &itinerary);
        }
        // Reused across itineraries and cleared each time; it holds distinct row indices.
        std::vector<std::size_t> rows;
        std::size_t i = 0;
        for (auto share = result.itineraries.begin(); share != result.itineraries.end(); ++share, ++i) {
            const ItineraryCost& cost = *share; // read in order: compact shares are found from the front
            const double amount = weightedTotal(cost, result.costs);
            // Zero, NaN and infinite amounts are left off every row.
            if (amount == 0.0 || !std::isfinite(amount)) {
                continue;
            }
            rows.clear();
            const auto addRows = [&](const Itinerary& itinerary, const KeyedList<BarRef>& bars) {
                for (const Segment& segment : itinerary.getItinerarySegmentList()) {
                    for (const auto& entry :
                         bars.find(datedFlightKey(segment.getSegmentFlightNumber(), segment.getSegmentDate()))) {
                        // The linear search keeps rows distinct and in first-seen order.
                        if (std::find(rows.begin(), rows.end(), entry.second.row) == rows.end()) {
                            rows.push_back(entry.second.row);
                        }
                    }
                }
            };
            // Planned bars are tried first. Only when none match is the solution itinerary at the
            // same position i used, matched against flown bars.
            const auto plan = planned.find(cost.itinerary);
            if (plan != planned.end()) {
                addRows(*plan->second, plannedByKey);
            }
            if (rows.empty() && i < instance.solutionItineraries.size()) {
                addRows(instance.solutionItineraries[i], flownByKey);
            }
            for (const std::size_t r : rows) {
                // Even split: 90 over three rows adds 30 to each.
                chart.rows[r].cost += amount / static_cast<double>(rows.size());
            }
        }
    }

    void placeEnds() {
        for (std::size_t r = 0; r < chart.rows.size(); ++r) {
            ChartRow& row = chart.rows[r];
            if (!row.flown.empty()) {
                // flown is in flying order, so its last bar is where the aircraft ends. endsLate
                // marks a last arrival after the window's end.
                row.flownEnd = row.flown.back().destination;
                row.endsLate = chart.hasWindow && row.flown.back().arrival > chart.windowEnd;
            } else if (r < instance.aircraftList.size()) {
                // An aircraft.csv aircraft that flies nothing ends at its final airport code.
                row.flownEnd = instance.aircraftList[r].getFinalAirportCode();
            }
            // With no planned flights, the plan is taken to end where the aircraft ends.
            row.plannedEnd = row.planned.empty() ? row.flownEnd : row.planned.back().destination;
        }
    }

    // As position.mismatch names an aircraft type in its message: the model and the three cabins.
    static std::string typeKey(const Aircraft& aircraft) {
        // Example: model M with cabins 10, 20 and 150 gives "M 10/20/150".
        return aircraft.getModel() + " " + std::to_string(aircraft.getFirstCabinCapacity()) + "/" +
               std::to_string(aircraft.getBusinessCabinCapacity()) + "/" +
               std::to_string(aircraft.getEcoCabinCapacity());
    }

    // The aircraft a position.mismatch is about: the one it names, or else those of its type
    // that the plan left at its airport and that end elsewhere or after the window.
    std::vector<std::size_t> rowsOfPositionFinding(const Finding& finding) const {
        std::vector<std::size_t> rows;
        // A named aircraft decides alone: its row, or nothing when no row has that number.
        if (!finding.aircraft().empty()) {
            const auto found = rowOf.find(std::string(finding.aircraft()));
            if (found != rowOf.end()) {
                rows.push_back(found->second);
            }
            return rows;
        }
        // Only aircraft.csv rows are checked. The type match depends on the message containing "
        // <type> at ".
        for (std::size_t r = 0; r < chart.rows.size() && r < instance.aircraftList.size(); ++r) {
            const ChartRow& row = chart.rows[r];
            if (row.plannedEnd == finding.airport() && (row.flownEnd != finding.airport() || row.endsLate) &&
                finding.message().find(" " + typeKey(instance.aircraftList[r]) + " at ") != std::string::npos) {
                rows.push_back(r);
            }
        }
        return rows;
    }

    static bool parseFlight(std::string_view text, int& flight) {
        const char* end = text.data() + text.size();
        const auto parsed = std::from_chars(text.data(), end, flight);
        // Accepts only text that is wholly an int. Empty text, trailing characters or overflow
        // give false.
        return !text.empty() && parsed.ec == std::errc() && parsed.ptr == end;
    }

    // ISO yyyy-mm-dd, as findings give dates.
    static bool parseIsoDate(std::string_view text, date& day) {
        int year = 0;
        int month = 0;
        int dayOfMonth = 0;
        // Needs dashes at positions 4 and 7. The day is parsed from position 8 to the end, so any
        // trailing text fails the parse.
        if (text.size() < 10 || text[4] != '-' || text[7] != '-' || !parseFlight(text.substr(0, 4), year) ||
            !parseFlight(text.substr(5, 2), month) || !parseFlight(text.substr(8), dayOfMonth)) {
            return false;
        }
        // boost's date constructor throws for an out-of-range year, month or day, and that becomes
        // false.
        try {
            day = date(static_cast<unsigned short>(year), static_cast<unsigned short>(month),
                       static_cast<unsigned short>(dayOfMonth));
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }

    // The flights a finding is about: its sol_rotations.csv line when it names one, else its
    // dated flight (flown, or planned when nobody flies it), on its aircraft where it has one.
    std::vector<BarRef> barsOfFinding(const Finding& finding) const {
        // A line number wins when flownByLine maps it to a flown bar. Otherwise the finding is
        // matched by its flight and date.
        if (finding.file() == "sol_rotations.csv" && finding.line > 0) {
            const auto line = static_cast<std::size_t>(finding.line);
            if (line < flownByLine.size() && flownByLine[line].row != kNoBar.row) {
                return {flownByLine[line]};
            }
        }
        int flight = 0;
        date day;
        // Without a whole-number flight and a valid date, nothing can be matched.
        if (!parseFlight(finding.flight(), flight) || !parseIsoDate(finding.date(), day)) {
            return {};
        }
        const std::uint64_t key = datedFlightKey(flight, day);
        // Flown bars first. Planned ones are used only when no flown bar has the key.
        for (const auto& refs : {flownByKey.find(key), plannedByKey.find(key)}) {
            std::vector<BarRef> all;
            std::vector<BarRef> onAircraft;
            for (const auto& entry : refs) {
                all.push_back(entry.second);
                if (chart.rows[entry.second.row].aircraft == finding.aircraft()) {
                    onAircraft.push_back(entry.second);
                }
            }
            if (!all.empty()) {
                // Example: a flight flown on rows A and B. A finding naming B gets only B's bar;
                // one naming neither gets both.
                return onAircraft.empty() ? all : onAircraft;
            }
        }
        return {};
    }

    void attachFindings() {
        // -1 stays for findings that reach no row.
        chart.findingRow.assign(result.findings.size(), -1);
        for (std::size_t f = 0; f < result.findings.size(); ++f) {
            const Finding& finding = result.findings[f];
            std::vector<std::size_t> rows;
            if (finding.rule == Rule::PositionMismatch) {
                rows = rowsOfPositionFinding(finding);
                for (const std::size_t r : rows) {
                    chart.rows[r].positionFindings.push_back(f);
                }
                // Recorded even when no row matched.
                chart.positionRows.emplace_back(f, rows);
            }
            // A position finding that also names a flight reaches those bars too.
            for (const BarRef& ref : barsOfFinding(finding)) {
                ChartBar& bar = barAt(ref);
                bar.findings.push_back(f);
                const bool error = finding.severity == Severity::Error;
                // Inherited errors set their own flag, so error means an error not marked
                // inherited.
                bar.error = bar.error || (error && !finding.inherited);
                bar.inheritedError = bar.inheritedError || (error && finding.inherited);
                bar.warning = bar.warning || finding.severity == Severity::Warning;
                if (std::find(rows.begin(), rows.end(), ref.row) == rows.end()) {
                    rows.push_back(ref.row);
                }
            }
            // Uses the aircraft's row only when no bar was matched. Position mismatches never take
            // this path.
            if (rows.empty() && !finding.aircraft().empty() && finding.rule != Rule::PositionMismatch) {
                const auto found = rowOf.find(std::string(finding.aircraft()));
                if (found != rowOf.end()) {
                    chart.rows[found->second].rowFindings.push_back(f);
                    rows.push_back(found->second);
                }
            }
            // Each finding counts once per row, even when it sits on several bars of that row.
            for (const std::size_t r : rows) {
                ChartRow& row = chart.rows[r];
                ++(finding.severity == Severity::Error     ? row.errors
                   : finding.severity == Severity::Warning ? row.warnings
                                                           : row.infos);
                row.inheritedErrors += finding.severity == Severity::Error && finding.inherited ? 1 : 0;
            }
            if (!rows.empty()) {
                // The first row found: the position match, else the first bar's row, else the
                // aircraft's row.
                chart.findingRow[f] = static_cast<int>(rows.front());
            }
        }
    }

    // From the window (or the first flight) to the last arrival, on whole hours; never longer
    // than kMaxChartDays, in which case it keeps a day either side of the window.
    void chooseAxis() {
        // Without an axis, start and end stay 0 and every bar keeps drawn = true.
        if (!chart.hasAxis) {
            return;
        }
        // With a window, the range starts as the window; without one, the first bar seen sets it.
        bool any = chart.hasWindow;
        long long first = chart.windowStart;
        long long last = chart.windowEnd;
        const auto consider = [&](long long from, long long to) {
            first = any ? std::min(first, from) : from;
            last = any ? std::max(last, to) : to;
            any = true;
        };
        for (const ChartRow& row : chart.rows) {
            for (const auto* bars : {&row.planned, &row.flown}) {
                for (const ChartBar& bar : *bars) {
                    consider(bar.departure, bar.arrival);
                }
            }
            if (row.hasMaintenance) {
                consider(row.maintenanceStart, row.maintenanceEnd);
            }
        }
        chart.start = floorTo(first, 60);
        // At least one hour wide, even when everything falls in a single minute.
        chart.end = std::max(ceilTo(last, 60), chart.start + 60);
        const long long limit = kMaxChartDays * kMinutesPerDay;
        if (chart.end - chart.start > limit) {
            chart.axisClipped = true;
            // Example: a two-day window inside flights spanning forty days. The axis becomes the
            // window, widened to whole hours, plus one day on each side. A window longer than the
            // limit minus two days, or a reversed one, instead starts the axis at the window start
            // and cuts it at the limit.
            if (chart.hasWindow && chart.windowEnd - chart.windowStart <= limit - 2 * kMinutesPerDay &&
                chart.windowEnd >= chart.windowStart) {
                chart.start = floorTo(chart.windowStart, 60) - kMinutesPerDay;
                chart.end = ceilTo(chart.windowEnd, 60) + kMinutesPerDay;
            } else {
                chart.start = floorTo(chart.hasWindow ? chart.windowStart : first, 60);
                chart.end = chart.start + limit;
            }
        }
        for (ChartRow& row : chart.rows) {
            for (auto* bars : {&row.planned, &row.flown}) {
                for (ChartBar& bar : *bars) {
                    // A bar is drawn when it overlaps the axis at all, ends included. Planned and
                    // flown bars left out are both counted.
                    bar.drawn = bar.arrival >= chart.start && bar.departure <= chart.end;
                    chart.outsideFlights += bar.drawn ? 0 : 1;
                }
            }
        }
    }

    // Ranked rows; large fleets leave the rows without change, finding or cost out of the drawing.
    void orderRows(std::size_t fullChartAircraft) {
        // Fleets at or under the threshold draw every row, quiet ones included.
        const bool whole = chart.rows.size() <= fullChartAircraft;
        chart.wholeFleet = whole;
        for (const std::size_t r : rankRows(chart.rows)) {
            const ChartRow& row = chart.rows[r];
            // Quiet means no change, no finding, no cost and listed in aircraft.csv, so unknown
            // rows are never summarised.
            const bool quiet = !row.changed && !row.hasFindings() && row.known && row.cost == 0.0;
            (whole || !quiet ? chart.drawnRows : chart.summarisedRows).push_back(r);
        }
    }

    const Instance& instance;
    const AuditResult& result;
    RotationChart chart;
    // Aircraft number to row. A repeated aircraft.csv number maps to its first row.
    std::unordered_map<std::string, std::size_t> rowOf;
    // rowFor's cache of the last row it found through rowOf.
    std::size_t lastRow = static_cast<std::size_t>(-1);
    // Only whether a dated flight has an entry matters; the bool values are never read.
    KeyedList<bool> cancelled;
    // Dated-flight key to flown bars, filled and sealed in placeFlown.
    KeyedList<BarRef> flownByKey;
    // Dated-flight key to planned bars, filled and sealed in placePlanned.
    KeyedList<BarRef> plannedByKey;
    std::vector<BarRef> flownByLine; // by line of sol_rotations.csv; kNoBar where none
};

} // namespace

// Row indices in drawing order. Rows with new errors come first, then rows with cost, then rows
// that changed, have findings or are unknown, then the rest. Within a group, higher cost comes
// first, then more new errors, and stable_sort keeps row order for the remaining ties.
std::vector<std::size_t> rankRows(const std::vector<ChartRow>& rows) {
    const auto group = [](const ChartRow& row) {
        return row.newErrors() > 0 ? 0 : row.cost > 0.0 ? 1 : row.changed || row.hasFindings() || !row.known ? 2 : 3;
    };
    std::vector<std::size_t> order(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        order[r] = r;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const ChartRow& x = rows[a];
        const ChartRow& y = rows[b];
        const int gx = group(x);
        const int gy = group(y);
        if (gx != gy) {
            return gx < gy;
        }
        // Example: rows costing 200 and 50 with no new errors are both in group 1, and 200 comes
        // first.
        if (x.cost != y.cost) {
            return x.cost > y.cost;
        }
        return x.newErrors() > y.newErrors();
    });
    return order;
}

// Finding 7 gives "f-7".
std::string findingId(std::size_t finding) { return "f-" + std::to_string(finding); }

std::string pageDate(const boost::gregorian::date& day) {
    // Special dates give a fixed text instead of numbers.
    if (day.is_special()) {
        return "not a date";
    }
    const boost::gregorian::date::ymd_type ymd = day.year_month_day();
    // The year is cut to its last two digits. Each part is below 100, so tens and units make two
    // characters, and a day of 5 is written 05.
    const int parts[] = {ymd.day, ymd.month, ymd.year % 100};
    std::string text;
    for (const int part : parts) {
        text += text.empty() ? "" : "/";
        text += static_cast<char>('0' + part / 10);
        text += static_cast<char>('0' + part % 10);
    }
    return text;
}

RotationChart buildRotationChart(const Instance& instance, const AuditResult& result, std::size_t fullChartAircraft) {
    return ChartBuilder(instance, result).build(fullChartAircraft);
}

// Row 3 gives "ac-3".
std::string chartRowId(std::size_t row) { return "ac-" + std::to_string(row); }

} // namespace ZORLAN
