#include "output/placement_pass.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "compiler/conversions.h"
#include "compiler/fault_catalogue.h"
#include "compiler/track_grid.h"

namespace {

constexpr int64_t kLowestLookedSignal = 3;  // a signal needs two cells before it above cell 0

constexpr uint8_t code(CellKind kind) { return static_cast<uint8_t>(kind); }

// Both tests answer false for an index outside the grid, so a candidate or a
// searched cell past either end simply counts as unusable.
bool hasKind(const TrackGrid& grid, int64_t index, CellKind kind) {
  return grid.contains(index) && grid.at(index).kind == code(kind);
}

bool isFree(const TrackGrid& grid, int64_t index) { return grid.contains(index) && isFreeCell(grid, index); }

// Places a protection point in cell `index` for the item in cell `forCell`
// (a signal or a slow-down's start), and logs it as that item's record's.
void placePoint(ScenarioState& state, int64_t index, int64_t forCell) {
  TrackCell& cell = state.grid.at(index);
  cell.kind = code(CellKind::LimitPoint);
  cell.value1 = lowBits16(protectionSpeed);
  PlacedItem point{static_cast<int32_t>(index), ItemRole::Protection, LogFile::None, 0, 0, "rallentamento"};
  if (const PlacedItem* owner = itemInCell(state.placements, forCell)) {
    point.file = owner->file;
    point.line = owner->line;
    point.position = owner->position;
    point.record = owner->record;
  }
  logItem(state.placements, point);
}

// What holds each of `cells`, for a fault that found them all taken.
std::string holders(const ScenarioState& state, const std::vector<int64_t>& cells) {
  std::string text;
  for (int64_t cell : cells) text += "; " + describeCellHolder(state.placements, state.grid, cell);
  return text;
}

// An existing point keeps the lower of its speed and protectionSpeed.
void lowerPoint(TrackGrid& grid, int64_t index) {
  TrackCell& cell = grid.at(index);
  cell.value1 = lowBits16(minimo(protectionSpeed, cell.value1));
}

// faultPosition of a cell: its index times 50, 50 m above the metre of an
// item in it. Wraps like the system's own 32-bit arithmetic.
int32_t faultPositionOf(int64_t cell) { return static_cast<int32_t>(cell * 50); }

// "cell 15, metre 700": the cell and the metre of an item placed in it.
std::string describeCell(int64_t cell) {
  return "cell " + std::to_string(cell) + ", metre " + std::to_string((cell - 1) * 50);
}

void recordPassFault(ScenarioState& state, int32_t faultCode, int64_t cell, const std::string& detail) {
  recordFault(state, faultCode, true, faultPositionOf(cell), "", {}, "", detail);
}

// Protects every signal within kLookbackReach cells before the warning board
// in cell `i`: a new point in one of the two cells before the signal, or an
// existing point there lowered to protectionSpeed; fault 11 otherwise.
void protectSignalsBeforeWarning(ScenarioState& state, int64_t i) {
  TrackGrid& grid = state.grid;
  for (int64_t k = 1; k <= kLookbackReach; ++k) {
    const int64_t d = i - k;
    if (d < kLowestLookedSignal) return;
    if (!hasKind(grid, d, CellKind::Signal)) continue;
    if (isFree(grid, d - 1)) {
      placePoint(state, d - 1, d);
    } else if (isFree(grid, d - 2)) {
      placePoint(state, d - 2, d);
    } else if (hasKind(grid, d - 1, CellKind::LimitPoint)) {
      lowerPoint(grid, d - 1);
    } else if (hasKind(grid, d - 2, CellKind::LimitPoint)) {
      lowerPoint(grid, d - 2);
    } else {
      recordPassFault(
          state, kFaultSignalUnprotected, d,
          "signal " + describeCell(d) + "; warning board " + describeCell(i) + holders(state, {d - 1, d - 2}));
    }
  }
}

// One point in each window before the slow-down start in cell `i`; fault 12
// for a window whose three candidates are all occupied.
void protectWindowsBeforeStart(ScenarioState& state, int64_t i) {
  TrackGrid& grid = state.grid;
  for (const ProtectionWindow& window : kWindows) {
    if (i <= window.farthest) continue;
    bool placed = false;
    for (int64_t back = window.nearest; back <= window.farthest && !placed; ++back) {
      if (isFree(grid, i - back)) {
        placePoint(state, i - back, i);
        placed = true;
      }
    }
    if (placed) continue;
    std::vector<int64_t> candidates;
    for (int64_t back = window.nearest; back <= window.farthest; ++back) candidates.push_back(i - back);
    recordPassFault(state, kFaultWindowTaken, i,
                    "slow-down start " + describeCell(i) + "; window " + std::to_string(window.nearest) + " to " +
                        std::to_string(window.farthest) + " cells back" + holders(state, candidates));
  }
}

// Walks from the slow-down start in cell `i` to its end, a point every
// kWalkInterval cells counted from the point actually placed. Returns the end
// cell, or nullopt when no SlowdownEnd follows.
std::optional<int64_t> walkSlowdown(ScenarioState& state, int64_t i) {
  TrackGrid& grid = state.grid;
  int32_t stepCount = 0;
  int64_t k = i;
  // No SlowdownEnd up to the grid's last index: the walk stops at cellCount and the end search is skipped.
  while (k < grid.cellCount) {
    ++k;
    ++stepCount;
    if (stepCount == kWalkInterval) {
      if (isFree(grid, k)) {
        placePoint(state, k, i);
        stepCount = 0;
      } else if (isFree(grid, k - 1)) {
        placePoint(state, k - 1, i);
        stepCount = 1;
      } else if (isFree(grid, k + 1)) {
        placePoint(state, k + 1, i);
        stepCount = -1;
      } else {
        // stepCount stays at 8 and only grows from here, so this slow-down
        // gets no further walk point.
        recordPassFault(
            state, kFaultWalkTaken, k,
            "walk " + describeCell(k) + "; slow-down start " + describeCell(i) + holders(state, {k, k - 1, k + 1}));
      }
    }
    if (hasKind(grid, k, CellKind::SlowdownEnd)) return k;
  }
  return std::nullopt;
}

// The first SlowdownEnd after the slow-down start in cell `i`: the cell the
// walk would have stopped at.
std::optional<int64_t> findSlowdownEnd(const TrackGrid& grid, int64_t i) {
  for (int64_t cell = i + 1; cell <= grid.cellCount; ++cell)
    if (hasKind(grid, cell, CellKind::SlowdownEnd)) return cell;
  return std::nullopt;
}

// Protects the first signal within kSearchReach cells after the slow-down end
// in cell `t` with a point in one of the two cells before it; fault 13 when
// both are occupied. Never lowers an existing point.
void protectSignalAfterEnd(ScenarioState& state, int64_t t) {
  TrackGrid& grid = state.grid;
  int64_t signalBefore = 0;
  const int64_t lastSearched =
      std::min<int64_t>(t + kSearchReach, grid.cellCount);  // the search never passes cellCount
  for (int64_t searchCell = t; searchCell <= lastSearched; ++searchCell) {
    if (hasKind(grid, searchCell, CellKind::Signal)) {
      signalBefore = searchCell - 1;
      break;
    }
  }
  if (signalBefore <= 0) return;
  if (isFree(grid, signalBefore)) {
    placePoint(state, signalBefore, signalBefore + 1);
  } else if (isFree(grid, signalBefore - 1)) {
    placePoint(state, signalBefore - 1, signalBefore + 1);
  } else {
    recordPassFault(state, kFaultWalkTaken, t,
                    "slow-down end " + describeCell(t) + "; signal " + describeCell(signalBefore + 1) +
                        holders(state, {signalBefore, signalBefore - 1}));
  }
}

void protectSlowdown(ScenarioState& state, int64_t i) {
  protectWindowsBeforeStart(state, i);
  std::optional<int64_t> end;
  if (state.grid.at(i).value1 < kWalkSpeedLimit)
    end = walkSlowdown(state, i);
  else
    end =
        findSlowdownEnd(state.grid, i);  // without a walk, the signal search starts from this slow-down's own end cell
  if (end) protectSignalAfterEnd(state, *end);
}

}  // namespace

int32_t minimo(int32_t x, int32_t y) { return x > y ? y : x; }

void runPlacementPass(ScenarioState& state) {
  TrackGrid& grid = state.grid;
  if (!grid.allocated) return;  // no grid, nothing to protect: the caller decides what the run does then
  const int64_t lastVisited = static_cast<int64_t>(grid.cellCount) - 2;
  for (int64_t i = 1; i <= lastVisited; ++i) {
    if (hasKind(grid, i, CellKind::SlowdownWarning)) protectSignalsBeforeWarning(state, i);
    if (hasKind(grid, i, CellKind::SlowdownStart)) protectSlowdown(state, i);
  }
}
