# The core's layers and their sources, for the main build and the fuzz build alike. Each folder under
# src/ is one layer; a layer includes headers of the layers it USES and of no other (the LayerIncludes
# test holds every file to this table). Paths are relative to the repository root. A new unit of the
# core is added here, and only here.

# The seven domain units delivered on their own as object modules.
set(CHECKER_DOMAIN_MODULES Flight Rotation Itinerary Segment AirportCapacityTimeWindow AltFlight Airport)
# Those of them compiled into the core; Airport and the capacity window are used through their
# headers only.
set(CHECKER_CORE_MODULES Flight Rotation Itinerary Segment AltFlight)

# Lowest first: a layer may use only layers listed before it.
set(CHECKER_LAYERS text domain read price evaluate audit compare output run batch compat)

# text: words, numbers, dates and times as the files write them; input errors; the diagnostics sink;
# the constants and the eleven file names.
set(CHECKER_LAYER_text_USES)
set(CHECKER_LAYER_text_SOURCES
  src/text/TextReader.cpp
  src/text/DateTimeText.cpp
  src/text/InputError.cpp
  src/text/Diagnostics.cpp
  src/text/SideTask.cpp
  src/text/Const.cpp)

# domain: the value classes (five of the object modules are compiled in from CHECKER_CORE_MODULES).
set(CHECKER_LAYER_domain_USES text)
set(CHECKER_LAYER_domain_SOURCES
  src/domain/BomHelper.cpp
  src/domain/Aircraft.cpp
  src/domain/TimeInterval.cpp
  src/domain/CostModel.cpp)

# read: one unit per input file, its grammar at the top.
set(CHECKER_LAYER_read_USES text domain)
set(CHECKER_LAYER_read_SOURCES
  src/read/ScheduleFiles.cpp
  src/read/RotationFiles.cpp
  src/read/ItineraryFile.cpp
  src/read/AircraftFile.cpp
  src/read/PositionFile.cpp
  src/read/DistanceFile.cpp
  src/read/CostConfigFile.cpp)

# price: the cost rules, one family to a unit.
set(CHECKER_LAYER_price_USES text domain read)
set(CHECKER_LAYER_price_SOURCES
  src/price/InitialTrips.cpp
  src/price/LegTable.cpp
  src/price/PassengerPass.cpp
  src/price/OperatingCost.cpp
  src/price/LocationPenalty.cpp)

# evaluate: the load sequence and the evaluation of a whole run.
set(CHECKER_LAYER_evaluate_USES text domain read price)
set(CHECKER_LAYER_evaluate_SOURCES
  src/evaluate/Instance.cpp
  src/evaluate/InputChecks.cpp)

# audit: the feasibility rules, one unit per family, over shared indexes.
set(CHECKER_LAYER_audit_USES text domain read price evaluate)
set(CHECKER_LAYER_audit_SOURCES
  src/audit/Finding.cpp
  src/audit/AuditContext.cpp
  src/audit/InputRules.cpp
  src/audit/DelayFindings.cpp
  src/audit/RowRules.cpp
  src/audit/AircraftRules.cpp
  src/audit/SeatRules.cpp
  src/audit/ItineraryRules.cpp
  src/audit/PositionRules.cpp
  src/audit/Audit.cpp)

# compare: what changed between two audited solutions of one instance.
set(CHECKER_LAYER_compare_USES text domain price evaluate audit)
set(CHECKER_LAYER_compare_SOURCES
  src/compare/Comparison.cpp)

# output: the report, the audit's text and JSON, the HTML page; the comparison's text, JSON and page.
set(CHECKER_LAYER_output_USES text domain price evaluate audit compare)
set(CHECKER_LAYER_output_SOURCES
  src/output/BufferedWriter.cpp
  src/output/AuditText.cpp
  src/output/AuditJson.cpp
  src/output/HtmlText.cpp
  src/output/HtmlChart.cpp
  src/output/HtmlChartDrawing.cpp
  src/output/HtmlReport.cpp
  src/output/CostReport.cpp
  src/output/CompareText.cpp
  src/output/CompareJson.cpp
  src/output/CompareHtml.cpp)

# run: the programs' runs (the checker's), and solutions evaluated and audited in process.
set(CHECKER_LAYER_run_USES text domain evaluate audit output)
set(CHECKER_LAYER_run_SOURCES
  src/run/Checker.cpp
  src/run/ProgramGuards.cpp
  src/run/Evaluation.cpp)

# batch: many solutions at once: the leaderboard's runs in child processes, its result files, the
# Codabench scoring program.
set(CHECKER_LAYER_batch_USES text domain read price evaluate audit output)
set(CHECKER_LAYER_batch_SOURCES
  src/batch/Results.cpp
  src/batch/Leaderboard.cpp
  src/batch/Codabench.cpp)

# compat: the fixed static interfaces DataManager, Distance and Costs, and their process-wide state.
set(CHECKER_LAYER_compat_USES text domain read price evaluate output)
set(CHECKER_LAYER_compat_SOURCES
  src/compat/DataManager.cpp
  src/compat/Distance.cpp
  src/compat/Costs.cpp
  src/compat/CostOperations.cpp
  src/compat/PlainListSearches.cpp)

# Every source of the core, lowest layer first.
set(CHECKER_CORE_SOURCES)
foreach(layer ${CHECKER_LAYERS})
  list(APPEND CHECKER_CORE_SOURCES ${CHECKER_LAYER_${layer}_SOURCES})
endforeach()

# Includes name their layer's folder: "read/Readers.h".
set(CHECKER_CORE_INCLUDE_DIRS src)
