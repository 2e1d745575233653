// airports.csv: one code per line.
#include <vector>

#include "Const.h"
#include "DataManager.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::resetProcessState();
    fuzzing::writeScratchFile(ZORLAN::AIRPORT_INPUT_FILENAME, data, size);
    std::vector<ZORLAN::Airport> airports;
    fuzzing::expectOnlyInputErrors(
        [&] { ZORLAN::DataManager::completeAirportList(fuzzing::scratchDirectory(), airports); });
    return 0;
}
