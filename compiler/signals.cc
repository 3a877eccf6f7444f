#include "compiler/signals.h"

#include "compiler/conversions.h"
#include "compiler/fault_catalogue.h"

void memo_segnale(TrackGrid& grid, int32_t& faultCode, int32_t posizione, int32_t sx, int32_t s1, int32_t s2,
                  int32_t s3, int32_t rapp, int32_t dx, int32_t d1, int32_t d2, int32_t d3, int32_t& tempo) {
  const int32_t i = itemCell(posizione);
  // Decision: a signal cell outside the grid (positions below -75 m) counts as occupied: fault 16.
  if (!isFreeInsideGrid(grid, i)) {
    faultCode = kFaultSignalCellTaken;
    return;
  }

  // The products are formed in 64 bits so that no value of the file can
  // overflow; the 16-bit fields keep the low bits of the exact result.
  TrackCell& cell = grid.at(i);
  cell.kind = static_cast<uint8_t>(CellKind::Signal);
  cell.value4 = lowBits16(int64_t{rapp} * 10 + int64_t{sx} * 3 + dx);
  cell.value1 = lowBits16(int64_t{s1} * 10 + d1);
  cell.value2 = lowBits16(int64_t{s2} * 10 + d2);
  cell.value3 = lowBits16(int64_t{s3} * 10 + d3);

  // Times 1..100 are too short for the simulator; the caller's value changes
  // too, whatever sx is.
  if (tempo >= 1 && tempo <= 100) tempo = 101;
  cell.signalTime = sx == 2 ? lowBits8(tempo) : 0;

  const int64_t markBase = (int64_t{sx} * 3 + dx) * 10;
  for (int n = 1; n <= 4; ++n) {
    const int64_t markCell = int64_t{i} - 2 * n;
    // Decision: approach marks that would fall below cell 0 are dropped; the signal itself stays.
    if (markCell < 0) continue;
    grid.at(markCell).approachMark = lowBits8(markBase + n);
  }
}
