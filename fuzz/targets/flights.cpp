// flights.csv: word-stream records with schedule-form times.
#include <vector>

#include "FuzzSupport.h"
#include "read/Readers.h"

// The bytes become flights.csv. An InputError must be one line naming the scratch file, and any
// other exception escapes as a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzing::writeInputFile(ZORLAN::InputFile::Flights, data, size);
    fuzzing::DiscardingSink sink;
    std::vector<ZORLAN::Flight> flights;
    std::vector<int> lines;
    fuzzing::expectOnlyInputErrors([&] { ZORLAN::readFlights(path, sink, flights, &lines); });
    return 0;
}
