#ifndef ZORLAN_INPUTFILES_H
#define ZORLAN_INPUTFILES_H

// The eleven input files and where a run finds them. Header-only and dependency-free so that
// the generator, the benchmark and the fuzz corpus tools use the very same table.

#include <array>
#include <string>
#include <string_view>

namespace ZORLAN {

enum class InputFile {
    Flights,
    Airports,
    Distances,
    Itineraries,
    SolutionItineraries,
    Rotations,
    Aircraft,
    SolutionRotations,
    AltFlights,
    Positions,
    Config,
};

struct InputFileEntry {
    InputFile file;
    std::string_view name; // begins with "/", appended to a directory as it stands
    bool solution;         // produced by the optimiser rather than part of the instance
};

// In the order a run reads them.
inline constexpr std::array<InputFileEntry, 11> kInputFiles{{
    {InputFile::Flights, "/flights.csv", false},
    {InputFile::Airports, "/airports.csv", false},
    {InputFile::Distances, "/dist.csv", false},
    {InputFile::Itineraries, "/itineraries.csv", false},
    {InputFile::SolutionItineraries, "/sol_itineraries.csv", true},
    {InputFile::Rotations, "/rotations.csv", false},
    {InputFile::Aircraft, "/aircraft.csv", false},
    {InputFile::SolutionRotations, "/sol_rotations.csv", true},
    {InputFile::AltFlights, "/alt_flights.csv", false},
    {InputFile::Positions, "/position.csv", false},
    {InputFile::Config, "/config.csv", false},
}};

inline constexpr const InputFileEntry& inputFileEntry(InputFile file) {
    return kInputFiles[static_cast<std::size_t>(file)];
}

// Instance files from one directory, solution files from another (the same one for the checker).
struct InputLocation {
    std::string instanceDirectory;
    std::string solutionDirectory;

    static InputLocation oneDirectory(const std::string& directory) { return InputLocation{directory, directory}; }
    const std::string& directoryOf(InputFile file) const {
        return inputFileEntry(file).solution ? solutionDirectory : instanceDirectory;
    }
    std::string pathOf(InputFile file) const { return directoryOf(file) + std::string(inputFileEntry(file).name); }
};

} // namespace ZORLAN

#endif
