// config.csv, then the report, whose total weighs whatever the file gave.
#include "FuzzSupport.h"
#include "domain/CostModel.h"
#include "output/CostReport.h"
#include "read/Readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzing::writeInputFile(ZORLAN::InputFile::Config, data, size);
    fuzzing::DiscardingSink sink;
    ZORLAN::CostConfig config;
    // Only after a successful read is the report filled from the parsed config and written to the
    // discarding stream, so any value the file yields gets formatted. An InputError skips the
    // report.
    fuzzing::expectOnlyInputErrors([&] {
        ZORLAN::readCostConfig(path, sink, config);
        ZORLAN::CostReport report;
        report.delayCost = config.penaltyFamily;
        report.penaltiesCost = config.penaltyConfig;
        report.Alpha = config.Alpha;
        report.Beta = config.Beta;
        report.Gamma = config.Gamma;
        ZORLAN::writeCostReport(fuzzing::discardingStream(), report);
    });
    return 0;
}
