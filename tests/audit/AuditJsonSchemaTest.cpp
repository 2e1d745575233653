// Every kind of JSON document the audit writes validates against docs/audit.schema.json: one per
// fixture folder (every rule, with and without --strict and --new-only), the plan's own audit,
// and a generated instance. The validator is Debian's python3-jsonschema.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "AuditRun.h"
#include "InstanceGenerator.h"

namespace {

using namespace audit_run;

TEST(AuditJsonSchema, EveryDocumentValidates) {
    // The check exits nonzero when Python cannot import jsonschema, so the test is skipped rather
    // than failed on a machine without the package.
    if (std::system("/usr/bin/python3 -c 'import jsonschema' 2>/dev/null") != 0) {
        GTEST_SKIP() << "python3-jsonschema is not installed (make deps-test installs it)";
    }
    TempDir out;
    ASSERT_TRUE(out.ok());
    std::vector<fs::path> documents;
    // Each call runs the audit and saves its standard output as audit-N.json, where N is the count
    // already kept, so the first is audit-0.json and names never collide.
    const auto keep = [&](const std::vector<std::string>& arguments) {
        const RunResult run = runAudit(arguments);
        const fs::path document = out.path() / ("audit-" + std::to_string(documents.size()) + ".json");
        std::ofstream(document) << run.out;
        documents.push_back(document);
    };

    std::vector<fs::path> folders = {kFeasible, kAuditData / "inherited"};
    for (const std::string& name : checker_run::subfolderNames(kRuleFolders)) {
        folders.push_back(kRuleFolders / name);
    }
    for (const fs::path& folder : folders) {
        TempDir data;
        ASSERT_TRUE(data.ok());
        // Each folder is assembled into its own fresh directory, which is then audited three ways:
        // plain, with --strict and --new-only, and with --plan.
        assembleInstance(folder, data.path());
        keep({"--json", data.path().string()});
        keep({"--json", "--strict", "--new-only", data.path().string()});
        keep({"--json", "--plan", data.path().string()});
    }

    TempDir generated;
    ASSERT_TRUE(generated.ok());
    instance_generator::InstanceOptions options;
    options.size = 1;
    options.seed = 5;
    for (const auto& file : instance_generator::generateInstance(options).files) {
        // Binary mode writes the generated content byte for byte.
        std::ofstream(generated.path() / file.name, std::ios::binary) << file.content;
    }
    keep({"--json", generated.path().string()});

    // All documents go to one validator run, after the schema path.
    std::string command = "/usr/bin/python3 " + (fs::path(SOURCE_DIR) / "tests/validate_json.py").string() +
                          " " + (fs::path(SOURCE_DIR) / "docs/audit.schema.json").string();
    for (const fs::path& document : documents) {
        command += " " + document.string();
    }
    const fs::path report = out.path() / "violations.txt";
    // Output and errors both go to violations.txt, which is printed only when the status is
    // nonzero.
    const int status = std::system((command + " > " + report.string() + " 2>&1").c_str());
    EXPECT_EQ(status, 0) << readFile(report);
}

} // namespace
