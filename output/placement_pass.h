// The protection placement pass over the finished grid.
#ifndef SCENGEN_OUTPUT_PLACEMENT_PASS_H_
#define SCENGEN_OUTPUT_PLACEMENT_PASS_H_

#include <cstdint>

#include "compiler/scenario_state.h"

// Speed in km/h that a protection point (a LimitPoint cell) imposes.
constexpr int32_t protectionSpeed = 180;

constexpr int32_t kWalkSpeedLimit = 110;  // km/h; slower slow-downs get walk points
constexpr int32_t kWalkInterval = 8;      // cells between two walk points
constexpr int64_t kLookbackReach = 20;    // cells looked back from a warning board
constexpr int64_t kSearchReach = 12;      // cells searched after a slow-down's end

// A protection window before a slow-down start: its candidates are the cells
// `nearest` to `farthest` back from the start, tried nearest first.
struct ProtectionWindow {
  int64_t nearest;
  int64_t farthest;
};
constexpr ProtectionWindow kWindows[] = {{5, 7}, {11, 13}, {18, 20}};

// The smaller of two values; `x` when they are equal.
int32_t minimo(int32_t x, int32_t y);

// Adds protection points (LimitPoint cells, value1 = protectionSpeed) before
// signals up to 20 cells before a slow-down's warning board, in three windows
// before every slow-down start, every 8 cells along a slow-down below
// 110 km/h and before the first signal within 12 cells after a slow-down's
// end. Visits cells 1 to cellCount - 2 once, in order; points placed earlier
// are seen later. Records faults 11, 12 and 13 (faultPosition = cell x 50,
// in metres) and always runs to its end; never reads or writes outside the
// grid and never throws, whatever the cells hold.
// REQUIRES: the grid is allocated (an unallocated grid is left alone).
void runPlacementPass(ScenarioState& state);

#endif  // SCENGEN_OUTPUT_PLACEMENT_PASS_H_
