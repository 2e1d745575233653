// The plan's findings worked out once per instance (auditInstance, as the leaderboard does before
// it starts a child per solution) must mark and count every finding as the audit of each solution
// alone does: same findings, same inherited marks, same verdict.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "InstanceGenerator.h"
#include "audit/Audit.h"
#include "evaluate/Instance.h"
#include "output/AuditJson.h"
#include "text/Diagnostics.h"
#include "text/InputError.h"

#include "AuditRun.h"

namespace {

using namespace ZORLAN;
using audit_run::assembleInstance;
using audit_run::TempDir;
namespace fs = std::filesystem;

std::string json(const AuditResult& result) {
    std::ostringstream out;
    writeAuditJson(out, result);
    return out.str();
}

// Both ways on one data directory, for each set of options; the JSON shows findings, marks,
// counts and verdict. Gives how many findings were inherited, at most.
std::size_t expectAgreement(const std::string& directory) {
    std::size_t inherited = 0;
    const InstanceLoad loaded = loadInstance(directory);
    AuditOptions newOnly;
    newOnly.newOnly = true;
    AuditOptions unmarked;
    unmarked.markInherited = false;
    AuditOptions tight;
    tight.minConnectionMinutes = 90;
    tight.ignoredRules = {"seats"};
    for (const AuditOptions& options : {AuditOptions(), newOnly, unmarked, tight}) {
        const InstanceAudit shared = auditInstance(loaded.instance, options);
        std::string alone;
        std::string withShared;
        try {
            CollectingDiagnosticSink said;
            const Instance run = loadSolution(loaded, directory, said);
            alone = json(auditLoaded(run, said.records, options));
            const AuditResult result = auditLoaded(run, said.records, shared);
            withShared = json(result);
            inherited = std::max(inherited, result.inheritedErrors + result.inheritedWarnings + result.inheritedInfos);
        } catch (const InputError&) {
            continue; // a run-ending error: no audit either way
        }
        EXPECT_EQ(withShared, alone) << directory;
    }
    return inherited;
}

TEST(SharedPlan, MarksAsTheAuditOfEachSolutionAlone) {
    std::vector<fs::path> folders{audit_run::kFeasible, audit_run::kAuditData / "inherited"};
    for (const auto& entry : fs::directory_iterator(audit_run::kRuleFolders)) {
        folders.push_back(entry.path());
    }
    std::size_t inherited = 0;
    for (const fs::path& folder : folders) {
        TempDir data;
        assembleInstance(folder, data.path());
        inherited += expectAgreement(data.path().string());
    }
    // An instance file that cannot be opened is the plan's fault as much as the solution's.
    for (const char* absent : {"rotations.csv", "itineraries.csv"}) {
        TempDir data;
        assembleInstance(audit_run::kFeasible, data.path());
        fs::remove(data.path() / absent);
        inherited += expectAgreement(data.path().string());
    }
    EXPECT_GT(inherited, 0u);
}

// A generated instance: thousands of findings, many of them the plan's own.
TEST(SharedPlan, MarksAsTheAuditOfEachSolutionAloneOnAGeneratedInstance) {
    TempDir data;
    instance_generator::InstanceOptions options;
    options.size = 1;
    options.seed = 7;
    instance_generator::writeInstance(data.path().string(), options);
    EXPECT_GT(expectAgreement(data.path().string()), 0u);
}

} // namespace
