// flights.csv, airports.csv and alt_flights.csv: the schedule, the airports, the disrupted flights.
//
//   flights.csv      word stream, six words a record wherever the line ends fall:
//                      number origin destination departure arrival value
//                      1001 CDG NCE 23:30 01:05+1 0
//                    number: number word; times: schedule form (any day suffix adds 24 hours
//                    once); value: in-stream integer. Ends at a record whose first word is "#".
//                    An error names where its record began when that is another line.
//   airports.csv     line-wise: code [ignored words...]; ends at a line whose first word is "#".
//                    A blank line gives an airport with an empty code.
//   alt_flights.csv  word stream, three words a record: number dd/mm/yy delay (-1: cancelled);
//                    ends at a record whose first word is "#".

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "read/ReaderSupport.h"
#include "read/Readers.h"

namespace ZORLAN {

using boost::posix_time::time_duration;

bool readFlights(const std::string& path, DiagnosticSink& sink, std::vector<Flight>& flights, std::vector<int>* lines) {
    InputText contents;
    if (!openInput(path, sink, contents)) {
        return false;
    }
    const std::size_t expected = expectedRecords(contents, 20); // counted once: it passes the whole text
    flights.reserve(flights.size() + expected);
    reserveLines(lines, expected);
    forEachStreamRecord(contents, path, sink, lines, [&](TextCursor& cursor, std::string_view numberWord) {
        const SourcePlace numberPlace = cursor.place();
        const std::string origin(cursor.requireWord());
        const std::string destination(cursor.requireWord());
        const std::string_view departureText = cursor.requireWord();
        const SourcePlace departurePlace = cursor.place();
        const std::string_view arrivalText = cursor.requireWord();
        const SourcePlace arrivalPlace = cursor.place();
        const int trailingValue = cursor.requireInteger();

        const int number = numberWordAt(numberPlace, numberWord);
        const time_duration departure = scheduleTimeAt(departurePlace, departureText);
        const time_duration arrival = scheduleTimeAt(arrivalPlace, arrivalText);
        flights.emplace_back(number, origin, destination, departure, arrival, arrival - departure, trailingValue);
    });
    return true;
}

bool readAirports(const std::string& path, DiagnosticSink& sink, std::vector<Airport>& airports) {
    InputText contents;
    if (!openInput(path, sink, contents)) {
        return false;
    }
    airports.reserve(airports.size() + expectedRecords(contents, 2)); // a code and a line feed
    // The text read is given back as the list grows (every 256 KiB): a million codes would
    // otherwise hold both.
    const std::string_view text = contents;
    std::size_t nextForgotten = std::size_t(1) << 18;
    LineReader reader(text);
    std::string_view line;
    while (reader.nextLine(line)) {
        const std::size_t lineStart = static_cast<std::size_t>(line.data() - text.data());
        if (lineStart >= nextForgotten) {
            contents.forget(0, lineStart);
            nextForgotten = lineStart + (std::size_t(1) << 18);
        }
        TextCursor cursor(line, path, reader.lineNumber());
        std::string_view code;
        cursor.nextWord(code);
        if (code == "#") {
            warnTextAfterMarker(sink, path, reader.lineNumber(), reader.rest());
            break;
        }
        Airport airport;
        airport.setIataCode(std::string(code));
        airports.push_back(airport);
    }
    return true;
}

bool readAltFlights(const std::string& path, DiagnosticSink& sink, std::vector<AltFlight>& altFlights,
                    std::vector<int>* lines) {
    InputText contents;
    if (!openInput(path, sink, contents)) {
        return false;
    }
    forEachStreamRecord(contents, path, sink, lines, [&](TextCursor& cursor, std::string_view numberWord) {
        const int number = numberWordAt(cursor.place(), numberWord);
        const std::string_view dateText = cursor.requireWord();
        const SourcePlace datePlace = cursor.place();
        const int delay = cursor.requireInteger();
        altFlights.emplace_back(number, dateAt(datePlace, dateText), delay);
    });
    return true;
}

} // namespace ZORLAN
