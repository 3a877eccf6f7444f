#include "compiler/line_compiler.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "base/windows1252.h"
#include "compiler/conversions.h"
#include "compiler/description_grammar.h"
#include "compiler/fault_catalogue.h"
#include "compiler/field_reader.h"
#include "compiler/mountains.h"
#include "compiler/runtime_failure.h"
#include "compiler/speed_boards.h"

namespace {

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

  void fault(int32_t code, bool hasPosition, int32_t position, FieldMark mark, const std::string& detail = "") {
    recordFault(state, code, hasPosition, position, source.displayName(), mark,
                decodeWindows1252(reader.lineText(mark.line)), detail);
  }
  // Aborts: deletes the file and records the fault; the compile ends.
  void abort(int32_t code, bool hasPosition, int32_t position, FieldMark mark, const std::string& detail = "") {
    source.remove();
    fault(code, hasPosition, position, mark, detail);
  }
  // A fault on an occupied cell names what holds it.
  void abortTaken(int32_t code, int32_t position, FieldMark mark, int64_t cell) {
    abort(code, true, position, mark, describeCellHolder(state.placements, state.grid, cell));
  }
  void logItem(int32_t cell, ItemRole role, const RecordForm& form, FieldMark mark, int32_t position) {
    ::logItem(state.placements, {cell, role, LogFile::Line, mark.line, position, form.keyword});
  }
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

// One record of the [generale] section. Returns false when the compile ended.
bool compileGeneralRecord(LineCompile& c, const RecordForm& form) {
  ScenarioRecord& record = c.state.record;
  RecordValues values(c.reader, form);
  switch (form.kind) {
    case RecordKind::RouteLength: {
      int32_t length = values.number();
      FieldMark mark = markOf(c.reader);
      routeLengthOf(record) = length;
      // A negative length is refused like one too long: no grid can be built.
      if (length > kMaxRouteLength || length < 0) {
        c.abort(kFaultRouteLength, false, 0, mark);
        return false;
      }
      allocateRoute(c, length);
      return true;
    }
    case RecordKind::ProgressiveTre:
    case RecordKind::ProgressiveDue:
    case RecordKind::ProgressiveUno: {
      const int index = form.kind == RecordKind::ProgressiveTre   ? kProgressiveTre
                        : form.kind == RecordKind::ProgressiveDue ? kProgressiveDue
                                                                  : kProgressiveUno;
      ScenarioEntry& e = record.entries[static_cast<size_t>(index)];
      progressiveStart(e) = values.number();
      progressiveOffset(e) = values.number();
      progressiveFlag(e) = values.number();
      return true;
    }
    case RecordKind::BackgroundUno: backgroundUno(record) = values.number(); return true;
    case RecordKind::BackgroundDue: backgroundDue(record) = values.number(); return true;
    case RecordKind::BackgroundTre: backgroundTre(record) = values.number(); return true;
    case RecordKind::SignalRepetition: {
      FieldMark keyword = markOf(c.reader);
      repetitionStart(record) = values.number();
      FieldMark startMark = markOf(c.reader);
      repetitionEnd(record) = values.number();
      FieldMark endMark = markOf(c.reader);
      if (!isMultipleOf50(repetitionStart(record))) {
        c.abort(kFaultRepetitionStart, false, 0, startMark);
        return false;
      }
      if (!isMultipleOf50(repetitionEnd(record))) {
        c.abort(kFaultRepetitionEnd, false, 0, endMark);
        return false;
      }
      repetitionCodes(record) = repetitionCodesOf(c.field);
      if (repetitionCodes(record) == 0) {
        c.abort(kFaultRepetitionCodes, false, 0, keyword);
        return false;
      }
      if (repetitionEnd(record) == 0) repetitionCodes(record) = 0;
      return true;
    }
    default: return true;
  }
}

// The [generale] section. Returns false when the compile ended.
bool readGeneralSection(LineCompile& c) {
  for (;;) {
    if (!readKeywordField(c.reader, kGeneralComments, &c.field)) return true;
    for (const RecordForm& form : recordsOf(GrammarSection::LineGeneral))
      if (recognises(form, c.field) && !compileGeneralRecord(c, form)) return false;
    if (endsGeneralSection(c.field)) return true;
  }
}

enum class RecordOutcome { Continue, EndOfFile, Left };

// A position that fails the bound check stops the record loop with fault 15;
// so does one whose item cell would lie before cell 0.
bool positionRefused(LineCompile& c, int32_t p, FieldMark mark, bool itemBelowGridRefused) {
  bool refused = !passesBoundCheck(p, kRecordMargin, c.state.grid.cellCount);
  // An item whose cell falls before cell 0 has no cell: refused like one
  // beyond the grid's end.
  if (!refused && itemBelowGridRefused && itemCell(p) < 0) refused = true;
  if (refused) c.fault(kFaultBeyondGrid, true, p, mark);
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
    c.abort(kFaultCurve, false, 0, mark);
    return false;
  }
  return true;
}

RecordOutcome compileCurve(LineCompile& c, RecordValues& values) {
  FieldMark keyword = markOf(c.reader);
  int32_t s = values.number();
  FieldMark startMark = markOf(c.reader);
  int32_t len = values.number();
  if (positionRefused(c, s, startMark, false)) return RecordOutcome::EndOfFile;
  const int curveClass = curveClassOf(c.field);
  if (curveClass == 0) {
    c.abort(kFaultCurve, false, 0, keyword);
    return RecordOutcome::Left;
  }
  double curvature = kCurvature[static_cast<size_t>(curveClass - 1)];
  if (curveTurnsLeft(c.field)) curvature = -curvature;

  if (!c.state.plan.allocated) throw RuntimeFailure("a curve is laid before the route length is read");
  if (!extendPlan(c, s, false, 0, startMark)) return RecordOutcome::Left;
  if (!extendPlan(c, int64_t{s} + len, true, curvature, startMark)) return RecordOutcome::Left;
  return RecordOutcome::Continue;
}

RecordOutcome compileGradient(LineCompile& c, RecordValues& values) {
  int32_t p = values.number();
  FieldMark mark = markOf(c.reader);
  int32_t g = values.number();
  if (positionRefused(c, p, mark, false)) return RecordOutcome::EndOfFile;
  int32_t n = profileCell(p);
  if (n > 0) {
    do {
      writeGradientCell(c);
    } while (c.gradientIndex < n);
  }
  c.gradientInForce = g;
  return RecordOutcome::Continue;
}

RecordOutcome compileMountain(LineCompile& c, RecordValues& values) {
  int32_t inizio = values.number();
  FieldMark mark = markOf(c.reader);
  int32_t fine = values.number();
  int32_t tipo = values.number();
  if (positionRefused(c, inizio, mark, false)) return RecordOutcome::EndOfFile;
  memo_montagna(c.state.grid, c.mountains, inizio, fine, tipo);
  return RecordOutcome::Continue;
}

RecordOutcome compileSpeedBoard(LineCompile& c, RecordValues& values) {
  ScenarioState& s = c.state;
  int32_t posizione = values.number();
  FieldMark mark = markOf(c.reader);
  int32_t vas = values.number();
  int32_t vbs = values.number();
  int32_t vcs = values.number();
  int16_t strisces = static_cast<int16_t>(values.number());
  int32_t vad = values.number();
  int32_t vbd = values.number();
  int32_t vcd = values.number();
  int16_t strisced = static_cast<int16_t>(values.number());
  if (positionRefused(c, posizione, mark, true)) return RecordOutcome::EndOfFile;
  memo_indicatori_v_max(s.grid, s.faultCode, posizione, vas, vbs, vcs, strisces, vad, vbd, vcd, strisced);
  if (s.faultCode > 0) {
    c.abortTaken(s.faultCode, posizione, mark, itemCell(posizione));
    return RecordOutcome::Left;
  }
  c.logItem(itemCell(posizione), ItemRole::SpeedBoard, recordForm(RecordKind::SpeedBoard), mark, posizione);
  return RecordOutcome::Continue;
}

RecordOutcome compileIndicationBoard(LineCompile& c, RecordValues& values) {
  ScenarioState& s = c.state;
  int32_t p = values.number();
  FieldMark mark = markOf(c.reader);
  std::string_view text = values.text();
  if (positionRefused(c, p, mark, true)) return RecordOutcome::EndOfFile;
  int32_t m = itemCell(p);
  if (!isFreeCell(s.grid, m)) {
    c.abortTaken(kFaultBoardCellTaken, p, mark, m);
    return RecordOutcome::Left;
  }
  // The 80 entries below the scenario-wide ones are shared with stations;
  // an 81st board would take entry 0, which stays unused: refused.
  if (c.nextBoardEntry < 1) {
    c.abort(kFaultEntriesFull, true, p, mark);
    return RecordOutcome::Left;
  }
  if (text.size() > kMaxNameBytes)
    throw RuntimeFailure("a board text is longer than " + std::to_string(kMaxNameBytes) + " characters");
  TrackCell& cell = s.grid.at(m);
  cell.kind = static_cast<uint8_t>(CellKind::IndicationBoard);
  cell.value1 = lowBits16(c.nextBoardEntry);
  s.record.entries[static_cast<size_t>(c.nextBoardEntry)].name = decodeWindows1252(text);
  c.nextBoardEntry -= 1;
  c.logItem(m, ItemRole::IndicationBoard, recordForm(RecordKind::IndicationBoard), mark, p);
  return RecordOutcome::Continue;
}

// Every record kind whose keyword the field holds, in the grammar's order.
RecordOutcome compileRecord(LineCompile& c) {
  for (const RecordForm& form : recordsOf(GrammarSection::LineRecords)) {
    if (!recognises(form, c.field)) continue;
    RecordValues values(c.reader, form);
    RecordOutcome outcome = RecordOutcome::Continue;
    switch (form.kind) {
      case RecordKind::Gradient: outcome = compileGradient(c, values); break;
      // Without a plan to build, curve records are not recognised at all:
      // their values are read later as leftover fields.
      case RecordKind::Curve:
        if (c.state.writeLineData != 0) outcome = compileCurve(c, values);
        break;
      case RecordKind::Mountain: outcome = compileMountain(c, values); break;
      case RecordKind::SpeedBoard: outcome = compileSpeedBoard(c, values); break;
      case RecordKind::IndicationBoard: outcome = compileIndicationBoard(c, values); break;
      default: break;
    }
    if (outcome != RecordOutcome::Continue) return outcome;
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
    return Triple{progressiveStart(e), progressiveOffset(e), progressiveFlag(e)};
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
    progressiveStart(e) = t.start;
    progressiveOffset(e) = t.offset;
    progressiveFlag(e) = t.flag;
  }
  for (int i = 0; i < 3; ++i) {
    ScenarioEntry& e = record.entries[static_cast<size_t>(kProgressiveTre + i)];
    if (progressiveFlag(e) == 1) {
      int64_t offset = int64_t{progressiveOffset(e)} + kProgressiveFlagOffset;
      if (offset > INT32_MAX) throw RuntimeFailure("a progressive offset is too large");
      progressiveOffset(e) = static_cast<int32_t>(offset);
    }
  }
}

bool compileLineFile(ScenarioState& state, DescriptionSource& source, int32_t& nextBoardEntry) {
  nextBoardEntry = kFirstBoardEntry;
  if (!source.exists()) {
    recordFault(state, kFaultNoLineFile, false, 0, source.displayName(), {}, "");
    return false;
  }
  std::string bytes = source.read();
  LineCompile c(state, source, bytes);
  state.placements.lineFile = source.displayName();

  // Seek "[generale]". An empty file has no field to read: it is reported
  // as a file without the section.
  if (!seekGeneralSection(c.reader, false)) {
    c.abort(kFaultNoGeneralSection, false, 0, {});
    return false;
  }
  if (!readGeneralSection(c)) return false;
  progressive_ordina(state.record);

  if (state.writeLineData != 0) {
    if (!state.plan.allocated)
      throw RuntimeFailure(
          "the [generale] section gives no route length (\"lunghezza percorso\"), "
          "which every record needs");
    state.plan.seed();
  }

  RecordOutcome outcome = RecordOutcome::Continue;
  while (outcome == RecordOutcome::Continue && readKeywordField(c.reader, kRecordComments, &c.field))
    outcome = compileRecord(c);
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
