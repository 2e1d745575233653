#ifndef ZORLAN_OPERATINGCOST_H
#define ZORLAN_OPERATINGCOST_H

// The flight operating cost lines: flights no longer flown lower it, flights outside the schedule
// raise it; a flight moved to another aircraft has both aircraft checked.

#include <vector>

#include "domain/Aircraft.h"
#include "domain/AltFlight.h"
#include "domain/CostModel.h"
#include "text/Diagnostics.h"
#include "domain/Flight.h"
#include "domain/Rotation.h"

namespace ZORLAN {

// Billable hours of the rotation's flight times the aircraft's cost per hour.
double operatingCostOf(const Aircraft& aircraft, const Rotation& rotation);

// With `perFlight`, each dated flight's amounts, in the order of its first amount: a flight priced
// once per line (as every flight of a consistent solution is) adds up, in that order, to the
// totals' bits.
void bookOperatingCost(const std::vector<Aircraft>& aircraftList, const std::vector<Rotation>& solutionRotations,
                       const std::vector<Rotation>& initialRotations, const std::vector<Rotation>& cancelledRotations,
                       const std::vector<AltFlight>& altFlights, const std::vector<Flight>& flights,
                       DiagnosticSink& sink, CostReport& totals, std::vector<FlightCost>* perFlight = nullptr);
// The same knowing only the numbers of the scheduled flights, in the schedule's order.
void bookOperatingCost(const std::vector<Aircraft>& aircraftList, const std::vector<Rotation>& solutionRotations,
                       const std::vector<Rotation>& initialRotations, const std::vector<Rotation>& cancelledRotations,
                       const std::vector<AltFlight>& altFlights, const std::vector<int>& scheduledFlightNumbers,
                       DiagnosticSink& sink, CostReport& totals, std::vector<FlightCost>* perFlight = nullptr);

} // namespace ZORLAN

#endif
