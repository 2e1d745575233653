#include "AuditText.h"

#include <cstdio>
#include <map>
#include <ostream>

#include "CostModel.h"
#include "RuleCatalogue.h"

namespace ZORLAN {

void writeAuditText(std::ostream& out, const AuditResult& result) {
    std::map<std::string, std::size_t> perRule;
    for (const Finding& finding : result.findings) {
        out << finding.file;
        if (finding.line > 0) {
            out << ':' << finding.line;
        }
        out << ": " << severityName(finding.severity) << ' ' << finding.rule << ": " << finding.message << '\n';
        ++perRule[finding.rule];
    }
    if (result.findings.empty()) {
        out << "No findings.\n";
    } else {
        out << "\nFindings per rule:\n";
        for (const RuleInfo& rule : kAuditRules) {
            const auto count = perRule.find(std::string(rule.id));
            if (count == perRule.end()) {
                continue;
            }
            char line[128];
            std::snprintf(line, sizeof line, "%-30s %-8s %zu\n", std::string(rule.id).c_str(),
                          std::string(severityName(rule.severity)).c_str(), count->second);
            out << line;
        }
    }
    out << '\n';
    writeCostReport(out, result.costs);
    out << '\n';
    if (result.feasible) {
        out << "feasible\n";
    } else {
        out << "infeasible: " << result.errors << (result.errors == 1 ? " error, " : " errors, ") << result.warnings
            << (result.warnings == 1 ? " warning" : " warnings") << '\n';
    }
}

} // namespace ZORLAN
