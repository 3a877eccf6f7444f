/*
 * Builds the interactive view page: an HTML template filled with style, script and one JSON data
 * object. viewPageData assembles that object through JsonObject from the scenario's title, grid
 * cells, plan, gathered route features and record entries. It then drops the closing brace and
 * appends by hand either the description records with their cells and compile status plus the
 * faults and warnings placed by metre, or empty arrays for them. Every string value passes through
 * scriptJsonString so the data can stand inside a script element, and renderViewPage splices
 * everything into the template with fillTemplate.
 */
#include "plot/view_page.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <optional>

#include "base/json_string.h"
#include "base/platform.h"
#include "base/windows1252.h"
#include "compiler/conversions.h"
#include "compiler/fault_catalogue.h"
#include "plot/plot_svg.h"
#include "plot/record_cells.h"
#include "plot/view_page_template.h"

namespace {

// Beyond this distance from the origin a plan point is taken as garbage: no
// route comes near it, and its decimetres must fit the page's numbers.
constexpr double kMaxPlanMetres = 1e9;

// What became of a record in the compile.
enum class RecordStatus { Compiled = 0, Faulted = 1, NotRead = 2 };

// A JSON array of numbers.
template <typename T>
std::string numbers(const std::vector<T>& values) {
  // An empty vector gives "[]".
  std::string out = "[";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(values[i]);
  }
  return out + "]";
}

// A JSON array of values already written as JSON. (Built by appending:
// "[" + std::string trips a false -Wrestrict of GCC 12.)
std::string jsonArray(std::initializer_list<std::string> items) {
  // Items go in as they are, with no escaping; callers pass numbers, null or strings already made
  // JSON.
  std::string out(1, '[');
  for (const std::string& item : items) {
    if (out.size() > 1) out += ',';
    out += item;
  }
  out += ']';
  return out;
}

std::string optionalNumber(const std::optional<int64_t>& value) {
  return value ? std::to_string(*value) : std::string("null");
}

// Builds one JSON object member by member.
class JsonObject {
 public:
  // Neither name nor json is escaped, so names must be plain text and json valid JSON. The first
  // member opens the brace and each later one is preceded by a comma.
  JsonObject& raw(const char* name, const std::string& json) {
    text_ += text_.empty() ? "{" : ",";
    text_ += '"';
    text_ += name;
    text_ += "\":";
    text_ += json;
    return *this;
  }
  JsonObject& number(const char* name, int64_t value) { return raw(name, std::to_string(value)); }
  JsonObject& string(const char* name, const std::string& value) { return raw(name, scriptJsonString(value)); }
  // Leaves the builder unchanged; an object with no members comes out as "{}".
  std::string done() const { return text_.empty() ? "{}" : text_ + "}"; }

 private:
  std::string text_;
};

// One decimal place, e.g. a radius of 300.04 is written as "300.0".
std::string realText(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", value);
  return buffer;
}

// Writes the grid column by column: one member per field, each holding that field for all cells as
// coded by cellFieldJson. The values buffer is reused for every field.
std::string cellsJson(const TrackGrid& grid) {
  struct Field {
    const char* name;
    int32_t (*get)(const TrackCell&);
  };
  static const Field kFields[] = {
      {"kind", [](const TrackCell& c) -> int32_t { return c.kind; }},
      {"value1", [](const TrackCell& c) -> int32_t { return c.value1; }},
      {"value2", [](const TrackCell& c) -> int32_t { return c.value2; }},
      {"value3", [](const TrackCell& c) -> int32_t { return c.value3; }},
      {"value4", [](const TrackCell& c) -> int32_t { return c.value4; }},
      {"signalTime", [](const TrackCell& c) -> int32_t { return c.signalTime; }},
      {"approachMark", [](const TrackCell& c) -> int32_t { return c.approachMark; }},
      {"mountainType", [](const TrackCell& c) -> int32_t { return c.mountainType; }},
      {"speedLimit", [](const TrackCell& c) -> int32_t { return c.speedLimit; }},
      {"gradient", [](const TrackCell& c) -> int32_t { return c.gradient; }},
      {"adhesion", [](const TrackCell& c) -> int32_t { return c.adhesion; }},
  };
  JsonObject cells;
  std::vector<int32_t> values(grid.cells.size());
  for (const Field& field : kFields) {
    for (size_t k = 0; k < grid.cells.size(); ++k) values[k] = field.get(grid.cells[k]);
    cells.raw(field.name, cellFieldJson(values));
  }
  return cells.done();
}

// Keys are the kinds' numeric codes written as text, so the page can look up a cell's kind number.
std::string kindNamesJson() {
  JsonObject names;
  for (CellKind kind :
       {CellKind::Empty, CellKind::Signal, CellKind::SlowdownEnd, CellKind::SlowdownStart, CellKind::SlowdownWarning,
        CellKind::WarningRun, CellKind::SpeedBoard, CellKind::StationStop, CellKind::MountainMark, CellKind::LimitPoint,
        CellKind::LimitPointZero, CellKind::IndicationBoard}) {
    const uint8_t code = static_cast<uint8_t>(kind);
    names.string(std::to_string(code).c_str(), cellKindName(code));
  }
  return names.done();
}

std::string planJson(const PlotScenario& s) {
  // A plan with fewer than two points, or one where planDeltas keeps fewer than two points, is
  // sent as null.
  if (s.plan.size() < 2) return "null";
  const std::vector<int64_t> xy = planDeltas(s.plan, kViewPlanStep);
  if (xy.size() < 4) return "null";
  // The points kept: every step up to the last whole step, then the last one.
  const int64_t count = static_cast<int64_t>(xy.size() / 2);
  // count points were kept, the last one nominally at (count - 1) steps; the cap covers a final
  // off-step point. Were the step 10, a plan of 1005 points keeps metres 0 to 1000 plus 1004, so
  // count is 102 and the last metre is min(1010, 1004) = 1004.
  const int64_t lastMetre = std::min<int64_t>((count - 1) * kViewPlanStep, static_cast<int64_t>(s.plan.size()) - 1);
  return JsonObject().number("step", kViewPlanStep).number("last", lastMetre).raw("xy", numbers(xy)).done();
}

// Returns ready-made JSON: a quoted name, or null when the call is unknown.
std::string callName(const std::optional<StationCall>& call) {
  if (!call) return "null";
  switch (*call) {
    case StationCall::Start: return "\"start\"";
    case StationCall::Stop: return "\"stop\"";
    case StationCall::Pass: return "\"pass\"";
    case StationCall::End: return "\"end\"";
  }
  return "null";
}

// Stations go out as objects with null start and end when there is no platform; slow-downs as
// [start, end, speed, warning or null] and curves as [start, length, side, class, radius], read by
// position.
void featuresJson(const RouteFeatures& f, JsonObject& data) {
  std::string stations = "[";
  for (const Station& st : f.stations) {
    if (stations.size() > 1) stations += ',';
    stations += JsonObject()
                    .number("entry", st.entry)
                    .number("position", st.position)
                    .raw("start", st.hasPlatform ? std::to_string(st.start) : "null")
                    .raw("end", st.hasPlatform ? std::to_string(st.end) : "null")
                    .number("type", st.type)
                    .raw("time", st.time ? std::to_string(*st.time) : "null")
                    .number("dwell", st.dwell)
                    .raw("call", callName(st.call))
                    .raw("stopCell", st.stopCell ? std::to_string(*st.stopCell) : "null")
                    .string("name", st.name)
                    .done();
  }
  data.raw("stations", stations + "]");
  std::string slowdowns = "[";
  for (const Slowdown& sd : f.slowdowns) {
    if (slowdowns.size() > 1) slowdowns += ',';
    slowdowns += jsonArray(
        {std::to_string(sd.start), std::to_string(sd.end), std::to_string(sd.speed), optionalNumber(sd.warning)});
  }
  data.raw("slowdowns", slowdowns + "]");
  std::string curves = "[";
  for (const PlanCurve& c : f.curves) {
    if (curves.size() > 1) curves += ',';
    curves += jsonArray({std::to_string(c.start), std::to_string(c.length), std::to_string(c.side),
                         std::to_string(c.curveClass), realText(c.radius)});
  }
  data.raw("curves", curves + "]");
}

// Each entry is a positional array of sixteen values in this fixed order, so anyone reading it
// must go by index.
std::string entriesJson(const std::optional<ScenarioRecord>& record) {
  if (!record) return "null";
  std::string out = "[";
  for (size_t i = 0; i < record->entries.size(); ++i) {
    const ScenarioEntry& e = record->entries[i];
    if (i) out += ',';
    out += jsonArray({std::to_string(e.stationType), std::to_string(e.startPosition), std::to_string(e.endPosition),
                      std::to_string(e.position), std::to_string(e.flag1), scriptJsonString(e.name),
                      std::to_string(e.setting1), std::to_string(e.setting2), std::to_string(e.setting3),
                      std::to_string(e.setting4), std::to_string(e.setting5), std::to_string(e.setting6),
                      std::to_string(e.stopValue), std::to_string(e.flag3), std::to_string(e.flag2),
                      std::to_string(e.timeSeconds)});
  }
  return out + "]";
}

// The description file a fault or warning names: 0 the line, 1 the train,
// -1 neither.
int fileIndex(const DescriptionDetails& d, const std::string& file) {
  // Names are compared exactly; an empty name never matches either file.
  if (file.empty()) return -1;
  if (file == d.lineFile) return 0;
  if (file == d.trainFile) return 1;
  return -1;
}

// The records of both files with the cells they name, and the metre of the
// record on each line, for placing faults and warnings on the line.
struct RecordsOut {
  std::string json;
  std::map<std::pair<int, int>, int32_t> metreOfLine;  // (file, line) -> metre
};

RecordsOut recordsJson(const PlotScenario& s, const DescriptionDetails& d) {
  // Where the compile stopped reading each file: the line of its first
  // fault. A fault in the line description other than a position past the
  // grid (15) leaves the train description unread.
  std::optional<int> stopLine[2];
  // A missing grid marks the train description unread from the start.
  bool trainUnread = d.gridMissing;
  for (const Diagnostic& fault : d.diagnostics) {
    const int file = fileIndex(d, fault.file);
    // Only the first fault with a positive line in each file sets that file's stop line.
    if (file < 0 || fault.line <= 0 || stopLine[file]) continue;
    stopLine[file] = fault.line;
    if (file == 0 && fault.code != 15) trainUnread = true;
  }
  RecordsOut out;
  std::map<std::string, int> kindIndex;
  std::string kinds = "[";
  std::string records = "[";
  const DescriptionRecords* files[2] = {&d.lineRecords, &d.trainRecords};
  for (int file = 0; file < 2; ++file) {
    const DescriptionRecords& list = *files[file];
    const std::vector<std::vector<CellRange>> cells = cellsOfRecords(list, s.grid, s.record);
    for (size_t i = 0; i < list.size(); ++i) {
      const DescriptionRecord& r = list[i];
      // Each record name gets the next index the first time it is seen, across both files; kinds
      // lists the names in that order, so a record carries only the index.
      auto [it, added] = kindIndex.emplace(recordName(r.kind), static_cast<int>(kindIndex.size()));
      if (added) {
        if (kinds.size() > 1) kinds += ',';
        kinds += scriptJsonString(recordName(r.kind));
      }
      RecordStatus status = RecordStatus::Compiled;
      // Not read when the grid is missing, when this is the train file and it went unread, or when
      // the record lies past its file's stop line; faulted on the stop line itself; otherwise
      // compiled.
      if (d.gridMissing || (file == 1 && trainUnread) || (stopLine[file] && r.line > *stopLine[file]))
        status = RecordStatus::NotRead;
      else if (stopLine[file] && r.line == *stopLine[file])
        status = RecordStatus::Faulted;
      // The ranges are flattened as first, last pairs.
      std::vector<int64_t> ranges;
      for (const CellRange& range : cells[i]) {
        ranges.push_back(range.first);
        ranges.push_back(range.last);
      }
      if (records.size() > 1) records += ',';
      // Each record: file, line, kind index, keyword, status, line text and cell pairs.
      records += jsonArray({std::to_string(file), std::to_string(r.line), std::to_string(it->second),
                            scriptJsonString(r.keyword), std::to_string(static_cast<int>(status)),
                            scriptJsonString(r.lineText), numbers(ranges)});
      // emplace keeps the first placed record on a line.
      if (std::optional<int32_t> metre = recordMetre(r)) out.metreOfLine.emplace(std::make_pair(file, r.line), *metre);
    }
  }
  // Member text without braces, spliced into the data object by viewPageData.
  out.json = "\"kinds\":" + kinds + "],\"records\":" + records + "]";
  return out;
}

std::string faultsJson(const DescriptionDetails& d, const RecordsOut& records) {
  auto metreOf = [&](int file, int line) -> std::optional<int64_t> {
    auto it = records.metreOfLine.find({file, line});
    return it == records.metreOfLine.end() ? std::nullopt : std::optional<int64_t>(it->second);
  };
  std::string faults = "[";
  for (const Diagnostic& fault : d.diagnostics) {
    const int file = fileIndex(d, fault.file);
    std::optional<int64_t> metre, cell;
    // A placement fault is shown at the item metre of its cell: position 1230 gives cell 24 and
    // metre 1150. Other faults with a position use it as is; the rest take the metre of the record
    // on their line, if one was placed.
    if (isPlacementFault(fault) && fault.hasPosition) {
      cell = fault.position / 50;
      metre = itemMetre(static_cast<size_t>(std::max<int64_t>(*cell, 0)));
    } else if (fault.hasPosition) {
      metre = fault.position;
    } else if (file >= 0) {
      metre = metreOf(file, fault.line);
    }
    if (faults.size() > 1) faults += ',';
    faults += JsonObject()
                  .number("code", fault.code)
                  .number("file", file)
                  .number("line", fault.line)
                  .number("column", fault.column)
                  .raw("metre", optionalNumber(metre))
                  .raw("cell", optionalNumber(cell))
                  .string("message", fault.message)
                  .string("description", faultDescription(fault.code))
                  .string("note", faultNote(fault))
                  .string("lineText", fault.lineText)
                  .done();
  }
  std::string warnings = "[";
  for (const LintWarning& w : d.warnings) {
    const int file = fileIndex(d, w.file);
    if (warnings.size() > 1) warnings += ',';
    warnings += JsonObject()
                    .number("file", file)
                    .number("line", w.line)
                    .number("column", w.column)
                    .raw("metre", optionalNumber(file >= 0 ? metreOf(file, w.line) : std::nullopt))
                    .string("message", w.message)
                    .string("lineText", w.lineText)
                    .done();
  }
  // Again member text without braces.
  return "\"faults\":" + faults + "],\"warnings\":" + warnings + "]";
}

}  // namespace

// A sequence for which decodeUtf8 reports code point 0 is replaced by U+FFFD, so the JSON is built
// from valid UTF-8 only.
std::string scriptJsonString(std::string_view text) {
  // Valid UTF-8 first, then the JSON escapes, then what must not stand as
  // itself inside a script element (the JSON escapes hold none of these).
  std::string valid;
  for (size_t i = 0; i < text.size();) {
    const Utf8Character c = decodeUtf8(text, i);
    if (c.codePoint)
      valid += text.substr(i, c.length);
    else
      valid += "\xEF\xBF\xBD";  // U+FFFD
    i += c.length;
  }
  const std::string json = jsonString(valid);
  std::string out;
  for (size_t i = 0; i < json.size(); ++i) {
    const std::string_view rest = std::string_view(json).substr(i);
    // The raw line and paragraph separators are written as escapes so they never stand as
    // themselves in the script.
    if (rest.rfind("\xE2\x80\xA8", 0) == 0 || rest.rfind("\xE2\x80\xA9", 0) == 0) {
      out += rest[2] == '\xA8' ? "\\u2028" : "\\u2029";
      i += 2;
      continue;
    }
    switch (json[i]) {
      // Escaping <, > and & keeps sequences such as a closing script tag from forming inside the
      // data.
      case '<': out += "\\u003c"; break;
      case '>': out += "\\u003e"; break;
      case '&': out += "\\u0026"; break;
      case '\x7F': out += "\\u007f"; break;
      default: out += json[i];
    }
  }
  return out;
}

// Codes a field either as runs, with a (first index, value) pair at each change, or as plain
// values. Runs win outright when they hold fewer numbers than there are cells; otherwise the
// shorter text wins, ties going to runs. For [5,5,5,7] the runs [0,5,3,7] give 18 characters
// against 20, so runs are used.
std::string cellFieldJson(const std::vector<int32_t>& values) {
  std::vector<int64_t> runs;
  for (size_t k = 0; k < values.size(); ++k) {
    if (k > 0 && values[k] == values[k - 1]) continue;
    runs.push_back(static_cast<int64_t>(k));
    runs.push_back(values[k]);
  }
  std::string asRuns = "{\"runs\":" + numbers(runs) + "}";
  if (runs.size() < values.size()) return asRuns;
  std::string asValues = "{\"values\":" + numbers(values) + "}";
  return asValues.size() < asRuns.size() ? asValues : asRuns;
}

// Each kept point is written in decimetres, rounded half to even, as its difference from the point
// before (the first from the origin). The first non-finite or far-out point ends the list, and
// everything after it is dropped; a step below 1 gives nothing.
std::vector<int64_t> planDeltas(const std::vector<std::pair<double, double>>& plan, int step) {
  std::vector<int64_t> out;
  if (step < 1) return out;
  int64_t lastX = 0, lastY = 0;
  auto add = [&](size_t i) {
    const auto [x, y] = plan[i];
    if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > kMaxPlanMetres || std::abs(y) > kMaxPlanMetres)
      return false;
    const int64_t dx = static_cast<int64_t>(roundHalfEven(x * 10)), dy = static_cast<int64_t>(roundHalfEven(y * 10));
    out.push_back(dx - lastX);
    out.push_back(dy - lastY);
    lastX = dx;
    lastY = dy;
    return true;
  };
  size_t i = 0;
  for (; i < plan.size(); i += static_cast<size_t>(step))
    if (!add(i)) return out;
  // The last point, where the steps passed it.
  const size_t last = plan.size() - 1;
  // i - step is the last index visited; the end point is added only when the steps missed it. With
  // 25 points and step 10, 0, 10 and 20 are visited, and 24 is added.
  if (!plan.empty() && i - static_cast<size_t>(step) != last) add(last);
  return out;
}

// At each position the earliest placeholder wins, ties going to the one listed first. The search
// resumes after the replaced placeholder in the template, so substituted text is never searched
// again.
std::string fillTemplate(std::string_view html, const std::vector<std::pair<std::string, std::string>>& fills) {
  std::string out;
  size_t pos = 0;
  for (;;) {
    size_t best = std::string_view::npos;
    const std::pair<std::string, std::string>* chosen = nullptr;
    for (const auto& fill : fills) {
      const size_t at = html.find(fill.first, pos);
      if (at < best) best = at, chosen = &fill;
    }
    if (!chosen) break;
    out += html.substr(pos, best - pos);
    out += chosen->second;
    pos = best + chosen->first.size();
  }
  out += html.substr(pos);
  return out;
}

// cellCount is the last cell's index, or 0 when there are no cells.
std::string viewPageData(const PlotScenario& s, const DescriptionDetails* details) {
  JsonObject data;
  data.string("title", s.title)
      .string("source", s.source)
      .string("problem", s.problem)
      .number("routeLength", s.routeLength)
      .number("cellCount", s.grid.cells.empty() ? 0 : static_cast<int64_t>(s.grid.cells.size()) - 1)
      .raw("kindNames", kindNamesJson())
      .raw("cells", cellsJson(s.grid))
      .raw("plan", planJson(s));
  const RouteFeatures f = gatherFeatures(s);
  featuresJson(f, data);
  data.raw("entries", entriesJson(s.record));
  std::string text = data.done();
  // Safe to drop: members were added above, so done() ended in the object's own closing brace.
  text.pop_back();  // the closing brace: the description parts follow
  if (details) {
    const RecordsOut records = recordsJson(s, *details);
    text += ",\"files\":[" + scriptJsonString(nameOfPath(details->lineFile)) + "," +
            scriptJsonString(nameOfPath(details->trainFile)) + "]," + records.json + "," +
            faultsJson(*details, records);
  } else {
    // Empty arrays give the page the same members whether or not there are description details.
    text += ",\"files\":[],\"kinds\":[],\"records\":[],\"faults\":[],\"warnings\":[]";
  }
  return text + "}";
}

std::string renderViewPage(const PlotScenario& s, const DescriptionDetails* details) {
  // Concatenates a null-terminated list of template pieces.
  auto joined = [](const char* const* pieces) {
    std::string text;
    for (; *pieces; ++pieces) text += *pieces;
    return text;
  };
  return fillTemplate(joined(kViewPageHtml), {{"@TITLE@", xmlEscape(s.title + " — scengen view")},
                                              {"@STYLE@", joined(kViewPageStyle)},
                                              {"@SCRIPT@", joined(kViewPageScript)},
                                              {"@DATA@", viewPageData(s, details)}});
}
