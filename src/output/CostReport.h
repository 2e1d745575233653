#ifndef ZORLAN_COSTREPORT_H
#define ZORLAN_COSTREPORT_H

#include <iosfwd>

#include "domain/CostModel.h"

namespace ZORLAN {

// The checker's report: nine labelled lines, an empty line and "Total Cost: ", two decimals each.
// The stream's format flags and precision are left as they were found.
void writeCostReport(std::ostream& out, const CostReport& report);

} // namespace ZORLAN

#endif
