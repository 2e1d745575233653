// sol_rotations.csv read line by line into rotations, solution-form times.
#include <vector>

#include "FuzzSupport.h"
#include "read/Readers.h"

// The bytes become sol_rotations.csv. The read must end normally or with a one-line InputError
// naming the scratch file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzing::writeInputFile(ZORLAN::InputFile::SolutionRotations, data, size);
    fuzzing::DiscardingSink sink;
    std::vector<ZORLAN::Rotation> rotations;
    std::vector<int> lines;
    fuzzing::expectOnlyInputErrors([&] { ZORLAN::readSolutionRotations(path, sink, rotations, &lines); });
    return 0;
}
