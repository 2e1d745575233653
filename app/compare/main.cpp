// compare: what changed between two solutions of one instance.

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <string>

#include <CLI/CLI.hpp>

#include "audit/Audit.h"
#include "compare/Comparison.h"
#include "output/CompareHtml.h"
#include "output/CompareJson.h"
#include "output/CompareText.h"
#include "text/InputError.h"

namespace {

using namespace ZORLAN;

const char* const kFooter =
    "Exit status:\n"
    "  0  compared (with --fail-if-worse: and NEW is not worse)\n"
    "  1  with --fail-if-worse: NEW's total is higher than BASE's, or NEW has an error finding BASE lacks\n"
    "  2  bad input or usage: a directory that does not exist, a file that cannot be opened, a run-ending\n"
    "     input error (one line on standard error naming the solution, file, line and text), a bad option,\n"
    "     output that cannot be written\n"
    "\n"
    "Findings are matched by rule and keys (aircraft, flight, date, itinerary, cabin, airport), one for\n"
    "one; a finding with no key by its file and message. Inherited findings (the plan's own) are counted\n"
    "apart. Itineraries, flights and airports are ranked by what their change adds to the total\n"
    "(weighted as in the total).\n";

// Command holds the parsed command line. An empty instanceDirectory means the instance is read
// from BASE.
struct Command {
    std::string instanceDirectory;
    std::string baseDirectory;
    std::string candidateDirectory;
    std::string htmlFile;
    bool json = false;
    bool failIfWorse = false;
    CompareOptions options;
};

void addOptions(CLI::App& app, Command& command) {
    const CLI::Validator existingDirectory = CLI::ExistingDirectory.description("");
    app.add_option("BASE", command.baseDirectory, "Directory of the solution compared against")
        ->required()
        ->check(existingDirectory)
        ->type_name("");
    app.add_option("NEW", command.candidateDirectory, "Directory of the solution compared")
        ->required()
        ->check(existingDirectory)
        ->type_name("");
    app.add_option("--instance", command.instanceDirectory, "Directory of the nine instance files (default BASE)")
        ->check(existingDirectory)
        ->type_name("DIR");
    app.add_flag("--json", command.json, "Write one JSON object on standard output instead of text");
    app.add_option("--html", command.htmlFile, "Also write the comparison as one self-contained HTML page to FILE")
        ->type_name("FILE");
    app.add_flag("--fail-if-worse", command.failIfWorse,
                 "Exit with 1 when NEW costs more than BASE or has an error finding BASE lacks");
    // The range starts at 0 because 0 means every entry is listed.
    app.add_option("--top", command.options.top,
                   "Itineraries, flights and airports listed, largest change first (default 20; 0 lists all)")
        ->check(CLI::Range(0, 100000000).description(""))
        ->type_name("N");
    app.footer(kFooter);
}

// Reads, prices and audits one solution; says why and returns nothing when it cannot.
std::unique_ptr<AuditRun> auditOne(const char* name, const InputLocation& location) {
    try {
        // Default options are used, so both solutions are audited under the same rules and limits.
        std::unique_ptr<AuditRun> run(new AuditRun(auditSolution(location, AuditOptions())));
        // A file that cannot be opened is a finding, not an exception, so only those findings are
        // echoed here. They tell the user which file was missing before the solution is dropped.
        if (auditExitStatus(run->result) == EXIT_AUDIT_BAD_INPUT) {
            for (const Finding& finding : run->result.findings) {
                if (finding.rule == Rule::InputMissingFile) {
                    std::cerr << "compare: " << name << ": " << finding.message() << std::endl;
                }
            }
            return nullptr;
        }
        return run;
    } catch (const InputError& error) {
        std::cerr << "compare: " << name << ": " << error.what() << std::endl;
    } catch (const std::bad_alloc&) {
        std::cerr << "compare: out of memory" << std::endl;
    }
    return nullptr;
}

// Written whole or not at all: a page cut short would read as a whole one.
bool writePage(const std::string& path, const AuditRun& base, const AuditRun& candidate,
               const Comparison& comparison, const ComparePageInfo& info) {
    // The page goes straight to the path. A failure is undone by removing whatever was written.
    std::ofstream page(path, std::ios::binary | std::ios::trunc);
    // If the open fails nothing is written, and the test below catches that case as well as a
    // failed write or close.
    if (page) {
        writeCompareHtml(page, base, candidate, comparison, info);
        page.close();
    }
    if (!page) {
        std::remove(path.c_str());
        std::cerr << "compare: cannot write " << path << std::endl;
        return false;
    }
    return true;
}

int compareAndReport(const Command& command) {
    const std::string instance =
        command.instanceDirectory.empty() ? command.baseDirectory : command.instanceDirectory;
    const std::unique_ptr<AuditRun> base = auditOne("BASE", InputLocation{instance, command.baseDirectory});
    // A failed BASE stops the run before NEW is read.
    if (!base) {
        return EXIT_COMPARE_BAD_INPUT;
    }
    const std::unique_ptr<AuditRun> candidate = auditOne("NEW", InputLocation{instance, command.candidateDirectory});
    if (!candidate) {
        return EXIT_COMPARE_BAD_INPUT;
    }
    // The comparison is built once and shared by the text or JSON output and the page.
    const Comparison comparison = compareSolutions(*base, *candidate, command.options);
    if (command.json) {
        writeCompareJson(std::cout, comparison, COMPARE_VERSION);
    } else {
        writeCompareText(std::cout, comparison);
    }
    // The stream is flushed before it is tested, so an error in writing the buffered tail is
    // caught.
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "compare: cannot write standard output" << std::endl;
        return EXIT_COMPARE_BAD_INPUT;
    }
    // The page is written only after standard output succeeded, so a failed report leaves no page.
    if (!command.htmlFile.empty() &&
        !writePage(command.htmlFile, *base, *candidate, comparison,
                   ComparePageInfo{instance, command.baseDirectory, command.candidateDirectory})) {
        return EXIT_COMPARE_BAD_INPUT;
    }
    // worse affects the status only with --fail-if-worse; otherwise any finished comparison exits
    // with EXIT_COMPARED.
    return command.failIfWorse && comparison.worse ? EXIT_COMPARED_WORSE : EXIT_COMPARED;
}

} // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    CLI::App app{"Compares two solutions of one airline disruption-recovery instance: each cost line, the\n"
                 "findings fixed and new, the aircraft whose rotation changed, and the itineraries, flights\n"
                 "and airports whose amounts moved most.",
                 "compare"};
    app.set_version_flag("--version", std::string("compare ") + COMPARE_VERSION);
    app.get_formatter()->column_width(34);
    Command command;
    addOptions(app, command);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help and version give the success status; any other parse error gives bad input.
        return app.exit(error) == 0 ? EXIT_COMPARED : EXIT_COMPARE_BAD_INPUT;
    }
    // InputError and bad_alloc during reading are already caught per solution in auditOne. This
    // handler covers the comparison and the output.
    try {
        return compareAndReport(command);
    } catch (const std::bad_alloc&) {
        std::cerr << "compare: out of memory" << std::endl;
    } catch (const std::exception& error) {
        std::cerr << "compare: internal error: " << error.what() << std::endl;
    }
    return EXIT_COMPARE_BAD_INPUT;
}
