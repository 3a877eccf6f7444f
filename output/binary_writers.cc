#include "output/binary_writers.h"

#include <stdexcept>

#include "compiler/windows1252.h"
#include "output/byte_encoding.h"
#include "output/line_data_format.h"
#include "output/scenario_data_format.h"
#include "output/track_data_format.h"

namespace {

// Bytes are handed to the sink in blocks of this size or more.
constexpr size_t kBlock = 256 * 1024;

void flushIfFull(std::string& buffer, ByteSink& sink) {
  if (buffer.size() >= kBlock) {
    sink.write(buffer);
    buffer.clear();
  }
}

}  // namespace

void writeLineDataFile(const TrackPlan& plan, ByteSink& sink) {
  std::string buffer;
  buffer.reserve(kBlock + line_data::kReal64Size);
  for (int coordinate = 0; coordinate < 2; ++coordinate) {
    for (int32_t i = 0; i <= plan.gridSpan; ++i) {
      PlanElement e = plan.element(coordinate, i);
      switch (e.type) {
        case PlanElementType::Empty:
          appendU16(buffer, line_data::kEmpty);
          break;
        case PlanElementType::Integer16:
          appendU16(buffer, line_data::kInteger16);
          appendI16(buffer, e.integer);
          break;
        case PlanElementType::Real64:
          appendU16(buffer, line_data::kReal64);
          appendF64(buffer, e.real);
          break;
      }
      flushIfFull(buffer, sink);
    }
  }
  if (!buffer.empty()) sink.write(buffer);
}

void writeScenarioDataFile(const ScenarioRecord& record, ByteSink& sink) {
  std::string buffer;
  for (const ScenarioEntry& e : record.entries) {
    std::optional<std::string> name = encodeWindows1252(e.name);
    // Names come from Windows-1252 files or from names checked on entry.
    if (!name) throw std::logic_error("a name of the scenario record has no Windows-1252 form");
    // The compiler refuses longer texts; the cut keeps the file readable.
    if (name->size() > scenario_data::kMaxNameBytes) name->resize(scenario_data::kMaxNameBytes);
    appendU8(buffer, e.stationType);
    appendI32(buffer, e.startPosition);
    appendI32(buffer, e.endPosition);
    appendI32(buffer, e.position);
    appendU8(buffer, e.flag1);
    appendU16(buffer, static_cast<uint16_t>(name->size()));
    buffer += *name;
    appendI16(buffer, e.setting1);
    appendI16(buffer, e.setting2);
    appendI16(buffer, e.setting3);
    appendI16(buffer, e.setting4);
    appendI16(buffer, e.setting5);
    appendU8(buffer, e.setting6);
    appendU8(buffer, e.stopValue);
    appendU8(buffer, e.flag3);
    appendU8(buffer, e.flag2);
    appendI32(buffer, e.timeSeconds);
  }
  sink.write(buffer);
}

void writeTrackDataFile(const TrackGrid& grid, ByteSink& sink) {
  std::string buffer;
  buffer.reserve(kBlock + track_data::kRecordSize);
  for (const TrackCell& c : grid.cells) {
    appendU8(buffer, c.kind);
    appendI16(buffer, c.value1);
    appendI16(buffer, c.value2);
    appendI16(buffer, c.value3);
    appendI16(buffer, c.value4);
    appendU8(buffer, c.signalTime);
    appendU8(buffer, c.approachMark);
    appendU8(buffer, c.mountainType);
    appendU8(buffer, c.speedLimit);
    appendU8(buffer, c.gradient);
    appendU8(buffer, c.adhesion);
    flushIfFull(buffer, sink);
  }
  if (!buffer.empty()) sink.write(buffer);
}
