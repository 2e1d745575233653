#include "Audit.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>

#include "AuditContext.h"

namespace ZORLAN {

namespace {

// The files that could not be opened: those the loader listed, and those the readers reported.
std::vector<InputFile> unopenedFiles(const Instance& instance, const std::vector<Diagnostic>& diagnostics) {
    std::vector<InputFile> unopened = instance.unopened;
    for (const Diagnostic& diagnostic : diagnostics) {
        if (diagnostic.kind != DiagnosticKind::FileNotOpened) {
            continue;
        }
        for (const InputFileEntry& entry : kInputFiles) {
            const std::string_view path = diagnostic.file;
            const bool named = path.size() >= entry.name.size() &&
                               path.compare(path.size() - entry.name.size(), entry.name.size(), entry.name) == 0;
            if (named && std::find(unopened.begin(), unopened.end(), entry.file) == unopened.end()) {
                unopened.push_back(entry.file);
            }
        }
    }
    return unopened;
}

} // namespace

AuditResult runAudit(const Instance& instance, const std::vector<Diagnostic>& diagnostics,
                     const AuditOptions& options) {
    AuditContext context(instance, options, unopenedFiles(instance, diagnostics));
    checkInputs(context, diagnostics);
    checkSolutionRows(context);
    checkAircraftSequences(context);
    checkSeats(context);
    checkItineraries(context);
    if (context.opened(InputFile::SolutionRotations)) {
        // Without the solution's flights every aircraft would seem to stay where it started.
        checkMaintenance(context);
        checkPositions(context);
    }

    AuditResult result;
    std::deque<Finding>& findings = context.findings;
    const std::vector<std::string>& ignored = options.ignoredRules;
    findings.erase(std::remove_if(findings.begin(), findings.end(),
                                  [&](const Finding& finding) {
                                      return std::find(ignored.begin(), ignored.end(), finding.rule) != ignored.end();
                                  }),
                   findings.end());
    // Sort (file, line, position) keys, then move each finding once: a finding is a dozen strings.
    std::map<std::string, std::uint32_t> fileRanks;
    for (const Finding& finding : findings) {
        fileRanks.emplace(finding.file, 0);
    }
    std::uint32_t rank = 0;
    for (auto& file : fileRanks) {
        file.second = rank++;
    }
    struct SortKey {
        std::uint32_t file;
        int line;
        std::size_t position;
        bool operator<(const SortKey& other) const {
            if (file != other.file) {
                return file < other.file;
            }
            return line != other.line ? line < other.line : position < other.position;
        }
    };
    std::vector<SortKey> keys;
    keys.reserve(findings.size());
    for (std::size_t position = 0; position < findings.size(); ++position) {
        keys.push_back(SortKey{fileRanks[findings[position].file], findings[position].line, position});
    }
    std::sort(keys.begin(), keys.end());
    result.findings.reserve(keys.size());
    for (const SortKey& key : keys) {
        result.findings.push_back(std::move(findings[key.position]));
    }
    for (const Finding& finding : result.findings) {
        switch (finding.severity) {
        case Severity::Error:
            ++result.errors;
            break;
        case Severity::Warning:
            ++result.warnings;
            break;
        case Severity::Info:
            ++result.infos;
            break;
        }
    }
    result.feasible = result.errors == 0 && (!options.strict || result.warnings == 0);
    return result;
}

AuditRun auditSolution(const InputLocation& location, const AuditOptions& options) {
    CollectingDiagnosticSink sink;
    AuditRun run{loadInstance(location, sink), AuditResult()};
    std::vector<ItineraryCost> perItinerary;
    const CostReport costs = evaluateCosts(run.instance, sink, &perItinerary);
    run.result = runAudit(run.instance, sink.records, options);
    run.result.costs = costs;
    run.result.itineraries = std::move(perItinerary);
    return run;
}

int auditExitStatus(const AuditResult& result) {
    const bool missingFile = std::any_of(result.findings.begin(), result.findings.end(),
                                         [](const Finding& finding) { return finding.rule == "input.missing-file"; });
    if (missingFile) {
        return EXIT_AUDIT_BAD_INPUT;
    }
    return result.feasible ? EXIT_AUDIT_FEASIBLE : EXIT_AUDIT_INFEASIBLE;
}

} // namespace ZORLAN
