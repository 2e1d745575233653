// position.csv, line-wise: the aircraft types expected at each airport at the window's end.
//   airport {model first/business/economy count}...      CDG A320 0/12/150 2 A321 0/16/180 1
// The seats are three pieces between "/", read as number words; the count is an in-stream
// integer. An entry whose model is "#" ends its line, and so does an entry without its seats. An
// entry with fewer than three seat pieces, or whose count does not begin with a number (or is
// missing at the end of the line), is left out with a warning and the line goes on. A later line
// for the same airport replaces the earlier one. Blank lines are skipped; the data ends at a line
// whose first word is "#".

#include "domain/ListIndex.h"
#include "read/ReaderSupport.h"
#include "read/Readers.h"

namespace ZORLAN {

bool readAircraftPositions(const std::string& path, DiagnosticSink& sink, AircraftPositionsMap& positions,
                           const std::vector<Aircraft>& aircraftList) {
    InputText contents;
    if (!openInput(path, sink, contents)) {
        return false;
    }
    const ListIndex<std::string_view> aircraftByModel(aircraftList,
                                                      [](const Aircraft& a) { return std::string_view(a.getModel()); });
    LineReader reader(contents);
    std::string_view line;
    while (reader.nextLine(line)) {
        TextCursor cursor(line, path, reader.lineNumber());
        cursor.beginRecord();
        std::string_view airportCode;
        if (!cursor.nextWord(airportCode)) {
            continue;
        }
        if (airportCode == "#") {
            warnTextAfterMarker(sink, path, reader.lineNumber(), reader.rest());
            break;
        }
        std::vector<std::pair<Aircraft, int>> expected;
        try {
            std::string_view model;
            std::string_view configuration;
            while (cursor.nextWord(model) && model != "#" && cursor.nextWord(configuration)) {
                const SourcePlace configurationPlace = cursor.place();
                int count = 0;
                const bool counted = cursor.tryInteger(count);
                std::string_view countWord;
                const bool countGiven = counted || cursor.nextWord(countWord);
                const std::vector<std::string_view> seats = splitAtAny(configuration, "/");
                if (seats.size() < 3) {
                    warnInput(sink, configurationPlace, "invalid configuration", configuration, "entry not read");
                    continue;
                }
                if (!countGiven) {
                    warnInput(sink, configurationPlace, "incomplete entry",
                              std::string(model) + " " + std::string(configuration), "entry not read");
                    continue;
                }
                if (!counted) {
                    warnInput(sink, cursor.place(), "invalid count", countWord, "entry not read");
                    continue;
                }
                const int first = numberWordAt(configurationPlace, seats[0]);
                const int business = numberWordAt(configurationPlace, seats[1]);
                const int economy = numberWordAt(configurationPlace, seats[2]);
                const long long withModel = aircraftByModel.first(model);
                const std::string familyName =
                    withModel < 0 ? std::string() : aircraftList[static_cast<std::size_t>(withModel)].getFamily();
                expected.emplace_back(Aircraft(std::string(model), familyName, first, business, economy), count);
            }
        } catch (const InputError& error) {
            rethrowInRecord(error, cursor);
        }
        positions[std::string(airportCode)] = std::move(expected);
    }
    return true;
}

} // namespace ZORLAN
