#include "HtmlReport.h"

#include <ostream>

namespace ZORLAN {

// Placeholder until the page lands: a valid, empty page.
void writeHtmlReport(std::ostream& out, const Instance& /*instance*/, const AuditResult& result,
                     const HtmlReportInfo& /*info*/) {
    out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Recovery audit</title></head>"
        << "<body><p>" << (result.feasible ? "feasible" : "infeasible") << "</p></body></html>\n";
}

} // namespace ZORLAN
