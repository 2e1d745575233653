#include "AuditJson.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "RuleCatalogue.h"

namespace ZORLAN {

namespace {

using nlohmann::ordered_json;

// A JSON string. Printable ASCII without quote or backslash, which nearly every text here is, is
// copied as it stands; anything else goes through the library's escaping, invalid UTF-8 replaced.
void appendString(std::string& out, const std::string& text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\';
    });
    if (plain) {
        out += '"';
        out += text;
        out += '"';
    } else {
        out += ordered_json(text).dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    }
}

void appendNumber(std::string& out, long long value) {
    char text[24];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    out.append(text, written.ptr);
}

// The shortest text that reads back as the same double, in fixed notation below 1e15 and always
// with a point or an exponent so that typed readers keep it a floating-point number; null when it
// is not finite. Whole amounts, most of them 0, take a short way.
void appendNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    const double magnitude = std::fabs(value);
    if (magnitude < 1e15 && value == std::trunc(value)) {
        if (std::signbit(value)) {
            out += '-';
        }
        appendNumber(out, static_cast<long long>(magnitude));
        out += ".0";
        return;
    }
    char text[512];
    std::to_chars_result written = magnitude < 1e15
                                       ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed)
                                       : std::to_chars(text, text + sizeof text, value);
    if (written.ec != std::errc()) {
        written = std::to_chars(text, text + sizeof text, value);
    }
    out.append(text, written.ptr);
    if (std::none_of(text, written.ptr, [](char c) { return c == '.' || c == 'e'; })) {
        out += ".0";
    }
}

// `"key":`, with a comma before all but the first member.
void appendKey(std::string& out, const char* key, bool first = false) {
    if (!first) {
        out += ',';
    }
    out += '"';
    out += key;
    out += "\":";
}

// A flight or itinerary key as a number; as text should it not be one.
void appendNumberKey(std::string& out, const char* key, const std::string& text) {
    if (text.empty()) {
        return;
    }
    appendKey(out, key);
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto read = std::from_chars(text.data(), end, value);
    if (read.ec == std::errc() && read.ptr == end) {
        appendNumber(out, value);
    } else {
        appendString(out, text);
    }
}

void appendTextKey(std::string& out, const char* key, const std::string& text) {
    if (!text.empty()) {
        appendKey(out, key);
        appendString(out, text);
    }
}

void appendFinding(std::string& out, const Finding& finding) {
    appendKey(out, "rule", true);
    appendString(out, finding.rule);
    appendKey(out, "severity");
    appendString(out, std::string(severityName(finding.severity)));
    appendKey(out, "file");
    appendString(out, finding.file);
    appendKey(out, "line");
    appendNumber(out, static_cast<long long>(finding.line));
    appendKey(out, "message");
    appendString(out, finding.message);
    appendTextKey(out, "aircraft", finding.aircraft);
    appendNumberKey(out, "flight", finding.flight);
    appendTextKey(out, "date", finding.date);
    appendNumberKey(out, "itinerary", finding.itinerary);
    appendTextKey(out, "cabin", finding.cabin);
    appendTextKey(out, "airport", finding.airport);
    appendTextKey(out, "observed", finding.observed);
    appendTextKey(out, "limit", finding.limit);
}

void appendItinerary(std::string& out, const ItineraryCost& cost) {
    appendKey(out, "number", true);
    appendNumber(out, static_cast<long long>(cost.itinerary));
    appendKey(out, "passengers");
    appendNumber(out, static_cast<long long>(cost.passengers));
    appendKey(out, "cancelled");
    out += cost.cancelled ? "true" : "false";
    appendKey(out, "delayMinutes");
    appendNumber(out, cost.delayMinutes);
    const std::pair<const char*, double> amounts[] = {
        {"delay", cost.delay},
        {"outboundCancellation", cost.outboundCancellation},
        {"inboundCancellation", cost.inboundCancellation},
        {"downgrading", cost.downgrading},
        {"cancellationCompensation", cost.cancellationCompensation},
        {"delayCompensation", cost.delayCompensation},
    };
    for (const auto& amount : amounts) {
        appendKey(out, amount.first);
        appendNumber(out, amount.second);
    }
}

void appendCosts(std::string& out, const CostReport& costs) {
    const std::pair<const char*, double> amounts[] = {
        {"delay", costs.delayCost},
        {"outboundCancellation", costs.outboundCansellationCost},
        {"inboundCancellation", costs.inboundCansellationCost},
        {"downgrading", costs.downgradingCost},
        {"cancellationCompensation", costs.operatingCansellationCost},
        {"delayCompensation", costs.operatingDelayCost},
        {"operatingCostDecrease", costs.decreaseOperatingCost},
        {"operatingCostIncrease", costs.increaseOperatingCost},
        {"locationPenalty", costs.penaltiesCost},
        {"total", costs.total()},
    };
    out += '{';
    bool first = true;
    for (const auto& amount : amounts) {
        appendKey(out, amount.first, first);
        appendNumber(out, amount.second);
        first = false;
    }
    out += '}';
}

std::string summaryText(const AuditResult& result) {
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
    const ordered_json summary = {
        {"errors", result.errors}, {"warnings", result.warnings}, {"infos", result.infos}, {"rules", rules}};
    return summary.dump();
}

} // namespace

void writeAuditJson(std::ostream& out, const AuditResult& result) {
    // Built in a buffer written out a megabyte at a time: a large instance has hundreds of
    // thousands of elements.
    constexpr std::size_t kFlushAt = 1 << 20;
    std::string buffer;
    buffer.reserve(kFlushAt + 4096);
    const auto flushIfFull = [&] {
        if (buffer.size() >= kFlushAt) {
            out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            buffer.clear();
        }
    };
    buffer += result.feasible ? "{\"feasible\":true,\"findings\":[" : "{\"feasible\":false,\"findings\":[";
    for (std::size_t index = 0; index < result.findings.size(); ++index) {
        buffer += index == 0 ? "{" : ",{";
        appendFinding(buffer, result.findings[index]);
        buffer += '}';
        flushIfFull();
    }
    buffer += "],\"summary\":" + summaryText(result) + ",\"costs\":";
    appendCosts(buffer, result.costs);
    buffer += ",\"itineraries\":[";
    for (std::size_t index = 0; index < result.itineraries.size(); ++index) {
        buffer += index == 0 ? "{" : ",{";
        appendItinerary(buffer, result.itineraries[index]);
        buffer += '}';
        flushIfFull();
    }
    buffer += "]}\n";
    out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
}

} // namespace ZORLAN
