// The static interface of the readers: each forms its path and speaks to the process sink.
#include "compat/DataManager.h"

#include "text/Const.h"
#include "text/DateTimeText.h"
#include "read/Readers.h"

namespace ZORLAN {

using boost::gregorian::date;
using boost::posix_time::time_duration;

// result is assigned only after parseDate returns, so a date that fails to parse leaves the
// caller's value untouched.
void DataManager::ExtractDateFromString(date& result, const std::string& text, const std::string& separators) {
    result = parseDate(text, separators);
}

// time likewise changes only when parseScheduleTime returns normally.
void DataManager::ExtractTimeFromString(time_duration& time, std::string& text) { time = parseScheduleTime(text); }

// Each reader's bool is mapped to 0 for success and -1 for failure, and the path is the directory
// joined directly to the file-name constant.
int DataManager::completeFlightList(std::string directory, std::vector<Flight>& flights) {
    return readFlights(directory + FLIGHT_INPUT_FILENAME, processSink(), flights) ? 0 : -1;
}

int DataManager::completeAirportList(std::string directory, std::vector<Airport>& airports) {
    return readAirports(directory + AIRPORT_INPUT_FILENAME, processSink(), airports) ? 0 : -1;
}

int DataManager::completeAltFlightList(std::string directory, std::vector<AltFlight>& altFlights) {
    return readAltFlights(directory + DISRUPTED_FLIGHTS_INPUT_FILENAME, processSink(), altFlights) ? 0 : -1;
}

int DataManager::completeRotationList(std::string directory, std::vector<Rotation>& rotations,
                                      const std::vector<Flight>& flights) {
    // The planned rotations take their flights from the schedule, so the flight list has to be
    // read before this call.
    return readPlannedRotations(directory + ROTATION_INPUT_FILENAME, processSink(), rotations, flights) ? 0 : -1;
}

// This overload takes the whole path, so nothing is prepended.
int DataManager::completeRotationList(std::vector<Rotation>& rotations, const std::string& path) {
    return readSolutionRotations(path, processSink(), rotations) ? 0 : -1;
}

int DataManager::completeItineraryList(std::vector<Itinerary>& itineraries, const std::string& path) {
    return readItineraries(path, processSink(), itineraries) ? 0 : -1;
}

int DataManager::completeAircraftList(std::string directory, std::vector<Aircraft>& aircraftList,
                                      const std::vector<Flight>& /*flights*/,
                                      const std::vector<Rotation>& initialRotations) {
    // Unlike the other readers, success here returns 1, not 0. The flight list is not passed on;
    // only initialRotations reaches the reader.
    return readAircraft(directory + AIRCRAFT_INPUT_FILENAME, processSink(), aircraftList, initialRotations) ? 1 : -1;
}

int DataManager::completeSolAircraftFlightList(std::string directory, std::vector<Aircraft>& aircraftList,
                                               std::vector<Rotation>& cancelledRotations) {
    // Both output collections go to a single reader, which fills them from the one solution file.
    return readSolutionAssignment(directory + SOLUTION_ROTATION_INPUT_FILENAME, processSink(), aircraftList,
                                  cancelledRotations)
               ? 0
               : -1;
}

void DataManager::ReadAircraftPositionsMap(std::string directory, AircraftPositionsMap& aircraftPositions,
                                           const std::vector<Aircraft>& aircraftList) {
    // No status is returned, so a failure shows only through the process sink.
    readAircraftPositions(directory + POSITION_INPUT_FILENAME, processSink(), aircraftPositions, aircraftList);
}

} // namespace ZORLAN
