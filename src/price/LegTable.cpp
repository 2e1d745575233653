#include "price/LegTable.h"

#include "domain/CodeNumbers.h"

#include <cstdint>
#include <stdexcept>
#include <unordered_map>

namespace ZORLAN {

const Rotation emptyRotation;

namespace {

// Codes of up to seven bytes: the length in the low byte, the bytes above it, so two codes pack to
// the same number exactly when they are the same text. A longer code packs to kLongCode, a low
// byte no short code has.
constexpr std::uint64_t kLongCode = ~std::uint64_t(0);

std::uint64_t packedCode(const std::string& code) {
    if (code.size() > 7) {
        return kLongCode;
    }
    std::uint64_t packed = code.size();
    for (std::size_t i = 0; i < code.size(); ++i) {
        packed |= static_cast<std::uint64_t>(static_cast<unsigned char>(code[i])) << (8 * (i + 1));
    }
    return packed;
}

// A time of whole seconds within 32 bits (every time the files can give), or kInexact.
std::int32_t wholeSecondsOf(const boost::posix_time::time_duration& time) {
    const std::int64_t ticks = time.ticks();
    const std::int64_t perSecond = boost::posix_time::time_duration::ticks_per_second();
    const std::int64_t seconds = ticks / perSecond;
    if (ticks % perSecond != 0 || seconds <= LegTable::kInexact || seconds > INT32_MAX) {
        return LegTable::kInexact;
    }
    return static_cast<std::int32_t>(seconds);
}

LegTable::Leg legOfRotation(const Rotation& rotation) {
    const Flight& flight = rotation.getRotationFlight();
    return LegTable::Leg{packedCode(flight.getDestination()), wholeSecondsOf(flight.getArrTime()),
                         wholeSecondsOf(flight.getDuration()),
                         static_cast<std::uint32_t>(rotation.getRotationDate().day_number()), 0};
}

} // namespace

LegTable::LegTable(const std::vector<Rotation>& rotations)
    : rotations(rotations), index(rotations, [](const Rotation& r) { return r.getRotationFlightNumber(); }) {
    legs.reserve(rotations.size() + 1);
    // Pairs of codes of up to three bytes are told apart by their packed codes alone; longer ones
    // by their key. A key reached both ways gets two numbers, which only asks its type twice.
    KeyNumbers shortPairs; // a few thousand pairs against tens of thousands of legs
    std::unordered_map<std::string, std::uint32_t> longPairs;
    const auto add = [&](const Rotation& rotation) {
        LegTable::Leg leg = legOfRotation(rotation);
        const Flight& flight = rotation.getRotationFlight();
        const std::uint64_t origin = packedCode(flight.getOrigin());
        const auto next = static_cast<std::uint32_t>(pairKeys.size());
        std::uint32_t pair;
        if (origin <= UINT32_MAX && leg.destination <= UINT32_MAX) {
            pair = shortPairs.numberOf((origin << 32) | leg.destination, next);
        } else {
            pair = longPairs.try_emplace(flight.getOrigin() + flight.getDestination(), next).first->second;
        }
        if (pair == next) {
            pairKeys.push_back(flight.getOrigin() + flight.getDestination());
        }
        leg.pair = pair;
        legs.push_back(leg);
    };
    add(emptyRotation);
    for (const Rotation& rotation : rotations) {
        add(rotation);
    }
}

bool LegTable::sameDestination(const LegTable& a, long long positionA, const LegTable& b, long long positionB) {
    const std::uint64_t code = a.at(positionA).destination;
    if (code != b.at(positionB).destination) {
        return false;
    }
    return code != kLongCode || a.rotationAt(positionA).getRotationFlight().getDestination() ==
                                    b.rotationAt(positionB).getRotationFlight().getDestination();
}

void LegFinder::buildIndex() { table(); }

LegFinder LegFinder::sharingIndex() const {
    if (!legs) {
        throw std::logic_error("a finder shares the table of one whose table is built");
    }
    LegFinder finder(rotations);
    finder.legs = legs;
    return finder;
}

const std::string& LegFinder::distanceTypeOf(int flightNumber, DistanceLookup& distances) {
    const LegTable& legTable = table();
    if (typesFrom != &distances) {
        typesFrom = &distances;
        pairTypes.assign(legTable.pairCount(), nullptr);
    }
    const std::uint32_t pair = legTable.pairAt(legTable.positionOf(flightNumber));
    const std::string*& type = pairTypes[pair];
    if (type == nullptr) {
        type = &distances.typeOf(legTable.pairKey(pair));
    }
    return *type;
}

} // namespace ZORLAN
