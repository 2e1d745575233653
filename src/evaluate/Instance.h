#ifndef ZORLAN_INSTANCE_H
#define ZORLAN_INSTANCE_H

// One instance and one solution, read in the fixed order into one value, and priced.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "domain/Aircraft.h"
#include "domain/AircraftPositions.h"
#include "domain/Airport.h"
#include "domain/AltFlight.h"
#include "domain/CostModel.h"
#include "domain/Flight.h"
#include "domain/Itinerary.h"
#include "domain/Rotation.h"
#include "text/Diagnostics.h"
#include "text/InputFiles.h"

namespace ZORLAN {

// The line on which each record of a collection began, index for index (1-based).
struct RecordLines {
    std::vector<int> flights;
    std::vector<int> initialItineraries;
    std::vector<int> solutionItineraries;
    std::vector<int> initialRotations;
    std::vector<int> aircraft;
    std::vector<int> solutionRotations; // the line-wise reading of sol_rotations.csv
    std::vector<int> cancelledRotations;
    std::vector<int> altFlights;
};

struct Instance {
    InputLocation location;
    std::vector<Flight> flights;
    std::vector<Airport> airports;
    std::map<std::string, std::string> distances; // origin+destination to distance type
    std::vector<Itinerary> initialItineraries;
    std::vector<Itinerary> solutionItineraries;
    std::vector<Rotation> initialRotations;
    std::vector<Aircraft> aircraftList; // rotations: the solution's, in departure order
    std::vector<Rotation> solutionRotations;
    std::vector<Rotation> cancelledRotations;
    std::vector<AltFlight> altFlights;
    AircraftPositionsMap aircraftPositions;
    CostConfig config;
    RecordLines lines;
    std::vector<InputFile> unopened; // files that could not be opened, in reading order
};

struct LoadOptions {
    // Without it, `Instance::lines` stays empty: a program that names no input line need not keep
    // one number per record.
    bool recordLines = true;
};

// Reads every file in the fixed order. Open failures and warnings go to `sink`; a run-ending
// input error is thrown as InputError.
Instance loadInstance(const InputLocation& location, DiagnosticSink& sink, const LoadOptions& options = LoadOptions());

// The passenger pass, then the operational pass. Failed lookups and delay traces go to `sink` in
// the checker's order. With `perItinerary`, each solution itinerary's share of the passenger lines.
CostReport evaluateCosts(const Instance& instance, DiagnosticSink& sink,
                         std::vector<ItineraryCost>* perItinerary = nullptr);
// The same with the passenger pass split at solution itinerary `split` between the calling thread
// and a second one (from the size of the solution up: one thread). Every split gives the same answer.
CostReport evaluateCosts(const Instance& instance, DiagnosticSink& sink, std::vector<ItineraryCost>* perItinerary,
                         std::size_t split);

} // namespace ZORLAN

#endif
