#ifndef ZORLAN_DIAGNOSTICS_H
#define ZORLAN_DIAGNOSTICS_H

// What the readers and the cost rules have to say besides the report: open failures, failed
// lookups, the trace of each delayed itinerary, and warnings about values the reader had to
// choose. They go to a sink the program hands in; the checker's sink prints them as text, another
// program may keep them as records.

#include <iosfwd>
#include <string>
#include <vector>

namespace ZORLAN {

enum class DiagnosticKind {
    FileNotOpened,         // "Error while opening the following file: <file>"; with a reason (`detail`), also
                           // "warning: <file>: <reason>: read as a file that cannot be opened" on standard error
    ItineraryNotFound,     // "Error: cannot find itinerary with id <key>"
    DistanceTypeNotFound,  // "Error: cannot find distance type for <key>"
    DistanceTypeUndefined, // "Error: Unable to define distance type"
    AircraftNotFound,      // "Error:Can not find aircraft in the list: <key>"
    FlownAircraftNotFound, // "Error:Can not find aircraft in the list:  <key>" (the new aircraft of a moved flight)
    DelayTrace,            // the six "There is a delay!" lines
    InputWarning,          // standard error: "warning: <file>:<line>: <problem> \"<text>\"[: <detail>]"
    TextAfterMarker, // standard error: "warning: <file>:<line>: end-of-data marker; <count> lines after it are not
                     // read"
    FilesNotOpened,  // standard error, once after the report: "warning: <count> of 11 input files could not be
                     // opened; ..." with the data directory as <file> for the audit command it suggests
    // Slips that read without an error but change the score; standard error, in the form of an
    // InputWarning (the line left out when 0):
    SeparatorInWord,   // the first word holding ";" or ",", `count` such words in the file
    DateFarFromWindow, // the first date more than a year from the recovery window, `count` such dates
    NoRecord,          // "warning: <file>: holds no record: <detail>"
    ConfigValuesZero,  // config.csv line 6 or 7 stores no group: which values stay 0
};

// The six trace lines of one delayed itinerary.
struct DelayTraceValues {
    int itinerary = 0;
    int passengers = 0;
    std::string costKey;
    long long delayMinutes = 0;
    double coefficient = 0.0;
};

struct Diagnostic {
    DiagnosticKind kind = DiagnosticKind::FileNotOpened;
    std::string file;       // the path as formed, where the diagnostic belongs to a file
    int line = 0;           // 0 when unknown
    std::string key;        // itinerary number, distance key, aircraft number; a warning's problem
    std::string text;       // a warning's offending text
    std::string detail;     // a warning's consequence: what was taken or left out instead
    long long count = 0;    // lines after a marker, files not opened
    DelayTraceValues trace; // DelayTrace only
};

class DiagnosticSink {
public:
    virtual ~DiagnosticSink() = default;
    virtual void report(const Diagnostic& diagnostic) = 0;
};

// The checker's voice: every diagnostic as its text line(s) on `out`, warnings on `warnings`.
class TextDiagnosticSink : public DiagnosticSink {
public:
    TextDiagnosticSink(std::ostream& out, std::ostream& warnings) : out(out), warnings(warnings) {}
    void report(const Diagnostic& diagnostic) override;

private:
    std::ostream& out;
    std::ostream& warnings;
};

// Keeps every diagnostic as a record, in the order they came.
class CollectingDiagnosticSink : public DiagnosticSink {
public:
    void report(const Diagnostic& diagnostic) override { records.push_back(diagnostic); }
    std::vector<Diagnostic> records;
};

// The sink the static operations (DataManager, Distance, Costs) speak to: standard output and
// standard error unless a program installs another.
DiagnosticSink& processSink();
void setProcessSink(DiagnosticSink* sink); // nullptr: back to standard output

} // namespace ZORLAN

#endif
