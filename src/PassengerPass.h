#ifndef ZORLAN_PASSENGERPASS_H
#define ZORLAN_PASSENGERPASS_H

// The passenger rules: each solution itinerary against the initial itinerary of its number.
// A trip without segments, or whose last flight lands elsewhere than planned, is a cancellation;
// otherwise the arrival delay of its last flight and any downgrading are priced.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CostModel.h"
#include "DatedFlightKey.h"
#include "Diagnostics.h"
#include "Distance.h"
#include "Itinerary.h"
#include "ListIndex.h"
#include "Rotation.h"
#include "Segment.h"

namespace ZORLAN {

// What the searches answer when they find nothing.
extern const Itinerary emptyItinerary;
extern const Rotation emptyRotation;

// The leg of a flight number within a rotation list: the first rotation carrying it (the date is
// not compared), or emptyRotation. Indexed on first use.
class LegFinder {
public:
    explicit LegFinder(const std::vector<Rotation>& rotations) : rotations(rotations) {}
    const Rotation& legOf(int flightNumber);
    // The distance type of the leg's airport pair. Each leg asks `distances` once: a later
    // question about the same pair could only repeat the answer, and a missing pair is reported
    // on the first question alone.
    const std::string& distanceTypeOf(int flightNumber, DistanceLookup& distances);

private:
    long long positionOf(int flightNumber);

    const std::vector<Rotation>& rotations;
    std::unique_ptr<ListIndex<int>> index;
    const DistanceLookup* typesFrom = nullptr;
    std::vector<const std::string*> legTypes; // by position; nullptr until asked
    const std::string* noLegType = nullptr;   // for a flight number no rotation carries
};

// "F" if any of the first four cabins is F, else "B" if one is B, else "E".
std::string upperCabin(const std::vector<Segment>& segments);
// "I" if the leg of any segment is of distance type I, else "C" if one is C, else "D".
std::string upperDistanceType(const std::vector<Segment>& segments, LegFinder& legs, DistanceLookup& distances);

class PassengerPass {
public:
    PassengerPass(const std::vector<Itinerary>& initialItineraries, const std::vector<Rotation>& solutionRotations,
                  const std::vector<Rotation>& initialRotations, const CostConfig& config, DistanceLookup& distances,
                  DiagnosticSink& sink, CostReport& totals);

    // Books one solution itinerary; `share`, when given, receives what it adds to each passenger
    // line. Returns whether the trip was judged misrouted.
    bool book(const Itinerary& solution, ItineraryCost* share = nullptr);

    // The rules one by one.
    bool misrouted(const Itinerary& solution, const Itinerary& initial);
    void bookCancellation(const Itinerary& solution, bool misrouted, ItineraryCost* share = nullptr);
    void bookDelay(const Itinerary& solution, ItineraryCost* share = nullptr);
    void bookDowngrading(const Itinerary& solution, ItineraryCost* share = nullptr);

private:
    // The first initial itinerary with the number; a miss is reported every time.
    const Itinerary& initialItineraryOf(int number);
    const ListIndex<std::uint64_t>& solutionRotationsByFlightDay();
    std::string costKeyOf(const Itinerary& initial);

    const std::vector<Itinerary>& initialItineraries;
    const std::vector<Rotation>& solutionRotations;
    const CostConfig& config;
    DistanceLookup& distances;
    DiagnosticSink& sink;
    CostReport& totals;
    LegFinder solutionLegs;
    LegFinder initialLegs;
    std::unique_ptr<ListIndex<int>> itineraryIndex;
    std::unique_ptr<ListIndex<std::uint64_t>> flightDayIndex;
    // Each rule of one booking asks for the same initial itinerary and its cost key.
    int lastFoundNumber = 0;
    const Itinerary* lastFound = nullptr;
    const Itinerary* keyOwner = nullptr;
    std::string lastKey;
};

} // namespace ZORLAN

#endif
