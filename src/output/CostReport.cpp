// The report: nine labelled totals, an empty line and the weighted total, two decimals each.
#include <iomanip>
#include <iostream>

#include "domain/CostModel.h"
#include "compat/Costs.h"
#include "compat/StaticCosts.h"

namespace ZORLAN {

double CostReport::total() const {
    const double passengerSum = ((delayCost + outboundCansellationCost) + inboundCansellationCost) + downgradingCost;
    const double airlineSum =
        ((operatingCansellationCost + operatingDelayCost) - decreaseOperatingCost) + increaseOperatingCost;
    return (Beta * passengerSum + Alpha * airlineSum) + Gamma * penaltiesCost;
}

// Each line is flushed as it is written.
void writeCostReport(std::ostream& out, const CostReport& report) {
    const std::ios_base::fmtflags flags = out.flags();
    const std::streamsize precision = out.precision();
    out << std::fixed << std::setprecision(2);
    out << "Passenger Delay Cost: " << report.delayCost << std::endl;
    out << "Outbound Trip Cancellation Cost: " << report.outboundCansellationCost << std::endl;
    out << "Inbound Trip Cancellation Cost: " << report.inboundCansellationCost << std::endl;
    out << "Downgrading cost: " << report.downgradingCost << std::endl;
    out << "Cancellation Legal Compensation Cost: " << report.operatingCansellationCost << std::endl;
    out << "Delay Legal Compensation Cost: " << report.operatingDelayCost << std::endl;
    out << "Flight Operating Cost Decrease: " << report.decreaseOperatingCost << std::endl;
    out << "Flight Operating Cost Increase: " << report.increaseOperatingCost << std::endl;
    out << "Penalties for non-compliant location of aircraft: " << report.penaltiesCost << std::endl;
    out << std::endl;
    out << "Total Cost: " << report.total() << std::endl;
    out.flags(flags);
    out.precision(precision);
}

// The static report leaves standard output in fixed notation with two decimals, as it always has.
void Costs::PrintResults() {
    std::cout << std::fixed << std::setprecision(2);
    writeCostReport(std::cout, staticTotals());
}

} // namespace ZORLAN
