// The state that the compiler, the placement pass, the header step and the
// binary writers share for one run. The run object Form1 owns it.
#ifndef SCENGEN_COMPILER_SCENARIO_STATE_H_
#define SCENGEN_COMPILER_SCENARIO_STATE_H_

#include <cstdint>
#include <string>

#include "compiler/diagnostics.h"
#include "compiler/placement_log.h"
#include "compiler/scenario_record.h"
#include "compiler/track_grid.h"
#include "compiler/track_plan.h"

struct ScenarioState {
  std::string routeName;      // stem of every file name (UTF-8)
  std::string trainName;      // part of every train file name (UTF-8)
  int32_t writeLineData = 0;  // non-zero: build the plan, write the line data file
  int32_t faultCode = 0;      // last recorded fault; 0 for none
  int32_t faultPosition = 0;  // metres
  int32_t routeLength = 0;    // metres, from the line description
  int32_t gridSpan = 0;       // routeLength + 7000 metres
  TrackGrid grid;
  TrackPlan plan;
  ScenarioRecord record;
  Diagnostics diagnostics;  // every fault recorded, with its place
  PlacementLog placements;  // which record put each item into the grid
};

// Records fault `code` the way the system does (faultCode, and faultPosition
// when `hasPosition`) and keeps a diagnostic for it. `mark` and `lineText`
// give the field concerned in `file` (line 0 when none).
void recordFault(ScenarioState& state, int32_t code, bool hasPosition, int32_t position, const std::string& file,
                 FieldMark mark, const std::string& lineText, const std::string& detail = "");

#endif  // SCENGEN_COMPILER_SCENARIO_STATE_H_
