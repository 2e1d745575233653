// The passes look everything up through hash indexes and read sol_rotations.csv once. This test
// evaluates generated instances (with repeated flight, itinerary and aircraft numbers) a second
// way: the plain front-to-back list searches, the assignment file read once per aircraft with the
// exchange sort, no index anywhere. Both ways must print the same lines and reach bit-identical
// totals.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <gtest/gtest.h>
#include <unistd.h>

#include "BomHelper.h"
#include "Const.h"
#include "Costs.h"
#include "DataManager.h"
#include "DateTimeText.h"
#include "Distance.h"
#include "InstanceGenerator.h"

namespace {

using namespace ZORLAN;
using boost::gregorian::date;
using boost::posix_time::time_duration;

struct Totals {
    double values[9];
    bool operator==(const Totals& other) const {
        for (int i = 0; i < 9; ++i) {
            // Bit-identical, not merely close.
            if (std::memcmp(&values[i], &other.values[i], sizeof(double)) != 0) {
                return false;
            }
        }
        return true;
    }
};

Totals currentTotals() {
    return Totals{{Costs::delayCost, Costs::outboundCansellationCost, Costs::inboundCansellationCost,
                   Costs::downgradingCost, Costs::operatingCansellationCost, Costs::operatingDelayCost,
                   Costs::decreaseOperatingCost, Costs::increaseOperatingCost, Costs::penaltiesCost}};
}

// ---- the plain way ----

std::string plainUpperCabin(const std::vector<Segment>& segments) {
    std::string result;
    Costs::GetUpperSegmentCabin(result, segments);
    return result;
}

std::string plainUpperDistanceType(const std::vector<Segment>& segments, const std::vector<Rotation>& rotations) {
    std::string types;
    for (const Segment& segment : segments) {
        const Flight& flight = Costs::findRotationById(segment.getSegmentFlightNumber(), rotations).getRotationFlight();
        types += Distance::GetDistanceType(flight.getOrigin() + flight.getDestination());
    }
    return types.find('I') != std::string::npos ? "I" : types.find('C') != std::string::npos ? "C" : "D";
}

double coefficient(const std::map<std::string, double>& table, const std::string& key) {
    const auto found = table.find(key);
    return found == table.end() ? 0.0 : found->second;
}

const std::string& plainLastDestination(const Itinerary& itinerary, const std::vector<Rotation>& rotations) {
    static const std::string none;
    if (itinerary.getItinerarySegmentList().empty()) {
        return none;
    }
    return Costs::findRotationById(itinerary.getItinerarySegmentList().back().getSegmentFlightNumber(), rotations)
        .getRotationFlight()
        .getDestination();
}

void plainCancel(const Itinerary& s, const std::vector<Itinerary>& initial, const std::vector<Rotation>& initialRotations) {
    const Itinerary& i = Costs::findItineraryById(s.getItineraryNumber(), initial);
    const std::string key = plainUpperCabin(i.getItinerarySegmentList()) +
                            plainUpperDistanceType(i.getItinerarySegmentList(), initialRotations);
    const int n = s.getItinerarySize();
    if (s.getItineraryType() == IN_BOUND || Costs::bNotInDestination) {
        Costs::inboundCansellationCost += n * coefficient(Costs::inboundCancellationCoefficients, key);
    } else {
        Costs::outboundCansellationCost += n * coefficient(Costs::outboundCancellationCoefficients, key);
    }
    int k = 0;
    time_duration t(0, 0, 0);
    for (const Segment& segment : i.getItinerarySegmentList()) {
        t += Costs::findRotationById(segment.getSegmentFlightNumber(), initialRotations).getRotationFlight().getDuration();
        k = t.total_seconds() < 7200 ? 250 : t.total_seconds() < 16200 ? 400 : 600;
    }
    Costs::operatingCansellationCost += static_cast<double>(n) * s.getItineraryPrice() + static_cast<double>(n) * k;
}

void plainDelay(const Itinerary& s, const std::vector<Itinerary>& initial, const std::vector<Rotation>& solutionRotations,
                const std::vector<Rotation>& initialRotations) {
    const Itinerary& i = Costs::findItineraryById(s.getItineraryNumber(), initial);
    if (s.getItinerarySegmentList().empty() || i.getItinerarySegmentList().empty()) {
        return;
    }
    const Segment& last = s.getItinerarySegmentList().back();
    const Segment& plannedLast = i.getItinerarySegmentList().back();
    const time_duration planned =
        Costs::findRotationById(plannedLast.getSegmentFlightNumber(), initialRotations).getRotationFlight().getArrTime();
    const int n = s.getItinerarySize();
    for (const Rotation& r : solutionRotations) {
        if (r.getRotationFlightNumber() != last.getSegmentFlightNumber() || r.getRotationDate() != last.getSegmentDate()) {
            continue;
        }
        if (r.getRotationFlight().getArrTime() == planned && last.getSegmentDate() == plannedLast.getSegmentDate()) {
            continue;
        }
        const std::string key = plainUpperCabin(i.getItinerarySegmentList()) +
                                plainUpperDistanceType(i.getItinerarySegmentList(), initialRotations);
        const long long days = (last.getSegmentDate() - plannedLast.getSegmentDate()).days();
        long long d = days >= 0 ? days * 86400 : 0;
        d += r.getRotationFlight().getArrTime().total_seconds() - planned.total_seconds();
        if (d < 0) {
            return;
        }
        const double c = coefficient(Costs::delayCoefficients, key);
        Costs::delayCost += static_cast<double>(static_cast<long long>(n) * d / 60) * c;
        std::cout << "There is a delay! \nFor Itinerary: " << s.getItineraryNumber() << "\nNumber of passengers: " << n
                  << "\ncost key : " << key << "\ndelay (minutes): " << d / 60 << "\ndelay coefficient: " << c << "\n";
        int c15 = 0, c60 = 0;
        time_duration t(0, 0, 0);
        for (const Segment& segment : i.getItinerarySegmentList()) {
            t += Costs::findRotationById(segment.getSegmentFlightNumber(), initialRotations).getRotationFlight().getDuration();
            const long long ts = t.total_seconds();
            if (d > 7200 && ts < 7200) {
                c15 = 15;
            } else if (d > 10800 && ts >= 7200 && ts < 16200) {
                c15 = 15;
            } else if (d > 14400 && ts >= 16200) {
                c15 = 15;
            }
            if (d > 18000) {
                c60 = 60;
            }
        }
        Costs::operatingDelayCost += static_cast<double>(n) * c15 + static_cast<double>(n) * c60;
    }
}

void plainDowngrade(const Itinerary& s, const std::vector<Itinerary>& initial, const std::vector<Rotation>& solutionRotations) {
    const Itinerary& i = Costs::findItineraryById(s.getItineraryNumber(), initial);
    if (!Costs::ItineraryModified(i.getItinerarySegmentList(), s.getItinerarySegmentList())) {
        return;
    }
    const std::string u = plainUpperCabin(i.getItinerarySegmentList());
    for (const Segment& g : s.getItinerarySegmentList()) {
        const std::string& cabin = g.getSegmentCabin();
        if (u == "E" || (u == "B" && cabin != "E")) {
            continue;
        }
        const Flight& f = Costs::findRotationById(g.getSegmentFlightNumber(), solutionRotations).getRotationFlight();
        const std::string t = Distance::GetDistanceType(f.getOrigin() + f.getDestination());
        if (t.empty()) {
            std::cout << "Error: Unable to define distance type\n";
        }
        if (cabin == "B" || cabin == "E") {
            Costs::downgradingCost += s.getItinerarySize() * coefficient(Costs::downgradingCoefficients, u + cabin + t);
        }
    }
}

void plainPassengerPass(const std::vector<Itinerary>& solution, const std::vector<Itinerary>& initial,
                        const std::vector<Rotation>& solutionRotations, const std::vector<Rotation>& initialRotations) {
    for (const Itinerary& s : solution) {
        Costs::bNotInDestination = false;
        const Itinerary& i = Costs::findItineraryById(s.getItineraryNumber(), initial);
        if (s.isCanselled()) {
            plainCancel(s, initial, initialRotations);
            continue;
        }
        Costs::bNotInDestination =
            plainLastDestination(i, initialRotations) != plainLastDestination(s, solutionRotations);
        if (Costs::bNotInDestination) {
            plainCancel(s, initial, initialRotations);
        } else {
            plainDelay(s, initial, solutionRotations, initialRotations);
            plainDowngrade(s, initial, solutionRotations);
        }
    }
}

void plainOperatingCost(const std::vector<Aircraft>& aircraft, const std::vector<Rotation>& solution,
                        const std::vector<Rotation>& initial, const std::vector<Rotation>& cancelled,
                        const std::vector<AltFlight>& disrupted, const std::vector<Flight>& flights) {
    for (const Rotation& r : cancelled) {
        const Rotation* o = Costs::FindRotation(initial, r.getRotationDate(), r.getRotationFlightNumber());
        if (o == nullptr) {
            continue;
        }
        const Aircraft* a = Costs::FindAircraft(aircraft, o->getAircraftNumber());
        if (a != nullptr) {
            Costs::decreaseOperatingCost += Costs::CalculateCostPerAircraft(*a, r);
        } else {
            std::cout << "Error:Can not find aircraft in the list: " << o->getAircraftNumber() << "\n";
        }
    }
    for (const AltFlight& f : disrupted) {
        if (f.getAltFlightDelay() != -1 ||
            Costs::FindRotation(cancelled, f.getAltFlightDate(), f.getAltFlightNumber()) != nullptr) {
            continue;
        }
        const Rotation* o = Costs::FindRotation(initial, f.getAltFlightDate(), f.getAltFlightNumber());
        const Aircraft* a = o == nullptr ? nullptr : Costs::FindAircraft(aircraft, o->getAircraftNumber());
        if (a != nullptr) {
            Costs::decreaseOperatingCost += Costs::CalculateCostPerAircraft(*a, *o);
        }
    }
    for (const Rotation& s : solution) {
        bool scheduled = false;
        for (const Flight& flight : flights) {
            scheduled = scheduled || flight.getFlightNumber() == s.getRotationFlightNumber();
        }
        if (!scheduled) {
            if (const Aircraft* a = Costs::FindAircraft(aircraft, s.getAircraftNumber())) {
                Costs::increaseOperatingCost += Costs::CalculateCostPerAircraft(*a, s);
            }
        }
        const Rotation* o = Costs::FindRotation(initial, s.getRotationDate(), s.getRotationFlightNumber());
        if (o != nullptr && s.getAircraftNumber() != o->getAircraftNumber() && s.getAircraftNumber() != "cancelled") {
            if (Costs::FindAircraft(aircraft, o->getAircraftNumber()) == nullptr) {
                std::cout << "Error:Can not find aircraft in the list: " << o->getAircraftNumber() << "\n";
            }
            if (Costs::FindAircraft(aircraft, s.getAircraftNumber()) == nullptr) {
                std::cout << "Error:Can not find aircraft in the list:  " << s.getAircraftNumber() << "\n";
            }
        }
    }
}

void plainPenalties(const std::vector<Aircraft>& aircraft, const std::vector<Airport>& airports,
                    const AircraftPositionsMap& expectedPositions) {
    const TimeInterval& window = Costs::GetRecoveryWindow();
    AircraftPositionsMap actual;
    for (const Airport& airport : airports) {
        std::vector<std::pair<Aircraft, int>> list;
        for (const Aircraft& a : aircraft) {
            if (a.getFinalAirportCode() != airport.getIataCode()) {
                continue;
            }
            if (a.hasRotations()) {
                date d = a.getLastRotation().getRotationDate();
                time_duration h = a.getLastRotation().getRotationFlight().getArrTime();
                if (h.hours() > 23) {
                    const long long k = h.hours() / 24;
                    d = d + boost::gregorian::date_duration(k);
                    h -= time_duration(static_cast<int>(k * 24), 0, 0);
                }
                if (!(d < window.getEndDate() || (d <= window.getEndDate() && h <= window.getEndTime()))) {
                    continue;
                }
            }
            bool found = false;
            for (auto& entry : list) {
                if (entry.first == a) {
                    ++entry.second;
                    found = true;
                    break;
                }
            }
            if (!found) {
                list.emplace_back(a, 1);
            }
        }
        actual[airport.getIataCode()] = list;
    }
    for (const auto& airport : actual) {
        Costs::CountMap af, am, ac, ef, em, ec;
        Costs::CreateCompareMap(airport.second, af, Costs::GetFamilyKey);
        Costs::CreateCompareMap(airport.second, am, Costs::GetModelKey);
        Costs::CreateCompareMap(airport.second, ac, Costs::GetConfigKey);
        const auto expected = expectedPositions.find(airport.first);
        if (expected != expectedPositions.end()) {
            Costs::CreateCompareMap(expected->second, ef, Costs::GetFamilyKey);
            Costs::CreateCompareMap(expected->second, em, Costs::GetModelKey);
            Costs::CreateCompareMap(expected->second, ec, Costs::GetConfigKey);
        }
        double config = 0.0, model = 0.0, family = 0.0;
        for (auto& e : ec) {
            const auto a = ac.find(e.first);
            if (a == ac.end()) {
                continue;
            }
            const long long m = std::min(a->second, e.second);
            a->second -= m;
            e.second -= m;
            const std::string modelName = Costs::GetAircraftModel(e.first);
            const std::string familyName = Costs::GetAircraftFamily(modelName, aircraft);
            for (Costs::CountMap* counts : {&am, &em}) {
                if (counts->count(modelName)) {
                    (*counts)[modelName] -= m;
                }
            }
            for (Costs::CountMap* counts : {&af, &ef}) {
                if (counts->count(familyName)) {
                    (*counts)[familyName] -= m;
                }
            }
        }
        for (auto& e : em) {
            const auto a = am.find(e.first);
            if (a == am.end()) {
                continue;
            }
            const long long m = std::min(a->second, e.second);
            a->second -= m;
            e.second -= m;
            const std::string familyName = Costs::GetAircraftFamily(e.first, aircraft);
            for (Costs::CountMap* counts : {&af, &ef}) {
                if (counts->count(familyName)) {
                    (*counts)[familyName] -= m;
                }
            }
            config += Costs::penaltyConfig * static_cast<double>(m);
        }
        for (const auto& e : ef) {
            const auto a = af.find(e.first);
            if (a != af.end()) {
                model += Costs::penaltyModel * static_cast<double>(std::min(e.second, a->second));
                family += Costs::penaltyFamily * static_cast<double>(std::max(e.second - a->second, 0LL));
            } else {
                family += Costs::penaltyFamily * static_cast<double>(e.second);
            }
        }
        Costs::penaltiesCost += (family + model) + config;
    }
}

// The assignment read once per aircraft, as words from a stream, sorted by the exchange sort.
void plainAssignment(const std::string& directory, std::vector<Aircraft>& aircraftList) {
    for (Aircraft& aircraft : aircraftList) {
        std::ifstream file(directory + SOLUTION_ROTATION_INPUT_FILENAME);
        std::vector<Rotation> rotations;
        std::string number, origin, destination, departure, arrival, day, name;
        int value = 0;
        while (file >> number && number != "#") {
            file >> origin >> destination >> departure >> arrival >> value >> day >> name;
            if (name != aircraft.getNumber()) {
                continue;
            }
            const time_duration dep = parseSolutionTime(departure);
            const time_duration arr = parseSolutionTime(arrival);
            date d;
            BomHelper::stringToDate(day, d);
            const int n = std::atoi(number.c_str());
            rotations.emplace_back(n, d, Flight(n, origin, destination, dep, arr, arr - dep, value));
        }
        for (std::size_t i = 0; i < rotations.size(); ++i) {
            for (std::size_t j = i + 1; j < rotations.size(); ++j) {
                const boost::posix_time::ptime mi(rotations[i].getRotationDate(), rotations[i].getRotationFlight().getDepTime());
                const boost::posix_time::ptime mj(rotations[j].getRotationDate(), rotations[j].getRotationFlight().getDepTime());
                if (mj < mi) {
                    std::swap(rotations[i], rotations[j]);
                }
            }
        }
        aircraft.setRotationList(rotations);
    }
}

struct Instance {
    std::vector<Flight> flights;
    std::vector<Airport> airports;
    std::vector<Itinerary> initialItineraries, solutionItineraries;
    std::vector<Rotation> initialRotations, solutionRotations, cancelledRotations;
    std::vector<Aircraft> aircraftList;
    std::vector<AltFlight> altFlights;
    AircraftPositionsMap positions;
};

std::string freshRun(const std::string& directory, bool plain, Totals& totals, std::vector<Aircraft>& fleet) {
    Costs::Reset();
    Distance::distances.clear();
    testing::internal::CaptureStdout();
    Instance in;
    DataManager::completeFlightList(directory, in.flights);
    DataManager::completeAirportList(directory, in.airports);
    Distance::LoadDistances(directory);
    DataManager::completeItineraryList(in.initialItineraries, directory + ITINERARY_INPUT_FILENAME);
    DataManager::completeItineraryList(in.solutionItineraries, directory + SOLUTION_ITINERARY_INPUT_FILENAME);
    DataManager::completeRotationList(directory, in.initialRotations, in.flights);
    DataManager::completeAircraftList(directory, in.aircraftList, in.flights, in.initialRotations);
    DataManager::completeRotationList(in.solutionRotations, directory + SOLUTION_ROTATION_INPUT_FILENAME);
    if (plain) {
        plainAssignment(directory, in.aircraftList);
        std::vector<Aircraft> noAircraft; // collects the cancelled rows only
        DataManager::completeSolAircraftFlightList(directory, noAircraft, in.cancelledRotations);
    } else {
        DataManager::completeSolAircraftFlightList(directory, in.aircraftList, in.cancelledRotations);
    }
    DataManager::completeAltFlightList(directory, in.altFlights);
    DataManager::ReadAircraftPositionsMap(directory, in.positions, in.aircraftList);
    Costs::LoadCostsCoefficients(directory);
    if (plain) {
        plainPassengerPass(in.solutionItineraries, in.initialItineraries, in.solutionRotations, in.initialRotations);
        plainOperatingCost(in.aircraftList, in.solutionRotations, in.initialRotations, in.cancelledRotations,
                           in.altFlights, in.flights);
        plainPenalties(in.aircraftList, in.airports, in.positions);
    } else {
        Costs::CalculatePassengerCosts(in.solutionItineraries, in.initialItineraries, in.solutionRotations,
                                       in.initialRotations);
        Costs::CalculateOperationalCosts(in.solutionRotations, in.initialRotations, in.cancelledRotations,
                                         in.aircraftList, in.altFlights, in.flights, in.airports, in.positions);
    }
    Costs::PrintResults();
    std::cout << std::defaultfloat << std::setprecision(6);
    totals = currentTotals();
    fleet = in.aircraftList;
    return testing::internal::GetCapturedStdout();
}

std::string describe(const std::vector<Rotation>& rotations) {
    std::ostringstream text;
    for (const Rotation& r : rotations) {
        text << r.getRotationFlightNumber() << '@' << r.getRotationDate().day_number() << '/'
             << r.getRotationFlight().getDepTime().total_seconds()
             << '-' << r.getRotationFlight().getArrTime().total_seconds() << ' ';
    }
    return text.str();
}

class PlainSearchAgreement : public testing::TestWithParam<std::uint64_t> {};

TEST_P(PlainSearchAgreement, IndexedEvaluationMatchesPlainSearches) {
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("checker-agreement-" + std::to_string(::getpid()) + "-" +
                                                  std::to_string(GetParam()));
    instance_generator::InstanceOptions options;
    options.size = 2;
    options.seed = GetParam();
    options.duplicates = true;
    instance_generator::writeInstance(directory.string(), options);

    Totals indexedTotals{}, plainTotals{};
    std::vector<Aircraft> indexedFleet, plainFleet;
    const std::string indexed = freshRun(directory.string(), false, indexedTotals, indexedFleet);
    const std::string plain = freshRun(directory.string(), true, plainTotals, plainFleet);
    std::filesystem::remove_all(directory);

    EXPECT_EQ(indexed, plain);
    EXPECT_TRUE(indexedTotals == plainTotals);
    ASSERT_EQ(indexedFleet.size(), plainFleet.size());
    for (std::size_t i = 0; i < indexedFleet.size(); ++i) {
        EXPECT_EQ(describe(indexedFleet[i].getRotationList()), describe(plainFleet[i].getRotationList()))
            << "aircraft " << indexedFleet[i].getNumber();
    }
    // The generated solution exercises the passes: the report is not all zero.
    EXPECT_NE(indexed.find("There is a delay! "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(GeneratedInstances, PlainSearchAgreement, testing::Values(1u, 2u, 3u));

} // namespace
