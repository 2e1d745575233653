/*
 * Sums the report's total, names and reads the three weights, and stores itinerary shares as one
 * byte stream. push_back writes each share as varints, a two-byte mask and the raw bytes of its
 * nonzero amounts, noting where every 64th share starts. decode reads the fields back in that same
 * order, so the two must change together. operator[] and the iterator seek from a noted start and
 * decode forward.
 */
#include "domain/CostModel.h"

#include <cstring>
#include <iterator>

namespace ZORLAN {

// Summed in the order the rules give, not from kCostLines: the total must stay the same to the bit.
double CostReport::total() const {
    const double passengerSum = ((delayCost + outboundCansellationCost) + inboundCansellationCost) + downgradingCost;
    const double airlineSum =
        ((operatingCansellationCost + operatingDelayCost) - decreaseOperatingCost) + increaseOperatingCost;
    // With Beta 1, passengers 10, Alpha 2, airline 5, Gamma 0.5 and penalties 4, this gives (10 +
    // 10) + 2 = 22.
    return (Beta * passengerSum + Alpha * airlineSum) + Gamma * penaltiesCost;
}

const char* weightName(CostWeight weight) {
    switch (weight) {
    case CostWeight::Beta:
        return "Beta";
    case CostWeight::Gamma:
        return "Gamma";
    // AlphaSubtracted also lands here, so it prints as Alpha.
    default:
        return "Alpha";
    }
}

double weightOf(const CostReport& report, CostWeight weight) {
    switch (weight) {
    case CostWeight::Beta:
        return report.Beta;
    case CostWeight::Gamma:
        return report.Gamma;
    default:
        return report.Alpha;
    }
}

namespace {

// A share's bytes: its number and passengers (zigzag varints), which of the rest it sets (two
// bytes), the delay in minutes (a zigzag varint) and each amount whose bits are not all zero (a
// -0.0 is kept), as its eight bytes.
constexpr unsigned kCancelled = 1u << 0;
constexpr unsigned kMisrouted = 1u << 1;
constexpr unsigned kDelayMinutes = 1u << 2;
// Amount k sets bit 3 + k, so the six amounts take bits 3 to 8 and the mask needs two bytes.
constexpr unsigned kFirstAmount = 3; // the bit of the first of kShareAmounts
constexpr double ItineraryCost::*kShareAmounts[] = {
    &ItineraryCost::delay,       &ItineraryCost::outboundCancellation,     &ItineraryCost::inboundCancellation,
    &ItineraryCost::downgrading, &ItineraryCost::cancellationCompensation, &ItineraryCost::delayCompensation,
};

void putNumber(std::vector<unsigned char>& bytes, long long value) {
    // Zigzag maps 0, -1, 1, -2 to 0, 1, 2, 3 so small negatives stay short; each byte then carries
    // seven bits, low first, with 0x80 meaning more follow, so 300 becomes 600 and is written as
    // 0xD8, 0x04.
    unsigned long long zigzag = (static_cast<unsigned long long>(value) << 1) ^ (value < 0 ? ~0ull : 0ull);
    while (zigzag >= 0x80) {
        bytes.push_back(static_cast<unsigned char>(zigzag | 0x80));
        zigzag >>= 7;
    }
    bytes.push_back(static_cast<unsigned char>(zigzag));
}

long long takeNumber(const unsigned char* bytes, std::size_t& at) {
    unsigned long long zigzag = 0;
    for (unsigned shift = 0;; shift += 7) {
        const unsigned char byte = bytes[at++];
        zigzag |= static_cast<unsigned long long>(byte & 0x7f) << shift;
        if (byte < 0x80) {
            break;
        }
    }
    // Undoes the zigzag: ~(z & 1) + 1 is all ones for odd z and zero for even, so 1 gives -1 and 2
    // gives 1.
    return static_cast<long long>((zigzag >> 1) ^ (~(zigzag & 1) + 1));
}

} // namespace

void ItineraryShares::push_back(const ItineraryCost& share) {
    // Shares 0, 64, 128 and so on record their starting byte before they are written; operator[]
    // and the iterator seek from these.
    if (count % kPlaceEvery == 0) {
        places.push_back(bytes.size());
    }
    unsigned sets = (share.cancelled ? kCancelled : 0u) | (share.misrouted ? kMisrouted : 0u) |
                    (share.delayMinutes != 0 ? kDelayMinutes : 0u);
    std::uint64_t amounts[std::size(kShareAmounts)];
    for (std::size_t k = 0; k < std::size(kShareAmounts); ++k) {
        // Tested as bit patterns, so 0.0 is left out while -0.0 is written.
        std::memcpy(&amounts[k], &(share.*kShareAmounts[k]), sizeof amounts[k]);
        if (amounts[k] != 0) {
            sets |= 1u << (kFirstAmount + k);
        }
    }
    putNumber(bytes, share.itinerary);
    putNumber(bytes, share.passengers);
    bytes.push_back(static_cast<unsigned char>(sets & 0xff));
    bytes.push_back(static_cast<unsigned char>(sets >> 8));
    if (share.delayMinutes != 0) {
        putNumber(bytes, share.delayMinutes);
    }
    for (std::size_t k = 0; k < std::size(kShareAmounts); ++k) {
        if (amounts[k] != 0) {
            const std::size_t at = bytes.size();
            bytes.resize(at + sizeof amounts[k]);
            std::memcpy(&bytes[at], &amounts[k], sizeof amounts[k]);
        }
    }
    ++count;
}

std::size_t ItineraryShares::decode(std::size_t at, ItineraryCost& share) const {
    const unsigned char* const data = bytes.data();
    // Reset first, so every field left out of the mask reads back as zero or false.
    share = ItineraryCost();
    share.itinerary = static_cast<int>(takeNumber(data, at));
    share.passengers = static_cast<int>(takeNumber(data, at));
    const unsigned sets = data[at] | (static_cast<unsigned>(data[at + 1]) << 8);
    at += 2;
    share.cancelled = (sets & kCancelled) != 0;
    share.misrouted = (sets & kMisrouted) != 0;
    if ((sets & kDelayMinutes) != 0) {
        share.delayMinutes = takeNumber(data, at);
    }
    for (std::size_t k = 0; k < std::size(kShareAmounts); ++k) {
        if ((sets & (1u << (kFirstAmount + k))) != 0) {
            std::memcpy(&(share.*kShareAmounts[k]), data + at, sizeof(double));
            at += sizeof(double);
        }
    }
    return at;
}

ItineraryCost ItineraryShares::operator[](std::size_t index) const {
    ItineraryCost share;
    std::size_t at = places[index / kPlaceEvery];
    // Index 130 starts at places[2], where share 128 begins, and decodes 128, 129 and 130.
    for (std::size_t skipped = index - index % kPlaceEvery;; ++skipped) {
        at = decode(at, share);
        if (skipped == index) {
            return share;
        }
    }
}

void ItineraryShares::append(const ItineraryShares& later) {
    bytes.reserve(bytes.size() + later.bytes.size());
    // Re-pushed rather than copied byte for byte, because later's places count from its own first
    // byte and its groups of 64 from its own first share.
    for (const ItineraryCost& share : later) {
        push_back(share);
    }
}

ItineraryShares::const_iterator::const_iterator(const ItineraryShares& shares, std::size_t index)
    : shares(&shares), index(index) {
    if (index < shares.count) {
        next = shares.decode(shares.places[index / kPlaceEvery], current);
        // Decodes forward from the group's first share up to index; for end() index equals count
        // and nothing is decoded.
        for (std::size_t at = index - index % kPlaceEvery; at < index; ++at) {
            next = shares.decode(next, current);
        }
    }
}

ItineraryShares::const_iterator& ItineraryShares::const_iterator::operator++() {
    // Past the last share nothing is decoded, and index stays at count so it compares equal to
    // end().
    if (++index < shares->count) {
        next = shares->decode(next, current);
    }
    return *this;
}

} // namespace ZORLAN
