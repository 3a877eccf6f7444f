// Decoding of the three binary files back into the structures they were
// written from, for `dump` and `plot`. Every read is checked against the
// file's size first: a short, long or malformed file is refused with a
// message that names the byte offset, never read past its end.
#ifndef SCENGEN_OUTPUT_BINARY_READERS_H_
#define SCENGEN_OUTPUT_BINARY_READERS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/scenario_record.h"
#include "compiler/track_grid.h"
#include "compiler/track_plan.h"

// The three kinds of binary file, told apart by their names.
enum class BinaryFileKind { LineData, ScenarioData, TrackData };

// The kind a file name gives: "..._linea.dat" line data, "....sim" scenario
// data, any other "....dat" track data; nullopt for any other name.
std::optional<BinaryFileKind> binaryFileKindOf(const std::string& path);

// The track data file as a grid: cells 0 to size / 15 - 1. Returns false and
// sets `error` when the size is 0 or not a multiple of the record size.
bool readTrackDataFile(std::string_view bytes, TrackGrid* grid, std::string* error);

// The scenario data file as a record of 87 entries (names decoded from
// Windows-1252 to UTF-8). Returns false and sets `error` when the file ends
// inside an entry or holds bytes after the 87th.
bool readScenarioDataFile(std::string_view bytes, ScenarioRecord* record, std::string* error);

// The line data file: the x elements of points 0 to gridSpan, then the y
// elements, as written.
struct LinePlanElements {
  std::vector<PlanElement> x, y;
  // The real value of an element (integers widened, empty as nullopt).
  static std::optional<double> valueOf(const PlanElement& e);
};

// Returns false and sets `error` on an unknown type code, an element cut by
// the end of the file, or an odd number of elements.
bool readLineDataFile(std::string_view bytes, LinePlanElements* plan, std::string* error);

#endif  // SCENGEN_OUTPUT_BINARY_READERS_H_
