#include "price/LegTable.h"

#include <stdexcept>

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

LegTable::Leg legOfRotation(const Rotation& rotation) {
    const Flight& flight = rotation.getRotationFlight();
    return LegTable::Leg{packedCode(flight.getDestination()), flight.getArrTime().ticks(),
                         flight.getDuration().ticks()};
}

} // namespace

LegTable::LegTable(const std::vector<Rotation>& rotations)
    : rotations(rotations), index(rotations, [](const Rotation& r) { return r.getRotationFlightNumber(); }) {
    legs.reserve(rotations.size() + 1);
    legs.push_back(legOfRotation(emptyRotation));
    for (const Rotation& rotation : rotations) {
        legs.push_back(legOfRotation(rotation));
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
    if (typesFrom != &distances) {
        typesFrom = &distances;
        legTypes.assign(rotations.size(), nullptr);
        noLegType = nullptr;
    }
    const LegTable& legTable = table();
    const long long found = legTable.positionOf(flightNumber);
    const std::string*& type = found < 0 ? noLegType : legTypes[static_cast<std::size_t>(found)];
    if (type == nullptr) {
        const Flight& flight = legTable.rotationAt(found).getRotationFlight();
        type = &distances.typeOf(flight.getOrigin() + flight.getDestination());
    }
    return *type;
}

} // namespace ZORLAN
