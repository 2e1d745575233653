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

// Loads the solution and prices it, the diagnostics in the checker's words; `summaryDirectory`
// is what the files-not-opened line suggests to audit ("" when instance and solution are apart).
template <class Solution>
SolutionEvaluationText evaluate(const InstanceLoad& loaded, const Solution& solution,
                                const std::string& summaryDirectory) {
    std::ostringstream out;
    std::ostringstream err;
    TextDiagnosticSink sink(out, err);
    SolutionEvaluationText run;
    Instance read; // the solution's own collections; the instance's are read where they are
    run.costs = loadAndEvaluate(loaded, solution, sink, read, &run.itineraries);
    run.unopened = std::move(read.unopened);
    if (!run.unopened.empty()) {
        Diagnostic summary;
        summary.kind = DiagnosticKind::FilesNotOpened;
        summary.file = summaryDirectory;
        summary.count = static_cast<long long>(run.unopened.size());
        sink.report(summary);
    }
    run.lines = out.str();
    run.warnings = err.str();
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

SolutionEvaluationText evaluateSolutionText(const InstanceLoad& loaded, const std::string& solutionDirectory) {
    requireDataDirectory(solutionDirectory);
    const std::string& instanceDirectory = loaded.instance.location.instanceDirectory;
    return evaluate(loaded, solutionDirectory, instanceDirectory == solutionDirectory ? instanceDirectory : "");
}

SolutionEvaluationText evaluateSolutionText(const InstanceLoad& loaded, const SolutionText& solution) {
    return evaluate(loaded, solution, std::string());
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
        std::rethrow_exception(loaded.readings[loaded.stoppedAt].error);
    }
    return loaded;
}

} // namespace ZORLAN
