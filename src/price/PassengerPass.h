#ifndef ZORLAN_PASSENGERPASS_H
#define ZORLAN_PASSENGERPASS_H

// The passenger rules: each solution itinerary against the initial itinerary of its number.
// A trip without segments, or whose last flight lands elsewhere than planned, is a cancellation;
// otherwise the arrival delay of its last flight and any downgrading are priced.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "domain/CostModel.h"
#include "domain/DatedFlightKey.h"
#include "domain/Itinerary.h"
#include "domain/ListIndex.h"
#include "domain/Rotation.h"
#include "domain/Segment.h"
#include "price/InitialTrips.h"
#include "price/LegTable.h"
#include "read/DistanceTable.h"
#include "text/Diagnostics.h"

namespace ZORLAN {

// What the itinerary searches answer when they find nothing.
extern const Itinerary emptyItinerary;

// Different lengths, or a position whose flight, date or cabin differ.
bool segmentsDiffer(const std::vector<Segment>& initialSegments, const std::vector<Segment>& solutionSegments);
bool segmentsDiffer(const InitialSegments& initialSegments, const std::vector<Segment>& solutionSegments);

// 'F' if any of the first four cabins is F, else 'B' if one is B, else 'E'.
char upperCabinLetter(const std::vector<Segment>& segments);
char upperCabinLetter(const InitialSegments& segments);
// 'I' if the leg of any segment is of distance type I, else 'C' if one is C, else 'D'.
char upperDistanceTypeLetter(const std::vector<Segment>& segments, LegFinder& legs, DistanceLookup& distances);
char upperDistanceTypeLetter(const InitialSegments& segments, LegFinder& legs, DistanceLookup& distances);
// The same as one-letter texts.
std::string upperCabin(const std::vector<Segment>& segments);
std::string upperDistanceType(const std::vector<Segment>& segments, LegFinder& legs, DistanceLookup& distances);

// The key of the delay and cancellation coefficients: upper cabin, then upper distance type, of
// the initial itinerary ("EI", "BD", ...).
struct CostKey {
    char cabin = 'E';
    char distanceType = 'D';
    std::string text() const { return std::string{cabin, distanceType}; }
};

// A coefficient table read once for the nine cost keys; a key the table lacks weighs 0.
class CostKeyCoefficients {
public:
    explicit CostKeyCoefficients(const std::map<std::string, double>& table);
    double at(CostKey key) const;

private:
    double values[3][3]; // cabin F B E, distance type I C D
};

// The downgrading table, keyed by best cabin + new cabin + distance type of the new leg ("FEI"),
// read once for the keys the pass can form from the usual types; any other type is looked up.
class DowngradingCoefficients {
public:
    explicit DowngradingCoefficients(const std::map<std::string, double>& table);
    double at(char bestCabin, char newCabin, const std::string& distanceType) const;

private:
    const std::map<std::string, double>& table;
    double values[2][2][4]; // best F B, new B E, type I C D or none
};

// Where the pass's amounts go: straight into a report, or into a ledger that keeps each amount
// with its line in booking order, for a stretch of itineraries priced out of turn. Added to the
// report when the stretch's turn comes, the ledger gives every line the same additions in the same
// order as one pass would, so the totals agree to the last bit.
class PassengerAmounts {
public:
    explicit PassengerAmounts(CostReport& report) : report(&report) {}
    PassengerAmounts() = default; // a ledger

    void add(double CostReport::*line, double amount) {
        if (report != nullptr) {
            report->*line += amount;
        } else {
            ledger.push_back(Entry{line, amount});
        }
    }
    void addLedgerTo(CostReport& to) const {
        for (const Entry& entry : ledger) {
            to.*entry.line += entry.amount;
        }
    }

private:
    struct Entry {
        double CostReport::*line;
        double amount;
    };
    CostReport* report = nullptr;
    std::deque<Entry> ledger; // grows without copying
};

class PassengerPass {
public:
    PassengerPass(const std::vector<Itinerary>& initialItineraries, const std::vector<Rotation>& solutionRotations,
                  const std::vector<Rotation>& initialRotations, const CostConfig& config, DistanceLookup& distances,
                  DiagnosticSink& sink, CostReport& totals);
    // The same reading the booked itineraries from their compact form.
    PassengerPass(const InitialTrips& initialTrips, const std::vector<Rotation>& solutionRotations,
                  const std::vector<Rotation>& initialRotations, const CostConfig& config, DistanceLookup& distances,
                  DiagnosticSink& sink, CostReport& totals);
    // A pass for a later stretch of the solution on another thread: it reads `indexed`'s indexes,
    // which shareIndexes() must have built, asks its own `distances`, speaks to its own sink and
    // keeps a ledger of its amounts. `indexed` is only read.
    PassengerPass(const PassengerPass& indexed, DistanceLookup& distances, DiagnosticSink& sink);
    PassengerPass(const PassengerPass&) = delete;
    PassengerPass& operator=(const PassengerPass&) = delete;

    // Books one solution itinerary; `share`, when given, receives what it adds to each passenger
    // line. Returns whether the trip was judged misrouted.
    bool book(const Itinerary& solution, ItineraryCost* share = nullptr);
    // Books solutions [begin, end) in order; with `perItinerary` (sized to the whole list), fills
    // their shares.
    void bookRange(const std::vector<Itinerary>& solutions, std::size_t begin, std::size_t end,
                   std::vector<ItineraryCost>* perItinerary);

    // The rules one by one.
    bool misrouted(const Itinerary& solution, const Itinerary& initial);
    void bookCancellation(const Itinerary& solution, bool misrouted, ItineraryCost* share = nullptr);
    void bookDelay(const Itinerary& solution, ItineraryCost* share = nullptr);
    void bookDowngrading(const Itinerary& solution, ItineraryCost* share = nullptr);

    // Builds every index now, so that passes made from this one only read them.
    void shareIndexes();
    // A ledger pass's amounts, in booking order; the pass is spent.
    PassengerAmounts takeLedger() { return std::move(amounts); }

private:
    // The position of the first initial itinerary with the number, or -1; a miss is reported
    // every time.
    long long initialItineraryOf(int number);
    InitialSegments segmentsOf(long long initial) const;
    const ListIndex<int>& initialItineraryIndex();
    const ListIndex<std::uint64_t>& solutionRotationsByFlightDay();
    CostKey costKeyOf(long long initial, const InitialSegments& segments);
    bool misroutedFrom(const Itinerary& solution, const InitialSegments& initial);
    void cancel(const Itinerary& solution, long long initial, bool misrouted, ItineraryCost* share);
    void delay(const Itinerary& solution, long long initial, ItineraryCost* share);
    void downgrade(const Itinerary& solution, long long initial, ItineraryCost* share);

    // One of the two: the itineraries themselves or their compact form.
    const std::vector<Itinerary>* initialItineraries = nullptr;
    const InitialTrips* initialTrips = nullptr;
    const std::vector<Rotation>& solutionRotations;
    const CostConfig& config;
    DistanceLookup& distances;
    DiagnosticSink& sink;
    PassengerAmounts amounts;
    LegFinder solutionLegs;
    LegFinder initialLegs;
    std::shared_ptr<const ListIndex<int>> itineraryIndex;
    std::shared_ptr<const ListIndex<std::uint64_t>> flightDayIndex;
    const CostKeyCoefficients delayCoefficients;
    const CostKeyCoefficients outboundCancellationCoefficients;
    const CostKeyCoefficients inboundCancellationCoefficients;
    const DowngradingCoefficients downgradingCoefficients;
    // Each rule of one booking asks for the same initial itinerary and its cost key.
    int lastFoundNumber = 0;
    long long lastFound = -1;
    bool keyKnown = false;
    long long keyOwner = -1;
    CostKey lastKey;
};

} // namespace ZORLAN

#endif
