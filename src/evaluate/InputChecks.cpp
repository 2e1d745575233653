/*
 * Finds dates more than 365 days outside the recovery window, and files with no records, and
 * reports each as a warning without changing what was read. FarDates counts the far dates it is
 * shown and keeps the first one with its line. report turns that count into one DateFarFromWindow
 * diagnostic and then resets it, so one object serves file after file. warnDatesFarFromWindow
 * walks the files in a fixed order, checking and then reporting each one. farDatesOf gives it a
 * tally only when config was opened and both window dates are real.
 */
#include "evaluate/InputChecks.h"

#include <algorithm>
#include <cstdio>

namespace ZORLAN {

namespace {

// What a score without the file's records means, for the files the score needs.
const char* noRecordConsequence(InputFile file) {
    // Picks the consequence text for a NoRecord warning; any file without its own case gets the
    // generic text.
    switch (file) {
    case InputFile::Flights:
        return "no flight is read, so rotations.csv can name none";
    case InputFile::Itineraries:
        return "no booked itinerary is read, so no passenger cost can be formed";
    case InputFile::SolutionItineraries:
        return "no passenger is priced, so the solution costs less than any real one";
    case InputFile::Rotations:
        return "no planned rotation is read: there is no plan to compare the solution with";
    case InputFile::Aircraft:
        return "no aircraft is read: no operating cost and no location penalty can be priced";
    case InputFile::SolutionRotations:
        return "the solution flies no flight";
    default:
        return "the score leaves it out";
    }
}

// The line of record `index`, when lines were kept.
int lineOf(const std::vector<int>& lines, std::size_t index) { return index < lines.size() ? lines[index] : 0; }

// Checks every segment date of every itinerary, tagging each with its itinerary's record line, or
// 0 when no lines were kept.
void checkItineraries(FarDates& dates, const std::vector<Itinerary>& itineraries, const std::vector<int>& lines) {
    for (std::size_t index = 0; index < itineraries.size(); ++index) {
        for (const Segment& segment : itineraries[index].getItinerarySegmentList()) {
            dates.check(segment.getSegmentDate(), lineOf(lines, index));
        }
    }
}

void checkRotations(FarDates& dates, const std::vector<Rotation>& rotations, const std::vector<int>& lines) {
    for (std::size_t index = 0; index < rotations.size(); ++index) {
        dates.check(rotations[index].getRotationDate(), lineOf(lines, index));
    }
}

} // namespace

// The accepted range is inclusive. For example, a window from 1 Jan 2010 to 3 Jan 2010 accepts
// dates from 1 Jan 2009 through 3 Jan 2011.
FarDates::FarDates(const boost::gregorian::date& windowStart, const boost::gregorian::date& windowEnd)
    : earliest(windowStart - boost::gregorian::days(365)), latest(windowEnd + boost::gregorian::days(365)) {}

void FarDates::check(const boost::gregorian::date& date, int line) {
    // A special date (not-a-date-time or an infinity) is never counted as far.
    if (date.is_special() || (date >= earliest && date <= latest)) {
        return;
    }
    // Only the first far date keeps its value and line; later ones only raise the count, so the
    // warning names the earliest one in reading order.
    if (count++ == 0) {
        first = date;
        firstLine = line;
    }
}

// Merges a tally built separately for a later part of the same file. This tally's first date wins,
// and the later one's first date is taken only when this tally is still empty.
void FarDates::append(const FarDates& later) {
    if (later.count == 0) {
        return;
    }
    if (count == 0) {
        first = later.first;
        firstLine = later.firstLine;
    }
    count += later.count;
}

void FarDates::report(DiagnosticSink& sink, const Instance& instance, InputFile file) {
    if (count == 0) {
        return;
    }
    // Writes the date as day/month/year with two-digit day and month, for example 05/03/2007; 32
    // bytes leave room for any int year.
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%d", static_cast<int>(first.day()), static_cast<int>(first.month()),
                  static_cast<int>(first.year()));
    Diagnostic diagnostic;
    diagnostic.kind = DiagnosticKind::DateFarFromWindow;
    // The path comes from the Instance passed in, which warnDatesFarFromWindow sets to the
    // solution, so a solution read apart names its own files.
    diagnostic.file = instance.location.pathOf(file);
    diagnostic.line = firstLine;
    diagnostic.key = "date more than a year from the recovery window";
    diagnostic.text = text;
    diagnostic.count = count;
    diagnostic.detail = "the year reads as " + std::to_string(static_cast<int>(first.year())) +
                        " (years are two digits: 08 is 2008); " + std::to_string(count) +
                        (count == 1 ? " such date" : " such dates") + " in the file";
    sink.report(diagnostic);
    // Resetting the count lets the same tally serve the next file; first and firstLine are
    // overwritten at the next first far date.
    count = 0;
}

std::unique_ptr<FarDates> farDatesOf(const Instance& instance, const std::vector<InputFile>& unopened) {
    const TimeInterval& window = instance.config.recoveryWindow;
    // Without config or with a special window date there is no window to measure against, so no
    // tally is made and no date warning follows.
    if (std::find(unopened.begin(), unopened.end(), InputFile::Config) != unopened.end() ||
        window.getStartDate().is_special() || window.getEndDate().is_special()) {
        return nullptr;
    }
    return std::make_unique<FarDates>(window.getStartDate(), window.getEndDate());
}

void warnNoRecord(DiagnosticSink& sink, const std::string& path, InputFile file) {
    Diagnostic diagnostic;
    diagnostic.kind = DiagnosticKind::NoRecord;
    diagnostic.file = path;
    diagnostic.key = "holds no record";
    diagnostic.detail = noRecordConsequence(file);
    sink.report(diagnostic);
}

void warnDatesFarFromWindow(DiagnosticSink& sink, const Instance& instance, const std::vector<InputFile>& unopened,
                            const FarDates* streamedSolutionItineraries,
                            const FarDates* streamedInitialItineraries) {
    // One Instance plays both roles, supplying the records and naming the files.
    warnDatesFarFromWindow(sink, instance, instance, unopened, streamedSolutionItineraries,
                           streamedInitialItineraries);
}

void warnDatesFarFromWindow(DiagnosticSink& sink, const Instance& instance, const Instance& solution,
                            const std::vector<InputFile>& unopened, const FarDates* streamedSolutionItineraries,
                            const FarDates* streamedInitialItineraries) {
    const std::unique_ptr<FarDates> tally = farDatesOf(instance, unopened);
    if (!tally) {
        return;
    }
    FarDates& dates = *tally;
    // A tally gathered while the file was streamed stands in for walking the kept itineraries;
    // doing both would count those dates twice.
    if (streamedInitialItineraries != nullptr) {
        dates.append(*streamedInitialItineraries);
    } else {
        checkItineraries(dates, instance.initialItineraries, instance.lines.initialItineraries);
    }
    // Each report closes one file, so it must come after that file's checks and before the next
    // file's, because report resets the tally.
    dates.report(sink, solution, InputFile::Itineraries);
    if (streamedSolutionItineraries != nullptr) {
        dates.append(*streamedSolutionItineraries);
    } else {
        checkItineraries(dates, solution.solutionItineraries, solution.lines.solutionItineraries);
    }
    dates.report(sink, solution, InputFile::SolutionItineraries);
    // Planned rotations come from the instance, while the solution's rotations and itineraries
    // come from the solution.
    checkRotations(dates, instance.initialRotations, instance.lines.initialRotations);
    dates.report(sink, solution, InputFile::Rotations);
    // Both the maintenance start and end of each aircraft are checked, each tagged with that
    // aircraft's record line.
    for (std::size_t index = 0; index < instance.aircraftList.size(); ++index) {
        const Maintenance& maintenance = instance.aircraftList[index].getMaintenance();
        dates.check(maintenance.getStartDate(), lineOf(instance.lines.aircraft, index));
        dates.check(maintenance.getEndDate(), lineOf(instance.lines.aircraft, index));
    }
    dates.report(sink, solution, InputFile::Aircraft);
    checkRotations(dates, solution.solutionRotations, solution.lines.solutionRotations);
    dates.report(sink, solution, InputFile::SolutionRotations);
    // Alternative flights come from the instance and are reported last, under the solution's
    // location like every warning here.
    for (std::size_t index = 0; index < instance.altFlights.size(); ++index) {
        dates.check(instance.altFlights[index].getAltFlightDate(), lineOf(instance.lines.altFlights, index));
    }
    dates.report(sink, solution, InputFile::AltFlights);
}

} // namespace ZORLAN
