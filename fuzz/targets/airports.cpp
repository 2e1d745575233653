// airports.csv: one code per line.
#include <vector>

#include "FuzzSupport.h"
#include "read/Readers.h"

// The bytes become airports.csv in the scratch directory. An exception other than InputError
// escapes the reader and counts as a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzing::writeInputFile(ZORLAN::InputFile::Airports, data, size);
    fuzzing::DiscardingSink sink;
    std::vector<ZORLAN::Airport> airports;
    fuzzing::expectOnlyInputErrors([&] { ZORLAN::readAirports(path, sink, airports); });
    return 0;
}
