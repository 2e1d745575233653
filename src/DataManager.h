#ifndef ZORLAN_DATAMANAGER_H
#define ZORLAN_DATAMANAGER_H

// The readers of the instance and solution files. Every file is plain text whose fields are
// separated by any white space; a record or line marked "#" ends the data.
//
//   flights.csv        word stream, 6 fields:  number origin destination dep arr trailing
//                      e.g. 1001 CDG NCE 23:30 01:05+1 0   (schedule times); ends at first word "#"
//   airports.csv       line-wise: code [ignored words...]; ends at first word "#"
//   alt_flights.csv    word stream, 3 fields:  number dd/mm/yy delay (-1 = cancelled); first word "#"
//   rotations.csv      line-wise: number dd/mm/yy aircraft; ends at a line whose first character is "#"
//   sol_rotations.csv  line-wise (solution rotations) and word stream (assignment), 8 fields:
//                      number origin destination dep arr trailing dd/mm/yy aircraft|cancelled
//                      (solution times: hh:mm+n adds n days); first character / first word "#"
//   itineraries.csv,   line-wise: number type price size {flight dd/mm/yy cabin | cancelled}...
//   sol_itineraries.csv  ends at first word "#"; blank lines are skipped
//   aircraft.csv       word stream, 10 fields: number model family first/business/eco minutesA
//                      costPerHour minutesB minutesC airport maintenance ("NULL" or
//                      position-dd/mm/yy-hh:mm-dd/mm/yy-hh:mm-minutes); first word "#"
//   position.csv       line-wise: airport {model first/business/eco count}...; first word "#";
//                      an entry whose model is "#" ends the line
//
// A file that cannot be opened prints "Error while opening the following file: <path>" and leaves
// its collection empty. Invalid dates, times and numbers, and records cut short, raise InputError.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "Aircraft.h"
#include "Airport.h"
#include "AltFlight.h"
#include "Flight.h"
#include "Itinerary.h"
#include "Rotation.h"

namespace ZORLAN {

// Airport code to the aircraft types expected (or found) there, with their counts.
typedef std::map<std::string, std::vector<std::pair<Aircraft, int>>> AircraftPositionsMap;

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
                                    const std::vector<Flight>& flights,
                                    const std::vector<Rotation>& initialRotations);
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
