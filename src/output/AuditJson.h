#ifndef ZORLAN_OUTPUT_AUDITJSON_H
#define ZORLAN_OUTPUT_AUDITJSON_H

// The audit as one JSON object on one line:
//   schemaVersion  kAuditJsonSchemaVersion; tool {name "audit", version}
//   feasible     true when no error finding (and, with --strict, no warning)
//   findings     [{rule, severity, file, line, message, and where they apply aircraft, flight,
//                  date, itinerary, cabin, airport, observed, limit, unit}, inherited]; flight and
//                  itinerary are numbers, date is yyyy-mm-dd, line 0 means the finding has no
//                  record; observed and limit are numbers of `unit` where they are amounts, texts
//                  otherwise; inherited is true when the plan's own audit has the finding too
//   weights      {alpha, beta, gamma}; null, as costs, for the plan's own audit
//   summary      {errors, warnings, infos, inherited: {errors, warnings, infos},
//                 rules: {<rule>: {severity, count, inherited, listed}}}: every finding counted;
//                 listed, only where --max-findings left some out of findings, how many it holds
//   costs        {delay, outboundCancellation, inboundCancellation, downgrading,
//                 cancellationCompensation, delayCompensation, operatingCostDecrease,
//                 operatingCostIncrease, locationPenalty, total}: the checker's values unrounded
//                 (a value that is not finite is null); null for the plan's own audit
//   itineraries  [{number, passengers, cancelled, delayMinutes, delay, outboundCancellation,
//                  inboundCancellation, downgrading, cancellationCompensation, delayCompensation,
//                  weightedTotal}]:
//                 what each solution itinerary adds to the passenger lines; by default only those
//                 cancelled, delayed or with an amount (ItineraryEntries::All writes every one)
//   flights      [{flight, date, aircraft, operatingCostIncrease, operatingCostDecrease}]: each dated
//                 flight with an operating amount, in the order of its first amount; aircraft is the
//                 one it was priced with
//   airports     [{airport, locationPenalty, expected, found}]: each airport with a penalty, in code
//                 order; expected and found are [{type, count}], type being "model first/business/economy"
// Each line's parts (itineraries, flights, airports) add up to the line in costs.
// Elements are written one at a time, so a large instance never builds the whole document;
// numbers are the shortest texts that read back as the same value.

#include <iosfwd>
#include <string>
#include <string_view>

#include "audit/Finding.h"

namespace ZORLAN {

// Raised whenever a field changes meaning or goes away; docs/audit.schema.json describes it.
constexpr int kAuditJsonSchemaVersion = 2;

// Which solution itineraries `itineraries` lists: most of a large solution's add nothing, and
// listing them made most of the document.
enum class ItineraryEntries { WithAmount, All };

void writeAuditJson(std::ostream& out, const AuditResult& result, std::string_view toolVersion = "",
                    ItineraryEntries entries = ItineraryEntries::WithAmount);

// Whether an itinerary is cancelled, delayed or adds an amount to a passenger line.
bool hasAmount(const ItineraryCost& cost);

// What an itinerary adds to the weighted total: Beta times its passenger lines plus Alpha times
// its compensations.
double weightedTotal(const ItineraryCost& cost, const CostReport& costs);

// The object's `costs` and `summary` values alone, as they are written in it.
void writeAuditCostsJson(std::ostream& out, const CostReport& costs);
std::string auditSummaryJson(const AuditResult& result);

// One finding as the audit writes it within `findings`.
void writeFindingJson(std::ostream& out, const Finding& finding);

} // namespace ZORLAN

#endif
