// The compiled route: one TrackCell per 50 metres, indices 0 to cellCount.
#ifndef SCENGEN_COMPILER_TRACK_GRID_H_
#define SCENGEN_COMPILER_TRACK_GRID_H_

#include <cstddef>
#include <cstdint>
#include <vector>

// Kind codes of the item a cell holds. Codes 7, 8 and 9 are not used.
enum class CellKind : uint8_t {
  Empty = 0,
  Signal = 1,
  SlowdownEnd = 2,
  SlowdownStart = 3,
  SlowdownWarning = 4,
  WarningRun = 5,
  SpeedBoard = 6,
  StationStop = 10,
  MountainMark = 11,
  LimitPoint = 12,
  LimitPointZero = 13,
  IndicationBoard = 14,
};

// The name of a kind code ("Signal", ...), or "unused kind" for an unused code.
const char* cellKindName(uint8_t kind);

// One 50-metre cell. The item fields (kind, value1..value4, signalTime)
// describe at most one item; the mark and profile fields are independent.
struct TrackCell {
  uint8_t kind = 0;    // CellKind code; 0 when the cell holds no item
  int16_t value1 = 0;  // item values; meaning by kind
  int16_t value2 = 0;
  int16_t value3 = 0;
  int16_t value4 = 0;
  uint8_t signalTime = 0;    // low byte of a signal's time value
  uint8_t approachMark = 0;  // mark before a signal or a station stop
  uint8_t mountainType = 0;  // tunnel type of the span covering the cell
  uint8_t speedLimit = 0;    // speed-limit profile, km/h / 5
  uint8_t gradient = 0;      // gradient profile, per mille + 100 (low 8 bits)
  uint8_t adhesion = 0;      // adhesion profile (low 8 bits)
};

// The grid and its size. Not allocated until the line compiler reads the
// route length; then cellCount + 1 cells, all zero, never resized.
struct TrackGrid {
  std::vector<TrackCell> cells;
  int32_t cellCount = 0;  // the upper index; 0 before allocation
  bool allocated = false;

  // Allocates cellCount + 1 zero cells. REQUIRES: cellCount >= 0.
  void allocate(int32_t count);

  // The cell at `index`. Throws RuntimeFailure when the grid is not
  // allocated or the index lies outside 0..cellCount: nothing is ever read or
  // written outside the grid.
  TrackCell& at(int64_t index) {
    if (!contains(index)) failOutside(index);
    return cells[static_cast<size_t>(index)];
  }
  const TrackCell& at(int64_t index) const {
    if (!contains(index)) failOutside(index);
    return cells[static_cast<size_t>(index)];
  }

  // Whether `index` is a cell of the allocated grid.
  bool contains(int64_t index) const {
    return allocated && index >= 0 && index <= cellCount && static_cast<uint64_t>(index) < cells.size();
  }

 private:
  // Throws the RuntimeFailure of at(); out of line, so that at() is a test
  // and an index wherever it is called, in every fill loop of the compilers.
  [[noreturn]] void failOutside(int64_t index) const;
};

// Cell of an item at metre p: CLng(p / 50 + 1). Metre 0 is cell 1.
int32_t itemCell(int32_t p);
// Cell of a profile value starting at metre p: CLng(p / 50).
int32_t profileCell(int32_t p);

// The bound check: (p + margin) / 50, as a real, is not above cellCount.
// Computed without integer overflow, so a position near the 32-bit limit
// fails the check instead of wrapping around.
bool passesBoundCheck(int32_t p, int32_t margin, int32_t cellCount);

// A cell is free when it holds no item or only a MountainMark.
// REQUIRES: the index is a cell of the grid (throws RuntimeFailure otherwise).
bool isFreeCell(const TrackGrid& grid, int64_t index);

// The free test of the item writers: a cell outside an allocated grid counts
// as occupied, so such a record gets its writer's own fault and nothing is
// written. Throws RuntimeFailure when the grid is not allocated.
bool isFreeInsideGrid(const TrackGrid& grid, int64_t index);

#endif  // SCENGEN_COMPILER_TRACK_GRID_H_
