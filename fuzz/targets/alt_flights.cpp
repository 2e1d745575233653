// alt_flights.csv: word-stream records of flight, date and delay.
#include <vector>

#include "Const.h"
#include "DataManager.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::resetProcessState();
    fuzzing::writeScratchFile(ZORLAN::DISRUPTED_FLIGHTS_INPUT_FILENAME, data, size);
    std::vector<ZORLAN::AltFlight> altFlights;
    fuzzing::expectOnlyInputErrors(
        [&] { ZORLAN::DataManager::completeAltFlightList(fuzzing::scratchDirectory(), altFlights); });
    return 0;
}
