// The line compiler: the first half of the compiler procedure. Reads the line
// description into the grid (gradient profile, mountains, speed boards,
// indication boards), the plan and the line values of the scenario record.
#ifndef SCENGEN_COMPILER_LINE_COMPILER_H_
#define SCENGEN_COMPILER_LINE_COMPILER_H_

#include <cstdint>

#include "compiler/description_source.h"
#include "compiler/scenario_record.h"
#include "compiler/scenario_state.h"

// Compiles the line description. Returns true when the train file is to be
// read next (the file ended, or a position failed the bound check: fault
// 15), false when the compile ended (fault 101, or an abort that deleted the
// file). `nextBoardEntry` receives the lowest entry not taken by a board
// text. Throws RuntimeFailure, which the compiler procedure turns into fault
// 25. REQUIRES: entries 85 and 86 already carry the names.
bool compileLineFile(ScenarioState& state, DescriptionSource& line, int32_t& nextBoardEntry);

// Puts the three kilometric progressives of entries 81..83 in order of
// their start, greatest first, and adds 100 m to the offset of each whose
// flag is 1.
void progressive_ordina(ScenarioRecord& record);

#endif  // SCENGEN_COMPILER_LINE_COMPILER_H_
