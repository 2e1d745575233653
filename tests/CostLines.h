// The nine cost lines as the reports print them: their labels, and a report's amounts in the same
// order, for tests that compare whole reports. Both come from the one table of lines.
#ifndef CHECKER_TESTS_COSTLINES_H
#define CHECKER_TESTS_COSTLINES_H

#include <string>
#include <vector>

#include "domain/CostModel.h"

namespace cost_lines {

inline const std::vector<std::string>& labels() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> result;
        for (const ZORLAN::CostLine& line : ZORLAN::kCostLines) {
            result.push_back(std::string(line.label) + ": ");
        }
        return result;
    }();
    return names;
}

inline std::vector<double> amounts(const ZORLAN::CostReport& report) {
    std::vector<double> result;
    for (const ZORLAN::CostLine& line : ZORLAN::kCostLines) {
        result.push_back(report.*line.amount);
    }
    return result;
}

} // namespace cost_lines

#endif
