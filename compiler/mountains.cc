#include "compiler/mountains.h"

#include <algorithm>

#include "compiler/conversions.h"
#include "compiler/runtime_failure.h"

void memo_montagna(TrackGrid& grid, MountainState& mountains, int32_t inizio, int32_t fine, int32_t& tipo) {
  bool markEvery4 = false;
  if (tipo > 10) {
    markEvery4 = true;
    tipo -= 10;
  }
  // Only the previous mountain's end is ever read back: no list is kept, so
  // any number of mountains is laid.
  mountains.mountainCount += 1;
  if (mountains.mountainCount > 1 && int64_t{inizio} - mountains.previousEnd <= 150) tipo = 3;
  mountains.previousEnd = fine;

  int32_t first = CLng(static_cast<double>(inizio) / 50);
  int32_t last = CLng(static_cast<double>(fine) / 50 - 1);
  if (first > last) return;
  if (!grid.allocated) throw RuntimeFailure("a mountain is laid before the route length is read");
  // A span reaching past either end of the grid is cut at the grid; the
  // marks still count from the span's own first cell.
  int64_t from = std::max<int64_t>(first, 0);
  int64_t to = std::min<int64_t>(last, grid.cellCount);
  for (int64_t i = from; i <= to; ++i) {
    int64_t n = i - first + 1;
    TrackCell& cell = grid.at(i);
    cell.mountainType = lowBits8(tipo);
    if (markEvery4 && n % 4 == 0 && cell.kind == static_cast<uint8_t>(CellKind::Empty))
      cell.kind = static_cast<uint8_t>(CellKind::MountainMark);
  }
}
