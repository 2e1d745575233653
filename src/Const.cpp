/*
 * Defines the shared constants: cabin and trip-type codes, connection and stay durations, input
 * file names and per-minute cost rates.
 */
#include "Const.h"

namespace ZORLAN {

using boost::posix_time::time_duration;

const std::string FIRST = "F";
const std::string BUSINESS = "B";
const std::string ECO = "E";
const std::string IN_BOUND = "R";
const std::string OUT_BOUND = "A";

// Connections may be no shorter than 30 minutes and no longer than 4 hours.
const time_duration MIN_CON_TIME(0, 30, 0);
const time_duration MAX_CON_TIME(4, 0, 0);
const time_duration MIN_STAY_DURATION(5, 0, 0);
const time_duration TWENTY_FOUR_HOUR(24, 0, 0);

const boost::gregorian::date REF_DATE(2008, 3, 1);

namespace {
[[maybe_unused]] const std::string DEFAULT_OUTPUT_FILENAME_FOR_ROTATION_CHECK = "../data/checkRotation.csv";
}
const std::string DEFAULT_OUTPUT_FILENAME_FOR_ITINERARY_CHECK = "../data/checkItinerary.csv";
const std::string DEFAULT_OUTPUT_FILENAME_FOR_ITINERARY_FLOWS_CHECK = "../data/checkLoad.csv";

// Each file name begins with a slash because it is appended straight to a directory path, as in
// `directory + CONFIG_INPUT_FILENAME`.
const std::string FLIGHT_INPUT_FILENAME = "/flights.csv";
const std::string AIRCRAFT_INPUT_FILENAME = "/aircraft.csv";
const std::string ROTATION_INPUT_FILENAME = "/rotations.csv";
const std::string ITINERARY_INPUT_FILENAME = "/itineraries.csv";
const std::string AIRPORT_INPUT_FILENAME = "/airports.csv";
const std::string DISRUPTED_FLIGHTS_INPUT_FILENAME = "/alt_flights.csv";
const std::string SOLUTION_ITINERARY_INPUT_FILENAME = "/sol_itineraries.csv";
const std::string SOLUTION_ROTATION_INPUT_FILENAME = "/sol_rotations.csv";
const std::string CONFIG_INPUT_FILENAME = "/config.csv";
const std::string DIST_INPUT_FILENAME = "/dist.csv";
const std::string POSITION_INPUT_FILENAME = "/position.csv";

// A namespace-scope const has internal linkage in C++; `extern` gives it external linkage so other
// files can use it.
extern const double COST_MIN_BUSINESS = 5.85;
extern const double COST_MIN_ECO = 2.5;
extern const int FIRST_DAY = 1;
extern const int LAST_DAY = 1; // the same as FIRST_DAY, as the instances expect

} // namespace ZORLAN
