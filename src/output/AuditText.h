#ifndef ZORLAN_OUTPUT_AUDITTEXT_H
#define ZORLAN_OUTPUT_AUDITTEXT_H

// The audit as text: one line per finding ("sol_rotations.csv:14: error aircraft.continuity: ..."),
// in the order of the result (file, then line); the number of findings per rule; the checker's
// nine costs and total exactly as the checker prints them; then "feasible" or
// "infeasible: N errors, M warnings".

#include <iosfwd>

#include "audit/Finding.h"

namespace ZORLAN {

void writeAuditText(std::ostream& out, const AuditResult& result);

} // namespace ZORLAN

#endif
