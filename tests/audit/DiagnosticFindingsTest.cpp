// What the readers and the cost rules report becomes findings: one per fact, with the file name
// as the user knows it and the line where there is one; lookups that a rule reports with its own
// line are not repeated.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audit/Audit.h"

namespace {

using ZORLAN::Diagnostic;
using ZORLAN::DiagnosticKind;

// Builds a diagnostic from its kind, file, line, key and optional text, leaving every other field
// at its default.
Diagnostic diagnostic(DiagnosticKind kind, const std::string& file, int line, const std::string& key,
                      const std::string& text = std::string()) {
    Diagnostic made;
    made.kind = kind;
    made.file = file;
    made.line = line;
    made.key = key;
    made.text = text;
    return made;
}

// Renders each finding as "file:line id: message", in the result's order, so one vector comparison
// checks names, lines, rules and texts together.
std::vector<std::string> described(const ZORLAN::AuditResult& result) {
    std::vector<std::string> lines;
    for (const ZORLAN::Finding& finding : result.findings) {
        lines.push_back(std::string(finding.file()) + ":" + std::to_string(finding.line) + " " +
                        std::string(finding.id()) + ": " + std::string(finding.message()));
    }
    return lines;
}

TEST(DiagnosticFindings, OneFindingPerFact) {
    ZORLAN::Instance instance;
    // The instance and solution sit in directories "inst" and "sol". The findings show only the
    // bare file name, while the missing-file message keeps the full path.
    instance.location = ZORLAN::InputLocation{"inst", "sol"};
    Diagnostic fifo = diagnostic(DiagnosticKind::FileNotOpened, "inst/flights.csv", 0, "");
    // The detail is appended to the message in parentheses, after the path.
    fifo.detail = "not a regular file (a FIFO)";
    Diagnostic joined = diagnostic(DiagnosticKind::SeparatorInWord, "inst/position.csv", 1, "separator in a word",
                                   "ORV;A320;0/12/150;1");
    joined.detail = "1 word holds \";\" or \",\"";
    // Ten diagnostics give six findings. The repeated unopened file becomes one finding, and the
    // two undefined distance types become one finding that counts 2. The unknown itinerary and the
    // unknown flown aircraft give none, since their rules report them with a line.
    const std::vector<Diagnostic> diagnostics = {
        fifo,
        joined,
        diagnostic(DiagnosticKind::FileNotOpened, "sol/sol_rotations.csv", 0, ""),
        diagnostic(DiagnosticKind::FileNotOpened, "sol/sol_rotations.csv", 0, ""), // read twice, reported once
        diagnostic(DiagnosticKind::InputWarning, "inst/aircraft.csv", 3, "capacity piece is not a number", "1x"),
        diagnostic(DiagnosticKind::DistanceTypeNotFound, "", 0, "ORVXYZ"),
        diagnostic(DiagnosticKind::DistanceTypeUndefined, "", 0, ""),
        diagnostic(DiagnosticKind::DistanceTypeUndefined, "", 0, ""),
        diagnostic(DiagnosticKind::ItineraryNotFound, "", 0, "9"),      // itinerary.unknown has the line
        diagnostic(DiagnosticKind::FlownAircraftNotFound, "", 0, "A9"), // aircraft.unknown has the line
    };
    const ZORLAN::AuditResult result = ZORLAN::runAudit(instance, diagnostics, ZORLAN::AuditOptions());
    EXPECT_EQ(described(result),
              (std::vector<std::string>{
                  "aircraft.csv:3 input.value-unread: capacity piece is not a number \"1x\"",
                  "dist.csv:0 input.distance-missing: no distance type for the airport pair ORVXYZ (origin and destination "
                  "joined): the passenger costs use none there",
                  "dist.csv:0 input.distance-undefined: 2 downgraded segment(s) fly an airport pair without a distance type: "
                  "priced with the two-letter key",
                  "flights.csv:0 input.missing-file: cannot open inst/flights.csv (not a regular file (a FIFO)); the "
                  "rules that compare with it are skipped",
                  "position.csv:1 input.separator: separator in a word \"ORV;A320;0/12/150;1\": 1 word holds \";\" "
                  "or \",\"",
                  "sol_rotations.csv:0 input.missing-file: cannot open sol/sol_rotations.csv; the rules that compare "
                  "with it are skipped",
              }));
    // Unopened files and unreadable values make the run end with the bad-input status.
    EXPECT_EQ(ZORLAN::auditExitStatus(result), ZORLAN::EXIT_AUDIT_BAD_INPUT);
    // The three errors and three warnings together account for all six findings.
    EXPECT_EQ(result.errors, 3u);
    EXPECT_EQ(result.warnings, 3u);
}

// Without dist.csv every pair fails its lookup: the missing file says it once.
TEST(DiagnosticFindings, MissingDistanceFileIsTheOneFinding) {
    ZORLAN::Instance instance;
    // With dist.csv marked as unopened, the failed lookups add nothing of their own. The one
    // finding comes from the unopened file, though no diagnostic names that file.
    instance.unopened = {ZORLAN::InputFile::Distances};
    const std::vector<Diagnostic> diagnostics = {
        diagnostic(DiagnosticKind::DistanceTypeNotFound, "", 0, "ORVBRK"),
        diagnostic(DiagnosticKind::DistanceTypeUndefined, "", 0, ""),
    };
    const ZORLAN::AuditResult result = ZORLAN::runAudit(instance, diagnostics, ZORLAN::AuditOptions());
    // ASSERT stops the test before findings[0] is read when the count is wrong.
    ASSERT_EQ(result.findings.size(), 1u);
    EXPECT_EQ(result.findings[0].rule, ZORLAN::Rule::InputMissingFile);
    EXPECT_EQ(result.findings[0].file(), "dist.csv");
}

} // namespace
