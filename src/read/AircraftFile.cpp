// aircraft.csv, a word stream of ten words a record wherever the line ends fall:
//   number model family first/business/economy minutesA costPerHour minutesB minutesC airport maintenance
//   AC01 A320 A32 0/12/150 30 4200.5 45 60 CDG NULL
// Seats: pieces between "/" (runs of "/" count as one), each read from its leading number; a piece
// without one gives 0 seats, with a warning. The minutes are in-stream integers, the cost an
// in-stream decimal. Maintenance is "NULL" or up to six pieces between "-": position, start
// dd/mm/yy, start hh:mm, end dd/mm/yy, end hh:mm, maximum flow minutes
// (ORY-01/03/08-06:00-01/03/08-14:00-480); a flow piece without a leading number gives 0, with a
// warning. Ends at a record whose first word is "#". An error names where its record began when
// that is another line.
// Each aircraft then takes, in file order, the planned rotations that name it.

#include <utility>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "domain/ListIndex.h"
#include "read/ReaderSupport.h"
#include "read/Readers.h"

namespace ZORLAN {

namespace {

const char* const kCabinNames[] = {"first", "business", "economy"};

void setSeats(Aircraft& aircraft, std::string_view capacities, const SourcePlace& place, DiagnosticSink& sink) {
    const std::vector<std::string_view> seats = splitAtAny(capacities, "/");
    for (std::size_t piece = 0; piece < seats.size() && piece < 3; ++piece) {
        std::size_t position = 0;
        int capacity = 0;
        const NumberRead read = readInteger(seats[piece], position, capacity);
        if (read == NumberRead::OutOfRange) {
            failAt(place, "number out of range", capacities);
        }
        if (read == NumberRead::Missing) {
            capacity = 0;
            warnInput(sink, place, "invalid capacity", capacities,
                      std::string(kCabinNames[piece]) + " capacity taken as 0");
        }
        if (piece == 0) {
            aircraft.setFirstCabinCapacity(capacity);
        } else if (piece == 1) {
            aircraft.setBusinessCabinCapacity(capacity);
        } else {
            aircraft.setEcoCabinCapacity(capacity);
        }
    }
}

Maintenance maintenanceOf(std::string_view text, const SourcePlace& place, DiagnosticSink& sink) {
    Maintenance maintenance;
    if (text == "NULL") {
        maintenance.setMaintenancePosition("NULL");
        return maintenance;
    }
    const std::vector<std::string_view> pieces = splitAtAny(text, "-");
    for (std::size_t piece = 0; piece < pieces.size() && piece < 6; ++piece) {
        const std::string_view part = pieces[piece];
        switch (piece) {
        case 0:
            maintenance.setMaintenancePosition(std::string(part));
            break;
        case 1:
            maintenance.setStartDate(dateAt(place, part));
            break;
        case 2:
            maintenance.setStartTime(clockTimeAt(place, part));
            break;
        case 3:
            maintenance.setEndDate(dateAt(place, part));
            break;
        case 4:
            maintenance.setEndTime(clockTimeAt(place, part));
            break;
        default: {
            std::size_t position = 0;
            int minutes = 0;
            const NumberRead read = readInteger(part, position, minutes);
            if (read == NumberRead::OutOfRange) {
                failAt(place, "number out of range", part);
            }
            if (read == NumberRead::Missing) {
                minutes = 0;
                warnInput(sink, place, "invalid maximum flow time", part, "taken as 0");
            }
            maintenance.setMaxFlowTime(boost::posix_time::minutes(minutes));
        }
        }
    }
    return maintenance;
}

} // namespace

bool readAircraft(const std::string& path, DiagnosticSink& sink, std::vector<Aircraft>& aircraftList,
                  const std::vector<Rotation>& initialRotations, std::vector<int>* lines) {
    InputText contents;
    if (!openInput(path, sink, contents)) {
        return false;
    }
    // Ten words a record, some fifty characters in a valid file.
    const std::size_t expected = expectedRecords(contents, 40); // counted once: it passes the whole text
    aircraftList.reserve(aircraftList.size() + expected);
    reserveLines(lines, expected);
    forEachStreamRecord(contents, path, sink, lines, [&](TextCursor& cursor, std::string_view number) {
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

        Aircraft aircraft(std::string(number), model, family, boost::posix_time::minutes(minutesA), costPerHour,
                          boost::posix_time::minutes(minutesB), boost::posix_time::minutes(minutesC), initialAirport);
        setSeats(aircraft, capacities, capacitiesPlace, sink);
        aircraft.setMaintenance(maintenanceOf(maintenanceText, maintenancePlace, sink));
        aircraftList.push_back(std::move(aircraft));
    });

    // Each aircraft takes, in file order, the planned rotations that name it.
    const ListIndex<std::string_view> rotationsByAircraft(
        initialRotations, [](const Rotation& r) { return std::string_view(r.getAircraftNumber()); });
    for (Aircraft& aircraft : aircraftList) {
        std::size_t count = 0;
        rotationsByAircraft.forEach(aircraft.getNumber(), [&](std::size_t) { ++count; });
        std::vector<Rotation> rotations;
        rotations.reserve(count);
        rotationsByAircraft.forEach(aircraft.getNumber(),
                                    [&](std::size_t index) { rotations.push_back(initialRotations[index]); });
        aircraft.setRotationList(std::move(rotations));
    }
    return true;
}

} // namespace ZORLAN
