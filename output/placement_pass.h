// The protection placement pass over the finished grid.
#ifndef SCENGEN_OUTPUT_PLACEMENT_PASS_H_
#define SCENGEN_OUTPUT_PLACEMENT_PASS_H_

#include "compiler/scenario_state.h"

// Adds protection points before signals near warning boards, before and
// along slow-downs and after their ends; records faults 11, 12 and 13.
// REQUIRES: the grid is allocated.
void runPlacementPass(ScenarioState& state);

#endif  // SCENGEN_OUTPUT_PLACEMENT_PASS_H_
