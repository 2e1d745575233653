#ifndef ZORLAN_OUTPUT_AUDITTEXT_H
#define ZORLAN_OUTPUT_AUDITTEXT_H

// The audit as text: one line per finding ("sol_rotations.csv:14: error aircraft.continuity: ..."),
// in the order of the result (file, then line); the number of findings per rule; the checker's
// nine costs and total exactly as the checker prints them; then "feasible" or
// "infeasible: N errors, M warnings". Inherited findings (the plan breaks the rule too) end with
// "(as planned)" and are counted apart: "3 errors (2 as planned)". Findings below `leastSeverity`
// are left out of the lines, not of the counts; so are those past --max-findings, which the counts
// say ("(1000 listed)"); the plan's own audit has no costs.

#include <iosfwd>

#include "audit/Finding.h"

namespace ZORLAN {

void writeAuditText(std::ostream& out, const AuditResult& result, Severity leastSeverity = Severity::Info);

} // namespace ZORLAN

#endif
