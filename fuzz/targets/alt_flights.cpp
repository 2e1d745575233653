// alt_flights.csv: word-stream records of flight, date and delay.
#include <vector>

#include "FuzzSupport.h"
#include "read/Readers.h"

// The bytes become alt_flights.csv. The read must end normally or with an InputError whose message
// is one line naming the scratch file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzing::writeInputFile(ZORLAN::InputFile::AltFlights, data, size);
    fuzzing::DiscardingSink sink;
    std::vector<ZORLAN::AltFlight> altFlights;
    std::vector<int> lines;
    fuzzing::expectOnlyInputErrors([&] { ZORLAN::readAltFlights(path, sink, altFlights, &lines); });
    return 0;
}
