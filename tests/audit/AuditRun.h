// Running the built audit as users do, and assembling a data directory from the feasible base
// instance and a fault folder's own files.
#ifndef CHECKER_TESTS_AUDITRUN_H
#define CHECKER_TESTS_AUDITRUN_H

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../e2e/CheckerRun.h"

namespace audit_run {

namespace fs = std::filesystem;
using checker_run::readFile;
using checker_run::RunResult;
using checker_run::runProgram;
using checker_run::TempDir;

const fs::path kAuditData = fs::path(TEST_DATA_DIR) / "audit";
const fs::path kFeasible = kAuditData / "feasible";
const fs::path kRuleFolders = kAuditData / "rules";

inline RunResult runAudit(const std::vector<std::string>& arguments) {
    return runProgram(AUDIT_PATH, arguments);
}

// The base instance's eleven files, then the folder's own .csv files over them; the files that
// the folder's "absent" lists are left out.
inline void assembleInstance(const fs::path& folder, const fs::path& target) {
    for (const auto& entry : fs::directory_iterator(kFeasible)) {
        if (entry.path().extension() == ".csv") {
            fs::copy_file(entry.path(), target / entry.path().filename(), fs::copy_options::overwrite_existing);
        }
    }
    if (folder == kFeasible) {
        return;
    }
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".csv") {
            fs::copy_file(entry.path(), target / entry.path().filename(), fs::copy_options::overwrite_existing);
        }
    }
    std::istringstream absent(readFile(folder / "absent"));
    for (std::string name; absent >> name;) {
        fs::remove(target / name);
    }
}

} // namespace audit_run

#endif
