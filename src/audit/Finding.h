#ifndef ZORLAN_AUDIT_FINDING_H
#define ZORLAN_AUDIT_FINDING_H

// One broken (or noteworthy) feasibility rule, where it happened and by how much.

#include <array>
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

struct Finding : FindingKeys {
    Rule rule = Rule::InputMissingFile;
    Severity severity = Severity::Error;
    std::string file; // the file name as the user knows it, e.g. "sol_rotations.csv"
    int line = 0;     // 1-based line of the offending record; 0 when the finding has no record
    std::string message;
    // What was seen and what the rule allows, as text with their unit (e.g. "25 min", "30 min").
    std::string observed;
    std::string limit;
    // The plan before the disruption breaks the rule with the same keys: the solution kept it.
    bool inherited = false;

    std::string_view id() const { return ruleId(rule); }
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
};

struct AuditResult {
    std::deque<Finding> findings; // sorted by file, then line; a deque, as the rules fill it
    std::array<std::size_t, kRuleCount> perRule{}; // findings of each rule, by Rule, listed or not
    std::array<std::size_t, kRuleCount> unlistedPerRule{}; // of those, the ones past maxFindings
    CostReport costs;
    std::vector<ItineraryCost> itineraries; // each solution itinerary's share of the passenger lines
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
