// position.csv, families looked up in a small fixed fleet.
#include <vector>

#include "Const.h"
#include "DataManager.h"
#include "FuzzSupport.h"

namespace {

ZORLAN::Aircraft aircraftOf(const std::string& number, const std::string& model, const std::string& family) {
    using boost::posix_time::minutes;
    return ZORLAN::Aircraft(number, model, family, minutes(30), 4200.5, minutes(45), minutes(60), "CDG");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<ZORLAN::Aircraft> fleet = {aircraftOf("AC01", "A320", "A32"),
                                                        aircraftOf("AC02", "A321", "A32"),
                                                        aircraftOf("AC03", "A320", "OTHER")};
    fuzzing::resetProcessState();
    fuzzing::writeScratchFile(ZORLAN::POSITION_INPUT_FILENAME, data, size);
    ZORLAN::AircraftPositionsMap positions;
    fuzzing::expectOnlyInputErrors(
        [&] { ZORLAN::DataManager::ReadAircraftPositionsMap(fuzzing::scratchDirectory(), positions, fleet); });
    return 0;
}
