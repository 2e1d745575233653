// Generated feasible instances pass the audit without an error. Into each of them, one kind of
// fault at a time is injected, chosen where it breaks nothing else, and `audit --json` must then
// report exactly that rule as an error: no more, no less.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AuditRun.h"
#include "InstanceGenerator.h"

namespace {

using Words = std::vector<std::string>;

// Every fault is tried on the instance of each seed, and it must fit at least one of them.
const std::uint64_t kSeeds[] = {1, 2, 3};
constexpr int kMinConnection = 30; // the audit's default
// Used as the flight number of added rows and as the number of the added itinerary.
constexpr const char* kUnknownNumber = "990001";

// Splits on any whitespace, so a line rewritten through split and join ends up with single spaces.
Words split(const std::string& line) {
    std::istringstream in(line);
    Words words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

std::string join(const Words& words) {
    std::string line;
    for (const std::string& word : words)
        line += (line.empty() ? "" : " ") + word;
    return line;
}

// dd/mm/yy to days since 1970-01-01, and back.
long long dayNumber(const std::string& text) {
    // Two-digit years are taken as 20yy. January and February count as months 10 and 11 of the
    // year before, so a leap day falls at the end of the shifted year. Worked case: 01/03/00 gives
    // year 2000, era 5, dayOfYear 0, and 5 × 146097 − 719468 = 11017.
    int day = 0, month = 0, year = 0;
    char slash = 0;
    std::istringstream(text) >> day >> slash >> month >> slash >> year;
    year += 2000 - (month <= 2);
    const long long era = year / 400;
    const long long yearOfEra = year - era * 400;
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    return era * 146097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear - 719468;
}

// The inverse of dayNumber, with the year printed as two digits. For example, 11017 gives back
// 01/03/00.
std::string dateText(long long days) {
    days += 719468;
    const long long era = days / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    const int year = static_cast<int>(yearOfEra + era * 400) + (month <= 2);
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", day, month, year % 100);
    return text;
}

// hh:mm with an optional day suffix: in the schedule any suffix adds one day, in the solution +d adds d days.
long long clockMinutes(const std::string& text, bool solutionForm) {
    // The hours are read at positions 0–1 and the minutes at 3–4, and the suffix starts at
    // position 5. In the solution form only the one digit after '+' counts, so "23:10+2" gives
    // 1390 + 2880 = 4270. In the schedule form it gives 1390 + 1440.
    long long minutes = std::stoi(text.substr(0, 2)) * 60 + std::stoi(text.substr(3, 2));
    if (text.size() > 6 && text[5] == '+')
        minutes += (solutionForm ? text[6] - '0' : 1) * 1440LL;
    return minutes;
}

// Expects minutes of zero or more. For example, 1500 gives "01:00+1" and 300 gives "05:00".
std::string clockText(long long minutes) // minutes after a midnight, in the solution form
{
    char text[16];
    std::snprintf(text, sizeof text, "%02lld:%02lld", minutes % 1440 / 60, minutes % 60);
    return std::string(text) + (minutes >= 1440 ? "+" + std::to_string(minutes / 1440) : "");
}

// One moment as a maintenance piece pair: date-hh:mm.
std::string momentText(long long minute) { return dateText(minute / 1440) + '-' + clockText(minute % 1440); }

// Word positions: 0 flight, 1 origin, 2 destination, 3 and 4 clocks in the solution form, 6 date,
// 7 aircraft. Departure and arrival add the clocks to the date's midnight, so a "+1" arrival lands
// on the next day.
struct Leg { // a flown row of sol_rotations.csv
    std::size_t line = 0;
    Words words;
    std::string key;         // "flight date"
    long long departure = 0; // minutes since 1970-01-01
    long long arrival = 0;
    const std::string& origin() const { return words[1]; }
    const std::string& destination() const { return words[2]; }
    const std::string& aircraft() const { return words[7]; }
};

// Word 3 is the passenger count. From word 4 on, each segment is a triple of flight, date and
// cabin; the loop only takes complete triples and keys them as "flight date".
struct Trip { // a solution itinerary
    std::size_t line = 0;
    Words words;
    int passengers() const { return std::stoi(words[3]); }
    std::vector<std::string> keys() const {
        std::vector<std::string> keys;
        for (std::size_t word = 4; word + 2 < words.size(); word += 3)
            keys.push_back(words[word] + ' ' + words[word + 1]);
        return keys;
    }
};

// The instance files as lines, and what the injections read from them. Injections change the
// lines only; the indexes describe the feasible instance they started from.
struct Scenario {
    // Each instance file's lines by file name. These are what injections edit and what audit
    // writes out.
    std::map<std::string, std::vector<std::string>> files;
    std::map<std::string, Words> aircraft; // by number
    std::map<std::string, std::size_t> aircraftLine;
    std::map<std::string, Words> schedule; // flights.csv by number
    std::map<std::string, int> disruption; // alt_flights.csv delay by key
    std::vector<Leg> flown;
    std::map<std::string, std::size_t> flownByKey;
    // Indexes into flown, sorted by departure once the constructor has read every row.
    std::map<std::string, std::vector<std::size_t>> rotation; // aircraft: flown legs in departure order
    std::vector<Words> cancelled;                             // cancelled rows of sol_rotations.csv
    std::map<std::string, std::size_t> bookedLine;            // itineraries.csv by number
    std::vector<Trip> trips;
    // Solution passengers summed per flight, date and cabin, as seatsLeft subtracts them.
    std::map<std::string, int> load; // "flight date cabin" -> passengers

    explicit Scenario(const instance_generator::Instance& instance) {
        for (const auto& file : instance.files) {
            std::istringstream in(file.content);
            for (std::string line; std::getline(in, line);)
                files[file.name].push_back(line);
        }
        // On a repeated aircraft number, emplace keeps the first row and its line.
        forRecords("aircraft.csv", [this](std::size_t line, const Words& words) {
            aircraft.emplace(words[0], words);
            aircraftLine.emplace(words[0], line);
        });
        forRecords("flights.csv", [this](std::size_t, const Words& words) { schedule.emplace(words[0], words); });
        forRecords("alt_flights.csv", [this](std::size_t, const Words& words) {
            disruption.emplace(words[0] + ' ' + words[1], std::stoi(words[2]));
        });
        // Rows whose aircraft word is "cancelled" are kept whole and not indexed as legs. Each
        // flown row is indexed by key and by aircraft before it is stored, so its index equals
        // flown.size() at that moment.
        forRecords("sol_rotations.csv", [this](std::size_t line, const Words& words) {
            if (words[7] == "cancelled") {
                cancelled.push_back(words);
                return;
            }
            Leg leg;
            leg.line = line;
            leg.words = words;
            leg.key = words[0] + ' ' + words[6];
            leg.departure = dayNumber(words[6]) * 1440 + clockMinutes(words[3], true);
            leg.arrival = dayNumber(words[6]) * 1440 + clockMinutes(words[4], true);
            flownByKey.emplace(leg.key, flown.size());
            rotation[leg.aircraft()].push_back(flown.size());
            flown.push_back(leg);
        });
        // Rows appear in file order, so each aircraft's legs are sorted here by departure minute.
        for (auto& legs : rotation)
            std::sort(legs.second.begin(), legs.second.end(),
                      [this](std::size_t a, std::size_t b) { return flown[a].departure < flown[b].departure; });
        forRecords("itineraries.csv",
                   [this](std::size_t line, const Words& words) { bookedLine.emplace(words[0], line); });
        forRecords("sol_itineraries.csv", [this](std::size_t line, const Words& words) {
            trips.push_back({line, words});
            // Each complete segment triple adds the trip's passengers to that flight's cabin load.
            for (std::size_t word = 4; word + 2 < words.size(); word += 3)
                load[words[word] + ' ' + words[word + 1] + ' ' + words[word + 2]] += std::stoi(words[3]);
        });
    }

    void forRecords(const std::string& name, const std::function<void(std::size_t, const Words&)>& visit) const {
        // The line number passed on is the index into files, which setWord and erase later use.
        // Blank lines are skipped, and reading stops at the first line whose first word is "#".
        const std::vector<std::string>& lines = files.at(name);
        for (std::size_t line = 0; line < lines.size(); ++line) {
            const Words words = split(lines[line]);
            if (words.empty())
                continue;
            if (words[0] == "#")
                break;
            visit(line, words);
        }
    }

    // Every file ends with its marker line; new records go just before it.
    void append(const std::string& name, const std::string& line) {
        std::vector<std::string>& lines = files.at(name);
        // The insert assumes a non-empty file whose last line is its marker.
        lines.insert(lines.end() - 1, line);
    }

    void setWord(const std::string& name, std::size_t line, std::size_t word, const std::string& value) {
        // words.at throws when the line has fewer words than asked. The whole line is rebuilt with
        // single spaces.
        Words words = split(files.at(name)[line]);
        words.at(word) = value;
        files.at(name)[line] = join(words);
    }

    // Turnaround minutes come from word 6. A maintenance slot sits in word 9, where "NULL" means
    // none.
    int turnaround(const std::string& number) const { return std::stoi(aircraft.at(number)[6]); }
    bool hasMaintenance(const std::string& number) const { return aircraft.at(number)[9] != "NULL"; }

    int seatsLeft(const std::string& key, char cabin) const {
        // Capacities are word 3 of the flying aircraft's row, as three numbers split by '/' for F,
        // B and other cabins. For example, "12/30/150" with 140 passengers booked in E leaves 10.
        const std::string capacities = aircraft.at(flown[flownByKey.at(key)].aircraft())[3];
        int seats[3] = {0, 0, 0};
        std::sscanf(capacities.c_str(), "%d/%d/%d", &seats[0], &seats[1], &seats[2]);
        const auto booked = load.find(key + ' ' + cabin);
        return seats[cabin == 'F' ? 0 : cabin == 'B' ? 1 : 2] - (booked == load.end() ? 0 : booked->second);
    }

    // Returns null when no flown leg has the key. Cancelled flights are never in flownByKey.
    const Leg* legOf(const std::string& key) const {
        const auto found = flownByKey.find(key);
        return found == flownByKey.end() ? nullptr : &flown[found->second];
    }

    std::string originOfBooking(const std::string& number) const {
        const Words booking = split(files.at("itineraries.csv")[bookedLine.at(number)]);
        // Word 4 of the booking is its first flight; the origin is that flight's word 1 in
        // flights.csv. A booking without a flight gives an empty text.
        return booking.size() > 4 ? schedule.at(booking[4])[1] : "";
    }

    long long scheduledDeparture(const Leg& leg) const {
        // The schedule's departure clock is word 3, read in the schedule form, on the leg's own
        // date.
        return dayNumber(leg.words[6]) * 1440 + clockMinutes(schedule.at(leg.words[0])[3], false);
    }

    // The rules that moving one flight (block kept) by `shift` minutes breaks; "unsafe" when the
    // move would reorder the rotation or touch a maintenance slot, which the faults avoid.
    std::set<std::string> rulesBrokenByMoving(const Leg& leg, long long shift) const {
        // Rebuilds from the feasible indexes only, ignoring edits already made. Worked case: with
        // turnaround 40, a shift that leaves 35 minutes before the next departure returns
        // {"aircraft.turnaround"} alone.
        std::set<std::string> broken;
        const long long departure = leg.departure + shift;
        const long long arrival = leg.arrival + shift;
        // A departure before its date's midnight could not be written by clockText. An aircraft
        // with a slot could meet it, so both are ruled out.
        if (hasMaintenance(leg.aircraft()) || departure < dayNumber(leg.words[6]) * 1440)
            broken.insert("unsafe");
        const std::vector<std::size_t>& legs = rotation.at(leg.aircraft());
        const auto position =
            static_cast<std::size_t>(std::find(legs.begin(), legs.end(), flownByKey.at(leg.key)) - legs.begin());
        // Ground time shorter than zero is an overlap. Shorter than the aircraft's turnaround, it
        // breaks only the turnaround rule.
        auto judgeGround = [&](long long landed, long long leaves) {
            if (leaves < landed)
                broken.insert("aircraft.overlap");
            else if (leaves - landed < turnaround(leg.aircraft()))
                broken.insert("aircraft.turnaround");
        };
        // Passing the neighbouring leg on either side would change the rotation's order, so that
        // is marked unsafe rather than judged.
        if (position > 0) {
            const Leg& before = flown[legs[position - 1]];
            if (departure <= before.departure)
                broken.insert("unsafe");
            judgeGround(before.arrival, departure);
        }
        if (position + 1 < legs.size()) {
            const Leg& after = flown[legs[position + 1]];
            if (departure >= after.departure)
                broken.insert("unsafe");
            judgeGround(arrival, after.departure);
        }
        // Only scheduled flights are compared with the schedule. A positive delay not honoured
        // counts as delay-not-applied, unless the move is also early, which would break two rules
        // and is marked unsafe.
        if (schedule.count(leg.words[0])) {
            const long long scheduled = scheduledDeparture(leg);
            const auto delay = disruption.find(leg.key);
            if (departure < scheduled)
                broken.insert("flight.early-departure");
            if (delay != disruption.end() && delay->second > 0 && departure < scheduled + delay->second)
                broken.insert(departure < scheduled ? "unsafe" : "disruption.delay-not-applied");
        }
        // Every trip segment on this leg checks its connection from the previous segment and to
        // the next. legOf assumes those neighbours were flown.
        for (const Trip& trip : trips) {
            const std::vector<std::string> keys = trip.keys();
            for (std::size_t segment = 0; segment < keys.size(); ++segment) {
                if (keys[segment] != leg.key)
                    continue;
                if (segment > 0 && departure - legOf(keys[segment - 1])->arrival < kMinConnection)
                    broken.insert("itinerary.min-connection");
                if (segment + 1 < keys.size() && legOf(keys[segment + 1])->departure - arrival < kMinConnection)
                    broken.insert("itinerary.min-connection");
            }
        }
        return broken;
    }

    void move(const Leg& leg, long long shift) {
        // Both clocks move by the same shift from the leg's own midnight, so the block time and
        // the date word are kept.
        const long long midnight = dayNumber(leg.words[6]) * 1440;
        setWord("sol_rotations.csv", leg.line, 3, clockText(leg.departure + shift - midnight));
        setWord("sol_rotations.csv", leg.line, 4, clockText(leg.arrival + shift - midnight));
    }

    // Moves the first flight for which `shiftFor` proposes a move that breaks exactly `rule`.
    bool moveBreaking(const std::string& rule, const std::function<bool(const Leg&, long long&)>& shiftFor) {
        // Legs are tried in file order. Only a move whose broken set is exactly the one rule is
        // applied, and only the first such leg is moved.
        for (const Leg& leg : flown) {
            long long shift = 0;
            if (!shiftFor(leg, shift) || rulesBrokenByMoving(leg, shift) != std::set<std::string>{rule})
                continue;
            move(leg, shift);
            return true;
        }
        return false;
    }

    const Leg* nextOnAircraft(const Leg& leg) const {
        // Returns null for an aircraft's last leg by departure.
        const std::vector<std::size_t>& legs = rotation.at(leg.aircraft());
        const auto at = std::find(legs.begin(), legs.end(), flownByKey.at(leg.key));
        return at + 1 == legs.end() ? nullptr : &flown[*(at + 1)];
    }

    // Gives a solution itinerary new segments, the first kept from its current ones.
    void rebook(const Trip& trip, const std::vector<std::string>& segments) {
        // The first four words are kept: the number, word 1, the price at word 2 and the
        // passengers at word 3. Each segment text "flight date cabin" adds three words.
        Words words(trip.words.begin(), trip.words.begin() + 4);
        for (const std::string& segment : segments)
            for (const std::string& word : split(segment))
                words.push_back(word);
        files.at("sol_itineraries.csv")[trip.line] = join(words);
    }

    // An aircraft with flights and no maintenance slot.
    const std::string* plainAircraftWithFlights(std::size_t fewest) const {
        // Aircraft are tried in rotation's key order. The returned pointer is to that map's key
        // and stays valid while rotation is left unchanged.
        for (const auto& [number, legs] : rotation)
            if (legs.size() >= fewest && aircraft.count(number) && !hasMaintenance(number))
                return &number;
        return nullptr;
    }
};

// ---- the faults, each placed where it breaks only its own rule ----

// Passengers raised far above any cabin, in the booking and in the solution alike.
bool overbookCabin(Scenario& s) {
    // Adding 500 in both the booking and the solution keeps them equal, so only the cabin's seat
    // count is exceeded. Trips without segments are skipped.
    for (const Trip& trip : s.trips) {
        if (trip.keys().empty())
            continue;
        const std::string more = std::to_string(trip.passengers() + 500);
        s.setWord("itineraries.csv", s.bookedLine.at(trip.words[0]), 3, more);
        s.setWord("sol_itineraries.csv", trip.line, 3, more);
        return true;
    }
    return false;
}

// The first trip whose first flight is followed by a flown flight that `fits` the pair and has
// economy seats for it, rebooked onto that first flight and then the next one.
template <typename Fits>
bool rebookOntoSecondFlight(Scenario& s, Fits fits) {
    // The first segment is kept with its own cabin (word 6), and the next leg goes in economy.
    // Seats are checked on the new leg only, since the first is unchanged.
    for (const Trip& trip : s.trips) {
        if (trip.keys().empty())
            continue;
        const Leg& first = *s.legOf(trip.keys()[0]);
        for (const Leg& next : s.flown) {
            if (!fits(first, next) || s.seatsLeft(next.key, 'E') < trip.passengers())
                continue;
            s.rebook(trip, {first.key + ' ' + trip.words[6], next.key + " E"});
            return true;
        }
    }
    return false;
}

// Passengers of a first flight sent on a flight leaving its destination 5 to 29 minutes later.
bool shortConnection(Scenario& s) {
    // Only connections of 5 to 29 minutes are chosen. The 5-minute floor keeps the second flight
    // after the first lands.
    return rebookOntoSecondFlight(s, [](const Leg& first, const Leg& next) {
        const long long connection = next.departure - first.arrival;
        return next.origin() == first.destination() && connection >= 5 && connection < kMinConnection;
    });
}

// The second flight after a slot, at the same airport, that begins between two flights.
bool flightInMaintenance(Scenario& s) {
    // The slot, at the first leg's destination, opens 10 minutes after that leg lands and closes
    // 10 minutes after the second leg departs. The second departure therefore falls inside it.
    // Aircraft that already have a slot are skipped.
    for (const auto& [number, legs] : s.rotation) {
        if (!s.aircraft.count(number) || s.hasMaintenance(number) || legs.size() < 2)
            continue;
        const Leg& landed = s.flown[legs[0]];
        const Leg& leaves = s.flown[legs[1]];
        s.setWord("aircraft.csv", s.aircraftLine.at(number), 9,
                  landed.destination() + '-' + momentText(landed.arrival + 10) + '-' +
                      momentText(leaves.departure + 10) + "-9999");
        return true;
    }
    return false;
}

// A slot after the last flight, at an airport where the aircraft is not.
bool maintenanceElsewhere(Scenario& s) {
    // The slot opens one hour and closes seven hours after the last leg lands, at that leg's
    // origin.
    const std::string* number = s.plainAircraftWithFlights(1);
    if (number == nullptr)
        return false;
    const Leg& last = s.flown[s.rotation.at(*number).back()];
    const std::string elsewhere = last.origin();
    s.setWord("aircraft.csv", s.aircraftLine.at(*number), 9,
              elsewhere + '-' + momentText(last.arrival + 60) + '-' + momentText(last.arrival + 420) + "-9999");
    return true;
}

bool turnaroundTooShort(Scenario& s) {
    return s.moveBreaking("aircraft.turnaround", [&s](const Leg& leg, long long& shift) {
        const Leg* after = s.nextOnAircraft(leg);
        if (after == nullptr)
            return false;
        // Leaves turnaround − 5 minutes before the next departure. For example, with turnaround 40
        // and a 70-minute gap, the shift is 35 and the gap becomes 35. A gap already at or below
        // turnaround − 5 is not used.
        shift = after->departure - leg.arrival - (s.turnaround(leg.aircraft()) - 5);
        return shift > 0;
    });
}

bool departsBeforeLanding(Scenario& s) {
    return s.moveBreaking("aircraft.overlap", [&s](const Leg& leg, long long& shift) {
        const Leg* after = s.nextOnAircraft(leg);
        if (after == nullptr)
            return false;
        // Moves the arrival to 10 minutes after the next departure, so the ground time is −10.
        shift = after->departure + 10 - leg.arrival;
        return shift > 0;
    });
}

bool departsEarly(Scenario& s) {
    return s.moveBreaking("flight.early-departure", [&s](const Leg& leg, long long& shift) {
        // Only scheduled flights without a disruption row are used. The departure moves to 10
        // minutes before the schedule.
        if (!s.schedule.count(leg.words[0]) || s.disruption.count(leg.key))
            return false;
        shift = s.scheduledDeparture(leg) - 10 - leg.departure;
        return true;
    });
}

bool delayNotApplied(Scenario& s) {
    return s.moveBreaking("disruption.delay-not-applied", [&s](const Leg& leg, long long& shift) {
        const auto delay = s.disruption.find(leg.key);
        // Delays of 5 minutes or less are skipped. The flight leaves 5 minutes before its delayed
        // time, which is still after its schedule.
        if (delay == s.disruption.end() || delay->second <= 5)
            return false;
        shift = s.scheduledDeparture(leg) + delay->second - 5 - leg.departure;
        return true;
    });
}

// The initial airport moved to where the aircraft's first flight does not leave from.
bool leavesFromElsewhere(Scenario& s) {
    const std::string* number = s.plainAircraftWithFlights(1);
    if (number == nullptr)
        return false;
    const Leg& first = s.flown[s.rotation.at(*number).front()];
    // Word 8 is set to where the first leg lands, not where it departs.
    s.setWord("aircraft.csv", s.aircraftLine.at(*number), 8, first.destination());
    return true;
}

// The range set just below the aircraft's longest block time.
bool blockAboveRange(Scenario& s) {
    // The first listed aircraft with legs gets a range 5 minutes below its longest block time, so
    // exactly that longest leg exceeds it.
    for (const auto& [number, legs] : s.rotation) {
        if (!s.aircraft.count(number))
            continue;
        long long longest = 0;
        for (std::size_t index : legs)
            longest = std::max(longest, s.flown[index].arrival - s.flown[index].departure);
        s.setWord("aircraft.csv", s.aircraftLine.at(number), 4, std::to_string(longest - 5));
        return true;
    }
    return false;
}

// A new flight, on a route flown already, by an aircraft that aircraft.csv lacks.
bool unknownAircraft(Scenario& s) {
    // A copy of the first flown row, with the flight number and aircraft replaced.
    Words row = s.flown.front().words;
    row[0] = kUnknownNumber;
    row[7] = "ZZ999";
    s.append("sol_rotations.csv", join(row));
    return true;
}

bool unknownAirport(Scenario& s) {
    // Removes the airports.csv line whose first word is the first flown leg's origin. The search
    // ends at the first match.
    const std::string& code = s.flown.front().origin();
    std::vector<std::string>& lines = s.files.at("airports.csv");
    for (std::size_t line = 0; line < lines.size(); ++line) {
        if (split(lines[line]).at(0) != code)
            continue;
        lines.erase(lines.begin() + static_cast<long>(line));
        return true;
    }
    return false;
}

// A flight flown again, later, by an aircraft that has just landed where it leaves.
bool flownTwice(Scenario& s) {
    // Copies another aircraft's leg that leaves from where this aircraft's last leg lands and fits
    // its range. The copy keeps its key and is moved no earlier than the landing plus turnaround,
    // so the same flight and date appear twice.
    for (const auto& [number, legs] : s.rotation) {
        if (!s.aircraft.count(number) || s.hasMaintenance(number))
            continue;
        const Leg& last = s.flown[legs.back()];
        const int range = std::stoi(s.aircraft.at(number)[4]);
        for (const Leg& leg : s.flown) {
            if (leg.aircraft() == number || leg.origin() != last.destination() || leg.arrival - leg.departure > range)
                continue;
            // The shift is clamped at 0, so the copy never departs before the original.
            const long long shift = std::max(0LL, last.arrival + s.turnaround(number) - leg.departure);
            const long long midnight = dayNumber(leg.words[6]) * 1440;
            Words row = leg.words;
            row[3] = clockText(leg.departure + shift - midnight);
            row[4] = clockText(leg.arrival + shift - midnight);
            row[7] = number;
            s.append("sol_rotations.csv", join(row));
            return true;
        }
    }
    return false;
}

bool flownAndCancelled(Scenario& s) {
    // The first flown flight also gets a cancelled row with the same key.
    Words row = s.flown.front().words;
    row[7] = "cancelled";
    s.append("sol_rotations.csv", join(row));
    return true;
}

// A planned flight that the solution cancels loses its row.
bool plannedFlightLeftOut(Scenario& s) {
    // Only cancelled rows of scheduled flights are used. The erase finds the line only when it is
    // written with single spaces, as join rebuilds it.
    for (const Words& row : s.cancelled) {
        if (!s.schedule.count(row[0]))
            continue;
        std::vector<std::string>& lines = s.files.at("sol_rotations.csv");
        lines.erase(std::find(lines.begin(), lines.end(), join(row)));
        return true;
    }
    return false;
}

bool cancelledFlightFlown(Scenario& s) {
    // The disruption row for a flown, scheduled flight has no previous row and carries -1 in its
    // delay column. rulesBrokenByMoving and delayNotApplied act on positive delays only.
    for (const Leg& leg : s.flown) {
        if (!s.schedule.count(leg.words[0]) || s.disruption.count(leg.key))
            continue;
        s.append("alt_flights.csv", leg.key + " -1");
        return true;
    }
    return false;
}

bool unknownItinerary(Scenario& s) {
    s.append("sol_itineraries.csv", std::string(kUnknownNumber) + " A 100.00 3 cancelled");
    return true;
}

bool itineraryLeftOut(Scenario& s) {
    std::vector<std::string>& lines = s.files.at("sol_itineraries.csv");
    // trips.front().line is the index of the first trip record in the feasible file.
    lines.erase(lines.begin() + static_cast<long>(s.trips.front().line));
    return true;
}

// One passenger more than booked, on flights that still have a seat.
bool morePassengersThanBooked(Scenario& s) {
    // The cabin of segment i is the first letter of word 6 + 3i. A seat must be left on every
    // segment, so the capacity rule stays quiet.
    for (const Trip& trip : s.trips) {
        bool room = true;
        const std::vector<std::string> keys = trip.keys();
        for (std::size_t segment = 0; segment < keys.size(); ++segment)
            room = room && s.seatsLeft(keys[segment], trip.words[6 + 3 * segment][0]) >= 1;
        if (!room)
            continue;
        s.setWord("sol_itineraries.csv", trip.line, 3, std::to_string(trip.passengers() + 1));
        return true;
    }
    return false;
}

// Passengers put back on a cancelled flight that leaves from their origin.
bool onUnflownFlight(Scenario& s) {
    // The cancelled flight must leave from the booking's origin, so only the choice of flight
    // differs.
    for (const Words& row : s.cancelled) {
        for (const Trip& trip : s.trips) {
            if (s.originOfBooking(trip.words[0]) != row[1])
                continue;
            s.rebook(trip, {row[0] + ' ' + row[6] + " E"});
            return true;
        }
    }
    return false;
}

// After the first flight, a flight 30 to 240 minutes later from another airport.
bool brokenChain(Scenario& s) {
    // A connection of 30 to 240 minutes from a different airport, so the minimum connection holds
    // and only the chain is broken.
    return rebookOntoSecondFlight(s, [](const Leg& first, const Leg& next) {
        const long long connection = next.departure - first.arrival;
        return next.origin() != first.destination() && connection >= kMinConnection && connection <= 240;
    });
}

// A flight leaving from elsewhere, no earlier than the booked first flight.
bool leavesFromAnotherOrigin(Scenario& s) {
    // The booking must have at least seven words, that is one full segment. Its first flight's
    // scheduled departure is the earliest a replacement may leave, and the economy seats must hold
    // the whole trip.
    for (const Trip& trip : s.trips) {
        const std::string origin = s.originOfBooking(trip.words[0]);
        const Words booking = split(s.files.at("itineraries.csv")[s.bookedLine.at(trip.words[0])]);
        if (booking.size() < 7)
            continue;
        const long long booked = dayNumber(booking[5]) * 1440 + clockMinutes(s.schedule.at(booking[4])[3], false);
        for (const Leg& leg : s.flown) {
            if (leg.origin() == origin || leg.departure < booked || s.seatsLeft(leg.key, 'E') < trip.passengers())
                continue;
            s.rebook(trip, {leg.key + " E"});
            return true;
        }
    }
    return false;
}

// Ten passengers fewer than booked, or one when fewer were booked.
bool fewerPassengersThanBooked(Scenario& s) {
    for (const Trip& trip : s.trips) {
        if (trip.passengers() < 2)
            continue;
        // At least one passenger remains. For example, 25 gives 15 and 4 gives 4 − 3 = 1.
        s.setWord("sol_itineraries.csv", trip.line, 3, std::to_string(trip.passengers() - std::min(10, trip.passengers() - 1)));
        return true;
    }
    return false;
}

// A trip written with price 0, as if its booking had cost nothing.
bool priceWrittenAsZero(Scenario& s) {
    // Word 2 is the price. Trips already priced at 0 are skipped.
    for (const Trip& trip : s.trips) {
        if (std::stod(trip.words[2]) == 0)
            continue;
        s.setWord("sol_itineraries.csv", trip.line, 2, "0");
        return true;
    }
    return false;
}

// flights.csv turned the other way for a flown flight that no booking or trip travels on.
bool routeChanged(Scenario& s) {
    // Every flight number on any segment of either itinerary file. The chosen flight must be in
    // none of them, so swapping its route moves no passenger.
    std::set<std::string> travelled;
    for (const auto& [name, lines] : s.files)
        if (name == "itineraries.csv" || name == "sol_itineraries.csv")
            for (const std::string& line : lines) {
                const Words words = split(line);
                for (std::size_t word = 4; word + 2 < words.size(); word += 3)
                    travelled.insert(words[word]);
            }
    const std::vector<std::string>& schedule = s.files.at("flights.csv");
    for (const Leg& leg : s.flown) {
        if (!s.schedule.count(leg.words[0]) || travelled.count(leg.words[0]))
            continue;
        for (std::size_t line = 0; line < schedule.size(); ++line) {
            const Words words = split(schedule[line]);
            if (words.empty() || words[0] != leg.words[0])
                continue;
            // Origin and destination in flights.csv are swapped, while the flown row keeps the old
            // route.
            s.setWord("flights.csv", line, 1, words[2]);
            s.setWord("flights.csv", line, 2, words[1]);
            return true;
        }
    }
    return false;
}

// A one-flight booking moved onto a later flight of the same route: the trip, unchanged, now
// leaves before its passengers come.
bool rebookedEarlier(Scenario& s) {
    for (const Trip& trip : s.trips) {
        const std::vector<std::string> keys = trip.keys();
        const Words booking = split(s.files.at("itineraries.csv")[s.bookedLine.at(trip.words[0])]);
        // Only one-segment trips whose booking (exactly seven words) names the same flight and
        // date are used.
        if (keys.size() != 1 || booking.size() != 7 || booking[4] + ' ' + booking[5] != keys[0])
            continue;
        const Leg& flown = *s.legOf(keys[0]);
        for (const Leg& later : s.flown) {
            // The later flight must share the route and be both flown and scheduled after the
            // trip's own departure. The booking then starts after the unchanged trip has left.
            if (later.origin() != flown.origin() || later.destination() != flown.destination() ||
                later.departure <= flown.departure || !s.schedule.count(later.words[0]) ||
                s.scheduledDeparture(later) <= flown.departure)
                continue;
            s.setWord("itineraries.csv", s.bookedLine.at(trip.words[0]), 4, later.words[0]);
            s.setWord("itineraries.csv", s.bookedLine.at(trip.words[0]), 5, later.words[6]);
            return true;
        }
    }
    return false;
}

// The recovery window's end, in minutes since 1970-01-01.
long long windowEnd(const Scenario& s) {
    // The window line has four words, the first being an eight-character text with '/' at position
    // 2. Its end is the date in word 2 and the clock in word 3. Without one, the result is 0.
    for (const std::string& line : s.files.at("config.csv")) {
        const Words words = split(line);
        if (words.size() == 4 && words[0].size() == 8 && words[0][2] == '/')
            return dayNumber(words[2]) * 1440 + clockMinutes(words[3], false);
    }
    return 0;
}

// New flights back from where a plain aircraft's last flight lands, under one new number: the
// first after the window's end, the second the next day the other way.
void addReturnFlights(Scenario& s, bool twice) {
    // Callers check that a plain aircraft exists, so the pointer is not null here. The first
    // return leaves at least turnaround + 5 after the last landing and an hour after the window's
    // end.
    const std::string* number = s.plainAircraftWithFlights(1);
    const Leg& last = s.flown[s.rotation.at(*number).back()];
    const long long block = last.arrival - last.departure;
    const long long departure = std::max(last.arrival + s.turnaround(*number) + 5, windowEnd(s) + 60);
    const long long day = departure / 1440;
    Words row = last.words;
    row[0] = kUnknownNumber;
    row[1] = last.destination();
    row[2] = last.origin();
    row[3] = clockText(departure - day * 1440);
    row[4] = clockText(departure + block - day * 1440);
    row[6] = dateText(day);
    s.append("sol_rotations.csv", join(row));
    if (!twice)
        return;
    // The second flight uses the same number on the next day, in the opposite direction, no
    // earlier than that day's midnight or the turnaround after the first flight.
    const long long nextDeparture = std::max(departure + block + s.turnaround(*number) + 5, (day + 1) * 1440);
    row[1] = last.origin();
    row[2] = last.destination();
    row[3] = clockText(nextDeparture - (day + 1) * 1440);
    row[4] = clockText(nextDeparture + block - (day + 1) * 1440);
    row[6] = dateText(day + 1);
    s.append("sol_rotations.csv", join(row));
}

bool newFlightAfterWindow(Scenario& s) {
    if (s.plainAircraftWithFlights(1) == nullptr)
        return false;
    addReturnFlights(s, false);
    return true;
}

bool numberReused(Scenario& s) {
    if (s.plainAircraftWithFlights(1) == nullptr)
        return false;
    addReturnFlights(s, true);
    return true;
}

struct Fault {
    const char* name;
    const char* rule;
    bool (*inject)(Scenario&);
};

// Each fault is paired with the one error rule it must raise. Two faults share flight.duplicate.
const Fault kFaults[] = {
    {"OverbookedCabin", "seats.capacity", overbookCabin},
    {"ShortConnection", "itinerary.min-connection", shortConnection},
    {"FlightInMaintenance", "maintenance.overlap", flightInMaintenance},
    {"MaintenanceElsewhere", "maintenance.position", maintenanceElsewhere},
    {"TurnaroundTooShort", "aircraft.turnaround", turnaroundTooShort},
    {"DepartsBeforeLanding", "aircraft.overlap", departsBeforeLanding},
    {"LeavesFromElsewhere", "aircraft.continuity", leavesFromElsewhere},
    {"BlockAboveRange", "aircraft.range", blockAboveRange},
    {"UnknownAircraft", "aircraft.unknown", unknownAircraft},
    {"UnknownAirport", "airport.unknown", unknownAirport},
    {"FlownTwice", "flight.duplicate", flownTwice},
    {"FlownAndCancelled", "flight.duplicate", flownAndCancelled},
    {"PlannedFlightLeftOut", "flight.unaccounted", plannedFlightLeftOut},
    {"DepartsEarly", "flight.early-departure", departsEarly},
    {"CancelledFlightFlown", "disruption.cancelled-flown", cancelledFlightFlown},
    {"DelayNotApplied", "disruption.delay-not-applied", delayNotApplied},
    {"UnknownItinerary", "itinerary.unknown", unknownItinerary},
    {"ItineraryLeftOut", "itinerary.unaccounted", itineraryLeftOut},
    {"MorePassengersThanBooked", "itinerary.passengers", morePassengersThanBooked},
    {"OnUnflownFlight", "itinerary.flight-not-flown", onUnflownFlight},
    {"BrokenChain", "itinerary.chain", brokenChain},
    {"LeavesFromAnotherOrigin", "itinerary.origin", leavesFromAnotherOrigin},
    {"FewerPassengersThanBooked", "itinerary.passengers-missing", fewerPassengersThanBooked},
    {"PriceWrittenAsZero", "itinerary.booking-changed", priceWrittenAsZero},
    {"RouteChanged", "flight.route-changed", routeChanged},
    {"RebookedEarlier", "itinerary.rebooked-earlier", rebookedEarlier},
};

// Warnings: the fault adds its rule to the warnings and no error.
const Fault kWarningFaults[] = {
    {"NewFlightAfterWindow", "window.new-flight-outside", newFlightAfterWindow},
    {"NumberReused", "flight.number-reused", numberReused},
};

// Rules that a feasible generated instance never breaks, warnings included.
const char* const kNeverOnFeasible[] = {
    "itinerary.passengers-missing", "itinerary.booking-changed", "flight.route-changed",
    "itinerary.rebooked-earlier",   "window.new-flight-outside", "flight.number-reused",
};

// Each seed's scenario is generated once and cached. Callers copy it before injecting, so the
// cache stays feasible.
const Scenario& feasibleInstance(std::uint64_t seed) {
    static std::map<std::uint64_t, Scenario> made;
    auto found = made.find(seed);
    if (found == made.end()) {
        instance_generator::InstanceOptions options;
        options.size = 1;
        options.seed = seed;
        options.feasible = true;
        found = made.emplace(seed, Scenario(instance_generator::generateInstance(options))).first;
    }
    return found->second;
}

struct AuditRun {
    int status = -1;
    std::string output;    // standard output as printed
    nlohmann::json report; // its last line, where the JSON object is
    std::set<std::string> errorRules;
    std::set<std::string> warningRules;
    std::string findings; // for failure messages
};

// Writes every file with '\n' endings and runs the built audit with --json on the directory. On a
// missing directory or report, the test fails and the returned run has empty rule sets.
AuditRun audit(const Scenario& scenario) {
    AuditRun run;
    audit_run::TempDir directory;
    if (!directory.ok()) {
        ADD_FAILURE() << "cannot create a temporary directory";
        return run;
    }
    for (const auto& [name, lines] : scenario.files) {
        std::ofstream out(directory.path() / name, std::ios::binary);
        for (const std::string& line : lines)
            out << line << '\n';
    }
    const audit_run::RunResult result = audit_run::runAudit({"--json", directory.path().string()});
    run.status = result.status;
    run.output = result.out;
    // The rules are judged on the last line, so that stray text before the object fails only
    // the test of the output's form.
    const std::size_t lastLine = run.output.rfind('\n', run.output.size() >= 2 ? run.output.size() - 2 : 0);
    run.report = nlohmann::json::parse(lastLine == std::string::npos ? run.output : run.output.substr(lastLine + 1),
                                       nullptr, false);
    if (!run.report.is_object() || !run.report.contains("findings")) {
        ADD_FAILURE() << "audit --json printed no report: " << run.output.substr(0, 500) << result.err.substr(0, 500);
        return run;
    }
    // Warnings and errors are gathered separately. Only errors are dumped, capped near 2000
    // characters for failure messages.
    for (const auto& finding : run.report["findings"]) {
        if (finding.value("severity", "") == "warning")
            run.warningRules.insert(finding.value("rule", ""));
        if (finding.value("severity", "") != "error")
            continue;
        run.errorRules.insert(finding.value("rule", ""));
        if (run.findings.size() < 2000)
            run.findings += finding.dump() + '\n';
    }
    return run;
}

class GeneratedFaults : public ::testing::TestWithParam<Fault> {};

// Lets gtest print a fault as its name and rule in failure messages.
void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name << " (" << fault.rule << ')'; }

} // namespace

TEST(GeneratedFeasibleInstances, HaveNoErrorFinding) {
    for (const std::uint64_t seed : kSeeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const AuditRun run = audit(feasibleInstance(seed));
        EXPECT_EQ(run.status, 0);
        // value() defaults to false, so a missing "feasible" key fails too.
        EXPECT_EQ(run.report.value("feasible", false), true);
        EXPECT_TRUE(run.errorRules.empty()) << run.findings;
        for (const char* rule : kNeverOnFeasible)
            EXPECT_EQ(run.warningRules.count(rule), 0u) << rule;
    }
}

// Nothing but the object: the checker's trace lines become findings.
TEST(GeneratedFeasibleInstances, JsonReportIsAllOfStandardOutput) {
    const AuditRun run = audit(feasibleInstance(kSeeds[0]));
    // The whole standard output must parse as one JSON document, so any trace line printed beside
    // the object fails.
    EXPECT_TRUE(nlohmann::json::accept(run.output)) << "not one JSON object: " << run.output.substr(0, 300);
}

TEST_P(GeneratedFaults, FireExactlyTheirRule) {
    const Fault& fault = GetParam();
    int injected = 0;
    for (const std::uint64_t seed : kSeeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // A copy, so each seed's injection starts from the cached feasible instance.
        Scenario scenario = feasibleInstance(seed);
        if (!fault.inject(scenario))
            continue;
        ++injected;
        const AuditRun run = audit(scenario);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.report.value("feasible", true), false);
        // Exactly the fault's rule: any extra error rule, or none, fails with the dumped findings.
        EXPECT_EQ(run.errorRules, std::set<std::string>{fault.rule}) << run.findings;
    }
    EXPECT_GT(injected, 0) << "no place for the fault in any generated instance";
}

INSTANTIATE_TEST_SUITE_P(Rules, GeneratedFaults, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

class GeneratedWarnings : public ::testing::TestWithParam<Fault> {};

TEST_P(GeneratedWarnings, AddTheirRuleAndNoError) {
    const Fault& fault = GetParam();
    for (const std::uint64_t seed : kSeeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Scenario scenario = feasibleInstance(seed);
        // Each warning fault must fit every seed, not just one.
        ASSERT_TRUE(fault.inject(scenario));
        const AuditRun run = audit(scenario);
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.errorRules.empty()) << run.findings;
        EXPECT_EQ(run.warningRules.count(fault.rule), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, GeneratedWarnings, ::testing::ValuesIn(kWarningFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });
