/*
 * Turns each audited solution into one JSON line and writes the result files from those lines.
 * rowLine assembles a line as text, and parseRow keeps a line it reads back exactly as it came.
 * writeResultFiles parses the lines once; the CSV, JUnit and HTML writers then read the parsed
 * rows, while results.jsonl repeats the raw lines. instanceRanks ranks the rows of one instance,
 * and rankTeams sums those ranks per team for the ranking table and writeStandings. Each file goes
 * through writeFile, which replaces it whole or throws.
 */
#include "batch/Results.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "audit/RuleCatalogue.h"
#include "output/AuditJson.h"
#include "output/HtmlText.h"

namespace ZORLAN {

using nlohmann::json;

namespace {

// The ten cost columns in CSV order, each looked up by name in a row's costs object; "total" is
// also the key totalOf reads.
const char* const kCostNames[] = {"delay",
                                  "outboundCancellation",
                                  "inboundCancellation",
                                  "downgrading",
                                  "cancellationCompensation",
                                  "delayCompensation",
                                  "operatingCostDecrease",
                                  "operatingCostIncrease",
                                  "locationPenalty",
                                  "total"};

// A JSON string literal on one line, with no indent; invalid UTF-8 bytes are replaced rather than
// making dump throw.
std::string quoted(const std::string& text) { return json(text).dump(-1, ' ', false, json::error_handler_t::replace); }

bool isScored(const json& row) { return row.value("status", "") == "scored"; }
bool isFeasible(const json& row) { return isScored(row) && row.value("feasible", false); }

// HUGE_VAL when costs is null or has no numeric total, so such a row compares worse than any real
// total.
double totalOf(const json& row) {
    const json& costs = row["costs"];
    return costs.is_object() && costs["total"].is_number() ? costs["total"].get<double>() : HUGE_VAL;
}

// Amounts as the checker prints them: two decimals.
std::string amountText(double value) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(2) << value;
    return text.str();
}

// A null becomes an empty field; anything else is its JSON text, e.g. true gives "true" and 3
// gives "3".
std::string numberText(const json& value) { return value.is_null() ? std::string() : value.dump(); }

// A field is quoted only when it holds a comma, a quote, CR or LF, with inner quotes doubled; e.g.
// a"b,c becomes "a""b,c".
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string field = "\"";
    for (char c : text) {
        field += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return field + "\"";
}

std::string xml(const std::string& text) { return escapeHtml(text); }

// A path segment as a link names it.
std::string urlSegment(const std::string& text) {
    static const char* const hex = "0123456789ABCDEF";
    std::string segment;
    for (unsigned char c : text) {
        if (std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.' || c == '~') {
            segment += static_cast<char>(c);
        } else {
            segment += '%';
            segment += hex[c >> 4];
            segment += hex[c & 15];
        }
    }
    return segment;
}

// Written whole under a temporary name, then renamed: a run killed meanwhile leaves the last file.
template <class Write>
void writeFile(const std::string& directory, const std::string& name, Write write) {
    // The temporary file sits next to the target, e.g. OUT/results.csv.tmp, so the rename stays
    // within one directory.
    const std::string path = directory + "/" + name;
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        write(out);
        // Closing before the check makes a failed final flush count as a failed write.
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            throw std::runtime_error("cannot write " + path);
        }
    }
    // Only a whole file is renamed over the target; if the rename fails, the temporary copy is
    // removed and the old file is left as it was.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw std::runtime_error("cannot write " + path);
    }
}

// The CSV holds one line per row in the order given: team, instance, status, the verdict counts,
// the rules, the ten costs, seconds and message.
void writeCsv(std::ostream& out, const std::vector<json>& rows) {
    out << "team,instance,status,feasible,errors,warnings,rules";
    for (const char* name : kCostNames) {
        out << ',' << name;
    }
    out << ",seconds,message\n";
    for (const json& row : rows) {
        std::string rules;
        for (const auto& rule : row["rules"].items()) {
            // Rules are joined as id=count with semicolons, e.g. R1=2;R7=1, and the joined text
            // then goes through csvField as one field.
            rules += (rules.empty() ? "" : ";") + rule.key() + "=" + rule.value().dump();
        }
        out << csvField(row["team"]) << ',' << csvField(row["instance"]) << ',' << row["status"].get<std::string>()
            << ',' << numberText(row["feasible"]) << ',' << numberText(row["errors"]) << ','
            << numberText(row["warnings"]) << ',' << csvField(rules);
        for (const char* name : kCostNames) {
            // An unscored row has null costs, which leaves all ten cost fields empty.
            out << ',' << (row["costs"].is_object() ? numberText(row["costs"][name]) : std::string());
        }
        out << ',' << numberText(row["seconds"]) << ',' << csvField(row["message"]) << '\n';
    }
}

// A test suite per team, a test case per instance, a failure per error rule; a row without a score
// is an error.
void writeJunit(std::ostream& out, const std::vector<json>& rows) {
    std::map<std::string, std::vector<const json*>> byTeam;
    for (const json& row : rows) {
        byTeam[row["team"]].push_back(&row);
    }
    // A rule fails a test case when its severity is Error or when the catalogue does not know its
    // id; warnings never fail one.
    const auto failuresOf = [](const json& row) {
        std::vector<std::pair<std::string, long>> failures;
        for (const auto& rule : row["rules"].items()) {
            const RuleInfo* info = findRule(rule.key());
            if (info == nullptr || info->severity == Severity::Error) {
                failures.emplace_back(rule.key(), rule.value().get<long>());
            }
        }
        return failures;
    };
    std::size_t failed = 0;
    std::size_t errored = 0;
    // The totals are counted in a first pass because the opening testsuites tag needs them before
    // any child element. A row that is not scored counts as an error and never as a failure.
    for (const json& row : rows) {
        failed += isScored(row) && !failuresOf(row).empty() ? 1 : 0;
        errored += isScored(row) ? 0 : 1;
    }
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"leaderboard\" tests=\"" << rows.size()
        << "\" failures=\"" << failed << "\" errors=\"" << errored << "\">\n";
    for (const auto& team : byTeam) {
        std::size_t teamFailed = 0;
        std::size_t teamErrored = 0;
        for (const json* row : team.second) {
            teamFailed += isScored(*row) && !failuresOf(*row).empty() ? 1 : 0;
            teamErrored += isScored(*row) ? 0 : 1;
        }
        out << "  <testsuite name=\"" << xml(team.first) << "\" tests=\"" << team.second.size() << "\" failures=\""
            << teamFailed << "\" errors=\"" << teamErrored << "\">\n";
        for (const json* row : team.second) {
            out << "    <testcase classname=\"" << xml(team.first) << "\" name=\"" << xml((*row)["instance"]) << '"';
            // There is a time attribute only when seconds is a number, which is the case only in a
            // run with timing.
            if ((*row)["seconds"].is_number()) {
                out << " time=\"" << (*row)["seconds"].dump() << '"';
            }
            out << ">\n";
            if (!isScored(*row)) {
                out << "      <error type=\"" << xml((*row)["status"]) << "\" message=\"" << xml((*row)["message"])
                    << "\"/>\n";
            }
            for (const auto& failure : failuresOf(*row)) {
                // E.g. two findings of rule R1 give the message "R1: 2 findings"; a count of 1
                // gives "finding".
                out << "      <failure type=\"" << xml(failure.first) << "\" message=\"" << xml(failure.first) << ": "
                    << failure.second << (failure.second == 1 ? " finding" : " findings") << "\"/>\n";
            }
            if (isScored(*row)) {
                out << "      <system-out>total " << amountText(totalOf(*row)) << "</system-out>\n";
            }
            out << "    </testcase>\n";
        }
        out << "  </testsuite>\n";
    }
    out << "</testsuites>\n";
}

const char* const kStyle =
    "body{font-family:system-ui,sans-serif;margin:2em;color:#222}"
    "table{border-collapse:collapse;margin:0.5em 0 1.5em}"
    "th,td{border:1px solid #ccc;padding:0.25em 0.6em;text-align:left}"
    "td.n{text-align:right;font-variant-numeric:tabular-nums}"
    "tr.best td{background:#e3f6e3;font-weight:bold}"
    "h3{margin-bottom:0.2em;font-size:1em;color:#555}";

// The page has the team ranking first, then one section per instance in name order. Each section
// has a feasible table, an infeasible table and a failed table, and a table is written only if it
// has a row.
void writePage(std::ostream& out, const std::vector<json>& rows, const ResultFileOptions& options) {
    const std::vector<Standing> standings = rankTeams(rows, options.rankBy);
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Leaderboard</title>\n<style>"
        << kStyle << "</style>\n</head>\n<body>\n<h1>Leaderboard</h1>\n";
    out << "<p>" << standings.size() << " teams, "
        << (options.rankBy == RankBy::Total ? "ranked by the sum of their totals (rows not feasible first counted)"
                                            : "ranked by their mean rank over the instances")
        << ".</p>\n";
    out << "<table id=\"ranking\">\n<tr><th>Rank</th><th>Team</th><th>Mean rank</th><th>Sum of totals</th>"
           "<th>Feasible</th><th>Infeasible</th><th>Failed</th></tr>\n";
    for (std::size_t index = 0; index < standings.size(); ++index) {
        const Standing& team = standings[index];
        out << "<tr class=\"team\"><td class=\"n\">" << index + 1 << "</td><td>" << xml(team.team)
            << "</td><td class=\"n\">" << amountText(team.meanRank()) << "</td><td class=\"n\">"
            << amountText(team.totalSum) << "</td><td class=\"n\">" << team.feasible << "</td><td class=\"n\">"
            << team.infeasible << "</td><td class=\"n\">" << team.failed << "</td></tr>\n";
    }
    out << "</table>\n";

    // The std::map sorts the instance sections by name; within one instance the rows keep the
    // order they were given in.
    std::map<std::string, std::vector<json>> byInstance;
    for (const json& row : rows) {
        byInstance[row["instance"]].push_back(row);
    }
    for (const auto& instance : byInstance) {
        const std::vector<long> ranks = instanceRanks(instance.second);
        std::vector<std::size_t> order(instance.second.size());
        for (std::size_t index = 0; index < order.size(); ++index) {
            order[index] = index;
        }
        // A stable sort by rank, so rows that share a rank keep their given order, which is team
        // order for rows in file order.
        std::stable_sort(order.begin(), order.end(), [&ranks](std::size_t a, std::size_t b) { return ranks[a] < ranks[b]; });
        out << "<h2>" << xml(instance.first) << "</h2>\n";
        // The audit cell is added only when pages are on and the row is scored, matching the Audit
        // header that pageHead adds to the scored tables.
        const auto link = [&](const json& row) {
            if (!options.pages || !isScored(row)) {
                return std::string();
            }
            return "<td><a href=\"pages/" + urlSegment(row["team"]) + "/" + urlSegment(row["instance"]) +
                   ".html\">audit</a></td>";
        };
        const std::string pageHead = options.pages ? "<th>Audit</th>" : "";
        // The lowest feasible total; it stays HUGE_VAL when no row is feasible, and then no row is
        // starred.
        double best = HUGE_VAL;
        for (const json& row : instance.second) {
            if (isFeasible(row)) {
                best = std::min(best, totalOf(row));
            }
        }
        for (const bool feasible : {true, false}) {
            bool opened = false;
            for (std::size_t index : order) {
                const json& row = instance.second[index];
                if (!isScored(row) || isFeasible(row) != feasible) {
                    continue;
                }
                if (!opened) {
                    out << (feasible ? "<h3>Feasible</h3>\n" : "<h3>Infeasible</h3>\n")
                        << "<table class=\"" << (feasible ? "feasible" : "infeasible")
                        << "\">\n<tr><th>Rank</th><th>Team</th><th>Total</th><th>Errors</th><th>Warnings</th>"
                        << pageHead << "</tr>\n";
                    opened = true;
                }
                // An exact match with the lowest feasible total, so every feasible row tied at the
                // best total is marked.
                const bool isBest = feasible && totalOf(row) == best;
                out << "<tr" << (isBest ? " class=\"best\"" : "") << "><td class=\"n\">" << ranks[index] << "</td><td>"
                    << xml(row["team"]) << (isBest ? " &#9733;" : "") << "</td><td class=\"n\">"
                    << amountText(totalOf(row)) << "</td><td class=\"n\">" << row["errors"].dump()
                    << "</td><td class=\"n\">" << row["warnings"].dump() << "</td>" << link(row) << "</tr>\n";
            }
            if (opened) {
                out << "</table>\n";
            }
        }
        bool opened = false;
        for (std::size_t index : order) {
            const json& row = instance.second[index];
            if (isScored(row)) {
                continue;
            }
            if (!opened) {
                out << "<h3>Failed</h3>\n<table class=\"failed\">\n<tr><th>Rank</th><th>Team</th><th>Status</th>"
                       "<th>Message</th></tr>\n";
                opened = true;
            }
            out << "<tr><td class=\"n\">" << ranks[index] << "</td><td>" << xml(row["team"]) << "</td><td>"
                << xml(row["status"]) << "</td><td>" << xml(row["message"]) << "</td></tr>\n";
        }
        if (opened) {
            out << "</table>\n";
        }
    }
    out << "</body>\n</html>\n";
}

} // namespace

// Strings compare byte by byte, so e.g. "Zeta" sorts before "alpha".
bool rowBefore(const Row& a, const Row& b) {
    return a.team != b.team ? a.team < b.team : a.instance < b.instance;
}

// The rules are copied from the audit summary, keeping only each rule's count. Iterating the
// parsed summary gives the ids in sorted key order, whatever order the summary text used.
std::string scoredBody(const AuditResult& result) {
    std::ostringstream body;
    body << "\"feasible\":" << (result.feasible ? "true" : "false") << ",\"errors\":" << result.errors
         << ",\"warnings\":" << result.warnings << ",\"rules\":{";
    const json summary = json::parse(auditSummaryJson(result));
    bool first = true;
    for (const auto& rule : summary["rules"].items()) {
        body << (first ? "" : ",") << quoted(rule.key()) << ':' << rule.value()["count"].dump();
        first = false;
    }
    body << "},\"costs\":";
    writeAuditCostsJson(body, result.costs);
    return body.str();
}

// The same nulls and empty rules object that the CSV and HTML writers read as a row without a
// score.
std::string unscoredBody() { return "\"feasible\":null,\"errors\":null,\"warnings\":null,\"rules\":{},\"costs\":null"; }

// The members are written in the order Results.h lists them. Seconds take three decimals, e.g.
// 1.23456 gives 1.235, and a negative value gives null.
std::string rowLine(const std::string& team, const std::string& instance, const std::string& status,
                    const std::string& body, double seconds, const std::string& message) {
    std::ostringstream line;
    line << "{\"team\":" << quoted(team) << ",\"instance\":" << quoted(instance) << ",\"status\":" << quoted(status)
         << ',' << body << ",\"seconds\":";
    if (seconds < 0) {
        line << "null";
    } else {
        line << std::fixed << std::setprecision(3) << seconds;
    }
    line << ",\"message\":" << quoted(message) << '}';
    return line.str();
}

Row makeRow(const std::string& team, const std::string& instance, const std::string& status, const std::string& body,
            double seconds, const std::string& message) {
    return Row{team, instance, rowLine(team, instance, status, body, seconds, message)};
}

bool parseRow(const std::string& line, Row& row) {
    // With exceptions off, text that is not JSON parses to a discarded value, which is not an
    // object and so is rejected here.
    const json parsed = json::parse(line, nullptr, false);
    if (!parsed.is_object() || !parsed.contains("team") || !parsed["team"].is_string() ||
        !parsed.contains("instance") || !parsed["instance"].is_string() || !parsed.contains("status")) {
        return false;
    }
    // The line is stored as it was read, not dumped again, so a row read back is later written out
    // unchanged. The status is checked for presence only, not for its type.
    row = Row{parsed["team"], parsed["instance"], line};
    return true;
}

std::vector<json> parsedRows(const std::vector<Row>& rows) {
    std::vector<json> parsed;
    parsed.reserve(rows.size());
    for (const Row& row : rows) {
        // This parse throws on a line that is not JSON; lines made by rowLine or accepted by
        // parseRow always parse.
        parsed.push_back(json::parse(row.line));
    }
    return parsed;
}

// Competition ranking: a scored row's rank is one more than the count of scored rows that beat it.
// A feasible row beats an infeasible one whatever the totals, and otherwise the lower total wins.
// E.g. feasible totals 10, 10 and 12, one infeasible total of 5 and one failure give ranks 1, 1,
// 3, 4 and 5.
std::vector<long> instanceRanks(const std::vector<json>& rows) {
    std::vector<long> ranks(rows.size());
    long scored = 0;
    for (const json& row : rows) {
        scored += isScored(row) ? 1 : 0;
    }
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const json& row = rows[index];
        if (!isScored(row)) {
            // Every failure gets the rank after all the scored rows, e.g. 5 when four rows are
            // scored.
            ranks[index] = scored + 1;
            continue;
        }
        long better = 0;
        for (const json& other : rows) {
            if (!isScored(other)) {
                continue;
            }
            if (isFeasible(other) != isFeasible(row)) {
                better += isFeasible(other) ? 1 : 0;
            } else if (totalOf(other) < totalOf(row)) {
                ++better;
            }
        }
        ranks[index] = better + 1;
    }
    return ranks;
}

// Counts are gathered per team in one pass, and each instance's ranks are then added to its team's
// rankSum. The sum of totals covers infeasible scored rows as well as feasible ones.
std::vector<Standing> rankTeams(const std::vector<json>& rows, RankBy by) {
    std::map<std::string, std::vector<const json*>> byInstance;
    std::map<std::string, Standing> teams;
    for (const json& row : rows) {
        byInstance[row["instance"]].push_back(&row);
        Standing& team = teams[row["team"]];
        team.team = row["team"];
        ++team.instances;
        if (!isScored(row)) {
            ++team.failed;
        } else {
            team.totalSum += totalOf(row);
            ++(isFeasible(row) ? team.feasible : team.infeasible);
        }
    }
    for (const auto& instance : byInstance) {
        // The rows are copied because instanceRanks takes a vector of values, not pointers.
        std::vector<json> its;
        for (const json* row : instance.second) {
            its.push_back(*row);
        }
        const std::vector<long> ranks = instanceRanks(its);
        for (std::size_t index = 0; index < its.size(); ++index) {
            teams[its[index]["team"]].rankSum += ranks[index];
        }
    }
    // Entries come out of the map in team-name order before the sort.
    std::vector<Standing> standings;
    for (auto& team : teams) {
        standings.push_back(team.second);
    }
    std::stable_sort(standings.begin(), standings.end(), [by](const Standing& a, const Standing& b) {
        if (by == RankBy::Total) {
            const std::size_t aShort = a.infeasible + a.failed;
            const std::size_t bShort = b.infeasible + b.failed;
            if (aShort != bShort) {
                return aShort < bShort;
            }
        } else if (a.rankSum * static_cast<long>(b.instances) != b.rankSum * static_cast<long>(a.instances)) {
            return a.rankSum * static_cast<long>(b.instances) < b.rankSum * static_cast<long>(a.instances);
        }
        // Both rank orders fall back to the lower sum of totals, then to the team name.
        if (a.totalSum != b.totalSum) {
            return a.totalSum < b.totalSum;
        }
        return a.team < b.team;
    });
    return standings;
}

void writeResultFiles(const std::string& directory, const std::vector<Row>& rows, const ResultFileOptions& options) {
    // The rows are parsed once and shared by the three derived writers; results.jsonl is written
    // from the raw lines, so its bytes match the rows exactly.
    const std::vector<json> parsed = parsedRows(rows);
    // Each file is replaced separately, and a throw stops before the files after it.
    writeFile(directory, "results.csv", [&](std::ostream& out) { writeCsv(out, parsed); });
    writeFile(directory, "junit.xml", [&](std::ostream& out) { writeJunit(out, parsed); });
    writeFile(directory, "leaderboard.html", [&](std::ostream& out) { writePage(out, parsed, options); });
    writeFile(directory, "results.jsonl", [&](std::ostream& out) {
        for (const Row& row : rows) {
            out << row.line << '\n';
        }
    });
}

// The columns are right-aligned by setw to widths matching the header; the team name comes last so
// a long name does not shift the other columns.
void writeStandings(std::ostream& out, const std::vector<Standing>& standings) {
    out << "rank  mean-rank  sum-of-totals  feasible  infeasible  failed  team\n";
    for (std::size_t index = 0; index < standings.size(); ++index) {
        const Standing& team = standings[index];
        out << std::setw(4) << index + 1 << std::setw(11) << amountText(team.meanRank()) << std::setw(15)
            << amountText(team.totalSum) << std::setw(10) << team.feasible << std::setw(12) << team.infeasible
            << std::setw(8) << team.failed << "  " << team.team << '\n';
    }
}

} // namespace ZORLAN
