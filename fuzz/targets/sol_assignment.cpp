// sol_rotations.csv read as the solution aircraft assignment of a small fixed fleet (with a
// repeated number and an aircraft literally named "cancelled"), plus the cancelled rows.
#include <vector>

#include "FuzzSupport.h"
#include "read/Readers.h"

namespace {

ZORLAN::Aircraft aircraftNumbered(const std::string& number) {
    using boost::posix_time::minutes;
    return ZORLAN::Aircraft(number, "A320", "A32", minutes(30), 4200.5, minutes(45), minutes(60), "CDG");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<ZORLAN::Aircraft> fleet = {aircraftNumbered("AC01"), aircraftNumbered("AC02"),
                                                        aircraftNumbered("AC01"), aircraftNumbered("cancelled")};
    const std::string path = fuzzing::writeInputFile(ZORLAN::InputFile::SolutionRotations, data, size);
    fuzzing::DiscardingSink sink;
    std::vector<ZORLAN::Aircraft> aircraftList = fleet;
    std::vector<ZORLAN::Rotation> cancelledRotations;
    std::vector<int> lines;
    fuzzing::expectOnlyInputErrors(
        [&] { ZORLAN::readSolutionAssignment(path, sink, aircraftList, cancelledRotations, &lines); });
    for (const ZORLAN::Aircraft& aircraft : aircraftList) {
        aircraft.getFinalAirportCode();
    }
    return 0;
}
