# The sources of the core library, for the main build and the fuzz build alike. Paths are relative
# to the repository root. A new unit of the core is added here, and only here.

# The seven domain units delivered on their own as object modules.
set(CHECKER_DOMAIN_MODULES Flight Rotation Itinerary Segment AirportCapacityTimeWindow AltFlight Airport)
# Those of them compiled into the core; Airport and the capacity window are used through their
# headers only.
set(CHECKER_CORE_MODULES Flight Rotation Itinerary Segment AltFlight)

set(CHECKER_CORE_SOURCES
  # text primitives
  src/TextReader.cpp
  src/DateTimeText.cpp
  src/InputError.cpp
  # domain
  src/Const.cpp
  src/BomHelper.cpp
  src/Aircraft.cpp
  src/TimeInterval.cpp
  # readers, one unit per input file, and their static interface
  src/ScheduleFiles.cpp
  src/RotationFiles.cpp
  src/ItineraryFile.cpp
  src/AircraftFile.cpp
  src/PositionFile.cpp
  src/CostConfigFile.cpp
  src/Distance.cpp
  src/DataManager.cpp
  # cost rules and their static interface
  src/PassengerPass.cpp
  src/OperatingCost.cpp
  src/LocationPenalty.cpp
  src/Costs.cpp
  src/PlainListSearches.cpp
  # a whole run: the load sequence and the evaluation, the checker's run
  src/Instance.cpp
  src/Checker.cpp
  # the audit's feasibility rules, one unit per family, over shared indexes
  src/audit/AuditContext.cpp
  src/audit/InputRules.cpp
  src/audit/RowRules.cpp
  src/audit/AircraftRules.cpp
  src/audit/SeatRules.cpp
  src/audit/ItineraryRules.cpp
  src/audit/PositionRules.cpp
  src/audit/Audit.cpp
  # output: diagnostics, the report, the audit's text and JSON, the HTML page
  src/Diagnostics.cpp
  src/CostReport.cpp
  src/output/AuditText.cpp
  src/output/AuditJson.cpp
  src/output/HtmlReport.cpp)

# Where the core's headers are.
set(CHECKER_CORE_INCLUDE_DIRS src src/audit src/output)
