/*
 * Builds the state that every audit rule shares and the helpers the rules write findings with.
 * Date and clock text comes from second counts since 1970, computed here so that far-off moments
 * still print. The AuditContext constructor reads the judged rows once, in a fixed order:
 * cancellation flags, moments, flown rows and their index, each aircraft's legs in departure
 * order, airport numbers, then the recovery window. report() is where every finding passes. It
 * drops ignored rules, collects only subjects when asked, keeps at most maxFindings per rule, and
 * marks a finding inherited when the plan's audit has the same subject, either at once or later
 * through resolveInheritance().
 */
#include "audit/AuditContext.h"

#include <algorithm>
#include <cstring>

#include "audit/RuleCatalogue.h"
#include "text/DateTimeText.h"
#include "text/NumberText.h"

namespace ZORLAN {

namespace {

// Day zero of every Moment: momentOf counts days from here, and civilFromDays counts back from
// here.
const boost::gregorian::date kEpoch(1970, 1, 1);

// Rounds toward negative infinity, not toward zero. So floorDivide(-1, 86400) is -1, and the
// moment one second before 1970 falls on 1969-12-31 at 23:59:59 rather than on day 0.
long long floorDivide(long long value, long long divisor) {
    const long long quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

// Civil date of a day count since 1970-01-01 (proleptic Gregorian), without the date library's
// range limits: a time of a million hours may carry a moment past the year 9999.
void civilFromDays(long long days, long long& year, unsigned& month, unsigned& day) {
    // 719468 is the day count from 0000-03-01 to 1970-01-01. Starting each year in March puts the
    // leap day last, and eras are 400-year cycles of 146097 days. Trace for days 0: era 4,
    // dayOfEra 135080, yearOfEra 369, dayOfYear 306, shiftedMonth 10, giving day 1, month 1 and
    // year 369 + 1600 + 1 = 1970.
    days += 719468;
    const long long era = floorDivide(days, 146097);
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    year = static_cast<long long>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

} // namespace

// Measures all pieces first so the result is allocated once and then filled by copying.
std::string joined(std::initializer_list<TextPiece> pieces) {
    std::size_t size = 0;
    for (const TextPiece& piece : pieces) {
        size += piece.view().size();
    }
    std::string text(size, '\0');
    char* at = text.data();
    for (const TextPiece& piece : pieces) {
        const std::string_view view = piece.view();
        if (!view.empty()) { // an empty view's data may be null
            std::memcpy(at, view.data(), view.size());
            at += view.size();
        }
    }
    return text;
}

// The time counts from the day's midnight with no cap, so a time of 25:00 on 1970-01-02 gives
// 86400 + 90000 = 176400, which is 1970-01-03 01:00. An unset or special date gives 0.
Moment momentOf(const boost::gregorian::date& day, const boost::posix_time::time_duration& time) {
    if (day.is_special()) {
        return 0;
    }
    return static_cast<Moment>((day - kEpoch).days()) * 86400 + static_cast<Moment>(time.total_seconds());
}

// Floor division keeps the clock part between 0 and 86399 seconds even for moments before 1970.
std::string formatMoment(Moment moment) {
    const long long days = floorDivide(moment, 86400);
    long long year = 0;
    unsigned month = 0;
    unsigned day = 0;
    civilFromDays(days, year, month, day);
    return fileDateText(year, month, day) + ' ' + clockText(moment - days * 86400);
}

std::string formatClock(Moment moment) { return clockText(moment - floorDivide(moment, 86400) * 86400); }

// With reference 1970-01-01 08:00 and moment 1970-01-01 23:00 the result is "23:00". A moment of
// 1970-01-02 01:00 is printed with its date.
std::string formatMomentBeside(Moment moment, Moment reference) {
    return floorDivide(moment, 86400) == floorDivide(reference, 86400) ? formatClock(moment) : formatMoment(moment);
}

std::string formatDate(const boost::gregorian::date& day) {
    if (day.is_special()) {
        return "(no date)";
    }
    const auto ymd = day.year_month_day();
    return fileDateText(static_cast<long long>(ymd.year), ymd.month, ymd.day);
}

std::string flightLabel(const Rotation& rotation) {
    return joined({"flight ", rotation.getRotationFlightNumber(), " on ", formatDate(rotation.getRotationDate())});
}

// The flight number is written in decimal. A cancelled row gets no aircraft key, so a finding
// about it has the same keys whatever cancelled it.
FindingKeys flightKeys(const Rotation& rotation) {
    FindingKeys keys;
    appendNumber(keys.flight, rotation.getRotationFlightNumber());
    keys.date = isoDate(rotation.getRotationDate());
    if (rotation.getAircraftNumber() != "cancelled") {
        keys.aircraft = rotation.getAircraftNumber();
    }
    return keys;
}

FindingKeys aircraftKeys(const std::string& number) {
    FindingKeys keys;
    keys.aircraft = number;
    return keys;
}

FindingKeys itineraryKeys(int number) {
    FindingKeys keys;
    appendNumber(keys.itinerary, number);
    return keys;
}

std::string isoDate(const boost::gregorian::date& day) { return isoDate(day, std::string_view()); }

// Only an exact number of minutes is written in minutes: 1500 gives "25 min" and 90 gives "90 s".
std::string formatDuration(long long seconds) {
    std::string text;
    if (seconds % 60 == 0) {
        appendNumber(text, seconds / 60);
        text += " min";
    } else {
        appendNumber(text, seconds);
        text += " s";
    }
    return text;
}

// Drops the first character of the file's registry name.
std::string fileName(InputFile file) { return std::string(inputFileEntry(file).name.substr(1)); }

// A line of 0 or less means the reader recorded none, so only the file is named.
std::string placeText(InputFile file, int line) {
    return line > 0 ? fileName(file) + ":" + std::to_string(line) : fileName(file);
}

namespace {

std::vector<bool> cancelledRows(const std::vector<Rotation>& rows) {
    std::vector<bool> cancelled(rows.size());
    for (std::size_t row = 0; row < rows.size(); ++row) {
        cancelled[row] = rows[row].getAircraftNumber() == "cancelled";
    }
    return cancelled;
}

// The moments of the rows; their airports are numbered later.
template <class Facts>
std::vector<Facts> momentsOf(const std::vector<Rotation>& rows) {
    std::vector<Facts> facts(rows.size());
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const Flight& flight = rows[row].getRotationFlight();
        facts[row].departure = momentOf(rows[row].getRotationDate(), flight.getDepTime());
        if constexpr (std::is_same_v<Facts, AuditContext::RowFacts>) {
            facts[row].arrival = momentOf(rows[row].getRotationDate(), flight.getArrTime());
        }
    }
    return facts;
}

// Row numbers fit in 32 bits, as the header's note on ListIndex requires.
std::vector<std::uint32_t> flownRowsOf(const std::vector<bool>& cancelled) {
    std::vector<std::uint32_t> flown;
    flown.reserve(cancelled.size());
    for (std::size_t row = 0; row < cancelled.size(); ++row) {
        if (!cancelled[row]) {
            flown.push_back(static_cast<std::uint32_t>(row));
        }
    }
    return flown;
}

DatedFlight keyOf(const Rotation& rotation) {
    return datedFlightKey(rotation.getRotationFlightNumber(), rotation.getRotationDate());
}

} // namespace

namespace {

// The rule's name and the keys, each after a separator, in `subject`.
void formSubject(std::string& subject, std::string_view rule, std::initializer_list<std::string_view> keys) {
    // Every key, empty or not, follows its own 0x1f separator. Each key therefore keeps its
    // position: keys "", "101" and "101", "" give different subjects.
    std::size_t size = rule.size();
    for (const std::string_view key : keys) {
        size += 1 + key.size();
    }
    subject.resize(size);
    char* at = subject.data();
    std::memcpy(at, rule.data(), rule.size());
    at += rule.size();
    for (const std::string_view key : keys) {
        *at++ = '\x1f';
        if (!key.empty()) { // an empty key's data may be null
            std::memcpy(at, key.data(), key.size());
            at += key.size();
        }
    }
}

} // namespace

// The key order here must match the order in the Finding overload below. Otherwise a subject
// formed from keys would never equal one formed from a finding, and nothing would be marked
// inherited.
void formSubjectOf(std::string& subject, Rule rule, const FindingKeys& keys) {
    formSubject(subject, ruleId(rule), {keys.aircraft, keys.flight, keys.date, keys.itinerary, keys.cabin, keys.airport});
}

void formSubjectOf(std::string& subject, const Finding& finding) {
    formSubject(subject, finding.id(),
                {finding.aircraft(), finding.flight(), finding.date(), finding.itinerary(), finding.cabin(),
                 finding.airport()});
}

std::string subjectOf(Rule rule, const FindingKeys& keys) {
    std::string subject;
    formSubjectOf(subject, rule, keys);
    return subject;
}

std::string subjectOf(const Finding& finding) {
    std::string subject;
    formSubjectOf(subject, finding);
    return subject;
}

namespace {

// What the plan is judged with: no disruption, no line numbers for it, and no expected positions.
const std::vector<AltFlight> kNoAltFlights;
const std::vector<int> kNoLines;
const AircraftPositionsMap kNoPositions;

} // namespace

// Members are initialised in declaration order, so cancelledRow, rowFacts and flownRows exist
// before flownByFlight indexes them. The lambda reads solutionRotations(), which depends on
// judged, and judged is set earlier.
AuditContext::AuditContext(const Instance& instance, const AuditOptions& options,
                           const std::vector<InputFile>& unopened, Judged judged)
    : instance(instance), options(options), judged(judged), cancelledRow(cancelledRows(solutionRotations())),
      rowFacts(momentsOf<RowFacts>(solutionRotations())),
      flownRows(flownRowsOf(cancelledRow)),
      flownByFlight(flownRows, [&](std::uint32_t row) { return keyOf(solutionRotations()[row]); }),
      scheduleByNumber(instance.flights, [](const Flight& f) { return f.getFlightNumber(); }),
      plannedByFlight(instance.initialRotations, keyOf), unopened(unopened) {
    for (const RuleInfo& rule : kAuditRules) {
        ignored[static_cast<std::size_t>(rule.rule)] = namedByAny(options.ignoredRules, rule);
    }
    // When idOf answers with firstAircraft's current size, the number is taken as new and this
    // index becomes its first aircraft. A repeated number keeps the earlier index.
    for (std::size_t index = 0; index < instance.aircraftList.size(); ++index) {
        if (aircraftIds.idOf(instance.aircraftList[index].getNumber()) == firstAircraft.size()) {
            firstAircraft.push_back(static_cast<std::uint32_t>(index));
        }
    }
    const std::vector<Rotation>& rows = solutionRotations();
    // One leg list per aircraft.csv index. A flown row whose aircraft number is not listed is left
    // out of every list.
    legs.resize(instance.aircraftList.size());
    for (const std::size_t row : flownRows) {
        const std::size_t aircraft = aircraftIndex(rows[row].getAircraftNumber());
        if (aircraft != kNotFound) {
            legs[aircraft].push_back(static_cast<std::uint32_t>(row));
        }
    }
    // A stable sort, so legs with equal departures stay in file order.
    for (std::vector<std::uint32_t>& flown : legs) {
        std::stable_sort(flown.begin(), flown.end(),
                         [this](std::size_t a, std::size_t b) { return rowFacts[a].departure < rowFacts[b].departure; });
    }

    // Judged rows are numbered first and planned rotations after. Codes that only airports.csv
    // names get no number.
    for (std::size_t row = 0; row < rows.size(); ++row) {
        rowFacts[row].origin = airportIds.idOf(rows[row].getRotationFlight().getOrigin());
        rowFacts[row].destination = airportIds.idOf(rows[row].getRotationFlight().getDestination());
    }
    // The plan judges rotations.csv itself, so its planned facts are the judged row facts, copied
    // without computing them again.
    if (judged == Judged::Plan) {
        plannedFacts.reserve(rowFacts.size());
        for (const RowFacts& row : rowFacts) {
            plannedFacts.push_back(PlannedFacts{row.departure, row.origin, row.destination});
        }
    } else {
        const std::vector<Rotation>& planned = instance.initialRotations;
        plannedFacts = momentsOf<PlannedFacts>(planned);
        for (std::size_t index = 0; index < planned.size(); ++index) {
            plannedFacts[index].origin = airportIds.idOf(planned[index].getRotationFlight().getOrigin());
            plannedFacts[index].destination = airportIds.idOf(planned[index].getRotationFlight().getDestination());
        }
    }
    // Sized only after every row and planned rotation is numbered. find() adds no numbers, so
    // codes listed only in airports.csv are skipped.
    knownAirports.assign(airportIds.size(), false);
    for (const Airport& airport : instance.airports) {
        const std::uint32_t named = airportIds.find(airport.getIataCode());
        if (named != CodeIds::kNone) {
            knownAirports[named] = true;
        }
    }

    // The window counts only when both its dates are set. Otherwise hasWindow() is false and both
    // ends stay 0.
    const TimeInterval& window = instance.config.recoveryWindow;
    windowSet = !window.getStartDate().is_special() && !window.getEndDate().is_special();
    if (windowSet) {
        windowBegin = momentOf(window.getStartDate(), window.getStartTime());
        windowFinish = momentOf(window.getEndDate(), window.getEndTime());
    }
}

bool AuditContext::opened(InputFile file) const {
    return std::find(unopened.begin(), unopened.end(), file) == unopened.end();
}

int AuditContext::lineAt(const std::vector<int>& lines, std::size_t index) {
    return index < lines.size() ? lines[index] : 0;
}

// The index holds positions in flownRows, which are mapped back to row numbers here.
std::size_t AuditContext::flownRow(DatedFlight flight) const {
    const long long position = flownByFlight.first(flight);
    return position < 0 ? kNotFound : flownRows[static_cast<std::size_t>(position)];
}

// Built on first call and kept afterwards. A segment whose dated flight has no flown row gets
// kNotFound.
const std::vector<std::size_t>& AuditContext::segmentRows() {
    if (!segmentRowsFound) {
        std::size_t count = 0;
        for (const Itinerary& itinerary : solutionItineraries()) {
            count += itinerary.getItinerarySegmentList().size();
        }
        rowOfSegment.reserve(count);
        for (const Itinerary& itinerary : solutionItineraries()) {
            for (const Segment& segment : itinerary.getItinerarySegmentList()) {
                rowOfSegment.push_back(
                    flownRow(datedFlightKey(segment.getSegmentFlightNumber(), segment.getSegmentDate())));
            }
        }
        segmentRowsFound = true;
    }
    return rowOfSegment;
}

std::size_t AuditContext::aircraftIndex(std::string_view number) const {
    const std::uint32_t id = aircraftIds.find(number);
    return id == CodeIds::kNone ? kNotFound : firstAircraft[id];
}

std::size_t AuditContext::scheduledFlight(int flightNumber) const {
    const long long position = scheduleByNumber.first(flightNumber);
    return position < 0 ? kNotFound : static_cast<std::size_t>(position);
}

std::size_t AuditContext::plannedRotation(DatedFlight flight) const {
    const long long position = plannedByFlight.first(flight);
    return position < 0 ? kNotFound : static_cast<std::size_t>(position);
}

// These accessors are the only place that picks between plan and solution data.
const std::vector<Rotation>& AuditContext::solutionRotations() const {
    return judged == Judged::Plan ? instance.initialRotations : instance.solutionRotations;
}

const std::vector<Itinerary>& AuditContext::solutionItineraries() const {
    return judged == Judged::Plan ? instance.initialItineraries : instance.solutionItineraries;
}

const std::vector<int>& AuditContext::solutionRotationLines() const {
    return judged == Judged::Plan ? instance.lines.initialRotations : instance.lines.solutionRotations;
}

const std::vector<int>& AuditContext::solutionItineraryLines() const {
    return judged == Judged::Plan ? instance.lines.initialItineraries : instance.lines.solutionItineraries;
}

const std::vector<AltFlight>& AuditContext::altFlights() const {
    return judged == Judged::Plan ? kNoAltFlights : instance.altFlights;
}

const std::vector<int>& AuditContext::altFlightLines() const {
    return judged == Judged::Plan ? kNoLines : instance.lines.altFlights;
}

const AircraftPositionsMap& AuditContext::aircraftPositions() const {
    return judged == Judged::Plan ? kNoPositions : instance.aircraftPositions;
}

void AuditContext::report(Rule rule, std::string_view file, int line, FindingKeys keys, std::string message,
                          std::string observed, std::string limit) {
    const auto index = static_cast<std::size_t>(rule);
    // The order of checks matters: an ignored rule is never counted, and collecting subjects keeps
    // neither findings nor counts.
    if (ignored[index]) {
        return;
    }
    if (subjects != nullptr) {
        subjects->insert(subjectOf(rule, keys));
        return;
    }
    // Example: with maxFindings 3, found 3 and unlisted 0, this finding is the fourth and will not
    // be kept. resolveInheritance() could not mark it later, so the plan's subjects are awaited
    // now and this finding is marked below with deferred off.
    if (deferred && found[index] - unlisted[index] >= options.maxFindings) {
        resolveInheritance(awaitPlanned()); // this one is counted only: its mark is needed now
    }
    // While deferred, findings are stored unmarked, and resolveInheritance() marks and counts
    // them.
    const bool inherited = !deferred && isPlanned(rule, keys);
    ++found[index];
    inheritedFound[index] += inherited ? 1 : 0;
    // Findings beyond the limit are counted, in found and unlisted, but their texts are never
    // built.
    if (found[index] - unlisted[index] > options.maxFindings) {
        ++unlisted[index];
        return;
    }
    const FindingTexts::Pieces pieces{keys.aircraft, keys.flight, keys.date, keys.itinerary, keys.cabin,
                                      keys.airport, file, message, std::string_view(), std::string_view()};
    FindingTexts::Pieces amountPieces;
    amountPieces[FindingTexts::Observed] = observed;
    amountPieces[FindingTexts::Limit] = limit;
    // The rule's previous texts are reused when holds() accepts the new pieces. Otherwise they are
    // replaced, so a run of equal messages shares one copy.
    FindingTexts& last = lastTexts[index];
    if (!last.holds(pieces)) {
        last = FindingTexts(pieces);
    }
    FindingTexts& lastAmount = lastAmounts[index];
    if (!lastAmount.holds(amountPieces)) {
        lastAmount = FindingTexts(amountPieces);
    }
    findings.emplace_back(rule, last, lastAmount, line).inherited = inherited;
}

void AuditContext::inheritFrom(const Subjects* planned) {
    this->planned = planned;
    // With a null set no rule is inheritable, so isPlanned() never dereferences planned.
    plannedRules.fill(false);
    if (planned == nullptr) {
        return;
    }
    // The few rule names among the subjects, each compared once with the catalogue.
    std::vector<std::string_view> names;
    // The rule name is the text before the first separator. Collecting the distinct names first
    // means the catalogue is compared against only a few strings.
    for (const std::string& text : *planned) {
        const std::string_view name = std::string_view(text).substr(0, text.find('\x1f'));
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }
    for (const RuleInfo& rule : kAuditRules) {
        plannedRules[static_cast<std::size_t>(rule.rule)] =
            std::find(names.begin(), names.end(), ruleId(rule.rule)) != names.end();
    }
}

bool AuditContext::isPlanned(Rule rule, const FindingKeys& keys) {
    if (!inheritable(rule)) {
        return false;
    }
    // Reuses the member buffer, so repeated lookups do not allocate.
    formSubjectOf(subject, rule, keys);
    return planned->count(subject) != 0;
}

void AuditContext::resolveInheritance(const Subjects* planned) {
    // Cleared first, so reports made after this call are marked as they arrive. Only kept findings
    // are walked here; the one that triggered this call from report() is marked there.
    deferred = false;
    inheritFrom(planned);
    for (Finding& finding : findings) {
        if (!inheritable(finding.rule)) {
            continue;
        }
        formSubjectOf(subject, finding);
        if (planned->count(subject) != 0) {
            finding.inherited = true;
            ++inheritedFound[static_cast<std::size_t>(finding.rule)];
        }
    }
}

} // namespace ZORLAN
