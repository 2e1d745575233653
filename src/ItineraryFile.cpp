// itineraries.csv and sol_itineraries.csv, line-wise, one itinerary a line:
//   number type price size {flight dd/mm/yy cabin | cancelled}...
//   10 A 250.50 3 1001 01/03/08 E 1002 01/03/08 B
// number and segment flight: number words; price: in-stream decimal; size: in-stream integer. A
// "cancelled" word adds no segment, so an itinerary of the solution that is only "cancelled" has
// none. Blank lines are skipped; the data ends at a line whose first word is "#".

#include "ReaderSupport.h"
#include "Readers.h"

namespace ZORLAN {

bool readItineraries(const std::string& path, DiagnosticSink& sink, std::vector<Itinerary>& itineraries,
                     std::vector<int>* lines) {
    std::string contents;
    if (!openInput(path, sink, contents)) {
        return false;
    }
    itineraries.reserve(itineraries.size() + expectedRecords(contents, 16));
    std::vector<Segment> segments; // reused; each itinerary keeps an exact-size copy
    LineReader reader(contents);
    std::string_view line;
    while (reader.nextLine(line)) {
        TextCursor cursor(line, path, reader.lineNumber());
        cursor.beginRecord();
        std::string_view numberWord;
        if (!cursor.nextWord(numberWord)) {
            continue; // blank line
        }
        if (numberWord == "#") {
            warnTextAfterMarker(sink, path, reader.lineNumber(), reader.rest());
            break;
        }
        Itinerary itinerary;
        try {
            const std::string type(cursor.requireWord());
            const double price = cursor.requireDecimal();
            const int size = cursor.requireInteger();
            itinerary = Itinerary(numberWordAt(cursor.place(), numberWord), type, price, size);

            segments.clear();
            std::string_view flightWord;
            while (cursor.nextWord(flightWord)) {
                if (flightWord == "cancelled") {
                    continue;
                }
                const int flightNumber = numberWordAt(cursor.place(), flightWord);
                const std::string_view dateText = cursor.requireWord();
                const SourcePlace datePlace = cursor.place();
                const std::string cabin(cursor.requireWord());
                segments.emplace_back(flightNumber, dateAt(datePlace, dateText), cabin);
            }
        } catch (const InputError& error) {
            rethrowInRecord(error, cursor);
        }
        itinerary.setItinerarySegmentList(std::vector<Segment>(segments.begin(), segments.end()));
        itineraries.push_back(std::move(itinerary));
        noteLine(lines, reader.lineNumber());
    }
    return true;
}

} // namespace ZORLAN
