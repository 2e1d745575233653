/*
 * Loads the scheduling inputs (flights, airports, disrupted flights, rotations, itineraries,
 * aircraft, solution rotations and airport positions) from text files and appends them to the
 * caller's containers. Each loader reads the whole file into a string and walks it with
 * TextCursor, either as one stream of words or one line at a time. A loader stops at a "#" marker
 * or at the end of the text, and converts each word with helpers that report the file and line of
 * the bad word. Some loaders need earlier results: the directory form of completeRotationList
 * needs the flights, completeAircraftList hands out already loaded rotations, and the solution and
 * position readers look up aircraft already listed. A file that cannot be loaded is reported and
 * gives -1.
 */
#include "DataManager.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "BomHelper.h"
#include "Const.h"
#include "DateTimeText.h"
#include "ListIndex.h"
#include "TextReader.h"

namespace ZORLAN {

using boost::gregorian::date;
using boost::posix_time::time_duration;

namespace {

// Tests only the first character, so a line reading "#end" also ends a rotation file, while an
// empty line is not a marker.
bool startsWithMarker(std::string_view line) { return !line.empty() && line.front() == '#'; }

// Room for one record a line, so large lists grow once; no more than records of the shortest
// sensible length could fill, so a file of blank lines reserves little.
std::size_t expectedRecords(std::string_view contents, std::size_t shortestRecord) {
    // Adds one because the last line may have no newline; for example 100 bytes holding 9 newlines
    // and a shortest record of 16 give min(10, 100/16+1) = min(10, 7) = 7.
    const auto lines = static_cast<std::size_t>(std::count(contents.begin(), contents.end(), '\n')) + 1;
    return std::min(lines, contents.size() / shortestRecord + 1);
}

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
    // The line numbers are taken from the cursor right after each word is read, so a conversion
    // that runs later still names the line of its own word.
    int numberLine = 0;
    int departureLine = 0;
    int arrivalLine = 0;
    int dateLine = 0;
};

// Reads the row whose first word the cursor has just read.
void readSolutionRow(TextCursor& cursor, std::string_view numberWord, SolutionRow& row) {
    row.numberWord = numberWord;
    // Read before any later word, so this is the line where the number word itself sits.
    row.numberLine = cursor.place().line;
    row.origin = cursor.requireWord();
    row.destination = cursor.requireWord();
    row.departure = cursor.requireWord();
    row.departureLine = cursor.place().line;
    row.arrival = cursor.requireWord();
    row.arrivalLine = cursor.place().line;
    // Read as an integer at once, so a bad value here fails while the row is read, not when it is
    // converted later.
    row.trailingValue = cursor.requireInteger();
    row.dateText = cursor.requireWord();
    row.dateLine = cursor.place().line;
    row.aircraftNumber = cursor.requireWord();
}

// Where a row starts, to read it again when an aircraft takes it: keeps large files cheap.
struct RowStart {
    // Offset into the loaded contents string at the start of the record; rotationOfRow takes a
    // substring from here, so the contents must stay unchanged while rows are used.
    std::size_t offset;
    int line;
    std::string_view aircraftNumber;
};

// Reads a row a second time from its stored start, with a cursor seeded with the row's line so
// errors name the right place in the file. The number and both times are converted through the
// place helpers. A date that BomHelper rejects with any std::exception is reported by failAt at
// the date's line.
Rotation rotationOfRow(std::string_view contents, const RowStart& start, const std::string& path) {
    TextCursor cursor(contents.substr(start.offset), path, start.line);
    std::string_view numberWord;
    // The row's first word was already known to exist when the row was indexed, so the result is
    // not checked here.
    cursor.nextWord(numberWord);
    SolutionRow row;
    readSolutionRow(cursor, numberWord, row);

    const int number = numberWordAt(SourcePlace{&path, row.numberLine}, row.numberWord);
    const time_duration departure = solutionTimeAt(SourcePlace{&path, row.departureLine}, row.departure);
    const time_duration arrival = solutionTimeAt(SourcePlace{&path, row.arrivalLine}, row.arrival);
    // The duration is arrival minus departure; for example 08:00 and 10:30 give 2:30.
    const Flight flight(number, std::string(row.origin), std::string(row.destination), departure,
                        arrival, arrival - departure, row.trailingValue);
    date day;
    try {
        BomHelper::stringToDate(std::string(row.dateText), day);
    } catch (const std::exception& error) {
        failAt(SourcePlace{&path, row.dateLine}, "invalid date", row.dateText, error.what());
    }
    // The Rotation is built from number, date and flight only; the row's aircraft word was used
    // only to choose which list the row goes to.
    return Rotation(number, day, flight);
}

// Joins the rotation's date with the flight's departure time of day, so the same flight on two
// days sorts by date first.
boost::posix_time::ptime departureMoment(const Rotation& rotation) {
    return boost::posix_time::ptime(rotation.getRotationDate(), rotation.getRotationFlight().getDepTime());
}

// Orders rotations by departure exactly as this exchange sort does: for each position i, every
// later position j whose departure is strictly earlier swaps with i.
void sortByDeparture(std::vector<Rotation>& rotations) {
    std::vector<boost::posix_time::ptime> moments;
    moments.reserve(rotations.size());
    for (const Rotation& rotation : rotations) {
        moments.push_back(departureMoment(rotation));
    }
    // Checking order first avoids the copy and the quadratic pass when rows already arrive in
    // order.
    if (std::is_sorted(moments.begin(), moments.end())) {
        return; // the exchange sort swaps nothing
    }
    std::vector<std::size_t> order(rotations.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // Sorts indices rather than rotations so moments and rotations stay paired by index.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return moments[a] < moments[b]; });
    // Only neighbours in the sorted order need comparing; any equal pair ends up adjacent there.
    bool tied = false;
    for (std::size_t i = 1; i < order.size() && !tied; ++i) {
        tied = moments[order[i - 1]] == moments[order[i]];
    }
    if (!tied) {
        // With distinct moments every correct sort gives the one ascending order.
        std::vector<Rotation> sorted;
        sorted.reserve(rotations.size());
        for (std::size_t i : order) {
            sorted.push_back(rotations[i]);
        }
        rotations.swap(sorted);
        return;
    }
    // Ties: equal moments end in the order only the exchange sort itself gives.
    for (std::size_t i = 0; i < rotations.size(); ++i) {
        for (std::size_t j = i + 1; j < rotations.size(); ++j) {
            if (moments[j] < moments[i]) {
                std::swap(rotations[i], rotations[j]);
                // Moments move with their rotations so each later comparison still reads the
                // departure of the rotation now at that position.
                std::swap(moments[i], moments[j]);
            }
        }
    }
}

} // namespace

void DataManager::ExtractDateFromString(date& result, const std::string& text, const std::string& separators) {
    // If parseDate throws, the assignment never happens and result keeps its old value.
    result = parseDate(text, separators);
}

void DataManager::ExtractTimeFromString(time_duration& time, std::string& text) {
    // The text is only read here, even though it is passed as a non-const reference.
    time = parseScheduleTime(text);
}

// Linear search that returns the first flight with the number; the reference stays valid only
// while the vector is not resized.
const Flight& DataManager::findFlightById(int flightNumber, const std::vector<Flight>& flights) {
    for (const Flight& flight : flights) {
        if (flight.getFlightNumber() == flightNumber) {
            return flight;
        }
    }
    throw std::out_of_range("flight " + std::to_string(flightNumber) + " is not in the flight list");
}

int DataManager::completeFlightList(std::string directory, std::vector<Flight>& flights) {
    const std::string path = directory + FLIGHT_INPUT_FILENAME;
    std::string contents;
    if (!loadInputFile(path, contents)) {
        reportOpenFailure(path);
        return -1;
    }
    // Appends to any flights already present; 20 is the assumed shortest record length in bytes,
    // used only to size the reservation.
    flights.reserve(flights.size() + expectedRecords(contents, 20));
    TextCursor cursor(contents, path);
    std::string_view numberWord;
    for (;;) {
        cursor.beginRecord();
        // The words form one stream, not lines, so a record may wrap across lines; a lone "#" word
        // or the end of the text ends the list.
        if (!cursor.nextWord(numberWord) || numberWord == "#") {
            break;
        }
        const SourcePlace numberPlace = cursor.place();
        const std::string origin(cursor.requireWord());
        const std::string destination(cursor.requireWord());
        const std::string_view departureText = cursor.requireWord();
        const SourcePlace departurePlace = cursor.place();
        const std::string_view arrivalText = cursor.requireWord();
        const SourcePlace arrivalPlace = cursor.place();
        const int trailingValue = cursor.requireInteger();

        // Conversions run only after every word of the record is read, so a missing word is
        // reported before a bad number or time in the same record.
        const int number = numberWordAt(numberPlace, numberWord);
        const time_duration departure = scheduleTimeAt(departurePlace, departureText);
        const time_duration arrival = scheduleTimeAt(arrivalPlace, arrivalText);
        flights.emplace_back(number, origin, destination, departure, arrival, arrival - departure,
                             trailingValue);
    }
    return 0;
}

int DataManager::completeAirportList(std::string directory, std::vector<Airport>& airports) {
    const std::string path = directory + AIRPORT_INPUT_FILENAME;
    std::string contents;
    if (!loadInputFile(path, contents)) {
        reportOpenFailure(path);
        return -1;
    }
    LineReader lines(contents);
    std::string_view line;
    // Only the first word of each line is used; the rest of the line is ignored.
    while (lines.nextLine(line)) {
        TextCursor cursor(line, path, lines.lineNumber());
        std::string_view code; // a blank line gives an airport with an empty code
        cursor.nextWord(code);
        // Only a whole "#" word stops this file, unlike the rotation files, where any line
        // starting with '#' does.
        if (code == "#") {
            break;
        }
        Airport airport;
        airport.setIataCode(std::string(code));
        airports.push_back(airport);
    }
    return 0;
}

int DataManager::completeAltFlightList(std::string directory, std::vector<AltFlight>& altFlights) {
    const std::string path = directory + DISRUPTED_FLIGHTS_INPUT_FILENAME;
    std::string contents;
    if (!loadInputFile(path, contents)) {
        reportOpenFailure(path);
        return -1;
    }
    TextCursor cursor(contents, path);
    std::string_view numberWord;
    for (;;) {
        cursor.beginRecord();
        if (!cursor.nextWord(numberWord) || numberWord == "#") {
            break;
        }
        // The number is converted before the date is read, so a bad number is reported before a
        // missing date.
        const int number = numberWordAt(cursor.place(), numberWord);
        const std::string_view dateText = cursor.requireWord();
        const SourcePlace datePlace = cursor.place();
        const int delay = cursor.requireInteger();
        altFlights.emplace_back(number, dateAt(datePlace, dateText), delay);
    }
    return 0;
}

int DataManager::completeRotationList(std::string directory, std::vector<Rotation>& rotations,
                                      const std::vector<Flight>& flights) {
    const std::string path = directory + ROTATION_INPUT_FILENAME;
    std::string contents;
    if (!loadInputFile(path, contents)) {
        reportOpenFailure(path);
        return -1;
    }
    // Looks up flights by number; first() gives the earliest flight with that number, so a
    // duplicate number always resolves to the first one in the list.
    const ListIndex<int> flightIndex(flights, [](const Flight& f) { return f.getFlightNumber(); });
    rotations.reserve(rotations.size() + expectedRecords(contents, 16));
    LineReader lines(contents);
    std::string_view line;
    // Each line is its own cursor, so a rotation record cannot wrap onto the next line.
    while (lines.nextLine(line) && !startsWithMarker(line)) {
        TextCursor cursor(line, path, lines.lineNumber());
        cursor.beginRecord();
        const int number = cursor.requireInteger();
        const std::string_view dateText = cursor.requireWord();
        const std::string aircraftNumber(cursor.requireWord());
        // The date is converted at the cursor's place after the aircraft word; because every
        // record is one line, the reported line is still the date's line.
        const date day = dateAt(cursor.place(), dateText);
        const long long found = flightIndex.first(number);
        // A negative result means no flight has that number.
        if (found < 0) {
            cursor.fail("unknown flight", std::to_string(number));
        }
        rotations.emplace_back(number, day, flights[static_cast<std::size_t>(found)], aircraftNumber);
    }
    return 0;
}

int DataManager::completeRotationList(std::vector<Rotation>& rotations, const std::string& path) {
    std::string contents;
    if (!loadInputFile(path, contents)) {
        reportOpenFailure(path);
        return -1;
    }
    // Unlike the directory form, each row carries its own flight fields, so no flight list is
    // needed and each rotation gets a Flight built from the row.
    rotations.reserve(rotations.size() + expectedRecords(contents, 16));
    LineReader lines(contents);
    std::string_view line;
    while (lines.nextLine(line) && !startsWithMarker(line)) {
        TextCursor cursor(line, path, lines.lineNumber());
        cursor.beginRecord();
        const int number = cursor.requireInteger();
        const std::string origin(cursor.requireWord());
        const std::string destination(cursor.requireWord());
        const std::string_view departureText = cursor.requireWord();
        const std::string_view arrivalText = cursor.requireWord();
        const int trailingValue = cursor.requireInteger();
        const std::string_view dateText = cursor.requireWord();
        const std::string aircraftNumber(cursor.requireWord());
        // One place, taken after the last word, serves every conversion in the row; with one row
        // per line it names the right line.
        const SourcePlace place = cursor.place();

        const time_duration departure = solutionTimeAt(place, departureText);
        const time_duration arrival = solutionTimeAt(place, arrivalText);
        const Flight flight(number, origin, destination, departure, arrival, arrival - departure,
                            trailingValue);
        rotations.emplace_back(number, dateAt(place, dateText), flight, aircraftNumber);
    }
    return 0;
}

int DataManager::completeItineraryList(std::vector<Itinerary>& itineraries, const std::string& path) {
    std::string contents;
    if (!loadInputFile(path, contents)) {
        reportOpenFailure(path);
        return -1;
    }
    // Blank lines are skipped here, while "#" as the first word ends the file.
    itineraries.reserve(itineraries.size() + expectedRecords(contents, 16));
    // Cleared for each line and copied into an exact-size vector, so its capacity is reused across
    // itineraries.
    std::vector<Segment> segments; // reused; each itinerary keeps an exact-size copy
    LineReader lines(contents);
    std::string_view line;
    while (lines.nextLine(line)) {
        TextCursor cursor(line, path, lines.lineNumber());
        cursor.beginRecord();
        std::string_view numberWord;
        if (!cursor.nextWord(numberWord)) {
            continue; // blank line
        }
        if (numberWord == "#") {
            break;
        }
        const std::string type(cursor.requireWord());
        const double price = cursor.requireDecimal();
        const int size = cursor.requireInteger();
        Itinerary itinerary(numberWordAt(cursor.place(), numberWord), type, price, size);

        segments.clear();
        std::string_view flightWord;
        // After the four header words the rest of the line is read as triples of flight number,
        // date and cabin; a "cancelled" word is dropped and the next word starts a triple.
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
        itinerary.setItinerarySegmentList(std::vector<Segment>(segments.begin(), segments.end()));
        itineraries.push_back(std::move(itinerary));
    }
    return 0;
}

int DataManager::completeAircraftList(std::string directory, std::vector<Aircraft>& aircraftList,
                                      const std::vector<Flight>& /*flights*/,
                                      const std::vector<Rotation>& initialRotations) {
    const std::string path = directory + AIRCRAFT_INPUT_FILENAME;
    std::string contents;
    if (!loadInputFile(path, contents)) {
        reportOpenFailure(path);
        return -1;
    }
    TextCursor cursor(contents, path);
    std::string_view number;
    for (;;) {
        cursor.beginRecord();
        if (!cursor.nextWord(number) || number == "#") {
            break;
        }
        const std::string model(cursor.requireWord());
        const std::string family(cursor.requireWord());
        const std::string_view capacities = cursor.requireWord();
        const SourcePlace capacitiesPlace = cursor.place();
        const int minutesA = cursor.requireInteger();
        const double costPerHour = cursor.requireDecimal();
        const int minutesB = cursor.requireInteger();
        const int minutesC = cursor.requireInteger();
        const std::string initialAirport(cursor.requireWord());
        const std::string_view maintenanceText = cursor.requireWord();
        const SourcePlace maintenancePlace = cursor.place();

        Aircraft aircraft(std::string(number), model, family, boost::posix_time::minutes(minutesA),
                          costPerHour, boost::posix_time::minutes(minutesB),
                          boost::posix_time::minutes(minutesC), initialAirport);

        // Capacities look like "12/30/150", giving first 12, business 30 and economy 150; pieces
        // after the third are ignored, and a missing piece leaves that cabin's setter uncalled.
        const std::vector<std::string_view> seats = splitAtAny(capacities, "/");
        for (std::size_t piece = 0; piece < seats.size() && piece < 3; ++piece) {
            std::size_t position = 0;
            int capacity = 0;
            if (readInteger(seats[piece], position, capacity) != NumberRead::Ok) {
                failAt(capacitiesPlace, "invalid capacity", capacities);
            }
            if (piece == 0) {
                aircraft.setFirstCabinCapacity(capacity);
            } else if (piece == 1) {
                aircraft.setBusinessCabinCapacity(capacity);
            } else {
                aircraft.setEcoCabinCapacity(capacity);
            }
        }

        Maintenance maintenance;
        // The word NULL means no maintenance: only the position is set, to "NULL".
        if (maintenanceText == "NULL") {
            maintenance.setMaintenancePosition("NULL");
        } else {
            // Split at every '-', so the date and time pieces must themselves contain no '-'; in
            // order the pieces are position, start date, start time, end date, end time and
            // maximum flow minutes, and any past the sixth are ignored.
            const std::vector<std::string_view> pieces = splitAtAny(maintenanceText, "-");
            for (std::size_t piece = 0; piece < pieces.size() && piece < 6; ++piece) {
                const std::string_view text = pieces[piece];
                switch (piece) {
                case 0:
                    maintenance.setMaintenancePosition(std::string(text));
                    break;
                case 1:
                    maintenance.setStartDate(dateAt(maintenancePlace, text));
                    break;
                case 2:
                    maintenance.setStartTime(clockTimeAt(maintenancePlace, text));
                    break;
                case 3:
                    maintenance.setEndDate(dateAt(maintenancePlace, text));
                    break;
                case 4:
                    maintenance.setEndTime(clockTimeAt(maintenancePlace, text));
                    break;
                default: {
                    std::size_t position = 0;
                    int minutes = 0;
                    if (readInteger(text, position, minutes) != NumberRead::Ok) {
                        failAt(maintenancePlace, "invalid maximum flow time", text);
                    }
                    maintenance.setMaxFlowTime(boost::posix_time::minutes(minutes));
                }
                }
            }
        }
        aircraft.setMaintenance(maintenance);
        aircraftList.push_back(std::move(aircraft));
    }

    // Each aircraft takes, in file order, the planned rotations that name it.
    const ListIndex<std::string_view> rotationsByAircraft(
        initialRotations, [](const Rotation& r) { return std::string_view(r.getAircraftNumber()); });
    for (Aircraft& aircraft : aircraftList) {
        std::vector<Rotation> rotations;
        rotationsByAircraft.forEach(aircraft.getNumber(),
                                    [&](std::size_t index) { rotations.push_back(initialRotations[index]); });
        aircraft.setRotationList(rotations);
    }
    // Success gives 1 here, while an open failure still gives -1.
    return 1;
}

int DataManager::completeSolAircraftFlightList(std::string directory, std::vector<Aircraft>& aircraftList,
                                               std::vector<Rotation>& cancelledRotations) {
    const std::string path = directory + SOLUTION_ROTATION_INPUT_FILENAME;
    std::string contents;
    if (!loadInputFile(path, contents)) {
        reportOpenFailure(path);
        return -1;
    }
    // Rows are read once; a row's times and date are converted only when an aircraft, or the
    // cancelled list, takes it. Conversions run aircraft by aircraft, then for cancelled rows,
    // so the first invalid row reported is the one a reading per aircraft would meet first.
    const std::string firstTaker = aircraftList.empty() ? std::string("cancelled") : aircraftList.front().getNumber();
    std::vector<RowStart> rows;
    TextCursor cursor(contents, path);
    std::string_view numberWord;
    SolutionRow row;
    try {
        for (;;) {
            cursor.beginRecord();
            if (!cursor.nextWord(numberWord) || numberWord == "#") {
                break;
            }
            // The aircraft word is not known until the row is read, so it is filled in on the next
            // line.
            const RowStart start{cursor.recordOffset(), cursor.recordLineNumber(), std::string_view()};
            readSolutionRow(cursor, numberWord, row);
            rows.push_back(RowStart{start.offset, start.line, row.aircraftNumber});
        }
    } catch (const InputError&) {
        // The rows of the first reading before the unreadable one were converted before it.
        for (const RowStart& start : rows) {
            // Each of these conversions is made only so its error, if any, is raised first; the
            // rotation built is discarded and the read error is rethrown after them.
            if (start.aircraftNumber == firstTaker) {
                rotationOfRow(contents, start, path);
            }
        }
        throw;
    }

    const ListIndex<std::string_view> rowsByAircraft(rows, [](const RowStart& r) { return r.aircraftNumber; });
    const ListIndex<std::string_view> aircraftByNumber(aircraftList,
                                                       [](const Aircraft& a) { return std::string_view(a.getNumber()); });
    for (std::size_t i = 0; i < aircraftList.size(); ++i) {
        Aircraft& aircraft = aircraftList[i];
        // first() gives the earliest aircraft with this number, so an index below i means the
        // number appeared before.
        const long long first = aircraftByNumber.first(aircraft.getNumber());
        if (first >= 0 && static_cast<std::size_t>(first) < i) {
            // A repeated number takes the same rows as the first aircraft with it.
            std::vector<Rotation> same(aircraftList[static_cast<std::size_t>(first)].getRotationList());
            aircraft.setRotationList(same);
            continue;
        }
        std::vector<Rotation> rotations;
        // Rows convert in file order and are then sorted; rows naming an aircraft not in the list,
        // and not "cancelled", are never converted, so their errors are never raised.
        rowsByAircraft.forEach(aircraft.getNumber(), [&](std::size_t index) {
            rotations.push_back(rotationOfRow(contents, rows[index], path));
        });
        sortByDeparture(rotations);
        aircraft.setRotationList(rotations);
    }

    // Cancelled rows keep file order and are not sorted.
    rowsByAircraft.forEach("cancelled", [&](std::size_t index) {
        cancelledRotations.push_back(rotationOfRow(contents, rows[index], path));
    });
    return 0;
}

void DataManager::ReadAircraftPositionsMap(std::string directory, AircraftPositionsMap& aircraftPositions,
                                           const std::vector<Aircraft>& aircraftList) {
    const std::string path = directory + POSITION_INPUT_FILENAME;
    std::string contents;
    if (!loadInputFile(path, contents)) {
        reportOpenFailure(path);
        // No map entries are added when the file cannot be loaded, and nothing is returned to
        // signal it.
        return;
    }
    // A model's family is taken from the first listed aircraft with that model.
    const ListIndex<std::string_view> aircraftByModel(aircraftList,
                                                      [](const Aircraft& a) { return std::string_view(a.getModel()); });
    LineReader lines(contents);
    std::string_view line;
    while (lines.nextLine(line)) {
        TextCursor cursor(line, path, lines.lineNumber());
        cursor.beginRecord();
        std::string_view airportCode;
        // Blank lines are skipped, and a "#" as the first word ends the file.
        if (!cursor.nextWord(airportCode)) {
            continue;
        }
        if (airportCode == "#") {
            break;
        }
        std::vector<std::pair<Aircraft, int>> expected;
        std::string_view model;
        std::string_view configuration;
        // Each line after the airport code holds groups of model, configuration and count; a "#"
        // in place of a model ends the line, and a final model with no configuration is dropped.
        while (cursor.nextWord(model) && model != "#" && cursor.nextWord(configuration)) {
            const SourcePlace configurationPlace = cursor.place();
            const int count = cursor.requireInteger();
            const std::vector<std::string_view> seats = splitAtAny(configuration, "/");
            // Needs at least first/business/economy; pieces after the third are ignored.
            if (seats.size() < 3) {
                failAt(configurationPlace, "invalid configuration", configuration);
            }
            const int first = numberWordAt(configurationPlace, seats[0]);
            const int business = numberWordAt(configurationPlace, seats[1]);
            const int economy = numberWordAt(configurationPlace, seats[2]);
            const long long withModel = aircraftByModel.first(model);
            const std::string familyName =
                withModel < 0 ? std::string() : aircraftList[static_cast<std::size_t>(withModel)].getFamily();
            expected.emplace_back(Aircraft(std::string(model), familyName, first, business, economy), count);
        }
        // Assigning through operator[] means a repeated airport code keeps only the groups from
        // its last line.
        aircraftPositions[std::string(airportCode)] = std::move(expected);
    }
}

} // namespace ZORLAN
