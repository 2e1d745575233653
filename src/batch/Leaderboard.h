#ifndef ZORLAN_BATCH_LEADERBOARD_H
#define ZORLAN_BATCH_LEADERBOARD_H

// Scoring every team's solution of every instance:
//   instances/<instance>/        the nine instance files
//   solutions/<team>/<instance>/ the two solution files (none: a `missing` row)
// Each instance is read once; its solutions are audited and priced in processes forked from the
// process that holds it (a worker per core that scores several in turn, or a child per solution),
// under a wall-time and an address-space limit per solution, `jobs` at a time. Finished rows go
// to OUT/progress.jsonl as they come, so a run killed at any moment loses only the solutions in
// flight; at the end the result files (batch/Results.h) are written from the rows in team and
// instance order, whatever the order they finished in.

#include <iosfwd>
#include <string>
#include <vector>

#include "batch/Results.h"

namespace ZORLAN {

// Every `count`-th team/instance pair from the `index`-th (1-based), in team and instance order.
struct Shard {
    unsigned index = 1;
    unsigned count = 1;
};
// "I/N" with 1 <= I <= N; false otherwise.
bool parseShard(const std::string& text, Shard& shard);

struct LeaderboardOptions {
    std::string instances;
    std::string solutions;
    std::string out;
    unsigned jobs = 1;
    bool resume = false; // keep the rows OUT already holds, score the rest
    Shard shard;
    double timeoutSeconds = 600;
    unsigned long memoryMiB = 4096; // address space a child may add to the loaded instance it starts with
    bool pages = false;             // each scored solution's audit page under OUT/pages/<team>/<instance>.html
    bool timing = false;            // wall seconds per row; without, `seconds` is null and the files repeatable
    RankBy rankBy = RankBy::MeanRank;
    // Solutions of one instance scored in turn by a worker forked once per core, not each in a child
    // of its own forked for it (a solution the worker fails is scored again in a child of its own).
    bool reuseWorkers = true;
};

// The sorted names of the folders directly under `directory` (hidden ones left out).
std::vector<std::string> folderNames(const std::string& directory);

// Runs the batch and writes the result files; the ranking goes to `out`, problems to `err`.
// 0 when the files were written, 2 when the folders cannot be read or the files not written.
int runLeaderboard(const LeaderboardOptions& options, std::ostream& out, std::ostream& err);

// Joins the rows of shard folders (each a run's OUT) into `out`'s files, as one run would give.
// A pair found twice must be the same row. 0, or 2 with a message on `err`.
int mergeShards(const std::string& out, const std::vector<std::string>& shards, const ResultFileOptions& options,
                std::ostream& standings, std::ostream& err);

} // namespace ZORLAN

#endif
