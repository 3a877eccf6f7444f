// Counting what a compile left in the track grid, for the tests.
#ifndef SCENGEN_TESTS_TRACK_CELLS_H_
#define SCENGEN_TESTS_TRACK_CELLS_H_

#include <algorithm>
#include <cstdint>

#include "compiler/track_grid.h"

// The number of cells of the grid that hold an item of `kind`.
inline int countKind(const TrackGrid& grid, CellKind kind) {
  return static_cast<int>(std::count_if(grid.cells.begin(), grid.cells.end(),
                                        [&](const TrackCell& c) { return c.kind == static_cast<uint8_t>(kind); }));
}

#endif  // SCENGEN_TESTS_TRACK_CELLS_H_
