// The three binary files of a scenario, encoded field by field, little-endian.
#ifndef SCENGEN_OUTPUT_BINARY_WRITERS_H_
#define SCENGEN_OUTPUT_BINARY_WRITERS_H_

#include "base/byte_sink.h"
#include "compiler/scenario_record.h"
#include "compiler/track_grid.h"
#include "compiler/track_plan.h"

// The line data file: every x element, then every y element.
void writeLineDataFile(const TrackPlan& plan, ByteSink& sink);
// The scenario data file: the 87 entries in index order.
void writeScenarioDataFile(const ScenarioRecord& record, ByteSink& sink);
// The track data file: cells 0 to cellCount, 15 bytes each.
void writeTrackDataFile(const TrackGrid& grid, ByteSink& sink);

#endif  // SCENGEN_OUTPUT_BINARY_WRITERS_H_
