/*
 * Stores a disrupted flight's number, date and delay unchanged, including -1.
 */
#include "domain/AltFlight.h"

namespace ZORLAN {

AltFlight::AltFlight(int flightNumber, const boost::gregorian::date& date, int delay)
    : altFlightNumber(flightNumber), altFlightDate(date), altFlightDelay(delay) {}

} // namespace ZORLAN
