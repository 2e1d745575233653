/*
 * Builds itineraries and replaces their segment lists, by copy or by move.
 */
#include "domain/Itinerary.h"

#include <utility>

namespace ZORLAN {

// Starts with no segments, so isCanselled() is true until a list is set.
Itinerary::Itinerary() : itineraryNumber(0), itineraryPrice(0.0), itinerarySize(0) {}

Itinerary::Itinerary(int number, const std::string& type, double price, int size)
    : itineraryNumber(number), itineraryType(type), itineraryPrice(price), itinerarySize(size) {}

void Itinerary::setItinerarySegmentList(const std::vector<Segment>& segments) { itinerarySegmentList = segments; }

void Itinerary::setItinerarySegmentList(std::vector<Segment>&& segments) { itinerarySegmentList = std::move(segments); }

} // namespace ZORLAN
