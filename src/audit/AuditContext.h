#ifndef ZORLAN_AUDIT_AUDITCONTEXT_H
#define ZORLAN_AUDIT_AUDITCONTEXT_H

// What every rule family of the audit shares: the instance, hash indexes built once over its
// collections (so that every rule is linear in the instance), the moments of the solution's
// flights, and the place where findings go.
//
// Readings of the data that the rules rely on:
//   - a moment is a date plus a time of day; a time of 24:00 or more (a day suffix) lies on a
//     following day, exactly as the readers store it;
//   - a dated flight is a flight number on a date; the solution flies it when a row of
//     sol_rotations.csv names it with an aircraft, and cancels it when the row says "cancelled";
//   - aircraft.csv's three durations are the range, the minimum turn-round time and the minimum
//     transit time, in this order;
//   - the maintenance slot's last piece is the most flying minutes from the window's start to the
//     slot's start.

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "domain/DatedFlightKey.h"
#include "audit/CodeIds.h"
#include "audit/DatedFlightIndex.h"
#include "audit/Finding.h"
#include "text/InputFiles.h"
#include "evaluate/Instance.h"
#include "domain/ListIndex.h"

namespace ZORLAN {

// One piece of a message: a text, or a whole number written in decimal.
class TextPiece {
public:
    TextPiece(std::string_view text) : text(text) {}
    TextPiece(const std::string& text) : text(text) {}
    TextPiece(const char* text) : text(text) {}
    template <class Number, std::enable_if_t<std::is_integral_v<Number> && !std::is_same_v<Number, bool> &&
                                                 !std::is_same_v<Number, char>,
                                             int> = 0>
    TextPiece(Number value)
        : digitCount(static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits)) {}
    std::string_view view() const { return digitCount != 0 ? std::string_view(digits, digitCount) : text; }

private:
    std::string_view text;
    char digits[24];
    std::size_t digitCount = 0;
};

// The pieces one after another, in one allocation: the rules form a message per finding, and a
// chain of `+` copies every piece again for each one after it.
std::string joined(std::initializer_list<TextPiece> pieces);

// Seconds since 1 January 1970, 00:00.
using Moment = long long;

// The moment of a time of day counted from the midnight of `day` (0 when `day` is not a date).
Moment momentOf(const boost::gregorian::date& day, const boost::posix_time::time_duration& time);
// "10/05/08 07:00", dates written as the input files write them.
std::string formatMoment(Moment moment);
// "07:00"
std::string formatClock(Moment moment);
// The clock alone when `moment` falls on the same day as `reference`, the whole moment otherwise.
std::string formatMomentBeside(Moment moment, Moment reference);
// "10/05/08"
std::string formatDate(const boost::gregorian::date& day);
// "flight 101 on 10/05/08"
std::string flightLabel(const Rotation& rotation);
// The flight, date and (unless "cancelled") aircraft keys of a finding about this rotation.
FindingKeys flightKeys(const Rotation& rotation);
FindingKeys aircraftKeys(const std::string& number);
FindingKeys itineraryKeys(int number);
// "2008-05-10"; empty for a date that is not set.
std::string isoDate(const boost::gregorian::date& day);
// "25 min" (whole minutes), "90 s" otherwise.
std::string formatDuration(long long seconds);

// The file name as the user knows it: "sol_rotations.csv".
std::string fileName(InputFile file);
// "alt_flights.csv:3", or just the file name when the line is not known.
std::string placeText(InputFile file, int line);

// What a finding is about, as one text: its rule and keys. A solution's finding whose subject the
// plan's own audit has too is inherited.
std::string subjectOf(Rule rule, const FindingKeys& keys);
std::string subjectOf(const Finding& finding);
// The same into `subject`, whose memory serves the next one.
void formSubjectOf(std::string& subject, Rule rule, const FindingKeys& keys);
void formSubjectOf(std::string& subject, const Finding& finding);
using Subjects = std::unordered_set<std::string>;

// A flight number on a date, as one hashable key (datedFlightKey).
using DatedFlight = std::uint64_t;

constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

class AuditContext {
public:
    // What the rules judge: the solution, or the plan as a solution of its own (rotations.csv flown
    // as planned, itineraries.csv as booked, alt_flights.csv and position.csv not applied), read
    // from the same instance without a copy.
    enum class Judged { Solution, Plan };

    AuditContext(const Instance& instance, const AuditOptions& options, const std::vector<InputFile>& unopened,
                 Judged judged = Judged::Solution);

    const Instance& instance;
    const AuditOptions& options;
    const Judged judged;

    // The judged rows: sol_rotations.csv and sol_itineraries.csv, or for the plan rotations.csv and
    // itineraries.csv; the disruption and the expected positions, none for the plan. The rules read
    // these, never the instance's own.
    const std::vector<Rotation>& solutionRotations() const;
    const std::vector<Itinerary>& solutionItineraries() const;
    const std::vector<int>& solutionRotationLines() const;
    const std::vector<int>& solutionItineraryLines() const;
    const std::vector<AltFlight>& altFlights() const;
    const std::vector<int>& altFlightLines() const;
    const AircraftPositionsMap& aircraftPositions() const;

    bool opened(InputFile file) const;

    // Line of record `index` of a collection; 0 when the reader recorded none.
    static int lineAt(const std::vector<int>& lines, std::size_t index);

    // What the rules read of a judged row, and of a planned rotation, side by side: one cache line
    // where a row is looked up at random (a segment's, a booking's).
    struct RowFacts {
        Moment departure;
        Moment arrival;
        std::uint32_t origin; // CodeIds numbers
        std::uint32_t destination;
    };
    struct PlannedFacts {
        Moment departure;
        std::uint32_t origin;
        std::uint32_t destination;
    };

    // Rows of sol_rotations.csv (line-wise reading), by index.
    bool isCancelled(std::size_t row) const { return cancelledRow[row]; }
    // No judged row is cancelled: each dated flight's flown row is then its first row.
    bool everyRowFlown() const { return flownRows.size() == cancelledRow.size(); }
    Moment departureOf(std::size_t row) const { return rowFacts[row].departure; }
    Moment arrivalOf(std::size_t row) const { return rowFacts[row].arrival; }
    int rowLine(std::size_t row) const { return lineAt(solutionRotationLines(), row); }
    // The first flown row of a dated flight, or kNotFound.
    std::size_t flownRow(DatedFlight flight) const;
    // flownRow() of every segment of the solution itineraries, itinerary by itinerary in file
    // order: looked up once for the seat and the itinerary rules.
    const std::vector<std::size_t>& segmentRows();

    // The first aircraft of aircraft.csv with this number, or kNotFound.
    std::size_t aircraftIndex(std::string_view number) const;
    // aircraftIndex() of a flown row's aircraft; kNotFound for a cancelled row.
    std::size_t aircraftOf(std::size_t row) const {
        return isCancelled(row) ? kNotFound : aircraftIndex(solutionRotations()[row].getAircraftNumber());
    }
    // The flown rows of an aircraft (as aircraftIndex gives it), in departure order; ties keep
    // the file's order.
    const std::vector<std::uint32_t>& legsOf(std::size_t aircraft) const { return legs[aircraft]; }

    // The airports of the judged rows and of the planned rotations as numbers (CodeIds): equal
    // codes, equal numbers.
    std::uint32_t originOf(std::size_t row) const { return rowFacts[row].origin; }
    std::uint32_t destinationOf(std::size_t row) const { return rowFacts[row].destination; }
    std::uint32_t plannedOriginOf(std::size_t planned) const { return plannedFacts[planned].origin; }
    std::uint32_t plannedDestinationOf(std::size_t planned) const { return plannedFacts[planned].destination; }
    Moment plannedDepartureOf(std::size_t planned) const { return plannedFacts[planned].departure; }
    // The number of another code, CodeIds::kNone when no row or planned rotation names it.
    std::uint32_t airportId(std::string_view code) const { return airportIds.find(code); }
    // Whether airports.csv lists an airport that a judged row names.
    bool knownAirport(std::uint32_t airport) const { return knownAirports[airport]; }
    // The first flight of flights.csv with this number, or kNotFound.
    std::size_t scheduledFlight(int flightNumber) const;
    // The first planned rotation (rotations.csv) of a dated flight, or kNotFound.
    std::size_t plannedRotation(DatedFlight flight) const;

    // The recovery window; false when config.csv gave none.
    bool hasWindow() const { return windowSet; }
    Moment windowStart() const { return windowBegin; }
    Moment windowEnd() const { return windowFinish; }

    // A finding of `rule` (severity from the rule catalogue) at a line of a file.
    void report(Rule rule, InputFile file, int line, FindingKeys keys, std::string message,
                std::string observed = std::string(), std::string limit = std::string()) {
        report(rule, inputFileEntry(file).name.substr(1), line, std::move(keys), std::move(message),
               std::move(observed), std::move(limit));
    }
    void report(Rule rule, std::string_view file, int line, FindingKeys keys, std::string message,
                std::string observed = std::string(), std::string limit = std::string());
    std::deque<Finding> findings; // grows without moving what it holds; at most maxFindings per rule
    // Per rule, by Rule: the findings reported (ignored rules left out), the inherited among them,
    // and those counted past maxFindings and not kept.
    std::array<std::size_t, kRuleCount> found{};
    std::array<std::size_t, kRuleCount> inheritedFound{};
    std::array<std::size_t, kRuleCount> unlisted{};

    // Findings whose subject is in `planned` are inherited. It must outlive the reporting.
    void inheritFrom(const Subjects* planned);
    // The rules run before the plan's subjects are known: findings are kept unmarked, to be marked by
    // resolveInheritance(). A finding past maxFindings is counted without its keys, so the first one
    // asks `awaitPlanned` for the subjects (it waits for them) and resolves the marks there.
    void deferInheritance(std::function<const Subjects*()> awaitPlanned) {
        this->awaitPlanned = std::move(awaitPlanned);
        deferred = true;
    }
    bool inheritanceDeferred() const { return deferred; }
    // Marks the findings kept so far and counts them, then inherits from `planned` as inheritFrom().
    void resolveInheritance(const Subjects* planned);
    // Keeps each finding's subject in `into`, and neither the finding nor its count.
    void collectSubjects(Subjects* into) { subjects = into; }
    // Whether a finding's message and amounts are read at all: a rule that reports thousands may
    // leave them empty when only the subjects are kept.
    bool keepsTexts() const { return subjects == nullptr; }

private:
    // In this order: the indexes are built from the lists above them.
    std::vector<bool> cancelledRow;
    std::vector<RowFacts> rowFacts;
    // Row numbers as 32 bits, as ListIndex keeps positions: a million repeated rows are held in
    // several of these lists.
    std::vector<std::uint32_t> flownRows; // rows that name an aircraft, in file order
    DatedFlightIndex flownByFlight;
    // Aircraft numbers as CodeIds numbers, and each number's first aircraft: a number is
    // looked up for every flown row, and a packed key costs less than hashing its text.
    CodeIds aircraftIds;
    std::vector<std::uint32_t> firstAircraft;
    ListIndex<int> scheduleByNumber;
    DatedFlightIndex plannedByFlight;
    std::vector<std::vector<std::uint32_t>> legs;
    std::vector<std::size_t> rowOfSegment; // filled by segmentRows() on first use
    bool segmentRowsFound = false;
    // The airports the judged rows and the planned rotations name, each listed in airports.csv or
    // not: these few codes looked up in the file's list once cost less than a set of every code it
    // lists (a million, on odd input).
    CodeIds airportIds;
    std::vector<PlannedFacts> plannedFacts; // of rotations.csv's rows
    std::vector<bool> knownAirports;
    std::vector<InputFile> unopened;
    std::array<bool, kRuleCount> ignored{};
    // Each rule's latest texts, which its next finding shares when it says the same.
    std::array<FindingTexts, kRuleCount> lastTexts;
    std::array<FindingTexts, kRuleCount> lastAmounts;
    // Whether the plan has a finding of this rule, by Rule: the subject of a finding of another
    // rule is not formed to be looked up (a solution's delays, thousands, are never the plan's).
    bool inheritable(Rule rule) const { return plannedRules[static_cast<std::size_t>(rule)]; }
    bool isPlanned(Rule rule, const FindingKeys& keys);
    const Subjects* planned = nullptr;
    std::array<bool, kRuleCount> plannedRules{};
    std::string subject; // the latest subject looked up, its memory kept for the next
    Subjects* subjects = nullptr;
    bool deferred = false;
    std::function<const Subjects*()> awaitPlanned;
    bool windowSet = false;
    Moment windowBegin = 0;
    Moment windowFinish = 0;
};

// The rule families; each appends its findings to the context.
void checkInputs(AuditContext& context, const std::vector<Diagnostic>& diagnostics);
void checkSolutionRows(AuditContext& context);
void checkAircraftSequences(AuditContext& context);
void checkMaintenance(AuditContext& context);
void checkSeats(AuditContext& context);
void checkItineraries(AuditContext& context);
void checkPositions(AuditContext& context);

} // namespace ZORLAN

#endif
