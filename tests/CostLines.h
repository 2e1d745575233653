// The nine cost lines as the reports print them: their labels, and a report's amounts in the same
// order, for tests that compare whole reports.
#ifndef CHECKER_TESTS_COSTLINES_H
#define CHECKER_TESTS_COSTLINES_H

#include <string>
#include <vector>

#include "domain/CostModel.h"

namespace cost_lines {

inline const std::vector<std::string>& labels() {
    static const std::vector<std::string> names = {
        "Passenger Delay Cost: ",
        "Outbound Trip Cancellation Cost: ",
        "Inbound Trip Cancellation Cost: ",
        "Downgrading cost: ",
        "Cancellation Legal Compensation Cost: ",
        "Delay Legal Compensation Cost: ",
        "Flight Operating Cost Decrease: ",
        "Flight Operating Cost Increase: ",
        "Penalties for non-compliant location of aircraft: ",
    };
    return names;
}

inline std::vector<double> amounts(const ZORLAN::CostReport& report) {
    return {report.delayCost,
            report.outboundCansellationCost,
            report.inboundCansellationCost,
            report.downgradingCost,
            report.operatingCansellationCost,
            report.operatingDelayCost,
            report.decreaseOperatingCost,
            report.increaseOperatingCost,
            report.penaltiesCost};
}

} // namespace cost_lines

#endif
