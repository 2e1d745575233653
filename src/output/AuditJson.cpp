#include "AuditJson.h"

#include <charconv>
#include <map>
#include <ostream>

#include <nlohmann/json.hpp>

#include "RuleCatalogue.h"

namespace ZORLAN {

namespace {

using nlohmann::ordered_json;

// A flight or itinerary key as a number; as text should it not be one.
ordered_json numberKey(const std::string& text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto read = std::from_chars(text.data(), end, value);
    if (read.ec == std::errc() && read.ptr == end) {
        return value;
    }
    return text;
}

ordered_json findingObject(const Finding& finding) {
    ordered_json object;
    object["rule"] = finding.rule;
    object["severity"] = std::string(severityName(finding.severity));
    object["file"] = finding.file;
    object["line"] = finding.line;
    object["message"] = finding.message;
    const auto text = [&](const char* key, const std::string& value) {
        if (!value.empty()) {
            object[key] = value;
        }
    };
    text("aircraft", finding.aircraft);
    if (!finding.flight.empty()) {
        object["flight"] = numberKey(finding.flight);
    }
    text("date", finding.date);
    if (!finding.itinerary.empty()) {
        object["itinerary"] = numberKey(finding.itinerary);
    }
    text("cabin", finding.cabin);
    text("airport", finding.airport);
    text("observed", finding.observed);
    text("limit", finding.limit);
    return object;
}

ordered_json itineraryObject(const ItineraryCost& cost) {
    ordered_json object;
    object["number"] = cost.itinerary;
    object["passengers"] = cost.passengers;
    object["cancelled"] = cost.cancelled;
    object["delayMinutes"] = cost.delayMinutes;
    object["delay"] = cost.delay;
    object["outboundCancellation"] = cost.outboundCancellation;
    object["inboundCancellation"] = cost.inboundCancellation;
    object["downgrading"] = cost.downgrading;
    object["cancellationCompensation"] = cost.cancellationCompensation;
    object["delayCompensation"] = cost.delayCompensation;
    return object;
}

ordered_json summaryObject(const AuditResult& result) {
    std::map<std::string, std::size_t> perRule;
    for (const Finding& finding : result.findings) {
        ++perRule[finding.rule];
    }
    ordered_json rules = ordered_json::object();
    for (const RuleInfo& rule : kAuditRules) {
        const auto count = perRule.find(std::string(rule.id));
        if (count != perRule.end()) {
            rules[std::string(rule.id)] = {{"severity", std::string(severityName(rule.severity))},
                                           {"count", count->second}};
        }
    }
    return {{"errors", result.errors}, {"warnings", result.warnings}, {"infos", result.infos}, {"rules", rules}};
}

ordered_json costsObject(const CostReport& costs) {
    return {{"delay", costs.delayCost},
            {"outboundCancellation", costs.outboundCansellationCost},
            {"inboundCancellation", costs.inboundCansellationCost},
            {"downgrading", costs.downgradingCost},
            {"cancellationCompensation", costs.operatingCansellationCost},
            {"delayCompensation", costs.operatingDelayCost},
            {"operatingCostDecrease", costs.decreaseOperatingCost},
            {"operatingCostIncrease", costs.increaseOperatingCost},
            {"locationPenalty", costs.penaltiesCost},
            {"total", costs.total()}};
}

// Texts from the input files may hold any byte; invalid UTF-8 is replaced, never an exception.
std::string dump(const ordered_json& value) { return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace); }

} // namespace

void writeAuditJson(std::ostream& out, const AuditResult& result) {
    out << "{\"feasible\":" << (result.feasible ? "true" : "false") << ",\"findings\":[";
    for (std::size_t index = 0; index < result.findings.size(); ++index) {
        out << (index == 0 ? "" : ",") << dump(findingObject(result.findings[index]));
    }
    out << "],\"summary\":" << dump(summaryObject(result)) << ",\"costs\":" << dump(costsObject(result.costs))
        << ",\"itineraries\":[";
    for (std::size_t index = 0; index < result.itineraries.size(); ++index) {
        out << (index == 0 ? "" : ",") << dump(itineraryObject(result.itineraries[index]));
    }
    out << "]}\n";
}

} // namespace ZORLAN
