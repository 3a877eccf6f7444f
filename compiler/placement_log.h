// The placement log: for every item put into the track grid, the record that
// caused it (file, line, position) and what the item is to that record, so
// that a fault on an occupied cell can say what stands in the way. The log
// only watches: nothing in the grid or the output depends on it.
#ifndef SCENGEN_COMPILER_PLACEMENT_LOG_H_
#define SCENGEN_COMPILER_PLACEMENT_LOG_H_

#include <cstdint>
#include <string>
#include <vector>

#include "compiler/track_grid.h"

// What an item is to the record that placed it.
enum class ItemRole : uint8_t {
  Signal,
  SlowdownWarning,  // the warning board, kWarningDistance before the start
  SlowdownStart,
  SlowdownEnd,
  WarningRun,  // one of the cells in front of the warning board
  SpeedBoard,
  IndicationBoard,
  StationStop,  // the cell before the platform's end
  Abatement,
  Protection,  // a point of the placement pass, for the record logged with it
};

// The file a record stands in.
enum class LogFile : uint8_t { Line, Train, None };

struct PlacedItem {
  int32_t cell;
  ItemRole role;
  LogFile file;
  int line;            // of the record, 1-based; 0 when none
  int32_t position;    // the record's first value, metres
  const char* record;  // the record's keyword: "rallentamento"
};

struct PlacementLog {
  std::string lineFile;  // display names of the two files
  std::string trainFile;
  std::vector<PlacedItem> items;
  std::vector<int32_t> lastInCell;  // per cell, 1 + the index of its last item; 0 for none
};

// Logs `item`, which now holds its cell.
void logItem(PlacementLog& log, const PlacedItem& item);

// The item that last took `cell`, or nullptr when no logged record did.
const PlacedItem* itemInCell(const PlacementLog& log, int64_t cell);

// What holds `cell`, in words, for a fault that finds it taken: "cell 297 at
// metre 14800 holds the warning board of the slow-down at R_T-.txt:25
// (16000 m), placed 1200 m before it". Falls back on the cell's
// kind when no logged record put it there, and says so for a cell outside
// the grid.
std::string describeCellHolder(const PlacementLog& log, const TrackGrid& grid, int64_t cell);

#endif  // SCENGEN_COMPILER_PLACEMENT_LOG_H_
