// checker [data-directory]: prices the solution in the directory (default ".") and prints the
// diagnostic lines and the report on standard output. Exit statuses: README, "Exit statuses".
#include <iostream>
#include <string>

#include "Checker.h"

int main(int argc, char** argv) {
    // Diagnostics and trace lines are buffered; the report flushes itself line by line.
    std::ios::sync_with_stdio(false);
    const std::string dataDirectory = argc > 1 ? argv[1] : ".";
    return ZORLAN::runChecker(ZORLAN::InputLocation::oneDirectory(dataDirectory), std::cout, std::cerr);
}
