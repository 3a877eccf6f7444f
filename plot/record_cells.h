// Which cells of the track grid each record of a description names: where a
// signal, a board or a slow-down mark went, the cells a profile value holds
// in, the span of a tunnel or a curve, a station's platform and stop cell.
// Worked out from the record's values by the rules the compilers place them
// with, so that a person inspecting a cell can be shown the records behind it.
#ifndef SCENGEN_PLOT_RECORD_CELLS_H_
#define SCENGEN_PLOT_RECORD_CELLS_H_

#include <cstdint>
#include <optional>
#include <vector>

#include "compiler/lint.h"
#include "compiler/scenario_record.h"
#include "compiler/track_grid.h"

// Cells first to last, inclusive.
struct CellRange {
  int64_t first = 0, last = 0;
  bool operator==(const CellRange&) const = default;
};

// For each record of `records` (all of one file, in file order), the cells
// it names, each range cut to the grid's cells 0 to grid.cellCount; empty
// for records that name no cell (scenario-wide values) or lie outside the
// grid. A profile record names the cells from its own cell up to the cell
// before the next record of its kind. A station record names its platform
// and its stop cell, taken from `record` (the n-th station record fills
// entry n) where the compile got that far.
std::vector<std::vector<CellRange>> cellsOfRecords(const DescriptionRecords& records, const TrackGrid& grid,
                                                   const std::optional<ScenarioRecord>& record);

// The metre a record stands at (its first value) for the records placed
// along the line; nullopt for scenario-wide values.
std::optional<int32_t> recordMetre(const DescriptionRecord& record);

#endif  // SCENGEN_PLOT_RECORD_CELLS_H_
