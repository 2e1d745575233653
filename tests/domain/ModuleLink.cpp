// Links against the delivered object modules alone (plus Boost): each must stand on its own.
#include "domain/Airport.h"
#include "domain/AirportCapacityTimeWindow.h"
#include "domain/AltFlight.h"
#include "domain/Flight.h"
#include "domain/Itinerary.h"
#include "domain/Rotation.h"
#include "domain/Segment.h"

// Exits with 0 only if every value read back matches what was given, so a module that fails to
// link breaks the build and a wrong value fails the run.
int main() {
    using namespace ZORLAN;
    const boost::gregorian::date day(2008, 3, 1);
    // An arrival of 25:05 lies past midnight as a duration; minus the 23:30 departure it gives the
    // 1:35 that the check expects.
    const boost::posix_time::time_duration departure(23, 30, 0), arrival(25, 5, 0);
    const Flight flight(1001, "CDG", "NCE", departure, arrival, arrival - departure, 0);
    const Rotation rotation(1001, day, flight, "AC01");
    Itinerary itinerary(10, "A", 250.5, 3);
    itinerary.setItinerarySegmentList({Segment(1001, day, "E")});
    // The -1 delay must come back unchanged from getAltFlightDelay.
    const AltFlight disrupted(1001, day, -1);
    const AirportCapacityTimeWindow window(departure, arrival, 10, 20);
    Airport airport;
    airport.setIataCode("CDG");
    const bool ok = rotation.getRotationFlight().getDuration() == boost::posix_time::time_duration(1, 35, 0) &&
                    !itinerary.isCanselled() && disrupted.getAltFlightDelay() == -1 &&
                    window.getSecondCapacity() == 20 && airport.getIataCode() == "CDG";
    return ok ? 0 : 1;
}
