/*
 * Scores one submission for a Codabench or CodaLab scoring run. It audits the solution in res
 * against the instance in ref, then writes the scores and the audit page under `output`. The costs
 * are written as JSON text by the audit's own writer and parsed back, so scores.json keeps their
 * keys and their order.
 */
#include "batch/Codabench.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <new>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "audit/Audit.h"
#include "output/AuditJson.h"
#include "output/HtmlReport.h"
#include "text/InputError.h"

namespace ZORLAN {

namespace fs = std::filesystem;

int runCodabench(const std::string& input, const std::string& output, std::ostream& err) {
    const InputLocation location{input + "/ref", input + "/res"};
    for (const std::string* directory : {&location.instanceDirectory, &location.solutionDirectory}) {
        // The error_code overload makes a path that cannot be examined count as missing instead of
        // throwing.
        std::error_code error;
        if (!fs::is_directory(*directory, error)) {
            err << "leaderboard: data directory not found: " << *directory << std::endl;
            return 2;
        }
    }
    try {
        const AuditRun run = auditSolution(location, AuditOptions());
        std::ostringstream costsText;
        writeAuditCostsJson(costsText, run.result.costs);
        const nlohmann::ordered_json costs = nlohmann::ordered_json::parse(costsText.str());
        nlohmann::ordered_json scores;
        // "total" is set first so it leads the ordered object, and the loop skips it so it is
        // neither duplicated nor moved.
        scores["total"] = costs["total"];
        for (const auto& line : costs.items()) {
            if (line.key() != "total") {
                scores[line.key()] = line.value();
            }
        }
        scores["feasible"] = run.result.feasible;
        scores["errors"] = run.result.errors;
        fs::create_directories(output);
        std::ofstream scoresFile(output + "/scores.json", std::ios::binary | std::ios::trunc);
        scoresFile << scores.dump(2) << '\n';
        scoresFile.close();
        std::ofstream page(output + "/detailed_results.html", std::ios::binary | std::ios::trunc);
        writeHtmlReport(page, run.instance, run.result,
                        HtmlReportInfo{location.instanceDirectory, location.solutionDirectory});
        page.close();
        // This is checked only after both closes, so a flush that fails on close also counts.
        if (!scoresFile || !page) {
            err << "leaderboard: cannot write to " << output << std::endl;
            return 2;
        }
        // An unopenable file still yields an audit, so both outputs exist before this check
        // returns 2.
        if (auditExitStatus(run.result) == EXIT_AUDIT_BAD_INPUT) {
            err << "leaderboard: a file of the submission or the instance cannot be opened" << std::endl;
            return 2;
        }
        return 0;
    } catch (const InputError& error) {
        err << "leaderboard: " << error.what() << std::endl;
    } catch (const std::bad_alloc&) {
        err << "leaderboard: out of memory" << std::endl;
    } catch (const std::exception& error) {
        err << "leaderboard: " << error.what() << std::endl;
    }
    // This is reached only from the catch blocks above.
    return 2;
}

} // namespace ZORLAN
