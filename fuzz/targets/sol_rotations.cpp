// sol_rotations.csv read line by line into rotations (path form), solution-form times.
#include <vector>

#include "Const.h"
#include "DataManager.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::resetProcessState();
    const std::string path = fuzzing::writeScratchFile(ZORLAN::SOLUTION_ROTATION_INPUT_FILENAME, data, size);
    std::vector<ZORLAN::Rotation> rotations;
    fuzzing::expectOnlyInputErrors([&] { ZORLAN::DataManager::completeRotationList(rotations, path); });
    return 0;
}
