#ifndef ZORLAN_READERS_H
#define ZORLAN_READERS_H

// The readers of the eleven input files, one per file (sol_rotations.csv has two readings). The
// grammar of each file is at the top of its unit:
//   ScheduleFiles.cpp   flights.csv, airports.csv, alt_flights.csv
//   RotationFiles.cpp   rotations.csv, sol_rotations.csv (rotation list and aircraft assignment)
//   ItineraryFile.cpp   itineraries.csv, sol_itineraries.csv
//   DistanceFile.cpp    dist.csv (the table: DistanceTable.h)
//   AircraftFile.cpp    aircraft.csv
//   PositionFile.cpp    position.csv
//   CostConfigFile.cpp  config.csv
//
// Every reader takes the path as its caller formed it and the sink for what it has to say; the
// readers of the two solution files also take a text given in memory in place of the file. A file
// that cannot be opened is reported to the sink (FileNotOpened) and the reader returns false,
// leaving its collection as it was. A run-ending input error is thrown as InputError. Readers
// append to the collection they are given; `lines`, where given, receives for every record
// appended the 1-based line on which the record began.
//
// Every file may begin with one UTF-8 byte-order mark, which is dropped. Lines holding something
// after the end-of-data marker are not read; the reader says so with one TextAfterMarker warning
// (sol_rotations.csv: its line-wise reading). A run-ending error names where its record began when
// that is another line, and hints that fields are not separated by commas when its record holds one.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/Aircraft.h"
#include "domain/AircraftPositions.h"
#include "domain/Airport.h"
#include "domain/AltFlight.h"
#include "domain/CostModel.h"
#include "domain/Flight.h"
#include "domain/Itinerary.h"
#include "domain/ListIndex.h"
#include "domain/Rotation.h"
#include "read/DistanceTable.h"
#include "text/Diagnostics.h"
#include "text/TextReader.h"

namespace ZORLAN {

bool readFlights(const std::string& path, DiagnosticSink& sink, std::vector<Flight>& flights,
                 std::vector<int>* lines = nullptr);
bool readAirports(const std::string& path, DiagnosticSink& sink, std::vector<Airport>& airports);
bool readAltFlights(const std::string& path, DiagnosticSink& sink, std::vector<AltFlight>& altFlights,
                    std::vector<int>* lines = nullptr);

// rotations.csv: each rotation's flight is the first of `flights` with its number.
bool readPlannedRotations(const std::string& path, DiagnosticSink& sink, std::vector<Rotation>& rotations,
                          const std::vector<Flight>& flights, std::vector<int>* lines = nullptr);
// sol_rotations.csv as a list of rotations, each flight built from its own line.
bool readSolutionRotations(const InputSource& source, DiagnosticSink& sink, std::vector<Rotation>& rotations,
                           std::vector<int>* lines = nullptr);
// sol_rotations.csv as the aircraft assignment: every aircraft's rotation list becomes its rows in
// departure order; rows marked "cancelled" are appended to `cancelled`. With `lastOnly`, each list
// keeps only its last rotation in that order (all a reader of where each aircraft ends needs); every
// row is read and converted as before, the whole list never held.
bool readSolutionAssignment(const InputSource& source, DiagnosticSink& sink, std::vector<Aircraft>& aircraftList,
                            std::vector<Rotation>& cancelled, std::vector<int>* cancelledLines = nullptr,
                            bool lastOnly = false);

// The same assignment taken from `rows`, what the line-wise reading gave for `contents` (the file's
// text without its byte-order mark), when the word stream would read exactly those rows: each line
// before the marker one row of eight words, its first and sixth read whole as numbers, and the
// marker's line beginning with the word "#". Nothing else is said. False, and nothing changed,
// when the text is not of that form: the assignment is then read from it. `lastOnly` as above.
bool assignSolutionRowsAsRead(std::string_view contents, const std::vector<Rotation>& rows,
                              std::vector<Aircraft>& aircraftList, std::vector<Rotation>& cancelled,
                              std::vector<int>* cancelledLines = nullptr, bool lastOnly = false);
// The same in two steps, so that the first can run before aircraft.csv is read: `plan` checks the
// text's form (false when it does not allow the rows to be taken) and, with `lastOnly`, works out
// each aircraft number's last row in departure order, most of the work; `assign` gives the rows
// to the aircraft. `rows` must not change between the two.
class SolutionRowAssignment {
public:
    bool plan(std::string_view contents, const std::vector<Rotation>& rows, bool lastOnly);
    bool planned() const { return rowsByAircraft.has_value(); }
    void assign(const std::vector<Rotation>& rows, std::vector<Aircraft>& aircraftList,
                std::vector<Rotation>& cancelled, std::vector<int>* cancelledLines = nullptr) const;

private:
    std::vector<int> rowLines;                                 // each row's line
    std::optional<ListIndex<std::string_view>> rowsByAircraft; // keys viewed in the rows
    bool lastOfEach = false;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> lastRows; // each number's first row and its last
};
// The assignment after the line-wise reading has given `rows` from the same source: taken from the
// rows when the text allows it (as above), read from the text otherwise. A million rows then are
// not held a third time, as the word stream's row starts, while the aircraft's lists are built.
bool assignSolutionRowsOrRead(const InputSource& source, DiagnosticSink& sink, const std::vector<Rotation>& rows,
                              std::vector<Aircraft>& aircraftList, std::vector<Rotation>& cancelled,
                              std::vector<int>* cancelledLines = nullptr, bool lastOnly = false);

bool readItineraries(const InputSource& source, DiagnosticSink& sink, std::vector<Itinerary>& itineraries,
                     std::vector<int>* lines = nullptr);
// The itinerary lines of `text` that begin in [from, to), `from` being the start of a line after
// `linesBefore` lines, each itinerary handed to `take` with its line as it is read: a program that
// prices them at once need not keep them. False when the end-of-data marker ends the data there.
// `passed`, when given, is told now and then (about every 256 KiB) where the next line begins: the
// text before it is not read again.
using ItineraryTaker = std::function<void(Itinerary&& itinerary, int line)>;
using ReadingPassed = std::function<void(std::size_t offset)>;
bool readItineraryLines(std::string_view text, std::size_t from, std::size_t to, int linesBefore,
                        const std::string& path, DiagnosticSink& sink, const ItineraryTaker& take,
                        const ReadingPassed& passed = ReadingPassed());

bool readDistances(const std::string& path, DiagnosticSink& sink, DistanceTable& distances);

// aircraft.csv; each aircraft then takes, in file order, the planned rotations that name it.
bool readAircraft(const std::string& path, DiagnosticSink& sink, std::vector<Aircraft>& aircraftList,
                  const std::vector<Rotation>& initialRotations, std::vector<int>* lines = nullptr);

// position.csv; families are those of the first aircraft of each model.
bool readAircraftPositions(const std::string& path, DiagnosticSink& sink, AircraftPositionsMap& positions,
                           const std::vector<Aircraft>& aircraftList);

// config.csv into `config`: a line read replaces what its groups name and leaves the rest.
bool readCostConfig(const std::string& path, DiagnosticSink& sink, CostConfig& config);

} // namespace ZORLAN

#endif
