#ifndef ZORLAN_AUDIT_AUDIT_H
#define ZORLAN_AUDIT_AUDIT_H

// The feasibility audit of one solution: every rule of the rule catalogue, run over the whole
// instance (never stopping at the first finding), as a value.

#include <string>
#include <unordered_set>
#include <vector>

#include "text/Diagnostics.h"
#include "audit/Finding.h"
#include "text/InputFiles.h"
#include "evaluate/Instance.h"

namespace ZORLAN {

// The findings of every rule, sorted by file and line, ignored rules left out, with the verdict.
// `diagnostics` are what loading and pricing the instance reported; they become findings too.
// Costs are not touched.
AuditResult runAudit(const Instance& instance, const std::vector<Diagnostic>& diagnostics, const AuditOptions& options);

struct AuditRun {
    Instance instance;
    AuditResult result; // with the checker's costs and each solution itinerary's share
};

// Reads, prices and audits. A run-ending input error is thrown as InputError.
AuditRun auditSolution(const InputLocation& location, const AuditOptions& options);

// Prices and audits an instance and solution already read (by loadSolution, say); `loadSaid` is
// what reading them said. A run-ending input error in pricing is thrown as InputError.
AuditResult auditLoaded(const Instance& instance, std::vector<Diagnostic> loadSaid, const AuditOptions& options);

// What the audits of every solution of one instance share, worked out once from the instance:
// the plan's own findings, which mark a solution's findings inherited. The plan's findings do not
// depend on the solution, and auditing it costs about as much as a solution's own rules.
struct InstanceAudit {
    AuditOptions options;                    // those it was worked out for
    std::unordered_set<std::string> planned; // the plan's findings by subject (rule and keys)
};

// From a loaded instance, its solution's collections empty or not (loadInstance's, say).
InstanceAudit auditInstance(const Instance& instance, const AuditOptions& options);

// auditLoaded with the shared part worked out already; `shared` was made for the same instance
// with the same options.
AuditResult auditLoaded(const Instance& instance, std::vector<Diagnostic> loadSaid, const InstanceAudit& shared);

// The plan's own audit: rotations.csv flown as planned, itineraries.csv as booked, no
// disruption; the solution files are not needed. Findings name rotations.csv and
// itineraries.csv; there are no costs.
AuditRun auditPlan(const InputLocation& location, const AuditOptions& options);

// Exit statuses of the audit.
constexpr int EXIT_AUDIT_FEASIBLE = 0;
constexpr int EXIT_AUDIT_INFEASIBLE = 1;
constexpr int EXIT_AUDIT_BAD_INPUT = 2; // a file missing, a run-ending input error, a bad option

// 2 when a file could not be opened (unless that rule is ignored), else 1 when infeasible, else 0.
int auditExitStatus(const AuditResult& result);

} // namespace ZORLAN

#endif
