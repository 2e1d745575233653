// gen_instance <directory> <size> [seed] [--duplicates | --feasible]
// Writes one generated instance and its solution into <directory>.

#include "InstanceGenerator.h"

#include <charconv>
#include <chrono>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Printed to stdout for --help and -h, and to stderr with exit code 2 when arguments are rejected.
constexpr const char* kUsage = "usage: gen_instance <directory> <size> [seed] [--duplicates | --feasible]\n"
                               "       gen_instance --version\n"
                               "  size 1 is a few hundred flights, size 100 about 60,000 (1..1000)\n"
                               "  --duplicates  repeat a few keys that readers resolve by their first occurrence\n"
                               "  --feasible    a solution that breaks no feasibility rule of the audit\n";

// Accepts only a whole decimal number filling the text. "12x" fails because ptr stops at 'x', and
// an out-of-range value fails through ec. Leading '+' or whitespace is rejected.
template <typename Number>
bool parseWhole(const std::string& text, Number& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

} // namespace

// Flags may appear anywhere among the arguments. --version and --help exit 0 at once, before the
// positional arguments are checked.
int main(int argc, char** argv) {
    std::vector<std::string> positional;
    instance_generator::InstanceOptions options;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--duplicates") {
            options.duplicates = true;
        } else if (argument == "--feasible") {
            options.feasible = true;
        } else if (argument == "--version") {
            std::cout << "gen_instance " << instance_generator::kGeneratorVersion << '\n';
            return 0;
        } else if (argument == "--help" || argument == "-h") {
            std::cout << kUsage;
            return 0;
        } else {
            positional.push_back(argument);
        }
    }
    // The directory and size are required and the seed is optional. Size must lie in 1..1000 and
    // the two mode flags exclude each other; "-1" may parse but then fails the range test.
    if (positional.size() < 2 || positional.size() > 3 || !parseWhole(positional[1], options.size) ||
        options.size < 1 || options.size > 1000 || (options.duplicates && options.feasible) ||
        (positional.size() == 3 && !parseWhole(positional[2], options.seed))) {
        std::cerr << kUsage;
        return 2;
    }

    // Only writeInstance is timed. Any std::exception it throws is reported on stderr with exit
    // code 1, separate from the usage error code 2.
    try {
        const auto start = std::chrono::steady_clock::now();
        const instance_generator::InstanceSummary summary = instance_generator::writeInstance(positional[0], options);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        std::cout << positional[0] << ": size " << options.size << ", seed " << options.seed
                  << (options.duplicates ? ", with duplicates" : "") << (options.feasible ? ", feasible" : "") << '\n'
                  << "  " << summary.airports << " airports, " << summary.aircraft << " aircraft, " << summary.flights
                  << " flights, " << summary.itineraries << " itineraries, " << summary.disruptedFlights
                  << " disrupted flights\n"
                  << "  solution: " << summary.solutionRotations << " rotations (" << summary.delayedFlights
                  << " delayed, " << summary.reassignedFlights << " reassigned, " << summary.cancelledFlights
                  << " cancelled, " << summary.newFlights << " new); itineraries " << summary.reroutedItineraries
                  << " rerouted, " << summary.misroutedItineraries << " misrouted, " << summary.downgradedItineraries
                  << " downgraded, " << summary.cancelledItineraries << " cancelled\n"
                  << "  " << summary.bytes << " bytes in " << elapsed.count() << " s\n";
    } catch (const std::exception& error) {
        std::cerr << "gen_instance: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
