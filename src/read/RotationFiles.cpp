// rotations.csv and sol_rotations.csv.
//
//   rotations.csv      line-wise: flight dd/mm/yy aircraft              1001 01/03/08 AC01
//                      flight: in-stream integer, which must name a flight of flights.csv (the
//                      rotation's flight is the first with that number). A line without its
//                      aircraft word is a rotation of no aircraft (""). Ends at a line whose first
//                      character is "#"; a blank line is a record cut short.
//   sol_rotations.csv  eight fields a row:
//                        flight origin destination departure arrival value dd/mm/yy aircraft
//                        1001 CDG NCE 23:30 01:05+1 0 01/03/08 AC01
//                      times in the solution form (hh:mm+d adds d days); the aircraft word may be
//                      "cancelled". Read twice:
//                      - line-wise into the solution rotations, the flight built from the row;
//                        ends at a line whose first character is "#";
//                      - as a word stream into the aircraft assignment (each aircraft's rows in
//                        departure order) and the cancelled rows; ends at a row whose first word
//                        is "#". A row of fewer than eight words would shift every later row onto
//                        other aircraft, so the line-wise reading rejects it first.

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "domain/ListIndex.h"
#include "read/ExchangeSort.h"
#include "read/ReaderSupport.h"
#include "read/Readers.h"

namespace ZORLAN {

using boost::gregorian::date;
using boost::posix_time::time_duration;

namespace {

// The eight fields of a sol_rotations.csv row as the assignment reads them, words as they stand.
struct SolutionRow {
    std::string_view numberWord;
    std::string_view origin;
    std::string_view destination;
    std::string_view departure;
    std::string_view arrival;
    int trailingValue = 0;
    std::string_view dateText;
    std::string_view aircraftNumber;
    int numberLine = 0;
    int departureLine = 0;
    int arrivalLine = 0;
    int dateLine = 0;
};

// Reads the row whose first word the cursor has just read.
void readSolutionRow(TextCursor& cursor, std::string_view numberWord, SolutionRow& row) {
    row.numberWord = numberWord;
    row.numberLine = cursor.place().line;
    row.origin = cursor.requireWord();
    row.destination = cursor.requireWord();
    row.departure = cursor.requireWord();
    row.departureLine = cursor.place().line;
    row.arrival = cursor.requireWord();
    row.arrivalLine = cursor.place().line;
    row.trailingValue = cursor.requireInteger();
    row.dateText = cursor.requireWord();
    row.dateLine = cursor.place().line;
    row.aircraftNumber = cursor.requireWord();
}

// Where a row starts, to read it again when an aircraft takes it: keeps large files cheap.
struct RowStart {
    std::size_t offset;
    int line;
    std::string_view aircraftNumber;
};

Rotation rotationOfRow(TextCursor& cursor, const std::string& path) {
    std::string_view numberWord;
    cursor.nextWord(numberWord);
    SolutionRow row;
    readSolutionRow(cursor, numberWord, row);

    const int number = numberWordAt(SourcePlace{&path, row.numberLine}, row.numberWord);
    const time_duration departure = solutionTimeAt(SourcePlace{&path, row.departureLine}, row.departure);
    const time_duration arrival = solutionTimeAt(SourcePlace{&path, row.arrivalLine}, row.arrival);
    const Flight flight(number, std::string(row.origin), std::string(row.destination), departure, arrival,
                        arrival - departure, row.trailingValue);
    return Rotation(number, dateAt(SourcePlace{&path, row.dateLine}, row.dateText), flight);
}

Rotation rotationOfRow(std::string_view contents, const RowStart& start, const std::string& path) {
    TextCursor cursor(contents.substr(start.offset), path, start.line);
    cursor.beginRecord();
    try {
        return rotationOfRow(cursor, path);
    } catch (const InputError& error) {
        rethrowInRecord(error, cursor);
    }
}

boost::posix_time::ptime departureMoment(const Rotation& rotation) {
    return boost::posix_time::ptime(rotation.getRotationDate(), rotation.getRotationFlight().getDepTime());
}

// Orders items by their departure (`momentOf(item)`) exactly as this exchange sort does: for each
// position i, every later position j whose departure is strictly earlier swaps with i.
template <class Item, class MomentOf>
void sortByDeparture(std::vector<Item>& rotations, const MomentOf& momentOf) {
    std::vector<boost::posix_time::ptime> moments;
    moments.reserve(rotations.size());
    for (const Item& rotation : rotations) {
        moments.push_back(momentOf(rotation));
    }
    if (std::is_sorted(moments.begin(), moments.end())) {
        return; // the exchange sort swaps nothing
    }
    std::vector<std::size_t> order(rotations.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return moments[a] < moments[b]; });
    bool tied = false;
    for (std::size_t i = 1; i < order.size() && !tied; ++i) {
        tied = moments[order[i - 1]] == moments[order[i]];
    }
    if (!tied) {
        // With distinct moments every correct sort gives the one ascending order.
        std::vector<Item> sorted;
        sorted.reserve(rotations.size());
        for (std::size_t i : order) {
            sorted.push_back(rotations[i]);
        }
        rotations.swap(sorted);
        return;
    }
    // Ties: equal moments end in the order only the exchange sort itself gives.
    if (std::none_of(moments.begin(), moments.end(), [](const boost::posix_time::ptime& m) { return m.is_special(); })) {
        std::vector<std::size_t>().swap(order); // held no longer than the scan held it
        const boost::posix_time::ptime epoch(boost::gregorian::date(1970, 1, 1));
        std::vector<long long> keys;
        keys.reserve(moments.size());
        for (const boost::posix_time::ptime& moment : moments) {
            keys.push_back(static_cast<long long>((moment - epoch).ticks()));
        }
        std::vector<boost::posix_time::ptime>().swap(moments);
        exchangeSort(std::move(keys), [&rotations](std::size_t i, std::size_t j) { std::swap(rotations[i], rotations[j]); });
        return;
    }
    for (std::size_t i = 0; i < rotations.size(); ++i) {
        for (std::size_t j = i + 1; j < rotations.size(); ++j) {
            if (moments[j] < moments[i]) {
                std::swap(rotations[i], rotations[j]);
                std::swap(moments[i], moments[j]);
            }
        }
    }
}

// Every aircraft's rotation list becomes `listOf(aircraft)`, but that an aircraft whose number is
// repeated takes the list of the first with it.
template <class ListOf>
void setRotationLists(std::vector<Aircraft>& aircraftList, const ListOf& listOf) {
    const ListIndex<std::string_view> aircraftByNumber(
        aircraftList, [](const Aircraft& a) { return std::string_view(a.getNumber()); });
    for (std::size_t i = 0; i < aircraftList.size(); ++i) {
        Aircraft& aircraft = aircraftList[i];
        const long long first = aircraftByNumber.first(aircraft.getNumber());
        if (first >= 0 && static_cast<std::size_t>(first) < i) {
            std::vector<Rotation> same(aircraftList[static_cast<std::size_t>(first)].getRotationList());
            aircraft.setRotationList(std::move(same));
            continue;
        }
        aircraft.setRotationList(listOf(aircraft));
    }
}

// Every aircraft's rotation list becomes the rows `rowsByAircraft` gives for its number, each formed
// by `takeRow(index)`, in departure order (with `lastOnly`, the last of them alone); an aircraft
// whose number is repeated takes the list of the first with it.
template <class TakeRow>
void assignToAircraft(const ListIndex<std::string_view>& rowsByAircraft, std::vector<Aircraft>& aircraftList,
                      bool lastOnly, const TakeRow& takeRow) {
    setRotationLists(aircraftList, [&](const Aircraft& aircraft) {
        std::size_t count = 0;
        rowsByAircraft.forEach(aircraft.getNumber(), [&](std::size_t) { ++count; });
        std::vector<Rotation> rotations;
        rotations.reserve(count); // the aircraft keeps this very list
        rowsByAircraft.forEach(aircraft.getNumber(), [&](std::size_t index) { rotations.push_back(takeRow(index)); });
        sortByDeparture(rotations, departureMoment);
        if (lastOnly && rotations.size() > 1) {
            std::vector<Rotation> last;
            last.push_back(std::move(rotations.back()));
            rotations.swap(last);
        }
        return rotations;
    });
}

} // namespace

bool readPlannedRotations(const std::string& path, DiagnosticSink& sink, std::vector<Rotation>& rotations,
                          const std::vector<Flight>& flights, std::vector<int>* lines) {
    InputText contents;
    if (!openInput(path, sink, contents)) {
        return false;
    }
    const ListIndex<int> flightIndex(flights, [](const Flight& f) { return f.getFlightNumber(); });
    const std::size_t expected = expectedRecords(contents, 16); // counted once: it passes the whole text
    rotations.reserve(rotations.size() + expected);
    reserveLines(lines, expected);
    forEachLineRecord(contents, path, sink, lines, [&](TextCursor& cursor) {
        const int number = cursor.requireInteger();
        const std::string_view dateText = cursor.requireWord();
        std::string_view aircraftWord; // none: a rotation of no aircraft
        cursor.nextWord(aircraftWord);
        const date day = dateAt(cursor.place(), dateText);
        const long long found = flightIndex.first(number);
        if (found < 0) {
            cursor.fail("unknown flight", std::to_string(number));
        }
        rotations.emplace_back(number, day, flights[static_cast<std::size_t>(found)], std::string(aircraftWord));
    });
    return true;
}

bool readSolutionRotations(const InputSource& source, DiagnosticSink& sink, std::vector<Rotation>& rotations,
                           std::vector<int>* lines) {
    const std::string& path = source.path;
    InputText contents;
    if (!openInput(source, sink, contents)) {
        return false;
    }
    const std::size_t expected = expectedRecords(contents, 16); // counted once: it passes the whole text
    rotations.reserve(rotations.size() + expected);
    reserveLines(lines, expected);
    // A text after the marker is said once for the file: the assignment reading stops at the same
    // marker.
    forEachLineRecord(contents, path, sink, lines, [&](TextCursor& cursor) {
        const int number = cursor.requireInteger();
        const std::string origin(cursor.requireWord());
        const std::string destination(cursor.requireWord());
        const std::string_view departureText = cursor.requireWord();
        const std::string_view arrivalText = cursor.requireWord();
        const int trailingValue = cursor.requireInteger();
        const std::string_view dateText = cursor.requireWord();
        const std::string aircraftNumber(cursor.requireWord());
        const SourcePlace place = cursor.place();

        const time_duration departure = solutionTimeAt(place, departureText);
        const time_duration arrival = solutionTimeAt(place, arrivalText);
        const Flight flight(number, origin, destination, departure, arrival, arrival - departure, trailingValue);
        rotations.emplace_back(number, dateAt(place, dateText), flight, aircraftNumber);
    });
    return true;
}

bool readSolutionAssignment(const InputSource& source, DiagnosticSink& sink, std::vector<Aircraft>& aircraftList,
                            std::vector<Rotation>& cancelled, std::vector<int>* cancelledLines, bool lastOnly) {
    const std::string& path = source.path;
    InputText contents;
    if (!openInput(source, sink, contents, false)) { // the line-wise reading has warned
        return false;
    }
    // Rows are read once; a row's times and date are converted only when an aircraft, or the
    // cancelled list, takes it. Conversions run aircraft by aircraft, then for cancelled rows,
    // so the first invalid row reported is the one a reading per aircraft would meet first.
    const std::string firstTaker = aircraftList.empty() ? std::string("cancelled") : aircraftList.front().getNumber();
    std::vector<RowStart> rows;
    rows.reserve(expectedRecords(contents, 16)); // growing by doubling would hold it twice for a moment
    TextCursor cursor(contents, path);
    std::string_view numberWord;
    SolutionRow row;
    try {
        for (;;) {
            cursor.beginRecord();
            if (!cursor.nextWord(numberWord) || numberWord == "#") {
                break;
            }
            const RowStart start{cursor.recordOffset(), cursor.recordLineNumber(), std::string_view()};
            readSolutionRow(cursor, numberWord, row);
            rows.push_back(RowStart{start.offset, start.line, row.aircraftNumber});
        }
    } catch (const InputError& error) {
        // The rows of the first reading before the unreadable one were converted before it.
        for (const RowStart& start : rows) {
            if (start.aircraftNumber == firstTaker) {
                rotationOfRow(contents, start, path);
            }
        }
        rethrowInRecord(error, cursor);
    }

    const ListIndex<std::string_view> rowsByAircraft(rows, [](const RowStart& r) { return r.aircraftNumber; });
    assignToAircraft(rowsByAircraft, aircraftList, lastOnly,
                     [&](std::size_t index) { return rotationOfRow(contents, rows[index], path); });

    rowsByAircraft.forEach("cancelled", [&](std::size_t index) {
        cancelled.push_back(rotationOfRow(contents, rows[index], path));
        noteLine(cancelledLines, rows[index].line);
    });
    return true;
}

namespace {

// A word the in-stream integer reading takes whole: an optional sign and digits.
bool integerWord(std::string_view word) {
    std::size_t at = !word.empty() && (word[0] == '+' || word[0] == '-') ? 1 : 0;
    if (at == word.size()) {
        return false;
    }
    for (; at < word.size(); ++at) {
        if (word[at] < '0' || word[at] > '9') {
            return false;
        }
    }
    return true;
}

} // namespace

bool SolutionRowAssignment::plan(std::string_view contents, const std::vector<Rotation>& rows, bool lastOnly) {
    // The word stream meets the same rows when each line before the marker is one row of exactly
    // eight words whose two numbers are read whole, and the marker's line begins with the word "#".
    rowsByAircraft.reset();
    lastRows.clear();
    rowLines.clear();
    rowLines.reserve(rows.size());
    LineReader reader(contents);
    std::string_view line;
    while (reader.nextLine(line)) {
        if (startsWithMarker(line)) {
            if (line.size() > 1 && !isFieldSpace(line[1])) {
                return false;
            }
            break;
        }
        std::string_view words[9];
        std::size_t count = 0;
        for (std::size_t at = 0; count < 9;) {
            while (at < line.size() && isFieldSpace(line[at])) {
                ++at;
            }
            if (at == line.size()) {
                break;
            }
            const std::size_t begin = at;
            while (at < line.size() && !isFieldSpace(line[at])) {
                ++at;
            }
            words[count++] = line.substr(begin, at - begin);
        }
        if (count != 8 || !integerWord(words[0]) || !integerWord(words[5])) {
            rowLines = std::vector<int>();
            return false;
        }
        rowLines.push_back(reader.lineNumber());
    }
    if (rowLines.size() != rows.size()) {
        rowLines = std::vector<int>();
        return false;
    }

    rowsByAircraft.emplace(rows, [](const Rotation& r) { return std::string_view(r.getAircraftNumber()); });
    lastOfEach = lastOnly;
    if (!lastOnly) {
        return true; // each aircraft's rows are put in order as it takes them
    }
    // Each aircraft number's last row in departure order, by the first row with the number.
    std::vector<bool> grouped(rows.size(), false);
    std::vector<std::uint32_t> group;
    for (std::size_t head = 0; head < rows.size(); ++head) {
        if (grouped[head]) {
            continue;
        }
        group.clear();
        rowsByAircraft->forEach(rows[head].getAircraftNumber(), [&](std::size_t index) {
            grouped[index] = true;
            group.push_back(static_cast<std::uint32_t>(index));
        });
        sortByDeparture(group, [&rows](std::uint32_t index) { return departureMoment(rows[index]); });
        lastRows.emplace_back(static_cast<std::uint32_t>(head), group.back()); // in the order of the first rows
    }
    return true;
}

void SolutionRowAssignment::assign(const std::vector<Rotation>& rows, std::vector<Aircraft>& aircraftList,
                                   std::vector<Rotation>& cancelled, std::vector<int>* cancelledLines) const {
    // As readSolutionAssignment takes them, each row without its aircraft.
    const auto taken = [&rows](std::size_t index) {
        const Rotation& row = rows[index];
        return Rotation(row.getRotationFlightNumber(), row.getRotationDate(), row.getRotationFlight());
    };
    setRotationLists(aircraftList, [&](const Aircraft& aircraft) {
        const long long head = rowsByAircraft->first(aircraft.getNumber());
        std::vector<Rotation> rotations;
        if (head >= 0 && lastOfEach) {
            rotations.reserve(1); // the aircraft keeps this very list
            const auto last = std::lower_bound(lastRows.begin(), lastRows.end(),
                                               std::make_pair(static_cast<std::uint32_t>(head), std::uint32_t(0)));
            rotations.push_back(taken(last->second));
        } else if (head >= 0) {
            std::size_t count = 0;
            rowsByAircraft->forEach(aircraft.getNumber(), [&](std::size_t) { ++count; });
            rotations.reserve(count); // the aircraft keeps this very list
            rowsByAircraft->forEach(aircraft.getNumber(), [&](std::size_t index) { rotations.push_back(taken(index)); });
            sortByDeparture(rotations, departureMoment);
        }
        return rotations;
    });
    rowsByAircraft->forEach("cancelled", [&](std::size_t index) {
        cancelled.push_back(taken(index));
        noteLine(cancelledLines, rowLines[index]);
    });
}

bool assignSolutionRowsAsRead(std::string_view contents, const std::vector<Rotation>& rows,
                              std::vector<Aircraft>& aircraftList, std::vector<Rotation>& cancelled,
                              std::vector<int>* cancelledLines, bool lastOnly) {
    SolutionRowAssignment assignment;
    if (!assignment.plan(contents, rows, lastOnly)) {
        return false;
    }
    assignment.assign(rows, aircraftList, cancelled, cancelledLines);
    return true;
}

bool assignSolutionRowsOrRead(const InputSource& source, DiagnosticSink& sink, const std::vector<Rotation>& rows,
                              std::vector<Aircraft>& aircraftList, std::vector<Rotation>& cancelled,
                              std::vector<int>* cancelledLines, bool lastOnly) {
    {
        InputText contents;
        if (loadInput(source, contents, nullptr) &&
            assignSolutionRowsAsRead(contents.view(), rows, aircraftList, cancelled, cancelledLines, lastOnly)) {
            return true;
        }
    } // the text let go before the reading loads it again
    return readSolutionAssignment(source, sink, aircraftList, cancelled, cancelledLines, lastOnly);
}

} // namespace ZORLAN
