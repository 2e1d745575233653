// aircraft.csv, each aircraft then taking its planned rotations from a small fixed list.
#include <vector>

#include "FuzzSupport.h"
#include "read/Readers.h"

namespace {

// Four planned rotations of flight 1001: AC01 on two days, AC02 once, and one whose aircraft is
// "cancelled". The reader thus sees a repeated aircraft, a second aircraft and the cancelled
// label.
std::vector<ZORLAN::Rotation> plannedRotations() {
    using boost::posix_time::time_duration;
    // An arrival at 25:05 runs past midnight. time_duration accepts hours above 24, and 23:30 plus
    // the 1:35 duration gives that arrival.
    const ZORLAN::Flight flight(1001, "CDG", "NCE", time_duration(23, 30, 0), time_duration(25, 5, 0),
                                time_duration(1, 35, 0), 0);
    const boost::gregorian::date day(2008, 3, 1);
    return {
        ZORLAN::Rotation(1001, day, flight, "AC01"),
        ZORLAN::Rotation(1001, day + boost::gregorian::days(1), flight, "AC01"),
        ZORLAN::Rotation(1001, day, flight, "AC02"),
        ZORLAN::Rotation(1001, day, flight, "cancelled"),
    };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static: built on the first input and reused by every later one.
    static const std::vector<ZORLAN::Rotation> initialRotations = plannedRotations();
    const std::string path = fuzzing::writeInputFile(ZORLAN::InputFile::Aircraft, data, size);
    fuzzing::DiscardingSink sink;
    std::vector<ZORLAN::Aircraft> aircraftList;
    std::vector<int> lines;
    fuzzing::expectOnlyInputErrors([&] { ZORLAN::readAircraft(path, sink, aircraftList, initialRotations, &lines); });
    return 0;
}
