/*
 * Renders a Comparison as plain text in fixed sections: a cost table, the changed findings, the
 * aircraft rotation changes, and the itineraries, flights and airports that changed, ending with a
 * one-line verdict. writeCompareText is the only entry point, and it calls the section writers in
 * that order. Each list section shows only the entries the Comparison kept, under a heading that
 * also reports how many changed in all. Amounts are formatted by money and signedMoney.
 */
#include "output/CompareText.h"

#include <cstdio>
#include <ostream>
#include <string>

#include "audit/AuditContext.h"
#include "audit/RuleCatalogue.h"
#include "output/MoneyText.h"

namespace ZORLAN {

namespace {

void writeCosts(std::ostream& out, const Comparison& comparison) {
    char line[256];
    // Pads the label column to 50 and right-aligns three 16-wide columns. A row needs about 102
    // characters, well inside the 256-character buffer; longer labels push the columns right
    // rather than being cut.
    std::snprintf(line, sizeof line, "%-50s %16s %16s %16s\n", "Costs", "base", "new", "difference");
    out << line;
    // Reuses the same buffer for every row, so each row is written out before the next one is
    // formatted.
    const auto row = [&](const char* label, const AmountChange& change) {
        std::snprintf(line, sizeof line, "%-50s %16s %16s %16s\n", label, money(change.base).c_str(),
                      money(change.candidate).c_str(), signedMoney(change.delta).c_str());
        out << line;
    };
    for (std::size_t index = 0; index < kComparedLineCount; ++index) {
        row(kCostLines[index].label, comparison.lines[index]);
    }
    row("Total Cost", comparison.total);
}

void writeFinding(std::ostream& out, const char* change, const Finding& finding) {
    out << "  " << change << "  " << finding.file();
    // A line number is printed only when it is positive, so findings without one show just the
    // file.
    if (finding.line > 0) {
        out << ':' << finding.line;
    }
    out << ": " << severityName(finding.severity) << ' ' << finding.id() << ": " << finding.message() << '\n';
}

void writeFindings(std::ostream& out, const FindingChanges& findings) {
    out << "Findings: " << findings.fixed.size() << " fixed, " << findings.added.size() << " new, " << findings.kept
        << " kept";
    // The inherited counts are added only when at least one side has any.
    if (findings.inheritedBase + findings.inheritedCandidate > 0) {
        out << " (inherited from the plan, apart: " << findings.inheritedBase << " in base, "
            << findings.inheritedCandidate << " in new)";
    }
    out << '\n';
    for (const Finding& finding : findings.fixed) {
        writeFinding(out, "fixed", finding);
    }
    for (const Finding& finding : findings.added) {
        // "new" is padded to the width of "fixed" so the finding paths line up.
        writeFinding(out, "new  ", finding);
    }
}

std::string legText(const Leg& leg) {
    // The arrival is formatted by formatMomentBeside against the same leg's departure, not on its
    // own.
    return "flight " + std::to_string(leg.flight) + " on " + formatDate(leg.date) + " " + leg.origin + "-" +
           leg.destination + " " + formatClock(leg.departure) + "-" +
           formatMomentBeside(leg.arrival, leg.departure);
}

void writeAircraft(std::ostream& out, const std::vector<AircraftChange>& aircraft) {
    out << "Aircraft whose rotation changed: " << aircraft.size() << '\n';
    for (const AircraftChange& change : aircraft) {
        out << "  " << change.aircraft << ": " << change.added.size() << " added, " << change.removed.size()
            << " removed, " << change.retimed.size() << " retimed\n";
        for (const Leg& leg : change.added) {
            out << "    added    " << legText(leg) << '\n';
        }
        for (const Leg& leg : change.removed) {
            out << "    removed  " << legText(leg) << '\n';
        }
        for (const Retiming& retiming : change.retimed) {
            // Prints the BASE leg in full, then only the NEW route and times. The new departure is
            // formatted beside the base departure, and the new arrival beside the new departure.
            out << "    retimed  " << legText(retiming.base) << " -> " << retiming.candidate.origin << "-"
                << retiming.candidate.destination << " " << formatMomentBeside(retiming.candidate.departure,
                                                                              retiming.base.departure)
                << "-" << formatMomentBeside(retiming.candidate.arrival, retiming.candidate.departure) << '\n';
        }
    }
}

// " Passenger Delay Cost +12.00" for each line whose amount moved.
template <std::size_t N>
std::string lineDifferences(const std::pair<const char*, AmountChange> (&lines)[N]) {
    std::string text;
    for (const auto& line : lines) {
        // The inequality test also catches cases a zero delta would hide from the first test. For
        // example, if both amounts are NaN the delta is NaN, which compares unequal to 0, so the
        // line is listed. When nothing moved, the result is empty and callers print "()".
        if (line.second.delta != 0.0 || line.second.base != line.second.candidate) {
            text += std::string(text.empty() ? "" : ", ") + line.first + " " + signedMoney(line.second.delta);
        }
    }
    return text;
}

AmountChange changeOf(double base, double candidate) { return AmountChange{base, candidate, candidate - base}; }

void writeHeading(std::ostream& out, const char* what, std::size_t listed, std::size_t changed) {
    out << what << " whose amounts changed: " << changed;
    // The parenthetical appears only when the list was cut down: 10 listed of 37 changed prints
    // "(the 10 that moved the total most)".
    if (listed < changed) {
        out << " (the " << listed << " that moved the total most)";
    }
    out << '\n';
}

void writeItineraries(std::ostream& out, const Comparison& comparison) {
    writeHeading(out, "Itineraries", comparison.itineraries.size(), comparison.itinerariesChanged);
    for (const ItineraryChange& change : comparison.itineraries) {
        const ItineraryCost& a = change.base;
        const ItineraryCost& b = change.candidate;
        // Indices 0 to 5 of kCostLines are assumed to be the six passenger lines, in this order.
        // Reordering the catalogue would mislabel these amounts.
        const std::pair<const char*, AmountChange> lines[] = {
            {kCostLines[0].label, changeOf(a.delay, b.delay)},
            {kCostLines[1].label, changeOf(a.outboundCancellation, b.outboundCancellation)},
            {kCostLines[2].label, changeOf(a.inboundCancellation, b.inboundCancellation)},
            {kCostLines[3].label, changeOf(a.downgrading, b.downgrading)},
            {kCostLines[4].label, changeOf(a.cancellationCompensation, b.cancellationCompensation)},
            {kCostLines[5].label, changeOf(a.delayCompensation, b.delayCompensation)},
        };
        out << "  itinerary " << change.itinerary << ": total " << signedMoney(change.weightedDelta) << " ("
            << lineDifferences(lines) << ")\n";
    }
}

void writeFlights(std::ostream& out, const Comparison& comparison) {
    writeHeading(out, "Flights", comparison.flights.size(), comparison.flightsChanged);
    for (const FlightChange& change : comparison.flights) {
        // Indices 6 and 7 are used as the operating cost decrease and increase lines.
        const std::pair<const char*, AmountChange> lines[] = {
            {kCostLines[6].label,
             changeOf(change.base.operatingCostDecrease, change.candidate.operatingCostDecrease)},
            {kCostLines[7].label,
             changeOf(change.base.operatingCostIncrease, change.candidate.operatingCostIncrease)},
        };
        out << "  flight " << change.flight << " on " << formatDate(change.date) << " (" << change.aircraft
            << "): total " << signedMoney(change.weightedDelta) << " (" << lineDifferences(lines) << ")\n";
    }
}

void writeAirports(std::ostream& out, const Comparison& comparison) {
    writeHeading(out, "Airports", comparison.airports.size(), comparison.airportsChanged);
    for (const AirportChange& change : comparison.airports) {
        const std::pair<const char*, AmountChange> lines[] = {
            {kCostLines[8].label, changeOf(change.base.locationPenalty, change.candidate.locationPenalty)},
        };
        out << "  " << change.airport << ": total " << signedMoney(change.weightedDelta) << " ("
            << lineDifferences(lines) << ")\n";
    }
}

} // namespace

void writeCompareText(std::ostream& out, const Comparison& comparison) {
    writeCosts(out, comparison);
    out << '\n';
    writeFindings(out, comparison.findings);
    out << '\n';
    writeAircraft(out, comparison.aircraft);
    out << '\n';
    // The three changed-amount sections follow each other without blank lines between them.
    writeItineraries(out, comparison);
    writeFlights(out, comparison);
    writeAirports(out, comparison);
    // The verdict line ends the output, for example "worse: total +1,200.00, 2 new findings". The
    // plural "s" is dropped only when exactly one finding is new.
    out << '\n' << (comparison.worse ? "worse" : "not worse") << ": total " << signedMoney(comparison.total.delta);
    if (comparison.findings.added.empty()) {
        out << ", no new finding\n";
    } else {
        out << ", " << comparison.findings.added.size() << " new finding"
            << (comparison.findings.added.size() == 1 ? "" : "s") << '\n';
    }
}

} // namespace ZORLAN
