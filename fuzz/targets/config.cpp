// config.csv, then the report, whose total weighs whatever the file gave.
#include "Const.h"
#include "Costs.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::resetProcessState();
    fuzzing::writeScratchFile(ZORLAN::CONFIG_INPUT_FILENAME, data, size);
    fuzzing::expectOnlyInputErrors([] {
        ZORLAN::Costs::LoadCostsCoefficients(fuzzing::scratchDirectory());
        ZORLAN::Costs::PrintResults();
    });
    return 0;
}
