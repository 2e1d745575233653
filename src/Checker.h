#ifndef ZORLAN_CHECKER_H
#define ZORLAN_CHECKER_H

#include <iosfwd>

#include "InputFiles.h"

namespace ZORLAN {

// Exit statuses of the checker.
constexpr int EXIT_REPORT_PRINTED = 0;
constexpr int EXIT_INPUT_ERROR = 1;   // a run-ending input error: no report
constexpr int EXIT_FAILURE_OTHER = 2; // anything else, such as running out of memory

// One run of the checker: reads every input file, prices the solution and writes the diagnostic
// lines and the report on `out`, warnings on `err`. A run that ends early writes one line on `err`
// (after flushing `out`) and answers its exit status.
int runChecker(const InputLocation& location, std::ostream& out, std::ostream& err);

} // namespace ZORLAN

#endif
