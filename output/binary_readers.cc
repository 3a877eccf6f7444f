/*
 * Decodes the three binary files the program writes back into the structures they came from.
 * binaryFileKindOf picks the reader from the file name. Each reader checks the bytes left before
 * every fixed-offset read, fills the caller's structure, and on refusal stores a message through
 * failWith and returns false. Only readLineDataFile builds its result apart and assigns it at the
 * end; the other two may leave the structure half filled when they fail.
 */
#include "output/binary_readers.h"

#include "base/byte_encoding.h"
#include "base/strings.h"
#include "base/windows1252.h"
#include "output/line_data_format.h"
#include "output/scenario_data_format.h"
#include "output/track_data_format.h"

namespace {

// Stores the message and returns false, so a reader can refuse in one return statement.
bool failWith(std::string* error, const std::string& message) {
  *error = message;
  return false;
}

}  // namespace

std::optional<BinaryFileKind> binaryFileKindOf(const std::string& path) {
  // Checked before ".dat", which every line data name also ends with: "a_linea.dat" would
  // otherwise be taken as track data.
  if (endsWith(path, "_linea.dat")) return BinaryFileKind::LineData;
  if (endsWith(path, ".sim")) return BinaryFileKind::ScenarioData;
  if (endsWith(path, ".dat")) return BinaryFileKind::TrackData;
  return std::nullopt;
}

bool readTrackDataFile(std::string_view bytes, TrackGrid* grid, std::string* error) {
  using namespace track_data;
  // Refusing the empty file first keeps count at 1 or more, so count - 1 below cannot wrap around.
  if (bytes.empty()) return failWith(error, "the file is empty; a track data file holds at least one 15-byte cell");
  if (bytes.size() % kRecordSize != 0)
    return failWith(error, "the file has " + std::to_string(bytes.size()) +
                               " bytes, not a whole number of 15-byte cells (" +
                               std::to_string(bytes.size() % kRecordSize) + " bytes left over)");
  const size_t count = bytes.size() / kRecordSize;
  // The grid is sized by its last index, count - 1: 45 bytes give count 3, allocate(2), and cells
  // 0 to 2 are filled.
  if (count - 1 > static_cast<size_t>(INT32_MAX)) return failWith(error, "the file holds too many cells");
  grid->allocate(static_cast<int32_t>(count - 1));
  for (size_t i = 0; i < count; ++i) {
    const size_t at = i * kRecordSize;
    TrackCell& c = grid->cells[i];
    c.kind = readU8(bytes, at + kKind);
    c.value1 = readI16(bytes, at + kValue1);
    c.value2 = readI16(bytes, at + kValue2);
    c.value3 = readI16(bytes, at + kValue3);
    c.value4 = readI16(bytes, at + kValue4);
    c.signalTime = readU8(bytes, at + kSignalTime);
    c.approachMark = readU8(bytes, at + kApproachMark);
    c.mountainType = readU8(bytes, at + kMountainType);
    c.speedLimit = readU8(bytes, at + kSpeedLimit);
    c.gradient = readU8(bytes, at + kGradient);
    c.adhesion = readU8(bytes, at + kAdhesion);
  }
  return true;
}

bool readScenarioDataFile(std::string_view bytes, ScenarioRecord* record, std::string* error) {
  using namespace scenario_data;
  size_t at = 0;
  for (size_t index = 0; index < scenario_data::kEntryCount; ++index) {
    const std::string where = "entry " + std::to_string(index) + " (byte " + std::to_string(at) + ")";
    // `at` never passes the end, since each entry is advanced over only after its full size was
    // checked, so the subtraction cannot wrap. This first check covers the bytes up to the name,
    // including its length field.
    if (bytes.size() - at < kName)
      return failWith(error, "the file ends inside " + where + ": it has " + std::to_string(bytes.size()) +
                                 " bytes, 87 entries take at least " +
                                 std::to_string(scenario_data::kEntryCount * kFixedSize));
    const size_t nameLength = readU16(bytes, at + kNameLength);
    // The second check covers the name and the tail after it, so every read below stays inside the
    // file.
    if (bytes.size() - at < kFixedSize + nameLength)
      return failWith(
          error, "the file ends inside " + where + ", whose name is " + std::to_string(nameLength) + " bytes long");
    ScenarioEntry& e = record->entries[index];
    e.stationType = readU8(bytes, at + kStationType);
    e.startPosition = readI32(bytes, at + kStartPosition);
    e.endPosition = readI32(bytes, at + kEndPosition);
    e.position = readI32(bytes, at + kPosition);
    e.flag1 = readU8(bytes, at + kFlag1);
    e.name = decodeWindows1252(bytes.substr(at + kName, nameLength));
    // The tail fields sit after the name, so their offsets are counted from where the name ends.
    const size_t tail = at + kName + nameLength;
    e.setting1 = readI16(bytes, tail + kSetting1);
    e.setting2 = readI16(bytes, tail + kSetting2);
    e.setting3 = readI16(bytes, tail + kSetting3);
    e.setting4 = readI16(bytes, tail + kSetting4);
    e.setting5 = readI16(bytes, tail + kSetting5);
    e.setting6 = readU8(bytes, tail + kSetting6);
    e.stopValue = readU8(bytes, tail + kStopValue);
    e.flag3 = readU8(bytes, tail + kFlag3);
    e.flag2 = readU8(bytes, tail + kFlag2);
    e.timeSeconds = readI32(bytes, tail + kTimeSeconds);
    at = tail + kTailSize;
  }
  // All 87 entries must fill the file exactly; trailing bytes mean a different kind of file.
  if (at != bytes.size())
    return failWith(error, std::to_string(bytes.size() - at) + " bytes follow the 87th entry (from byte " +
                               std::to_string(at) + "): this is no scenario data file");
  return true;
}

std::optional<double> LinePlanElements::valueOf(const PlanElement& e) {
  switch (e.type) {
    case PlanElementType::Empty: return std::nullopt;
    case PlanElementType::Integer16: return static_cast<double>(e.integer);
    case PlanElementType::Real64: return e.real;
  }
  // Reached only for a type value outside the three listed.
  return std::nullopt;
}

bool readLineDataFile(std::string_view bytes, LinePlanElements* plan, std::string* error) {
  std::vector<PlanElement> elements;
  size_t at = 0;
  while (at < bytes.size()) {
    // Each element starts with a 2-byte type code; the sizes below include that code.
    if (bytes.size() - at < 2)
      return failWith(error, "the file ends inside the type code at byte " + std::to_string(at));
    const uint16_t code = readU16(bytes, at);
    PlanElement e;
    size_t size = 0;
    if (code == line_data::kEmpty) {
      size = line_data::kEmptySize;
    } else if (code == line_data::kInteger16) {
      size = line_data::kInteger16Size;
      e.type = PlanElementType::Integer16;
    } else if (code == line_data::kReal64) {
      size = line_data::kReal64Size;
      e.type = PlanElementType::Real64;
    } else {
      return failWith(error, "unknown type code " + std::to_string(code) + " at byte " + std::to_string(at) +
                                 " (element " + std::to_string(elements.size()) + "): expected 0, 2 or 5");
    }
    // The whole element, code and value, must fit before its value is read.
    if (bytes.size() - at < size)
      return failWith(error, "the file ends inside the element at byte " + std::to_string(at));
    if (e.type == PlanElementType::Integer16) e.integer = readI16(bytes, at + 2);
    if (e.type == PlanElementType::Real64) e.real = readF64(bytes, at + 2);
    elements.push_back(e);
    at += size;
  }
  if (elements.empty()) return failWith(error, "the file is empty");
  // The first half of the elements are x and the second half y, so the count must be even.
  if (elements.size() % 2 != 0)
    return failWith(error, "the file holds " + std::to_string(elements.size()) +
                               " elements, an odd number: x and y halves must be equal");
  // For example, 6 elements give x = elements 0 to 2 and y = elements 3 to 5.
  const size_t half = elements.size() / 2;
  plan->x.assign(elements.begin(), elements.begin() + static_cast<std::ptrdiff_t>(half));
  plan->y.assign(elements.begin() + static_cast<std::ptrdiff_t>(half), elements.end());
  return true;
}
