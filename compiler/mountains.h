// memo_montagna: lays a mountain (tunnel) span over a run of cells.
#ifndef SCENGEN_COMPILER_MOUNTAINS_H_
#define SCENGEN_COMPILER_MOUNTAINS_H_

#include <cstdint>

#include "compiler/track_grid.h"

// Mountains seen during one line compile: their number, and the end of the
// last one, which is all the gap rule needs.
struct MountainState {
  int32_t mountainCount = 0;
  int32_t previousEnd = 0;  // metres; end of mountain mountainCount
};

// Writes `tipo` (less 10, with a MountainMark on every fourth empty cell,
// when above 10; 3 when the span starts 150 m or less after the previous
// one ends) into mountainType of cells CLng(inizio/50) to CLng(fine/50 - 1).
// `tipo` is changed in the caller's variable, as the record's type is.
// Sets no fault; throws RuntimeFailure only when the grid is not allocated.
void memo_montagna(TrackGrid& grid, MountainState& mountains, int32_t inizio, int32_t fine, int32_t& tipo);

#endif  // SCENGEN_COMPILER_MOUNTAINS_H_
