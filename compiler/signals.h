// memo_segnale: places one line-side signal and its four approach marks in
// the track grid.
#ifndef SCENGEN_COMPILER_SIGNALS_H_
#define SCENGEN_COMPILER_SIGNALS_H_

#include <cstdint>

#include "compiler/track_grid.h"

// Puts a Signal at itemCell(posizione) (metres) and packs the values into it:
// value1..value3 = s1..s3 * 10 + d1..d3, value4 = rapp * 10 + sx * 3 + dx,
// signalTime = low byte of the normalised `tempo` when sx is 2, else 0. Writes
// the approach marks (sx * 3 + dx) * 10 + n, n = 1..4, into the cells 2, 4, 6
// and 8 places before it, whatever those cells hold; marks that would fall
// below cell 0 are dropped.
// `tempo` is normalised in place: 1..100 becomes 101, other values stay.
// On an occupied signal cell (or one outside the grid) sets faultCode = 16
// and changes nothing else, `tempo` included; on success faultCode is left
// as it was.
// REQUIRES: the grid is allocated (throws RuntimeFailure otherwise).
void memo_segnale(TrackGrid& grid, int32_t& faultCode, int32_t posizione, int32_t sx, int32_t s1, int32_t s2,
                  int32_t s3, int32_t rapp, int32_t dx, int32_t d1, int32_t d2, int32_t d3, int32_t& tempo);

#endif  // SCENGEN_COMPILER_SIGNALS_H_
