#ifndef ZORLAN_CHECKER_H
#define ZORLAN_CHECKER_H

#include <string>

namespace ZORLAN {

// Exit statuses of the checker.
constexpr int EXIT_REPORT_PRINTED = 0;
constexpr int EXIT_INPUT_ERROR = 1;  // a run-ending input error: no report
constexpr int EXIT_FAILURE_OTHER = 2; // anything else, such as running out of memory

// Reads every input of the data directory, prices the solution and prints the report.
// Input errors propagate as InputError.
void evaluateDataDirectory(const std::string& dataDirectory);

// evaluateDataDirectory with the run's ending turned into an exit status and a message on
// standard error.
int runChecker(const std::string& dataDirectory);

} // namespace ZORLAN

#endif
