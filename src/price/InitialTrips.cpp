/*
 * Fills the compact store of booked itineraries. add() appends the itinerary's number, then one
 * leg per segment with its cabin text stored only once, and finally records in firstLeg where that
 * itinerary's legs end.
 */
#include "price/InitialTrips.h"

namespace ZORLAN {

void InitialTrips::reserve(std::size_t itineraries, std::size_t segments) {
    numbers.reserve(itineraries);
    firstLeg.reserve(itineraries + 1);
    legs.reserve(segments);
}

void InitialTrips::add(const Itinerary& itinerary) {
    numbers.push_back(itinerary.getItineraryNumber());
    for (const Segment& segment : itinerary.getItinerarySegmentList()) {
        auto cabin = cabinIds.find(segment.getSegmentCabin());
        if (cabin == cabinIds.end()) {
            // A new cabin takes the next number, which is the index its text gets in cabins.
            cabin = cabinIds.emplace(segment.getSegmentCabin(), static_cast<std::uint32_t>(cabins.size())).first;
            cabins.push_back(segment.getSegmentCabin());
        }
        legs.push_back(Leg{segment.getSegmentFlightNumber(), segment.getSegmentDate(), cabin->second});
    }
    firstLeg.push_back(static_cast<std::uint32_t>(legs.size()));
}

} // namespace ZORLAN
