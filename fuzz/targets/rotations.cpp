// rotations.csv, whose flights come from a small fixed schedule (0 is what a number word
// without digits gives).
#include <vector>

#include "FuzzSupport.h"
#include "read/Readers.h"

namespace {

// The flights the rotations are matched against. 1001 crosses midnight (23:30 to 25:05) and 1002
// is a daytime return. Flight 1 has zero times and a last field of 7. Flight 0 has empty codes.
std::vector<ZORLAN::Flight> schedule() {
    using boost::posix_time::time_duration;
    return {
        ZORLAN::Flight(1001, "CDG", "NCE", time_duration(23, 30, 0), time_duration(25, 5, 0), time_duration(1, 35, 0),
                       0),
        ZORLAN::Flight(1002, "NCE", "CDG", time_duration(6, 0, 0), time_duration(7, 30, 0), time_duration(1, 30, 0), 0),
        ZORLAN::Flight(1, "A", "B", time_duration(0, 0, 0), time_duration(0, 0, 0), time_duration(0, 0, 0), 7),
        ZORLAN::Flight(0, "", "", time_duration(0, 0, 0), time_duration(0, 0, 0), time_duration(0, 0, 0), 0),
    };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static: built on the first input and shared by every later one.
    static const std::vector<ZORLAN::Flight> flights = schedule();
    const std::string path = fuzzing::writeInputFile(ZORLAN::InputFile::Rotations, data, size);
    fuzzing::DiscardingSink sink;
    std::vector<ZORLAN::Rotation> rotations;
    std::vector<int> lines;
    fuzzing::expectOnlyInputErrors([&] { ZORLAN::readPlannedRotations(path, sink, rotations, flights, &lines); });
    return 0;
}
