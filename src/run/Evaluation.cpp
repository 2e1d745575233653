/*
 * Evaluates solutions in process against a loaded instance in three layered forms: evaluate loads
 * and prices into a held SaidLines, formed replays that into the output and error texts, and split
 * cuts those texts into lines. The directory overloads first require the directory to exist and
 * throw InputError when it does not; the SolutionText overloads skip that check. The audit path
 * loads the solution with a collecting sink and hands its records to auditLoaded.
 * loadInstanceOrThrow rethrows the first stored reading error.
 */
#include "run/Evaluation.h"

#include <algorithm>
#include <exception>
#include <sstream>
#include <string_view>
#include <utility>

#include "audit/Audit.h"
#include "run/Checker.h"
#include "text/Diagnostics.h"
#include "text/InputError.h"
#include "text/TextReader.h"

namespace ZORLAN {

namespace {

void requireDataDirectory(const std::string& directory) {
    if (!isDataDirectory(directory)) {
        throw InputError("data directory not found: " + directory);
    }
}

// Loads the solution and prices it, what the checker would say held; `summaryDirectory` is what
// the files-not-opened line suggests to audit ("" when instance and solution are apart).
template <class Solution>
SolutionEvaluationHeld evaluate(const InstanceLoad& loaded, const Solution& solution,
                                const std::string& summaryDirectory) {
    SolutionEvaluationHeld run;
    Instance read; // the solution's own collections; the instance's are read where they are
    run.costs = loadAndEvaluate(loaded, solution, run.said, read, &run.itineraries);
    // Only the solution's unopened list is kept; the rest of read is destroyed on return.
    run.unopened = std::move(read.unopened);
    // Reported after every loading diagnostic, so it replays last among the warnings.
    if (!run.unopened.empty()) {
        Diagnostic summary;
        summary.kind = DiagnosticKind::FilesNotOpened;
        summary.file = summaryDirectory;
        summary.count = static_cast<long long>(run.unopened.size());
        run.said.report(summary);
    }
    return run;
}

// lines() and warnings() each replay every held diagnostic, so forming both texts walks said
// twice.
SolutionEvaluationText formed(SolutionEvaluationHeld&& held) {
    SolutionEvaluationText run;
    run.costs = held.costs;
    run.itineraries = std::move(held.itineraries);
    run.lines = held.said.lines();
    run.warnings = held.said.warnings();
    run.unopened = std::move(held.unopened);
    return run;
}

SolutionEvaluation split(SolutionEvaluationText&& run) {
    SolutionEvaluation split;
    split.costs = run.costs;
    split.itineraries = std::move(run.itineraries);
    split.lines = linesOf(run.lines);
    split.warnings = linesOf(run.warnings);
    split.unopened = std::move(run.unopened);
    return split;
}

// What loading said becomes findings, as in the audit program.
template <class Solution>
AuditResult audit(const InstanceLoad& loaded, const Solution& solution, const AuditOptions& options) {
    CollectingDiagnosticSink sink;
    const Instance instance = loadSolution(loaded, solution, sink);
    return auditLoaded(instance, std::move(sink.records), options);
}

} // namespace

void SaidLines::report(const Diagnostic& diagnostic) {
    const DelayTraceValues& trace = diagnostic.trace;
    // Delay traces with a two-character key are kept as compact Trace values marked -1; anything
    // else is copied whole into others and indexed. Reporting warning, trace, warning gives said
    // entries 0, -1, 1 and two entries in others.
    if (diagnostic.kind == DiagnosticKind::DelayTrace && trace.costKey.size() == 2) {
        said.push_back(Said{Trace{trace.itinerary, trace.passengers, trace.delayMinutes, trace.coefficient,
                                  {trace.costKey[0], trace.costKey[1]}},
                            -1});
        return;
    }
    said.push_back(Said{Trace{}, static_cast<int>(others.size())});
    others.push_back(diagnostic);
}

// Delay traces go to standard output only.
void SaidLines::replay(DiagnosticSink& to, bool tracesToo) const {
    // One Diagnostic is reused for every trace: its key is sized to two once and the fields are
    // overwritten per trace, so traces and others replay in the order they were reported.
    Diagnostic trace;
    trace.kind = DiagnosticKind::DelayTrace;
    trace.trace.costKey.assign(2, ' ');
    for (const Said& each : said) {
        if (each.other >= 0) {
            to.report(others[static_cast<std::size_t>(each.other)]);
        } else if (tracesToo) {
            const Trace& held = each.trace;
            trace.trace.itinerary = held.itinerary;
            trace.trace.passengers = held.passengers;
            trace.trace.delayMinutes = held.delayMinutes;
            trace.trace.coefficient = held.coefficient;
            trace.trace.costKey[0] = held.costKey[0];
            trace.trace.costKey[1] = held.costKey[1];
            to.report(trace);
        }
    }
}

std::string SaidLines::lines() const { return replayed(true); }

std::string SaidLines::warnings() const { return replayed(false); }

// The sink writes to both streams; only the one asked for is kept.
std::string SaidLines::replayed(bool toOutput) const {
    std::ostringstream out;
    std::ostringstream err;
    TextDiagnosticSink sink(out, err);
    replay(sink, toOutput); // the traces go to standard output only
    return toOutput ? out.str() : err.str();
}

// Splits on line feeds without a trailing empty line: "a\nb\n" and "a\nb" both give "a" and "b",
// "\n\n" gives two empty lines, and empty text gives none. For a last line without a feed, find
// returns npos and min clamps it to the size.
std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    lines.reserve(countLineFeeds(text) + 1);
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t feed = std::min(text.find('\n', start), text.size());
        lines.emplace_back(text.substr(start, feed - start));
        start = feed + 1;
    }
    return lines;
}

SolutionEvaluationHeld evaluateSolutionHeld(const InstanceLoad& loaded, const std::string& solutionDirectory) {
    requireDataDirectory(solutionDirectory);
    const std::string& instanceDirectory = loaded.instance.location.instanceDirectory;
    // The summary names the directory only when instance and solution share one; otherwise it is
    // empty.
    return evaluate(loaded, solutionDirectory, instanceDirectory == solutionDirectory ? instanceDirectory : "");
}

// Texts have no directory to check or to name in the summary.
SolutionEvaluationHeld evaluateSolutionHeld(const InstanceLoad& loaded, const SolutionText& solution) {
    return evaluate(loaded, solution, std::string());
}

SolutionEvaluationText evaluateSolutionText(const InstanceLoad& loaded, const std::string& solutionDirectory) {
    return formed(evaluateSolutionHeld(loaded, solutionDirectory));
}

SolutionEvaluationText evaluateSolutionText(const InstanceLoad& loaded, const SolutionText& solution) {
    return formed(evaluateSolutionHeld(loaded, solution));
}

SolutionEvaluation evaluateSolution(const InstanceLoad& loaded, const std::string& solutionDirectory) {
    return split(evaluateSolutionText(loaded, solutionDirectory));
}

SolutionEvaluation evaluateSolution(const InstanceLoad& loaded, const SolutionText& solution) {
    return split(evaluateSolutionText(loaded, solution));
}

AuditResult auditLoadedSolution(const InstanceLoad& loaded, const std::string& solutionDirectory,
                                const AuditOptions& options) {
    requireDataDirectory(solutionDirectory);
    return audit(loaded, solutionDirectory, options);
}

AuditResult auditLoadedSolution(const InstanceLoad& loaded, const SolutionText& solution, const AuditOptions& options) {
    return audit(loaded, solution, options);
}

InstanceLoad loadInstanceOrThrow(const std::string& instanceDirectory) {
    requireDataDirectory(instanceDirectory);
    InstanceLoad loaded = loadInstance(instanceDirectory);
    if (loaded.failed()) {
        // stoppedAt indexes the reading that ended the load; rethrowing its stored exception keeps
        // its original type, such as InputError.
        std::rethrow_exception(loaded.readings[loaded.stoppedAt].error);
    }
    return loaded;
}

} // namespace ZORLAN
