#ifndef ZORLAN_CHECKER_H
#define ZORLAN_CHECKER_H

#include <iosfwd>
#include <memory>
#include <string>

#include "text/InputFiles.h"

namespace ZORLAN {

struct Instance;

// Exit statuses of the checker.
constexpr int EXIT_REPORT_PRINTED = 0;
constexpr int EXIT_INPUT_ERROR = 1;   // a run-ending input error, or no data directory: no report
constexpr int EXIT_FAILURE_OTHER = 2; // anything else, such as running out of memory

// Whether the files of `directory` are looked for in a directory that exists: the directory text
// followed by "/", as every input path is formed ("" is the file-system root).
bool isDataDirectory(const std::string& directory);

// One run of the checker: reads every input file, prices the solution and writes the diagnostic
// lines and the report on `out`, warnings on `err`, then one warning on `err` when files could
// not be opened. A run that ends early writes one line on `err` (after flushing `out`) and
// answers its exit status; a data directory that does not exist ends it before anything is read.
// With `keep`, a run that printed its report hands the instance it read to the caller instead of
// destroying it: a program about to end leaves its million small objects to the operating system.
int runChecker(const InputLocation& location, std::ostream& out, std::ostream& err,
               std::unique_ptr<Instance>* keep = nullptr);

} // namespace ZORLAN

#endif
