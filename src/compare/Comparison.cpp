/*
 * Compares two audited runs of one instance and fills a Comparison with what moved between them.
 * compareSolutions works through the parts in turn: each cost line and the total become base,
 * candidate and delta; findings are matched one for one by key; per-aircraft rotations are diffed
 * by dated flight. Itinerary, flight and airport rows from both runs are merged in ordered maps
 * keyed by entity, and entities whose amounts are equal are dropped. The change is priced with the
 * base run's weights, and keepTop ranks and trims the list while reporting how many changed. The
 * worse flag comes from the totals and from any added finding of Error severity.
 */
#include "compare/Comparison.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "audit/AuditContext.h"
#include "domain/DatedFlightKey.h"

namespace ZORLAN {

namespace {

// The delta is candidate minus base, so a rise is positive: base 100 and candidate 130 give a
// delta of 30.
AmountChange changeOf(double base, double candidate) { return AmountChange{base, candidate, candidate - base}; }

// ---- Findings ----

std::string matchKey(const Finding& finding) {
    // The key starts from subjectOf's text; only the keyless case below adds anything to it.
    std::string key = subjectOf(finding);
    // A finding is keyless only when all six key fields are empty; one filled field is enough to
    // match on subjectOf alone.
    const bool keyless = finding.aircraft().empty() && finding.flight().empty() && finding.date().empty() &&
                         finding.itinerary().empty() && finding.cabin().empty() && finding.airport().empty();
    // Keyless findings also carry file and message, joined by the 0x1f unit separator, so two of
    // them match only when both file and message are equal.
    if (keyless) {
        key += '\x1f';
        key += finding.file();
        key += '\x1f';
        key += finding.message();
    }
    return key;
}

// Matching is a multiset match: the base's keys are counted, and each candidate finding uses up
// one count of its key or is added. A second pass over the base then marks the rows beyond the
// used count as fixed. Example: key K three times in the base and twice in the candidate gives two
// kept; the first two base rows of K are consumed and the third is fixed.
FindingChanges compareFindings(const AuditResult& base, const AuditResult& candidate) {
    FindingChanges changes;
    std::unordered_map<std::string, std::size_t> unmatched; // in the base, not yet matched
    for (const Finding& finding : base.findings) {
        // Inherited findings are only counted, so they can never appear as fixed or added.
        if (finding.inherited) {
            ++changes.inheritedBase;
        } else {
            ++unmatched[matchKey(finding)];
        }
    }
    // Counts, per key, how many base findings the candidate used; the last loop spends these
    // counts.
    std::unordered_map<std::string, std::size_t> matched;
    for (std::size_t at = 0; at < candidate.findings.size(); ++at) {
        const Finding& finding = candidate.findings[at];
        if (finding.inherited) {
            ++changes.inheritedCandidate;
            continue;
        }
        const std::string key = matchKey(finding);
        const auto there = unmatched.find(key);
        // The count check is needed because a used-up key stays in the map with zero.
        if (there != unmatched.end() && there->second > 0) {
            --there->second;
            ++matched[key];
            ++changes.kept;
        } else {
            changes.added.push_back(finding);
            // The position recorded is the index among all the candidate's findings, inherited
            // ones included.
            changes.addedAt.push_back(at);
        }
    }
    // The base's findings beyond those matched, in its order.
    for (std::size_t at = 0; at < base.findings.size(); ++at) {
        const Finding& finding = base.findings[at];
        if (finding.inherited) {
            continue;
        }
        // operator[] gives zero for a key the candidate never used, so every base finding of that
        // key lands in fixed.
        std::size_t& keptOfKey = matched[matchKey(finding)];
        if (keptOfKey > 0) {
            --keptOfKey;
        } else {
            changes.fixed.push_back(finding);
            // As with addedAt, the index counts inherited findings too.
            changes.fixedAt.push_back(at);
        }
    }
    return changes;
}

// ---- Rotations ----

Leg legOf(const Rotation& rotation) {
    // Departure and arrival are both built with momentOf from the rotation's own date and the
    // flight's times.
    Leg leg;
    leg.flight = rotation.getRotationFlightNumber();
    leg.date = rotation.getRotationDate();
    leg.origin = rotation.getRotationFlight().getOrigin();
    leg.destination = rotation.getRotationFlight().getDestination();
    leg.departure = momentOf(leg.date, rotation.getRotationFlight().getDepTime());
    leg.arrival = momentOf(leg.date, rotation.getRotationFlight().getArrTime());
    return leg;
}

typedef std::map<std::string, std::vector<Leg>> RotationsByAircraft;

// Rows whose aircraft number is the text "cancelled" are skipped, so cancelled flights belong to
// no aircraft. Each aircraft's legs keep the solution's row order.
RotationsByAircraft flownLegs(const Instance& instance) {
    RotationsByAircraft rotations;
    for (const Rotation& rotation : instance.solutionRotations) {
        if (rotation.getAircraftNumber() != "cancelled") {
            rotations[rotation.getAircraftNumber()].push_back(legOf(rotation));
        }
    }
    return rotations;
}

// A dated flight is identified by its number and date; two legs with the same key are the same
// dated flight.
std::uint64_t keyOf(const Leg& leg) { return datedFlightKey(leg.flight, leg.date); }

// Flight and date are left out because the key already fixes them; only times and airports can
// differ between matched legs.
bool sameLeg(const Leg& a, const Leg& b) {
    return a.departure == b.departure && a.arrival == b.arrival && a.origin == b.origin &&
           a.destination == b.destination;
}

// The maps hold pointers into base and candidate, which stay valid because both vectors are const
// and outlive the function.
AircraftChange compareRotation(const std::string& aircraft, const std::vector<Leg>& base,
                               const std::vector<Leg>& candidate) {
    AircraftChange change;
    change.aircraft = aircraft;
    std::unordered_map<std::uint64_t, const Leg*> inBase;
    for (const Leg& leg : base) {
        inBase.emplace(keyOf(leg), &leg); // a dated flight listed twice is compared by its first row
    }
    std::unordered_map<std::uint64_t, const Leg*> inCandidate;
    for (const Leg& leg : candidate) {
        // A repeated dated flight in the candidate is skipped after its first row, so it is
        // neither added twice nor compared twice.
        if (!inCandidate.emplace(keyOf(leg), &leg).second) {
            continue;
        }
        const auto there = inBase.find(keyOf(leg));
        if (there == inBase.end()) {
            change.added.push_back(leg);
        } else if (!sameLeg(*there->second, leg)) {
            change.retimed.push_back(Retiming{*there->second, leg});
        }
    }
    for (const Leg& leg : base) {
        // The pointer test reports a base flight listed twice as removed only once, on the row the
        // map kept.
        if (inCandidate.count(keyOf(leg)) == 0 && inBase.at(keyOf(leg)) == &leg) {
            change.removed.push_back(leg);
        }
    }
    return change;
}

// Aircraft are compared under the base instance's aircraft list, so aircraft listed only in the
// candidate instance come among the others.
std::vector<AircraftChange> compareRotations(const Instance& baseInstance, const Instance& candidateInstance) {
    const RotationsByAircraft base = flownLegs(baseInstance);
    const RotationsByAircraft candidate = flownLegs(candidateInstance);
    // aircraft.csv order, then the numbers only the rotations name, in text order.
    std::vector<std::string> order;
    std::map<std::string, bool> listed;
    for (const Aircraft& aircraft : baseInstance.aircraftList) {
        // Only the first listing of an aircraft number is kept in the order.
        if (listed.emplace(aircraft.getNumber(), true).second) {
            order.push_back(aircraft.getNumber());
        }
    }
    std::vector<std::string> others;
    // Numbers from either side's rotations that the aircraft list lacks are gathered once each.
    for (const RotationsByAircraft* rotations : {&base, &candidate}) {
        for (const auto& entry : *rotations) {
            if (listed.emplace(entry.first, true).second) {
                others.push_back(entry.first);
            }
        }
    }
    // Text order, not numeric: "A10" sorts before "A2".
    std::sort(others.begin(), others.end());
    order.insert(order.end(), others.begin(), others.end());

    // Static so the lambda can return a reference for an aircraft with no legs on one side; a
    // local empty vector would dangle.
    static const std::vector<Leg> none;
    const auto legsOf = [](const RotationsByAircraft& rotations, const std::string& aircraft) -> const std::vector<Leg>& {
        const auto found = rotations.find(aircraft);
        return found == rotations.end() ? none : found->second;
    };
    std::vector<AircraftChange> changes;
    for (const std::string& aircraft : order) {
        AircraftChange change = compareRotation(aircraft, legsOf(base, aircraft), legsOf(candidate, aircraft));
        // Aircraft whose legs match on both sides are left out.
        if (!change.added.empty() || !change.removed.empty() || !change.retimed.empty()) {
            changes.push_back(std::move(change));
        }
    }
    return changes;
}

// ---- Amounts ----

double passengerWeighted(const ItineraryCost& cost, const CostReport& weights) {
    // Beta weighs the four passenger amounts and Alpha the two compensations. Example: Beta 2,
    // delay 10, Alpha 1, delay compensation 5 and all else zero gives 2*10 + 1*5 = 25.
    return weights.Beta * (((cost.delay + cost.outboundCancellation) + cost.inboundCancellation) + cost.downgrading) +
           weights.Alpha * (cost.cancellationCompensation + cost.delayCompensation);
}

// Amounts and passengers are summed; the itinerary counts as cancelled if any row is, and its
// delay minutes are the largest row's.
void addShare(ItineraryCost& to, const ItineraryCost& share) {
    to.itinerary = share.itinerary;
    to.passengers += share.passengers;
    to.cancelled = to.cancelled || share.cancelled;
    to.delayMinutes = std::max(to.delayMinutes, share.delayMinutes);
    to.delay += share.delay;
    to.outboundCancellation += share.outboundCancellation;
    to.inboundCancellation += share.inboundCancellation;
    to.downgrading += share.downgrading;
    to.cancellationCompensation += share.cancellationCompensation;
    to.delayCompensation += share.delayCompensation;
}

// Exact equality on the six amounts only; a change in passengers, cancellation or delay minutes
// alone does not list the itinerary.
bool sameAmounts(const ItineraryCost& a, const ItineraryCost& b) {
    return a.delay == b.delay && a.outboundCancellation == b.outboundCancellation &&
           a.inboundCancellation == b.inboundCancellation && a.downgrading == b.downgrading &&
           a.cancellationCompensation == b.cancellationCompensation && a.delayCompensation == b.delayCompensation;
}

// Largest weighted change first; ties by key, so that every run lists the same ones.
template <class Change, class Key>
std::size_t keepTop(std::vector<Change>& changes, std::size_t top, Key key) {
    // The count is taken before trimming, so the caller can show how many changed in all.
    const std::size_t changed = changes.size();
    std::sort(changes.begin(), changes.end(), [&key](const Change& a, const Change& b) {
        // A change that is not a number ranks first, where it is seen.
        const double x = std::isnan(a.weightedDelta) ? INFINITY : std::fabs(a.weightedDelta);
        const double y = std::isnan(b.weightedDelta) ? INFINITY : std::fabs(b.weightedDelta);
        if (x != y) {
            return x > y;
        }
        // Equal sizes fall back to the key, ascending, so the order does not depend on the input
        // order.
        return key(a) < key(b);
    });
    // top 0 keeps every change.
    if (top != 0 && changes.size() > top) {
        changes.resize(top);
    }
    return changed;
}

std::vector<ItineraryChange> compareItineraries(const AuditResult& base, const AuditResult& candidate,
                                                const CostReport& weights) {
    // An itinerary number the solution repeats is one itinerary: its rows' shares are added.
    std::map<int, ItineraryChange> byNumber;
    for (const ItineraryCost& share : base.itineraries) {
        // operator[] creates an empty change for an itinerary seen on one side only, so its other
        // side keeps zero amounts.
        ItineraryChange& change = byNumber[share.itinerary];
        change.itinerary = share.itinerary;
        addShare(change.base, share);
    }
    for (const ItineraryCost& share : candidate.itineraries) {
        ItineraryChange& change = byNumber[share.itinerary];
        change.itinerary = share.itinerary;
        addShare(change.candidate, share);
    }
    std::vector<ItineraryChange> changes;
    for (auto& entry : byNumber) {
        ItineraryChange& change = entry.second;
        if (sameAmounts(change.base, change.candidate)) {
            continue;
        }
        // Both sides get the number, including a side that had no rows and so never had it set.
        change.base.itinerary = change.candidate.itinerary = change.itinerary;
        // Positive when the candidate costs more. Example: with Beta 1 and Alpha 1, base delay 30
        // and candidate delay 10 give -20.
        change.weightedDelta = passengerWeighted(change.candidate, weights) - passengerWeighted(change.base, weights);
        changes.push_back(change);
    }
    return changes;
}

std::vector<FlightChange> compareFlights(const AuditResult& base, const AuditResult& candidate,
                                         const CostReport& weights) {
    std::map<std::pair<int, long long>, FlightChange> byFlight; // flight number, day
    const auto enter = [&byFlight](const FlightCost& cost, FlightCost FlightChange::*side) {
        // Special dates such as not-a-date all take day 0 and so share one key per flight number.
        const long long day = cost.date.is_special() ? 0 : static_cast<long long>(cost.date.day_number());
        FlightChange& change = byFlight[{cost.flight, day}];
        change.flight = cost.flight;
        change.date = cost.date;
        // The base's aircraft is kept only until a candidate row comes; the candidate's always
        // wins.
        if (change.aircraft.empty() || side == &FlightChange::candidate) {
            change.aircraft = cost.aircraft;
        }
        // The pointer to member picks which side this row fills; a second row for the same key and
        // side replaces the first.
        change.*side = cost;
    };
    for (const FlightCost& cost : base.flights) {
        enter(cost, &FlightChange::base);
    }
    for (const FlightCost& cost : candidate.flights) {
        enter(cost, &FlightChange::candidate);
    }
    std::vector<FlightChange> changes;
    for (auto& entry : byFlight) {
        FlightChange& change = entry.second;
        // Only the operating cost increase and decrease are compared; other fields of FlightCost
        // do not make a change.
        if (change.base.operatingCostIncrease == change.candidate.operatingCostIncrease &&
            change.base.operatingCostDecrease == change.candidate.operatingCostDecrease) {
            continue;
        }
        const auto airline = [](const FlightCost& cost) {
            return cost.operatingCostIncrease - cost.operatingCostDecrease;
        };
        // Alpha times increase minus decrease, candidate minus base. Example: Alpha 1, base
        // increase 100, candidate increase 40, no decreases gives -60.
        change.weightedDelta = weights.Alpha * airline(change.candidate) - weights.Alpha * airline(change.base);
        changes.push_back(change);
    }
    return changes;
}

std::vector<AirportChange> compareAirports(const AuditResult& base, const AuditResult& candidate,
                                           const CostReport& weights) {
    std::map<std::string, AirportChange> byCode;
    for (const AirportPenalty& penalty : base.airports) {
        // A second penalty row for the same airport replaces the first.
        byCode[penalty.airport].base = penalty;
    }
    for (const AirportPenalty& penalty : candidate.airports) {
        byCode[penalty.airport].candidate = penalty;
    }
    std::vector<AirportChange> changes;
    for (auto& entry : byCode) {
        AirportChange& change = entry.second;
        // Only the location penalty is compared.
        if (change.base.locationPenalty == change.candidate.locationPenalty) {
            continue;
        }
        // Set from the key because an airport present on one side only has an empty code on the
        // other.
        change.airport = entry.first;
        // Gamma times the penalty, candidate minus base: Gamma 2 and penalties 5 then 8 give 6.
        change.weightedDelta =
            weights.Gamma * change.candidate.locationPenalty - weights.Gamma * change.base.locationPenalty;
        changes.push_back(change);
    }
    return changes;
}

} // namespace

Comparison compareSolutions(const AuditRun& base, const AuditRun& candidate, const CompareOptions& options) {
    Comparison comparison;
    const CostReport& baseCosts = base.result.costs;
    const CostReport& candidateCosts = candidate.result.costs;
    for (std::size_t line = 0; line < kComparedLineCount; ++line) {
        // Each line reads its amount through kCostLines' pointer to member, so lines follows
        // kCostLines' order.
        const double CostReport::*amount = kCostLines[line].amount;
        comparison.lines[line] = changeOf(baseCosts.*amount, candidateCosts.*amount);
    }
    comparison.total = changeOf(baseCosts.total(), candidateCosts.total());

    comparison.findings = compareFindings(base.result, candidate.result);
    comparison.aircraft = compareRotations(base.instance, candidate.instance);

    // All three amount comparisons weigh with the base run's Alpha, Beta and Gamma; the
    // candidate's weights are not read.
    comparison.itineraries = compareItineraries(base.result, candidate.result, baseCosts);
    comparison.itinerariesChanged = keepTop(comparison.itineraries, options.top,
                                            [](const ItineraryChange& change) { return change.itinerary; });
    comparison.flights = compareFlights(base.result, candidate.result, baseCosts);
    comparison.flightsChanged = keepTop(comparison.flights, options.top, [](const FlightChange& change) {
        // Ties among flights are broken by date, then flight number.
        return std::make_tuple(change.date, change.flight);
    });
    comparison.airports = compareAirports(base.result, candidate.result, baseCosts);
    comparison.airportsChanged =
        keepTop(comparison.airports, options.top, [](const AirportChange& change) { return change.airport; });

    const bool newError =
        std::any_of(comparison.findings.added.begin(), comparison.findings.added.end(),
                    [](const Finding& finding) { return finding.severity == Severity::Error; });
    // Equal totals with no new error finding do not count as worse; a fixed error does not offset
    // an added one.
    comparison.worse = comparison.total.candidate > comparison.total.base || newError;
    return comparison;
}

} // namespace ZORLAN
