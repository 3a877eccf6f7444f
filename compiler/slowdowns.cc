#include "compiler/slowdowns.h"

#include "compiler/conversions.h"
#include "compiler/fault_catalogue.h"

SlowdownCells slowdownCells(int32_t x, int32_t l) {
  // Positions are formed as reals from 64-bit sums: x + l cannot overflow,
  // and every quotient below fits a 32-bit cell index.
  const double warningBase = (static_cast<double>(x) - kWarningDistance) / 50;
  SlowdownCells cells;
  cells.hasWarning = x > kWarningFrom;
  cells.w = CLng(warningBase + 1);
  cells.s = CLng(static_cast<double>(x) / 50 + 1);
  cells.e = CLng(static_cast<double>(int64_t{x} + l) / 50 + 1);
  // Without the +1 of the warning cell the two roundings are independent: for
  // an x that is not a multiple of 50 the run can start on the warning cell
  // itself (which memo_rallentamento refuses) or leave a gap before it.
  cells.r = CLng(warningBase);
  return cells;
}

void memo_rallentamento(TrackGrid& grid, int32_t& faultCode, int32_t x, int32_t v, int32_t l, int32_t f_tt,
                        int32_t f_ta, int32_t d_v) {
  const auto [hasWarning, w, s, e, r] = slowdownCells(x, l);

  // Decision: a target cell outside the grid counts as occupied, so an end cell past cellCount or before cell 0 is
  // fault 19 (a start before cell 0 is 18) and nothing is written.
  if (hasWarning) {
    if (!isFreeInsideGrid(grid, w)) {
      faultCode = kFaultWarningCellTaken;
      return;
    }
  } else {
    f_ta = 0;  // no warning board, so no run in front of it
  }
  if (!isFreeInsideGrid(grid, s)) {
    faultCode = kFaultSlowdownStartTaken;
    return;
  }
  if (!isFreeInsideGrid(grid, e)) {
    faultCode = kFaultSlowdownEndTaken;
    return;
  }

  // The order of the writes matters when s and e are the same cell: the
  // start wins.
  TrackCell& end = grid.at(e);
  end.kind = static_cast<uint8_t>(CellKind::SlowdownEnd);
  if (d_v != 0) end.value2 = lowBits16(d_v);
  TrackCell& start = grid.at(s);
  start.kind = static_cast<uint8_t>(CellKind::SlowdownStart);
  if (d_v != 0) start.value2 = lowBits16(d_v);
  if (hasWarning) {
    TrackCell& warning = grid.at(w);
    warning.kind = static_cast<uint8_t>(CellKind::SlowdownWarning);
    if (d_v != 0) warning.value2 = lowBits16(d_v);
    warning.value1 = lowBits16(v);
  }
  start.value1 = lowBits16(v);
  end.value1 = lowBits16(v);
  start.value3 = lowBits16(f_tt);
  end.value3 = lowBits16(f_tt);

  if (f_ta == 0) return;

  for (int j = 0; j < kWarningRunCells; ++j) {
    if (!isFreeInsideGrid(grid, int64_t{r} - j)) {
      faultCode = kFaultWarningRunTaken;
      return;
    }
  }
  for (int j = 0; j < kWarningRunCells; ++j) {
    TrackCell& run = grid.at(int64_t{r} - j);
    run.kind = static_cast<uint8_t>(CellKind::WarningRun);
    run.value1 = static_cast<int16_t>(j + 1);
    if (d_v != 0) run.value2 = static_cast<int16_t>(j + 1);
  }
}
