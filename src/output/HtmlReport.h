#ifndef ZORLAN_OUTPUT_HTMLREPORT_H
#define ZORLAN_OUTPUT_HTMLREPORT_H

// One self-contained HTML page of an audited solution: costs, rotation chart, findings, passengers.

#include <iosfwd>
#include <string>

#include "audit/Finding.h"
#include "evaluate/Instance.h"

namespace ZORLAN {

struct HtmlReportInfo {
    std::string instancePath;
    std::string solutionPath;
};

void writeHtmlReport(std::ostream& out, const Instance& instance, const AuditResult& result,
                     const HtmlReportInfo& info);

// The page's style sheet, which the rotation chart's markup relies on: for other pages that draw it.
std::string htmlReportStyle();

} // namespace ZORLAN

#endif
