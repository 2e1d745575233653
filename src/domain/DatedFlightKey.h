#ifndef ZORLAN_DATEDFLIGHTKEY_H
#define ZORLAN_DATEDFLIGHTKEY_H

#include <cstdint>

#include <boost/date_time/gregorian/gregorian_types.hpp>

namespace ZORLAN {

// A flight number on a day as one number, to index rotations by both.
inline std::uint64_t datedFlightKey(int flightNumber, const boost::gregorian::date& day) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(flightNumber)) << 32) |
           static_cast<std::uint32_t>(day.day_number());
}

} // namespace ZORLAN

#endif
