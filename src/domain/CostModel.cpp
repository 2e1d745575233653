#include "domain/CostModel.h"

namespace ZORLAN {

// Summed in the order the rules give, not from kCostLines: the total must stay the same to the bit.
double CostReport::total() const {
    const double passengerSum = ((delayCost + outboundCansellationCost) + inboundCansellationCost) + downgradingCost;
    const double airlineSum =
        ((operatingCansellationCost + operatingDelayCost) - decreaseOperatingCost) + increaseOperatingCost;
    return (Beta * passengerSum + Alpha * airlineSum) + Gamma * penaltiesCost;
}

const char* weightName(CostWeight weight) {
    switch (weight) {
    case CostWeight::Beta:
        return "Beta";
    case CostWeight::Gamma:
        return "Gamma";
    default:
        return "Alpha";
    }
}

double weightOf(const CostReport& report, CostWeight weight) {
    switch (weight) {
    case CostWeight::Beta:
        return report.Beta;
    case CostWeight::Gamma:
        return report.Gamma;
    default:
        return report.Alpha;
    }
}

} // namespace ZORLAN
