// The inputs themselves: files that could not be opened, what the readers and the cost rules had to
// say (the checker's "Error" and trace lines), and references between instance files that do not
// hold.

#include <map>

#include "audit/AuditContext.h"
#include "audit/DelayFindings.h"

namespace ZORLAN {

namespace {

// The file name of a path the readers formed ("data/sol_rotations.csv" gives "sol_rotations.csv").
std::string nameOfPath(const std::string& path) {
    // A path without '/' comes back whole; one ending in '/' gives an empty name.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The rule of each slip that reads without an error but changes the score.
Rule slipRule(DiagnosticKind kind) {
    // ConfigValuesZero, the one other slip reportDiagnostics passes here, takes the default.
    switch (kind) {
    case DiagnosticKind::SeparatorInWord:
        return Rule::InputSeparator;
    case DiagnosticKind::DateFarFromWindow:
        return Rule::InputDateOutside;
    case DiagnosticKind::NoRecord:
        return Rule::InputEmptyFile;
    default:
        return Rule::InputConfigValues;
    }
}

// This empty list is indexed instead of the solution itineraries when delay traces are left out,
// so no index over them is built.
const std::vector<Itinerary> kNoItineraries;

// `delays`: the delay traces too.
void reportDiagnostics(AuditContext& context, const std::vector<Diagnostic>& diagnostics, bool delays) {
    // first() gives the earliest solution itinerary with a number, matching the line
    // delayFindings() uses.
    const ListIndex<int> solutionByNumber(delays ? context.solutionItineraries() : kNoItineraries,
                                          [](const Itinerary& i) { return i.getItineraryNumber(); });
    std::size_t undefinedDistanceTypes = 0;
    DelayTexts delayTexts;
    for (const Diagnostic& diagnostic : diagnostics) {
        switch (diagnostic.kind) {
        // These produce no finding here. A file not opened is reported by checkInputs'
        // missing-file loop, which also takes its reason from this diagnostic.
        case DiagnosticKind::FileNotOpened:
        // The itinerary and aircraft rules report these lookups with the line that causes them.
        case DiagnosticKind::ItineraryNotFound:
        case DiagnosticKind::AircraftNotFound:
        case DiagnosticKind::FlownAircraftNotFound:
            break;
        case DiagnosticKind::DistanceTypeNotFound:
            // This runs only when the distances file opened, and the pair key also serves as the
            // observed text.
            if (context.opened(InputFile::Distances)) {
                context.report(Rule::InputDistanceMissing, InputFile::Distances, 0, FindingKeys(),
                               "no distance type for the airport pair " + diagnostic.key +
                                   " (origin and destination joined): the passenger costs use none there",
                               diagnostic.key);
            }
            break;
        case DiagnosticKind::DistanceTypeUndefined:
            // These are only counted here; one summed finding follows after the loop.
            ++undefinedDistanceTypes;
            break;
        case DiagnosticKind::DelayTrace: {
            // Through checkInputsButDelays these traces are left to delayFindings(), which forms
            // the same finding.
            if (!delays) {
                break;
            }
            const DelayTraceValues& trace = diagnostic.trace;
            const long long position = solutionByNumber.first(trace.itinerary);
            delayTexts.form(trace);
            context.report(Rule::ItineraryDelay, InputFile::SolutionItineraries,
                           position < 0 ? 0
                                        : AuditContext::lineAt(context.solutionItineraryLines(),
                                                               static_cast<std::size_t>(position)),
                           itineraryKeys(trace.itinerary), delayTexts.message, delayTexts.observed);
            break;
        }
        case DiagnosticKind::TextAfterMarker:
            // The wording follows the count: 1 gives "1 line after it is", 3 gives "3 lines after
            // it are".
            context.report(Rule::InputAfterMarker, nameOfPath(diagnostic.file), diagnostic.line, FindingKeys(),
                           "end-of-data marker; " + std::to_string(diagnostic.count) +
                               (diagnostic.count == 1 ? " line after it is" : " lines after it are") + " not read",
                           std::to_string(diagnostic.count) + " lines");
            break;
        case DiagnosticKind::FilesNotOpened: // each file is its own input.missing-file finding
            break;
        case DiagnosticKind::SeparatorInWord:
        case DiagnosticKind::DateFarFromWindow:
        case DiagnosticKind::ConfigValuesZero:
        case DiagnosticKind::NoRecord:
            // The NoRecord message leaves out the quoted text that the other slips show.
            context.report(slipRule(diagnostic.kind), nameOfPath(diagnostic.file), diagnostic.line, FindingKeys(),
                           diagnostic.kind == DiagnosticKind::NoRecord
                               ? diagnostic.key + ": " + diagnostic.detail
                               : diagnostic.key + " \"" + diagnostic.text + "\": " + diagnostic.detail,
                           diagnostic.text);
            break;
        case DiagnosticKind::InputWarning:
            context.report(Rule::InputValueUnread, nameOfPath(diagnostic.file), diagnostic.line, FindingKeys(),
                           diagnostic.key + " \"" + diagnostic.text + "\"", diagnostic.text);
            break;
        }
    }
    // All these segments are summed into one finding, however many there are.
    if (undefinedDistanceTypes != 0 && context.opened(InputFile::Distances)) {
        context.report(Rule::InputDistanceUndefined, InputFile::Distances, 0, FindingKeys(),
                       std::to_string(undefinedDistanceTypes) +
                           " downgraded segment(s) fly an airport pair without a distance type: priced with the "
                           "two-letter key",
                       std::to_string(undefinedDistanceTypes) + " segments");
    }
}

// Missing files are reported first, then the readers' diagnostics, then the cross-file checks.
// delays chooses whether delay traces become findings here.
void checkInputs(AuditContext& context, const std::vector<Diagnostic>& diagnostics, bool delays) {
    const Instance& instance = context.instance;
    // Reasons are gathered first so each missing-file finding can add its own; emplace keeps the
    // first reason seen for a path.
    std::map<std::string, std::string> reasons; // path: why it cannot be opened, where known
    for (const Diagnostic& diagnostic : diagnostics) {
        if (diagnostic.kind == DiagnosticKind::FileNotOpened && !diagnostic.detail.empty()) {
            reasons.emplace(diagnostic.file, diagnostic.detail);
        }
    }
    // Each unopened input file gets one finding, with or without a known reason.
    for (const InputFileEntry& entry : kInputFiles) {
        if (!context.opened(entry.file)) {
            const std::string path = instance.location.pathOf(entry.file);
            const auto reason = reasons.find(path);
            context.report(Rule::InputMissingFile, entry.file, 0, FindingKeys(),
                           "cannot open " + path + (reason == reasons.end() ? "" : " (" + reason->second + ")") +
                               "; the rules that compare with it are skipped");
        }
    }
    reportDiagnostics(context, diagnostics, delays);

    // The plan may only name aircraft of the fleet.
    if (context.opened(InputFile::Aircraft)) {
        // The map is ordered, so unknown aircraft are reported in sorted number order, each with
        // its rotation count.
        std::map<std::string, std::pair<std::size_t, int>> unknownPlanned; // aircraft: first rotation, count
        // An aircraft's rotations mostly follow one another: each run of one number is looked up once.
        const std::string* runNumber = nullptr;
        bool runKnown = true;
        for (std::size_t index = 0; index < instance.initialRotations.size(); ++index) {
            const std::string& number = instance.initialRotations[index].getAircraftNumber();
            // runNumber points into initialRotations, which does not change during the loop. A
            // number differing from the last starts a new run and costs one lookup.
            if (runNumber == nullptr || number != *runNumber) {
                runNumber = &number;
                runKnown = context.aircraftIndex(number) != kNotFound;
            }
            if (!runKnown) {
                // emplace keeps the first index on a repeat and the count then rises. Rotations X,
                // X, Y, X with X unknown give X (0, 3), even across the run break.
                ++unknownPlanned.emplace(number, std::make_pair(index, 0)).first->second.second;
            }
        }
        for (const auto& unknown : unknownPlanned) {
            const Rotation& first = instance.initialRotations[unknown.second.first];
            // Each finding sits at the line of the aircraft's first planned rotation and carries
            // that rotation's flight keys.
            context.report(Rule::InputPlannedAircraftUnknown, InputFile::Rotations,
                           AuditContext::lineAt(instance.lines.initialRotations, unknown.second.first),
                           flightKeys(first),
                           "rotations.csv plans " + std::to_string(unknown.second.second) + " flight(s) on " +
                               unknown.first + ", which aircraft.csv lacks: their operating cost is not priced",
                           unknown.first);
        }
    }
    // A record whose number the context resolves to another index is a repeat; the message names
    // the line of the resolved one.
    for (std::size_t index = 0; index < instance.aircraftList.size(); ++index) {
        const Aircraft& aircraft = instance.aircraftList[index];
        const std::size_t first = context.aircraftIndex(aircraft.getNumber());
        if (first != index) {
            context.report(Rule::InputAircraftRepeated, InputFile::Aircraft, AuditContext::lineAt(instance.lines.aircraft, index),
                           aircraftKeys(aircraft.getNumber()),
                           "aircraft " + aircraft.getNumber() + " is listed again (first at " +
                               placeText(InputFile::Aircraft, AuditContext::lineAt(instance.lines.aircraft, first)) +
                               "); the first record counts");
        }
    }
    for (std::size_t index = 0; index < context.altFlights().size(); ++index) {
        const AltFlight& alt = context.altFlights()[index];
        // Per the message, -1 marks a cancellation, so only values below -1 are reported.
        if (alt.getAltFlightDelay() < -1) {
            FindingKeys keys;
            keys.flight = std::to_string(alt.getAltFlightNumber());
            keys.date = isoDate(alt.getAltFlightDate());
            std::string message = "flight " + keys.flight + " on " + formatDate(alt.getAltFlightDate()) +
                                  " has the delay " + std::to_string(alt.getAltFlightDelay()) +
                                  ", neither a delay nor a cancellation (-1): it is ignored";
            context.report(Rule::InputDelayInvalid, InputFile::AltFlights,
                           AuditContext::lineAt(context.altFlightLines(), index), std::move(keys), std::move(message),
                           std::to_string(alt.getAltFlightDelay()));
        }
    }
    for (std::size_t row = 0; row < context.solutionRotations().size(); ++row) {
        // Cancelled rows are skipped, and the observed amount is the negative duration from
        // departure to arrival.
        if (!context.isCancelled(row) && context.arrivalOf(row) < context.departureOf(row)) {
            const Rotation& rotation = context.solutionRotations()[row];
            context.report(Rule::InputArrivalBeforeDeparture, InputFile::SolutionRotations, context.rowLine(row),
                           flightKeys(rotation),
                           flightLabel(rotation) + " lands (" + formatMoment(context.arrivalOf(row)) +
                               ") before it departs (" + formatMoment(context.departureOf(row)) +
                               "): a day suffix such as +1 may be missing",
                           formatDuration(context.arrivalOf(row) - context.departureOf(row)));
        }
    }
}

} // namespace

// Delay traces become findings here too.
void checkInputs(AuditContext& context, const std::vector<Diagnostic>& diagnostics) {
    checkInputs(context, diagnostics, true);
}

// These are the same checks, with the delay traces' findings left to delayFindings().
void checkInputsButDelays(AuditContext& context, const std::vector<Diagnostic>& diagnostics) {
    checkInputs(context, diagnostics, false);
}

} // namespace ZORLAN
