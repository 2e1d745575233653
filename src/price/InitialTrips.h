#ifndef ZORLAN_INITIALTRIPS_H
#define ZORLAN_INITIALTRIPS_H

// The booked itineraries as the passenger rules read them: each one's number and its segments'
// flight, date and cabin, in list order. A program that only prices keeps these in about a sixth
// of what the Itinerary values take (12 bytes a segment, 8 an itinerary, each cabin text once).

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/date_time/gregorian/gregorian_types.hpp>

#include "domain/Itinerary.h"
#include "domain/Segment.h"

namespace ZORLAN {

class InitialTrips {
public:
    struct Leg {
        int flightNumber;
        boost::gregorian::date date;
        std::uint32_t cabin; // into the cabin texts
    };

    // Room for about this many itineraries and segments, so the lists are not copied as they grow.
    void reserve(std::size_t itineraries, std::size_t segments);
    void add(const Itinerary& itinerary);

    std::size_t size() const { return numbers.size(); }
    bool empty() const { return numbers.empty(); }
    const std::vector<int>& itineraryNumbers() const { return numbers; }
    const Leg* legsBegin(std::size_t itinerary) const { return legs.data() + firstLeg[itinerary]; }
    const Leg* legsEnd(std::size_t itinerary) const { return legs.data() + firstLeg[itinerary + 1]; }
    const std::string& cabinText(std::uint32_t cabin) const { return cabins[cabin]; }

private:
    std::vector<int> numbers;
    std::vector<std::uint32_t> firstLeg{0}; // one more than the itineraries: where each one's legs end
    std::vector<Leg> legs;
    std::vector<std::string> cabins;
    std::unordered_map<std::string, std::uint32_t> cabinIds;
};

// One booked itinerary's segments as the rules read them, from an Itinerary or from InitialTrips.
class InitialSegments {
public:
    InitialSegments() = default; // no segment
    explicit InitialSegments(const std::vector<Segment>& segments) : whole(segments.data()), count(segments.size()) {}
    InitialSegments(const InitialTrips& trips, std::size_t itinerary)
        : trips(&trips), compact(trips.legsBegin(itinerary)),
          count(static_cast<std::size_t>(trips.legsEnd(itinerary) - trips.legsBegin(itinerary))) {}

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    int flightNumber(std::size_t i) const {
        return whole ? whole[i].getSegmentFlightNumber() : compact[i].flightNumber;
    }
    const boost::gregorian::date& date(std::size_t i) const {
        return whole ? whole[i].getSegmentDate() : compact[i].date;
    }
    const std::string& cabin(std::size_t i) const {
        return whole ? whole[i].getSegmentCabin() : trips->cabinText(compact[i].cabin);
    }

private:
    const Segment* whole = nullptr;
    const InitialTrips* trips = nullptr;
    const InitialTrips::Leg* compact = nullptr;
    std::size_t count = 0;
};

} // namespace ZORLAN

#endif
