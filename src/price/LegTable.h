#ifndef ZORLAN_LEGTABLE_H
#define ZORLAN_LEGTABLE_H

// The legs of a rotation list as the passenger rules read them. A rotation is 144 bytes and a large
// list spans megabytes, so a rule reaching into it for one destination or one time misses the
// cache nearly every time; the table keeps what the rules read of each leg in 24 bytes, by position.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "domain/ListIndex.h"
#include "domain/Rotation.h"
#include "read/DistanceTable.h"

namespace ZORLAN {

// What the leg searches answer when they find nothing.
extern const Rotation emptyRotation;

class LegTable {
public:
    // A leg's destination code packed into a number (codes of up to seven bytes; a longer one is
    // compared as text); its flight's arrival time and duration in whole seconds, or kInexact for a
    // time that is not a whole number of seconds within 32 bits, read from the rotation instead;
    // its date's day number and its airport pair (see pairAt).
    struct Leg {
        std::uint64_t destination;
        std::int32_t arrivalSeconds;
        std::int32_t durationSeconds;
        std::uint32_t day;
        std::uint32_t pair;
    };
    static constexpr std::int32_t kInexact = INT32_MIN;

    explicit LegTable(const std::vector<Rotation>& rotations);

    // The position of the first rotation carrying the flight number (the date is not compared), or -1.
    long long positionOf(int flightNumber) const { return index.first(flightNumber); }
    // The leg at a position; at -1, that of emptyRotation.
    const Leg& at(long long position) const { return legs[static_cast<std::size_t>(position + 1)]; }
    const Rotation& rotationAt(long long position) const {
        return position < 0 ? emptyRotation : rotations[static_cast<std::size_t>(position)];
    }
    // The arrival time and the duration of the leg at a position in ticks, as its flight holds them.
    std::int64_t arrivalTicksAt(long long position) const {
        const std::int32_t seconds = at(position).arrivalSeconds;
        return seconds != kInexact ? seconds * kTicksPerSecond
                                   : rotationAt(position).getRotationFlight().getArrTime().ticks();
    }
    std::int64_t durationTicksAt(long long position) const {
        const std::int32_t seconds = at(position).durationSeconds;
        return seconds != kInexact ? seconds * kTicksPerSecond
                                   : rotationAt(position).getRotationFlight().getDuration().ticks();
    }
    // The airport pair of the leg at a position (at -1, emptyRotation's), numbered from 0 in order
    // of first appearance, and its key in the distance table (origin code + destination code).
    std::uint32_t pairAt(long long position) const { return at(position).pair; }
    std::size_t pairCount() const { return pairKeys.size(); }
    const std::string& pairKey(std::uint32_t pair) const { return pairKeys[pair]; }
    // Whether the legs at two positions, each of its own table, land at the same airport: their
    // destination codes are the same text.
    static bool sameDestination(const LegTable& a, long long positionA, const LegTable& b, long long positionB);

private:
    static constexpr std::int64_t kTicksPerSecond = boost::posix_time::time_duration::ticks_per_second();

    const std::vector<Rotation>& rotations;
    ListIndex<int> index;
    std::vector<Leg> legs;             // emptyRotation's, then one per position
    std::vector<std::string> pairKeys; // by pair
};

// The leg of a flight number within a rotation list: the first rotation carrying it (the date is
// not compared), or emptyRotation. Indexed on first use; finders made with sharingIndex() read
// the same table and keep their own distance types, so each may serve its own thread.
class LegFinder {
public:
    explicit LegFinder(const std::vector<Rotation>& rotations) : rotations(rotations) {}
    void buildIndex();
    // A finder reading this one's table, which must be built.
    LegFinder sharingIndex() const;

    long long positionOf(int flightNumber) { return table().positionOf(flightNumber); }
    std::int64_t arrivalTicksOf(int flightNumber) {
        const LegTable& legs = table();
        return legs.arrivalTicksAt(legs.positionOf(flightNumber));
    }
    std::int64_t durationTicksOf(int flightNumber) {
        const LegTable& legs = table();
        return legs.durationTicksAt(legs.positionOf(flightNumber));
    }
    const LegTable& table() {
        if (!legs) {
            legs = std::make_shared<const LegTable>(rotations);
        }
        return *legs;
    }
    // The distance type of the leg's airport pair. Each pair asks `distances` once: a later
    // question about it could only repeat the answer, and a missing pair is reported on the first
    // question alone.
    const std::string& distanceTypeOf(int flightNumber, DistanceLookup& distances);

private:
    const std::vector<Rotation>& rotations;
    std::shared_ptr<const LegTable> legs;
    const DistanceLookup* typesFrom = nullptr;
    std::vector<const std::string*> pairTypes; // by airport pair; nullptr until asked
};

} // namespace ZORLAN

#endif
