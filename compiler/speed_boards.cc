#include "compiler/speed_boards.h"

#include "compiler/conversions.h"
#include "compiler/fault_catalogue.h"
#include "compiler/runtime_failure.h"

namespace {

// CInt(d / 5 + s * 20), where s * 20 is 32-bit integer arithmetic: a product
// outside 32 bits is a runtime failure, as is a sum outside 16 bits.
int16_t packSpeeds(int32_t s, int32_t d) {
  int64_t scaled = int64_t{s} * 20;
  if (scaled < INT32_MIN || scaled > INT32_MAX) throw RuntimeFailure("a board speed is too large to pack");
  return CInt(static_cast<double>(d) / 5 + static_cast<double>(scaled));
}

}  // namespace

void memo_indicatori_v_max(TrackGrid& grid, int32_t& faultCode, int32_t posizione, int32_t vas, int32_t vbs,
                           int32_t vcs, int16_t strisces, int32_t vad, int32_t vbd, int32_t vcd, int16_t strisced) {
  int32_t m = itemCell(posizione);
  if (!isFreeCell(grid, m)) {
    faultCode = kFaultSpeedBoardCellTaken;
    return;
  }
  // Written in this order: a packing failure leaves what was written so far,
  // as every runtime failure of the compiler does.
  TrackCell& cell = grid.at(m);
  cell.kind = static_cast<uint8_t>(CellKind::SpeedBoard);
  cell.value1 = packSpeeds(vas, vad);
  cell.value2 = packSpeeds(vbs, vbd);
  cell.value3 = packSpeeds(vcs, vcd);
  int32_t stripes = int32_t{strisces} * 10 + strisced;
  if (stripes < INT16_MIN || stripes > INT16_MAX) throw RuntimeFailure("the stripe counts are too large to pack");
  cell.value4 = static_cast<int16_t>(stripes);
}
