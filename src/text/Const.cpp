/*
 * Defines the constants that Const.h declares: cabin and direction codes, connection and stay
 * bounds, output file paths, cost rates and the day range. The input file names are copied from
 * the input file table through inputFileEntry, so they follow that table rather than being spelled
 * twice.
 */
#include "text/Const.h"

#include "text/InputFiles.h"

namespace ZORLAN {

using boost::posix_time::time_duration;

const std::string FIRST = "F";
const std::string BUSINESS = "B";
const std::string ECO = "E";
const std::string IN_BOUND = "R";
const std::string OUT_BOUND = "A";

// In hours, minutes and seconds: MIN_CON_TIME is 30 minutes, MAX_CON_TIME 4 hours and
// MIN_STAY_DURATION 5 hours.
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

// The input file names, from the one table of them.
namespace {
// Each name is copied into its own string at static initialisation.
std::string nameOf(InputFile file) { return std::string(inputFileEntry(file).name); }
} // namespace
const std::string FLIGHT_INPUT_FILENAME = nameOf(InputFile::Flights);
const std::string AIRCRAFT_INPUT_FILENAME = nameOf(InputFile::Aircraft);
const std::string ROTATION_INPUT_FILENAME = nameOf(InputFile::Rotations);
const std::string ITINERARY_INPUT_FILENAME = nameOf(InputFile::Itineraries);
const std::string AIRPORT_INPUT_FILENAME = nameOf(InputFile::Airports);
const std::string DISRUPTED_FLIGHTS_INPUT_FILENAME = nameOf(InputFile::AltFlights);
const std::string SOLUTION_ITINERARY_INPUT_FILENAME = nameOf(InputFile::SolutionItineraries);
const std::string SOLUTION_ROTATION_INPUT_FILENAME = nameOf(InputFile::SolutionRotations);
const std::string CONFIG_INPUT_FILENAME = nameOf(InputFile::Config);
const std::string DIST_INPUT_FILENAME = nameOf(InputFile::Distances);
const std::string POSITION_INPUT_FILENAME = nameOf(InputFile::Positions);

// A namespace-scope const has internal linkage in C++; extern gives these external linkage so the
// header's declarations resolve.
extern const double COST_MIN_BUSINESS = 5.85;
extern const double COST_MIN_ECO = 2.5;
extern const int FIRST_DAY = 1;
extern const int LAST_DAY = 1; // the same as FIRST_DAY, as the instances expect

} // namespace ZORLAN
