#ifndef ZORLAN_AUDIT_FINDING_H
#define ZORLAN_AUDIT_FINDING_H

// One broken (or noteworthy) feasibility rule, where it happened and by how much.

#include <array>
#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audit/RuleCatalogue.h"
#include "domain/CostModel.h"

namespace ZORLAN {

// What a finding is about; empty where they do not apply. `date` is ISO (2008-03-01), `flight`
// the number.
struct FindingKeys {
    std::string aircraft;
    std::string flight;
    std::string date;
    std::string itinerary;
    std::string cabin;
    std::string airport;

    FindingKeys withAirport(std::string code) && {
        airport = std::move(code);
        return std::move(*this);
    }
    FindingKeys withCabin(std::string code) && {
        cabin = std::move(code);
        return std::move(*this);
    }
};

// A finding's texts (its keys, file, message and amounts) in one block of memory, which its copies
// share: a finding costs a pointer and the block, not ten strings, and a rule that says the same of
// many rows (a million repeated rows, say) keeps one block for all of them.
class FindingTexts {
public:
    enum Piece : std::size_t { Aircraft, Flight, Date, Itinerary, Cabin, Airport, File, Message, Observed, Limit };
    static constexpr std::size_t kPieces = 10;
    using Pieces = std::array<std::string_view, kPieces>;

    FindingTexts() = default;
    explicit FindingTexts(const Pieces& pieces);
    FindingTexts(const FindingTexts& other) noexcept : block(other.block) { hold(); }
    FindingTexts(FindingTexts&& other) noexcept : block(other.block) { other.block = nullptr; }
    FindingTexts& operator=(FindingTexts other) noexcept {
        std::swap(block, other.block);
        return *this;
    }
    ~FindingTexts() { release(); }

    std::string_view operator[](Piece piece) const;
    Pieces pieces() const;
    // The same texts, piece by piece.
    bool holds(const Pieces& pieces) const;

private:
    struct Block;
    void hold() noexcept;
    void release() noexcept;
    Block* block = nullptr;
};

struct Finding {
    Finding() = default;
    // Severity from the rule catalogue.
    Finding(Rule rule, const FindingKeys& keys, std::string_view file, int line, std::string_view message,
            std::string_view observed = std::string_view(), std::string_view limit = std::string_view());
    // `texts` without the amounts, `amounts` with them alone.
    Finding(Rule rule, FindingTexts texts, FindingTexts amounts, int line);

    Rule rule = Rule::InputMissingFile;
    Severity severity = Severity::Error;
    // The plan before the disruption breaks the rule with the same keys: the solution kept it.
    bool inherited = false;
    int line = 0; // 1-based line of the offending record; 0 when the finding has no record
    FindingTexts texts;   // keys, file and message
    FindingTexts amounts; // observed and limit: apart, as a rule's findings of one subject differ in them alone

    std::string_view id() const { return ruleId(rule); }
    // What the finding is about; empty where they do not apply. `date` is ISO (2008-03-01),
    // `flight` the number.
    std::string_view aircraft() const { return texts[FindingTexts::Aircraft]; }
    std::string_view flight() const { return texts[FindingTexts::Flight]; }
    std::string_view date() const { return texts[FindingTexts::Date]; }
    std::string_view itinerary() const { return texts[FindingTexts::Itinerary]; }
    std::string_view cabin() const { return texts[FindingTexts::Cabin]; }
    std::string_view airport() const { return texts[FindingTexts::Airport]; }
    // The file name as the user knows it, e.g. "sol_rotations.csv".
    std::string_view file() const { return texts[FindingTexts::File]; }
    std::string_view message() const { return texts[FindingTexts::Message]; }
    // What was seen and what the rule allows, as text with their unit (e.g. "25 min", "30 min").
    std::string_view observed() const { return amounts[FindingTexts::Observed]; }
    std::string_view limit() const { return amounts[FindingTexts::Limit]; }
    // The same finding in another file (its texts formed again).
    void setFile(std::string_view file);
};

// Findings listed per rule unless --max-findings says otherwise: far more than anyone reads, few
// enough that hostile input (a million repeated rows) cannot fill the memory with them.
constexpr std::size_t kDefaultMaxFindings = 100000;

struct AuditOptions {
    // Findings of one rule past this many are counted, not listed.
    std::size_t maxFindings = kDefaultMaxFindings;
    int minConnectionMinutes = 30;
    int maxConnectionMinutes = 240;
    std::vector<std::string> ignoredRules;
    bool strict = false; // warnings count as errors for the verdict
    bool newOnly = false; // inherited findings stay out of the verdict
    bool markInherited = true; // audit the plan too, to tell the findings it has already
    // Each itinerary's, flight's and airport's share of the costs, which the JSON, the page and
    // compare read; the text report does not, and a million itineraries' shares are 72 MB.
    bool costShares = true;
    // auditSolution: each aircraft's whole list of solution rotations, which only the page reads;
    // without it each keeps its last (where it ends), as the rules read sol_rotations.csv's rows.
    bool rotationLists = true;
};

struct AuditResult {
    std::deque<Finding> findings; // sorted by file, then line; a deque, as the rules fill it
    std::array<std::size_t, kRuleCount> perRule{}; // findings of each rule, by Rule, listed or not
    std::array<std::size_t, kRuleCount> unlistedPerRule{}; // of those, the ones past maxFindings
    CostReport costs;
    ItineraryShares itineraries;            // each solution itinerary's share of the passenger lines
    std::vector<FlightCost> flights;        // each priced dated flight's share of the operating lines
    std::vector<AirportPenalty> airports;   // each penalised airport's share of the location penalty
    std::array<std::size_t, kRuleCount> inheritedPerRule{};
    std::size_t errors = 0; // inherited ones included
    std::size_t warnings = 0;
    std::size_t infos = 0;
    std::size_t inheritedErrors = 0;
    std::size_t inheritedWarnings = 0;
    std::size_t inheritedInfos = 0;
    bool feasible = true; // no error (and, when strict, no warning), inherited ones left out with newOnly
    bool priced = true;   // false for the plan's own audit, which has no costs
};

} // namespace ZORLAN

#endif
