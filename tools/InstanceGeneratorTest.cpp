/*
 * Tests for instance_generator that build instances from options, read each named file back as
 * word records up to the '#' end marker, and check several properties. These are determinism,
 * option validation, the bytes writeInstance puts on disk, duplicate handling and consistency
 * between files. Dates in dd/mm/yy and hh:mm times with a day suffix are turned into absolute
 * minutes, so legs from rotations.csv and sol_rotations.csv can be grouped by aircraft, sorted by
 * departure and compared. The parameterised suite builds one instance per seed and mode in SetUp,
 * and each TEST_P reads only that instance.
 */
#include "InstanceGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

using instance_generator::Instance;
using instance_generator::InstanceOptions;

namespace {

using Record = std::vector<std::string>;

// The eleven files an instance holds; the disk and duplicate tests walk this list, so a file added
// to the generator is only checked once it is listed here.
const std::vector<std::string> kFileNames = {"airports.csv",  "dist.csv",          "flights.csv",        "aircraft.csv",
                                             "rotations.csv", "itineraries.csv",   "alt_flights.csv",    "position.csv",
                                             "config.csv",    "sol_rotations.csv", "sol_itineraries.csv"};

// Linear search by name; the first file with that name wins, and a missing name throws instead of
// returning an empty string.
const std::string& contentOf(const Instance& instance, const std::string& name) {
    for (const auto& file : instance.files)
        if (file.name == name)
            return file.content;
    throw std::runtime_error("no file " + name);
}

std::vector<std::string> linesOf(const std::string& content) {
    std::vector<std::string> lines;
    std::istringstream in(content);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The records before the end marker, each split into words.
std::vector<Record> recordsOf(const Instance& instance, const std::string& name) {
    std::vector<Record> records;
    for (const std::string& line : linesOf(contentOf(instance, name))) {
        if (line == "#")
            break;
        std::istringstream words(line);
        Record record;
        for (std::string word; words >> word;)
            record.push_back(word);
        records.push_back(record);
    }
    return records;
}

// Two-digit years are taken as 2000–2099. January and February count as the last months of the
// year before, so the leap day ends the shifted year. Example "01/03/00": year 2000, era 5,
// yearOfEra 0, dayOfYear 0, giving 5*146097 - 719468 = 11017.
long long dayNumber(const std::string& text) // dd/mm/yy, days since 1970-01-01
{
    int day = 0, month = 0, year = 0;
    char slash = 0;
    std::istringstream in(text);
    in >> day >> slash >> month >> slash >> year;
    year += 2000;
    year -= month <= 2;
    const long long era = year / 400;
    const long long yearOfEra = year - era * 400;
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    return era * 146097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear - 719468;
}

// hh:mm with an optional "+n" day suffix, as minutes after midnight of the record's date.
long long minutesOf(const std::string& text) {
    long long minutes = std::stoi(text.substr(0, 2)) * 60 + std::stoi(text.substr(3, 2));
    if (text.size() == 7)
        minutes += (text[6] - '0') * 1440LL;
    return minutes;
}

// One flown leg placed on the absolute minute line, so legs on different dates and past midnight
// compare directly.
struct DatedLeg {
    std::string origin;
    std::string destination;
    long long departure = 0; // minutes since 1970-01-01
    long long arrival = 0;
};

// Legs grouped by aircraft, in departure order.
using Rotations = std::map<std::string, std::vector<DatedLeg>>;

// emplace keeps the first record for a repeated flight number, matching first-occurrence
// resolution in the duplicates mode.
std::map<std::string, Record> flightsByNumber(const Instance& instance) {
    std::map<std::string, Record> flights;
    for (const Record& flight : recordsOf(instance, "flights.csv"))
        flights.emplace(flight[0], flight);
    return flights;
}

// rotations.csv gives flight number, date and aircraft. The route and times come from flights.csv,
// and at() throws std::out_of_range for a number that flights.csv lacks.
Rotations plannedRotations(const Instance& instance) {
    const auto flights = flightsByNumber(instance);
    Rotations rotations;
    for (const Record& row : recordsOf(instance, "rotations.csv")) {
        const Record& flight = flights.at(row[0]);
        const long long midnight = dayNumber(row[1]) * 1440;
        rotations[row[2]].push_back(
            {flight[1], flight[2], midnight + minutesOf(flight[3]), midnight + minutesOf(flight[4])});
    }
    // Files are not assumed to list an aircraft's legs in time order, so continuity checks need
    // this sort first.
    for (auto& rotation : rotations)
        std::sort(rotation.second.begin(), rotation.second.end(),
                  [](const DatedLeg& a, const DatedLeg& b) { return a.departure < b.departure; });
    return rotations;
}

// sol_rotations.csv carries its own route and times in words 1 to 4, the date in word 6 and the
// aircraft or "cancelled" in word 7. Cancelled legs are left out so they do not break an
// aircraft's chain.
Rotations solutionRotations(const Instance& instance) {
    Rotations rotations;
    for (const Record& row : recordsOf(instance, "sol_rotations.csv")) {
        if (row[7] == "cancelled")
            continue;
        const long long midnight = dayNumber(row[6]) * 1440;
        rotations[row[7]].push_back({row[1], row[2], midnight + minutesOf(row[3]), midnight + minutesOf(row[4])});
    }
    for (auto& rotation : rotations)
        std::sort(rotation.second.begin(), rotation.second.end(),
                  [](const DatedLeg& a, const DatedLeg& b) { return a.departure < b.departure; });
    return rotations;
}

// Consecutive legs must join at the same airport with at least 25 minutes on the ground. Each leg
// must also arrive strictly after it departs, which catches a missing "+1" on an overnight
// arrival.
void expectContinuous(const Rotations& rotations, const std::string& file) {
    for (const auto& [aircraft, legs] : rotations) {
        for (std::size_t position = 1; position < legs.size(); ++position) {
            const DatedLeg& before = legs[position - 1];
            const DatedLeg& after = legs[position];
            EXPECT_EQ(before.destination, after.origin) << file << ": " << aircraft << " leg " << position;
            EXPECT_GE(after.departure, before.arrival + 25) << file << ": " << aircraft << " leg " << position;
        }
        for (const DatedLeg& leg : legs)
            EXPECT_GT(leg.arrival, leg.departure) << file << ": " << aircraft;
    }
}

// Each seed in the default mode and in the feasible one.
class GeneratedInstance : public ::testing::TestWithParam<std::tuple<std::uint64_t, bool>> {
protected:
    // Size 2 keeps each of the parameterised instances small; duplicates stays at its default
    // here.
    void SetUp() override {
        InstanceOptions options;
        options.size = 2;
        options.seed = std::get<0>(GetParam());
        options.feasible = std::get<1>(GetParam());
        instance = instance_generator::generateInstance(options);
    }

    Instance instance;
};

} // namespace

TEST(InstanceGenerator, SameOptionsGiveTheSameBytesAndAnotherSeedDoesNot) {
    // Mode 0 is plain, 1 adds duplicates and 2 is feasible. Equal bytes are asserted for each
    // mode, and seed 8 must change flights.csv.
    for (const int mode : {0, 1, 2}) {
        InstanceOptions options;
        options.size = 2;
        options.seed = 7;
        options.duplicates = mode == 1;
        options.feasible = mode == 2;
        const Instance first = instance_generator::generateInstance(options);
        const Instance second = instance_generator::generateInstance(options);
        ASSERT_EQ(first.files.size(), second.files.size());
        for (std::size_t index = 0; index < first.files.size(); ++index) {
            EXPECT_EQ(first.files[index].name, second.files[index].name);
            // EXPECT_TRUE on the comparison keeps a failure message to the file name rather than
            // printing both whole contents.
            EXPECT_TRUE(first.files[index].content == second.files[index].content) << first.files[index].name;
        }
        options.seed = 8;
        const Instance other = instance_generator::generateInstance(options);
        EXPECT_NE(contentOf(first, "flights.csv"), contentOf(other, "flights.csv"));
    }
}

TEST(InstanceGenerator, RejectsSizesOutsideItsRangeAndFeasibleWithDuplicates) {
    // Zero, a negative size and 1001 lie outside 1..1000 and must each throw
    // std::invalid_argument.
    for (const int size : {0, -1, 1001}) {
        InstanceOptions options;
        options.size = size;
        EXPECT_THROW(instance_generator::generateInstance(options), std::invalid_argument) << size;
    }
    InstanceOptions options;
    options.feasible = true;
    options.duplicates = true;
    // Feasible together with duplicates must throw whatever the size, since size keeps its default
    // here.
    EXPECT_THROW(instance_generator::generateInstance(options), std::invalid_argument);
}

TEST(InstanceGenerator, WritesElevenFilesEachEndingWithTheMarkerLine) {
    // The pid keeps parallel runs apart. The extra "nested" level only passes if writeInstance
    // creates missing parent directories.
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("instance_generator_test_" + std::to_string(getpid())) / "nested";
    InstanceOptions options;
    options.seed = 3;
    options.duplicates = true;
    const auto summary = instance_generator::writeInstance(directory.string(), options);
    const Instance expected = instance_generator::generateInstance(options);

    std::size_t bytes = 0;
    for (const std::string& name : kFileNames) {
        std::ifstream in(directory / name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(written == contentOf(expected, name)) << name;
        // At least four bytes are required so substr(size - 3) is valid and the file holds a line
        // before the marker.
        ASSERT_GE(written.size(), 4u) << name;
        EXPECT_EQ(written.substr(written.size() - 3), "\n#\n") << name;
        // The first "\n#" being the final one means no earlier line starts with '#', which would
        // cut recordsOf short.
        EXPECT_EQ(written.find("\n#"), written.size() - 3) << name << ": a marker before the end";
        bytes += written.size();
    }
    // The summary's byte count must equal the sum of all eleven file sizes read back.
    EXPECT_EQ(summary.bytes, bytes);
    std::filesystem::remove_all(directory.parent_path());
}

TEST_P(GeneratedInstance, AircraftFlyContinuousRotationsInThePlanAndTheSolution) {
    expectContinuous(plannedRotations(instance), "rotations.csv");
    expectContinuous(solutionRotations(instance), "sol_rotations.csv");
}

TEST_P(GeneratedInstance, EveryAirportPairFlownHasADistanceType) {
    std::map<std::string, std::string> types;
    for (const Record& line : recordsOf(instance, "dist.csv")) {
        ASSERT_EQ(line.size(), 4u);
        // Origin and destination are joined without a separator to form the key, and word 3 is the
        // distance type.
        types[line[0] + line[1]] = line[3];
    }
    auto expectKnown = [&types](const std::string& origin, const std::string& destination) {
        const auto type = types.find(origin + destination);
        ASSERT_NE(type, types.end()) << origin << " " << destination;
        EXPECT_TRUE(type->second == "D" || type->second == "C" || type->second == "I") << type->second;
    };
    for (const Record& flight : recordsOf(instance, "flights.csv"))
        expectKnown(flight[1], flight[2]);
    // Cancelled and added solution legs are checked too, so every row needs a known pair.
    for (const Record& row : recordsOf(instance, "sol_rotations.csv"))
        expectKnown(row[1], row[2]);
}

// What the checker looks up must be there: scheduled flights, flown legs on the segment's
// date, and an initial itinerary for every solution itinerary; legs of a trip must connect
// in place and in time.
TEST_P(GeneratedInstance, ReferencesBetweenFilesResolve) {
    // planned is keyed by (flight number, date) from rotations.csv, and flown by (flight number,
    // word-6 date) from sol_rotations.csv, skipping cancelled rows.
    const auto flights = flightsByNumber(instance);
    std::map<std::pair<std::string, std::string>, Record> planned;
    for (const Record& row : recordsOf(instance, "rotations.csv")) {
        ASSERT_TRUE(flights.count(row[0])) << "rotations.csv flight " << row[0];
        planned[{row[0], row[1]}] = flights.at(row[0]);
    }
    std::map<std::pair<std::string, std::string>, Record> flown;
    for (const Record& row : recordsOf(instance, "sol_rotations.csv"))
        if (row[7] != "cancelled")
            flown[{row[0], row[6]}] = row;

    std::set<std::string> bookedNumbers;
    for (const Record& itinerary : recordsOf(instance, "itineraries.csv")) {
        bookedNumbers.insert(itinerary[0]);
        // Four header words plus one to four legs of three words each: 4 + 3 = 7 up to 4 + 12 =
        // 16.
        ASSERT_GE(itinerary.size(), 7u);
        ASSERT_LE(itinerary.size(), 16u);
        std::string previousDestination;
        long long previousArrival = 0;
        // word + 2 < size admits only whole triples of flight, date and a third word that is not
        // checked here.
        for (std::size_t word = 4; word + 2 < itinerary.size(); word += 3) {
            const auto leg = planned.find({itinerary[word], itinerary[word + 1]});
            ASSERT_NE(leg, planned.end()) << "itinerary " << itinerary[0];
            const long long midnight = dayNumber(itinerary[word + 1]) * 1440;
            if (!previousDestination.empty()) {
                EXPECT_EQ(leg->second[1], previousDestination) << "itinerary " << itinerary[0];
                // Planned connections need 30 minutes, using the scheduled times of flights.csv on
                // the itinerary's date.
                EXPECT_GE(midnight + minutesOf(leg->second[3]), previousArrival + 30) << "itinerary " << itinerary[0];
            }
            previousDestination = leg->second[2];
            previousArrival = midnight + minutesOf(leg->second[4]);
        }
    }
    // A cancelled solution itinerary has five words, so its leg loop never runs. Times come from
    // sol_rotations.csv, so retimed flights are judged by their new times against a 20-minute
    // connection.
    for (const Record& itinerary : recordsOf(instance, "sol_itineraries.csv")) {
        EXPECT_TRUE(bookedNumbers.count(itinerary[0])) << "sol itinerary " << itinerary[0];
        std::string previousDestination;
        long long previousArrival = 0;
        for (std::size_t word = 4; word + 2 < itinerary.size(); word += 3) {
            const auto leg = flown.find({itinerary[word], itinerary[word + 1]});
            ASSERT_NE(leg, flown.end()) << "sol itinerary " << itinerary[0];
            const long long midnight = dayNumber(itinerary[word + 1]) * 1440;
            if (!previousDestination.empty()) {
                EXPECT_EQ(leg->second[1], previousDestination) << "sol itinerary " << itinerary[0];
                EXPECT_GE(midnight + minutesOf(leg->second[3]), previousArrival + 20)
                    << "sol itinerary " << itinerary[0];
            }
            previousDestination = leg->second[2];
            previousArrival = midnight + minutesOf(leg->second[4]);
        }
    }
}

// Range, minimum turn-round and minimum transit, in that order: hundreds of minutes, then
// tens, the transit below the turn-round; the plan keeps to both limits.
TEST_P(GeneratedInstance, AircraftDurationsAreRealisticAndThePlanKeepsToThem) {
    std::map<std::string, Record> fleet;
    for (const Record& aircraft : recordsOf(instance, "aircraft.csv")) {
        // Words 4, 6 and 7 are range, minimum turn-round and minimum transit, all in minutes.
        ASSERT_EQ(aircraft.size(), 10u);
        const int range = std::stoi(aircraft[4]);
        const int turnaround = std::stoi(aircraft[6]);
        const int transit = std::stoi(aircraft[7]);
        EXPECT_GE(range, 100) << aircraft[0];
        EXPECT_LT(range, 1440) << aircraft[0];
        EXPECT_GE(turnaround, 10) << aircraft[0];
        EXPECT_LT(turnaround, 100) << aircraft[0];
        EXPECT_GE(transit, 10) << aircraft[0];
        EXPECT_LT(transit, turnaround) << aircraft[0];
        fleet.emplace(aircraft[0], aircraft);
    }
    // fleet.at throws if a planned aircraft is missing from aircraft.csv. The range bounds each
    // leg's block time, and the turn-round bounds each gap after the first leg.
    for (const auto& [aircraft, legs] : plannedRotations(instance)) {
        const int range = std::stoi(fleet.at(aircraft)[4]);
        const int turnaround = std::stoi(fleet.at(aircraft)[6]);
        for (std::size_t position = 0; position < legs.size(); ++position) {
            EXPECT_LE(legs[position].arrival - legs[position].departure, range) << aircraft;
            if (position > 0) {
                EXPECT_GE(legs[position].departure - legs[position - 1].arrival, turnaround) << aircraft;
            }
        }
    }
}

TEST_P(GeneratedInstance, PlannedFlightsLieInsideTheWindow) {
    // Word 0 is the first date, word 2 the last date and word 3 an end time on the last date. The
    // window must span one or two days.
    const Record window = recordsOf(instance, "config.csv").front();
    const long long first = dayNumber(window[0]);
    const long long last = dayNumber(window[2]);
    EXPECT_GE(last - first, 1);
    EXPECT_LE(last - first, 2);
    // The end time is capped at 23:59 of the last day, so "24:00" (1440) becomes 1439.
    const long long endMinute = last * 1440 + std::min(minutesOf(window[3]), 1439LL);
    for (const auto& [aircraft, legs] : plannedRotations(instance)) {
        // front() and back() are safe because plannedRotations only creates an aircraft entry
        // while pushing a leg.
        EXPECT_GE(legs.front().departure, first * 1440) << aircraft;
        EXPECT_LE(legs.back().arrival, endMinute) << aircraft;
    }
}

// The solution exercises every kind of change the checker prices.
TEST_P(GeneratedInstance, SolutionHoldsEveryKindOfChange) {
    const auto flights = flightsByNumber(instance);
    std::map<std::pair<std::string, std::string>, std::string> plannedAircraft;
    for (const Record& row : recordsOf(instance, "rotations.csv"))
        plannedAircraft[{row[0], row[1]}] = row[2];

    int cancelled = 0, reassigned = 0, retimed = 0, added = 0;
    for (const Record& row : recordsOf(instance, "sol_rotations.csv")) {
        // A flight number absent from flights.csv counts as an added flight, and no other category
        // is checked for it.
        const auto flight = flights.find(row[0]);
        if (flight == flights.end()) {
            ++added;
            continue;
        }
        // at() throws if a kept leg of a scheduled flight has no planned aircraft on that date. A
        // departure time that differs from the schedule counts as retimed even on a cancelled row.
        if (row[7] == "cancelled")
            ++cancelled;
        else if (row[7] != plannedAircraft.at({row[0], row[6]}))
            ++reassigned;
        if (row[3] != flight->second[3])
            ++retimed;
    }
    EXPECT_GT(cancelled, 0);
    EXPECT_GT(reassigned, 0);
    EXPECT_GT(retimed, 0);
    EXPECT_GT(added, 0);

    std::map<std::string, Record> booked;
    for (const Record& itinerary : recordsOf(instance, "itineraries.csv"))
        booked.emplace(itinerary[0], itinerary);
    int unchanged = 0, tripsCancelled = 0, otherFlights = 0, otherCabinOnly = 0;
    // Each solution itinerary falls into exactly one class: identical, cancelled (five words
    // ending "cancelled"), a different leg count, or the same count. In the last case it is other
    // flights if any flight or date differs; otherwise only other words differ.
    for (const Record& itinerary : recordsOf(instance, "sol_itineraries.csv")) {
        const Record& original = booked.at(itinerary[0]);
        if (itinerary == original)
            ++unchanged;
        else if (itinerary.size() == 5 && itinerary[4] == "cancelled")
            ++tripsCancelled;
        else if (itinerary.size() != original.size())
            ++otherFlights;
        else {
            bool sameFlights = true;
            for (std::size_t word = 4; word < itinerary.size(); word += 3)
                sameFlights =
                    sameFlights && itinerary[word] == original[word] && itinerary[word + 1] == original[word + 1];
            ++(sameFlights ? otherCabinOnly : otherFlights);
        }
    }
    EXPECT_GT(unchanged, 0);
    EXPECT_GT(tripsCancelled, 0);
    EXPECT_GT(otherFlights, 0);
    EXPECT_GT(otherCabinOnly, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedInstance,
                         ::testing::Combine(::testing::Values(1u, 2u, 3u, 42u), ::testing::Bool()));

// Every record of the plain instance stays, in order; the repeats come after their originals,
// so resolving each key by its first occurrence gives back the plain instance.
TEST(InstanceGenerator, DuplicatesRepeatKeysAfterTheirFirstOccurrence) {
    InstanceOptions options;
    options.size = 2;
    options.seed = 5;
    const Instance plain = instance_generator::generateInstance(options);
    options.duplicates = true;
    const Instance repeated = instance_generator::generateInstance(options);

    for (const std::string& name : kFileNames) {
        const auto plainLines = linesOf(contentOf(plain, name));
        const auto repeatedLines = linesOf(contentOf(repeated, name));
        // Greedy in-order matching: each plain line, the marker included, must appear in the
        // repeated file as a subsequence.
        std::size_t matched = 0;
        for (const std::string& line : repeatedLines)
            if (matched < plainLines.size() && line == plainLines[matched])
                ++matched;
        EXPECT_EQ(matched, plainLines.size()) << name << ": a plain line is missing or out of order";
    }

    // Key words per file: one for most files, and flight plus date for the two rotation files.
    struct Key {
        const char* file;
        std::vector<std::size_t> words;
    };
    const std::vector<Key> keys = {{"flights.csv", {0}},  {"itineraries.csv", {0}},  {"sol_itineraries.csv", {0}},
                                   {"aircraft.csv", {0}}, {"rotations.csv", {0, 1}}, {"sol_rotations.csv", {0, 6}}};
    for (const Key& key : keys) {
        std::map<std::string, Record> firstOccurrence[2];
        int repeats[2] = {0, 0};
        for (int side = 0; side < 2; ++side) {
            for (const Record& record : recordsOf(side == 0 ? plain : repeated, key.file)) {
                std::string joined;
                for (std::size_t word : key.words)
                    joined += record.at(word) + ' ';
                // emplace fails on a repeated key, keeping the first record, and that failure is
                // counted as a repeat.
                repeats[side] += !firstOccurrence[side].emplace(joined, record).second;
            }
        }
        EXPECT_EQ(repeats[0], 0) << key.file;
        EXPECT_GT(repeats[1], 0) << key.file;
        // Equal first-occurrence maps show the plain instance has no repeats, every keyed file
        // gains at least one, and no repeat precedes its original.
        EXPECT_TRUE(firstOccurrence[0] == firstOccurrence[1]) << key.file << ": a repeat comes before its original";
    }
}
