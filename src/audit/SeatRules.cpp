// Seats: the passengers that the solution itineraries put on each dated flight, cabin by cabin,
// against the seats of the aircraft that flies it.

#include <array>
#include <cstdint>
#include <vector>

#include "audit/AuditContext.h"

namespace ZORLAN {

namespace {

constexpr std::array<const char*, 3> kCabins{"F", "B", "E"};

// Called for every segment: one-letter codes compared as characters.
int cabinIndex(const std::string& cabin) {
    if (cabin.size() != 1) {
        return -1;
    }
    for (std::size_t index = 0; index < kCabins.size(); ++index) {
        if (cabin[0] == kCabins[index][0]) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

// Each aircraft's seats, cabin by cabin (kCabins' order), side by side: the rows ask for them in
// no order, and an aircraft's own record is a cache miss each time.
std::vector<std::array<int, 3>> seatsOfFleet(const std::vector<Aircraft>& fleet) {
    std::vector<std::array<int, 3>> seats;
    seats.reserve(fleet.size());
    for (const Aircraft& aircraft : fleet) {
        seats.push_back(
            {aircraft.getFirstCabinCapacity(), aircraft.getBusinessCabinCapacity(), aircraft.getEcoCabinCapacity()});
    }
    return seats;
}

struct Load {
    std::array<long long, 3> passengers{};
    std::array<int, 3> itineraries{};
};

} // namespace

void checkSeats(AuditContext& context) {
    const Instance& instance = context.instance;
    // The load of each dated flight sits on its first flown row; segments on flights the solution
    // does not fly are the itinerary rules' concern.
    // Only rows that a segment names get a load: a million repeated rows carry none.
    const std::vector<Rotation>& rows = context.solutionRotations();
    constexpr std::uint32_t kUnloaded = UINT32_MAX;
    std::vector<std::uint32_t> loadOfRow(rows.size(), kUnloaded);
    std::vector<Load> loads;
    bool loaded = false;
    const std::vector<std::size_t>& segmentRows = context.segmentRows();
    std::size_t nextSegment = 0;
    for (std::size_t index = 0; index < context.solutionItineraries().size(); ++index) {
        const Itinerary& itinerary = context.solutionItineraries()[index];
        bool odd = false;
        for (const Segment& segment : itinerary.getItinerarySegmentList()) {
            const std::size_t row = segmentRows[nextSegment++];
            const int cabin = cabinIndex(segment.getSegmentCabin());
            if (cabin < 0) {
                odd = true;
                continue;
            }
            if (row == kNotFound) {
                continue;
            }
            if (loadOfRow[row] == kUnloaded) {
                loadOfRow[row] = static_cast<std::uint32_t>(loads.size());
                loads.emplace_back();
            }
            Load& load = loads[loadOfRow[row]];
            load.passengers[static_cast<std::size_t>(cabin)] += itinerary.getItinerarySize();
            ++load.itineraries[static_cast<std::size_t>(cabin)];
            loaded = true;
        }
        if (odd) {
            context.report(Rule::InputCabinUnknown, InputFile::SolutionItineraries,
                           AuditContext::lineAt(context.solutionItineraryLines(), index),
                           itineraryKeys(itinerary.getItineraryNumber()),
                           joined({"itinerary ", itinerary.getItineraryNumber(),
                                   " has a segment in a cabin other than F, B or E: it takes no seat, and the costs "
                                   "rank it below E"}));
        }
    }
    if (!loaded) {
        return;
    }
    const std::vector<std::array<int, 3>> seatsOf = seatsOfFleet(instance.aircraftList);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (loadOfRow[row] == kUnloaded) {
            continue;
        }
        const Rotation& rotation = rows[row];
        const Load& load = loads[loadOfRow[row]];
        const std::size_t aircraftIndex = context.aircraftOf(row);
        if (aircraftIndex == kNotFound) {
            continue; // unloaded, cancelled, or flown by an unknown aircraft
        }
        for (std::size_t cabin = 0; cabin < kCabins.size(); ++cabin) {
            const long long passengers = load.passengers[cabin];
            const int seats = seatsOf[aircraftIndex][cabin];
            if (load.itineraries[cabin] == 0 || passengers <= seats) {
                continue;
            }
            if (!context.keepsTexts()) {
                context.report(Rule::SeatsCapacity, InputFile::SolutionRotations, context.rowLine(row),
                               flightKeys(rotation).withCabin(kCabins[cabin]), std::string());
                continue;
            }
            context.report(Rule::SeatsCapacity, InputFile::SolutionRotations, context.rowLine(row),
                           flightKeys(rotation).withCabin(kCabins[cabin]),
                           joined({flightLabel(rotation), " carries ", passengers, " passengers in cabin ",
                                   kCabins[cabin], " (from ", load.itineraries[cabin],
                                   load.itineraries[cabin] == 1 ? " itinerary" : " itineraries", ") but ",
                                   instance.aircraftList[aircraftIndex].getNumber(), " has ", seats, " seats there"}),
                           joined({passengers, " passengers"}), joined({seats, " passengers"}));
        }
    }
}

} // namespace ZORLAN
