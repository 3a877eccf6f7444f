// The train file compiler: the second half of the compiler procedure. Reads
// the train description and compiles it into the speed-limit and adhesion
// profiles of the grid, the stations (entries 1 upwards, stop cells, approach
// marks), signals, slow-downs and abatement points, and the train-wide values
// of entries 84 and 86 of the scenario record.
#ifndef SCENGEN_COMPILER_TRAIN_COMPILER_H_
#define SCENGEN_COMPILER_TRAIN_COMPILER_H_

#include <cstdint>

#include "compiler/description_source.h"
#include "compiler/scenario_state.h"

// Compiles `train` into `state`. `nextBoardEntry` is the entry that the line
// compiler's next indication board would have taken (80 minus the number of
// boards): stations fill entries 1 upwards and stop with fault 10 on reaching
// it (a value above 80 acts as 80).
//
// Every recorded fault goes through recordFault. On a fault that aborts the
// compile (7, 8, 9, 10, 16..20, 22, 24, or any fault already recorded when a
// signal or slow-down has been placed) the file is removed and the profiles
// are left incomplete. At the end of the file, or on a position beyond the
// grid (fault 15), the file is removed, both profiles are completed up to
// cell cellCount - 3 and the line's kilometric progressives are checked
// (fault 2).
//
// A read failure, a value that does not fit its field, a conversion out of
// range or a grid that is not allocated throws RuntimeFailure; the file is then
// not removed here: the caller's failure handler does it.
void compileTrainFile(ScenarioState& state, DescriptionSource& train, int32_t nextBoardEntry);

#endif  // SCENGEN_COMPILER_TRAIN_COMPILER_H_
