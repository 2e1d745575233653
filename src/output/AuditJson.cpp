#include "output/AuditJson.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "audit/RuleCatalogue.h"
#include "output/BufferedWriter.h"

namespace ZORLAN {

namespace {

using nlohmann::ordered_json;

// Whether every byte is printable ASCII other than quote and backslash: eight bytes at a time,
// as messages are most of the document.
bool plain(std::string_view text) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    const auto hasZeroByte = [](std::uint64_t word) { return (word - ones) & ~word & highs; };
    const auto badIn = [&](std::uint64_t word) {
        return (word & highs) | ((word - ones * 0x20) & ~word & highs) | hasZeroByte(word ^ (ones * '"')) |
               hasZeroByte(word ^ (ones * '\\')) | hasZeroByte(word ^ (ones * 0x7f));
    };
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        if (badIn(word) != 0) {
            return false;
        }
    }
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\';
    });
}

// JSON on the one buffered writer.
class JsonWriter : public BufferedWriter {
public:
    using BufferedWriter::BufferedWriter;

    // A JSON string. Printable ASCII without quote or backslash, which nearly every text here is,
    // is copied as it stands; anything else goes through the library's escaping, invalid UTF-8
    // replaced.
    void string(std::string_view text) {
        if (plain(text)) {
            raw('"');
            raw(text);
            raw('"');
        } else {
            raw(ordered_json(std::string(text)).dump(-1, ' ', false, ordered_json::error_handler_t::replace));
        }
    }

    void number(long long value) { integer(value); }

    // The shortest text that reads back as the same double, in fixed notation below 1e15 and
    // always with a point or an exponent so that typed readers keep it a floating-point number;
    // null when it is not finite. Whole amounts, most of them 0, take a short way.
    void number(double value) {
        if (!std::isfinite(value)) {
            literal("null");
            return;
        }
        const double magnitude = std::fabs(value);
        if (magnitude < 1e15 && value == std::trunc(value)) {
            char* at = room(32);
            if (std::signbit(value)) {
                *at++ = '-';
            }
            at = std::to_chars(at, roomEnd(), static_cast<long long>(magnitude)).ptr;
            *at++ = '.';
            *at++ = '0';
            advance(at);
            return;
        }
        char text[512];
        std::to_chars_result written = magnitude < 1e15
                                           ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed)
                                           : std::to_chars(text, text + sizeof text, value);
        if (written.ec != std::errc()) {
            written = std::to_chars(text, text + sizeof text, value);
        }
        raw(text, static_cast<std::size_t>(written.ptr - text));
        if (std::none_of(text, written.ptr, [](char c) { return c == '.' || c == 'e'; })) {
            literal(".0");
        }
    }
};

// A flight or itinerary key as a number; as text should it not be one. `key` is `,"name":`.
template <std::size_t N>
void numberKey(JsonWriter& json, const char (&key)[N], const std::string& text) {
    if (text.empty()) {
        return;
    }
    json.literal(key);
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto read = std::from_chars(text.data(), end, value);
    if (read.ec == std::errc() && read.ptr == end) {
        json.number(value);
    } else {
        json.string(text);
    }
}

template <std::size_t N>
void textKey(JsonWriter& json, const char (&key)[N], const std::string& text) {
    if (!text.empty()) {
        json.literal(key);
        json.string(text);
    }
}

void writeFinding(JsonWriter& json, const Finding& finding) {
    json.literal("{\"rule\":");
    json.string(finding.rule);
    json.literal(",\"severity\":");
    json.string(severityName(finding.severity));
    json.literal(",\"file\":");
    json.string(finding.file);
    json.literal(",\"line\":");
    json.number(static_cast<long long>(finding.line));
    json.literal(",\"message\":");
    json.string(finding.message);
    textKey(json, ",\"aircraft\":", finding.aircraft);
    numberKey(json, ",\"flight\":", finding.flight);
    textKey(json, ",\"date\":", finding.date);
    numberKey(json, ",\"itinerary\":", finding.itinerary);
    textKey(json, ",\"cabin\":", finding.cabin);
    textKey(json, ",\"airport\":", finding.airport);
    textKey(json, ",\"observed\":", finding.observed);
    textKey(json, ",\"limit\":", finding.limit);
    json.raw('}');
}

void writeItinerary(JsonWriter& json, const ItineraryCost& cost) {
    json.literal("{\"number\":");
    json.number(static_cast<long long>(cost.itinerary));
    json.literal(",\"passengers\":");
    json.number(static_cast<long long>(cost.passengers));
    if (cost.cancelled) {
        json.literal(",\"cancelled\":true,\"delayMinutes\":");
    } else {
        json.literal(",\"cancelled\":false,\"delayMinutes\":");
    }
    json.number(cost.delayMinutes);
    json.literal(",\"delay\":");
    json.number(cost.delay);
    json.literal(",\"outboundCancellation\":");
    json.number(cost.outboundCancellation);
    json.literal(",\"inboundCancellation\":");
    json.number(cost.inboundCancellation);
    json.literal(",\"downgrading\":");
    json.number(cost.downgrading);
    json.literal(",\"cancellationCompensation\":");
    json.number(cost.cancellationCompensation);
    json.literal(",\"delayCompensation\":");
    json.number(cost.delayCompensation);
    json.raw('}');
}

void writeCosts(JsonWriter& json, const CostReport& costs) {
    json.raw('{');
    for (const CostLine& line : kCostLines) {
        json.raw('"');
        json.raw(line.jsonName, std::strlen(line.jsonName));
        json.literal("\":");
        json.number(costs.*line.amount);
        json.raw(',');
    }
    json.literal("\"total\":");
    json.number(costs.total());
    json.raw('}');
}

std::string summaryText(const AuditResult& result) {
    std::map<std::string, std::size_t> perRule;
    const std::string* lastRule = nullptr;
    std::size_t* lastCount = nullptr;
    for (const Finding& finding : result.findings) {
        if (lastRule == nullptr || *lastRule != finding.rule) { // findings come in runs of one rule
            lastRule = &finding.rule;
            lastCount = &perRule[finding.rule];
        }
        ++*lastCount;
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
    JsonWriter json(out);
    if (result.feasible) {
        json.literal("{\"feasible\":true,\"findings\":[");
    } else {
        json.literal("{\"feasible\":false,\"findings\":[");
    }
    for (std::size_t index = 0; index < result.findings.size(); ++index) {
        if (index != 0) {
            json.raw(',');
        }
        writeFinding(json, result.findings[index]);
    }
    json.literal("],\"summary\":");
    json.raw(summaryText(result));
    json.literal(",\"costs\":");
    writeCosts(json, result.costs);
    json.literal(",\"itineraries\":[");
    for (std::size_t index = 0; index < result.itineraries.size(); ++index) {
        if (index != 0) {
            json.raw(',');
        }
        writeItinerary(json, result.itineraries[index]);
    }
    json.literal("]}\n");
}

void writeAuditCostsJson(std::ostream& out, const CostReport& costs) {
    JsonWriter json(out);
    writeCosts(json, costs);
}

std::string auditSummaryJson(const AuditResult& result) { return summaryText(result); }

} // namespace ZORLAN
