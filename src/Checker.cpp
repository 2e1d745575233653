/*
 * Runs the checker once: load the instance, price it and write the report. The catches turn each
 * kind of failure into one line on `err` and the exit status that Checker.h gives for it.
 */
#include "Checker.h"

#include <exception>
#include <new>
#include <ostream>

#include "CostModel.h"
#include "Diagnostics.h"
#include "InputError.h"
#include "Instance.h"

namespace ZORLAN {

int runChecker(const InputLocation& location, std::ostream& out, std::ostream& err) {
    try {
        TextDiagnosticSink sink(out, err);
        const Instance instance = loadInstance(location, sink);
        writeCostReport(out, evaluateCosts(instance, sink));
        return EXIT_REPORT_PRINTED;
    } catch (const InputError& error) {
        // Flushing `out` first puts the diagnostic lines already written ahead of the error line
        // when both streams reach the same terminal or file.
        out.flush();
        err << error.what() << std::endl;
        return EXIT_INPUT_ERROR;
    } catch (const std::bad_alloc&) {
        out.flush();
        err << "checker: out of memory" << std::endl;
        return EXIT_FAILURE_OTHER;
    } catch (const std::exception& error) {
        out.flush();
        err << "checker: internal error: " << error.what() << std::endl;
        return EXIT_FAILURE_OTHER;
    }
}

} // namespace ZORLAN
