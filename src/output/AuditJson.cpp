#include "output/AuditJson.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <boost/date_time/gregorian/gregorian.hpp>
#include <nlohmann/json.hpp>

#include "audit/RuleCatalogue.h"
#include "output/BufferedWriter.h"
#include "text/SideTask.h"

namespace ZORLAN {

namespace {

using nlohmann::ordered_json;

// Whether every byte is printable ASCII other than quote and backslash: sixteen bytes at a time
// where the processor has the instructions, else eight, as messages are most of the document.
bool plain(std::string_view text) {
    std::size_t at = 0;
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(0x20);
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i del = _mm_set1_epi8(0x7f);
    for (; at + 16 <= text.size(); at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        // As signed bytes, those from 0x80 up are below the space too.
        const __m128i bad = _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(bytes, space), _mm_cmpeq_epi8(bytes, quote)),
                                         _mm_or_si128(_mm_cmpeq_epi8(bytes, backslash), _mm_cmpeq_epi8(bytes, del)));
        if (_mm_movemask_epi8(bad) != 0) {
            return false;
        }
    }
#endif
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    const auto hasZeroByte = [](std::uint64_t word) { return (word - ones) & ~word & highs; };
    const auto badIn = [&](std::uint64_t word) {
        return (word & highs) | ((word - ones * 0x20) & ~word & highs) | hasZeroByte(word ^ (ones * '"')) |
               hasZeroByte(word ^ (ones * '\\')) | hasZeroByte(word ^ (ones * 0x7f));
    };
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

    // Formed in place: nearly every text, a message too.
    static constexpr std::size_t kShortText = 256;

    // A JSON string. Printable ASCII without quote or backslash, which nearly every text here is,
    // is copied as it stands; anything else goes through the library's escaping, invalid UTF-8
    // replaced.
    void string(std::string_view text) {
        if (plain(text)) {
            if (text.size() <= kShortText) {
                char* at = room(text.size() + 2);
                *at++ = '"';
                std::memcpy(at, text.data(), text.size());
                at += text.size();
                *at++ = '"';
                advance(at);
                return;
            }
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
void numberKey(JsonWriter& json, const char (&key)[N], std::string_view text) {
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
void textKey(JsonWriter& json, const char (&key)[N], std::string_view text) {
    if (!text.empty()) {
        json.literal(key);
        json.string(text);
    }
}

// An amount as the rules write it, "25 min" or "60 passengers", read back as a whole number and
// a unit (singular); anything else stays text.
struct Amount {
    bool number = false;
    long long value = 0;
    std::string_view unit; // empty for a bare number; a view of the text, or a literal
};

Amount amountOf(std::string_view text) {
    Amount amount;
    const char* end = text.data() + text.size();
    const auto read = std::from_chars(text.data(), end, amount.value);
    if (read.ec != std::errc() || text.empty()) {
        return amount;
    }
    if (read.ptr == end) {
        amount.number = true;
        return amount;
    }
    if (*read.ptr != ' ' || read.ptr + 1 == end) {
        return amount;
    }
    std::string_view unit(read.ptr + 1, static_cast<std::size_t>(end - read.ptr - 1));
    if (unit.find(' ') != std::string_view::npos) {
        return amount;
    }
    if (unit.size() > 2 && unit.back() == 's') {
        unit.remove_suffix(1); // "rows" and "row" are one unit
    }
    amount.number = true;
    amount.unit = unit;
    return amount;
}

// Observed and limit as numbers of one unit (minutes become seconds beside seconds); text where
// they are no amount.
void writeAmounts(JsonWriter& json, const Finding& finding) {
    Amount observed = amountOf(finding.observed());
    Amount limit = amountOf(finding.limit());
    if (observed.number && limit.number && observed.unit != limit.unit) {
        for (Amount* minutes : {&observed, &limit}) {
            if (minutes->unit == "min") {
                minutes->value *= 60;
                minutes->unit = "s";
            }
        }
        if (observed.unit != limit.unit) {
            observed.number = limit.number = false;
        }
    }
    for (const auto& [key, amount, text] : {std::make_tuple(",\"observed\":", &observed, finding.observed()),
                                            std::make_tuple(",\"limit\":", &limit, finding.limit())}) {
        if (text.empty()) {
            continue;
        }
        json.raw(key, std::strlen(key));
        if (amount->number) {
            json.number(amount->value);
        } else {
            json.string(text);
        }
    }
    const std::string_view unit = observed.number ? observed.unit : limit.unit;
    if ((observed.number || limit.number) && !unit.empty()) {
        json.literal(",\"unit\":");
        json.string(unit);
    }
}

void writeFinding(JsonWriter& json, const Finding& finding) {
    json.literal("{\"rule\":");
    json.string(finding.id());
    json.literal(",\"severity\":");
    json.string(severityName(finding.severity));
    json.literal(",\"file\":");
    json.string(finding.file());
    json.literal(",\"line\":");
    json.number(static_cast<long long>(finding.line));
    json.literal(",\"message\":");
    json.string(finding.message());
    textKey(json, ",\"aircraft\":", finding.aircraft());
    numberKey(json, ",\"flight\":", finding.flight());
    textKey(json, ",\"date\":", finding.date());
    numberKey(json, ",\"itinerary\":", finding.itinerary());
    textKey(json, ",\"cabin\":", finding.cabin());
    textKey(json, ",\"airport\":", finding.airport());
    writeAmounts(json, finding);
    if (finding.inherited) {
        json.literal(",\"inherited\":true}");
    } else {
        json.literal(",\"inherited\":false}");
    }
}

void writeItinerary(JsonWriter& json, const ItineraryCost& cost, const CostReport& costs) {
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
    json.literal(",\"weightedTotal\":");
    json.number(weightedTotal(cost, costs));
    json.raw('}');
}

void writeFlight(JsonWriter& json, const FlightCost& cost) {
    json.literal("{\"flight\":");
    json.number(static_cast<long long>(cost.flight));
    json.literal(",\"date\":");
    json.string(cost.date.is_special() ? std::string() : boost::gregorian::to_iso_extended_string(cost.date));
    json.literal(",\"aircraft\":");
    json.string(cost.aircraft);
    json.literal(",\"operatingCostIncrease\":");
    json.number(cost.operatingCostIncrease);
    json.literal(",\"operatingCostDecrease\":");
    json.number(cost.operatingCostDecrease);
    json.raw('}');
}

template <class Part, class Write>
void writeList(JsonWriter& json, const std::vector<Part>& parts, Write write) {
    json.raw('[');
    for (std::size_t index = 0; index < parts.size(); ++index) {
        if (index != 0) {
            json.raw(',');
        }
        write(json, parts[index]);
    }
    json.raw(']');
}

void writeTypeCounts(JsonWriter& json, const std::vector<AircraftTypeCount>& counts) {
    json.raw('[');
    for (std::size_t index = 0; index < counts.size(); ++index) {
        if (index != 0) {
            json.raw(',');
        }
        json.literal("{\"type\":");
        json.string(counts[index].type);
        json.literal(",\"count\":");
        json.number(counts[index].count);
        json.raw('}');
    }
    json.raw(']');
}

void writeAirport(JsonWriter& json, const AirportPenalty& penalty) {
    json.literal("{\"airport\":");
    json.string(penalty.airport);
    json.literal(",\"locationPenalty\":");
    json.number(penalty.locationPenalty);
    json.literal(",\"expected\":");
    writeTypeCounts(json, penalty.expected);
    json.literal(",\"found\":");
    writeTypeCounts(json, penalty.found);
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
    ordered_json rules = ordered_json::object();
    for (const RuleInfo& rule : kAuditRules) {
        const std::size_t count = result.perRule[static_cast<std::size_t>(rule.rule)];
        if (count != 0) {
            ordered_json& entry = rules[std::string(rule.id)] = {
                {"severity", std::string(severityName(rule.severity))},
                {"count", count},
                {"inherited", result.inheritedPerRule[static_cast<std::size_t>(rule.rule)]}};
            const std::size_t unlisted = result.unlistedPerRule[static_cast<std::size_t>(rule.rule)];
            if (unlisted != 0) {
                entry["listed"] = count - unlisted;
            }
        }
    }
    const ordered_json summary = {
        {"errors", result.errors},
        {"warnings", result.warnings},
        {"infos", result.infos},
        {"inherited",
         {{"errors", result.inheritedErrors}, {"warnings", result.inheritedWarnings}, {"infos", result.inheritedInfos}}},
        {"rules", rules}};
    return summary.dump();
}

// The document after `findings`' opening, as blocks in order, each formed alone: the findings in
// batches, the summary with the weights and costs, the itineraries in batches, then the flights and
// the airports.
class Blocks {
public:
    Blocks(const AuditResult& result, ItineraryEntries entries)
        : result(result), all(entries == ItineraryEntries::All),
          findingBlocks((result.findings.size() + kFindingBatch - 1) / kFindingBatch),
          itineraryBlocks((result.itineraries.size() + kItineraryBatch - 1) / kItineraryBatch) {}

    std::size_t size() const { return findingBlocks + 1 + itineraryBlocks + 1; }
    bool isItineraries(std::size_t block) const {
        return block > findingBlocks && block <= findingBlocks + itineraryBlocks;
    }

    // `listed`: whether the itineraries list has an entry before this block's (formed apart, a block
    // takes it that it has, and its first comma goes should it turn out not to).
    void write(JsonWriter& json, std::size_t block, bool& listed) const {
        if (block < findingBlocks) {
            const std::size_t end = std::min(result.findings.size(), (block + 1) * kFindingBatch);
            for (std::size_t index = block * kFindingBatch; index < end; ++index) {
                if (index != 0) {
                    json.raw(',');
                }
                writeFinding(json, result.findings[index]);
            }
        } else if (block == findingBlocks) {
            writeMiddle(json);
        } else if (isItineraries(block)) {
            const std::size_t begin = (block - findingBlocks - 1) * kItineraryBatch;
            const std::size_t end = std::min(result.itineraries.size(), begin + kItineraryBatch);
            ItineraryShares::const_iterator cost(result.itineraries, begin);
            for (std::size_t index = begin; index < end; ++index, ++cost) {
                if (all || hasAmount(*cost)) {
                    if (listed) {
                        json.raw(',');
                    }
                    listed = true;
                    writeItinerary(json, *cost, result.costs);
                }
            }
        } else {
            json.literal("],\"flights\":");
            writeList(json, result.flights, writeFlight);
            json.literal(",\"airports\":");
            writeList(json, result.airports, writeAirport);
            json.literal("}\n");
        }
    }

private:
    static constexpr std::size_t kFindingBatch = 256;
    static constexpr std::size_t kItineraryBatch = 2048;

    void writeMiddle(JsonWriter& json) const {
        json.literal("],\"summary\":");
        json.raw(summaryText(result));
        if (result.priced) {
            json.literal(",\"weights\":{\"alpha\":");
            json.number(result.costs.Alpha);
            json.literal(",\"beta\":");
            json.number(result.costs.Beta);
            json.literal(",\"gamma\":");
            json.number(result.costs.Gamma);
            json.literal("},\"costs\":");
            writeCosts(json, result.costs);
        } else {
            json.literal(",\"weights\":null,\"costs\":null");
        }
        json.literal(",\"itineraries\":[");
    }

    const AuditResult& result;
    const bool all;
    const std::size_t findingBlocks;
    const std::size_t itineraryBlocks;
};

// Blocks handed out from both ends: the caller takes the near end and writes each block at once,
// a side task the far end into memory, until they meet; whichever is faster takes more.
class BlockClaims {
public:
    explicit BlockClaims(std::size_t count) : back(count) {}
    // The next block, or `none`.
    std::size_t fromFront() {
        const std::lock_guard<std::mutex> lock(mutex);
        return front < back ? front++ : none;
    }
    std::size_t fromBack() {
        const std::lock_guard<std::mutex> lock(mutex);
        return front < back ? --back : none;
    }
    static constexpr std::size_t none = static_cast<std::size_t>(-1);

private:
    std::mutex mutex;
    std::size_t front = 0;
    std::size_t back;
};

// Below this many blocks one thread is done sooner.
constexpr std::size_t kWorthASide = 16;
// What the side holds at most before it leaves the rest to the caller: about half the document at
// 200,000 itineraries, far less than half of a million itineraries' entries.
constexpr std::size_t kHeldAtMost = std::size_t{16} << 20;

struct HeldBlock {
    std::size_t block;
    HeldOutput output;
    bool empty;
};

} // namespace

double weightedTotal(const ItineraryCost& cost, const CostReport& costs) {
    return costs.Beta * (((cost.delay + cost.outboundCancellation) + cost.inboundCancellation) + cost.downgrading) +
           costs.Alpha * (cost.cancellationCompensation + cost.delayCompensation);
}

bool hasAmount(const ItineraryCost& cost) {
    return cost.cancelled || cost.delayMinutes != 0 || cost.delay != 0 || cost.outboundCancellation != 0 ||
           cost.inboundCancellation != 0 || cost.downgrading != 0 || cost.cancellationCompensation != 0 ||
           cost.delayCompensation != 0;
}

void writeAuditJson(std::ostream& out, const AuditResult& result, std::string_view toolVersion,
                    ItineraryEntries entries) {
    JsonWriter json(out);
    json.literal("{\"schemaVersion\":");
    json.number(static_cast<long long>(kAuditJsonSchemaVersion));
    json.literal(",\"tool\":{\"name\":\"audit\",\"version\":");
    json.string(toolVersion);
    if (result.feasible) {
        json.literal("},\"feasible\":true,\"findings\":[");
    } else {
        json.literal("},\"feasible\":false,\"findings\":[");
    }
    const Blocks blocks(result, entries);
    BlockClaims claims(blocks.size());
    std::optional<SideTask<std::vector<HeldBlock>>> beside;
    if (sideThreadsAllowed() && blocks.size() >= kWorthASide) {
        beside.emplace([&blocks, &claims](DiagnosticSink&) {
            std::vector<HeldBlock> held; // the last block first
            std::size_t heldBytes = 0;
            while (heldBytes < kHeldAtMost) {
                const std::size_t block = claims.fromBack();
                if (block == BlockClaims::none) {
                    break;
                }
                held.push_back(HeldBlock{block, HeldOutput(), true});
                JsonWriter far(held.back().output);
                bool listed = true;
                blocks.write(far, block, listed);
                held.back().empty = far.written() == 0;
                heldBytes += far.written();
            }
            return held;
        });
    }
    bool listed = false; // whether the itineraries list has an entry yet
    for (std::size_t block = claims.fromFront(); block != BlockClaims::none; block = claims.fromFront()) {
        blocks.write(json, block, listed);
    }
    if (beside) {
        CollectingDiagnosticSink none; // forming says nothing
        const std::vector<HeldBlock> held = beside->join(none);
        for (auto block = held.rbegin(); block != held.rend(); ++block) {
            const bool firstEntry = !listed && blocks.isItineraries(block->block) && !block->empty;
            listed = listed || firstEntry;
            json.write(block->output, firstEntry ? 1 : 0); // the list's first entry has no comma before it
        }
    }
}

void writeFindingJson(std::ostream& out, const Finding& finding) {
    JsonWriter json(out);
    writeFinding(json, finding);
}

void writeAuditCostsJson(std::ostream& out, const CostReport& costs) {
    JsonWriter json(out);
    writeCosts(json, costs);
}

std::string auditSummaryJson(const AuditResult& result) { return summaryText(result); }

} // namespace ZORLAN
