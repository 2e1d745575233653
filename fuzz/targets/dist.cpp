// dist.csv into a distance table, then lookups that hit and miss.
#include "read/DistanceTable.h"
#include "FuzzSupport.h"
#include "read/Readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzing::writeInputFile(ZORLAN::InputFile::Distances, data, size);
    fuzzing::DiscardingSink sink;
    ZORLAN::DistanceTable distances;
    fuzzing::expectOnlyInputErrors([&] { ZORLAN::readDistances(path, sink, distances); });
    // The lookups run even after an InputError, on whatever the table holds by then. They repeat
    // one key and try an empty one.
    ZORLAN::DistanceLookup lookup(distances, sink);
    lookup.typeOf("CDGNCE");
    lookup.typeOf("");
    lookup.typeOf("CDGNCE");
    return 0;
}
