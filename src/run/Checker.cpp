/*
 * Checks that the instance and solution directories exist, then loads and prices the solution,
 * writing diagnostics and the cost report to out and, when files could not be opened, one summary
 * warning on err. Exceptions become exit statuses, each with one line on err after out is flushed.
 * On success the loaded instance is either destroyed or moved to the caller through keep.
 */
#include "run/Checker.h"

#include <exception>
#include <memory>
#include <new>
#include <ostream>

#include <sys/stat.h>

#include "domain/CostModel.h"
#include "evaluate/Instance.h"
#include "output/CostReport.h"
#include "text/Diagnostics.h"
#include "text/InputError.h"

namespace ZORLAN {

// The trailing "/" makes stat fail for a path naming a regular file and turns "" into the root;
// S_ISDIR then rejects any other non-directory.
bool isDataDirectory(const std::string& directory) {
    struct stat status;
    return ::stat((directory + "/").c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

int runChecker(const InputLocation& location, std::ostream& out, std::ostream& err, std::unique_ptr<Instance>* keep) {
    // A mistyped directory would otherwise score as a solution that costs nothing.
    for (const std::string* directory : {&location.instanceDirectory, &location.solutionDirectory}) {
        if (!isDataDirectory(*directory)) {
            err << "checker: data directory not found: " << *directory << std::endl;
            return EXIT_INPUT_ERROR;
        }
    }
    try {
        TextDiagnosticSink sink(out, err);
        LoadOptions options;
        options.recordLines = false; // the checker names no record's line
        options.reportOnly = true;
        auto read = std::make_unique<Instance>();
        // A const view taken before read can be moved into keep; it is used only before that move.
        const Instance& instance = *read;
        writeCostReport(out, loadAndEvaluate(location, sink, *read, options));
        if (!instance.unopened.empty()) {
            // The open-failure lines scroll past; a score of what was read can look like a good one.
            Diagnostic summary;
            summary.kind = DiagnosticKind::FilesNotOpened;
            summary.file =
                location.instanceDirectory == location.solutionDirectory ? location.instanceDirectory : std::string();
            summary.count = static_cast<long long>(instance.unopened.size());
            sink.report(summary);
            err.flush();
        }
        if (keep != nullptr) {
            *keep = std::move(read);
        }
        return EXIT_REPORT_PRINTED;
    } catch (const InputError& error) {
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
