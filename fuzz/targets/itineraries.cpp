// itineraries.csv and sol_itineraries.csv: one itinerary per line with its segments.
#include <vector>

#include "Const.h"
#include "DataManager.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::resetProcessState();
    const std::string path = fuzzing::writeScratchFile(ZORLAN::ITINERARY_INPUT_FILENAME, data, size);
    std::vector<ZORLAN::Itinerary> itineraries;
    fuzzing::expectOnlyInputErrors([&] { ZORLAN::DataManager::completeItineraryList(itineraries, path); });
    return 0;
}
