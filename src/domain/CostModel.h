#ifndef ZORLAN_COSTMODEL_H
#define ZORLAN_COSTMODEL_H

// The cost model as values: the coefficients of config.csv in, the nine components out.

#include <cstddef>
#include <cstdint>
#include <iterator>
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

// The weight a line takes in the total: the airline's lines are weighed by Alpha, the decrease
// subtracted.
enum class CostWeight { Beta, Alpha, AlphaSubtracted, Gamma };

// One line of the report: its amount, its label as the report prints it (before ": "), its weight
// and its name in JSON. Every writer of the nine lines reads them from kCostLines.
struct CostLine {
    double CostReport::*amount;
    const char* label;
    CostWeight weight;
    const char* jsonName;
};

inline constexpr CostLine kCostLines[] = {
    {&CostReport::delayCost, "Passenger Delay Cost", CostWeight::Beta, "delay"},
    {&CostReport::outboundCansellationCost, "Outbound Trip Cancellation Cost", CostWeight::Beta,
     "outboundCancellation"},
    {&CostReport::inboundCansellationCost, "Inbound Trip Cancellation Cost", CostWeight::Beta, "inboundCancellation"},
    {&CostReport::downgradingCost, "Downgrading cost", CostWeight::Beta, "downgrading"},
    {&CostReport::operatingCansellationCost, "Cancellation Legal Compensation Cost", CostWeight::Alpha,
     "cancellationCompensation"},
    {&CostReport::operatingDelayCost, "Delay Legal Compensation Cost", CostWeight::Alpha, "delayCompensation"},
    {&CostReport::decreaseOperatingCost, "Flight Operating Cost Decrease", CostWeight::AlphaSubtracted,
     "operatingCostDecrease"},
    {&CostReport::increaseOperatingCost, "Flight Operating Cost Increase", CostWeight::Alpha, "operatingCostIncrease"},
    {&CostReport::penaltiesCost, "Penalties for non-compliant location of aircraft", CostWeight::Gamma,
     "locationPenalty"},
};
inline constexpr const char* kTotalCostLabel = "Total Cost";

// "Alpha", "Beta" or "Gamma".
const char* weightName(CostWeight weight);
// The report's value of that weight.
double weightOf(const CostReport& report, CostWeight weight);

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

// Each solution itinerary's share in the solutions' order, compactly: each one in as many bytes as
// it sets (a cancellation of a solution itinerary the plan does not book, its two amounts and its
// numbers, in about 21 bytes, not 72; one with nothing priced in 6). Reads as a list of
// ItineraryCost values, from the front (a share by its index is found from the nearest of every
// 64th one's place).
class ItineraryShares {
public:
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = ItineraryCost;
        using difference_type = std::ptrdiff_t;
        using pointer = const ItineraryCost*;
        using reference = const ItineraryCost&;

        const_iterator(const ItineraryShares& shares, std::size_t index);
        const ItineraryCost& operator*() const { return current; }
        const ItineraryCost* operator->() const { return &current; }
        const_iterator& operator++();
        bool operator==(const const_iterator& other) const { return index == other.index; }
        bool operator!=(const const_iterator& other) const { return index != other.index; }

    private:
        const ItineraryShares* shares;
        std::size_t index;
        std::size_t next = 0; // where the share after `current` begins
        ItineraryCost current;
    };

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    ItineraryCost operator[](std::size_t index) const;
    const_iterator begin() const { return const_iterator(*this, 0); }
    const_iterator end() const { return const_iterator(*this, count); }

    // Room for `shares` more of the usual few amounts.
    void reserve(std::size_t shares) { bytes.reserve(bytes.size() + 24 * shares); }
    void push_back(const ItineraryCost& share);
    // `later`'s shares after these.
    void append(const ItineraryShares& later);

private:
    static constexpr std::size_t kPlaceEvery = 64;
    // The share at byte `at`, and where the next begins.
    std::size_t decode(std::size_t at, ItineraryCost& share) const;

    std::vector<unsigned char> bytes;
    std::vector<std::size_t> places; // where shares 0, 64, 128 ... begin
    std::size_t count = 0;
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
