// audit: which feasibility rule a solution breaks, where and by how much.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "audit/Audit.h"
#include "output/AuditJson.h"
#include "output/AuditText.h"
#include "output/HtmlReport.h"
#include "text/InputError.h"
#include "audit/RuleCatalogue.h"
#include "PageFile.h"
#include "run/ProgramGuards.h"

namespace {

using namespace ZORLAN;

// `head` followed by `body` broken at blanks into lines of at most `width` characters, the
// continuation lines indented by `indent`.
std::string wrapped(std::string head, const std::string& body, std::size_t indent, std::size_t width) {
    std::string text;
    std::string line = std::move(head);
    std::size_t start = 0;
    while (start < body.size()) {
        std::size_t end = body.find(' ', start);
        end = end == std::string::npos ? body.size() : end;
        const std::string word = body.substr(start, end - start);
        // A break happens only when the line already holds a word past the indent. So a word
        // longer than the width still gets a line of its own instead of looping. Example: width
        // 100, line at 95 characters, word of 6: 95 + 1 + 6 = 102 > 100, so the line is emitted
        // first.
        if (line.size() > indent && line.size() + 1 + word.size() > width) {
            text += line + "\n";
            line = std::string(indent, ' ');
        }
        // No blank is added at the indent, because the head is already padded with blanks up to
        // it.
        line += (line.size() > indent ? " " : "") + word;
        // Two blanks in a row give an empty word, which adds a lone blank to the line.
        start = end + 1;
    }
    // The last line is always added, so an empty body gives the head alone with a newline.
    return text + line + "\n";
}

std::string helpFooter() {
    std::string text =
        "Exit status:\n"
        "  0  feasible: no error finding (warnings allowed unless --strict)\n"
        "  1  infeasible: an error finding (with --strict, a warning too; with --new-only, one the plan\n"
        "     does not have)\n"
        "  2  bad input or usage: a file that cannot be opened (rule input.missing-file, still reported\n"
        "     in full), a directory that does not exist, a run-ending input error (one line on standard\n"
        "     error naming file, line and text), a bad option; also output or a page that cannot be\n"
        "     written, and memory that runs out (one line on standard error)\n"
        "\n"
        "How the data is read:\n"
        "  moments       a date plus a time of day; a time with a day suffix lies on a following day, as\n"
        "                the checker reads it (flights.csv: +d adds one day; sol_rotations.csv: d days)\n"
        "  aircraft.csv  its three durations, in minutes, are in this order the range (the longest block\n"
        "                time of one flight), the minimum turn-round time (ground time between two\n"
        "                consecutive flights) and the minimum transit time (ground time at a through-stop\n"
        "                of one multi-leg flight; through-stops cannot be told apart in this data, so it\n"
        "                only gives information)\n"
        "  maintenance   position-start date-start time-end date-end time-limit: the aircraft must stand\n"
        "                at the position when the slot starts and fly nothing during it; the limit is the\n"
        "                most flying minutes it may accumulate from the recovery window's start to the\n"
        "                slot's start\n"
        "  dated flight  a flight number on a date; sol_rotations.csv flies it (a row naming an aircraft)\n"
        "                or cancels it (a row saying \"cancelled\")\n"
        "  connection    the next segment's departure minus the previous segment's arrival, both from\n"
        "                the rows of sol_rotations.csv that fly them\n"
        "  as planned    a finding whose rule and keys the plan's own audit (rotations.csv flown as\n"
        "                planned, itineraries.csv as booked, no disruption) has too: the solution kept it;\n"
        "                counted apart, and out of the verdict with --new-only\n"
        "\n"
        "Rules (--ignore takes these ids, or a family: the part before the dot):\n";
    for (const RuleInfo& rule : kAuditRules) {
        std::string line = "  " + std::string(rule.id);
        // The id is padded to column 32, with at least one blank after a longer id. The severity
        // is padded to column 41, which is also the wrap indent, so the meanings line up under one
        // another.
        line.resize(std::max<std::size_t>(line.size() + 1, 32), ' ');
        line += std::string(severityName(rule.severity));
        line.resize(41, ' ');
        text += wrapped(line, std::string(rule.meaning), 41, 100);
    }
    text += "\nA finding caused by an earlier one is not repeated: no turn-round is judged across a broken\n"
            "chain, no connection across a segment that is not flown.\n";
    return text;
}

// What the command line asks for.
struct Command {
    std::string dataDirectory;
    std::string instanceDirectory;
    std::string solutionDirectory;
    std::string htmlFile;
    AuditOptions options;
    bool json = false;
    bool allItineraries = false;
    bool plan = false;
    // With "info" every finding line is printed.
    std::string minSeverity = "info";
};

void addOptions(CLI::App& app, Command& command) {
    AuditOptions& options = command.options;
    // description("") keeps the validator's own text out of the help.
    const CLI::Validator existingDirectory = CLI::ExistingDirectory.description("");
    app.add_option("DIR", command.dataDirectory,
                   "Directory with the instance and the solution, as the checker reads it")
        ->check(existingDirectory)
        ->type_name("");
    app.add_option("--instance", command.instanceDirectory, "Directory of the nine instance files (default DIR)")
        ->check(existingDirectory)
        ->type_name("DIR");
    app.add_option("--solution", command.solutionDirectory,
                   "Directory of sol_itineraries.csv and sol_rotations.csv (default DIR)")
        ->check(existingDirectory)
        ->type_name("DIR");
    app.add_flag("--json", command.json, "Write one JSON object on standard output instead of text");
    app.add_flag("--all-itineraries", command.allItineraries,
                 "JSON: list every solution itinerary, not only those cancelled, delayed or with an amount");
    app.add_option("--max-findings", options.maxFindings,
                   "List at most N findings of each rule (default " + std::to_string(kDefaultMaxFindings) +
                       "); the others are counted, and the counts and the verdict stay exact")
        ->check(CLI::Validator(
            [](std::string& text) {
                // Only digits are accepted, so a sign, a blank or a fraction is refused before the
                // value is converted. An empty returned string means the value is valid.
                return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos
                           ? std::string()
                           : std::string("is not a whole number of 0 or more: " + text);
            },
            "", "count"))
        ->type_name("N");
    app.add_option("--min-connection", options.minConnectionMinutes,
                   "Shortest passenger connection, in minutes (default 30, MIN_CON_TIME)")
        ->check(CLI::Range(0, 1000000).description(""))
        ->type_name("MIN");
    app.add_option("--max-connection", options.maxConnectionMinutes,
                   "Longest passenger connection, in minutes (default 240, MAX_CON_TIME)")
        ->check(CLI::Range(0, 1000000).description(""))
        ->type_name("MIN");
    // Each argument is split at commas into several rules. allow_extra_args(false) keeps a
    // following positional DIR from being read as another rule.
    app.add_option("--ignore", options.ignoredRules, "Leave these rules (ids, or families such as input) out of the findings and the verdict")
        ->delimiter(',')
        ->allow_extra_args(false)
        ->type_name("RULE[,RULE]")
        ->check(CLI::Validator(
            [](std::string& rule) { return knownRuleName(rule) ? std::string() : "unknown rule " + rule; }, "",
            "rule id"));
    app.add_flag("--strict", options.strict, "Warnings count as errors for the verdict and the exit status");
    app.add_flag("--new-only", options.newOnly,
                 "Findings the plan has too (marked \"as planned\") count for nothing in the verdict and the exit "
                 "status");
    app.add_flag("--plan", command.plan,
                 "Audit the plan itself: rotations.csv flown as planned, itineraries.csv as booked, no disruption "
                 "(no solution files needed, no costs)");
    app.add_option("--min-severity", command.minSeverity, "Text output: leave out finding lines below this severity")
        ->check(CLI::IsMember({"info", "warning", "error"}).description(""))
        ->type_name("warning|error");
    app.add_option("--html", command.htmlFile, "Also write the audit as one self-contained HTML page to FILE")
        ->type_name("FILE");
    app.footer(helpFooter());
}

// What the options cannot check one at a time.
void checkCombination(const Command& command) {
    // This check is made here because each Range validator sees only its own value.
    if (command.options.minConnectionMinutes > command.options.maxConnectionMinutes) {
        throw CLI::ValidationError("--min-connection", "is above --max-connection");
    }
    const bool solutionNeeded = !command.plan;
    // Without DIR, --instance is always required, and --solution is required too unless --plan is
    // given. Example: --instance X alone, without --plan, is refused.
    if (command.dataDirectory.empty() &&
        (command.instanceDirectory.empty() || (solutionNeeded && command.solutionDirectory.empty()))) {
        throw CLI::ValidationError("DIR", "give a data directory, or both --instance and --solution");
    }
    // With both --instance and --solution given, DIR would be read by nothing.
    if (!command.dataDirectory.empty() && !command.instanceDirectory.empty() && !command.solutionDirectory.empty()) {
        throw CLI::ValidationError("DIR", "not used when both --instance and --solution are given");
    }
    if (command.plan && !command.htmlFile.empty()) {
        throw CLI::ValidationError("--html", "not available with --plan");
    }
}

Severity leastSeverity(const std::string& name) {
    // Any other name gives Info. IsMember has already limited the value to these three.
    return name == "error" ? Severity::Error : name == "warning" ? Severity::Warning : Severity::Info;
}

InputLocation locationOf(const Command& command) {
    // Each directory falls back to DIR separately, so DIR plus --solution reads the instance from
    // DIR.
    return InputLocation{command.instanceDirectory.empty() ? command.dataDirectory : command.instanceDirectory,
                         command.solutionDirectory.empty() ? command.dataDirectory : command.solutionDirectory};
}

// Audits, writes the report and ends the process with the audit's exit status; returns only when
// the run fails, after saying why.
void auditAndExit(const Command& command, PageFile* page) {
    const InputLocation location = locationOf(command);
    AuditOptions options = command.options;
    // Cost shares are computed only when a consumer prints them: the JSON output or the page.
    options.costShares = command.json || page != nullptr; // the text report prints none
    options.rotationLists = page != nullptr;              // the page's chart draws them
    // Left to the operating system at exit (see below); still reachable from here meanwhile.
    std::unique_ptr<AuditRun> kept;
    try {
        // built in place, not moved
        kept.reset(new AuditRun(command.plan ? auditPlan(location, options) : auditSolution(location, options)));
        const AuditRun& run = *kept;
        if (command.json) {
            writeAuditJson(std::cout, run.result, AUDIT_VERSION,
                           command.allItineraries ? ItineraryEntries::All : ItineraryEntries::WithAmount);
        } else {
            writeAuditText(std::cout, run.result, leastSeverity(command.minSeverity));
        }
        // The test is made before the page is written. A report that could not be written still
        // gives the bad-input status, even when the page succeeds.
        const bool written = standardOutputWritten();
        if (page != nullptr) {
            std::string problem;
            if (!page->write(run, location, problem)) {
                std::cerr << "audit: cannot write " << command.htmlFile << ": " << problem << std::endl;
                // Returning lets main return, destroying its PageFile, whose destructor removes
                // the unfinished temporary.
                return;
            }
        }
        // Ends the process without destroying `kept`: freeing a large instance and its findings
        // object by object costs more than the system's taking back their pages. The standard
        // streams are flushed as on a return from main.
        std::exit(written ? auditExitStatus(run.result) : EXIT_AUDIT_BAD_INPUT);
    } catch (const InputError& error) {
        // The report printed so far is flushed before the error line, so on a shared terminal it
        // appears first.
        std::cout.flush();
        std::cerr << "audit: " << error.what() << std::endl;
    } catch (const std::bad_alloc&) {
        std::cout.flush();
        std::cerr << "audit: out of memory" << std::endl;
    } catch (const std::exception& error) {
        std::cout.flush();
        std::cerr << "audit: internal error: " << error.what() << std::endl;
    }
}

} // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    installProgramGuards("audit");
    // Reading failures at this stage are given the audit's bad-input status.
    readInputFilesMapped(EXIT_AUDIT_BAD_INPUT);
    CLI::App app{"Audits a solution of the airline disruption-recovery problem: every feasibility rule it\n"
                 "breaks, with file, line and amounts, then the checker's costs and a verdict.",
                 "audit"};
    app.set_version_flag("--version", std::string("audit ") + AUDIT_VERSION);
    app.get_formatter()->column_width(34);
    Command command;
    addOptions(app, command);
    try {
        app.parse(argc, argv);
        checkCombination(command);
    } catch (const CLI::ParseError& error) {
        const int status = app.exit(error);
        // app.exit prints the help, the version or the error, and returns 0 only for the first
        // two. Help that could not be written still ends with the bad-input status.
        return status == 0 && standardOutputWritten() ? EXIT_AUDIT_FEASIBLE : EXIT_AUDIT_BAD_INPUT;
    }

    // The page is written beside FILE and put in its place when complete, so that a run that ends
    // early, or a page cut short, leaves what was at FILE as it was. The path is tried before the
    // audit, so that a bad one fails at once.
    std::unique_ptr<PageFile> page;
    if (!command.htmlFile.empty()) {
        std::string problem;
        // locationOf is used here so that the input check sees the same directories the audit will
        // read.
        page = PageFile::open(command.htmlFile, locationOf(command), problem);
        if (!page) {
            std::cerr << "audit: cannot write " << command.htmlFile << ": " << problem << std::endl;
            return EXIT_AUDIT_BAD_INPUT;
        }
    }
    auditAndExit(command, page.get());
    // This line is reached only when auditAndExit returned, which means the run failed. The page's
    // destructor then removes its temporary.
    return EXIT_AUDIT_BAD_INPUT;
}
