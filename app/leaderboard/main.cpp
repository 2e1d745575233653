// leaderboard: every team's solution of every instance, audited and priced, ranked.

#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "batch/Codabench.h"
#include "batch/Leaderboard.h"

namespace {

using namespace ZORLAN;

const char* const kFooter =
    "Layout:\n"
    "  INSTANCES/<instance>/        the nine instance files\n"
    "  SOLUTIONS/<team>/<instance>/ sol_itineraries.csv and sol_rotations.csv (none: a missing row)\n"
    "\n"
    "Writes in OUT: results.jsonl, results.csv, junit.xml, leaderboard.html (with --pages also\n"
    "pages/<team>/<instance>.html); prints the ranking. Rows are in team and instance order whatever\n"
    "-j is. A row's status is scored, input-error, missing, timeout, memory or crashed.\n"
    "\n"
    "Ranking: on each instance, feasible solutions by total (equal totals share a rank), then\n"
    "infeasible ones by total, then rows without a score; a team's score is its mean rank, ties broken\n"
    "by the sum of its totals, then by name. --rank total: by the count of rows not feasible, then\n"
    "the sum of totals, then name.\n"
    "\n"
    "Exit status: 0 the files were written; 2 bad options, unreadable folders, files not written.\n"
    "With --codabench: 0 scored (feasible or not); 2 bad input or output not written.\n";

// rank and shard are kept as text and converted into run after parsing. childPerSolution is
// inverted into run.reuseWorkers.
struct Command {
    LeaderboardOptions run;
    std::string rank = "mean";
    bool merge = false;
    std::vector<std::string> shards;
    std::vector<std::string> codabench;
    std::string shard;
    bool childPerSolution = false;
};

// The option is added to both the main app and merge, each bound to command.rank, so --rank works
// in either place.
void addRankOption(CLI::App& app, Command& command) {
    app.add_option("--rank", command.rank, "mean (mean rank over the instances, default) or total (sum of totals)")
        ->check(CLI::IsMember({"mean", "total"}).description(""))
        ->type_name("HOW");
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Scores many solutions of the airline disruption-recovery problem: every team's solution of\n"
                 "every instance, each instance read once, on every core; resumable and shardable.",
                 "leaderboard"};
    app.set_version_flag("--version", std::string("leaderboard ") + LEADERBOARD_VERSION);
    app.get_formatter()->column_width(30);
    app.footer(kFooter);
    // At most one subcommand, merge, may be given.
    app.require_subcommand(0, 1);

    Command command;
    LeaderboardOptions& run = command.run;
    // hardware_concurrency may report 0, so the default is at least one job.
    run.jobs = std::max(1u, std::thread::hardware_concurrency());
    app.add_option("--instances", run.instances, "Folder of the instances")->type_name("DIR")->check(CLI::ExistingDirectory.description(""));
    app.add_option("--solutions", run.solutions, "Folder of the teams' solutions")->type_name("DIR")->check(CLI::ExistingDirectory.description(""));
    app.add_option("--out", run.out, "Folder of the result files (made if missing)")->type_name("DIR");
    app.add_option("-j,--jobs", run.jobs, "Solutions scored at a time (default: the cores)")
        ->check(CLI::Range(1u, 4096u).description(""))
        ->type_name("N");
    app.add_flag("--resume", run.resume, "Keep the rows OUT holds from a run cut short, score the rest");
    app.add_option("--shard", command.shard, "Score every N-th team/instance pair from the I-th (1 <= I <= N)")
        ->type_name("I/N");
    app.add_option("--timeout", run.timeoutSeconds, "Wall time allowed per solution (default 600)")
        ->check(CLI::PositiveNumber.description(""))
        ->type_name("SEC");
    // The memory limit is given in MiB, from 1 MiB up to 2^30 MiB.
    app.add_option("--memory", run.memoryMiB, "Address space a solution's process may add to the instance (default 4096)")
        ->check(CLI::Range(1ul, 1ul << 30).description(""))
        ->type_name("MIB");
    app.add_flag("--pages", run.pages, "Also write each solution's audit page, linked from leaderboard.html");
    app.add_flag("--child-per-solution", command.childPerSolution,
                 "Score each solution in a process forked for it alone, not in a worker reused for the instance");
    app.add_flag("--timing", run.timing, "Record each row's wall seconds (otherwise null: files repeat exactly)");
    addRankOption(app, command);
    // The option takes exactly two values, read below as codabench[0] (INPUT) and codabench[1]
    // (OUTPUT).
    app.add_option("--codabench", command.codabench, "Score INPUT/res against INPUT/ref into OUTPUT, as Codabench runs it")
        ->expected(2)
        ->type_name("INPUT OUTPUT");

    CLI::App* merge = app.add_subcommand("merge", "Join shard folders into the files one run gives");
    // merge binds the same run.out and run.pages as the main command, so the later code reads them
    // the same way.
    merge->add_option("--out", run.out, "Folder of the joined files")->type_name("DIR")->required();
    merge->add_option("SHARD_DIR", command.shards, "The shards' OUT folders")->required()->check(CLI::ExistingDirectory.description(""));
    merge->add_flag("--pages", run.pages, "Link the audit pages (copied from the shards)");
    addRankOption(*merge, command);

    try {
        app.parse(argc, argv);
        // parseShard fills run.shard. A rejected value is thrown as a ValidationError so that
        // app.exit reports it like any parse error.
        if (!command.shard.empty() && !parseShard(command.shard, run.shard)) {
            throw CLI::ValidationError("--shard", "must be I/N with 1 <= I <= N");
        }
        // The three folders are required only for a plain scoring run; merge and --codabench do
        // not need them.
        if (!merge->parsed() && command.codabench.empty() &&
            (run.instances.empty() || run.solutions.empty() || run.out.empty())) {
            throw CLI::ValidationError("--instances, --solutions and --out", "are all needed");
        }
    } catch (const CLI::ParseError& error) {
        // Help and version give 0; any other parse error gives 2, as the footer states.
        return app.exit(error) == 0 ? 0 : 2;
    }
    run.rankBy = command.rank == "total" ? RankBy::Total : RankBy::MeanRank;
    run.reuseWorkers = !command.childPerSolution;

    // --codabench is checked first, so it takes precedence over merge and a plain run, and the
    // folder options are not used then.
    if (!command.codabench.empty()) {
        return runCodabench(command.codabench[0], command.codabench[1], std::cerr);
    }
    if (merge->parsed()) {
        // merge is passed only the output folder, the shard folders, the ranking and the page
        // flag.
        return mergeShards(run.out, command.shards, ResultFileOptions{run.rankBy, run.pages}, std::cout, std::cerr);
    }
    // All other settings in run, such as jobs, timeout, memory, resume and shard, take effect only
    // here.
    return runLeaderboard(run, std::cout, std::cerr);
}
