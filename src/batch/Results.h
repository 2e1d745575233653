#ifndef ZORLAN_BATCH_RESULTS_H
#define ZORLAN_BATCH_RESULTS_H

// The rows of a leaderboard, one per team and instance, and the files made of them. A row is kept
// as the very line results.jsonl holds, so that rows read back (a resumed run, shards merged) are
// written out byte for byte as they were scored; the other files are made from the rows alone.
//
// A row's members, in this order:
//   team, instance
//   status    scored, input-error, missing, timeout, memory or crashed
//   feasible, errors, warnings   the audit's verdict and counts (null unless scored)
//   rules     {<rule id>: count of findings} ({} unless scored)
//   costs     the audit's costs object: the nine lines and total (null unless scored)
//   seconds   wall time of the child, with --timing; otherwise null
//   message   why the row is not scored ("" when it is)

#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "audit/Finding.h"

namespace ZORLAN {

struct Row {
    std::string team;
    std::string instance;
    std::string line; // the results.jsonl line, without its newline
};

// Rows in file order: by team, then instance.
bool rowBefore(const Row& a, const Row& b);

// A scored row's middle part (feasible to costs) as the child hands it to the parent.
std::string scoredBody(const AuditResult& result);
// A failure row's middle part.
std::string unscoredBody();
// The whole line; `seconds` below 0 is written null.
std::string rowLine(const std::string& team, const std::string& instance, const std::string& status,
                    const std::string& body, double seconds, const std::string& message);
Row makeRow(const std::string& team, const std::string& instance, const std::string& status, const std::string& body,
            double seconds, const std::string& message);

// A line read back; false unless it is a whole row.
bool parseRow(const std::string& line, Row& row);

enum class RankBy { MeanRank, Total };

// Where a team stands: its mean rank over the instances, and what breaks ties.
struct Standing {
    std::string team;
    long rankSum = 0;
    std::size_t instances = 0;
    double totalSum = 0.0; // of its scored rows
    std::size_t feasible = 0;
    std::size_t infeasible = 0;
    std::size_t failed = 0; // rows without a score
    double meanRank() const { return instances == 0 ? 0.0 : static_cast<double>(rankSum) / instances; }
};

// The rank of each row on its instance (index for index with `rows`): feasible rows by total,
// equal totals sharing a rank, then infeasible rows by total, then failures, all sharing the rank
// after the last scored one.
std::vector<long> instanceRanks(const std::vector<nlohmann::json>& rows);
// Teams best first: by mean rank, then sum of totals, then name; with RankBy::Total by the count
// of rows not feasible, then sum of totals, then name.
std::vector<Standing> rankTeams(const std::vector<nlohmann::json>& rows, RankBy by);

struct ResultFileOptions {
    RankBy rankBy = RankBy::MeanRank;
    bool pages = false; // link each scored row to pages/<team>/<instance>.html
};

// results.jsonl, results.csv, junit.xml and leaderboard.html in `directory`, each written whole to
// a temporary name and then renamed over the last. Rows must be in file order. Throws
// std::runtime_error when a file cannot be written.
void writeResultFiles(const std::string& directory, const std::vector<Row>& rows, const ResultFileOptions& options);

// The ranking as text lines, for standard output.
void writeStandings(std::ostream& out, const std::vector<Standing>& standings);

std::vector<nlohmann::json> parsedRows(const std::vector<Row>& rows);

} // namespace ZORLAN

#endif
