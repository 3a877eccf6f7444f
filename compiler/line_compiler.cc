#include "compiler/line_compiler.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "compiler/conversions.h"
#include "compiler/field_reader.h"
#include "compiler/mountains.h"
#include "compiler/runtime_failure.h"
#include "compiler/speed_boards.h"
#include "compiler/track_plan.h"
#include "compiler/windows1252.h"

namespace {

constexpr int32_t kMaxRouteLength = 1000000;
constexpr int32_t kMaxPlanIndex = 1000000;
constexpr int32_t kGridBeyondRoute = 7000;
constexpr int32_t kBoundMargin = 100;
// Text fields that end up in a name must fit the 16-bit length of the file.
constexpr size_t kMaxNameBytes = 65535;

// State of one line compile.
struct LineCompile {
  ScenarioState& state;
  DescriptionSource& source;
  FieldReader reader;
  std::string_view field;  // the field last read
  int32_t gradientIndex = 0;
  int32_t gradientInForce = 0;
  int32_t planIndex = 2;
  int32_t nextBoardEntry = kFirstBoardEntry;
  MountainState mountains;

  LineCompile(ScenarioState& s, DescriptionSource& src, std::string_view bytes)
      : state(s), source(src), reader(bytes) {}

  void fault(int32_t code, bool hasPosition, int32_t position, FieldMark mark) {
    recordFault(state, code, hasPosition, position, source.displayName(), mark,
                decodeWindows1252(reader.lineText(mark.line)));
  }
  // Aborts: deletes the file and records the fault; the compile ends.
  void abort(int32_t code, bool hasPosition, int32_t position, FieldMark mark) {
    source.remove();
    fault(code, hasPosition, position, mark);
  }
  bool contains(std::string_view word) const { return containsExact(field, word); }
  bool containsCase(std::string_view word) const { return containsAnyCase(field, word); }
  void next() { field = reader.readText(); }
};

bool isMultipleOf50(int32_t value) { return value % 50 == 0; }

// Writes the gradient in force into the next cell of the profile. A fill
// that would pass the grid's last cell (records closer than 50 m near the
// end) is cut there.
void writeGradientCell(LineCompile& c) {
  if (!c.state.grid.allocated) throw RuntimeFailure("a gradient is laid before the route length is read");
  if (c.gradientIndex <= c.state.grid.cellCount)
    c.state.grid.at(c.gradientIndex).gradient = lowBits8(int64_t{c.gradientInForce} + 100);
  c.gradientIndex += 1;
}

void allocateRoute(LineCompile& c, int32_t routeLength) {
  ScenarioState& s = c.state;
  s.routeLength = routeLength;
  s.gridSpan = routeLength + kGridBeyondRoute;
  s.grid.allocate(CLng(static_cast<double>(s.gridSpan) / 50));
  if (s.writeLineData != 0) s.plan.allocate(s.gridSpan);
}

// The [generale] section. Returns false when the compile ended.
bool readGeneralSection(LineCompile& c) {
  ScenarioRecord& record = c.state.record;
  for (;;) {
    if (c.reader.atEnd()) return true;
    c.next();
    if (c.reader.atEnd()) return true;
    for (int i = 0; i < 10; ++i)
      if (c.contains("-")) c.next();

    if (c.containsCase("percorso") && c.containsCase("lunghezza")) {
      int32_t length = c.reader.readLong();
      FieldMark mark = markOf(c.reader);
      record.entries[kRouteEntry].endPosition = length;
      // A negative length is refused like one too long: no grid can be built.
      if (length > kMaxRouteLength || length < 0) {
        c.abort(1, false, 0, mark);
        return false;
      }
      allocateRoute(c, length);
    }
    static constexpr std::array<std::pair<const char*, int>, 3> kProgressives = {
        {{"tre", kProgressiveTre}, {"due", kProgressiveDue}, {"uno", kProgressiveUno}}};
    for (const auto& [word, index] : kProgressives) {
      if (c.contains(word) && c.contains("progressiva")) {
        ScenarioEntry& e = record.entries[static_cast<size_t>(index)];
        e.startPosition = c.reader.readLong();
        e.endPosition = c.reader.readLong();
        e.position = c.reader.readLong();
      }
    }
    if (c.contains("sfondo") && c.contains("uno")) record.entries[kRouteNameEntry].startPosition = c.reader.readLong();
    if (c.contains("sfondo") && c.contains("due")) record.entries[kRouteNameEntry].position = c.reader.readLong();
    if (c.contains("sfondo") && c.contains("tre")) record.entries[kRouteNameEntry].endPosition = c.reader.readLong();
    if (c.contains("segnali") && c.contains("ripetizione")) {
      ScenarioEntry& e = record.entries[kTrainNameEntry];
      FieldMark keyword = markOf(c.reader);
      e.startPosition = c.reader.readLong();
      FieldMark startMark = markOf(c.reader);
      e.endPosition = c.reader.readLong();
      FieldMark endMark = markOf(c.reader);
      if (!isMultipleOf50(e.startPosition)) {
        c.abort(3, false, 0, startMark);
        return false;
      }
      if (!isMultipleOf50(e.endPosition)) {
        c.abort(4, false, 0, endMark);
        return false;
      }
      if (c.contains("4")) {
        e.position = 4;
      } else if (c.contains("9")) {
        e.position = 9;
      } else {
        c.abort(5, false, 0, keyword);
        return false;
      }
      if (e.endPosition == 0) e.position = 0;
    }
    size_t firstNonBlank = c.field.find_first_not_of(' ');
    bool dashed = firstNonBlank != std::string_view::npos && c.field[firstNonBlank] == '-';
    if (c.contains("[") && c.contains("]") && !dashed) return true;
  }
}

enum class RecordOutcome { Continue, EndOfFile, Left };

// A position that fails the bound check stops the record loop with fault 15;
// so does one whose item cell would lie before cell 0.
bool positionRefused(LineCompile& c, int32_t p, FieldMark mark, bool itemBelowGridRefused) {
  bool refused = !passesBoundCheck(p, kBoundMargin, c.state.grid.cellCount);
  // An item whose cell falls before cell 0 has no cell: refused like one
  // beyond the grid's end.
  if (!refused && itemBelowGridRefused && itemCell(p) < 0) refused = true;
  if (refused) c.fault(15, true, p, mark);
  return refused;
}

// Computes the plan points from planIndex up to `target`, straight steps or
// curved ones turning by `curvature`, one run at a time. The plan ends at
// gridSpan: a curve reaching past it is cut there. Point kMaxPlanIndex is
// the last one computed: a run that reaches it aborts the compile with fault
// 103 and returns false.
bool extendPlan(LineCompile& c, int64_t target, bool curved, double curvature, FieldMark mark) {
  TrackPlan& plan = c.state.plan;
  const int64_t last = std::min<int64_t>(target, plan.gridSpan);
  if (last < c.planIndex) return true;
  const bool pastLimit = last >= kMaxPlanIndex;
  const int32_t runEnd = pastLimit ? kMaxPlanIndex : static_cast<int32_t>(last);
  if (curved)
    plan.computeCurvedRun(c.planIndex, runEnd, curvature);
  else
    plan.computeStraightRun(c.planIndex, runEnd);
  c.planIndex = runEnd + 1;
  if (pastLimit) {
    c.abort(103, false, 0, mark);
    return false;
  }
  return true;
}

RecordOutcome compileCurve(LineCompile& c) {
  FieldMark keyword = markOf(c.reader);
  int32_t s = c.reader.readLong();
  FieldMark startMark = markOf(c.reader);
  int32_t len = c.reader.readLong();
  if (positionRefused(c, s, startMark, false)) return RecordOutcome::EndOfFile;
  double curvature = 0;
  bool found = false;
  for (int digit = 1; digit <= 6 && !found; ++digit) {
    if (c.contains(std::string(1, static_cast<char>('0' + digit)))) {
      curvature = kCurveClassTurning[static_cast<size_t>(digit - 1)];
      found = true;
    }
  }
  if (!found) {
    c.abort(103, false, 0, keyword);
    return RecordOutcome::Left;
  }
  if (c.containsCase("s")) curvature = -curvature;

  if (!c.state.plan.allocated) throw RuntimeFailure("a curve is laid before the route length is read");
  if (!extendPlan(c, s, false, 0, startMark)) return RecordOutcome::Left;
  if (!extendPlan(c, int64_t{s} + len, true, curvature, startMark)) return RecordOutcome::Left;
  return RecordOutcome::Continue;
}

RecordOutcome compileRecord(LineCompile& c) {
  ScenarioState& s = c.state;
  if (c.containsCase("pendenza")) {
    int32_t p = c.reader.readLong();
    FieldMark mark = markOf(c.reader);
    int32_t g = c.reader.readLong();
    if (positionRefused(c, p, mark, false)) return RecordOutcome::EndOfFile;
    int32_t n = profileCell(p);
    if (n > 0) {
      do {
        writeGradientCell(c);
      } while (c.gradientIndex < n);
    }
    c.gradientInForce = g;
  }
  if (c.containsCase("curva") && s.writeLineData != 0) {
    RecordOutcome outcome = compileCurve(c);
    if (outcome != RecordOutcome::Continue) return outcome;
  }
  if (c.containsCase("montagna")) {
    int32_t inizio = c.reader.readLong();
    FieldMark mark = markOf(c.reader);
    int32_t fine = c.reader.readLong();
    int32_t tipo = c.reader.readLong();
    if (positionRefused(c, inizio, mark, false)) return RecordOutcome::EndOfFile;
    memo_montagna(s.grid, c.mountains, inizio, fine, tipo);
  }
  if (c.containsCase("indicatori_v")) {
    int32_t posizione = c.reader.readLong();
    FieldMark mark = markOf(c.reader);
    int32_t vas = c.reader.readLong();
    int32_t vbs = c.reader.readLong();
    int32_t vcs = c.reader.readLong();
    int16_t strisces = c.reader.readInt();
    int32_t vad = c.reader.readLong();
    int32_t vbd = c.reader.readLong();
    int32_t vcd = c.reader.readLong();
    int16_t strisced = c.reader.readInt();
    if (positionRefused(c, posizione, mark, true)) return RecordOutcome::EndOfFile;
    memo_indicatori_v_max(s.grid, s.faultCode, posizione, vas, vbs, vcs, strisces, vad, vbd, vcd, strisced);
    if (s.faultCode > 0) {
      c.abort(s.faultCode, true, posizione, mark);
      return RecordOutcome::Left;
    }
  }
  if (c.containsCase("indicat") && c.containsCase("cartello")) {
    int32_t p = c.reader.readLong();
    FieldMark mark = markOf(c.reader);
    std::string_view text = c.reader.readText();
    if (positionRefused(c, p, mark, true)) return RecordOutcome::EndOfFile;
    int32_t m = itemCell(p);
    if (!isFreeCell(s.grid, m)) {
      c.abort(6, true, p, mark);
      return RecordOutcome::Left;
    }
    // The 80 entries below the scenario-wide ones are shared with stations;
    // an 81st board would take entry 0, which stays unused: refused.
    if (c.nextBoardEntry < 1) {
      c.abort(10, true, p, mark);
      return RecordOutcome::Left;
    }
    if (text.size() > kMaxNameBytes) throw RuntimeFailure("a board text is longer than 65535 characters");
    TrackCell& cell = s.grid.at(m);
    cell.kind = static_cast<uint8_t>(CellKind::IndicationBoard);
    cell.value1 = lowBits16(c.nextBoardEntry);
    s.record.entries[static_cast<size_t>(c.nextBoardEntry)].name = decodeWindows1252(text);
    c.nextBoardEntry -= 1;
  }
  return RecordOutcome::Continue;
}

}  // namespace

void progressive_ordina(ScenarioRecord& record) {
  struct Triple {
    int32_t start = 0, offset = 0, flag = 0;
  };
  auto load = [&](int index) {
    const ScenarioEntry& e = record.entries[static_cast<size_t>(index)];
    return Triple{e.startPosition, e.endPosition, e.position};
  };
  Triple T = load(kProgressiveTre), D = load(kProgressiveDue), U = load(kProgressiveUno);
  std::array<Triple, 3> sorted{};  // entries 81, 82, 83; (0, 0, 0) unless set

  // Summed without wrap-around, so that only starts that really add up to 0
  // take the offset rule.
  int64_t sum = int64_t{T.start} + D.start + U.start;
  if (sum != 0) {
    // Tie order among the lower two: U, then D, then T.
    std::array<Triple, 3> byTie = {U, D, T};
    int greatest = -1;
    for (int i = 0; i < 3; ++i) {
      bool strictlyGreatest = true;
      for (int j = 0; j < 3; ++j)
        if (j != i && byTie[static_cast<size_t>(j)].start >= byTie[static_cast<size_t>(i)].start)
          strictlyGreatest = false;
      if (strictlyGreatest) greatest = i;
    }
    if (greatest >= 0) {
      sorted[0] = byTie[static_cast<size_t>(greatest)];
      Triple rest[2];
      int n = 0;
      for (int i = 0; i < 3; ++i)
        if (i != greatest) rest[n++] = byTie[static_cast<size_t>(i)];
      // rest[] keeps the tie order, so an equal start leaves the earlier one first.
      if (rest[1].start > rest[0].start) std::swap(rest[0], rest[1]);
      sorted[1] = rest[0];
      sorted[2] = rest[1];
    }
  } else if (U.offset > 0) {
    sorted = {U, D, T};
  } else if (D.offset > 0) {
    sorted = {D, T, U};
  } else if (T.offset > 0) {
    sorted = {T, D, U};
  }

  for (int i = 0; i < 3; ++i) {
    ScenarioEntry& e = record.entries[static_cast<size_t>(kProgressiveTre + i)];
    const Triple& t = sorted[static_cast<size_t>(i)];
    e.startPosition = t.start;
    e.endPosition = t.offset;
    e.position = t.flag;
  }
  for (int i = 0; i < 3; ++i) {
    ScenarioEntry& e = record.entries[static_cast<size_t>(kProgressiveTre + i)];
    if (e.position == 1) {
      int64_t offset = int64_t{e.endPosition} + 100;
      if (offset > INT32_MAX) throw RuntimeFailure("a progressive offset is too large");
      e.endPosition = static_cast<int32_t>(offset);
    }
  }
}

bool compileLineFile(ScenarioState& state, DescriptionSource& source, int32_t& nextBoardEntry) {
  nextBoardEntry = kFirstBoardEntry;
  if (!source.exists()) {
    recordFault(state, 101, false, 0, source.displayName(), {}, "");
    return false;
  }
  std::string bytes = source.read();
  LineCompile c(state, source, bytes);

  // Seek "[generale]". An empty file has no field to read: it is reported
  // as a file without the section.
  for (;;) {
    if (c.reader.atEnd()) {
      c.abort(102, false, 0, {});
      return false;
    }
    c.next();
    if (c.reader.atEnd()) {
      c.abort(102, false, 0, {});
      return false;
    }
    if (c.containsCase("[generale]")) break;
  }
  if (!readGeneralSection(c)) return false;
  progressive_ordina(state.record);

  if (state.writeLineData != 0) {
    if (!state.plan.allocated)
      throw RuntimeFailure("the [generale] section gives no route length (\"lunghezza percorso\"), "
                           "which every record needs");
    state.plan.seed();
  }

  RecordOutcome outcome = RecordOutcome::Continue;
  while (outcome == RecordOutcome::Continue) {
    if (c.reader.atEnd()) break;
    c.next();
    if (c.reader.atEnd()) break;
    if (c.contains("-")) {
      c.next();
      if (c.reader.atEnd()) break;
      if (c.contains("-")) {
        c.next();
        if (c.reader.atEnd()) break;
      }
    }
    outcome = compileRecord(c);
  }
  if (outcome == RecordOutcome::Left) return false;

  // End of the line file: delete it, complete the profile and the plan.
  source.remove();
  do {
    writeGradientCell(c);
  } while (c.gradientIndex < state.grid.cellCount - 2);
  if (state.writeLineData != 0) {
    if (c.planIndex <= state.gridSpan - 2) {
      state.plan.computeStraightRun(c.planIndex, state.gridSpan - 2);
      c.planIndex = state.gridSpan - 1;
    }
  }
  nextBoardEntry = c.nextBoardEntry;
  return true;
}
