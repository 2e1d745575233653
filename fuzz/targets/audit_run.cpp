// The audit's whole run: read, price, audit, then every output (text, JSON, page). The input is a
// data directory in the form of whole_run: the eleven files in reading order separated by "%%",
// "(absent)" for a file left out.
//
// Besides the sanitizers' findings: the JSON must parse, every finding must name a rule of the
// catalogue with its severity, sit on a line that is not negative, and come in file and line
// order; the exit status must be 0, 1 or 2.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "audit/Audit.h"
#include "output/AuditJson.h"
#include "output/AuditText.h"
#include "FuzzSupport.h"
#include "output/HtmlReport.h"
#include "audit/RuleCatalogue.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "audit_run: %s: %s\n", what, detail.c_str());
    std::abort();
}

void checkResult(const ZORLAN::AuditResult& result) {
    const ZORLAN::Finding* previous = nullptr;
    for (const ZORLAN::Finding& finding : result.findings) {
        const std::string id(finding.id());
        const ZORLAN::RuleInfo* rule = ZORLAN::findRule(id);
        if (rule == nullptr || rule->severity != finding.severity) {
            fail("finding with an unknown rule or another severity", id);
        }
        if (finding.line < 0) {
            fail("finding on a negative line", id);
        }
        if (previous != nullptr &&
            (previous->file() > finding.file() ||
             (previous->file() == finding.file() && previous->line > finding.line))) {
            fail("findings out of file and line order", std::string(finding.file()));
        }
        previous = &finding;
    }
    const int status = ZORLAN::auditExitStatus(result);
    if (status < 0 || status > 2) {
        fail("exit status", std::to_string(status));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    fuzzing::writeRunInput(input, false);
    fuzzing::expectOnlyInputErrors([] {
        const ZORLAN::InputLocation location = ZORLAN::InputLocation::oneDirectory(fuzzing::scratchDirectory());
        const ZORLAN::AuditRun run = ZORLAN::auditSolution(location, ZORLAN::AuditOptions());
        checkResult(run.result);
        std::ostringstream text;
        ZORLAN::writeAuditText(text, run.result);
        std::ostringstream json;
        ZORLAN::writeAuditJson(json, run.result);
        if (!nlohmann::json::accept(json.str())) {
            fail("the JSON does not parse", json.str().substr(0, 200));
        }
        std::ostringstream page;
        ZORLAN::writeHtmlReport(page, run.instance, run.result,
                                ZORLAN::HtmlReportInfo{location.instanceDirectory, location.solutionDirectory});
    });
    return 0;
}
