// The passes look everything up through hash indexes and read sol_rotations.csv once. This test
// evaluates generated instances (with repeated flight, itinerary and aircraft numbers) a second
// way: the plain front-to-back list searches, the assignment file read once per aircraft with the
// exchange sort, no index anywhere. Both read the directory through loadInstance; both must print
// the same lines and reach bit-identical totals.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <gtest/gtest.h>
#include <unistd.h>

#include "../CostLines.h"
#include "InstanceGenerator.h"
#include "compat/Costs.h"
#include "domain/BomHelper.h"
#include "domain/CostModel.h"
#include "evaluate/Instance.h"
#include "output/CostReport.h"
#include "read/DistanceTable.h"
#include "text/Const.h"
#include "text/DateTimeText.h"
#include "text/Diagnostics.h"

namespace {

using namespace ZORLAN;
using boost::gregorian::date;
using boost::posix_time::time_duration;

// Bit-identical, not merely close.
bool bitIdentical(const CostReport& a, const CostReport& b) {
    // Compares the raw bytes of every cost line, so 0.0 against -0.0 counts as a difference. Both
    // vectors come from the same cost_lines::amounts layout, so they have equal length.
    const std::vector<double> x = cost_lines::amounts(a);
    const std::vector<double> y = cost_lines::amounts(b);
    return std::memcmp(x.data(), y.data(), x.size() * sizeof(double)) == 0;
}

// An absent key adds nothing to a cost line. The lookup uses find, not operator[], because the
// table is const and must not grow.
double coefficient(const std::map<std::string, double>& table, const std::string& key) {
    const auto found = table.find(key);
    return found == table.end() ? 0.0 : found->second;
}

// ---- the plain way: every lookup a front-to-back search of its list ----

class PlainEvaluation {
public:
    // Its own lines go to `out`; the static searches speak to the process sink, which the caller
    // points at the same stream.
    PlainEvaluation(const Instance& instance, std::ostream& out)
        : in(instance), config(instance.config), distances(instance.distances), out(out) {}

    // The three passes run in a fixed order, each adding to totals. Their diagnostic lines must
    // come out in the same order as the indexed evaluation's, or the printed text differs. The
    // weights are copied from the config last, after all the amounts are in.
    CostReport run() {
        passengerPass();
        operatingCost();
        penalties();
        totals.Alpha = config.Alpha;
        totals.Beta = config.Beta;
        totals.Gamma = config.Gamma;
        return totals;
    }

private:
    // A missing pair is reported at its first lookup, then answered empty.
    const std::string& distanceType(const std::string& key) {
        // The first miss prints the error and stores an empty type for the pair, so later lookups
        // of that pair return empty without printing again. The stored entry goes into this
        // object's own copy of the table, so the instance's table is left unchanged.
        auto entry = distances.find(key);
        if (entry == distances.end()) {
            out << "Error: cannot find distance type for " << key << "\n";
            entry = distances.emplace(key, std::string()).first;
        }
        return entry->second;
    }

    // Delegates to the shared helper, so both evaluations pick the highest cabin by the same rule.
    std::string upperCabin(const std::vector<Segment>& segments) {
        std::string result;
        Costs::GetUpperSegmentCabin(result, segments);
        return result;
    }

    // Joins each leg's distance type, then picks the widest one present. For example, "DCD" gives
    // "C" and "DID" gives "I". An empty leg list, or legs with only unknown pairs, gives "D".
    std::string upperDistanceType(const std::vector<Segment>& segments, const std::vector<Rotation>& rotations) {
        std::string types;
        for (const Segment& segment : segments) {
            const Flight& flight =
                Costs::findRotationById(segment.getSegmentFlightNumber(), rotations).getRotationFlight();
            types += distanceType(flight.getOrigin() + flight.getDestination());
        }
        return types.find('I') != std::string::npos ? "I" : types.find('C') != std::string::npos ? "C" : "D";
    }

    // Returns a static empty string for an itinerary without legs, so the reference stays valid
    // after return.
    const std::string& lastDestination(const Itinerary& itinerary, const std::vector<Rotation>& rotations) {
        static const std::string none;
        if (itinerary.getItinerarySegmentList().empty()) {
            return none;
        }
        return Costs::findRotationById(itinerary.getItinerarySegmentList().back().getSegmentFlightNumber(), rotations)
            .getRotationFlight()
            .getDestination();
    }

    // The cost key comes from the planned itinerary, while the passenger count and price come from
    // the solution one. A misrouted itinerary is always charged on the inbound line, whatever its
    // type.
    void cancel(const Itinerary& s, bool misrouted) {
        const Itinerary& i = Costs::findItineraryById(s.getItineraryNumber(), in.initialItineraries);
        const std::string key = upperCabin(i.getItinerarySegmentList()) +
                                upperDistanceType(i.getItinerarySegmentList(), in.initialRotations);
        const int n = s.getItinerarySize();
        if (s.getItineraryType() == IN_BOUND || misrouted) {
            totals.inboundCansellationCost += n * coefficient(config.inboundCancellationCoefficients, key);
        } else {
            totals.outboundCansellationCost += n * coefficient(config.outboundCancellationCoefficients, key);
        }
        // After the loop, k reflects the whole planned duration, because each leg overwrites it.
        // Legs of 1 h and 2 h give 10800 s, which is under 16200, so k is 400. With no legs, k
        // stays 0.
        int k = 0;
        time_duration t(0, 0, 0);
        for (const Segment& segment : i.getItinerarySegmentList()) {
            t += Costs::findRotationById(segment.getSegmentFlightNumber(), in.initialRotations)
                     .getRotationFlight()
                     .getDuration();
            k = t.total_seconds() < 7200 ? 250 : t.total_seconds() < 16200 ? 400 : 600;
        }
        // Price and compensation are multiplied separately and then added, in the same order as
        // the other evaluator, so the sum keeps the same bits.
        totals.operatingCansellationCost += static_cast<double>(n) * s.getItineraryPrice() + static_cast<double>(n) * k;
    }

    // Compares the solution's last leg against the planned arrival of the planned last leg. If
    // either itinerary has no legs, nothing is charged.
    void delay(const Itinerary& s) {
        const Itinerary& i = Costs::findItineraryById(s.getItineraryNumber(), in.initialItineraries);
        if (s.getItinerarySegmentList().empty() || i.getItinerarySegmentList().empty()) {
            return;
        }
        const Segment& last = s.getItinerarySegmentList().back();
        const Segment& plannedLast = i.getItinerarySegmentList().back();
        const time_duration planned = Costs::findRotationById(plannedLast.getSegmentFlightNumber(), in.initialRotations)
                                          .getRotationFlight()
                                          .getArrTime();
        const int n = s.getItinerarySize();
        // Every solution rotation with the last leg's number and date is charged; the loop does
        // not stop at the first match. Repeated flight numbers can therefore add more than once.
        for (const Rotation& r : in.solutionRotations) {
            if (r.getRotationFlightNumber() != last.getSegmentFlightNumber() ||
                r.getRotationDate() != last.getSegmentDate()) {
                continue;
            }
            if (r.getRotationFlight().getArrTime() == planned &&
                last.getSegmentDate() == plannedLast.getSegmentDate()) {
                continue;
            }
            const std::string key = upperCabin(i.getItinerarySegmentList()) +
                                    upperDistanceType(i.getItinerarySegmentList(), in.initialRotations);
            // A later date adds whole days, and an earlier date adds none, so only the clock
            // difference counts then. For example, one day later and arriving 30 min earlier gives
            // 86400 − 1800 = 84600 s. A negative delay ends the whole method, not just this
            // rotation.
            const long long days = (last.getSegmentDate() - plannedLast.getSegmentDate()).days();
            long long d = days >= 0 ? days * 86400 : 0;
            d += r.getRotationFlight().getArrTime().total_seconds() - planned.total_seconds();
            if (d < 0) {
                return;
            }
            const double c = coefficient(config.delayCoefficients, key);
            // Passengers times seconds is divided by 60 in integer arithmetic before the
            // coefficient is applied. With 3 passengers and 90 s, that is 270 / 60 = 4
            // passenger-minutes, while the printed minutes are 90 / 60 = 1.
            totals.delayCost += static_cast<double>(static_cast<long long>(n) * d / 60) * c;
            out << "There is a delay! \nFor Itinerary: " << s.getItineraryNumber() << "\nNumber of passengers: " << n
                << "\ncost key : " << key << "\ndelay (minutes): " << d / 60 << "\ndelay coefficient: " << c << "\n";
            // Each planned prefix duration is tested against its own threshold: 2 h for prefixes
            // under 2 h, 3 h for 2–4.5 h, and 4 h beyond that. With legs of 1 h and 4 h and a 9000
            // s delay, the 1 h prefix sets c15 = 15, and c60 stays 0 because the delay is under
            // 18000 s.
            int c15 = 0, c60 = 0;
            time_duration t(0, 0, 0);
            for (const Segment& segment : i.getItinerarySegmentList()) {
                t += Costs::findRotationById(segment.getSegmentFlightNumber(), in.initialRotations)
                         .getRotationFlight()
                         .getDuration();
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
            totals.operatingDelayCost += static_cast<double>(n) * c15 + static_cast<double>(n) * c60;
        }
    }

    // Charges only itineraries whose legs were changed, with one amount per leg. When the planned
    // top cabin is "E", nothing is charged. When it is "B", only legs flown in "E" are charged.
    // Otherwise, legs in "B" or "E" are charged. The leg's route comes from the solution
    // rotations.
    void downgrade(const Itinerary& s) {
        const Itinerary& i = Costs::findItineraryById(s.getItineraryNumber(), in.initialItineraries);
        if (!Costs::ItineraryModified(i.getItinerarySegmentList(), s.getItinerarySegmentList())) {
            return;
        }
        const std::string u = upperCabin(i.getItinerarySegmentList());
        for (const Segment& g : s.getItinerarySegmentList()) {
            const std::string& cabin = g.getSegmentCabin();
            if (u == "E" || (u == "B" && cabin != "E")) {
                continue;
            }
            const Flight& f =
                Costs::findRotationById(g.getSegmentFlightNumber(), in.solutionRotations).getRotationFlight();
            const std::string t = distanceType(f.getOrigin() + f.getDestination());
            // An unknown type is reported but the leg is still looked up. Its key then lacks a
            // distance type, and coefficient gives 0 unless that key exists.
            if (t.empty()) {
                out << "Error: Unable to define distance type\n";
            }
            if (cabin == "B" || cabin == "E") {
                totals.downgradingCost +=
                    s.getItinerarySize() * coefficient(config.downgradingCoefficients, u + cabin + t);
            }
        }
    }

    // A cancelled itinerary never reaches the destination check. A changed final destination is
    // costed as an inbound cancellation. Otherwise delay runs before downgrade, which fixes the
    // order of their printed lines.
    void passengerPass() {
        for (const Itinerary& s : in.solutionItineraries) {
            const Itinerary& i = Costs::findItineraryById(s.getItineraryNumber(), in.initialItineraries);
            if (s.isCanselled()) {
                cancel(s, false);
                continue;
            }
            const bool misrouted = lastDestination(i, in.initialRotations) != lastDestination(s, in.solutionRotations);
            if (misrouted) {
                cancel(s, true);
            } else {
                delay(s);
                downgrade(s);
            }
        }
    }

    // Cancelled rotations found in the initial schedule are credited at the cost of the cancelled
    // rotation itself. Alternative flights marked -1 and not already cancelled are credited at
    // their initial rotation. A solution rotation whose number is absent from the flight list is
    // charged as an added flight. Reassignments only print diagnostics and add no cost.
    void operatingCost() {
        const std::vector<Aircraft>& aircraft = in.aircraftList;
        for (const Rotation& r : in.cancelledRotations) {
            const Rotation* o =
                Costs::FindRotation(in.initialRotations, r.getRotationDate(), r.getRotationFlightNumber());
            if (o == nullptr) {
                continue;
            }
            const Aircraft* a = Costs::FindAircraft(aircraft, o->getAircraftNumber());
            if (a != nullptr) {
                totals.decreaseOperatingCost += Costs::CalculateCostPerAircraft(*a, r);
            } else {
                out << "Error:Can not find aircraft in the list: " << o->getAircraftNumber() << "\n";
            }
        }
        for (const AltFlight& f : in.altFlights) {
            if (f.getAltFlightDelay() != -1 ||
                Costs::FindRotation(in.cancelledRotations, f.getAltFlightDate(), f.getAltFlightNumber()) != nullptr) {
                continue;
            }
            const Rotation* o = Costs::FindRotation(in.initialRotations, f.getAltFlightDate(), f.getAltFlightNumber());
            const Aircraft* a = o == nullptr ? nullptr : Costs::FindAircraft(aircraft, o->getAircraftNumber());
            if (a != nullptr) {
                totals.decreaseOperatingCost += Costs::CalculateCostPerAircraft(*a, *o);
            }
        }
        for (const Rotation& s : in.solutionRotations) {
            bool scheduled = false;
            // Scans the whole flight list without breaking. The plain way keeps every search a
            // full front-to-back walk.
            for (const Flight& flight : in.flights) {
                scheduled = scheduled || flight.getFlightNumber() == s.getRotationFlightNumber();
            }
            if (!scheduled) {
                if (const Aircraft* a = Costs::FindAircraft(aircraft, s.getAircraftNumber())) {
                    totals.increaseOperatingCost += Costs::CalculateCostPerAircraft(*a, s);
                }
            }
            const Rotation* o =
                Costs::FindRotation(in.initialRotations, s.getRotationDate(), s.getRotationFlightNumber());
            // A rotation moved to the literal "cancelled" is not a reassignment and is not checked
            // against the fleet.
            if (o != nullptr && s.getAircraftNumber() != o->getAircraftNumber() &&
                s.getAircraftNumber() != "cancelled") {
                if (Costs::FindAircraft(aircraft, o->getAircraftNumber()) == nullptr) {
                    out << "Error:Can not find aircraft in the list: " << o->getAircraftNumber() << "\n";
                }
                if (Costs::FindAircraft(aircraft, s.getAircraftNumber()) == nullptr) {
                    out << "Error:Can not find aircraft in the list:  " << s.getAircraftNumber() << "\n";
                }
            }
        }
    }

    // Builds the actual end positions first. Each airport lists the aircraft whose final airport
    // it is, counting equal aircraft together. An aircraft with rotations counts only if its last
    // arrival is within the recovery window's end. An aircraft without rotations always counts.
    void penalties() {
        const std::vector<Aircraft>& aircraft = in.aircraftList;
        const AircraftPositionsMap& expectedPositions = in.aircraftPositions;
        const TimeInterval& window = config.recoveryWindow;
        AircraftPositionsMap actual;
        for (const Airport& airport : in.airports) {
            std::vector<std::pair<Aircraft, int>> list;
            for (const Aircraft& a : aircraft) {
                if (a.getFinalAirportCode() != airport.getIataCode()) {
                    continue;
                }
                if (a.hasRotations()) {
                    date d = a.getLastRotation().getRotationDate();
                    time_duration h = a.getLastRotation().getRotationFlight().getArrTime();
                    // Arrival hours past 23 roll into days, so 26:30 on day d becomes 02:30 on day
                    // d+1 before the window test.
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
        // Matches expected against actual by configuration, then model, then family. Each match
        // removes its count from the coarser levels on both sides, so one aircraft is matched
        // once. For example, expecting two of configuration X and finding one X and one Y of the
        // same model gives one configuration match. It also gives one model match charged
        // penaltyConfig, leaving zero family counts.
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
            double configuration = 0.0, model = 0.0, family = 0.0;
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
            // Each model-level match adds penaltyConfig, because these aircraft share the model
            // but not the configuration.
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
                configuration += config.penaltyConfig * static_cast<double>(m);
            }
            // Leftover family counts present on both sides add penaltyModel for the overlap, and
            // any expected surplus adds penaltyFamily. An expected family missing from the actual
            // counts is fully charged.
            for (const auto& e : ef) {
                const auto a = af.find(e.first);
                if (a != af.end()) {
                    model += config.penaltyModel * static_cast<double>(std::min(e.second, a->second));
                    family += config.penaltyFamily * static_cast<double>(std::max(e.second - a->second, 0LL));
                } else {
                    family += config.penaltyFamily * static_cast<double>(e.second);
                }
            }
            // The grouping (family + model) + configuration is kept so the line agrees to the bit
            // with the indexed evaluation.
            totals.penaltiesCost += (family + model) + configuration;
        }
    }

    const Instance& in;
    const CostConfig& config;
    // Held by value, so distanceType can insert missing pairs without touching the instance.
    DistanceTable distances;
    std::ostream& out;
    // Starts default-constructed; every pass only adds to it.
    CostReport totals;
};

// The assignment read once per aircraft, as words from a stream, sorted by the exchange sort.
void plainAssignment(const std::string& directory, std::vector<Aircraft>& aircraftList) {
    // Reopens and rereads the whole assignment for each aircraft. It reads words until "#" or end
    // of file, and keeps rows whose last word is this aircraft's number. Each row is number,
    // origin, destination, departure, arrival, value, day, name. The duration is arrival minus
    // departure.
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
        // Exchange sort by departure date and time. It swaps only when the later element is
        // strictly earlier, so equal departures are never swapped directly.
        for (std::size_t i = 0; i < rotations.size(); ++i) {
            for (std::size_t j = i + 1; j < rotations.size(); ++j) {
                const boost::posix_time::ptime mi(rotations[i].getRotationDate(),
                                                  rotations[i].getRotationFlight().getDepTime());
                const boost::posix_time::ptime mj(rotations[j].getRotationDate(),
                                                  rotations[j].getRotationFlight().getDepTime());
                if (mj < mi) {
                    std::swap(rotations[i], rotations[j]);
                }
            }
        }
        aircraft.setRotationList(rotations);
    }
}

// One run's printed text, totals, per-itinerary shares (filled only by the indexed way), and fleet
// with the rotations it ended with.
struct Outcome {
    std::string out; // what the checker prints: diagnostics, then the report
    CostReport report;
    std::vector<ItineraryCost> shares;
    std::vector<Aircraft> fleet;
};

// Both ways read through loadInstance; the plain way then gives every aircraft its rotations
// again from a plain reading of the assignment.
Outcome evaluate(const std::string& directory, bool plain) {
    // Both ways print diagnostics and the report into one stream, so their full text can be
    // compared as a single string. Any warning fails the test.
    Outcome run;
    std::ostringstream out;
    std::ostringstream warnings;
    TextDiagnosticSink sink(out, warnings);
    Instance instance = loadInstance(InputLocation::oneDirectory(directory), sink);
    if (plain) {
        plainAssignment(directory, instance.aircraftList);
        // Points the static searches' messages at the same sink for the plain run only. It is
        // reset afterwards so later runs do not write into this function's stream.
        setProcessSink(&sink);
        run.report = PlainEvaluation(instance, out).run();
        setProcessSink(nullptr);
    } else {
        run.report = evaluateCosts(instance, sink, &run.shares);
    }
    writeCostReport(out, run.report);
    EXPECT_EQ(warnings.str(), "");
    run.out = out.str();
    // Copied after the run, so the plain way's fleet carries the rotations assigned by
    // plainAssignment.
    run.fleet = instance.aircraftList;
    return run;
}

// Each rotation reads as number@day/dep-arr in seconds. For example, flight 12 leaving 08:00 and
// arriving 09:30 gives "12@N/28800-34200 ", where N is its day number.
std::string describe(const std::vector<Rotation>& rotations) {
    std::ostringstream text;
    for (const Rotation& r : rotations) {
        text << r.getRotationFlightNumber() << '@' << r.getRotationDate().day_number() << '/'
             << r.getRotationFlight().getDepTime().total_seconds() << '-'
             << r.getRotationFlight().getArrTime().total_seconds() << ' ';
    }
    return text.str();
}

class PlainSearchAgreement : public testing::TestWithParam<std::uint64_t> {};

// The directory name carries the process id and seed, so concurrent runs and seeds do not share
// files. It is removed only after both evaluations have read it.
TEST_P(PlainSearchAgreement, IndexedEvaluationMatchesPlainSearches) {
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() /
        ("checker-agreement-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
    instance_generator::InstanceOptions options;
    options.size = 2;
    options.seed = GetParam();
    // Repeated flight, itinerary and aircraft numbers make the plain first-match searches and the
    // indexes disagree if either resolves duplicates differently.
    options.duplicates = true;
    instance_generator::writeInstance(directory.string(), options);

    const Outcome indexed = evaluate(directory.string(), false);
    const Outcome plain = evaluate(directory.string(), true);
    std::filesystem::remove_all(directory);

    // Compares the whole printed text, including the order of diagnostics, then the totals bit by
    // bit, then each aircraft's rotations in order.
    EXPECT_EQ(indexed.out, plain.out);
    EXPECT_TRUE(bitIdentical(indexed.report, plain.report));
    ASSERT_EQ(indexed.fleet.size(), plain.fleet.size());
    for (std::size_t i = 0; i < indexed.fleet.size(); ++i) {
        EXPECT_EQ(describe(indexed.fleet[i].getRotationList()), describe(plain.fleet[i].getRotationList()))
            << "aircraft " << indexed.fleet[i].getNumber();
    }
    // The generated solution exercises the passes: the report is not all zero.
    EXPECT_NE(indexed.out.find("There is a delay! "), std::string::npos);

    // The itineraries' shares add up to the passenger lines (in another order, so to rounding).
    CostReport summed;
    // Summed per itinerary rather than in the pass order, so only a relative tolerance is
    // expected. A zero line gets a zero tolerance and must sum exactly.
    for (const ItineraryCost& share : indexed.shares) {
        summed.delayCost += share.delay;
        summed.outboundCansellationCost += share.outboundCancellation;
        summed.inboundCansellationCost += share.inboundCancellation;
        summed.downgradingCost += share.downgrading;
        summed.operatingCansellationCost += share.cancellationCompensation;
        summed.operatingDelayCost += share.delayCompensation;
    }
    const std::vector<double> lines = cost_lines::amounts(indexed.report);
    const std::vector<double> sums = cost_lines::amounts(summed);
    for (std::size_t line = 0; line < 6; ++line) {
        EXPECT_NEAR(sums[line], lines[line], 1e-9 * std::fabs(lines[line])) << "line " << line + 1;
    }
}

// Three seeds, each a different generated instance with duplicates.
INSTANTIATE_TEST_SUITE_P(GeneratedInstances, PlainSearchAgreement, testing::Values(1u, 2u, 3u));

} // namespace
