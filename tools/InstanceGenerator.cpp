/*
 * Generates a complete synthetic instance of an airline recovery problem from a seed and a set of
 * options, returning it as named text files. It builds a random map of airports, a fleet, a
 * planned timetable with aircraft rotations, and random delays and cancellations. It then derives
 * a solution that cancels flights, swaps tails, adds new flights and pushes delays along each
 * rotation, and books passenger itineraries on the plan before recovering them on the solution.
 * Generator::run fixes the order of these steps, because each one reads the vectors that earlier
 * steps filled; most steps draw from their own seeded Stream. All times are integer minutes from
 * midnight of the window's first day and become dated clock text only when written.
 * generateInstance checks the options and builds the files in memory, and writeInstance writes
 * them into a directory.
 */
#include "InstanceGenerator.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <stdexcept>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "text/InputFiles.h"

namespace instance_generator {
namespace {

constexpr int kMinutesPerDay = 1440;
// Sentinel for "no such time", such as no next departure or no arrival found yet; because it is
// the largest int, every comparison treats it as later than any real time.
constexpr int kNever = std::numeric_limits<int>::max();
// Marks a cancelled leg in the per-leg disruption vector, where 0 means undisturbed and positive
// values are delays in minutes; the disruptions file writes it literally as -1.
constexpr int kCancelledDelay = -1;
// Planned legs are numbered consecutively from here in timetable order, so for a planned flight,
// number minus kFirstFlightNumber is its index in both legs and solution.
constexpr int kFirstFlightNumber = 1001;
// Passenger connections a feasible solution keeps to: at least the audit's default minimum,
// at most its default maximum.
constexpr int kMinConnection = 30;
constexpr int kMaxConnection = 240;
// Length of every maintenance slot written to the aircraft file, and the ground stay that
// groundSlot looks for when the instance is feasible.
constexpr int kMaintenanceMinutes = 6 * 60;

// splitmix64: tiny, fast and fully specified, unlike the standard distributions.
class Random {
public:
    explicit Random(std::uint64_t seed) : state(seed) {}

    // Adds a fixed odd increment to the state and mixes the result, so the sequence depends only
    // on the seed and repeats exactly on any platform.
    std::uint64_t next() {
        state += 0x9E3779B97F4A7C15ULL;
        return scramble(state);
    }

    // Uniform enough for data generation: the modulo bias is below 1e-15 for our ranges.
    int below(int bound) { return static_cast<int>(next() % static_cast<std::uint64_t>(bound)); }
    // Inclusive at both ends, and high must not be below low: between(2, 3) is 2 + below(2), which
    // gives 2 or 3.
    int between(int low, int high) { return low + below(high - low + 1); }
    // True with probability chance/100, so percent(0) is never true and percent(100) is always
    // true.
    bool percent(int chance) { return below(100) < chance; }
    // Same as percent but in thousandths, for rarer events such as the 0.5% voluntary
    // cancellations.
    bool perMille(int chance) { return below(1000) < chance; }

    template <typename T>
    const T& pick(const std::vector<T>& values) {
        // Uniform index into values; the vector must not be empty, because below(0) would take a
        // modulo by zero.
        return values[static_cast<std::size_t>(below(static_cast<int>(values.size())))];
    }

    // The output mixing step, also used on its own by streamFor to turn a seed and a stream number
    // into an unrelated starting state.
    static std::uint64_t scramble(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t state;
};

// Each part of the instance draws from its own stream, so changing how one part
// is drawn leaves the others as they were.
enum class Stream : std::uint64_t {
    // Values start at 1 so that every stream's multiplier in streamFor is nonzero. Inserting or
    // renumbering a value changes that stream's sequence and therefore every instance for a given
    // seed; new streams belong at the end.
    Window = 1,
    Geography,
    Fleet,
    Schedule,
    Disruptions,
    Solution,
    Passengers,
    Recovery,
    Maintenance,
    Costs,
    Duplicates
};

// Derives one stream's generator by XOR-ing the seed with the stream number times a constant, then
// scrambling. The same seed and stream always give the same sequence, independent of how many
// draws other streams made.
Random streamFor(std::uint64_t seed, Stream stream) {
    return Random(Random::scramble(seed ^ (static_cast<std::uint64_t>(stream) * 0xD1B54A32D192ED03ULL)));
}

// Floor of the square root by the binary digit-by-digit method: bit starts at the highest power of
// four not above value, and each round fixes one bit of root. Example: for 25, bit 16 leaves value
// 9 and root 16, bit 4 halves root to 8, and bit 1 takes value to 0 and root to 5, which is
// returned. A value of 0 returns 0.
long long integerSquareRoot(long long value) {
    long long root = 0;
    long long bit = 1LL << 62;
    while (bit > value)
        bit >>= 2;
    while (bit != 0) {
        if (value >= root + bit) {
            value -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return root;
}

// Days since 1970-01-01 to a proleptic Gregorian date.
struct CalendarDate {
    int year;
    int month;
    int day;
};

// Counts days from 1970-01-01 using 400-year eras that begin on 1 March, so the leap day ends each
// shifted year and January and February belong to the year before. Example: 2008-01-01 gives 38 ×
// 365 + 9 leap days = 13879.
long long daysFromCivil(int year, int month, int day) {
    year -= month <= 2;
    // Floor division for negative years, so years before year 0 fall into the earlier era.
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    // Day within the March-based year: March 1 is 0, and the 153/5 step reproduces the 31/30 month
    // lengths from March to the following February.
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// Inverse of daysFromCivil: it shifts the epoch to the 1 March before year 0, splits off 400-year
// eras, then recovers the year of the era, the day in the March-based year and the month. Example:
// 13879 returns 2008-01-01.
CalendarDate civilFromDays(long long days) {
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    // Removes the leap days that fall every 4, 100 and 400 years from dayOfEra, so that dividing
    // by 365 gives the year within the era exactly.
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    // Maps the March-based month back: shifted months 0–9 are March to December, and 10–11 are
    // January and February of the next year, which is why 1 is added to the year below.
    const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    const int year = static_cast<int>(yearOfEra + era * 400) + (month <= 2);
    return {year, month, day};
}

// Writes the decimal digits without allocating; 24 characters hold any long long, including its
// sign.
void appendNumber(std::string& out, long long value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Zero-pads to two digits, so it is only meaningful for 0..99; callers pass hours, minutes, days,
// months, two-digit years and cents.
void appendTwoDigits(std::string& out, int value) {
    out += static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
}

// HH:MM for a minute within one day, 0..1439.
void appendClock(std::string& out, int minuteOfDay) {
    appendTwoDigits(out, minuteOfDay / 60);
    out += ':';
    appendTwoDigits(out, minuteOfDay % 60);
}

// Schedule form: at most one day later, marked "+1".
void appendScheduleTime(std::string& out, int minutesFromDateMidnight) {
    // Example: 1500 minutes writes "01:00+1"; 600 writes "10:00".
    appendClock(out, minutesFromDateMidnight % kMinutesPerDay);
    if (minutesFromDateMidnight >= kMinutesPerDay)
        out += "+1";
}

// Solution form: "+n" for n days later, n a single digit.
void appendSolutionTime(std::string& out, int minutesFromDateMidnight) {
    // Example: 3000 minutes is day 2 plus 120 minutes, which writes "02:00+2"; ten or more days
    // throws instead of writing a two-digit suffix.
    const int days = minutesFromDateMidnight / kMinutesPerDay;
    if (days > 9)
        throw std::logic_error("solution time more than nine days after its date");
    appendClock(out, minutesFromDateMidnight % kMinutesPerDay);
    if (days > 0) {
        out += '+';
        out += static_cast<char>('0' + days);
    }
}

// Whole units, a dot, then two-digit cents: 460000 writes 4600.00. The amount must not be
// negative, because the remainder would then be negative.
void appendMoney(std::string& out, long long cents) {
    appendNumber(out, cents / 100);
    out += '.';
    appendTwoDigits(out, static_cast<int>(cents % 100));
}

// Class of an aircraft type. It decides the aircraft's range, turn-round and transit times, where
// its aircraft are based, and which destinations chooseDestination gives them.
enum class Range { Regional, Narrowbody, Widebody };

// One model and cabin layout. first, business and economy are seat counts per cabin, and the cost
// is per block hour in cents, which buildFleet jitters for each tail.
struct AircraftType {
    const char* model;
    const char* family;
    int first;
    int business;
    int economy;
    long long costPerHourCents;
    Range range;
    int weight; // share of the fleet
};

// Some models come in two cabin layouts, so that position checks can miss on layout alone.
const std::vector<AircraftType> kAircraftTypes = {
    {"E170", "EJET", 0, 0, 76, 280000, Range::Regional, 6},
    {"E190", "EJET", 0, 8, 92, 310000, Range::Regional, 6},
    {"CRJ9", "CRJ", 0, 0, 86, 290000, Range::Regional, 5},
    {"A319", "A320", 0, 12, 120, 420000, Range::Narrowbody, 8},
    {"A320", "A320", 0, 12, 150, 460000, Range::Narrowbody, 14},
    {"A320", "A320", 0, 0, 174, 455000, Range::Narrowbody, 6},
    {"A321", "A320", 0, 16, 180, 520000, Range::Narrowbody, 8},
    {"B737", "B737", 0, 12, 138, 440000, Range::Narrowbody, 8},
    {"B738", "B737", 0, 12, 162, 480000, Range::Narrowbody, 10},
    {"A332", "A330", 0, 36, 220, 980000, Range::Widebody, 5},
    {"A333", "A330", 0, 30, 265, 1050000, Range::Widebody, 4},
    {"B772", "B777", 8, 49, 250, 1250000, Range::Widebody, 3},
    {"B77W", "B777", 14, 60, 280, 1390000, Range::Widebody, 3},
    {"B77W", "B777", 0, 42, 354, 1350000, Range::Widebody, 2},
};

// The three durations of an aircraft record. The range, the longest block time one flight
// may have, covers the longest route each class is sent on: hops within one country, routes
// within one continent, hub to hub across the map (about 1,010 minutes).
int rangeMinutes(Range range) {
    switch (range) {
    case Range::Regional:
        return 240;
    case Range::Narrowbody:
        return 420;
    case Range::Widebody:
        return 1080;
    }
    // Reached only by a value outside the enumerators; it keeps every path returning a value. The
    // two functions below do the same.
    return 420;
}

// Minutes an aircraft needs between an arrival and its next departure. Planning, tail swaps, delay
// propagation and new flights all use it, and it is written to the aircraft file.
int minimumTurnaround(Range range) {
    switch (range) {
    case Range::Regional:
        return 25;
    case Range::Narrowbody:
        return 35;
    case Range::Widebody:
        return 75;
    }
    return 60;
}

// Ground time at a through-stop, where passengers stay on board: shorter than a turn-round.
int minimumTransit(Range range) {
    switch (range) {
    case Range::Regional:
        return 15;
    case Range::Narrowbody:
        return 20;
    case Range::Widebody:
        return 45;
    }
    return 20;
}

// Seats left per cabin: first, business, economy.
using Seats = std::array<int, 3>;

// Maps a cabin letter to its slot in Seats; any letter other than F or B counts as economy.
std::size_t cabinIndex(char cabin) { return cabin == 'F' ? 0 : cabin == 'B' ? 1 : 2; }

// x and y are plane coordinates. countryHub marks the first airport of every country; mainHub also
// marks the first airport of each of the first four countries, one per continent.
struct Airport {
    std::string code;
    int continent = 0;
    int country = 0;
    long long x = 0; // km
    long long y = 0;
    bool countryHub = false;
    bool mainHub = false;
};

struct Country {
    int continent = 0;
    std::vector<int> airports; // the hub first
};

// mainHub stays -1 until buildGeography places the continent's main country. countryHubs lists
// every country hub on the continent, the main hub included.
struct Continent {
    int mainHub = -1;
    std::vector<int> countryHubs;
};

// number is the tail written in every file, type indexes kAircraftTypes, and home is the airport
// where the planned rotation starts and where the plan leaves an aircraft that has no legs.
struct Aircraft {
    std::string number;
    int type = 0;
    int home = 0;
    long long costPerHourCents = 0;
};

// Times are minutes from midnight of the window's first day.
struct PlannedLeg {
    int aircraft = 0;
    int origin = 0;
    int destination = 0;
    int departure = 0;
    int arrival = 0;
    // Left at 0 until planRotations sorts all legs and numbers them in timetable order.
    int flightNumber = 0;
    // Day index of the departure, so a leg that lands after midnight still belongs to the day it
    // leaves.
    int date() const { return departure / kMinutesPerDay; }
};

// One row of the solution's rotations. Planned legs keep their index, new flights follow them.
struct SolutionLeg {
    int flightNumber = 0;
    int origin = 0;
    int destination = 0;
    int date = 0; // day index; times below are still from the window's first midnight
    int departure = 0;
    int arrival = 0;
    int aircraft = -1;   // -1: cancelled
    bool written = true; // false: the solution silently drops the row
};

// One flight of an itinerary: the flight number and day index identify the leg, and cabin is F, B
// or E.
struct Segment {
    int flightNumber = 0;
    int date = 0;
    char cabin = 'E';
};

// inbound selects the R marker over A when written. priceCents and passengers apply to the whole
// trip, and number is the itinerary's key in both itinerary files.
struct Itinerary {
    int number = 0;
    bool inbound = false;
    long long priceCents = 0;
    int passengers = 0;
    std::vector<Segment> segments; // empty: cancelled
};

// Best cabin no higher than the one wanted that the type actually has: F falls back to B and then
// to E, and B falls to E. Example: wanting F on an E190 (no first, 8 business seats) gives B.
// Economy is assumed to exist on every type.
char cabinOffered(const AircraftType& type, char wanted) {
    if (wanted == 'F' && type.first > 0)
        return 'F';
    if (wanted != 'E' && type.business > 0)
        return 'B';
    return 'E';
}

// Highest cabin over a trip. It returns F at the first F it meets, and E for an empty list.
char upperCabin(const std::vector<Segment>& segments) {
    char best = 'E';
    for (const Segment& segment : segments) {
        if (segment.cabin == 'F')
            return 'F';
        if (segment.cabin == 'B')
            best = 'B';
    }
    return best;
}

// Holds every intermediate vector of one instance. options is held by reference, so the options
// must outlive the generator; generateInstance guarantees this by using it only inside one call.
class Generator {
public:
    explicit Generator(const InstanceOptions& options) : options(options), seed(options.seed) {}

    // The steps run in dependency order. The window gives planningEnd to the schedule, the fleet's
    // homes start the rotations, disruptions feed the solution, itineraries are booked on planned
    // legs, and the recovery rebooks them on solution legs. Writing reads all of it and records
    // the byte count last.
    Instance run() {
        chooseWindow();
        buildGeography();
        buildFleet();
        planRotations();
        drawDisruptions();
        buildSolution();
        bookItineraries();
        recoverItineraries();
        return writeFiles();
    }

private:
    const InstanceOptions& options;
    std::uint64_t seed;

    long long firstDay = 0; // days since 1970-01-01
    // Drawn as 2 or 3 in chooseWindow; the default only holds until then.
    int windowDays = 2;
    // 0 or 240. No planned leg departs on the first day before this minute, and groundSlot treats
    // it as the aircraft's first landing.
    int windowStartMinute = 0;
    // Written unchanged to the config file and may carry a +1 suffix, so it can differ from the
    // minute used for planningEnd.
    std::string windowEndText;
    int planningEnd = 0; // latest planned arrival that still counts as inside the window
    // DD/MM/YY text per day index, prepared for windowDays + 12 days. Delayed rows and maintenance
    // ends that fall after the window can then still be written.
    std::vector<std::string> dateTexts;

    std::vector<Airport> airports;
    std::vector<Country> countries;
    std::vector<Continent> continents;
    std::vector<Aircraft> fleet;
    std::vector<PlannedLeg> legs;                   // in flight number order
    std::vector<std::vector<int>> plannedRotation;  // per aircraft, legs in time order
    std::vector<int> disruption;                    // per leg: 0, a delay in minutes, or kCancelledDelay
    std::vector<SolutionLeg> solution;              // planned legs by index, then new flights
    std::vector<std::vector<int>> solutionRotation; // per aircraft, solution legs in time order
    // Itineraries as booked on the plan; each one's number is its position plus one.
    std::vector<Itinerary> booked;
    // Same order and numbers as booked: recoverItineraries pushes exactly one entry for each
    // booked itinerary, on every path through its loop.
    std::vector<Itinerary> recovered;
    int firstNewFlightNumber = 0; // new flights are numbered on from here, in solution order
    // Counters filled in step by step; writeFiles adds the byte count last and copies the result
    // into the instance.
    InstanceSummary summary;

    // Flown solution legs, sorted by departure, for re-accommodation.
    std::vector<std::vector<int>> solutionDeparturesFrom;
    // Keyed by routeKey(origin, destination). indexSolutionDepartures fills it once per run, and
    // findConnection reads it for direct and onward legs.
    std::unordered_map<long long, std::vector<int>> solutionDeparturesOnRoute;

    const AircraftType& typeOf(int aircraft) const {
        return kAircraftTypes[static_cast<std::size_t>(fleet[static_cast<std::size_t>(aircraft)].type)];
    }
    Range rangeOf(int aircraft) const { return typeOf(aircraft).range; }
    const PlannedLeg& leg(int index) const { return legs[static_cast<std::size_t>(index)]; }
    SolutionLeg& solutionLeg(int index) { return solution[static_cast<std::size_t>(index)]; }
    const Airport& airport(int index) const { return airports[static_cast<std::size_t>(index)]; }

    // Euclidean distance on the plane, floored by integerSquareRoot. Coordinates stay within a few
    // thousand km of centres at 0 and 9000, so the squares are far from the long long limit.
    long long distanceKm(int from, int to) const {
        const long long dx = airport(from).x - airport(to).x;
        const long long dy = airport(from).y - airport(to).y;
        return integerSquareRoot(dx * dx + dy * dy);
    }

    // Class letter for a distance, used in the distances file and as the column of the cost
    // tables: under 1200 km gives D, under 4500 km gives C, and anything longer gives I.
    static const char* distanceType(long long km) {
        if (km < 1200)
            return "D";
        if (km < 4500)
            return "C";
        return "I";
    }

    // Block time at 850 km/h plus taxi, rounded up to five minutes.
    int blockMinutes(int from, int to) const {
        // Example: 1000 km gives 30 + 70 = 100 minutes, already a multiple of five; 1010 km gives
        // 30 + 71 = 101, which rounds up to 105.
        const long long minutes = 30 + distanceKm(from, to) * 60 / 850;
        return static_cast<int>((minutes + 4) / 5 * 5);
    }

    // Unique key for an ordered airport pair, so 2→5 and 5→2 differ. Example: with 16 airports,
    // 2→5 is 2 × 16 + 5 = 37.
    long long routeKey(int from, int to) const {
        return static_cast<long long>(from) * static_cast<long long>(airports.size()) + to;
    }

    void chooseWindow() {
        Random random = streamFor(seed, Stream::Window);
        // Any day of 2008, so windows cross month ends, the leap day and the new year.
        firstDay = daysFromCivil(2008, 1, 1) + random.below(366);
        windowDays = random.between(2, 3);
        // Half the windows open at 04:00 on the first day and the other half at midnight.
        windowStartMinute = random.percent(50) ? 0 : 4 * 60;
        static const char* const endTexts[] = {"23:59", "23:30", "22:30", "00:30+1"};
        // The last choice writes 00:30 of the following day but plans with 23:59, so planned
        // arrivals still stay on the last day; the other three texts match their minutes.
        static const int endMinutes[] = {23 * 60 + 59, 23 * 60 + 30, 22 * 60 + 30, 23 * 60 + 59};
        const int choice = random.below(4);
        windowEndText = endTexts[choice];
        // Example: a three-day window ending 22:30 gives 2 × 1440 + 1350 = 4230.
        planningEnd = (windowDays - 1) * kMinutesPerDay + endMinutes[choice];
        // Twelve extra days cover rows that delays, ferries and maintenance push past the window,
        // since dateText throws for a missing day.
        for (int day = 0; day < windowDays + 12; ++day) {
            const CalendarDate date = civilFromDays(firstDay + day);
            std::string text;
            appendTwoDigits(text, date.day);
            text += '/';
            appendTwoDigits(text, date.month);
            text += '/';
            // Two-digit year, so 2008 gives 08; a window starting in late December also produces
            // 09.
            appendTwoDigits(text, date.year % 100);
            dateTexts.push_back(text);
        }
    }

    // .at throws std::out_of_range for a day outside the prepared range instead of reading past
    // the vector.
    const std::string& dateText(int day) const { return dateTexts.at(static_cast<std::size_t>(day)); }

    // Lays out airports country by country until airportCount is reached. Countries cycle through
    // the four continents; the first four sit at the continent centres, and the rest are scattered
    // up to 1100 km away in each axis. Each airport lies up to 400 km from its country's centre in
    // each axis, and the first airport of each country is its hub.
    void buildGeography() {
        Random random = streamFor(seed, Stream::Geography);
        // Example: size 1 gives 16 airports and size 1000 gives 3013, well below the 17576 codes
        // available.
        const int airportCount = 13 + 3 * options.size;
        static const long long centres[4][2] = {{0, 0}, {9000, 0}, {0, 9000}, {9000, 9000}};
        continents.resize(4);
        // Three-letter codes from a bijection on 0..17575, so they are distinct and look random.
        const int codeOffset = random.below(17576);
        std::vector<int> weights;
        for (int countryIndex = 0; static_cast<int>(airports.size()) < airportCount; ++countryIndex) {
            const int continent = countryIndex % 4;
            const bool mainCountry = countryIndex < 4;
            // Main countries get at least three airports, and up to six in large instances; other
            // countries get one to four. Example: with 16 airports, (16 − 12) / 8 is 0, so each
            // main country has exactly three.
            int countrySize =
                mainCountry ? random.between(3, 3 + std::min(3, (airportCount - 12) / 8)) : random.between(1, 4);
            // Trims the last country so that the total lands exactly on airportCount.
            countrySize = std::min(countrySize, airportCount - static_cast<int>(airports.size()));
            const long long centreX = centres[continent][0] + (mainCountry ? 0 : random.between(-1100, 1100));
            const long long centreY = centres[continent][1] + (mainCountry ? 0 : random.between(-1100, 1100));
            Country country;
            country.continent = continent;
            for (int k = 0; k < countrySize; ++k) {
                Airport place;
                const int index = static_cast<int>(airports.size());
                // 7919 shares no factor with 17576, which is 8 × 2197, so index × 7919 + offset
                // modulo 17576 gives distinct values for distinct indexes below 17576.
                const int code = static_cast<int>((static_cast<long long>(index) * 7919 + codeOffset) % 17576);
                // Reads the value as three base-26 digits, from AAA for 0 to ZZZ for 17575.
                place.code = {static_cast<char>('A' + code / 676), static_cast<char>('A' + code / 26 % 26),
                              static_cast<char>('A' + code % 26)};
                place.continent = continent;
                place.country = countryIndex;
                place.x = centreX + random.between(-400, 400);
                place.y = centreY + random.between(-400, 400);
                place.countryHub = k == 0;
                place.mainHub = k == 0 && mainCountry;
                if (place.mainHub)
                    continents[static_cast<std::size_t>(continent)].mainHub = index;
                if (place.countryHub)
                    continents[static_cast<std::size_t>(continent)].countryHubs.push_back(index);
                country.airports.push_back(index);
                airports.push_back(place);
            }
            countries.push_back(country);
        }
        summary.airports = airports.size();
    }

    // Draws 80 aircraft per unit of size. Each gets a type in proportion to the table's weights, a
    // zero-padded tail number, a home chosen by its range class, and a cost per hour near that of
    // its type.
    void buildFleet() {
        Random random = streamFor(seed, Stream::Fleet);
        int totalWeight = 0;
        for (const AircraftType& type : kAircraftTypes)
            totalWeight += type.weight;
        std::vector<int> mainHubs;
        std::vector<int> hubs;
        std::vector<int> hubsWithSpokes;
        for (const Continent& continent : continents)
            mainHubs.push_back(continent.mainHub);
        for (const Country& country : countries) {
            hubs.push_back(country.airports.front());
            if (country.airports.size() > 1)
                hubsWithSpokes.push_back(country.airports.front());
        }
        const int aircraftCount = 80 * options.size;
        for (int index = 0; index < aircraftCount; ++index) {
            Aircraft aircraft;
            // Subtracts weights entry by entry until the roll falls inside one, so an entry is
            // picked with chance weight/total. Example: roll 13 passes E170 (6) and E190 (6) and
            // lands on CRJ9.
            int roll = random.below(totalWeight);
            while (roll >= kAircraftTypes[static_cast<std::size_t>(aircraft.type)].weight) {
                roll -= kAircraftTypes[static_cast<std::size_t>(aircraft.type)].weight;
                ++aircraft.type;
            }
            const AircraftType& type = kAircraftTypes[static_cast<std::size_t>(aircraft.type)];
            std::string number = "TL";
            const std::string digits = std::to_string(index + 1);
            // Pads to five digits: index 41 becomes TL00042, and numbers past 99999 are written
            // without padding.
            number.append(digits.size() < 5 ? 5 - digits.size() : 0, '0');
            aircraft.number = number + digits;
            // Widebodies are based at main hubs. Regionals are based at hubs that have spokes, or
            // at any home when no country has spokes. Narrowbodies are based at a main hub 40% of
            // the time and otherwise at any country hub.
            if (type.range == Range::Widebody) {
                aircraft.home = random.pick(mainHubs);
            } else if (type.range == Range::Regional && !hubsWithSpokes.empty()) {
                aircraft.home = random.pick(hubsWithSpokes);
            } else {
                aircraft.home = random.percent(40) ? random.pick(mainHubs) : random.pick(hubs);
            }
            // Each tail costs a little more or less than its type: +-3%.
            aircraft.costPerHourCents = type.costPerHourCents * random.between(97, 103) / 100;
            fleet.push_back(aircraft);
        }
        summary.aircraft = fleet.size();
    }

    // Picks the next airport for an aircraft of this class at from, or -1 when none fits. spokes
    // holds the country's non-hub airports other than from, and otherHubs holds the continent's
    // country hubs other than from. The percent draws happen only on the branches that reach them,
    // so changing the branch order changes every later draw in the Schedule stream.
    int chooseDestination(int from, Range range, Random& random) const {
        const Airport& here = airport(from);
        const Country& country = countries[static_cast<std::size_t>(here.country)];
        const Continent& continent = continents[static_cast<std::size_t>(here.continent)];
        std::vector<int> spokes(country.airports.begin() + 1, country.airports.end());
        spokes.erase(std::remove(spokes.begin(), spokes.end(), from), spokes.end());
        std::vector<int> otherHubs;
        for (int hub : continent.countryHubs)
            if (hub != from)
                otherHubs.push_back(hub);

        if (range == Range::Widebody) {
            // Widebodies away from a main hub always return to their continent's main hub.
            if (!here.mainHub)
                return continent.mainHub;
            if (random.percent(75) || otherHubs.empty()) {
                // Draws one of the three other continents: values at or above this continent's
                // index move up by one, so 0..2 covers every continent except this one.
                int other = random.below(3);
                if (other >= here.continent)
                    ++other;
                return continents[static_cast<std::size_t>(other)].mainHub;
            }
            return random.pick(otherHubs);
        }
        if (!here.countryHub) {
            // From a spoke, regionals always return to the country hub; other aircraft do so 70%
            // of the time and otherwise fly to the main hub.
            if (range == Range::Regional || random.percent(70))
                return country.airports.front();
            return continent.mainHub;
        }
        const int roll = random.below(100);
        // From a country hub, regionals take a spoke whenever one exists. Other aircraft take a
        // spoke on rolls 0–49, another hub on rolls below 85 (or at any roll from the main hub),
        // and otherwise head to the main hub.
        if (!spokes.empty() && (range == Range::Regional || roll < 50))
            return random.pick(spokes);
        if (!otherHubs.empty() && (roll < 85 || here.mainHub))
            return random.pick(otherHubs);
        if (!here.mainHub)
            return continent.mainHub;
        if (!spokes.empty())
            return random.pick(spokes);
        // Reached only at a main hub whose country has no spoke and whose continent has no other
        // country hub; planRotations then ends that aircraft's rotation.
        return -1;
    }

    // Builds each aircraft's day-by-day chain of legs from its home. Each leg starts where the
    // previous one landed, after the turn-round plus some extra ground time. The rotation ends
    // when its leg budget, the window or the destinations run out. Afterwards all legs are sorted
    // by departure and numbered, and the per-aircraft lists are rebuilt as indexes into legs.
    void planRotations() {
        Random random = streamFor(seed, Stream::Schedule);
        for (int aircraft = 0; aircraft < static_cast<int>(fleet.size()); ++aircraft) {
            const Range range = rangeOf(aircraft);
            // Legs for the whole window, not per day: 8–12 for regionals, 6–10 for narrowbodies
            // and 2–4 for widebodies.
            int budget = range == Range::Regional     ? random.between(8, 12)
                         : range == Range::Narrowbody ? random.between(6, 10)
                                                      : random.between(2, 4);
            // Rounds up, so the budget is spread evenly over the days. Example: a budget of 9 over
            // 2 days allows at most 5 legs a day.
            const int legsPerDay = (budget + windowDays - 1) / windowDays;
            int location = fleet[static_cast<std::size_t>(aircraft)].home;
            int day = 0;
            // The first departure falls between 05:30 and 07:55, and never before the window
            // opens.
            int time = std::max(windowStartMinute, 330 + 5 * random.below(30));
            int legsToday = 0;
            while (budget > 0) {
                // Short-haul aircraft stop for the night; long-haul ones fly red-eyes.
                const bool dayOver = legsToday >= legsPerDay || time >= (day + 1) * kMinutesPerDay ||
                                     (range != Range::Widebody && time - day * kMinutesPerDay > 22 * 60);
                // An ended day moves on to the next; once past the last day, the rotation stops
                // even if budget is left.
                if (dayOver) {
                    if (++day >= windowDays)
                        break;
                    // The next day's first departure is 05:30–07:55 of that day, or later if the
                    // previous arrival plus ground time already passes it.
                    time = std::max(time, day * kMinutesPerDay + 330 + 5 * random.below(30));
                    legsToday = 0;
                    continue;
                }
                const int destination = chooseDestination(location, range, random);
                if (destination < 0)
                    break;
                PlannedLeg planned;
                planned.aircraft = aircraft;
                planned.origin = location;
                planned.destination = destination;
                planned.departure = time;
                planned.arrival = time + blockMinutes(location, destination);
                // A leg that would land after planningEnd ends the rotation, so no planned arrival
                // lies outside the window.
                if (planned.arrival > planningEnd)
                    break;
                legs.push_back(planned);
                location = destination;
                // Extra ground time is 0–30 minutes for short-haul aircraft and 0–175 minutes for
                // widebodies, so widebody rotations spread out across the day.
                const int extraGroundTime = 5 * random.below(range == Range::Widebody ? 36 : 7);
                time = planned.arrival + minimumTurnaround(range) + extraGroundTime;
                ++legsToday;
                --budget;
            }
        }
        // Flight numbers follow the timetable.
        std::stable_sort(legs.begin(), legs.end(), [](const PlannedLeg& a, const PlannedLeg& b) {
            // Ties go to the lower aircraft index, which keeps the numbering fully determined by
            // the draws.
            return a.departure != b.departure ? a.departure < b.departure : a.aircraft < b.aircraft;
        });
        plannedRotation.assign(fleet.size(), {});
        // legs is now in departure order, so each aircraft's list also comes out in time order;
        // from here on, rotations and the solution refer to legs by this index.
        for (std::size_t index = 0; index < legs.size(); ++index) {
            legs[index].flightNumber = kFirstFlightNumber + static_cast<int>(index);
            plannedRotation[static_cast<std::size_t>(legs[index].aircraft)].push_back(static_cast<int>(index));
        }
        summary.flights = legs.size();
    }

    // Draws one disruption per planned leg: 1.5% are cancelled and 5% are delayed. Three quarters
    // of the delays are 15–70 minutes and the rest 60–300 minutes. Then some widebody rotations
    // have their last leg put back by a day.
    void drawDisruptions() {
        Random random = streamFor(seed, Stream::Disruptions);
        disruption.assign(legs.size(), 0);
        for (std::size_t index = 0; index < legs.size(); ++index) {
            const int roll = random.below(1000);
            if (roll < 15) {
                disruption[index] = kCancelledDelay;
            } else if (roll < 65) {
                disruption[index] = random.percent(75) ? 15 + 5 * random.below(12) : 60 + 5 * random.below(49);
            }
        }
        // Some long-haul flights closing a rotation are put back by a day, so that their
        // solution times reach two days past their date.
        for (std::size_t aircraft = 0; aircraft < fleet.size(); ++aircraft) {
            const std::vector<int>& rotation = plannedRotation[aircraft];
            if (rangeOf(static_cast<int>(aircraft)) != Range::Widebody || rotation.empty() || !random.percent(10))
                continue;
            int& delay = disruption[static_cast<std::size_t>(rotation.back())];
            // Overrides any delay drawn above with 1440–1495 minutes; a cancelled last leg stays
            // cancelled.
            if (delay != kCancelledDelay)
                delay = kMinutesPerDay + 5 * random.below(12);
        }
        // Counts cancellations and delays alike, since both are nonzero.
        summary.disruptedFlights = static_cast<std::size_t>(
            std::count_if(disruption.begin(), disruption.end(), [](int delay) { return delay != 0; }));
    }

    // Starts from a copy of the plan with one row per leg at the same index, then edits it in a
    // fixed order. Cancellations come before swaps so only flown legs change aircraft. New flights
    // come after swaps so they start where the swapped rotations end. Delays come last so they
    // also push new flights back.
    void buildSolution() {
        Random random = streamFor(seed, Stream::Solution);
        for (const PlannedLeg& planned : legs) {
            SolutionLeg row;
            row.flightNumber = planned.flightNumber;
            row.origin = planned.origin;
            row.destination = planned.destination;
            row.date = planned.date();
            row.departure = planned.departure;
            row.arrival = planned.arrival;
            row.aircraft = planned.aircraft;
            solution.push_back(row);
        }
        cancelFlights(random);
        swapTails(random);
        addNewFlights(random);
        propagateDelays();
        countSolutionChanges();
    }

    // A cancelled leg takes its return leg along when there is one, so the aircraft
    // stays where it was; otherwise the aircraft stays put for the rest of the window.
    void cancelFlights(Random& random) {
        solutionRotation.assign(fleet.size(), {});
        for (std::size_t aircraft = 0; aircraft < fleet.size(); ++aircraft) {
            const std::vector<int>& rotation = plannedRotation[aircraft];
            std::vector<bool> cancelled(rotation.size(), false);
            for (std::size_t position = 0; position < rotation.size(); ++position) {
                if (cancelled[position])
                    continue;
                const int index = rotation[position];
                const bool disrupted = disruption[static_cast<std::size_t>(index)] == kCancelledDelay;
                // Besides drawn cancellations, 0.5% of the other legs are cancelled by choice, but
                // only when a return leg can go with them. The draw is made only for legs that are
                // not already cancelled.
                const bool voluntary = !disrupted && random.perMille(5);
                if (!disrupted && !voluntary)
                    continue;
                // The next leg flies back to this leg's origin, so cancelling both leaves the
                // aircraft where it stood before them.
                const bool returns =
                    position + 1 < rotation.size() && leg(rotation[position + 1]).destination == leg(index).origin;
                if (returns) {
                    // Marking the return leg makes the loop skip it, so its own disruption is
                    // never looked at.
                    cancelled[position] = cancelled[position + 1] = true;
                } else if (disrupted) {
                    // A drawn cancellation with no return grounds the aircraft: this leg and every
                    // later leg of its rotation are cancelled.
                    std::fill(cancelled.begin() + static_cast<long>(position), cancelled.end(), true);
                    break;
                }
            }
            for (std::size_t position = 0; position < rotation.size(); ++position) {
                if (cancelled[position]) {
                    solutionLeg(rotation[position]).aircraft = -1;
                    // Now and then the solution forgets a cancelled row altogether.
                    if (disruption[static_cast<std::size_t>(rotation[position])] == kCancelledDelay &&
                        random.percent(10) && !options.feasible)
                        solutionLeg(rotation[position]).written = false;
                } else {
                    // solutionRotation keeps only flown legs, still in planned time order.
                    solutionRotation[aircraft].push_back(rotation[position]);
                }
            }
        }
    }

    // Two aircraft on the ground at the same airport at the same time exchange the rest of their day.
    void swapTails(Random& random) {
        struct GroundStop {
            int aircraft;
            int position;
            int arrival;
        };
        // Every arrival of a flown leg, grouped by destination airport, with the rotation position
        // it ends.
        std::vector<std::vector<GroundStop>> stopsAt(airports.size());
        for (int aircraft = 0; aircraft < static_cast<int>(fleet.size()); ++aircraft) {
            const std::vector<int>& rotation = solutionRotation[static_cast<std::size_t>(aircraft)];
            for (int position = 0; position < static_cast<int>(rotation.size()); ++position) {
                const SolutionLeg& row =
                    solution[static_cast<std::size_t>(rotation[static_cast<std::size_t>(position)])];
                stopsAt[static_cast<std::size_t>(row.destination)].push_back({aircraft, position, row.arrival});
            }
        }
        for (std::vector<GroundStop>& stops : stopsAt)
            std::stable_sort(stops.begin(), stops.end(),
                             [](const GroundStop& a, const GroundStop& b) { return a.arrival < b.arrival; });

        // Departure of the leg after position, or kNever when the aircraft has nothing more to fly
        // in the solution.
        auto nextDeparture = [this](int aircraft, int position) {
            const std::vector<int>& rotation = solutionRotation[static_cast<std::size_t>(aircraft)];
            const std::size_t next = static_cast<std::size_t>(position) + 1;
            return next < rotation.size() ? solution[static_cast<std::size_t>(rotation[next])].departure : kNever;
        };

        std::vector<bool> swapped(fleet.size(), false);
        // About one swap per 25 aircraft and at least one, tried at most fleet/4 + 10 times, so
        // small fleets may end with fewer swaps.
        const int wantedSwaps = static_cast<int>(fleet.size()) / 25 + 1;
        int swaps = 0;
        for (int attempt = 0; attempt < static_cast<int>(fleet.size()) / 4 + 10 && swaps < wantedSwaps; ++attempt) {
            const int first = random.below(static_cast<int>(fleet.size()));
            const std::vector<int>& firstRotation = solutionRotation[static_cast<std::size_t>(first)];
            if (swapped[static_cast<std::size_t>(first)] || firstRotation.empty())
                continue;
            const int firstPosition = random.below(static_cast<int>(firstRotation.size()));
            const SolutionLeg& firstArrival =
                solution[static_cast<std::size_t>(firstRotation[static_cast<std::size_t>(firstPosition)])];
            const int firstLeaves = nextDeparture(first, firstPosition);
            const int turnaround = minimumTurnaround(rangeOf(first));
            const std::vector<GroundStop>& stops = stopsAt[static_cast<std::size_t>(firstArrival.destination)];
            // Candidates are arrivals at the same airport from six hours before the first aircraft
            // lands onward, in arrival order.
            auto candidate = std::lower_bound(stops.begin(), stops.end(), firstArrival.arrival - 360,
                                              [](const GroundStop& stop, int time) { return stop.arrival < time; });
            for (int looked = 0; candidate != stops.end() && looked < 60; ++candidate, ++looked) {
                const int second = candidate->aircraft;
                // The second aircraft must be ready for the first aircraft's next leg. Once a
                // candidate lands too late, every later one does too, so the scan stops.
                if (firstLeaves != kNever && candidate->arrival + turnaround > firstLeaves)
                    break;
                if (second == first || swapped[static_cast<std::size_t>(second)] || rangeOf(second) != rangeOf(first))
                    continue;
                const int secondLeaves = nextDeparture(second, candidate->position);
                // Two aircraft with nothing left to fly would exchange nothing.
                if (firstLeaves == kNever && secondLeaves == kNever)
                    continue;
                // The first aircraft must in turn be ready for the second aircraft's next leg;
                // both aircraft share a range class, so one turn-round value serves both checks.
                if (firstArrival.arrival + turnaround > secondLeaves)
                    continue;
                std::vector<int>& a = solutionRotation[static_cast<std::size_t>(first)];
                std::vector<int>& b = solutionRotation[static_cast<std::size_t>(second)];
                // Exchanges everything after the two ground stops. Example: A = [a0 a1 a2] and B =
                // [b0 b1], swapped after positions 0 and 0, become A = [a0 b1] and B = [b0 a1 a2].
                std::vector<int> tailOfA(a.begin() + firstPosition + 1, a.end());
                a.erase(a.begin() + firstPosition + 1, a.end());
                a.insert(a.end(), b.begin() + candidate->position + 1, b.end());
                b.erase(b.begin() + candidate->position + 1, b.end());
                b.insert(b.end(), tailOfA.begin(), tailOfA.end());
                // Both aircraft are marked so that their positions in stopsAt, now stale, are
                // never used again.
                swapped[static_cast<std::size_t>(first)] = swapped[static_cast<std::size_t>(second)] = true;
                ++swaps;
                break;
            }
        }
        // Rewrites every flown row's aircraft from the rotations, because the swaps only moved
        // indexes.
        for (std::size_t aircraft = 0; aircraft < fleet.size(); ++aircraft)
            for (int index : solutionRotation[aircraft])
                solutionLeg(index).aircraft = static_cast<int>(aircraft);
    }

    // Where the plan leaves the aircraft at the end of the window: the last planned destination,
    // or home when it has no planned legs. The positions file, ferries and maintenance all use it.
    int plannedFinalAirport(int aircraft) const {
        const std::vector<int>& rotation = plannedRotation[static_cast<std::size_t>(aircraft)];
        return rotation.empty() ? fleet[static_cast<std::size_t>(aircraft)].home : leg(rotation.back()).destination;
    }

    // Where and when the aircraft can stand `length` minutes on the ground in the solution,
    // from `preferredStart` on, with half an hour to spare on both sides: the first stay long
    // enough, or else after its last flight. Starts fall on the half hour.
    std::pair<int, int> groundSlot(int aircraft, int preferredStart, int length) const {
        // Rounds up to a multiple of 30: 95 becomes 120, and 90 stays 90.
        auto onHalfHour = [](int minute) { return (minute + 29) / 30 * 30; };
        int place = fleet[static_cast<std::size_t>(aircraft)].home;
        int landed = windowStartMinute;
        for (int index : solutionRotation[static_cast<std::size_t>(aircraft)]) {
            const SolutionLeg& row = solution[static_cast<std::size_t>(index)];
            const int start = std::max(preferredStart, onHalfHour(landed + 30));
            // The stay before this leg fits when the slot plus 30 minutes ends by its departure.
            // Example: landed at 600, preferred 660, length 360: start 660 needs the next
            // departure at 1050 or later.
            if (start + length + 30 <= row.departure)
                return {place, start};
            place = row.destination;
            landed = row.arrival;
        }
        return {place, std::max(preferredStart, onHalfHour(landed + 30))};
    }

    // The most flying minutes allowed from the window's start to a maintenance slot: one to
    // two hours above what the plan or the solution flies before it.
    int flyingLimitBefore(int aircraft, int slotStart) const {
        int planned = 0;
        for (int index : plannedRotation[static_cast<std::size_t>(aircraft)])
            if (leg(index).arrival <= slotStart)
                planned += leg(index).arrival - leg(index).departure;
        int flown = 0;
        for (int index : solutionRotation[static_cast<std::size_t>(aircraft)]) {
            const SolutionLeg& row = solution[static_cast<std::size_t>(index)];
            if (row.arrival <= slotStart)
                flown += row.arrival - row.departure;
        }
        // Example: 250 flown minutes gives (4 + 2) × 60 = 360, which is 110 minutes above.
        return (std::max(planned, flown) / 60 + 2) * 60;
    }

    // Takes the number from nextNumber and advances it, dates the row by its departure day and
    // sizes it by blockMinutes. The row is appended to solution and to the aircraft's rotation, so
    // its index is legs.size() plus its order among new flights, as solutionIndexOf expects.
    void appendNewFlight(int aircraft, int from, int to, int departure, int& nextNumber) {
        SolutionLeg row;
        row.flightNumber = nextNumber++;
        row.origin = from;
        row.destination = to;
        row.date = departure / kMinutesPerDay;
        row.departure = departure;
        row.arrival = departure + blockMinutes(from, to);
        row.aircraft = aircraft;
        solutionRotation[static_cast<std::size_t>(aircraft)].push_back(static_cast<int>(solution.size()));
        solution.push_back(row);
    }

    // Ferry flights bring stranded aircraft home; a few extra round trips add capacity.
    void addNewFlights(Random& random) {
        // New numbers start at the next thousand above the last planned number, plus 10000.
        // Example: 1001 + 350 legs = 1351 gives 11000, so new numbers never overlap planned ones.
        int nextNumber = (kFirstFlightNumber + static_cast<int>(legs.size())) / 1000 * 1000 + 10000;
        firstNewFlightNumber = nextNumber;
        // Only a feasible instance keeps new flights within the aircraft's range; otherwise any
        // block time passes.
        auto withinRange = [this](int aircraft, int from, int to) {
            return !options.feasible || blockMinutes(from, to) <= rangeMinutes(rangeOf(aircraft));
        };
        for (int aircraft = 0; aircraft < static_cast<int>(fleet.size()); ++aircraft) {
            const std::vector<int>& rotation = solutionRotation[static_cast<std::size_t>(aircraft)];
            const std::vector<int>& planned = plannedRotation[static_cast<std::size_t>(aircraft)];
            const int location = rotation.empty() ? fleet[static_cast<std::size_t>(aircraft)].home
                                                  : solution[static_cast<std::size_t>(rotation.back())].destination;
            const int target = plannedFinalAirport(aircraft);
            // Half of the aircraft that end away from where the plan leaves them get a ferry. An
            // aircraft with no planned legs never does, and the draw is only spent after the first
            // two checks pass.
            if (location == target || planned.empty() || !random.percent(50))
                continue;
            // Short-haul aircraft are not ferried over 4500 km, even in an instance that is not
            // feasible.
            if (rangeOf(aircraft) != Range::Widebody && distanceKm(location, target) >= 4500)
                continue;
            if (!withinRange(aircraft, location, target))
                continue;
            // An aircraft with no solution legs left is ready at its first planned departure;
            // otherwise it is ready a turn-round after its last arrival. The ferry leaves 30
            // minutes after that.
            const int ready = rotation.empty() ? leg(planned.front()).departure
                                               : solution[static_cast<std::size_t>(rotation.back())].arrival +
                                                     minimumTurnaround(rangeOf(aircraft));
            appendNewFlight(aircraft, location, target, ready + 30, nextNumber);
        }
        // One round trip plus one per ten units of size, with at most 1000 attempts, so unlucky
        // draws can add fewer.
        const int wantedRoundTrips = 1 + options.size / 10;
        for (int added = 0, attempt = 0; added < wantedRoundTrips && attempt < 1000; ++attempt) {
            const int aircraft = random.below(static_cast<int>(fleet.size()));
            const std::vector<int>& rotation = solutionRotation[static_cast<std::size_t>(aircraft)];
            if (rotation.empty())
                continue;
            const SolutionLeg& last = solution[static_cast<std::size_t>(rotation.back())];
            const int home = last.destination;
            const int destination = chooseDestination(home, rangeOf(aircraft), random);
            if (destination < 0 || !withinRange(aircraft, home, destination))
                continue;
            const int turnaround = minimumTurnaround(rangeOf(aircraft));
            // Leaves an hour after the last arrival plus turn-round, and returns after the block
            // time and another turn-round at the far end, ending where the aircraft was.
            const int outbound = last.arrival + turnaround + 60;
            appendNewFlight(aircraft, home, destination, outbound, nextNumber);
            appendNewFlight(aircraft, destination, home, outbound + blockMinutes(home, destination) + turnaround,
                            nextNumber);
            ++added;
        }
    }

    // Delayed legs push the following legs of the same aircraft back by the turnaround.
    void propagateDelays() {
        for (std::size_t aircraft = 0; aircraft < fleet.size(); ++aircraft) {
            const int turnaround = minimumTurnaround(rangeOf(static_cast<int>(aircraft)));
            // Far below any real time, so the first leg is held back only by its own delay, and
            // adding a turn-round cannot overflow.
            int previousArrival = std::numeric_limits<int>::min() / 2;
            for (int index : solutionRotation[aircraft]) {
                SolutionLeg& row = solutionLeg(index);
                const int block = row.arrival - row.departure;
                int departure = row.departure;
                // Only planned rows carry a drawn delay; max keeps kCancelledDelay from pulling a
                // departure earlier, and new flights have no entry.
                if (index < static_cast<int>(legs.size()))
                    departure += std::max(0, disruption[static_cast<std::size_t>(index)]);
                // A leg never leaves before the previous one lands plus a turn-round, so delays
                // and swaps ripple down the rotation. Example: an arrival at 600 with a 35-minute
                // turn-round moves a 620 departure to 635. Block time is kept, and date stays the
                // planned day.
                departure = std::max(departure, previousArrival + turnaround);
                row.departure = departure;
                row.arrival = departure + block;
                previousArrival = row.arrival;
            }
        }
    }

    // Counts written rows by kind. A new or cancelled row is counted once; a planned row can count
    // as both reassigned and delayed.
    void countSolutionChanges() {
        for (std::size_t index = 0; index < solution.size(); ++index) {
            const SolutionLeg& row = solution[index];
            if (!row.written)
                continue;
            ++summary.solutionRotations;
            if (index >= legs.size()) {
                ++summary.newFlights;
                continue;
            }
            if (row.aircraft < 0) {
                ++summary.cancelledFlights;
                continue;
            }
            if (row.aircraft != legs[index].aircraft)
                ++summary.reassignedFlights;
            if (row.departure != legs[index].departure)
                ++summary.delayedFlights;
        }
    }

    // Books trips on planned legs. Each trip starts at a random leg and adds up to three
    // connections that leave 35 minutes to longestConnection after arrival and never revisit an
    // airport. A cabin, price, inbound flag and group size are then drawn for the whole trip.
    void bookItineraries() {
        Random random = streamFor(seed, Stream::Passengers);
        // legs are in departure order, so each airport's list is sorted by departure, as the
        // lower_bound below requires.
        std::vector<std::vector<int>> departuresFrom(airports.size());
        for (std::size_t index = 0; index < legs.size(); ++index)
            departuresFrom[static_cast<std::size_t>(legs[index].origin)].push_back(static_cast<int>(index));

        const int count = 2000 * options.size;
        // A feasible instance books only what the planned aircraft seat, so some draws find no
        // room and are dropped; a few more draws make up for them.
        const int draws = options.feasible ? 3 * count : count;
        // Connections can be at most 240 minutes long in a feasible instance and 300 minutes
        // otherwise.
        const int longestConnection = options.feasible ? kMaxConnection : 300;
        std::vector<Seats> seatsLeft;
        if (options.feasible)
            for (const PlannedLeg& planned : legs)
                seatsLeft.push_back(seatsOf(planned.aircraft));
        std::vector<int> candidates;
        for (int draw = 0; draw < draws && static_cast<int>(booked.size()) < count; ++draw) {
            Itinerary itinerary;
            // Numbered from the count already booked, so draws that are dropped leave no gaps in
            // the numbers.
            itinerary.number = static_cast<int>(booked.size()) + 1;
            const int roll = random.below(100);
            // Trips have one leg 55% of the time, two legs 30%, three legs 11% and four legs 4%.
            const std::size_t wantedLegs = roll < 55 ? 1 : roll < 85 ? 2 : roll < 96 ? 3 : 4;
            std::vector<int> path{random.below(static_cast<int>(legs.size()))};
            std::vector<int> visited{leg(path[0]).origin, leg(path[0]).destination};
            while (path.size() < wantedLegs) {
                const PlannedLeg& last = leg(path.back());
                const std::vector<int>& departures = departuresFrom[static_cast<std::size_t>(last.destination)];
                // Scans at most 40 departures from the first one leaving 35 minutes after arrival,
                // keeping up to 12 candidates. It stops early at the first departure beyond the
                // longest connection.
                auto next = std::lower_bound(departures.begin(), departures.end(), last.arrival + 35,
                                             [this](int index, int time) { return leg(index).departure < time; });
                candidates.clear();
                for (int looked = 0; next != departures.end() && looked < 40 && candidates.size() < 12;
                     ++next, ++looked) {
                    if (leg(*next).departure > last.arrival + longestConnection)
                        break;
                    if (std::find(visited.begin(), visited.end(), leg(*next).destination) == visited.end())
                        candidates.push_back(*next);
                }
                // With no candidate the trip ends shorter than wanted, rather than being drawn
                // again.
                if (candidates.empty())
                    break;
                path.push_back(random.pick(candidates));
                visited.push_back(leg(path.back()).destination);
            }
            const int cabinRoll = random.below(100);
            // The wanted cabin is F 5% of the time, B 15% and E 80%; each segment then gets the
            // best cabin its planned aircraft offers.
            const char cabin = cabinRoll < 5 ? 'F' : cabinRoll < 20 ? 'B' : 'E';
            long long kilometres = 0;
            for (int index : path) {
                const PlannedLeg& planned = leg(index);
                itinerary.segments.push_back(
                    {planned.flightNumber, planned.date(), cabinOffered(typeOf(planned.aircraft), cabin)});
                kilometres += distanceKm(planned.origin, planned.destination);
            }
            const long long cabinFactor = cabin == 'F' ? 6 : cabin == 'B' ? 3 : 1;
            itinerary.inbound = random.percent(45);
            // The price uses the wanted cabin, not the one offered. Example: economy over 1000 km
            // at a 100% draw is 3500 + 7000 = 10500 cents.
            itinerary.priceCents = cabinFactor * (3500 + kilometres * 7) * random.between(90, 130) / 100;
            const int sizeRoll = random.below(100);
            // Groups are 1–10 passengers 70% of the time, 11–60 passengers 25% and 61–200
            // passengers 5%.
            itinerary.passengers = sizeRoll < 70   ? random.between(1, 10)
                                   : sizeRoll < 95 ? random.between(11, 60)
                                                   : random.between(61, 200);
            if (options.feasible) {
                // A feasible instance caps the group at the fewest seats left along its path and
                // drops the draw when any booked cabin is full.
                itinerary.passengers = std::min(itinerary.passengers, roomOn(seatsLeft, path, itinerary.segments));
                if (itinerary.passengers == 0)
                    continue;
                take(seatsLeft, path, itinerary.segments, itinerary.passengers);
            }
            booked.push_back(itinerary);
        }
        summary.itineraries = booked.size();
    }

    // A row counts as flown when it has an aircraft and appears in the file; only flown rows are
    // indexed for rebooking.
    bool flown(int index) const {
        const SolutionLeg& row = solution[static_cast<std::size_t>(index)];
        return row.aircraft >= 0 && row.written;
    }

    // Builds both departure indexes from flown rows and sorts them by departure, with the row
    // index breaking ties, as firstDepartureAfter's binary search requires.
    void indexSolutionDepartures() {
        solutionDeparturesFrom.assign(airports.size(), {});
        for (std::size_t index = 0; index < solution.size(); ++index) {
            if (!flown(static_cast<int>(index)))
                continue;
            const SolutionLeg& row = solution[index];
            solutionDeparturesFrom[static_cast<std::size_t>(row.origin)].push_back(static_cast<int>(index));
            solutionDeparturesOnRoute[routeKey(row.origin, row.destination)].push_back(static_cast<int>(index));
        }
        auto byDeparture = [this](int a, int b) {
            const int departureA = solution[static_cast<std::size_t>(a)].departure;
            const int departureB = solution[static_cast<std::size_t>(b)].departure;
            return departureA != departureB ? departureA < departureB : a < b;
        };
        for (std::vector<int>& departures : solutionDeparturesFrom)
            std::sort(departures.begin(), departures.end(), byDeparture);
        for (auto& route : solutionDeparturesOnRoute)
            std::sort(route.second.begin(), route.second.end(), byDeparture);
    }

    // First entry departing at or after time; the list must be sorted by departure.
    std::vector<int>::const_iterator firstDepartureAfter(const std::vector<int>& departures, int time) const {
        return std::lower_bound(departures.begin(), departures.end(), time, [this](int index, int when) {
            return solution[static_cast<std::size_t>(index)].departure < when;
        });
    }

    // Earliest-arriving way from one airport to another on flown solution legs:
    // a direct flight within a day, or one connection within half a day.
    std::vector<int> findConnection(int from, int to, int readyAt, bool oneStopAllowed,
                                    const std::vector<int>& visited) const {
        std::vector<int> best;
        int bestArrival = kNever;
        const auto route = solutionDeparturesOnRoute.find(routeKey(from, to));
        if (route != solutionDeparturesOnRoute.end()) {
            // A direct leg counts only if it leaves within 24 hours of readyAt.
            const auto direct = firstDepartureAfter(route->second, readyAt);
            if (direct != route->second.end() &&
                solution[static_cast<std::size_t>(*direct)].departure <= readyAt + kMinutesPerDay) {
                best = {*direct};
                bestArrival = solution[static_cast<std::size_t>(*direct)].arrival;
            }
        }
        if (!oneStopAllowed)
            return best;
        // A connection may be up to 240 minutes long in a feasible instance and up to eight hours
        // otherwise.
        const int longestConnection = options.feasible ? kMaxConnection : 8 * 60;
        const std::vector<int>& departures = solutionDeparturesFrom[static_cast<std::size_t>(from)];
        auto first = firstDepartureAfter(departures, readyAt);
        // Scans at most 24 departures from the origin, each leaving within 12 hours of readyAt.
        for (int looked = 0; first != departures.end() && looked < 24; ++first, ++looked) {
            const SolutionLeg& firstLeg = solution[static_cast<std::size_t>(*first)];
            if (firstLeg.departure > readyAt + 12 * 60)
                break;
            // Skips legs straight to the destination, which the direct search already covered, and
            // legs into airports the trip has already visited.
            if (firstLeg.destination == to ||
                std::find(visited.begin(), visited.end(), firstLeg.destination) != visited.end())
                continue;
            const auto onward = solutionDeparturesOnRoute.find(routeKey(firstLeg.destination, to));
            if (onward == solutionDeparturesOnRoute.end())
                continue;
            // The onward leg leaves at least 40 minutes after the first leg lands.
            const auto second = firstDepartureAfter(onward->second, firstLeg.arrival + 40);
            if (second == onward->second.end())
                continue;
            const SolutionLeg& secondLeg = solution[static_cast<std::size_t>(*second)];
            // Keeps a one-stop only if it arrives strictly earlier than the best so far, so ties
            // go to the direct flight or to the first leg scanned earlier.
            if (secondLeg.departure > firstLeg.arrival + longestConnection || secondLeg.arrival >= bestArrival)
                continue;
            best = {*first, *second};
            bestArrival = secondLeg.arrival;
        }
        return best;
    }

    // Callers pass only flown indexes taken from the departure lists, so row.aircraft names a real
    // aircraft.
    Segment segmentOn(int index, char wantedCabin) const {
        const SolutionLeg& row = solution[static_cast<std::size_t>(index)];
        return {row.flightNumber, row.date, cabinOffered(typeOf(row.aircraft), wantedCabin)};
    }

    Seats seatsOf(int aircraft) const {
        const AircraftType& type = typeOf(aircraft);
        return {type.first, type.business, type.economy};
    }

    // The fewest seats left in the booked cabin over the legs of a trip; `legIndexes` gives each
    // segment's leg.
    static int roomOn(const std::vector<Seats>& seatsLeft, const std::vector<int>& legIndexes,
                      const std::vector<Segment>& segments) {
        // With no segments the result is kNever, which never blocks a booking.
        int room = kNever;
        for (std::size_t position = 0; position < segments.size(); ++position)
            room = std::min(
                room, seatsLeft[static_cast<std::size_t>(legIndexes[position])][cabinIndex(segments[position].cabin)]);
        return room;
    }

    // Callers check roomOn first, so no cabin count goes below zero.
    static void take(std::vector<Seats>& seatsLeft, const std::vector<int>& legIndexes,
                     const std::vector<Segment>& segments, int passengers) {
        for (std::size_t position = 0; position < segments.size(); ++position)
            seatsLeft[static_cast<std::size_t>(legIndexes[position])][cabinIndex(segments[position].cabin)] -=
                passengers;
    }

    // Planned numbers map back to their leg index, and new numbers map past the planned rows in
    // the order appendNewFlight added them. Example: with 350 legs and new numbers from 11000,
    // flight 11002 is row 352.
    int solutionIndexOf(const Segment& segment) const {
        return segment.flightNumber < firstNewFlightNumber
                   ? segment.flightNumber - kFirstFlightNumber
                   : static_cast<int>(legs.size()) + segment.flightNumber - firstNewFlightNumber;
    }

    std::vector<int> solutionLegsOf(const std::vector<Segment>& segments) const {
        std::vector<int> indexes;
        for (const Segment& segment : segments)
            indexes.push_back(solutionIndexOf(segment));
        return indexes;
    }

    // The first `count` segments in the cabin that the aircraft now flying them offers.
    void seatOnSolutionAircraft(std::vector<Segment>& segments, std::size_t count) const {
        // Never raises a cabin, because cabinOffered only falls back from the cabin already set.
        for (std::size_t position = 0; position < count; ++position) {
            const SolutionLeg& row = solution[static_cast<std::size_t>(solutionIndexOf(segments[position]))];
            segments[position].cabin = cabinOffered(typeOf(row.aircraft), segments[position].cabin);
        }
    }

    // The first segment whose flight the solution does not fly, or that the passengers can no
    // longer reach in time; the number of segments when the whole trip still works.
    std::size_t firstBrokenSegment(const std::vector<Segment>& segments) const {
        // Connections of at least 30 minutes are kept in a feasible instance, and at least 20
        // minutes otherwise.
        const int shortestConnection = options.feasible ? kMinConnection : 20;
        for (std::size_t position = 0; position < segments.size(); ++position) {
            // Only booked, planned segments come here, so the flight number minus
            // kFirstFlightNumber is both the planned and the solution index.
            const int index = segments[position].flightNumber - kFirstFlightNumber;
            // Example: with a 20-minute minimum, a previous leg landing at 600 and a next leg now
            // leaving at 615 counts as missed.
            const bool missed =
                position > 0 &&
                solution[static_cast<std::size_t>(index)].departure <
                    solution[static_cast<std::size_t>(segments[position - 1].flightNumber - kFirstFlightNumber)]
                            .arrival +
                        shortestConnection;
            if (!flown(index) || missed)
                return position;
        }
        return segments.size();
    }

    // Passengers keep their flights while they still connect; from the first leg that is
    // gone or missed they are rebooked, sent elsewhere, or their trip is cancelled.
    // A feasible solution seats the passengers whose trip still works first, so that rebooked
    // passengers take only the seats left; whoever finds no seat has the trip cancelled.
    void recoverItineraries() {
        // In a feasible instance, intact trips are seated first. The main loop then keeps intact
        // trips, sometimes downgrading one, and rebuilds broken trips from their first broken
        // segment by misrouting, rebooking or cancelling. Rebuilt trips take seats in itinerary
        // order.
        Random random = streamFor(seed, Stream::Recovery);
        indexSolutionDepartures();
        std::vector<Seats> seatsLeft;
        std::vector<bool> seated(booked.size(), false);
        if (options.feasible) {
            // Cancelled rows get no seats, so nothing can be rebooked onto them.
            for (const SolutionLeg& row : solution)
                seatsLeft.push_back(row.aircraft < 0 ? Seats{} : seatsOf(row.aircraft));
            for (std::size_t number = 0; number < booked.size(); ++number) {
                const Itinerary& original = booked[number];
                if (firstBrokenSegment(original.segments) != original.segments.size())
                    continue;
                std::vector<Segment> segments = original.segments;
                seatOnSolutionAircraft(segments, segments.size());
                const std::vector<int> legIndexes = solutionLegsOf(segments);
                // An intact trip that does not fit is left unseated; the main loop cancels it.
                if (roomOn(seatsLeft, legIndexes, segments) < original.passengers)
                    continue;
                take(seatsLeft, legIndexes, segments, original.passengers);
                seated[number] = true;
            }
        }
        for (std::size_t number = 0; number < booked.size(); ++number) {
            const Itinerary& original = booked[number];
            Itinerary recovery = original;
            const std::vector<Segment>& segments = original.segments;
            const std::size_t broken = firstBrokenSegment(segments);
            if (broken == segments.size()) {
                if (options.feasible && !seated[number]) {
                    recovery.segments.clear();
                    ++summary.cancelledItineraries;
                    recovered.push_back(recovery);
                    continue;
                }
                if (options.feasible)
                    seatOnSolutionAircraft(recovery.segments, recovery.segments.size());
                const char upper = upperCabin(recovery.segments);
                // 4% of intact trips that hold an F or B segment lose that cabin on the first
                // segment in it: F drops to B or E with even odds, and B drops to E.
                if (upper != 'E' && random.percent(4)) {
                    for (Segment& segment : recovery.segments) {
                        if (segment.cabin != upper)
                            continue;
                        const char lower = upper == 'F' && random.percent(50) ? 'B' : 'E';
                        if (options.feasible) {
                            Seats& seats = seatsLeft[static_cast<std::size_t>(solutionIndexOf(segment))];
                            // In a feasible instance the move needs room in the lower cabin;
                            // without room the trip keeps its cabin and is not counted.
                            if (seats[cabinIndex(lower)] < recovery.passengers)
                                break;
                            // Moves the group's seats from the upper cabin to the lower one,
                            // keeping the seat counts consistent for later trips.
                            seats[cabinIndex(lower)] -= recovery.passengers;
                            seats[cabinIndex(upper)] += recovery.passengers;
                        }
                        segment.cabin = lower;
                        ++summary.downgradedItineraries;
                        break;
                    }
                }
                recovered.push_back(recovery);
                continue;
            }

            // Keeps the segments that still work; the rest are replaced from the broken one on.
            recovery.segments.resize(broken);
            // The planned leg of the first broken segment gives the airport where the passengers
            // now stand.
            const PlannedLeg& replaced = leg(segments[broken].flightNumber - kFirstFlightNumber);
            const int from = replaced.origin;
            const int to = leg(segments.back().flightNumber - kFirstFlightNumber).destination;
            // Passengers are ready at the original departure when the first leg broke, and
            // otherwise 30 minutes after their last kept leg lands in the solution.
            const int readyAt =
                broken == 0 ? replaced.departure
                            : solution[static_cast<std::size_t>(segments[broken - 1].flightNumber - kFirstFlightNumber)]
                                      .arrival +
                                  30;
            // The origins of the kept legs and the current airport, so the new route never returns
            // through them.
            std::vector<int> visited;
            for (std::size_t position = 0; position < broken; ++position)
                visited.push_back(leg(segments[position].flightNumber - kFirstFlightNumber).origin);
            visited.push_back(from);

            const char wantedCabin = segments[broken].cabin;
            bool misrouted = false;
            // 5% of broken trips are sent on the first later flown departure to an airport that is
            // neither the destination nor already visited. If none exists, they fall through to a
            // normal rebooking.
            if (random.percent(5)) {
                const std::vector<int>& departures = solutionDeparturesFrom[static_cast<std::size_t>(from)];
                for (auto next = firstDepartureAfter(departures, readyAt); next != departures.end(); ++next) {
                    const int destination = solution[static_cast<std::size_t>(*next)].destination;
                    if (destination == to || std::find(visited.begin(), visited.end(), destination) != visited.end())
                        continue;
                    recovery.segments.push_back(segmentOn(*next, wantedCabin));
                    misrouted = true;
                    break;
                }
            }
            if (!misrouted) {
                // A one-stop is allowed only while the trip stays within four segments. Example:
                // two kept segments plus two new ones is 4, so a one-stop is allowed; three kept
                // segments allow only a direct flight.
                const std::vector<int> connection = findConnection(from, to, readyAt, broken + 2 <= 4, visited);
                if (connection.empty())
                    recovery.segments.clear();
                for (int index : connection)
                    recovery.segments.push_back(segmentOn(index, wantedCabin));
            }
            if (options.feasible && !recovery.segments.empty()) {
                // Only the kept prefix needs reseating, because segmentOn already set the cabins
                // of the new segments.
                seatOnSolutionAircraft(recovery.segments, broken);
                const std::vector<int> legIndexes = solutionLegsOf(recovery.segments);
                // If any leg of the new trip lacks room, the whole trip is cancelled, kept legs
                // included.
                if (roomOn(seatsLeft, legIndexes, recovery.segments) < recovery.passengers)
                    recovery.segments.clear();
                else
                    take(seatsLeft, legIndexes, recovery.segments, recovery.passengers);
            }
            if (recovery.segments.empty())
                ++summary.cancelledItineraries;
            else if (misrouted)
                ++summary.misroutedItineraries;
            else
                ++summary.reroutedItineraries;
            recovered.push_back(recovery);
        }
    }

    // ---- Writing ----

    // Per record of a file, the repeated records written right after it.
    using LateLines = std::vector<std::string>;

    // Picks distinct records of a file of `count` records and, for each, a later record
    // after which its duplicate is written, so the original always comes first.
    std::vector<std::pair<int, int>> duplicatePlaces(Random& random, int count,
                                                     const std::vector<int>& eligible) const {
        std::vector<std::pair<int, int>> places;
        // Returns nothing without the duplicates option or with fewer than two records, because a
        // duplicate needs a later record to follow.
        if (!options.duplicates || count < 2)
            return places;
        // Two duplicates plus one per 25 units of size, found in at most 50 attempts.
        const int wanted = 2 + options.size / 25;
        std::set<int> chosen;
        for (int attempt = 0; attempt < 50 && static_cast<int>(places.size()) < wanted && !eligible.empty();
             ++attempt) {
            const int original = random.pick(eligible);
            // The last record has no later one to follow, and each record is repeated at most
            // once.
            if (original >= count - 1 || !chosen.insert(original).second)
                continue;
            places.emplace_back(original, random.between(original + 1, count - 1));
        }
        return places;
    }

    // One schedule line: number, origin and destination codes, departure and arrival in schedule
    // form relative to the leg's date, then a constant 0 field.
    void appendFlightLine(std::string& out, int number, int origin, int destination, int departure, int arrival) const {
        appendNumber(out, number);
        out += ' ';
        out += airport(origin).code;
        out += ' ';
        out += airport(destination).code;
        out += ' ';
        appendScheduleTime(out, departure);
        out += ' ';
        appendScheduleTime(out, arrival);
        out += " 0\n";
    }

    std::string flightsFile(Random& random) const {
        std::vector<int> eligible(legs.size());
        for (std::size_t index = 0; index < legs.size(); ++index)
            eligible[index] = static_cast<int>(index);
        LateLines late(legs.size());
        for (const auto& place : duplicatePlaces(random, static_cast<int>(legs.size()), eligible)) {
            const PlannedLeg& planned = leg(place.first);
            const int midnight = planned.date() * kMinutesPerDay;
            // Other times, same day, never a second day of arrival.
            const int shift = planned.departure - midnight >= 30 ? -30 : 30;
            appendFlightLine(late[static_cast<std::size_t>(place.second)], planned.flightNumber, planned.origin,
                             planned.destination, planned.departure - midnight + shift,
                             planned.arrival - midnight + shift);
        }
        std::string out;
        for (std::size_t index = 0; index < legs.size(); ++index) {
            const PlannedLeg& planned = legs[index];
            const int midnight = planned.date() * kMinutesPerDay;
            // Times are relative to the departure day, so an overnight arrival is written with +1.
            appendFlightLine(out, planned.flightNumber, planned.origin, planned.destination,
                             planned.departure - midnight, planned.arrival - midnight);
            out += late[index];
        }
        return out + "#\n";
    }

    std::string airportsFile() const {
        std::string out;
        for (const Airport& place : airports) {
            // Hourly departure and arrival capacities.
            out += place.code;
            // Capacities depend only on the hub level: 60 for main hubs, 40 for country hubs and
            // 20 for other airports.
            out += place.mainHub ? " 60 60\n" : place.countryHub ? " 40 40\n" : " 20 20\n";
        }
        return out + "#\n";
    }

    std::string distancesFile() const {
        // Both directions of every pair a solution row flies, planned or new, cancelled rows
        // included; the set sorts by airport index and drops repeats.
        std::set<std::pair<int, int>> pairs;
        for (const SolutionLeg& row : solution) {
            pairs.emplace(row.origin, row.destination);
            pairs.emplace(row.destination, row.origin);
        }
        std::string out;
        for (const auto& pair : pairs) {
            const long long km = distanceKm(pair.first, pair.second);
            out += airport(pair.first).code;
            out += ' ';
            out += airport(pair.second).code;
            out += ' ';
            appendNumber(out, km);
            out += ' ';
            out += distanceType(km);
            out += '\n';
        }
        return out + "#\n";
    }

    // Fields in order: tail, model, family, seats as first/business/economy, range, cost,
    // turn-round, transit, home code, then either NULL or a prepared maintenance text.
    void appendAircraftLine(std::string& out, const Aircraft& aircraft, const std::string& maintenance) const {
        const AircraftType& type = kAircraftTypes[static_cast<std::size_t>(aircraft.type)];
        out += aircraft.number;
        out += ' ';
        out += type.model;
        out += ' ';
        out += type.family;
        out += ' ';
        appendNumber(out, type.first);
        out += '/';
        appendNumber(out, type.business);
        out += '/';
        appendNumber(out, type.economy);
        out += ' ';
        appendNumber(out, rangeMinutes(type.range));
        out += ' ';
        appendMoney(out, aircraft.costPerHourCents);
        out += ' ';
        appendNumber(out, minimumTurnaround(type.range));
        out += ' ';
        appendNumber(out, minimumTransit(type.range));
        out += ' ';
        out += airport(aircraft.home).code;
        out += ' ';
        out += maintenance;
        out += '\n';
    }

    // Maintenance draws come from their own stream, while twins use the duplicates stream shared
    // with the other files.
    std::string aircraftFile(Random& duplicates) const {
        Random random = streamFor(seed, Stream::Maintenance);
        std::vector<int> eligible(fleet.size());
        for (std::size_t index = 0; index < fleet.size(); ++index)
            eligible[index] = static_cast<int>(index);
        LateLines late(fleet.size());
        for (const auto& place : duplicatePlaces(duplicates, static_cast<int>(fleet.size()), eligible)) {
            // Same number, another type, cost and base.
            Aircraft twin = fleet[static_cast<std::size_t>(place.first)];
            const int typeCount = static_cast<int>(kAircraftTypes.size());
            // Adds 1 to typeCount − 1 to the type, modulo typeCount, so the twin's type always
            // differs from the original's.
            twin.type = (twin.type + 1 + duplicates.below(typeCount - 1)) % typeCount;
            twin.costPerHourCents = kAircraftTypes[static_cast<std::size_t>(twin.type)].costPerHourCents;
            twin.home = duplicates.below(static_cast<int>(airports.size()));
            appendAircraftLine(late[static_cast<std::size_t>(place.second)], twin, "NULL");
        }
        std::string out;
        for (std::size_t index = 0; index < fleet.size(); ++index) {
            std::string maintenance = "NULL";
            // 10% of aircraft get a check; the day is drawn only for those aircraft.
            if (random.percent(10)) {
                // An overnight check, where the plan leaves the aircraft or, for a feasible
                // solution, in a long enough stay on the ground.
                const int aircraft = static_cast<int>(index);
                const int day = random.below(windowDays);
                // The check is preferred at 23:00 of a random window day; groundSlot may move it
                // later in a feasible instance.
                int start = day * kMinutesPerDay + 23 * 60;
                int place = plannedFinalAirport(aircraft);
                if (options.feasible)
                    std::tie(place, start) = groundSlot(aircraft, start, kMaintenanceMinutes);
                // Written as airport-date-time-date-time-limit, where the end is six hours after
                // the start and may fall on the next day's date.
                maintenance = airport(place).code + '-' + dateText(start / kMinutesPerDay) + '-';
                appendClock(maintenance, start % kMinutesPerDay);
                const int end = start + kMaintenanceMinutes;
                maintenance += '-' + dateText(end / kMinutesPerDay) + '-';
                appendClock(maintenance, end % kMinutesPerDay);
                maintenance += '-';
                appendNumber(maintenance, flyingLimitBefore(aircraft, start));
            }
            appendAircraftLine(out, fleet[index], maintenance);
            out += late[index];
        }
        return out + "#\n";
    }

    std::string rotationsFile(Random& random) const {
        // Written aircraft by aircraft, as a rotation plan reads.
        std::vector<int> order;
        for (const std::vector<int>& rotation : plannedRotation)
            order.insert(order.end(), rotation.begin(), rotation.end());
        std::vector<int> eligible(order.size());
        for (std::size_t position = 0; position < order.size(); ++position)
            eligible[position] = static_cast<int>(position);
        LateLines late(order.size());
        for (const auto& place : duplicatePlaces(random, static_cast<int>(order.size()), eligible)) {
            const PlannedLeg& planned = leg(order[static_cast<std::size_t>(place.first)]);
            // A twin names any other aircraft: it draws below fleet size − 1 and skips the leg's
            // own aircraft.
            int other = random.below(static_cast<int>(fleet.size()) - 1);
            if (other >= planned.aircraft)
                ++other;
            std::string& out = late[static_cast<std::size_t>(place.second)];
            appendNumber(out, planned.flightNumber);
            out += ' ' + dateText(planned.date()) + ' ' + fleet[static_cast<std::size_t>(other)].number + '\n';
        }
        std::string out;
        for (std::size_t position = 0; position < order.size(); ++position) {
            const PlannedLeg& planned = leg(order[position]);
            appendNumber(out, planned.flightNumber);
            out += ' ';
            out += dateText(planned.date());
            out += ' ';
            out += fleet[static_cast<std::size_t>(planned.aircraft)].number;
            out += '\n';
            out += late[position];
        }
        return out + "#\n";
    }

    // Number, R or A, price and passengers, then a flight, date and cabin for each segment, or the
    // word cancelled when there are none.
    void appendItineraryLine(std::string& out, const Itinerary& itinerary) const {
        appendNumber(out, itinerary.number);
        out += itinerary.inbound ? " R " : " A ";
        appendMoney(out, itinerary.priceCents);
        out += ' ';
        appendNumber(out, itinerary.passengers);
        if (itinerary.segments.empty())
            out += " cancelled";
        for (const Segment& segment : itinerary.segments) {
            out += ' ';
            appendNumber(out, segment.flightNumber);
            out += ' ';
            out += dateText(segment.date);
            out += ' ';
            out += segment.cabin;
        }
        out += '\n';
    }

    std::string itinerariesFile(const std::vector<Itinerary>& itineraries,
                                const std::vector<std::pair<int, int>>& places, bool solutionSide,
                                Random& random) const {
        LateLines late(itineraries.size());
        for (const auto& place : places) {
            Itinerary twin = itineraries[static_cast<std::size_t>(place.first)];
            // On the solution side a twin repeats the itinerary as cancelled, keeping its
            // passengers and price.
            if (solutionSide) {
                twin.segments.clear();
            } else {
                // Same number, another booking: other passengers, price and flights.
                twin.passengers = random.between(1, 200);
                twin.priceCents += 1000 + random.below(50000);
                // Copies the segments of any booked itinerary, which may be the same one.
                twin.segments =
                    itineraries[static_cast<std::size_t>(random.below(static_cast<int>(itineraries.size())))].segments;
            }
            appendItineraryLine(late[static_cast<std::size_t>(place.second)], twin);
        }
        std::string out;
        for (std::size_t index = 0; index < itineraries.size(); ++index) {
            appendItineraryLine(out, itineraries[index]);
            out += late[index];
        }
        return out + "#\n";
    }

    // Lists only disturbed legs, with the delay in minutes or -1 for a cancellation.
    std::string disruptionsFile() const {
        std::string out;
        for (std::size_t index = 0; index < legs.size(); ++index) {
            if (disruption[index] == 0)
                continue;
            appendNumber(out, legs[index].flightNumber);
            out += ' ';
            out += dateText(legs[index].date());
            out += ' ';
            appendNumber(out, disruption[index]);
            out += '\n';
        }
        return out + "#\n";
    }

    // What the plan leaves at each airport at the end of the window.
    std::string positionsFile() const {
        // Counted per kAircraftTypes entry, so the two A320 layouts and the two B77W layouts get
        // separate entries.
        std::vector<std::vector<int>> expected(airports.size(), std::vector<int>(kAircraftTypes.size(), 0));
        for (int aircraft = 0; aircraft < static_cast<int>(fleet.size()); ++aircraft)
            ++expected[static_cast<std::size_t>(plannedFinalAirport(aircraft))]
                      [static_cast<std::size_t>(fleet[static_cast<std::size_t>(aircraft)].type)];
        std::string out;
        for (std::size_t place = 0; place < airports.size(); ++place) {
            std::string line = airports[place].code;
            bool any = false;
            for (std::size_t type = 0; type < kAircraftTypes.size(); ++type) {
                if (expected[place][type] == 0)
                    continue;
                const AircraftType& aircraftType = kAircraftTypes[type];
                line += ' ';
                line += aircraftType.model;
                line += ' ';
                appendNumber(line, aircraftType.first);
                line += '/';
                appendNumber(line, aircraftType.business);
                line += '/';
                appendNumber(line, aircraftType.economy);
                line += ' ';
                appendNumber(line, expected[place][type]);
                any = true;
            }
            // Airports where the plan leaves no aircraft are left out.
            if (any)
                out += line + '\n';
        }
        return out + "#\n";
    }

    std::string configFile() const {
        Random random = streamFor(seed, Stream::Costs);
        // First line: the window's first date and opening time, then its last date and end text.
        std::string out = dateText(0) + ' ';
        appendClock(out, windowStartMinute);
        out += ' ' + dateText(windowDays - 1) + ' ' + windowEndText + '\n';
        static const char cabins[] = {'F', 'B', 'E'};
        static const char types[] = {'I', 'C', 'D'};
        // Cents per passenger-minute of delay, then per cancelled outbound and inbound trip.
        static const long long delayCents[3][3] = {{200, 150, 100}, {120, 90, 60}, {50, 35, 25}};
        static const long long cancelCents[3][3] = {
            {180000, 120000, 80000}, {90000, 60000, 40000}, {40000, 25000, 15000}};
        // Writes one line of nine cabin and distance-class values, each scaled by percent and
        // jittered by 95–105%. Example: 120000 cents at 150% with a 100% draw writes 1800.00.
        auto appendTable = [&](const long long(&table)[3][3], int percent) {
            for (int cabin = 0; cabin < 3; ++cabin) {
                for (int type = 0; type < 3; ++type) {
                    if (cabin + type > 0)
                        out += ' ';
                    out += cabins[cabin];
                    out += ' ';
                    out += types[type];
                    out += ' ';
                    appendMoney(out, table[cabin][type] * percent / 100 * random.between(95, 105) / 100);
                }
            }
            out += '\n';
        };
        appendTable(delayCents, 100);
        appendTable(cancelCents, 100);
        appendTable(cancelCents, 150);
        static const char* const downgrades[] = {"F B", "F E", "B E"};
        static const long long downgradeCents[3][3] = {
            {60000, 40000, 25000}, {120000, 80000, 50000}, {50000, 30000, 18000}};
        // Downgrade costs per cabin pair and distance class are written without jitter.
        for (int pair = 0; pair < 3; ++pair) {
            for (int type = 0; type < 3; ++type) {
                if (pair + type > 0)
                    out += ' ';
                out += downgrades[pair];
                out += ' ';
                out += types[type];
                out += ' ';
                appendMoney(out, downgradeCents[pair][type]);
            }
        }
        // Fixed closing lines, the same for every instance, then the end marker.
        out += "\n20000.00 8000.00 2000.00\n1 1 1\n#\n";
        return out;
    }

    // Times are relative to the row's original date, so a delayed row is written with +1 or +2.
    // shift moves both times for a duplicate row.
    void appendSolutionRow(std::string& out, const SolutionLeg& row, int shift) const {
        const int midnight = row.date * kMinutesPerDay;
        appendNumber(out, row.flightNumber);
        out += ' ';
        out += airport(row.origin).code;
        out += ' ';
        out += airport(row.destination).code;
        out += ' ';
        appendSolutionTime(out, row.departure - midnight + shift);
        out += ' ';
        appendSolutionTime(out, row.arrival - midnight + shift);
        out += " 0 ";
        out += dateText(row.date);
        out += ' ';
        out += row.aircraft < 0 ? std::string("cancelled") : fleet[static_cast<std::size_t>(row.aircraft)].number;
        out += '\n';
    }

    std::string solutionRotationsFile(Random& random) const {
        std::vector<int> written;
        for (std::size_t index = 0; index < solution.size(); ++index)
            if (solution[index].written)
                written.push_back(static_cast<int>(index));
        // A duplicate row departs five minutes after the original, still before the aircraft's next leg.
        std::vector<int> eligible;
        // Only planned rows that have a later leg in their rotation are eligible, so a five-minute
        // shift stays within the turn-round before that leg.
        for (const std::vector<int>& rotation : solutionRotation)
            for (std::size_t position = 0; position + 1 < rotation.size(); ++position)
                if (rotation[position] < static_cast<int>(legs.size()))
                    eligible.push_back(rotation[position]);
        std::vector<int> positionOf(solution.size(), -1);
        for (std::size_t position = 0; position < written.size(); ++position)
            positionOf[static_cast<std::size_t>(written[position])] = static_cast<int>(position);
        // Turns row indexes into positions among written rows; a flown row is always written, so
        // no entry becomes -1.
        for (int& index : eligible)
            index = positionOf[static_cast<std::size_t>(index)];
        LateLines late(written.size());
        for (const auto& place : duplicatePlaces(random, static_cast<int>(written.size()), eligible))
            appendSolutionRow(late[static_cast<std::size_t>(place.second)],
                              solution[static_cast<std::size_t>(written[static_cast<std::size_t>(place.first)])], 5);
        std::string out;
        for (std::size_t position = 0; position < written.size(); ++position) {
            appendSolutionRow(out, solution[static_cast<std::size_t>(written[position])], 0);
            out += late[position];
        }
        return out + "#\n";
    }

    // One duplicates stream is shared across files in this order, so adding or moving a file
    // changes the duplicates of every later file. Booked and recovered twins use the same index
    // list, since both vectors have the same size.
    Instance writeFiles() {
        Random random = streamFor(seed, Stream::Duplicates);
        Instance instance;
        auto add = [&instance](ZORLAN::InputFile file, std::string content) {
            // The name without its leading "/".
            instance.files.push_back({std::string(ZORLAN::inputFileEntry(file).name.substr(1)), std::move(content)});
        };
        add(ZORLAN::InputFile::Airports, airportsFile());
        add(ZORLAN::InputFile::Distances, distancesFile());
        add(ZORLAN::InputFile::Flights, flightsFile(random));
        add(ZORLAN::InputFile::Aircraft, aircraftFile(random));
        add(ZORLAN::InputFile::Rotations, rotationsFile(random));
        std::vector<int> everyItinerary(booked.size());
        for (std::size_t index = 0; index < booked.size(); ++index)
            everyItinerary[index] = static_cast<int>(index);
        const auto bookedTwins = duplicatePlaces(random, static_cast<int>(booked.size()), everyItinerary);
        const auto recoveredTwins = duplicatePlaces(random, static_cast<int>(recovered.size()), everyItinerary);
        add(ZORLAN::InputFile::Itineraries, itinerariesFile(booked, bookedTwins, false, random));
        add(ZORLAN::InputFile::AltFlights, disruptionsFile());
        add(ZORLAN::InputFile::Positions, positionsFile());
        add(ZORLAN::InputFile::Config, configFile());
        add(ZORLAN::InputFile::SolutionRotations, solutionRotationsFile(random));
        add(ZORLAN::InputFile::SolutionItineraries, itinerariesFile(recovered, recoveredTwins, true, random));
        // Total size of all file contents, recorded before the summary is copied into the
        // instance.
        for (const InstanceFile& file : instance.files)
            summary.bytes += file.content.size();
        instance.summary = summary;
        return instance;
    }
};

} // namespace

// Checks the options before building anything. Every count scales with size: size 1 gives 16
// airports, 80 aircraft and up to 2000 itineraries.
Instance generateInstance(const InstanceOptions& options) {
    if (options.size < 1 || options.size > 1000)
        throw std::invalid_argument("instance size must be between 1 and 1000");
    if (options.feasible && options.duplicates)
        throw std::invalid_argument("a feasible instance cannot repeat keys: choose feasible or duplicates");
    return Generator(options).run();
}

// Generates the whole instance in memory first, so a failed generation writes no files. Each file
// is truncated and written in binary. A failed write or close throws with the path, and files
// already written stay on disk.
InstanceSummary writeInstance(const std::string& directory, const InstanceOptions& options) {
    const Instance instance = generateInstance(options);
    std::filesystem::create_directories(directory);
    for (const InstanceFile& file : instance.files) {
        const std::filesystem::path path = std::filesystem::path(directory) / file.name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(file.content.data(), static_cast<std::streamsize>(file.content.size()));
        out.close();
        if (!out)
            throw std::runtime_error("cannot write " + path.string());
    }
    return instance.summary;
}

} // namespace instance_generator
