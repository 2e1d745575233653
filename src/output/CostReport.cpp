// The report: nine labelled totals, an empty line and the weighted total, two decimals each.
#include "output/CostReport.h"

#include <iomanip>
#include <ostream>

namespace ZORLAN {

// Each line is flushed as it is written.
void writeCostReport(std::ostream& out, const CostReport& report) {
    const std::ios_base::fmtflags flags = out.flags();
    const std::streamsize precision = out.precision();
    out << std::fixed << std::setprecision(2);
    for (const CostLine& line : kCostLines) {
        out << line.label << ": " << report.*line.amount << std::endl;
    }
    out << std::endl;
    out << kTotalCostLabel << ": " << report.total() << std::endl;
    out.flags(flags);
    out.precision(precision);
}

} // namespace ZORLAN
