#include "audit/Audit.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "audit/AuditContext.h"
#include "audit/DelayFindings.h"
#include "text/SideTask.h"

namespace ZORLAN {

namespace {

// The files that could not be opened: those the loader listed, and those the readers reported.
std::vector<InputFile> unopenedFiles(std::vector<InputFile> unopened, const std::vector<Diagnostic>& diagnostics) {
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

// What reading and pricing say, less the lookups that the rules report themselves with the line that
// causes them: a file of a million unknown itineraries says a million of those. With `tracesApart`,
// the delay traces are kept apart in their compact form: on a large solution they are most of what
// pricing says.
class AuditSink : public DiagnosticSink {
public:
    void report(const Diagnostic& diagnostic) override {
        if (tracesApart && diagnostic.kind == DiagnosticKind::DelayTrace) {
            traces.push_back(diagnostic.trace);
        } else if (diagnostic.kind != DiagnosticKind::ItineraryNotFound &&
                   diagnostic.kind != DiagnosticKind::AircraftNotFound &&
                   diagnostic.kind != DiagnosticKind::FlownAircraftNotFound) {
            records.push_back(diagnostic);
        }
    }
    // The records with the traces after them, as the readers' diagnostics come before the pricing's
    // and nothing else the pricing says becomes a finding of sol_itineraries.csv.
    std::vector<Diagnostic> recordsAndTraces() const {
        std::vector<Diagnostic> all = records;
        Diagnostic traced;
        traced.kind = DiagnosticKind::DelayTrace;
        for (const DelayTraceValues& trace : traces) {
            traced.trace = trace;
            all.push_back(traced);
        }
        return all;
    }
    std::vector<Diagnostic> records;
    std::vector<DelayTraceValues> traces;
    bool tracesApart = false;
};

bool isSolutionFile(InputFile file) { return file == InputFile::SolutionRotations || file == InputFile::SolutionItineraries; }

// The files the plan's own audit misses: the instance files the solution's misses, and the
// solution files in the place of rotations.csv and itineraries.csv.
std::vector<InputFile> planUnopened(const std::vector<InputFile>& unopened) {
    std::vector<InputFile> plan;
    for (const InputFile file : unopened) {
        if (!isSolutionFile(file)) {
            plan.push_back(file);
        }
        if (file == InputFile::Rotations) {
            plan.push_back(InputFile::SolutionRotations);
        }
        if (file == InputFile::Itineraries) {
            plan.push_back(InputFile::SolutionItineraries);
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

// Where findings go when sorted by file name, then line, ties keeping the order found: the places
// of one or more lists taken one after another, sorted. A place is three numbers, the few file
// names ranked once.
class PlaceOrder {
public:
    void add(const std::deque<Finding>& findings) {
        std::uint32_t named = files.empty() ? 0 : static_cast<std::uint32_t>(files.size() - 1);
        for (const Finding& finding : findings) {
            if (files.empty() || files[named] != finding.file()) {
                named = numberOf(finding.file());
            }
            places.push_back(Place{named, finding.line, static_cast<std::uint32_t>(places.size())});
        }
    }
    // Findings all of one file, which is not read from each.
    void add(const std::deque<Finding>& findings, std::string_view file) {
        const std::uint32_t named = numberOf(file);
        for (const Finding& finding : findings) {
            places.push_back(Place{named, finding.line, static_cast<std::uint32_t>(places.size())});
        }
    }

    // The findings as added, one list after another, into their places, cycle by cycle, so that no
    // second copy of them is ever held.
    void apply(std::deque<Finding>& findings) {
        std::vector<std::uint32_t> rankOf(files.size());
        std::vector<std::uint32_t> byName(files.size());
        for (std::uint32_t at = 0; at < byName.size(); ++at) {
            byName[at] = at;
        }
        std::sort(byName.begin(), byName.end(),
                  [this](std::uint32_t a, std::uint32_t b) { return files[a] < files[b]; });
        for (std::uint32_t rank = 0; rank < byName.size(); ++rank) {
            rankOf[byName[rank]] = rank;
        }
        for (Place& place : places) {
            place.file = rankOf[place.file];
        }
        std::stable_sort(places.begin(), places.end());
        std::vector<bool> placed(places.size(), false);
        for (std::size_t start = 0; start < places.size(); ++start) {
            if (placed[start]) {
                continue;
            }
            // Position `at` takes the finding from places[at].index, which frees that one in turn.
            Finding held = std::move(findings[start]);
            std::size_t at = start;
            for (;;) {
                placed[at] = true;
                const std::size_t from = places[at].index;
                if (from == start) {
                    findings[at] = std::move(held);
                    break;
                }
                findings[at] = std::move(findings[from]);
                at = from;
            }
        }
    }

private:
    // The file's number in the order first added.
    std::uint32_t numberOf(std::string_view file) {
        const auto named = static_cast<std::uint32_t>(std::find(files.begin(), files.end(), file) - files.begin());
        if (named == files.size()) {
            files.push_back(file);
        }
        return named;
    }

    struct Place {
        std::uint32_t file; // as added, then its rank
        int line;
        std::uint32_t index;
        bool operator<(const Place& other) const { return file != other.file ? file < other.file : line < other.line; }
    };
    std::vector<std::string_view> files;
    std::vector<Place> places;
};

// By file name, then line; ties keep the order found.
void sortByPlace(std::deque<Finding>& findings) {
    PlaceOrder order;
    order.add(findings);
    order.apply(findings);
}

// Marks the findings whose subjects the plan has, in batches that whoever is free takes: the side
// task started with it, and the caller once it is done with its own work (`join`).
class Marking {
public:
    Marking(std::deque<Finding>& findings, const Subjects& planned)
        : findings(findings), planned(planned), side([this](DiagnosticSink&) { return markBatches(); }) {}

    // Takes batches too, then adds how many of each rule were marked to `marked`.
    void join(std::array<std::size_t, kRuleCount>& marked) {
        const std::array<std::size_t, kRuleCount> mine = markBatches();
        CollectingDiagnosticSink none; // marking says nothing
        const std::array<std::size_t, kRuleCount> theirs = side.join(none);
        for (std::size_t rule = 0; rule < kRuleCount; ++rule) {
            marked[rule] += mine[rule] + theirs[rule];
        }
    }

private:
    static constexpr std::size_t kBatch = 1024;

    std::array<std::size_t, kRuleCount> markBatches() {
        std::array<std::size_t, kRuleCount> marked{};
        std::string subject;
        for (std::size_t begin = next.fetch_add(kBatch); begin < findings.size(); begin = next.fetch_add(kBatch)) {
            const std::size_t end = std::min(findings.size(), begin + kBatch);
            for (std::size_t index = begin; index < end; ++index) {
                Finding& finding = findings[index];
                formSubjectOf(subject, finding);
                if (planned.count(subject) != 0) {
                    finding.inherited = true;
                    ++marked[static_cast<std::size_t>(finding.rule)];
                }
            }
        }
        return marked;
    }

    std::deque<Finding>& findings;
    const Subjects& planned;
    std::atomic<std::size_t> next{0};
    SideTask<std::array<std::size_t, kRuleCount>> side; // last: started once the rest is there
};

// The counts the context kept as findings were reported, listed or not, with the verdict.
void count(AuditResult& result, const AuditContext& context, const AuditOptions& options) {
    result.perRule = context.found;
    result.inheritedPerRule = context.inheritedFound;
    result.unlistedPerRule = context.unlisted;
    for (const RuleInfo& rule : kAuditRules) {
        const auto index = static_cast<std::size_t>(rule.rule);
        const std::size_t found = context.found[index];
        const std::size_t inherited = context.inheritedFound[index];
        switch (rule.severity) {
        case Severity::Error:
            result.errors += found;
            result.inheritedErrors += inherited;
            break;
        case Severity::Warning:
            result.warnings += found;
            result.inheritedWarnings += inherited;
            break;
        case Severity::Info:
            result.infos += found;
            result.inheritedInfos += inherited;
            break;
        }
    }
    const std::size_t errors = result.errors - (options.newOnly ? result.inheritedErrors : 0);
    const std::size_t warnings = result.warnings - (options.newOnly ? result.inheritedWarnings : 0);
    result.feasible = errors == 0 && (!options.strict || warnings == 0);
}

// The subjects of the plan's own findings: the plan audited as a solution, with every rule. Only
// the subjects are kept, however many the findings.
Subjects plannedSubjects(const Instance& instance, const AuditOptions& options) {
    Subjects planned;
    if (!options.markInherited) {
        return planned;
    }
    AuditOptions planOptions = options;
    planOptions.ignoredRules.clear();
    AuditContext context(instance, planOptions, planUnopened(instance.unopened), AuditContext::Judged::Plan);
    context.collectSubjects(&planned);
    checkInstance(context);
    checkInputs(context, {});
    return planned;
}

// The findings of the inputs and the diagnostics, then `ruled`, those checkInstance() found (in the
// order found, which breaks ties of file and line), sorted, with the verdict. `unmarked`: the plan's
// subjects, when `ruled` is still to be marked by them; that is done beside the inputs' findings and
// their order. `delays`: the delay traces' findings formed already; they follow every other input
// finding of their line, as the readers' diagnostics come before the pricing's, and no other
// finding of the pricing names sol_itineraries.csv. `letGo`: subjects of the caller's that nothing
// reads once the findings are marked, let go of beside their sorting.
AuditResult finishAudit(AuditContext& context, std::deque<Finding> ruled, const Subjects* unmarked,
                        const std::vector<Diagnostic>& diagnostics, const AuditOptions& options,
                        DelayFindings* delays = nullptr, Subjects* letGo = nullptr) {
    std::optional<Marking> marking;
    if (unmarked != nullptr && !unmarked->empty()) {
        marking.emplace(ruled, *unmarked);
    }
    if (delays == nullptr) {
        checkInputs(context, diagnostics);
    } else {
        checkInputsButDelays(context, diagnostics);
        const auto rule = static_cast<std::size_t>(Rule::ItineraryDelay);
        context.found[rule] += delays->found;
        context.unlisted[rule] += delays->found - delays->listed.size();
    }
    // Places read the file and line alone, which the marking leaves be.
    PlaceOrder order;
    order.add(context.findings);
    if (delays != nullptr) {
        order.add(delays->listed, delays->file);
    }
    order.add(ruled);
    if (marking) {
        marking->join(context.inheritedFound);
    }
    std::optional<SideTask<bool>> lettingGo; // tens of thousands of texts, each freed alone
    if (letGo != nullptr && sideThreadsAllowed()) {
        lettingGo.emplace([letGo](DiagnosticSink&) {
            Subjects().swap(*letGo);
            return true;
        });
    }
    AuditResult result;
    result.findings = std::move(ruled);
    if (delays != nullptr) {
        for (; !delays->listed.empty(); delays->listed.pop_back()) {
            result.findings.push_front(std::move(delays->listed.back()));
        }
    }
    for (; !context.findings.empty(); context.findings.pop_back()) {
        result.findings.push_front(std::move(context.findings.back()));
    }
    order.apply(result.findings);
    count(result, context, options);
    return result;
}

// finishAudit() of the findings left in the context.
AuditResult finishAudit(AuditContext& context, const std::vector<Diagnostic>& diagnostics,
                        const AuditOptions& options) {
    std::deque<Finding> ruled = std::move(context.findings);
    context.findings.clear();
    return finishAudit(context, std::move(ruled), nullptr, diagnostics, options);
}

// The audit of the solution (or, judged as such, of the plan) on the instance alone.
AuditResult auditJudged(const Instance& instance, const std::vector<Diagnostic>& diagnostics,
                        const AuditOptions& options, AuditContext::Judged judged) {
    const Subjects planned = plannedSubjects(instance, options);
    const bool plan = judged == AuditContext::Judged::Plan;
    AuditContext context(instance, options,
                         unopenedFiles(plan ? planUnopened(instance.unopened) : instance.unopened, diagnostics), judged);
    context.inheritFrom(&planned);
    checkInstance(context);
    return finishAudit(context, diagnostics, options);
}

} // namespace

AuditResult runAudit(const Instance& instance, const std::vector<Diagnostic>& diagnostics,
                     const AuditOptions& options) {
    return auditJudged(instance, diagnostics, options, AuditContext::Judged::Solution);
}

AuditRun auditSolution(const InputLocation& location, const AuditOptions& options) {
    AuditSink sink;
    LoadOptions load;
    load.lastRotationOnly = !options.rotationLists;
    AuditRun run{loadInstance(location, sink, load), AuditResult()};
    run.result = auditLoaded(run.instance, std::move(sink.records), options);
    return run;
}

namespace {

// auditLoaded, the plan's subjects given (`shared`) or worked out beside the rules.
AuditResult auditLoadedWith(const Instance& instance, std::vector<Diagnostic> loadSaid, const AuditOptions& options,
                            const Subjects* shared) {
    AuditSink sink;
    sink.tracesApart = true;
    sink.records.reserve(loadSaid.size());
    for (Diagnostic& said : loadSaid) {
        if (said.kind == DiagnosticKind::DelayTrace) {
            sink.traces.push_back(said.trace); // priced already, by the caller
        } else {
            sink.records.push_back(std::move(said));
        }
    }
    AuditResult result;
    // Pricing and the rules on the instance only read it: the rules run beside it. Splitting the rules
    // themselves costs more (a second context, a third thread's heap) than it gives on two cores;
    // the plan's subjects, though, are a pass of their own, for the calling thread once it has priced.
    // Only the readers report unopened files, so those known now are all there will be.
    const std::vector<InputFile> unopened = unopenedFiles(instance.unopened, sink.records);
    // Each finding must be known inherited or not when it is counted (those past the bound are
    // counted only): with the plan's subjects given, the rules use them at once. Otherwise the plan
    // is audited on the calling thread once it has priced, beside the rules, whose findings are
    // marked once both are done, or when a rule first passes the bound (the rules then wait for the
    // plan, or audit it themselves if the calling thread has not begun). A third thread for the
    // plan would only share the two cores, and its heap would not reuse what the pricing let go.
    Subjects planned;
    const bool planBeside = shared == nullptr && sideThreadsAllowed();
    std::once_flag planOnce;
    const auto awaitPlanned = [&planOnce, &planned, &instance, &options]() -> const Subjects* {
        std::call_once(planOnce, [&planned, &instance, &options]() { planned = plannedSubjects(instance, options); });
        return &planned;
    };
    // The delay findings, by whichever thread is free first once the pricing's traces are all there:
    // the rules' once they are done, or the calling thread once it has audited the plan.
    DelayFindings delays;
    std::once_flag delaysOnce;
    std::atomic<bool> traced{false};
    const auto formDelays = [&delaysOnce, &delays, &instance, &sink, &options]() {
        std::call_once(delaysOnce, [&delays, &instance, &sink, &options]() {
            delays = delayFindings(instance, sink.traces, options);
        });
    };
    SideTask<std::unique_ptr<AuditContext>> rules(
        [&instance, &options, &unopened, &planned, shared, planBeside, &awaitPlanned, &traced,
         &formDelays](DiagnosticSink&) {
            if (shared == nullptr && !planBeside) {
                planned = plannedSubjects(instance, options);
            }
            auto context = std::make_unique<AuditContext>(instance, options, unopened);
            if (planBeside) {
                context->deferInheritance(awaitPlanned);
            } else {
                context->inheritFrom(shared != nullptr ? shared : &planned);
            }
            checkInstance(*context);
            // Done before the calling thread: the delays if it has priced, the plan if it has not
            // begun it (else this waits for it), then the delays should it have priced meanwhile.
            if (traced.load(std::memory_order_acquire)) {
                formDelays();
            }
            if (planBeside) {
                awaitPlanned();
            }
            if (traced.load(std::memory_order_acquire)) {
                formDelays();
            }
            return context;
        });
    CostShares shares;
    const CostReport costs =
        options.costShares ? evaluateCosts(instance, sink, shares) : evaluateCosts(instance, sink, nullptr);
    traced.store(true, std::memory_order_release); // nothing more is added to sink.traces
    if (planBeside) {
        awaitPlanned();
    }
    formDelays();
    std::unique_ptr<AuditContext> context = rules.join(sink); // the rules say nothing to the sink
    // The rules are done, and the plan: what the rules found so far is marked apart; what is found
    // from now on, as it is reported.
    std::deque<Finding> ruled = std::move(context->findings);
    context->findings.clear();
    const Subjects* unmarked = nullptr;
    if (context->inheritanceDeferred()) {
        unmarked = awaitPlanned(); // the rules are done, and the plan
        context->resolveInheritance(unmarked);
    }
    if (unopenedFiles(instance.unopened, sink.records) == unopened) {
        result = finishAudit(*context, std::move(ruled), unmarked, sink.records, options, &delays,
                             planBeside ? &planned : nullptr);
    } else {
        result = runAudit(instance, sink.recordsAndTraces(), options);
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
    AuditRun run{loadInstance(location, sink), AuditResult()};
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
    run.result = auditJudged(run.instance, diagnostics, planOptions, AuditContext::Judged::Plan);
    // The plan's rows are those of rotations.csv and itineraries.csv.
    for (Finding& finding : run.result.findings) {
        if (finding.file() == fileName(InputFile::SolutionRotations)) {
            finding.setFile(fileName(InputFile::Rotations));
        } else if (finding.file() == fileName(InputFile::SolutionItineraries)) {
            finding.setFile(fileName(InputFile::Itineraries));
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
