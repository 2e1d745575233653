#include "audit/Audit.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <string_view>
#include <unordered_set>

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

bool isSolutionFile(InputFile file) { return file == InputFile::SolutionRotations || file == InputFile::SolutionItineraries; }

// The plan before the disruption as a solution of its own: rotations.csv flown as planned,
// itineraries.csv as booked, alt_flights.csv not applied.
Instance planAsSolution(const Instance& instance) {
    Instance plan;
    plan.location = instance.location;
    plan.flights = instance.flights;
    plan.airports = instance.airports;
    plan.initialItineraries = instance.initialItineraries;
    plan.solutionItineraries = instance.initialItineraries;
    plan.initialRotations = instance.initialRotations;
    plan.solutionRotations = instance.initialRotations;
    plan.aircraftList = instance.aircraftList;
    // Where the fleet ends the window is the solution's (the aircraft carry its rotations): the plan
    // is not judged on it.
    plan.config = instance.config;
    plan.lines = instance.lines;
    plan.lines.solutionRotations = instance.lines.initialRotations;
    plan.lines.solutionItineraries = instance.lines.initialItineraries;
    plan.lines.cancelledRotations.clear();
    plan.lines.altFlights.clear();
    for (const InputFile file : instance.unopened) {
        if (!isSolutionFile(file)) {
            plan.unopened.push_back(file);
        }
        if (file == InputFile::Rotations) {
            plan.unopened.push_back(InputFile::SolutionRotations);
        }
        if (file == InputFile::Itineraries) {
            plan.unopened.push_back(InputFile::SolutionItineraries);
        }
    }
    return plan;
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

// The rules that --ignore leaves out, by id or family; an unknown name leaves nothing out.
std::array<bool, kRuleCount> ignoredRules(const AuditOptions& options) {
    std::array<bool, kRuleCount> ignored{};
    for (const std::string& name : options.ignoredRules) {
        for (const RuleInfo& rule : kAuditRules) {
            ignored[static_cast<std::size_t>(rule.rule)] = ignored[static_cast<std::size_t>(rule.rule)] || namesRule(name, rule);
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
        result.inheritedPerRule[static_cast<std::size_t>(finding.rule)] += finding.inherited ? 1 : 0;
        switch (finding.severity) {
        case Severity::Error:
            ++result.errors;
            result.inheritedErrors += finding.inherited ? 1 : 0;
            break;
        case Severity::Warning:
            ++result.warnings;
            result.inheritedWarnings += finding.inherited ? 1 : 0;
            break;
        case Severity::Info:
            ++result.infos;
            result.inheritedInfos += finding.inherited ? 1 : 0;
            break;
        }
    }
    const std::size_t errors = result.errors - (options.newOnly ? result.inheritedErrors : 0);
    const std::size_t warnings = result.warnings - (options.newOnly ? result.inheritedWarnings : 0);
    result.feasible = errors == 0 && (!options.strict || warnings == 0);
}

// What a finding is about, as one text: its rule and keys.
std::string subjectOf(const Finding& finding) {
    std::string subject(finding.id());
    for (const std::string* key : {&finding.aircraft, &finding.flight, &finding.date, &finding.itinerary,
                                   &finding.cabin, &finding.airport}) {
        subject += '\x1f';
        subject += *key;
    }
    return subject;
}

using Subjects = std::unordered_set<std::string>;

// The subjects of the plan's own findings: the plan audited as a solution, with every rule.
Subjects plannedSubjects(const Instance& instance, const AuditOptions& options) {
    Subjects planned;
    if (!options.markInherited) {
        return planned;
    }
    const Instance plan = planAsSolution(instance);
    AuditOptions planOptions = options;
    planOptions.ignoredRules.clear();
    AuditContext context(plan, planOptions, plan.unopened);
    checkInstance(context);
    checkInputs(context, {});
    planned.reserve(context.findings.size());
    for (const Finding& finding : context.findings) {
        planned.insert(subjectOf(finding));
    }
    return planned;
}

void markInherited(std::deque<Finding>& findings, const Subjects& planned) {
    if (planned.empty()) {
        return;
    }
    for (Finding& finding : findings) {
        finding.inherited = planned.count(subjectOf(finding)) != 0;
    }
}

// The findings of the inputs and the diagnostics, then those checkInstance() left in the context
// (the order found, which breaks ties of file and line), sorted, with the verdict.
AuditResult finishAudit(AuditContext& context, const std::vector<Diagnostic>& diagnostics,
                        const AuditOptions& options, const Subjects& planned) {
    AuditResult result;
    result.findings = std::move(context.findings);
    context.findings.clear();
    checkInputs(context, diagnostics);
    for (; !context.findings.empty(); context.findings.pop_back()) {
        result.findings.push_front(std::move(context.findings.back()));
    }
    dropIgnored(result.findings, options);
    sortByPlace(result.findings);
    markInherited(result.findings, planned);
    count(result, options);
    return result;
}

} // namespace

AuditResult runAudit(const Instance& instance, const std::vector<Diagnostic>& diagnostics,
                     const AuditOptions& options) {
    AuditContext context(instance, options, unopenedFiles(instance, diagnostics));
    checkInstance(context);
    return finishAudit(context, diagnostics, options, plannedSubjects(instance, options));
}

AuditRun auditSolution(const InputLocation& location, const AuditOptions& options) {
    CollectingDiagnosticSink sink;
    AuditRun run{loadInstance(location, sink), AuditResult()};
    run.result = auditLoaded(run.instance, std::move(sink.records), options);
    return run;
}

namespace {

// auditLoaded, the plan's subjects given (`shared`) or worked out beside the rules.
AuditResult auditLoadedWith(const Instance& instance, std::vector<Diagnostic> loadSaid, const AuditOptions& options,
                            const Subjects* shared) {
    CollectingDiagnosticSink sink;
    sink.records = std::move(loadSaid);
    AuditResult result;
    // Pricing and the rules on the instance only read it: the rules run on a second core meanwhile.
    // Beside pricing, though it splits its own pass over two threads, this is shorter than the rules
    // before or after it; splitting the rules too costs more (a second context, a third thread's
    // heap) than it gives on two cores.
    // Only the readers report unopened files, so those known now are all there will be.
    const std::vector<InputFile> unopened = unopenedFiles(instance, sink.records);
    // The rules' context and the plan's subjects come back from the side task.
    struct RulesDone {
        std::unique_ptr<AuditContext> context;
        Subjects planned;
    };
    SideTask<RulesDone> rules([&instance, &options, &unopened, shared](DiagnosticSink&) {
        RulesDone done;
        done.context = std::make_unique<AuditContext>(instance, options, unopened);
        checkInstance(*done.context);
        if (shared == nullptr) {
            done.planned = plannedSubjects(instance, options);
        }
        return done;
    });
    CostShares shares;
    const CostReport costs = evaluateCosts(instance, sink, shares);
    RulesDone done = rules.join(sink); // the rules say nothing to the sink
    std::unique_ptr<AuditContext> context = std::move(done.context);
    const Subjects& planned = shared != nullptr ? *shared : done.planned;
    if (unopenedFiles(instance, sink.records) == unopened) {
        result = finishAudit(*context, sink.records, options, planned);
    } else {
        result = runAudit(instance, sink.records, options);
    }
    context.reset();
    result.costs = costs;
    result.itineraries = std::move(shares.itineraries);
    result.flights = std::move(shares.flights);
    result.airports = std::move(shares.airports);
    return result;
}

} // namespace

AuditResult auditLoaded(const Instance& instance, std::vector<Diagnostic> loadSaid, const AuditOptions& options) {
    return auditLoadedWith(instance, std::move(loadSaid), options, nullptr);
}

// The plan is made of the instance's collections alone (the aircraft's rotations, the solution's,
// are read by the position rules only, which the plan skips), so a solution's collections change
// nothing here.
InstanceAudit auditInstance(const Instance& instance, const AuditOptions& options) {
    return InstanceAudit{options, plannedSubjects(instance, options)};
}

AuditResult auditLoaded(const Instance& instance, std::vector<Diagnostic> loadSaid, const InstanceAudit& shared) {
    return auditLoadedWith(instance, std::move(loadSaid), shared.options, &shared.planned);
}

AuditRun auditPlan(const InputLocation& location, const AuditOptions& options) {
    CollectingDiagnosticSink sink;
    const Instance instance = loadInstance(location, sink);
    AuditRun run{planAsSolution(instance), AuditResult()};
    std::vector<Diagnostic> diagnostics; // the readers' own, without the solution files' absence
    for (const Diagnostic& diagnostic : sink.records) {
        const auto names = [&](InputFile file) {
            const std::string_view path = diagnostic.file;
            const std::string_view name = inputFileEntry(file).name;
            return path.size() >= name.size() && path.substr(path.size() - name.size()) == name;
        };
        if (diagnostic.kind != DiagnosticKind::FileNotOpened ||
            !(names(InputFile::SolutionRotations) || names(InputFile::SolutionItineraries))) {
            diagnostics.push_back(diagnostic);
        }
    }
    AuditOptions planOptions = options;
    planOptions.markInherited = false;
    planOptions.newOnly = false;
    run.result = runAudit(run.instance, diagnostics, planOptions);
    // The plan's rows are those of rotations.csv and itineraries.csv.
    for (Finding& finding : run.result.findings) {
        if (finding.file == fileName(InputFile::SolutionRotations)) {
            finding.file = fileName(InputFile::Rotations);
        } else if (finding.file == fileName(InputFile::SolutionItineraries)) {
            finding.file = fileName(InputFile::Itineraries);
        }
    }
    sortByPlace(run.result.findings);
    run.result.priced = false;
    return run;
}

int auditExitStatus(const AuditResult& result) {
    if (result.perRule[static_cast<std::size_t>(Rule::InputMissingFile)] != 0) {
        return EXIT_AUDIT_BAD_INPUT;
    }
    return result.feasible ? EXIT_AUDIT_FEASIBLE : EXIT_AUDIT_INFEASIBLE;
}

} // namespace ZORLAN
