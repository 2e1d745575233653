#ifndef ZORLAN_INPUTCHECKS_H
#define ZORLAN_INPUTCHECKS_H

// Slips that read without an error but change the score: a file without a record where the score
// needs some, dates typed with a four-digit year. Said on the sink as warnings; the score is
// formed as the files read.

#include "evaluate/Instance.h"

namespace ZORLAN {

// `file`, opened at `path`, gave no record: a NoRecord warning with what that does to the score.
void warnNoRecord(DiagnosticSink& sink, const std::string& path, InputFile file);

// For each file with dates, the first date more than a year from the recovery window and how many
// there are (one DateFarFromWindow warning per file). Nothing when config.csv is among `unopened`.
void warnDatesFarFromWindow(DiagnosticSink& sink, const Instance& instance, const std::vector<InputFile>& unopened);

} // namespace ZORLAN

#endif
