// Fuzz target: the whole compile of a line and a train description, from the
// bytes of the two files to the bytes of the three binary files, in memory.
//
// Input: LINE, then optionally a 0x1E byte and TRAIN, then optionally another
// 0x1E and ROUTE 0x1F TRAINNAME (names the compile command would accept;
// others fall back to the embedded scenario's names). The run is the
// finishing sequence with writeLineData 1: compiler, placement pass, header
// step, and the binary writers into memory. Anything that escapes, any
// sanitizer report and any broken invariant below is a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/compile_command.h"
#include "app/form1.h"
#include "app/report.h"
#include "base/byte_sink.h"
#include "base/windows1252.h"
#include "compiler/conversions.h"
#include "compiler/description_grammar.h"
#include "compiler/description_source.h"
#include "output/binary_writers.h"
#include "output/line_data_format.h"
#include "output/scenario_data_format.h"
#include "output/track_data_format.h"

namespace {

constexpr char kPartSeparator = '\x1e';
constexpr char kNameSeparator = '\x1f';

[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "compile fuzzer: %s\n", what);
  std::abort();
}

void require(bool condition, const char* what) {
  if (!condition) broken(what);
}

// Keeps where the bytes of a file went, not the bytes: a long route's line
// data file is 20 MB. Takes positioned writes as a file does, so that the
// writers take the path they take for a real file.
class ExtentSink : public ByteSink {
 public:
  void write(std::string_view bytes) override {
    extents.push_back({sequential, bytes.size()});
    sequential += bytes.size();
  }
  bool canWriteAt() const override { return true; }
  void writeAt(uint64_t offset, std::string_view bytes) override { extents.push_back({offset, bytes.size()}); }
  // Whether the writes cover 0 .. size exactly once, with no gap or overlap.
  bool tiles(uint64_t size) {
    std::sort(extents.begin(), extents.end());
    uint64_t end = 0;
    for (const auto& [offset, length] : extents) {
      if (offset != end) return false;
      end += length;
    }
    return end == size;
  }
  std::vector<std::pair<uint64_t, uint64_t>> extents;  // offset, length
  uint64_t sequential = 0;
};

// Per coordinate: two seeds (16-bit integers once seeded), the computed
// points 2 .. computedEnd - 1 as reals, every other point empty.
size_t expectedLineDataSize(const TrackPlan& plan) {
  const size_t points = static_cast<size_t>(plan.gridSpan) + 1;
  const size_t seeds = std::min<size_t>(2, points);
  const size_t reals = static_cast<size_t>(std::max(plan.computedEnd - 2, 0));
  const size_t perCoordinate = seeds * (plan.seeded ? line_data::kInteger16Size : line_data::kEmptySize) +
                               reals * line_data::kReal64Size + (points - seeds - reals) * line_data::kEmptySize;
  return 2 * perCoordinate;
}

// Walks the 87 entries of a scenario data file; true when they fill it exactly.
bool scenarioDataIsWellFormed(const std::string& bytes) {
  size_t offset = 0;
  for (size_t entry = 0; entry < scenario_data::kEntryCount; ++entry) {
    if (bytes.size() - offset < scenario_data::kName) return false;
    size_t nameLength = static_cast<uint8_t>(bytes[offset + scenario_data::kNameLength]) |
                        static_cast<size_t>(static_cast<uint8_t>(bytes[offset + scenario_data::kNameLength + 1])) << 8;
    size_t entrySize = scenario_data::kFixedSize + nameLength;
    if (bytes.size() - offset < entrySize) return false;
    offset += entrySize;
  }
  return offset == bytes.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view lineText = input, trainText, names;
  if (size_t cut = lineText.find(kPartSeparator); cut != std::string_view::npos) {
    trainText = lineText.substr(cut + 1);
    lineText = lineText.substr(0, cut);
    if (size_t cut2 = trainText.find(kPartSeparator); cut2 != std::string_view::npos) {
      names = trainText.substr(cut2 + 1);
      trainText = trainText.substr(0, cut2);
    }
  }

  Form1 form;
  form.fileFolder = "/nonexistent-fuzz-folder";  // nothing is written to disk
  form.routeName = "Tarsenna";
  form.trainName = "IR 7713";
  if (size_t cut = names.find(kNameSeparator); cut != std::string_view::npos) {
    std::string route(names.substr(0, cut)), train(names.substr(cut + 1));
    if (namesProblem(route, train).empty()) {
      form.routeName = route;
      form.trainName = train;
    }
  }

  MemoryDescription line("line.txt", std::string(lineText));
  MemoryDescription train("train.txt", std::string(trainText));
  FinishOutcome outcome = finishScenario(form, 1, line, train);

  // The recorded fault is the last diagnostic, and only a diagnostic records one.
  require(form.faultCode == (form.diagnostics.empty() ? 0 : form.diagnostics.back().code),
          "faultCode disagrees with the diagnostics");
  for (const Diagnostic& d : form.diagnostics) require(d.code > 0, "a diagnostic without a fault number");
  require(outcome.headerError == 0 || outcome.headerError == 1250 || outcome.headerError == 1251,
          "unknown header error");
  require(outcome.gridMissing == !form.grid.allocated, "gridMissing disagrees with the grid");

  // What the user is shown must be printable whatever the input held.
  std::ostringstream shown;
  printDiagnostics(shown, form.diagnostics);
  shown << diagnosticsJson(form.diagnostics);

  if (outcome.gridMissing) return 0;
  require(form.grid.cellCount == CLng(static_cast<double>(form.gridSpan) / 50), "grid size differs from the span");
  require(form.grid.cells.size() == static_cast<size_t>(form.grid.cellCount) + 1, "cells and cellCount disagree");
  require(form.plan.allocated && form.plan.gridSpan == form.gridSpan, "plan size differs from the span");
  require(form.plan.computedEnd <= form.gridSpan + 1, "plan points run past the span");
  // A name the scenario data file would have to cut is refused by the
  // compiler, never cut without a word.
  for (const ScenarioEntry& entry : form.record.entries) {
    std::optional<std::string> bytes = encodeWindows1252(entry.name);
    require(bytes && bytes->size() <= kMaxNameBytes, "a name the scenario data file cannot hold");
  }
  if (outcome.headerError != 0) return 0;

  ExtentSink lineData, trackData;
  StringSink scenarioData;
  writeLineDataFile(form.plan, lineData);
  writeScenarioDataFile(form.record, scenarioData);
  writeTrackDataFile(form.grid, trackData);
  require(lineData.tiles(expectedLineDataSize(form.plan)), "line data size or layout");
  require(trackData.tiles(track_data::kRecordSize * form.grid.cells.size()), "track data size or layout");
  require(scenarioDataIsWellFormed(scenarioData.data), "scenario data layout");
  return 0;
}
