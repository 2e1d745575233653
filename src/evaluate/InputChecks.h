#ifndef ZORLAN_INPUTCHECKS_H
#define ZORLAN_INPUTCHECKS_H

// Slips that read without an error but change the score: a file without a record where the score
// needs some, dates typed with a four-digit year. Said on the sink as warnings; the score is
// formed as the files read.

#include <memory>

#include <boost/date_time/gregorian/gregorian_types.hpp>

#include "evaluate/Instance.h"

namespace ZORLAN {

// `file`, opened at `path`, gave no record: a NoRecord warning with what that does to the score.
void warnNoRecord(DiagnosticSink& sink, const std::string& path, InputFile file);

// The dates of one file more than a year from the recovery window: how many, and the first.
class FarDates {
public:
    FarDates(const boost::gregorian::date& windowStart, const boost::gregorian::date& windowEnd);
    void check(const boost::gregorian::date& date, int line);
    // The dates of a later stretch of the same file.
    void append(const FarDates& later);
    // One DateFarFromWindow warning when there is such a date; the tally starts afresh.
    void report(DiagnosticSink& sink, const Instance& instance, InputFile file);

private:
    boost::gregorian::date earliest;
    boost::gregorian::date latest;
    long long count = 0;
    boost::gregorian::date first;
    int firstLine = 0;
};

// The tally for the window of `instance` when warnings on dates are due (config.csv opened, its
// window whole); nullptr otherwise.
std::unique_ptr<FarDates> farDatesOf(const Instance& instance, const std::vector<InputFile>& unopened);

// For each file with dates, the first date more than a year from the recovery window and how many
// there are (one DateFarFromWindow warning per file). Nothing when config.csv is among `unopened`.
// `streamedSolutionItineraries`, when given, holds sol_itineraries.csv's dates, tallied as it was
// read by one who did not keep it; `streamedInitialItineraries` the same for itineraries.csv.
void warnDatesFarFromWindow(DiagnosticSink& sink, const Instance& instance, const std::vector<InputFile>& unopened,
                            const FarDates* streamedSolutionItineraries = nullptr,
                            const FarDates* streamedInitialItineraries = nullptr);
// The same for a solution read apart from the instance it is priced on: `solution` holds its
// rotations, their lines and the location that names its files; the rest is `instance`'s.
void warnDatesFarFromWindow(DiagnosticSink& sink, const Instance& instance, const Instance& solution,
                            const std::vector<InputFile>& unopened, const FarDates* streamedSolutionItineraries,
                            const FarDates* streamedInitialItineraries = nullptr);

} // namespace ZORLAN

#endif
