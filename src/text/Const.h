#ifndef ZORLAN_CONST_H
#define ZORLAN_CONST_H

#include <string>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace ZORLAN {

// Cabin codes, ranked F above B above E.
extern const std::string FIRST;
extern const std::string BUSINESS;
extern const std::string ECO;

// Trip directions.
extern const std::string IN_BOUND;
extern const std::string OUT_BOUND;

extern const boost::posix_time::time_duration MIN_CON_TIME;
extern const boost::posix_time::time_duration MAX_CON_TIME;
extern const boost::posix_time::time_duration MIN_STAY_DURATION;
// Day offset added to a time of day that lies on a following day.
extern const boost::posix_time::time_duration TWENTY_FOUR_HOUR;

extern const boost::gregorian::date REF_DATE;

extern const std::string DEFAULT_OUTPUT_FILENAME_FOR_ITINERARY_CHECK;
extern const std::string DEFAULT_OUTPUT_FILENAME_FOR_ITINERARY_FLOWS_CHECK;

// Input file names; each begins with "/" and is appended to the data directory as it stands.
extern const std::string FLIGHT_INPUT_FILENAME;
extern const std::string AIRCRAFT_INPUT_FILENAME;
extern const std::string ROTATION_INPUT_FILENAME;
extern const std::string ITINERARY_INPUT_FILENAME;
extern const std::string AIRPORT_INPUT_FILENAME;
extern const std::string DISRUPTED_FLIGHTS_INPUT_FILENAME;
extern const std::string SOLUTION_ITINERARY_INPUT_FILENAME;
extern const std::string SOLUTION_ROTATION_INPUT_FILENAME;
extern const std::string CONFIG_INPUT_FILENAME;
extern const std::string DIST_INPUT_FILENAME;
extern const std::string POSITION_INPUT_FILENAME;

// Constant-initialised, so they live in read-only storage.
extern const double COST_MIN_BUSINESS;
extern const double COST_MIN_ECO;
extern const int FIRST_DAY;
extern const int LAST_DAY;

} // namespace ZORLAN

#endif
