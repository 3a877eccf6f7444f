// The header step: checks 1250 and 1251, the stamps 610 and 5121, and the two
// competition codes.
#ifndef SCENGEN_OUTPUT_HEADER_STEP_H_
#define SCENGEN_OUTPUT_HEADER_STEP_H_

#include <cstdint>
#include <string>

#include "compiler/scenario_state.h"

// Returns 0 when both header pairs were written, or the fault 1250 / 1251 at
// which it stopped (the run then reports it and writes no binary file).
// REQUIRES: the grid is allocated.
int32_t runHeaderStep(ScenarioState& state, std::string& codeText);

#endif  // SCENGEN_OUTPUT_HEADER_STEP_H_
