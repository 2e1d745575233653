#include "audit/Audit.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <string_view>

#include "audit/AuditContext.h"
#include "text/SideTask.h"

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

// The rule families that read the instance alone.
void checkInstance(AuditContext& context) {
    checkSolutionRows(context);
    checkAircraftSequences(context);
    checkSeats(context);
    checkItineraries(context);
    if (context.opened(InputFile::SolutionRotations)) {
        // Without the solution's flights every aircraft would seem to stay where it started.
        checkMaintenance(context);
        checkPositions(context);
    }
}

// The findings of the inputs and the diagnostics, then those checkInstance() left in the context
// (the order found, which breaks ties of file and line), sorted, with the verdict.
AuditResult finishAudit(AuditContext& context, const std::vector<Diagnostic>& diagnostics,
                        const AuditOptions& options) {
    AuditResult result;
    result.findings = std::move(context.findings);
    context.findings.clear();
    checkInputs(context, diagnostics);
    for (; !context.findings.empty(); context.findings.pop_back()) {
        result.findings.push_front(std::move(context.findings.back()));
    }

    // Sorted where the rules left them: (file, line, order found) keys are sorted, then the
    // findings follow the permutation's cycles, so that they are never held twice.
    std::deque<Finding>& findings = result.findings;
    const std::vector<std::string>& ignored = options.ignoredRules;
    if (!ignored.empty()) {
        findings.erase(std::remove_if(findings.begin(), findings.end(),
                                      [&](const Finding& finding) {
                                          return std::find(ignored.begin(), ignored.end(), finding.rule) !=
                                                 ignored.end();
                                      }),
                       findings.end());
    }
    std::vector<std::string_view> files; // distinct, as first met
    std::vector<std::uint32_t> fileOf;   // per finding, its place in `files`
    fileOf.reserve(findings.size());
    std::uint32_t lastFile = 0;
    for (const Finding& finding : findings) {
        const std::string_view file = finding.file;
        if (files.empty() || files[lastFile] != file) {
            lastFile = static_cast<std::uint32_t>(std::find(files.begin(), files.end(), file) - files.begin());
            if (lastFile == files.size()) {
                files.push_back(file);
            }
        }
        fileOf.push_back(lastFile);
    }
    std::vector<std::uint32_t> rankOf(files.size());
    {
        std::vector<std::uint32_t> byName(files.size());
        for (std::uint32_t index = 0; index < byName.size(); ++index) {
            byName[index] = index;
        }
        std::sort(byName.begin(), byName.end(), [&](std::uint32_t a, std::uint32_t b) { return files[a] < files[b]; });
        for (std::uint32_t rank = 0; rank < byName.size(); ++rank) {
            rankOf[byName[rank]] = rank;
        }
    }
    struct SortKey {
        std::uint32_t file;
        int line;
        std::uint32_t position;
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
        keys.push_back(
            SortKey{rankOf[fileOf[position]], findings[position].line, static_cast<std::uint32_t>(position)});
    }
    std::vector<std::uint32_t>().swap(fileOf);
    std::sort(keys.begin(), keys.end());
    // keys[k].position is the finding that belongs at k; a place done points at itself.
    for (std::size_t start = 0; start < keys.size(); ++start) {
        if (keys[start].position == start) {
            continue;
        }
        Finding held = std::move(findings[start]);
        std::size_t to = start;
        for (;;) {
            const std::size_t from = keys[to].position;
            keys[to].position = static_cast<std::uint32_t>(to);
            if (from == start) {
                findings[to] = std::move(held);
                break;
            }
            findings[to] = std::move(findings[from]);
            to = from;
        }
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

} // namespace

AuditResult runAudit(const Instance& instance, const std::vector<Diagnostic>& diagnostics,
                     const AuditOptions& options) {
    AuditContext context(instance, options, unopenedFiles(instance, diagnostics));
    checkInstance(context);
    return finishAudit(context, diagnostics, options);
}

AuditRun auditSolution(const InputLocation& location, const AuditOptions& options) {
    CollectingDiagnosticSink sink;
    AuditRun run{loadInstance(location, sink), AuditResult()};
    run.result = auditLoaded(run.instance, std::move(sink.records), options);
    return run;
}

AuditResult auditLoaded(const Instance& instance, std::vector<Diagnostic> loadSaid, const AuditOptions& options) {
    CollectingDiagnosticSink sink;
    sink.records = std::move(loadSaid);
    AuditResult result;
    // Pricing and the rules on the instance only read it: the rules run on a second core meanwhile.
    // Beside pricing, though it splits its own pass over two threads, this is shorter than the rules
    // before or after it; splitting the rules too costs more (a second context, a third thread's
    // heap) than it gives on two cores.
    // Only the readers report unopened files, so those known now are all there will be.
    const std::vector<InputFile> unopened = unopenedFiles(instance, sink.records);
    SideTask<std::unique_ptr<AuditContext>> rules([&instance, &options, &unopened](DiagnosticSink&) {
        auto context = std::make_unique<AuditContext>(instance, options, unopened);
        checkInstance(*context);
        return context;
    });
    std::vector<ItineraryCost> perItinerary;
    const CostReport costs = evaluateCosts(instance, sink, &perItinerary);
    std::unique_ptr<AuditContext> context = rules.join(sink); // the rules say nothing to the sink
    if (unopenedFiles(instance, sink.records) == unopened) {
        result = finishAudit(*context, sink.records, options);
    } else {
        result = runAudit(instance, sink.records, options);
    }
    context.reset();
    result.costs = costs;
    result.itineraries = std::move(perItinerary);
    return result;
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
