/*
 * Builds rotations, each holding its own copy of the flight.
 */
#include "domain/Rotation.h"

namespace ZORLAN {

Rotation::Rotation() : rotationFlightNumber(0) {}

// Leaves the aircraft number empty; the default constructor also leaves the date as
// not-a-date-time.
Rotation::Rotation(int flightNumber, const boost::gregorian::date& date, const Flight& flight)
    : rotationFlightNumber(flightNumber), rotationDate(date), rotationFlight(flight) {}

Rotation::Rotation(int flightNumber, const boost::gregorian::date& date, const Flight& flight,
                   const std::string& aircraftNumber)
    : rotationFlightNumber(flightNumber), rotationDate(date), rotationFlight(flight), aircraftNumber(aircraftNumber) {}

} // namespace ZORLAN
