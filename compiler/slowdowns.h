// memo_rallentamento: places one temporary speed restriction (slow-down) in
// the track grid: its warning board, start and end cells and, on request, a
// run of four cells in front of the warning board.
#ifndef SCENGEN_COMPILER_SLOWDOWNS_H_
#define SCENGEN_COMPILER_SLOWDOWNS_H_

#include <cstdint>

#include "compiler/track_grid.h"

// Slow-downs that start within the first kWarningFrom metres get no warning
// board; the others get one kWarningDistance metres before their start.
constexpr int32_t kWarningFrom = 1500;
constexpr int32_t kWarningDistance = 1200;
// Cells of the warning run in front of the warning board.
constexpr int kWarningRunCells = 4;

// The cells of the slow-down that starts at `x` metres and is `l` long:
// warning w, start s, end e and the base r of the warning run (cells r to
// r - 3). w and r exist only when hasWarning.
struct SlowdownCells {
  bool hasWarning;
  int32_t w, s, e, r;
};
SlowdownCells slowdownCells(int32_t x, int32_t l);

// Places the slow-down that starts at `x` metres, with speed `v` (km/h) over
// `l` metres:
//  - end cell CLng((x + l) / 50 + 1): SlowdownEnd, value1 = v, value3 = f_tt;
//  - start cell CLng(x / 50 + 1): SlowdownStart, value1 = v, value3 = f_tt;
//  - when x > 1500, warning cell CLng((x - 1200) / 50 + 1): SlowdownWarning,
//    value1 = v;
//  - when x > 1500 and f_ta != 0, the four cells r, r-1, r-2, r-3 with
//    r = CLng((x - 1200) / 50): WarningRun, value1 = 1..4 (1 nearest the
//    board).
// When d_v != 0 it also goes to value2 of the three cells, and the run cells
// get value2 = value1. Fields not named keep their values.
// Refusals set faultCode and return: 17 (warning cell), 18 (start cell),
// 19 (end cell) before anything is written; 20 (a run cell) after the three
// cells are written. A cell outside the grid is refused like an occupied one.
// On success faultCode is left as it was.
// REQUIRES: the grid is allocated (throws RuntimeFailure otherwise).
void memo_rallentamento(TrackGrid& grid, int32_t& faultCode, int32_t x, int32_t v, int32_t l, int32_t f_tt,
                        int32_t f_ta, int32_t d_v);

#endif  // SCENGEN_COMPILER_SLOWDOWNS_H_
