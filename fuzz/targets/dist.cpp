// dist.csv into the distance table, then lookups that hit and miss.
#include "Const.h"
#include "Distance.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::resetProcessState();
    fuzzing::writeScratchFile(ZORLAN::DIST_INPUT_FILENAME, data, size);
    fuzzing::expectOnlyInputErrors([] { ZORLAN::Distance::LoadDistances(fuzzing::scratchDirectory()); });
    ZORLAN::Distance::GetDistanceType("CDGNCE");
    ZORLAN::Distance::GetDistanceType("");
    ZORLAN::Distance::GetDistanceType("CDGNCE");
    return 0;
}
