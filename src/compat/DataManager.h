#ifndef ZORLAN_DATAMANAGER_H
#define ZORLAN_DATAMANAGER_H

// The static interface of the readers (each unit named in Readers.h holds a file's grammar).
// A reader given the data directory forms its path as the directory followed by its file name
// ("/flights.csv"); the others take the whole path. A file that cannot be opened prints
// "Error while opening the following file: <path>" through the process sink, the reader returns
// -1 and leaves its collection as it was. Invalid dates, times and numbers, and records cut short,
// raise InputError.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "domain/Aircraft.h"
#include "domain/AircraftPositions.h"
#include "domain/Airport.h"
#include "domain/AltFlight.h"
#include "domain/Flight.h"
#include "domain/Itinerary.h"
#include "domain/Rotation.h"

namespace ZORLAN {

class DataManager {
public:
    static int completeFlightList(std::string directory, std::vector<Flight>& flights);
    static int completeAirportList(std::string directory, std::vector<Airport>& airports);
    static int completeAltFlightList(std::string directory, std::vector<AltFlight>& altFlights);
    // First flight with the number, in list order; std::out_of_range when there is none.
    static const Flight& findFlightById(int flightNumber, const std::vector<Flight>& flights);

    // rotations.csv, flights taken from the schedule.
    static int completeRotationList(std::string directory, std::vector<Rotation>& rotations,
                                    const std::vector<Flight>& flights);
    // sol_rotations.csv, flights built from each line.
    static int completeRotationList(std::vector<Rotation>& rotations, const std::string& path);

    static int completeItineraryList(std::vector<Itinerary>& itineraries, const std::string& path);

    static int completeAircraftList(std::string directory, std::vector<Aircraft>& aircraftList,
                                    const std::vector<Flight>& flights, const std::vector<Rotation>& initialRotations);
    // Gives each aircraft its solution rotations in departure order and collects cancelled rows.
    static int completeSolAircraftFlightList(std::string directory, std::vector<Aircraft>& aircraftList,
                                             std::vector<Rotation>& cancelledRotations);

    static void ReadAircraftPositionsMap(std::string directory, AircraftPositionsMap& aircraftPositions,
                                         const std::vector<Aircraft>& aircraftList);

    static void ExtractDateFromString(boost::gregorian::date& date, const std::string& text,
                                      const std::string& separators);
    // Schedule form; removes the day suffix from `text`.
    static void ExtractTimeFromString(boost::posix_time::time_duration& time, std::string& text);
};

} // namespace ZORLAN

#endif
