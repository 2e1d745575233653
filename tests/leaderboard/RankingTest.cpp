// Ranking: per instance, feasible solutions by total, then infeasible ones, then rows without a
// score; teams by mean rank, ties by the sum of totals; or by the sum of totals alone.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "batch/Results.h"

namespace {

using namespace ZORLAN;
using nlohmann::json;

json row(const std::string& team, const std::string& instance, const std::string& status, bool feasible = true,
         double total = 0) {
    json costs = nullptr;
    if (status == "scored") {
        costs = {{"total", total}};
    }
    return {{"team", team}, {"instance", instance}, {"status", status}, {"feasible", feasible}, {"costs", costs}};
}

std::vector<std::string> order(const std::vector<json>& rows, RankBy by) {
    std::vector<std::string> teams;
    for (const Standing& standing : rankTeams(rows, by)) {
        teams.push_back(standing.team);
    }
    return teams;
}

TEST(Ranking, InstanceRanksPutFeasibleFirstThenInfeasibleThenFailures) {
    const std::vector<json> rows{row("a", "x", "scored", true, 30),    row("b", "x", "scored", false, 1),
                                 row("c", "x", "scored", true, 10),    row("d", "x", "timeout"),
                                 row("e", "x", "scored", true, 10),    row("f", "x", "scored", false, 0.5),
                                 row("g", "x", "missing")};
    EXPECT_EQ(instanceRanks(rows), (std::vector<long>{3, 5, 1, 6, 1, 4, 6}));
}

TEST(Ranking, TeamsByMeanRankTiesBySumOfTotalsOrBySumAlone) {
    const std::vector<json> rows{
        row("a", "x", "scored", true, 10), row("a", "y", "scored", true, 50),
        row("b", "x", "scored", true, 20), row("b", "y", "scored", true, 40),
        row("c", "x", "scored", true, 30), row("c", "y", "scored", true, 5),
    };
    // Rank sums a 1 + 3, b 2 + 2, c 3 + 1 tie; sums of totals 60, 60, 35; then the name.
    EXPECT_EQ(order(rows, RankBy::MeanRank), (std::vector<std::string>{"c", "a", "b"}));

    const std::vector<json> mixed{row("a", "x", "scored", true, 100), row("a", "y", "missing"),
                                  row("b", "x", "scored", true, 300), row("b", "y", "scored", true, 300),
                                  row("c", "x", "scored", false, 1),  row("c", "y", "scored", true, 1)};
    // Rank sums a 1 + 3 (a missing row ranks after both scored ones), b 2 + 2, c 3 + 1 tie; then
    // the sums of totals 100, 600, 2.
    EXPECT_EQ(order(mixed, RankBy::MeanRank), (std::vector<std::string>{"c", "a", "b"}));
    // By total: rows not feasible count first (b none, a one, c one), then the sum.
    EXPECT_EQ(order(mixed, RankBy::Total), (std::vector<std::string>{"b", "c", "a"}));
}

} // namespace
