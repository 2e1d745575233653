#ifndef ZORLAN_OUTPUT_COMPAREJSON_H
#define ZORLAN_OUTPUT_COMPAREJSON_H

// The comparison as one JSON object on one line (docs/compare.schema.json describes it):
//   schemaVersion  kCompareJsonSchemaVersion; tool {name "compare", version}
//   worse        NEW's total is higher, or NEW has an error finding BASE lacks
//   costs        {<line>: {base, new, delta}} for the nine lines (the audit's names) and total
//   findings     {fixed: [finding], new: [finding], kept, inherited: {base, new}}; findings as
//                the audit writes them
//   aircraft     [{aircraft, added: [leg], removed: [leg], retimed: [{base: leg, new: leg}]}], a
//                leg being {flight, date, origin, destination, departure, arrival}
//   itineraries  [{number, weightedDelta, <line>: {base, new, delta} for the six passenger lines}]
//   flights      [{flight, date, aircraft, weightedDelta, operatingCostDecrease, operatingCostIncrease}]
//   airports     [{airport, weightedDelta, locationPenalty}]
//   changed      {itineraries, flights, airports}: how many changed, of which the lists keep the
//                --top largest weighted changes
// Amounts are unrounded (null when not finite); weightedDelta is what the change adds to the total.

#include <iosfwd>
#include <string_view>

#include "compare/Comparison.h"

namespace ZORLAN {

constexpr int kCompareJsonSchemaVersion = 1;

void writeCompareJson(std::ostream& out, const Comparison& comparison, std::string_view toolVersion = "");

} // namespace ZORLAN

#endif
