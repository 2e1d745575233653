#ifndef ZORLAN_ALTFLIGHT_H
#define ZORLAN_ALTFLIGHT_H

#include <boost/date_time/gregorian/gregorian_types.hpp>

namespace ZORLAN {

// A disrupted flight of the scenario; a delay of exactly -1 marks it cancelled.
class AltFlight {
public:
    AltFlight(int flightNumber, const boost::gregorian::date& date, int delay);

    int getAltFlightNumber() const { return altFlightNumber; }
    const boost::gregorian::date& getAltFlightDate() const { return altFlightDate; }
    int getAltFlightDelay() const { return altFlightDelay; }

private:
    int altFlightNumber;
    boost::gregorian::date altFlightDate;
    int altFlightDelay;
};

} // namespace ZORLAN

#endif
