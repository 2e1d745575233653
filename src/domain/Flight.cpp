/*
 * Constructs schedule legs: the default one has number, trailing value and all three times zero
 * and empty airport codes, the other stores each argument as given.
 */
#include "domain/Flight.h"

namespace ZORLAN {

Flight::Flight() : flightNumber(0), depTime(0, 0, 0), arrTime(0, 0, 0), duration(0, 0, 0), trailingValue(0) {}

Flight::Flight(int flightNumber, const std::string& origin, const std::string& destination,
               const boost::posix_time::time_duration& depTime, const boost::posix_time::time_duration& arrTime,
               const boost::posix_time::time_duration& duration, int trailingValue)
    : flightNumber(flightNumber), origin(origin), destination(destination), depTime(depTime), arrTime(arrTime),
      duration(duration), trailingValue(trailingValue) {}

} // namespace ZORLAN
