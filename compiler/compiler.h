// memorizza_dati: the compiler procedure. Reads the line description, then
// the train description, into the grid, the plan and the scenario record, and
// records any fault in faultCode / faultPosition. Any runtime failure inside
// (a read past the end, a number that does not fit, a cell outside the grid)
// becomes fault 25; nothing else escapes but FileError.
#ifndef SCENGEN_COMPILER_COMPILER_H_
#define SCENGEN_COMPILER_COMPILER_H_

#include "compiler/description_source.h"
#include "compiler/scenario_state.h"

// REQUIRES: the scenario record has been reset and faultCode is 0.
void memorizza_dati(ScenarioState& state, DescriptionSource& line, DescriptionSource& train);

#endif  // SCENGEN_COMPILER_COMPILER_H_
