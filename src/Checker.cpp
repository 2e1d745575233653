#include "Checker.h"

#include <exception>
#include <iostream>
#include <new>

#include "Costs.h"
#include "InputError.h"
#include "Instance.h"

namespace ZORLAN {

void evaluateDataDirectory(const std::string& dataDirectory) {
    const Instance instance = loadInstance(InputLocation::oneDirectory(dataDirectory), processSink());
    evaluateCosts(instance, processSink());
    Costs::PrintResults();
}

int runChecker(const std::string& dataDirectory) {
    try {
        evaluateDataDirectory(dataDirectory);
        return EXIT_REPORT_PRINTED;
    } catch (const InputError& error) {
        std::cout.flush();
        std::cerr << error.what() << std::endl;
        return EXIT_INPUT_ERROR;
    } catch (const std::bad_alloc&) {
        std::cout.flush();
        std::cerr << "checker: out of memory" << std::endl;
        return EXIT_FAILURE_OTHER;
    } catch (const std::exception& error) {
        std::cout.flush();
        std::cerr << "checker: internal error: " << error.what() << std::endl;
        return EXIT_FAILURE_OTHER;
    }
}

} // namespace ZORLAN

#ifndef CHECKER_NO_MAIN
int main(int argc, char** argv) {
    // Diagnostics and trace lines are buffered; the report flushes itself line by line.
    std::ios::sync_with_stdio(false);
    const std::string dataDirectory = argc > 1 ? argv[1] : ".";
    return ZORLAN::runChecker(dataDirectory);
}
#endif
