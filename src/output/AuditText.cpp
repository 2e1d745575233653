/*
 * Writes an audit result as plain text. Finding lines go through a BufferedWriter held in its own
 * block. The writer's destructor flushes those lines before the per-rule counts, cost report and
 * verdict are streamed straight to `out`, so the two kinds of writing never interleave on the same
 * stream. Per-rule counts are read from arrays indexed by each rule's enum value.
 */
#include "output/AuditText.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ostream>
#include <string>

#include "audit/RuleCatalogue.h"
#include "domain/CostModel.h"
#include "output/BufferedWriter.h"
#include "output/CostReport.h"
#include "text/InputError.h"

namespace ZORLAN {

namespace {

// " (2 as planned)", or nothing when none is inherited.
std::string asPlanned(std::size_t inherited) {
    return inherited == 0 ? std::string() : " (" + std::to_string(inherited) + " as planned)";
}

// Scans for a control byte (below 0x20, or DEL) first, so the common plain text goes out as it is;
// only texts holding one pay for escapeControlBytes.
void writeEscaped(BufferedWriter& lines, std::string_view text) {
    const bool plain = std::none_of(text.begin(), text.end(),
                                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    if (plain) {
        lines.raw(text);
    } else {
        lines.raw(escapeControlBytes(text));
    }
}

} // namespace

void writeAuditText(std::ostream& out, const AuditResult& result, Severity leastSeverity) {
    {
        // Tens of thousands of finding lines in a large instance.
        BufferedWriter lines(out);
        for (const Finding& finding : result.findings) {
            // A severity later in the enum's order than `leastSeverity` is skipped here only; the
            // totals and per-rule counts below still include it.
            if (finding.severity > leastSeverity) {
                continue;
            }
            // Data may hold control bytes; they must not drive the reader's terminal.
            writeEscaped(lines, finding.file());
            if (finding.line > 0) {
                lines.raw(':');
                lines.integer(finding.line);
            }
            lines.literal(": ");
            lines.raw(severityName(finding.severity));
            lines.raw(' ');
            lines.raw(finding.id());
            lines.literal(": ");
            writeEscaped(lines, finding.message());
            if (finding.inherited) {
                lines.literal(" (as planned)");
            }
            lines.raw('\n');
        }
    }
    // The writer above was destroyed at the closing brace and flushed its lines, so direct writes
    // to `out` from here on come after them.
    if (result.errors + result.warnings + result.infos == 0) {
        out << "No findings.\n";
    } else {
        out << "\nFindings per rule:\n";
        std::size_t unlisted = 0;
        for (const RuleInfo& rule : kAuditRules) {
            const std::size_t count = result.perRule[static_cast<std::size_t>(rule.rule)];
            if (count == 0) {
                continue;
            }
            char line[128];
            // The rule id is padded to 30 columns and the severity to 8 so the counts line up;
            // snprintf cuts a row longer than 127 characters rather than overrunning `line`.
            std::snprintf(line, sizeof line, "%-30s %-8s %zu", std::string(rule.id).c_str(),
                          std::string(severityName(rule.severity)).c_str(), count);
            out << line << asPlanned(result.inheritedPerRule[static_cast<std::size_t>(rule.rule)]);
            // The number of this rule's findings past --max-findings. For example, 1200 counted
            // with 200 past prints "(1000 listed)", and the 200 join the unlisted total.
            const std::size_t past = result.unlistedPerRule[static_cast<std::size_t>(rule.rule)];
            if (past != 0) {
                out << " (" << count - past << " listed)";
                unlisted += past;
            }
            out << '\n';
        }
        if (unlisted != 0) {
            out << unlisted << (unlisted == 1 ? " finding" : " findings")
                << " past --max-findings counted, not listed\n";
        }
    }
    out << '\n';
    // Only a priced result has costs; the plan's own audit skips straight to the verdict.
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
