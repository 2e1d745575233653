// A whole evaluation. The input holds the eleven files in reading order, separated by "%%":
// flights, airports, dist, itineraries, sol_itineraries, rotations, aircraft, sol_rotations,
// alt_flights, position, config. A piece that is exactly "(absent)", and every file after the
// last piece, is left out of the directory.
//
// Lines may end in CRLF, so an input without carriage returns is evaluated a second time with
// every line feed saved as CRLF: the output and the input error, if any, must not change.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "FuzzSupport.h"
#include "domain/CostModel.h"
#include "evaluate/Instance.h"
#include "output/CostReport.h"

namespace {

struct Outcome {
    std::string out;
    std::string error; // "<path>:<line>: <problem>" of an input error; the quoted text may differ
};

// The checker's run, its standard output and standard error kept apart.
Outcome evaluate() {
    std::ostringstream out;
    std::ostringstream warnings;
    ZORLAN::TextDiagnosticSink sink(out, warnings);
    Outcome outcome;
    try {
        const ZORLAN::Instance instance =
            ZORLAN::loadInstance(ZORLAN::InputLocation::oneDirectory(fuzzing::scratchDirectory()), sink);
        ZORLAN::writeCostReport(out, ZORLAN::evaluateCosts(instance, sink));
    } catch (const ZORLAN::InputError& error) {
        fuzzing::checkInputErrorMessage(error);
        const std::string message = error.what();
        outcome.error = message.substr(0, message.find('"'));
    }
    outcome.out = out.str();
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    fuzzing::writeRunInput(input, false);
    const Outcome withLf = evaluate();
    if (input.find('\r') != std::string_view::npos) {
        return 0;
    }
    fuzzing::writeRunInput(input, true);
    const Outcome withCrlf = evaluate();
    if (withLf.out != withCrlf.out || withLf.error != withCrlf.error) {
        std::fprintf(stderr, "CRLF line ends change the run.\n--- LF: %s\n%s\n--- CRLF: %s\n%s\n", withLf.error.c_str(),
                     withLf.out.c_str(), withCrlf.error.c_str(), withCrlf.out.c_str());
        std::abort();
    }
    return 0;
}
