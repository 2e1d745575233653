#include "AuditContext.h"

#include <algorithm>
#include <cstdio>

#include "RuleCatalogue.h"

namespace ZORLAN {

namespace {

const boost::gregorian::date kEpoch(1970, 1, 1);

long long floorDivide(long long value, long long divisor) {
    const long long quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

// Civil date of a day count since 1970-01-01 (proleptic Gregorian), without the date library's
// range limits: a time of a million hours may carry a moment past the year 9999.
void civilFromDays(long long days, long long& year, unsigned& month, unsigned& day) {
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

std::string clockText(long long secondsOfDay) {
    char text[32];
    const long long hours = secondsOfDay / 3600;
    const long long minutes = secondsOfDay / 60 % 60;
    const long long seconds = secondsOfDay % 60;
    if (seconds != 0) {
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", hours, minutes, seconds);
    } else {
        std::snprintf(text, sizeof text, "%02lld:%02lld", hours, minutes);
    }
    return text;
}

} // namespace

Moment momentOf(const boost::gregorian::date& day, const boost::posix_time::time_duration& time) {
    if (day.is_special()) {
        return 0;
    }
    return static_cast<Moment>((day - kEpoch).days()) * 86400 + static_cast<Moment>(time.total_seconds());
}

std::string formatMoment(Moment moment) {
    const long long days = floorDivide(moment, 86400);
    long long year = 0;
    unsigned month = 0;
    unsigned day = 0;
    civilFromDays(days, year, month, day);
    char text[64];
    std::snprintf(text, sizeof text, "%02u/%02u/%02lld ", day, month, year - 2000);
    return text + clockText(moment - days * 86400);
}

std::string formatClock(Moment moment) { return clockText(moment - floorDivide(moment, 86400) * 86400); }

std::string formatDate(const boost::gregorian::date& day) {
    if (day.is_special()) {
        return "(no date)";
    }
    const std::string moment = formatMoment(momentOf(day, boost::posix_time::time_duration()));
    return moment.substr(0, moment.size() - 6); // without " 00:00"
}

std::string flightLabel(const Rotation& rotation) {
    return "flight " + std::to_string(rotation.getRotationFlightNumber()) + " on " + formatDate(rotation.getRotationDate());
}

void setFlightKeys(Finding& finding, const Rotation& rotation) {
    finding.flight = std::to_string(rotation.getRotationFlightNumber());
    finding.date = isoDate(rotation.getRotationDate());
    if (rotation.getAircraftNumber() != "cancelled") {
        finding.aircraft = rotation.getAircraftNumber();
    }
}

std::string isoDate(const boost::gregorian::date& day) {
    if (day.is_special()) {
        return std::string();
    }
    const auto ymd = day.year_month_day();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(ymd.year), static_cast<int>(ymd.month),
                  static_cast<int>(ymd.day));
    return text;
}

std::string formatDuration(long long seconds) {
    if (seconds % 60 == 0) {
        return std::to_string(seconds / 60) + " min";
    }
    return std::to_string(seconds) + " s";
}

std::string fileName(InputFile file) { return std::string(inputFileEntry(file).name.substr(1)); }

std::string placeText(InputFile file, int line) {
    return line > 0 ? fileName(file) + ":" + std::to_string(line) : fileName(file);
}

DatedFlight datedFlight(int flightNumber, const boost::gregorian::date& day) {
    const std::uint32_t dayNumber = day.is_special() ? 0u : static_cast<std::uint32_t>(day.day_number());
    return (static_cast<DatedFlight>(static_cast<std::uint32_t>(flightNumber)) << 32) | dayNumber;
}

AuditContext::AuditContext(const Instance& instance, const AuditOptions& options,
                           const std::vector<InputFile>& unopened)
    : instance(instance), options(options), unopened(unopened) {
    const std::vector<Rotation>& rows = instance.solutionRotations;
    cancelledRow.resize(rows.size());
    departures.resize(rows.size());
    arrivals.resize(rows.size());
    firstFlownRow.reserve(rows.size());
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const Rotation& rotation = rows[row];
        cancelledRow[row] = rotation.getAircraftNumber() == "cancelled";
        departures[row] = momentOf(rotation.getRotationDate(), rotation.getRotationFlight().getDepTime());
        arrivals[row] = momentOf(rotation.getRotationDate(), rotation.getRotationFlight().getArrTime());
        if (!cancelledRow[row]) {
            firstFlownRow.emplace(datedFlight(rotation.getRotationFlightNumber(), rotation.getRotationDate()), row);
        }
    }

    const std::vector<Aircraft>& fleet = instance.aircraftList;
    aircraftByNumber.reserve(fleet.size());
    for (std::size_t index = 0; index < fleet.size(); ++index) {
        aircraftByNumber.emplace(fleet[index].getNumber(), index);
    }
    legs.resize(fleet.size());
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (cancelledRow[row]) {
            continue;
        }
        const std::size_t aircraft = aircraftIndex(rows[row].getAircraftNumber());
        if (aircraft != kNotFound) {
            legs[aircraft].push_back(row);
        }
    }
    for (std::vector<std::size_t>& flown : legs) {
        std::stable_sort(flown.begin(), flown.end(),
                         [this](std::size_t a, std::size_t b) { return departures[a] < departures[b]; });
    }

    airports.reserve(instance.airports.size());
    for (const Airport& airport : instance.airports) {
        airports.insert(airport.getIataCode());
    }
    scheduleByNumber.reserve(instance.flights.size());
    for (std::size_t index = 0; index < instance.flights.size(); ++index) {
        scheduleByNumber.emplace(instance.flights[index].getFlightNumber(), index);
    }
    plannedByFlight.reserve(instance.initialRotations.size());
    for (std::size_t index = 0; index < instance.initialRotations.size(); ++index) {
        const Rotation& planned = instance.initialRotations[index];
        plannedByFlight.emplace(datedFlight(planned.getRotationFlightNumber(), planned.getRotationDate()), index);
    }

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

std::size_t AuditContext::flownRow(DatedFlight flight) const {
    const auto found = firstFlownRow.find(flight);
    return found == firstFlownRow.end() ? kNotFound : found->second;
}

std::size_t AuditContext::aircraftIndex(std::string_view number) const {
    const auto found = aircraftByNumber.find(number);
    return found == aircraftByNumber.end() ? kNotFound : found->second;
}

std::size_t AuditContext::scheduledFlight(int flightNumber) const {
    const auto found = scheduleByNumber.find(flightNumber);
    return found == scheduleByNumber.end() ? kNotFound : found->second;
}

std::size_t AuditContext::plannedRotation(DatedFlight flight) const {
    const auto found = plannedByFlight.find(flight);
    return found == plannedByFlight.end() ? kNotFound : found->second;
}

Finding& AuditContext::add(std::string_view rule, std::string file, int line) {
    Finding finding;
    finding.rule = std::string(rule);
    const RuleInfo* info = findRule(rule);
    finding.severity = info != nullptr ? info->severity : Severity::Error;
    finding.file = std::move(file);
    finding.line = line;
    findings.push_back(std::move(finding));
    return findings.back();
}

} // namespace ZORLAN
