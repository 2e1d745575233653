#ifndef ZORLAN_BATCH_CODABENCH_H
#define ZORLAN_BATCH_CODABENCH_H

// A scoring program as Codabench and CodaLab run it: the instance in INPUT/ref, the submitted
// solution in INPUT/res; OUTPUT/scores.json holds the total, each cost line, the verdict and the
// count of errors, OUTPUT/detailed_results.html the audit page.

#include <iosfwd>
#include <string>

namespace ZORLAN {

// 0 when the solution was scored (feasible or not); 2, with a line on `err`, when it could not be:
// a folder missing, a file that cannot be opened, a run-ending input error, an output not written.
// The platform then marks the submission failed rather than finished.
int runCodabench(const std::string& input, const std::string& output, std::ostream& err);

} // namespace ZORLAN

#endif
