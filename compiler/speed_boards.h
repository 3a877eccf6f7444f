// memo_indicatori_v_max: places a maximum-speed board in one cell.
#ifndef SCENGEN_COMPILER_SPEED_BOARDS_H_
#define SCENGEN_COMPILER_SPEED_BOARDS_H_

#include <cstdint>

#include "compiler/track_grid.h"

// Puts a SpeedBoard into cell itemCell(posizione) with the speeds (km/h) of
// categories a, b, c packed as CInt(vXd / 5 + vXs * 20) into value1..value3
// and the stripe counts as strisces * 10 + strisced into value4. Sets
// faultCode = 21 and writes nothing when the cell is not free. Throws
// RuntimeFailure when a packed value does not fit 16 bits or the cell lies
// outside the grid.
void memo_indicatori_v_max(TrackGrid& grid, int32_t& faultCode, int32_t posizione, int32_t vas, int32_t vbs,
                           int32_t vcs, int16_t strisces, int32_t vad, int32_t vbd, int32_t vcd, int16_t strisced);

#endif  // SCENGEN_COMPILER_SPEED_BOARDS_H_
