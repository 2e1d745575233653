#ifndef ZORLAN_STATICCOSTS_H
#define ZORLAN_STATICCOSTS_H

// How the static operations of Costs run the value rules: the static coefficients, weights and
// recovery window in, the amounts added to the static totals, lookups that miss the static distance
// table kept there (so each missing pair is reported once per process), diagnostics to the process
// sink.

#include "domain/CostModel.h"
#include "text/Diagnostics.h"
#include "read/DistanceTable.h"

namespace ZORLAN {

CostConfig staticCostConfig();
CostReport staticTotals(); // with the static weights
void storeStaticTotals(const CostReport& totals);

// One static operation's run; the totals and the missed pairs are stored back when it ends.
class StaticCostRun {
public:
    StaticCostRun();
    ~StaticCostRun();
    StaticCostRun(const StaticCostRun&) = delete;
    StaticCostRun& operator=(const StaticCostRun&) = delete;

    const CostConfig config;
    CostReport totals;
    DiagnosticSink& sink;
    DistanceLookup distances;
};

} // namespace ZORLAN

#endif
