#ifndef ZORLAN_AUDIT_DATEDFLIGHTINDEX_H
#define ZORLAN_AUDIT_DATEDFLIGHTINDEX_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "domain/ListIndex.h"

namespace ZORLAN {

// Positions of a list's dated flights (datedFlightKey: a flight number on a day) by key: first()
// answers what a front-to-back search of the list finds, as ListIndex<std::uint64_t> does. The
// rules ask it for every segment, in no order: a hash table's slot is a cache miss each time. Here
// the flight numbers index a table over their range that holds each number's first day inline,
// its few other days chained apart. Numbers that do not fill their range, or a number flown on
// many days, make it the hash table after all.
class DatedFlightIndex {
public:
    template <class List, class KeyOf>
    DatedFlightIndex(const List& list, KeyOf keyOf) {
        if (!fillsRange(list, keyOf)) {
            hashed.emplace(list, keyOf);
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::uint64_t key = keyOf(list[i]);
            const std::size_t offset = offsetOf(key);
            Day& first = firstDays[offset];
            if (first.position == kNone) {
                first = Day{dayOf(key), static_cast<std::uint32_t>(i), kNone};
                continue;
            }
            if (first.day == dayOf(key)) {
                continue;
            }
            std::uint32_t* link = &first.next;
            std::size_t days = 1;
            while (*link != kNone && otherDays[*link].day != dayOf(key)) {
                link = &otherDays[*link].next;
                if (++days > kMostDays) {
                    firstDays = std::vector<Day>();
                    otherDays = std::vector<Day>();
                    hashed.emplace(list, keyOf);
                    return;
                }
            }
            if (*link == kNone) {
                *link = static_cast<std::uint32_t>(otherDays.size());
                otherDays.push_back(Day{dayOf(key), static_cast<std::uint32_t>(i), kNone});
            }
        }
    }

    // Position of the first element with the key, or -1.
    long long first(std::uint64_t key) const {
        if (hashed) {
            return hashed->first(key);
        }
        const long long number = numberOf(key);
        if (number < lowest || number - lowest >= static_cast<long long>(firstDays.size())) {
            return -1;
        }
        const Day* day = &firstDays[static_cast<std::size_t>(number - lowest)];
        if (day->position == kNone) {
            return -1;
        }
        for (;;) {
            if (day->day == dayOf(key)) {
                return static_cast<long long>(day->position);
            }
            if (day->next == kNone) {
                return -1;
            }
            day = &otherDays[day->next];
        }
    }

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    // A number flown on more days than this is looked up in the hash table: walking its days
    // would cost more.
    static constexpr std::size_t kMostDays = 8;
    struct Day {
        std::uint32_t day;
        std::uint32_t position; // kNone: the number has no element
        std::uint32_t next;     // the number's next day in otherDays, or kNone
    };

    static long long numberOf(std::uint64_t key) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(key >> 32));
    }
    static std::uint32_t dayOf(std::uint64_t key) { return static_cast<std::uint32_t>(key); }
    std::size_t offsetOf(std::uint64_t key) const { return static_cast<std::size_t>(numberOf(key) - lowest); }

    // Whether the numbers span at most four times the list's length; if so, the table is made,
    // every number without an element.
    template <class List, class KeyOf>
    bool fillsRange(const List& list, KeyOf keyOf) {
        std::size_t range = 0;
        if (list.size() >= kNone ||
            !denseNumberRange(list.size(), [&](std::size_t i) { return numberOf(keyOf(list[i])); }, lowest, range)) {
            return false;
        }
        firstDays.assign(range, Day{0, kNone, kNone});
        return true;
    }

    std::vector<Day> firstDays; // by number less `lowest`
    std::vector<Day> otherDays;
    long long lowest = 0;
    std::optional<ListIndex<std::uint64_t>> hashed;
};

} // namespace ZORLAN

#endif
