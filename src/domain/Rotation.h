#ifndef ZORLAN_ROTATION_H
#define ZORLAN_ROTATION_H

#include <string>

#include <boost/date_time/gregorian/gregorian_types.hpp>

#include "domain/Flight.h"

namespace ZORLAN {

// One flight operated on one date, optionally by a named aircraft. Holds its own copy of the flight.
class Rotation {
public:
    Rotation();
    Rotation(int flightNumber, const boost::gregorian::date& date, const Flight& flight);
    Rotation(int flightNumber, const boost::gregorian::date& date, const Flight& flight,
             const std::string& aircraftNumber);

    int getRotationFlightNumber() const { return rotationFlightNumber; }
    const boost::gregorian::date& getRotationDate() const { return rotationDate; }
    const Flight& getRotationFlight() const { return rotationFlight; }
    const std::string& getAircraftNumber() const { return aircraftNumber; }

private:
    int rotationFlightNumber;
    boost::gregorian::date rotationDate;
    Flight rotationFlight;
    std::string aircraftNumber;
};

} // namespace ZORLAN

#endif
