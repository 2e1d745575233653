#include "audit/Audit.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <exception>
#include <optional>
#include <string_view>
#include <thread>

#include "audit/AuditContext.h"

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

// The findings the catalogue's rule ids leave out; an unknown id leaves nothing out.
std::array<bool, kRuleCount> ignoredRules(const AuditOptions& options) {
    std::array<bool, kRuleCount> ignored{};
    for (const std::string& id : options.ignoredRules) {
        if (const RuleInfo* rule = findRule(id)) {
            ignored[static_cast<std::size_t>(rule->rule)] = true;
        }
    }
    return ignored;
}

void dropIgnored(std::deque<Finding>& findings, const AuditOptions& options) {
    const std::array<bool, kRuleCount> ignored = ignoredRules(options);
    if (std::find(ignored.begin(), ignored.end(), true) == ignored.end()) {
        return;
    }
    findings.erase(std::remove_if(findings.begin(), findings.end(),
                                  [&](const Finding& finding) { return ignored[static_cast<std::size_t>(finding.rule)]; }),
                   findings.end());
}

// By file name, then line; ties keep the order found. The findings are moved once, in the order
// a stable sort of their places gives.
void sortByPlace(std::deque<Finding>& findings) {
    struct Place {
        std::string_view file;
        int line;
        std::uint32_t index;
        bool operator<(const Place& other) const {
            const int files = file.compare(other.file);
            return files != 0 ? files < 0 : line < other.line;
        }
    };
    std::vector<Place> order;
    order.reserve(findings.size());
    for (const Finding& finding : findings) {
        order.push_back(Place{finding.file, finding.line, static_cast<std::uint32_t>(order.size())});
    }
    std::stable_sort(order.begin(), order.end());
    std::deque<Finding> sorted;
    for (const Place& place : order) {
        sorted.push_back(std::move(findings[place.index]));
    }
    findings.swap(sorted);
}

void count(AuditResult& result, const AuditOptions& options) {
    for (const Finding& finding : result.findings) {
        ++result.perRule[static_cast<std::size_t>(finding.rule)];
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
    dropIgnored(result.findings, options);
    sortByPlace(result.findings);
    count(result, options);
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
    // Pricing and the rules on the instance only read it: the rules run on a second core meanwhile.
    // Beside pricing, though it splits its own pass over two threads, this is shorter than the rules
    // before or after it; splitting the rules too costs more (a second context, a third thread's
    // heap) than it gives on two cores.
    // Only the readers report unopened files, so those known now are all there will be.
    const std::vector<InputFile> unopened = unopenedFiles(run.instance, sink.records);
    std::optional<AuditContext> context;
    std::exception_ptr rulesFailure;
    std::thread rules([&] {
        try {
            context.emplace(run.instance, options, unopened);
            checkInstance(*context);
        } catch (...) {
            rulesFailure = std::current_exception();
        }
    });
    CostShares shares;
    CostReport costs;
    try {
        costs = evaluateCosts(run.instance, sink, shares);
    } catch (...) {
        rules.join();
        throw;
    }
    rules.join();
    if (rulesFailure) {
        std::rethrow_exception(rulesFailure);
    }
    if (unopenedFiles(run.instance, sink.records) == unopened) {
        run.result = finishAudit(*context, sink.records, options);
    } else {
        run.result = runAudit(run.instance, sink.records, options);
    }
    context.reset();
    run.result.costs = costs;
    run.result.itineraries = std::move(shares.itineraries);
    run.result.flights = std::move(shares.flights);
    run.result.airports = std::move(shares.airports);
    return run;
}

int auditExitStatus(const AuditResult& result) {
    if (result.perRule[static_cast<std::size_t>(Rule::InputMissingFile)] != 0) {
        return EXIT_AUDIT_BAD_INPUT;
    }
    return result.feasible ? EXIT_AUDIT_FEASIBLE : EXIT_AUDIT_INFEASIBLE;
}

} // namespace ZORLAN
