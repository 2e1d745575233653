#ifndef ZORLAN_COSTMODEL_H
#define ZORLAN_COSTMODEL_H

// The cost model as values: the coefficients of config.csv in, the nine components out.

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian_types.hpp>

#include "domain/TimeInterval.h"

namespace ZORLAN {

struct CostConfig {
    TimeInterval recoveryWindow;
    std::map<std::string, double> delayCoefficients;                // cabin + distance type
    std::map<std::string, double> outboundCancellationCoefficients; // cabin + distance type
    std::map<std::string, double> inboundCancellationCoefficients;  // cabin + distance type
    std::map<std::string, double> downgradingCoefficients;          // best cabin + new cabin + distance type
    double penaltyFamily = 0.0;
    double penaltyModel = 0.0;
    double penaltyConfig = 0.0;
    double Alpha = 0.0; // airline side
    double Beta = 0.0;  // passengers
    double Gamma = 0.0; // positions
};

// The nine components in report order, and the weights that form the total.
struct CostReport {
    double delayCost = 0.0;
    double outboundCansellationCost = 0.0;
    double inboundCansellationCost = 0.0;
    double downgradingCost = 0.0;
    double operatingCansellationCost = 0.0; // cancellation legal compensation
    double operatingDelayCost = 0.0;        // delay legal compensation
    double decreaseOperatingCost = 0.0;
    double increaseOperatingCost = 0.0;
    double penaltiesCost = 0.0;
    double Alpha = 0.0;
    double Beta = 0.0;
    double Gamma = 0.0;

    // Beta * passenger lines + Alpha * airline lines (decrease subtracted) + Gamma * penalties,
    // summed in the report's order.
    double total() const;
};

// The checker's report: nine labelled lines, an empty line and "Total Cost: ", two decimals each.
// The stream's format flags and precision are left as they were found.
void writeCostReport(std::ostream& out, const CostReport& report);

// What one solution itinerary adds to the passenger lines, for programs that explain a score.
struct ItineraryCost {
    int itinerary = 0;
    int passengers = 0;
    bool cancelled = false;     // booked as a cancellation (cancelled or misrouted)
    bool misrouted = false;     // of those, the ones that land at another airport
    long long delayMinutes = 0; // the last delay priced, 0 when none
    double delay = 0.0;
    double outboundCancellation = 0.0;
    double inboundCancellation = 0.0;
    double downgrading = 0.0;
    double cancellationCompensation = 0.0;
    double delayCompensation = 0.0;
};

// What one dated flight adds to the two operating lines: a cancelled or disrupted planned flight
// lowers the cost with its planned aircraft, a flight outside the schedule raises it with the
// aircraft that flies it.
struct FlightCost {
    int flight = 0;
    boost::gregorian::date date;
    std::string aircraft; // the aircraft its first amount was priced with
    double operatingCostIncrease = 0.0;
    double operatingCostDecrease = 0.0;
};

// Aircraft of one type ("M1 0/12/150") at an airport.
struct AircraftTypeCount {
    std::string type;
    long long count = 0;
};

// What one airport adds to the location penalty, with the aircraft types position.csv expects
// there and those that ended the window there.
struct AirportPenalty {
    std::string airport;
    double locationPenalty = 0.0;
    std::vector<AircraftTypeCount> expected;
    std::vector<AircraftTypeCount> found;
};

} // namespace ZORLAN

#endif
