/*
 * Maps kind codes to names, sizes the grid of 50-metre cells, turns metre positions into cell
 * indices and tests whether a cell can take an item. allocate() sizes the grid once, and from then
 * on at() and contains() guard every access; failOutside() picks between the not-allocated message
 * and the out-of-range one. The free tests read through at(), so a bad index throws unless
 * isFreeInsideGrid screens it first.
 */
#include "compiler/track_grid.h"

#include <cassert>
#include <string>

#include "compiler/conversions.h"
#include "compiler/runtime_failure.h"

const char* cellKindName(uint8_t kind) {
  switch (static_cast<CellKind>(kind)) {
    case CellKind::Empty: return "Empty";
    case CellKind::Signal: return "Signal";
    case CellKind::SlowdownEnd: return "SlowdownEnd";
    case CellKind::SlowdownStart: return "SlowdownStart";
    case CellKind::SlowdownWarning: return "SlowdownWarning";
    case CellKind::WarningRun: return "WarningRun";
    case CellKind::SpeedBoard: return "SpeedBoard";
    case CellKind::StationStop: return "StationStop";
    case CellKind::MountainMark: return "MountainMark";
    case CellKind::LimitPoint: return "LimitPoint";
    case CellKind::LimitPointZero: return "LimitPointZero";
    case CellKind::IndicationBoard: return "IndicationBoard";
  }
  // Codes 7, 8, 9 and any code above 14 fall out of the switch to here.
  return "unused kind";
}

void TrackGrid::allocate(int32_t count) {
  assert(count >= 0);
  // One extra cell makes index count itself valid: a count of 4 gives cells 0 to 4.
  cells.assign(static_cast<size_t>(count) + 1, TrackCell{});
  cellCount = count;
  allocated = true;
}

void TrackGrid::failOutside(int64_t index) const {
  if (!allocated) throw RuntimeFailure("the track grid is used before the route length is read");
  throw RuntimeFailure("cell " + std::to_string(index) + " lies outside the track grid");
}

// Example: p = 100 gives 100 / 50 + 1 = 3.
int32_t itemCell(int32_t p) { return CLng(static_cast<double>(p) / 50 + 1); }

// Example: p = 100 gives cell 2, one below the item rule's cell.
int32_t profileCell(int32_t p) { return CLng(static_cast<double>(p) / 50); }

bool passesBoundCheck(int32_t p, int32_t margin, int32_t cellCount) {
  // The sum is taken as a double, so p near INT32_MAX cannot wrap to a negative value and pass.
  return (static_cast<double>(p) + margin) / 50 <= cellCount;
}

bool isFreeCell(const TrackGrid& grid, int64_t index) {
  uint8_t kind = grid.at(index).kind;
  return kind == static_cast<uint8_t>(CellKind::Empty) || kind == static_cast<uint8_t>(CellKind::MountainMark);
}

bool isFreeInsideGrid(const TrackGrid& grid, int64_t index) {
  // On an unallocated grid this falls through to isFreeCell, whose at() throws.
  if (grid.allocated && !grid.contains(index)) return false;
  return isFreeCell(grid, index);
}
