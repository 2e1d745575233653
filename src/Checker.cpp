#include "Checker.h"

#include <exception>
#include <iostream>
#include <new>
#include <vector>

#include "Aircraft.h"
#include "Airport.h"
#include "AltFlight.h"
#include "Const.h"
#include "Costs.h"
#include "DataManager.h"
#include "Distance.h"
#include "Flight.h"
#include "InputError.h"
#include "Itinerary.h"
#include "Rotation.h"

namespace ZORLAN {

void evaluateDataDirectory(const std::string& dataDirectory) {
    std::vector<Flight> flights;
    DataManager::completeFlightList(dataDirectory, flights);
    std::vector<Airport> airports;
    DataManager::completeAirportList(dataDirectory, airports);
    Distance::LoadDistances(dataDirectory);
    std::vector<Itinerary> initialItineraries;
    DataManager::completeItineraryList(initialItineraries, dataDirectory + ITINERARY_INPUT_FILENAME);
    std::vector<Itinerary> solutionItineraries;
    DataManager::completeItineraryList(solutionItineraries, dataDirectory + SOLUTION_ITINERARY_INPUT_FILENAME);
    std::vector<Rotation> initialRotations;
    DataManager::completeRotationList(dataDirectory, initialRotations, flights);
    std::vector<Aircraft> aircraftList;
    DataManager::completeAircraftList(dataDirectory, aircraftList, flights, initialRotations);
    std::vector<Rotation> solutionRotations;
    DataManager::completeRotationList(solutionRotations, dataDirectory + SOLUTION_ROTATION_INPUT_FILENAME);
    std::vector<Rotation> cancelledRotations;
    DataManager::completeSolAircraftFlightList(dataDirectory, aircraftList, cancelledRotations);
    std::vector<AltFlight> altFlights;
    DataManager::completeAltFlightList(dataDirectory, altFlights);
    AircraftPositionsMap aircraftPositions;
    DataManager::ReadAircraftPositionsMap(dataDirectory, aircraftPositions, aircraftList);
    Costs::LoadCostsCoefficients(dataDirectory);

    Costs::CalculatePassengerCosts(solutionItineraries, initialItineraries, solutionRotations, initialRotations);
    Costs::CalculateOperationalCosts(solutionRotations, initialRotations, cancelledRotations, aircraftList,
                                     altFlights, flights, airports, aircraftPositions);
    Costs::PrintResults();
}

int runChecker(const std::string& dataDirectory) {
    try {
        evaluateDataDirectory(dataDirectory);
        return EXIT_REPORT_PRINTED;
    } catch (const InputError& error) {
        std::cout.flush();
        std::cerr << error.what() << std::endl;
        return EXIT_INPUT_ERROR;
    } catch (const std::bad_alloc&) {
        std::cout.flush();
        std::cerr << "checker: out of memory" << std::endl;
        return EXIT_FAILURE_OTHER;
    } catch (const std::exception& error) {
        std::cout.flush();
        std::cerr << "checker: internal error: " << error.what() << std::endl;
        return EXIT_FAILURE_OTHER;
    }
}

} // namespace ZORLAN

#ifndef CHECKER_NO_MAIN
int main(int argc, char** argv) {
    // Diagnostics and trace lines are buffered; the report flushes itself line by line.
    std::ios::sync_with_stdio(false);
    const std::string dataDirectory = argc > 1 ? argv[1] : ".";
    return ZORLAN::runChecker(dataDirectory);
}
#endif
