#include "output/AuditText.h"

#include <charconv>
#include <cstdio>
#include <ostream>
#include <string>

#include "domain/CostModel.h"
#include "audit/RuleCatalogue.h"

namespace ZORLAN {

namespace {

// " (2 as planned)", or nothing when none is inherited.
std::string asPlanned(std::size_t inherited) {
    return inherited == 0 ? std::string() : " (" + std::to_string(inherited) + " as planned)";
}

} // namespace

void writeAuditText(std::ostream& out, const AuditResult& result, Severity leastSeverity) {
    // The finding lines are formed in a buffer that goes out a block at a time: a large instance has
    // tens of thousands, and a stream insertion per piece costs more than forming them.
    constexpr std::size_t kFlushAt = 1 << 16;
    std::string lines;
    lines.reserve(kFlushAt + 1024);
    for (const Finding& finding : result.findings) {
        if (finding.severity > leastSeverity) {
            continue;
        }
        lines += finding.file;
        if (finding.line > 0) {
            char number[16];
            lines += ':';
            lines.append(number, std::to_chars(number, number + sizeof number, finding.line).ptr);
        }
        lines += ": ";
        lines += severityName(finding.severity);
        lines += ' ';
        lines += finding.id();
        lines += ": ";
        lines += finding.message;
        if (finding.inherited) {
            lines += " (as planned)";
        }
        lines += '\n';
        if (lines.size() >= kFlushAt) {
            out.write(lines.data(), static_cast<std::streamsize>(lines.size()));
            lines.clear();
        }
    }
    out.write(lines.data(), static_cast<std::streamsize>(lines.size()));
    if (result.findings.empty()) {
        out << "No findings.\n";
    } else {
        out << "\nFindings per rule:\n";
        for (const RuleInfo& rule : kAuditRules) {
            const std::size_t count = result.perRule[static_cast<std::size_t>(rule.rule)];
            if (count == 0) {
                continue;
            }
            char line[128];
            std::snprintf(line, sizeof line, "%-30s %-8s %zu", std::string(rule.id).c_str(),
                          std::string(severityName(rule.severity)).c_str(), count);
            out << line << asPlanned(result.inheritedPerRule[static_cast<std::size_t>(rule.rule)]) << '\n';
        }
    }
    out << '\n';
    if (result.priced) {
        writeCostReport(out, result.costs);
        out << '\n';
    }
    if (result.feasible) {
        out << "feasible\n";
    } else {
        out << "infeasible: " << result.errors << (result.errors == 1 ? " error" : " errors")
            << asPlanned(result.inheritedErrors) << ", " << result.warnings
            << (result.warnings == 1 ? " warning" : " warnings") << asPlanned(result.inheritedWarnings) << '\n';
    }
}

} // namespace ZORLAN
