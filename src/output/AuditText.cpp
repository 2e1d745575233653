#include "output/AuditText.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>

#include "audit/RuleCatalogue.h"
#include "domain/CostModel.h"
#include "output/BufferedWriter.h"
#include "output/CostReport.h"
#include "text/InputError.h"

namespace ZORLAN {

namespace {

void writeEscaped(BufferedWriter& lines, const std::string& text) {
    const bool plain = std::none_of(text.begin(), text.end(),
                                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    if (plain) {
        lines.raw(text);
    } else {
        lines.raw(escapeControlBytes(text));
    }
}

} // namespace

void writeAuditText(std::ostream& out, const AuditResult& result) {
    std::map<std::string, std::size_t> perRule;
    const std::string* lastRule = nullptr;
    std::size_t* lastCount = nullptr;
    {
        // Tens of thousands of finding lines in a large instance.
        BufferedWriter lines(out);
        for (const Finding& finding : result.findings) {
            // Data may hold control bytes; they must not drive the reader's terminal.
            writeEscaped(lines, finding.file);
            if (finding.line > 0) {
                lines.raw(':');
                lines.integer(finding.line);
            }
            lines.literal(": ");
            lines.raw(severityName(finding.severity));
            lines.raw(' ');
            lines.raw(finding.rule);
            lines.literal(": ");
            writeEscaped(lines, finding.message);
            lines.raw('\n');
            // Findings come in runs of one rule.
            if (lastRule == nullptr || *lastRule != finding.rule) {
                lastRule = &finding.rule;
                lastCount = &perRule[finding.rule];
            }
            ++*lastCount;
        }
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
