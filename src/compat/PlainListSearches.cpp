// The front-to-back list searches that the static interfaces name. The readers and the cost rules
// answer the same questions through indexes (ListIndex, LegFinder, FamilyFinder) and call none of
// these; tests/scale/PlainSearchAgreementTest prices generated instances both ways and compares.
#include <stdexcept>

#include "compat/Costs.h"
#include "compat/DataManager.h"
#include "text/Diagnostics.h"
#include "price/PassengerPass.h"

namespace ZORLAN {

using boost::gregorian::date;

// A linear scan in which the earliest duplicate number wins. Unlike the searches below, a miss
// throws rather than returning a sentinel.
const Flight& DataManager::findFlightById(int flightNumber, const std::vector<Flight>& flights) {
    for (const Flight& flight : flights) {
        if (flight.getFlightNumber() == flightNumber) {
            return flight;
        }
    }
    throw std::out_of_range("flight " + std::to_string(flightNumber) + " is not in the flight list");
}

const Itinerary& Costs::findItineraryById(int itineraryNumber, const std::vector<Itinerary>& itineraries) {
    for (const Itinerary& itinerary : itineraries) {
        if (itinerary.getItineraryNumber() == itineraryNumber) {
            return itinerary;
        }
    }
    // A miss is reported with the number as its key, and the caller gets the shared emptyItinerary
    // object instead of an exception.
    Diagnostic diagnostic;
    diagnostic.kind = DiagnosticKind::ItineraryNotFound;
    diagnostic.key = std::to_string(itineraryNumber);
    processSink().report(diagnostic);
    return emptyItinerary;
}

const Rotation& Costs::findRotationById(int flightNumber, const std::vector<Rotation>& rotations) {
    for (const Rotation& rotation : rotations) {
        if (rotation.getRotationFlightNumber() == flightNumber) {
            return rotation;
        }
    }
    // A miss here is silent and yields the shared emptyRotation.
    return emptyRotation;
}

const Aircraft* Costs::FindAircraft(const std::vector<Aircraft>& aircraftList, const std::string& number) {
    for (const Aircraft& aircraft : aircraftList) {
        if (aircraft.getNumber() == number) {
            // The pointer refers into aircraftList and stays valid only while that vector is not
            // resized.
            return &aircraft;
        }
    }
    return nullptr;
}

const Rotation* Costs::FindRotation(const std::vector<Rotation>& rotations, const date& day, int flightNumber) {
    for (const Rotation& rotation : rotations) {
        // Both the number and the date must match, since one flight number can appear on several
        // days.
        if (rotation.getRotationFlightNumber() == flightNumber && rotation.getRotationDate() == day) {
            return &rotation;
        }
    }
    return nullptr;
}

std::string Costs::GetAircraftFamily(const std::string& model, const std::vector<Aircraft>& aircraftList) {
    for (const Aircraft& aircraft : aircraftList) {
        if (aircraft.getModel() == model) {
            return aircraft.getFamily();
        }
    }
    // An empty string for no match cannot be told apart from an aircraft whose family is empty.
    return std::string();
}

} // namespace ZORLAN
