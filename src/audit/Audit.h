#ifndef ZORLAN_AUDIT_AUDIT_H
#define ZORLAN_AUDIT_AUDIT_H

// The feasibility audit of one solution: every rule of the rule catalogue, run over the whole
// instance (never stopping at the first finding), as a value.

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
