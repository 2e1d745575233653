// flights.csv: word-stream records with schedule-form times.
#include <vector>

#include "Const.h"
#include "DataManager.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::resetProcessState();
    fuzzing::writeScratchFile(ZORLAN::FLIGHT_INPUT_FILENAME, data, size);
    std::vector<ZORLAN::Flight> flights;
    fuzzing::expectOnlyInputErrors(
        [&] { ZORLAN::DataManager::completeFlightList(fuzzing::scratchDirectory(), flights); });
    return 0;
}
