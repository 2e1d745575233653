// itineraries.csv and sol_itineraries.csv: one itinerary per line with its segments.
#include <vector>

#include "FuzzSupport.h"
#include "read/Readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzing::writeInputFile(ZORLAN::InputFile::Itineraries, data, size);
    fuzzing::DiscardingSink sink;
    std::vector<ZORLAN::Itinerary> itineraries;
    std::vector<int> lines;
    fuzzing::expectOnlyInputErrors([&] { ZORLAN::readItineraries(path, sink, itineraries, &lines); });
    return 0;
}
