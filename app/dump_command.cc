/*
 * Prints a compiled binary file (track data, scenario data or line data) as an aligned text table
 * or as one JSON object. The kind is chosen from the file name alone. runDumpCommand reads the
 * bytes under a size cap, and dumpBinaryFile parses them with the matching reader and hands the
 * result to the text or JSON printer of that kind. Each pair of printers applies the same row
 * filter unless --all is given, so both forms list the same cells, entries or points. Output goes
 * to a string stream first and reaches `out` only after the parse has succeeded.
 */
#include "app/dump_command.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <utility>
#include <vector>

#include "app/disk_description.h"
#include "app/form1.h"
#include "app/report.h"
#include "base/json_string.h"
#include "base/platform.h"
#include "compiler/description_grammar.h"
#include "output/binary_readers.h"
#include "output/track_data_format.h"

namespace {

// Plan points shown by default: one every this many metres, and every point
// where the element type changes.
constexpr int32_t kPointStep = 100;
// Binary files larger than this are refused: the longest route gives a line
// data file of about 20 MB.
constexpr size_t kMaxBinaryBytes = size_t{256} << 20;

// Right-aligns text in a column of `width`; text already that wide or wider is returned whole, so
// a long value pushes later columns right instead of being cut.
std::string padLeft(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}
// Left-aligns under the same rule: over-wide text is never cut.
std::string padRight(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}
template <typename T>
std::string num(T value) {
  // One-byte fields also print as numbers here, since std::to_string has no char overload and they
  // promote to int.
  return std::to_string(value);
}

// A real as the shortest text that reads back to the same double; JSON has
// no literal for the non-finite values, which a corrupt file could hold.
std::string jsonReal(double value) {
  if (!std::isfinite(value)) return "null";
  char buffer[32];
  // to_chars without a precision gives the shortest text that reads back to the same double, and
  // the buffer is ample for any double in that form.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string fixedReal(double value) {
  char buffer[48];
  // Six decimals are always printed; if a huge value does not fit, snprintf truncates it to the
  // buffer instead of writing past it.
  std::snprintf(buffer, sizeof buffer, "%.6f", value);
  return buffer;
}

std::string clockText(int64_t seconds) {
  char buffer[32];
  // A negative count prints as a minus sign and its magnitude, so -3725 gives -01:02:05; hours do
  // not wrap at 24, so 90000 gives 25:00:00.
  const int64_t s = seconds < 0 ? -seconds : seconds;
  std::snprintf(buffer, sizeof buffer, "%s%02lld:%02lld:%02lld", seconds < 0 ? "-" : "",
                static_cast<long long>(s / 3600), static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
  return buffer;
}

// ----- track data -----

bool cellHoldsItemOrMark(const TrackCell& c) {
  // The profile fields (speed, gradient, adhesion) are left out here; profileChanges decides about
  // them, so a cell is shown for either reason.
  return c.kind != 0 || c.value1 != 0 || c.value2 != 0 || c.value3 != 0 || c.value4 != 0 || c.signalTime != 0 ||
         c.approachMark != 0 || c.mountainType != 0;
}

bool profileChanges(const TrackGrid& grid, size_t i) {
  // Cell 0 has no previous cell, so it always counts as a change and the first profile is always
  // listed.
  if (i == 0) return true;
  const TrackCell& a = grid.cells[i - 1];
  const TrackCell& b = grid.cells[i];
  return a.speedLimit != b.speedLimit || a.gradient != b.gradient || a.adhesion != b.adhesion;
}

// What the values of a cell mean for its kind, in words and units.
std::string cellMeaning(const TrackCell& c, size_t index) {
  std::string out;
  auto speedPair = [](int16_t packed) {
    // Hundreds: the s side in units of 5 km/h; last two digits: the d side.
    const int s = packed / 100 * 5, d = packed % 100 * 5;
    return (s ? num(s) : std::string("-")) + "/" + (d ? num(d) : std::string("-"));
  };
  // A kind outside CellKind matches no case and leaves the meaning empty, apart from the header
  // and marks appended below.
  switch (static_cast<CellKind>(c.kind)) {
    case CellKind::Signal:
      out = "signal";
      if (c.signalTime != 0) out += ", time " + num(c.signalTime);
      break;
    case CellKind::SlowdownEnd: out = "slow-down end, " + num(c.value1) + " km/h"; break;
    case CellKind::SlowdownStart: out = "slow-down start, " + num(c.value1) + " km/h"; break;
    case CellKind::SlowdownWarning: out = "slow-down warning board, " + num(c.value1) + " km/h"; break;
    case CellKind::WarningRun: out = "warning run " + num(c.value1) + " of 4"; break;
    case CellKind::SpeedBoard:
      // value4 holds two stripe counts as tens and units, so 32 prints as 3/2.
      out = "speed board a " + speedPair(c.value1) + ", b " + speedPair(c.value2) + ", c " + speedPair(c.value3) +
            " km/h (left/right side), stripes " + num(c.value4 / 10) + "/" + num(c.value4 % 10);
      break;
    case CellKind::StationStop: out = "station stop, entry " + num(c.value1); break;
    case CellKind::MountainMark: out = "tunnel mark"; break;
    case CellKind::LimitPoint: out = "protection/limit point, " + num(c.value1) + " km/h"; break;
    case CellKind::LimitPointZero: out = "limit point, zero"; break;
    case CellKind::IndicationBoard: out = "indication board, text in entry " + num(c.value1); break;
    case CellKind::Empty: break;
  }
  // Cell 1's value1 and value2 are shown as the header stamp and code in addition to whatever its
  // kind means.
  if (index == 1)
    out += std::string(out.empty() ? "" : "; ") + "header: stamp " + num(c.value1) + ", code " + num(c.value2);
  // Each addition gets "; " only when text is already there, so a meaning never starts with a
  // separator.
  if (c.approachMark != 0) out += std::string(out.empty() ? "" : "; ") + "approach mark " + num(c.approachMark);
  if (c.mountainType != 0) out += std::string(out.empty() ? "" : "; ") + "tunnel type " + num(c.mountainType);
  return out;
}

void dumpTrackText(const std::string& file, size_t bytes, const TrackGrid& grid, bool all, std::ostream& out) {
  out << file << ": track data file, " << bytes << " bytes, " << grid.cells.size() << " cells (0 to " << grid.cellCount
      << "), " << track_data::kRecordSize << " bytes each\n";
  out << (all ? "Every cell." : "Cells with an item or a mark, and cells where a profile changes (--all: every cell).")
      << " 'item m': an item in cell k stands at metre 50(k-1);\n"
         "the profiles of cell k hold from metre 50k. speed in km/h, gradient in per mille.\n\n";
  out << padLeft("cell", 6) << padLeft("item m", 9) << "  " << padRight("kind", 16) << padLeft("value1", 7)
      << padLeft("value2", 7) << padLeft("value3", 7) << padLeft("value4", 7) << padLeft("time", 5)
      << padLeft("mark", 5) << padLeft("tunnel", 7) << padLeft("speed", 6) << padLeft("grad", 5) << padLeft("adh", 5)
      << "  meaning\n";
  for (size_t i = 0; i < grid.cells.size(); ++i) {
    const TrackCell& c = grid.cells[i];
    // Without --all a cell is skipped only when it holds no item or mark and its profile equals
    // the previous cell's; the JSON printer uses the same test.
    if (!all && !cellHoldsItemOrMark(c) && !profileChanges(grid, i)) continue;
    // The item column is 50(i-1) metres, so cell 3 shows 100; cell 0 has no item position and
    // shows "-".
    out << padLeft(num(i), 6) << padLeft(i == 0 ? std::string("-") : num((static_cast<int64_t>(i) - 1) * 50), 9) << "  "
        << padRight(c.kind == 0 ? "-" : cellKindName(c.kind), 16) << padLeft(num(c.value1), 7)
        << padLeft(num(c.value2), 7) << padLeft(num(c.value3), 7) << padLeft(num(c.value4), 7)
        << padLeft(num(c.signalTime), 5) << padLeft(num(c.approachMark), 5) << padLeft(num(c.mountainType), 7)
        << padLeft(num(c.speedLimit * 5), 6) << padLeft(num(c.gradient - 100), 5) << padLeft(num(c.adhesion), 5);
    const std::string meaning = cellMeaning(c, i);
    if (!meaning.empty()) out << "  " << meaning;
    out << "\n";
  }
}

void dumpTrackJson(const std::string& file, size_t bytes, const TrackGrid& grid, bool all, std::ostream& out) {
  out << "{\"file\":" << jsonString(file) << ",\"type\":\"track data\",\"bytes\":" << bytes
      << ",\"cellCount\":" << grid.cellCount << ",\"all\":" << (all ? "true" : "false") << ",\"cells\":[";
  bool first = true;
  for (size_t i = 0; i < grid.cells.size(); ++i) {
    const TrackCell& c = grid.cells[i];
    if (!all && !cellHoldsItemOrMark(c) && !profileChanges(grid, i)) continue;
    // JSON carries the stored values without the x5 speed and -100 gradient scaling of the text
    // table; int{} makes one-byte fields print as numbers rather than characters.
    out << (first ? "" : ",") << "\n{\"cell\":" << i << ",\"kind\":" << int{c.kind}
        << ",\"kindName\":" << jsonString(cellKindName(c.kind)) << ",\"value1\":" << c.value1
        << ",\"value2\":" << c.value2 << ",\"value3\":" << c.value3 << ",\"value4\":" << c.value4
        << ",\"signalTime\":" << int{c.signalTime} << ",\"approachMark\":" << int{c.approachMark}
        << ",\"mountainType\":" << int{c.mountainType} << ",\"speedLimit\":" << int{c.speedLimit}
        << ",\"gradient\":" << int{c.gradient} << ",\"adhesion\":" << int{c.adhesion} << "}";
    first = false;
  }
  out << "\n]}\n";
}

// ----- scenario data -----

bool entryHoldsSomething(const ScenarioEntry& e) {
  // The name is tested too, so an entry whose only content is text counts as holding something.
  return e.stationType != 0 || e.startPosition != 0 || e.endPosition != 0 || e.position != 0 || e.flag1 != 0 ||
         !e.name.empty() || e.setting1 != 0 || e.setting2 != 0 || e.setting3 != 0 || e.setting4 != 0 ||
         e.setting5 != 0 || e.setting6 != 0 || e.stopValue != 0 || e.flag3 != 0 || e.flag2 != 0 || e.timeSeconds != 0;
}

// The use of an entry, by its index (and, below 81, by what it holds).
std::string entryRole(const ScenarioEntry& e, size_t index) {
  // These indices have fixed roles whatever they hold; entry 0 is always called unused.
  switch (index) {
    case 0: return "unused";
    case kProgressiveTre: return "kilometric progressive (greatest start)";
    case kProgressiveDue: return "kilometric progressive";
    case kProgressiveUno: return "kilometric progressive (smallest start)";
    case kRouteEntry: return "braked mass %, route length, cars";
    case kRouteNameEntry: return "route name, backgrounds, header stamp and code";
    case kTrainNameEntry: return "train name, signal repetition, sand, clock";
  }
  // The name is cleared on a copy to ask whether anything besides the name is set: an entry whose
  // only content is its name is board text.
  ScenarioEntry nameless = e;
  nameless.name.clear();
  if (!entryHoldsSomething(nameless) && !e.name.empty()) return "indication board text";
  // Any other entry with a non-zero field or a name is taken as a station.
  if (!entryHoldsSomething(e)) return "empty";
  return "station";
}

const char* stationTypeWords(uint8_t type) {
  // The terminus and both-sides tests come before the kNoStopType threshold, so those two types
  // keep their stop-cell wording even at or above it.
  if (isTerminusType(type)) return "terminus, with a stop cell";
  if (isPlatformBothSidesType(type)) return "platform on both sides, with a stop cell";
  if (type >= kNoStopType) return "no stop cell: passed";
  return "with a stop cell";
}

// The fields of an entry that its role gives no name, when they hold
// something: a hand-made or damaged file may use them.
std::string unnamedFields(const ScenarioEntry& e, std::initializer_list<const char*> named) {
  auto isNamed = [&](const char* field) {
    for (const char* n : named)
      if (std::string_view(n) == field) return true;
    return false;
  };
  // Every field is widened to int64_t so all of them can be compared with zero and printed the
  // same way.
  const std::pair<const char*, int64_t> fields[] = {{"stationType", e.stationType},
                                                    {"startPosition", e.startPosition},
                                                    {"endPosition", e.endPosition},
                                                    {"position", e.position},
                                                    {"flag1", e.flag1},
                                                    {"setting1", e.setting1},
                                                    {"setting2", e.setting2},
                                                    {"setting3", e.setting3},
                                                    {"setting4", e.setting4},
                                                    {"setting5", e.setting5},
                                                    {"setting6", e.setting6},
                                                    {"stopValue", e.stopValue},
                                                    {"flag3", e.flag3},
                                                    {"flag2", e.flag2},
                                                    {"timeSeconds", e.timeSeconds}};
  std::string out;
  for (const auto& [field, value] : fields)
    if (value != 0 && !isNamed(field)) out += std::string("  ") + field + " " + num(value);
  return out.empty() ? "" : "    other fields:" + out + "\n";
}

// One entry in words: the values named for what its index holds.
void describeEntry(const ScenarioEntry& e, size_t index, std::ostream& out) {
  out << "entry " << index << ": " << entryRole(e, index);
  // Any index from kProgressiveTre to kProgressiveUno inclusive is shown as a progressive entry,
  // with values read straight from the entry.
  if (index >= static_cast<size_t>(kProgressiveTre) && index <= static_cast<size_t>(kProgressiveUno)) {
    out << "\n    start " << progressiveStart(e) << " m, offset " << progressiveOffset(e) << " m, flag "
        << progressiveFlag(e) << "\n"
        << unnamedFields(e, {"startPosition", "endPosition", "position"});
    return;
  }
  ScenarioRecord one;  // the accessors address a record: put the entry where its index says
  one.entries[index] = e;
  switch (index) {
    case kRouteEntry:
      out << "\n    route length " << routeLengthOf(one) << " m, braked mass " << brakedMassPercent(one) << " %, cars "
          << carCount(one) << "\n"
          << unnamedFields(e, {"startPosition", "endPosition", "position"});
      return;
    case kRouteNameEntry:
      out << ", name " << jsonString(e.name) << "\n    backgrounds: uno " << backgroundUno(one) << ", due "
          << backgroundDue(one) << ", tre " << backgroundTre(one) << "; header stamp " << headerStampOf(one)
          << ", weighted competition code " << weightedCodeOf(one) << "\n"
          << unnamedFields(e, {"startPosition", "endPosition", "position", "setting1", "timeSeconds"});
      return;
    case kTrainNameEntry:
      out << ", name " << jsonString(e.name) << "\n    signal repetition " << repetitionStart(one) << " to "
          << repetitionEnd(one) << " m, " << repetitionCodes(one) << " codes; sand " << sandOf(one) << "; clock "
          << clockText((int64_t{clockHours(one)} * 60 + clockMinutes(one)) * 60 + clockSeconds(one)) << " ("
          << clockHours(one) << " h " << clockMinutes(one) << " min " << clockSeconds(one) << " s)\n"
          << unnamedFields(
                 e, {"startPosition", "endPosition", "position", "setting1", "setting3", "setting4", "setting5"});
      return;
  }
  // Only stations and board text have a layout of their own; any other entry prints its name, if
  // it has one, and every non-zero field.
  const std::string role = entryRole(e, index);
  if (role == "station") {
    // The station values 4 to 12 are printed as read, without interpretation.
    out << ", name " << jsonString(e.name) << "\n    position " << e.position << " m, type " << int{e.stationType}
        << " (" << stationTypeWords(e.stationType) << "), platform " << e.startPosition << " to " << e.endPosition
        << " m, time " << clockText(e.timeSeconds) << " (" << e.timeSeconds << " s), held " << int{stopSeconds(e)}
        << " s\n    values 4-6: " << int{stationValue4(e)} << " " << int{stationValue5(e)} << " "
        << int{stationValue6(e)} << "; values 7-9: " << stationValue7(e) << " " << stationValue8(e) << " "
        << int{stationValue9(e)} << "; values 10-12: " << stationValue10(e) << " " << stationValue11(e) << " "
        << stationValue12(e) << " (the record's values, stored for the simulator)\n";
    return;
  }
  if (role == "indication board text") {
    out << ", text " << jsonString(e.name) << "\n";
    return;
  }
  out << (e.name.empty() ? "" : ", name " + jsonString(e.name)) << "\n" << unnamedFields(e, {});
}

// The values of an entry named for what its index holds, for the JSON dump.
std::vector<std::pair<const char*, int64_t>> namedValues(const ScenarioEntry& e, size_t index) {
  // Same range test as describeEntry, so the text and JSON forms name the same values for the same
  // entry.
  if (index >= static_cast<size_t>(kProgressiveTre) && index <= static_cast<size_t>(kProgressiveUno))
    return {{"start", progressiveStart(e)}, {"offset", progressiveOffset(e)}, {"flag", progressiveFlag(e)}};
  ScenarioRecord one;
  one.entries[index] = e;
  switch (index) {
    case kRouteEntry:
      return {
          {"routeLength", routeLengthOf(one)}, {"brakedMassPercent", brakedMassPercent(one)}, {"cars", carCount(one)}};
    case kRouteNameEntry:
      return {{"backgroundUno", backgroundUno(one)},
              {"backgroundDue", backgroundDue(one)},
              {"backgroundTre", backgroundTre(one)},
              {"headerStamp", headerStampOf(one)},
              {"weightedCode", weightedCodeOf(one)}};
    case kTrainNameEntry:
      return {{"repetitionStart", repetitionStart(one)}, {"repetitionEnd", repetitionEnd(one)},
              {"repetitionCodes", repetitionCodes(one)}, {"sand", sandOf(one)},
              {"clockHours", clockHours(one)},           {"clockMinutes", clockMinutes(one)},
              {"clockSeconds", clockSeconds(one)}};
  }
  // Roles other than station get no named values, which gives an empty "values" object in the
  // JSON.
  if (entryRole(e, index) != "station") return {};
  return {{"position", e.position},       {"type", e.stationType},        {"platformStart", e.startPosition},
          {"platformEnd", e.endPosition}, {"timeSeconds", e.timeSeconds}, {"stopSeconds", stopSeconds(e)},
          {"value4", stationValue4(e)},   {"value5", stationValue5(e)},   {"value6", stationValue6(e)},
          {"value7", stationValue7(e)},   {"value8", stationValue8(e)},   {"value9", stationValue9(e)},
          {"value10", stationValue10(e)}, {"value11", stationValue11(e)}, {"value12", stationValue12(e)}};
}

void dumpScenarioText(const std::string& file, size_t bytes, const ScenarioRecord& record, bool all,
                      std::ostream& out) {
  out << file << ": scenario data file, " << bytes << " bytes, " << record.entries.size() << " entries\n";
  out << (all ? "Every entry." : "Entries that hold something (--all: every entry).")
      << " Positions in metres, times of day as h:mm:ss; every field: scengen dump --json " << commandLineWord(file)
      << "\n\n";
  for (size_t i = 0; i < record.entries.size(); ++i) {
    const ScenarioEntry& e = record.entries[i];
    // With --all every entry is described, index 0 and empty ones included.
    if (!all && !entryHoldsSomething(e)) continue;
    describeEntry(e, i, out);
  }
}

void dumpScenarioJson(const std::string& file, size_t bytes, const ScenarioRecord& record, bool all,
                      std::ostream& out) {
  out << "{\"file\":" << jsonString(file) << ",\"type\":\"scenario data\",\"bytes\":" << bytes
      << ",\"all\":" << (all ? "true" : "false") << ",\"entries\":[";
  bool first = true;
  for (size_t i = 0; i < record.entries.size(); ++i) {
    const ScenarioEntry& e = record.entries[i];
    if (!all && !entryHoldsSomething(e)) continue;
    // Every raw field is written whatever the role; the role's named values follow in a nested
    // object.
    out << (first ? "" : ",") << "\n{\"entry\":" << i << ",\"role\":" << jsonString(entryRole(e, i))
        << ",\"stationType\":" << int{e.stationType} << ",\"startPosition\":" << e.startPosition
        << ",\"endPosition\":" << e.endPosition << ",\"position\":" << e.position << ",\"flag1\":" << int{e.flag1}
        << ",\"name\":" << jsonString(e.name) << ",\"setting1\":" << e.setting1 << ",\"setting2\":" << e.setting2
        << ",\"setting3\":" << e.setting3 << ",\"setting4\":" << e.setting4 << ",\"setting5\":" << e.setting5
        << ",\"setting6\":" << int{e.setting6} << ",\"stopValue\":" << int{e.stopValue} << ",\"flag3\":" << int{e.flag3}
        << ",\"flag2\":" << int{e.flag2} << ",\"timeSeconds\":" << e.timeSeconds << ",\"values\":{";
    const char* separator = "";
    for (const auto& [name, value] : namedValues(e, i)) {
      out << separator << "\"" << name << "\":" << value;
      separator = ",";
    }
    out << "}}";
    first = false;
  }
  out << "\n]}\n";
}

// ----- line data -----

const char* typeName(PlanElementType type) {
  switch (type) {
    case PlanElementType::Empty: return "empty";
    case PlanElementType::Integer16: return "integer";
    case PlanElementType::Real64: return "real";
  }
  // A type outside the enum matches no case and prints "?".
  return "?";
}

bool pointShown(const LinePlanElements& plan, size_t i, bool all) {
  // The first two points, every kPointStep-th point (one every 100 m, as point i is metre i) and
  // the last are always shown; the i < 2 case also keeps i - 1 below from reaching before index 0.
  if (all || i < 2 || i % kPointStep == 0 || i + 1 == plan.x.size()) return true;
  return plan.x[i].type != plan.x[i - 1].type || plan.y[i].type != plan.y[i - 1].type;
}

void dumpLineText(const std::string& file, size_t bytes, const LinePlanElements& plan, bool all, std::ostream& out) {
  // Counts are tallied over both halves, so each point adds two elements: index 0 for empty, 1 for
  // integer, 2 for real.
  size_t counts[3] = {0, 0, 0};
  for (const auto* half : {&plan.x, &plan.y})
    for (const PlanElement& e : *half)
      ++counts[e.type == PlanElementType::Empty ? 0 : e.type == PlanElementType::Integer16 ? 1 : 2];
  out << file << ": line data file, " << bytes << " bytes, points 0 to " << plan.x.size() - 1
      << " (elements: " << counts[1] << " integer, " << counts[2] << " real, " << counts[0] << " empty)\n";
  out << (all ? "Every point."
              : "One point every 100 m and every point where the element type changes (--all: every point).")
      << " Point i is metre i along the line; x east, y north, in metres.\n\n";
  out << padLeft("point", 8) << padLeft("x", 18) << padLeft("y", 18) << "  type\n";
  for (size_t i = 0; i < plan.x.size(); ++i) {
    if (!pointShown(plan, i, all)) continue;
    auto text = [](const PlanElement& e) {
      std::optional<double> v = LinePlanElements::valueOf(e);
      // An integer element prints its stored integer and any other valued element six decimals; an
      // element without a value prints "-".
      return v ? (e.type == PlanElementType::Integer16 ? num(e.integer) : fixedReal(*v)) : std::string("-");
    };
    out << padLeft(num(i), 8) << padLeft(text(plan.x[i]), 18) << padLeft(text(plan.y[i]), 18) << "  "
        << typeName(plan.x[i].type);
    // The y type is added only when it differs, as in "integer/real".
    if (plan.y[i].type != plan.x[i].type) out << "/" << typeName(plan.y[i].type);
    out << "\n";
  }
}

void dumpLineJson(const std::string& file, size_t bytes, const LinePlanElements& plan, bool all, std::ostream& out) {
  out << "{\"file\":" << jsonString(file) << ",\"type\":\"line data\",\"bytes\":" << bytes
      << ",\"gridSpan\":" << plan.x.size() - 1 << ",\"all\":" << (all ? "true" : "false") << ",\"points\":[";
  bool first = true;
  auto value = [](const PlanElement& e) {
    std::optional<double> v = LinePlanElements::valueOf(e);
    // An element without a value becomes null, like a non-finite value in jsonReal.
    return v ? jsonReal(*v) : std::string("null");
  };
  for (size_t i = 0; i < plan.x.size(); ++i) {
    if (!pointShown(plan, i, all)) continue;
    out << (first ? "" : ",") << "\n{\"point\":" << i << ",\"x\":" << value(plan.x[i]) << ",\"y\":" << value(plan.y[i])
        << ",\"type\":" << jsonString(typeName(plan.x[i].type)) << "}";
    first = false;
  }
  out << "\n]}\n";
}

}  // namespace

bool dumpBinaryFile(const DumpOptions& options, std::string_view bytes, std::ostream& out, std::string* error) {
  // The kind comes from the name alone, before any byte is looked at.
  std::optional<BinaryFileKind> kind = binaryFileKindOf(options.file);
  if (!kind) {
    *error = "cannot tell which file '" + options.file +
             "' is: its name must end in \"_linea.dat\" (line data), \".sim\" (scenario data) or \".dat\" (track data)";
    return false;
  }
  // The output is built whole first, so that a malformed file prints nothing.
  std::ostringstream text;
  std::string problem;
  switch (*kind) {
    case BinaryFileKind::TrackData: {
      TrackGrid grid;
      // A failed read breaks out without printing anything; the check after the switch reports it
      // through `problem`.
      if (!readTrackDataFile(bytes, &grid, &problem)) break;
      (options.json ? dumpTrackJson : dumpTrackText)(options.file, bytes.size(), grid, options.all, text);
      break;
    }
    case BinaryFileKind::ScenarioData: {
      ScenarioRecord record;
      if (!readScenarioDataFile(bytes, &record, &problem)) break;
      (options.json ? dumpScenarioJson : dumpScenarioText)(options.file, bytes.size(), record, options.all, text);
      break;
    }
    case BinaryFileKind::LineData: {
      LinePlanElements plan;
      if (!readLineDataFile(bytes, &plan, &problem)) break;
      (options.json ? dumpLineJson : dumpLineText)(options.file, bytes.size(), plan, options.all, text);
      break;
    }
  }
  if (!problem.empty()) {
    // kNames relies on BinaryFileKind's underlying values 0, 1 and 2 standing for line, scenario
    // and track data, in that order.
    static const char* const kNames[] = {"line data", "scenario data", "track data"};
    *error = "'" + options.file + "' is no valid " + kNames[static_cast<int>(*kind)] + " file: " + problem;
    return false;
  }
  out << text.str();
  return true;
}

int runDumpCommand(FileSystem& fileSystem, const DumpOptions& options, std::ostream& out, std::ostream& err) {
  std::string error;
  // An unrecognised name is refused before any read: dumpBinaryFile is called with no bytes only
  // to build the same message, which it sets before looking at the data.
  if (!binaryFileKindOf(options.file)) {
    dumpBinaryFile(options, {}, out, &error);
    err << "scengen: error: dump: " << error << "\nRun 'scengen dump --help' for usage.\n";
    return kExitUsageOrFile;
  }
  // kMaxBinaryBytes caps the read, so an oversized file is refused instead of being loaded whole.
  std::optional<std::string> bytes = readWholeFile(fileSystem, options.file, kMaxBinaryBytes, &error);
  if (!bytes) {
    err << "scengen: error: cannot read '" << options.file << "': " << error << "\n";
    return kExitUsageOrFile;
  }
  // Unreadable and malformed files both end with kExitUsageOrFile; success is returned only after
  // the dump has reached `out`.
  if (!dumpBinaryFile(options, *bytes, out, &error)) {
    err << "scengen: error: dump: " << error << "\n";
    return kExitUsageOrFile;
  }
  return kExitSuccess;
}
