// position.csv, families looked up in a small fixed fleet.
#include <vector>

#include "FuzzSupport.h"
#include "read/Readers.h"

namespace {

// Each aircraft gets the same times, the 4200.5 value and the base "CDG"; only the number, model
// and family differ.
ZORLAN::Aircraft aircraftOf(const std::string& number, const std::string& model, const std::string& family) {
    using boost::posix_time::minutes;
    return ZORLAN::Aircraft(number, model, family, minutes(30), 4200.5, minutes(45), minutes(60), "CDG");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Two aircraft share the family "A32" under different models and a third stands alone, so a
    // family lookup can match two aircraft, one, or none.
    static const std::vector<ZORLAN::Aircraft> fleet = {
        aircraftOf("AC01", "A320", "A32"), aircraftOf("AC02", "A321", "A32"), aircraftOf("AC03", "A320", "OTHER")};
    const std::string path = fuzzing::writeInputFile(ZORLAN::InputFile::Positions, data, size);
    fuzzing::DiscardingSink sink;
    ZORLAN::AircraftPositionsMap positions;
    fuzzing::expectOnlyInputErrors([&] { ZORLAN::readAircraftPositions(path, sink, positions, fleet); });
    return 0;
}
