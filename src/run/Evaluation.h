#ifndef ZORLAN_RUN_EVALUATION_H
#define ZORLAN_RUN_EVALUATION_H

// Solutions evaluated in process against an instance read once: what the checker and the audit
// would say, as values, for programs that call the evaluator thousands of times.
//
//     const InstanceLoad loaded = loadInstance("instances/day1");
//     const SolutionEvaluation run = evaluateSolution(loaded, "run17"); // may throw InputError
//     run.costs.total();
//
// Nothing is printed. Any number of threads may evaluate solutions on one InstanceLoad at once.

#include <string>
#include <string_view>
#include <vector>

#include "audit/Finding.h"
#include "domain/CostModel.h"
#include "evaluate/Instance.h"
#include "text/Diagnostics.h"
#include "text/InputFiles.h"

namespace ZORLAN {

struct SolutionEvaluation {
    CostReport costs;
    // Each solution itinerary's share of the passenger lines, in file order. The operating cost
    // and the location penalty are priced per flight and per airport by operatingCostOf and
    // matchExpectedAircraft (price/).
    std::vector<ItineraryCost> itineraries;
    std::vector<std::string> lines;    // the checker's lines before its report: "Error ...", delay traces
    std::vector<std::string> warnings; // its standard-error lines, the files-not-opened summary last
    std::vector<InputFile> unopened;   // files that could not be opened, in reading order
};

// The solution files of `solutionDirectory` (read as the checker reads them) or the solution's
// texts, evaluated against the loaded instance. A run-ending input error is thrown as InputError,
// as is a solution directory that does not exist ("data directory not found: <path>").
SolutionEvaluation evaluateSolution(const InstanceLoad& loaded, const std::string& solutionDirectory);
SolutionEvaluation evaluateSolution(const InstanceLoad& loaded, const SolutionText& solution);

// The same with the checker's lines and warnings left as the texts it would print, each line ending
// in a line feed, for a caller that shows them whole or only on request: a solution with many
// delays says tens of thousands of lines, and a string for each costs more than pricing it.
struct SolutionEvaluationText {
    CostReport costs;
    std::vector<ItineraryCost> itineraries;
    std::string lines;
    std::string warnings;
    std::vector<InputFile> unopened;
};
SolutionEvaluationText evaluateSolutionText(const InstanceLoad& loaded, const std::string& solutionDirectory);
SolutionEvaluationText evaluateSolutionText(const InstanceLoad& loaded, const SolutionText& solution);

// What the checker says of one solution, kept as it was said and formed into the checker's text
// only when asked for: a solution with many delays says tens of thousands of lines, and forming
// them costs a tenth of its evaluation.
class SaidLines : public DiagnosticSink {
public:
    void report(const Diagnostic& diagnostic) override;
    std::string lines() const;    // standard output before the report, each line ending in a line feed
    std::string warnings() const; // standard error

private:
    struct Trace { // a delay trace of the usual two-letter cost key
        int itinerary;
        int passengers;
        long long delayMinutes;
        double coefficient;
        char costKey[2];
    };
    struct Said {
        Trace trace;
        int other; // the position in `others`, or -1 for a trace
    };
    void replay(DiagnosticSink& to, bool tracesToo) const;
    std::string replayed(bool toOutput) const; // one stream of the replay: output or error

    std::vector<Said> said;
    std::vector<Diagnostic> others;
};

// The same with what the checker says held, not yet formed.
struct SolutionEvaluationHeld {
    CostReport costs;
    std::vector<ItineraryCost> itineraries;
    SaidLines said;
    std::vector<InputFile> unopened;
};
SolutionEvaluationHeld evaluateSolutionHeld(const InstanceLoad& loaded, const std::string& solutionDirectory);
SolutionEvaluationHeld evaluateSolutionHeld(const InstanceLoad& loaded, const SolutionText& solution);

// The lines of such a text, each without its line feed.
std::vector<std::string> linesOf(std::string_view text);

// The audit of the same, with the checker's costs and each itinerary's share, as the audit
// program computes it.
AuditResult auditLoadedSolution(const InstanceLoad& loaded, const std::string& solutionDirectory,
                                const AuditOptions& options);
AuditResult auditLoadedSolution(const InstanceLoad& loaded, const SolutionText& solution, const AuditOptions& options);

// Reads the nine instance files of `instanceDirectory`, throwing what the checker would end any
// run on this instance with: InputError for a directory that does not exist or the first
// run-ending error of the instance's files. Record lines are kept, for the audit.
InstanceLoad loadInstanceOrThrow(const std::string& instanceDirectory);

} // namespace ZORLAN

#endif
