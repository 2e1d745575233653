// checker [data-directory]: prices the solution in the directory (default ".") and prints the
// diagnostic lines and the report on standard output. Exit statuses: README, "Exit statuses".
//
// The one argument is a data directory, so --help, -h and --version are answered only when no
// directory of that name exists; options are recognised by hand for that reason (an option
// library would take them whatever the file system holds, and reject the arguments the checker
// ignores).
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "evaluate/Instance.h"
#include "run/Checker.h"
#include "run/ProgramGuards.h"
#include "text/SideTask.h"

namespace {

const char* const kUsage =
    "Usage: checker [DATA-DIRECTORY]\n"
    "\n"
    "Prices a solution to an airline disruption-recovery problem against its instance and prints\n"
    "nine cost components and their weighted total. DATA-DIRECTORY (default: the current\n"
    "directory) holds the instance and the solution: flights.csv, airports.csv, dist.csv,\n"
    "itineraries.csv, sol_itineraries.csv, rotations.csv, aircraft.csv, sol_rotations.csv,\n"
    "alt_flights.csv, position.csv and config.csv. Further arguments are ignored.\n"
    "\n"
    "Standard output: diagnostic lines (\"Error ...\"), the trace of each delayed itinerary, then\n"
    "the report. Standard error: warnings about values the checker had to choose, and the line\n"
    "of a run-ending error.\n"
    "\n"
    "Exit status:\n"
    "  0  the report was printed; files that could not be opened are reported and left out\n"
    "  1  a run-ending input error, or the data directory does not exist: no report\n"
    "  2  any other failure, such as running out of memory or output that cannot be written\n"
    "\n"
    "For a strict verdict (which feasibility rule a solution breaks, where and by how much), run\n"
    "audit DATA-DIRECTORY: it reads the same files and says whether the solution could be flown.\n"
    "\n"
    "--help, -h and --version are answered only when no directory of that name exists.\n"
    "README.md (in the source tree; installed under share/doc/checker/) gives the file formats and\n"
    "how every figure of the report is formed.\n";

} // namespace

int main(int argc, char** argv) {
    // The reading's second thread is started while the program sets itself up.
    ZORLAN::startSideThread();
    // Diagnostics and trace lines are buffered; the report flushes itself line by line.
    std::ios::sync_with_stdio(false);
    ZORLAN::installProgramGuards("checker");
    ZORLAN::readInputFilesMapped(ZORLAN::EXIT_INPUT_ERROR);
    const std::string dataDirectory = argc > 1 ? argv[1] : ".";
    if (argc == 2 && !ZORLAN::isDataDirectory(dataDirectory)) {
        if (dataDirectory == "--help" || dataDirectory == "-h") {
            std::cout << kUsage;
            return ZORLAN::standardOutputWritten() ? 0 : ZORLAN::EXIT_PROGRAM_FAILURE;
        }
        if (dataDirectory == "--version") {
            std::cout << "checker " << CHECKER_VERSION << '\n';
            return ZORLAN::standardOutputWritten() ? 0 : ZORLAN::EXIT_PROGRAM_FAILURE;
        }
    }
    std::unique_ptr<ZORLAN::Instance> instance;
    const int status =
        ZORLAN::runChecker(ZORLAN::InputLocation::oneDirectory(dataDirectory), std::cout, std::cerr, &instance);
    // Ends the process without destroying `instance` (still reachable from here, so no leak is
    // reported): freeing a large one object by object costs more than the system's taking back its
    // pages. The standard streams are flushed as on a return from main.
    std::exit(ZORLAN::standardOutputWritten() ? status : ZORLAN::EXIT_PROGRAM_FAILURE);
}
