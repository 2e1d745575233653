// The static state of the cost model, as the static interface keeps it: the coefficients, weights
// and recovery window from config.csv, the nine running totals, the misrouting flag. The rules work
// on values (CostConfig in, CostReport out); StaticCostRun carries this state to them and back.
#include "compat/Costs.h"

#include "compat/Distance.h"
#include "compat/StaticCosts.h"

namespace ZORLAN {

namespace {
// Kept out of the class; reached only through GetRecoveryWindow, SetRecoveryWindow and
// staticCostConfig.
TimeInterval myTimeInterval; // the recovery window
} // namespace

// Every static total and weight starts at zero until config.csv is read or a pass books into it.
double Costs::delayCost = 0.0;
double Costs::outboundCansellationCost = 0.0;
double Costs::inboundCansellationCost = 0.0;
double Costs::downgradingCost = 0.0;
double Costs::operatingCansellationCost = 0.0;
double Costs::operatingDelayCost = 0.0;
double Costs::decreaseOperatingCost = 0.0;
double Costs::increaseOperatingCost = 0.0;
double Costs::penaltiesCost = 0.0;
double Costs::penaltyFamily = 0.0;
double Costs::penaltyModel = 0.0;
double Costs::penaltyConfig = 0.0;
double Costs::Alpha = 0.0;
double Costs::Beta = 0.0;
double Costs::Gamma = 0.0;
std::map<std::string, double> Costs::delayCoefficients;
std::map<std::string, double> Costs::outboundCancellationCoefficients;
std::map<std::string, double> Costs::inboundCancellationCoefficients;
std::map<std::string, double> Costs::downgradingCoefficients;
bool Costs::bNotInDestination = false;

// Reset returns every static to zero or empty and the window to a default TimeInterval;
// Distance::distances is not touched.
void Costs::Reset() {
    delayCost = outboundCansellationCost = inboundCansellationCost = downgradingCost = 0.0;
    operatingCansellationCost = operatingDelayCost = 0.0;
    decreaseOperatingCost = increaseOperatingCost = penaltiesCost = 0.0;
    penaltyFamily = penaltyModel = penaltyConfig = 0.0;
    Alpha = Beta = Gamma = 0.0;
    delayCoefficients.clear();
    outboundCancellationCoefficients.clear();
    inboundCancellationCoefficients.clear();
    downgradingCoefficients.clear();
    bNotInDestination = false;
    myTimeInterval = TimeInterval();
}

const TimeInterval& Costs::GetRecoveryWindow() { return myTimeInterval; }

void Costs::SetRecoveryWindow(const TimeInterval& window) { myTimeInterval = window; }

// The coefficient maps are copied, so a pass working on the config cannot change the statics.
CostConfig staticCostConfig() {
    CostConfig config;
    config.recoveryWindow = myTimeInterval;
    config.delayCoefficients = Costs::delayCoefficients;
    config.outboundCancellationCoefficients = Costs::outboundCancellationCoefficients;
    config.inboundCancellationCoefficients = Costs::inboundCancellationCoefficients;
    config.downgradingCoefficients = Costs::downgradingCoefficients;
    config.penaltyFamily = Costs::penaltyFamily;
    config.penaltyModel = Costs::penaltyModel;
    config.penaltyConfig = Costs::penaltyConfig;
    config.Alpha = Costs::Alpha;
    config.Beta = Costs::Beta;
    config.Gamma = Costs::Gamma;
    return config;
}

// The penalty rates are not part of the report; Alpha, Beta and Gamma are, for weighing the
// totals.
CostReport staticTotals() {
    CostReport totals;
    totals.delayCost = Costs::delayCost;
    totals.outboundCansellationCost = Costs::outboundCansellationCost;
    totals.inboundCansellationCost = Costs::inboundCansellationCost;
    totals.downgradingCost = Costs::downgradingCost;
    totals.operatingCansellationCost = Costs::operatingCansellationCost;
    totals.operatingDelayCost = Costs::operatingDelayCost;
    totals.decreaseOperatingCost = Costs::decreaseOperatingCost;
    totals.increaseOperatingCost = Costs::increaseOperatingCost;
    totals.penaltiesCost = Costs::penaltiesCost;
    totals.Alpha = Costs::Alpha;
    totals.Beta = Costs::Beta;
    totals.Gamma = Costs::Gamma;
    return totals;
}

// Only the nine totals are written back, so a run cannot change the weights or coefficients.
void storeStaticTotals(const CostReport& totals) {
    Costs::delayCost = totals.delayCost;
    Costs::outboundCansellationCost = totals.outboundCansellationCost;
    Costs::inboundCansellationCost = totals.inboundCansellationCost;
    Costs::downgradingCost = totals.downgradingCost;
    Costs::operatingCansellationCost = totals.operatingCansellationCost;
    Costs::operatingDelayCost = totals.operatingDelayCost;
    Costs::decreaseOperatingCost = totals.decreaseOperatingCost;
    Costs::increaseOperatingCost = totals.increaseOperatingCost;
    Costs::penaltiesCost = totals.penaltiesCost;
}

// The run snapshots the statics on construction; anything booked into the statics while it lives
// is overwritten when it ends.
StaticCostRun::StaticCostRun()
    : config(staticCostConfig()), totals(staticTotals()), sink(processSink()), distances(Distance::distances, sink) {}

// The totals are stored back first; then each distance pair the run found missing is entered with
// an empty string, and emplace leaves an existing entry as it is.
StaticCostRun::~StaticCostRun() {
    storeStaticTotals(totals);
    for (const std::string& key : distances.missingPairs()) {
        Distance::distances.emplace(key, std::string());
    }
}

} // namespace ZORLAN
