#include "compiler/train_compiler.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <string_view>

#include "base/windows1252.h"
#include "compiler/conversions.h"
#include "compiler/description_grammar.h"
#include "compiler/fault_catalogue.h"
#include "compiler/field_reader.h"
#include "compiler/runtime_failure.h"
#include "compiler/signals.h"
#include "compiler/slowdowns.h"

namespace {

// Approach marks before a station's stop cell are 81 (nearest) to 84.
constexpr int kStationMarkBase = 80;
// Decision: a 32-bit result that overflows (platform ends, station time) is a runtime failure, as CLng out of range is.
int32_t checkedLong(int64_t value, const char* what) {
  if (value < INT32_MIN || value > INT32_MAX)
    throw RuntimeFailure(std::string(what) + " does not fit a 32-bit integer");
  return static_cast<int32_t>(value);
}

class TrainFileCompiler {
 public:
  TrainFileCompiler(ScenarioState& state, DescriptionSource& train, std::string_view content, int32_t nextBoardEntry)
      : state_(state),
        grid_(state.grid),
        train_(train),
        reader_(content),
        // Entries above 80 hold scenario-wide values: stations never reach them.
        stationLimit_(std::min<int32_t>(nextBoardEntry, kFirstBoardEntry)) {}

  void run() {
    seekGeneral();
    if (readRecords() == Outcome::Abort) return;
    finish();
  }

 private:
  // How a record ends the reading: go on, stop as at the end of the file
  // (the end-of-file steps run), or abort (they do not).
  enum class Outcome { Continue, Stop, Abort };

  // Skips every field up to the first one that contains "[generale]". A file
  // without one (an empty file too) compiles as a file without records.
  void seekGeneral() { seekGeneralSection(reader_, true); }

  Outcome readRecords() {
    std::string_view field;
    while (readKeywordField(reader_, kRecordComments, &field)) {
      const Outcome outcome = compileField(field);
      if (outcome != Outcome::Continue) return outcome;
    }
    return Outcome::Continue;
  }

  // Every record kind whose keyword the field holds, in the grammar's order,
  // each reading its own values from the fields that follow.
  Outcome compileField(std::string_view field) {
    for (const RecordForm& form : recordsOf(GrammarSection::Train)) {
      if (!recognises(form, field)) continue;
      RecordValues values(reader_, form);
      const Outcome outcome = compileRecord(form.kind, values);
      if (outcome != Outcome::Continue) return outcome;
    }
    return Outcome::Continue;
  }

  Outcome compileRecord(RecordKind kind, RecordValues& values) {
    ScenarioRecord& record = state_.record;
    switch (kind) {
      case RecordKind::BrakedMass: brakedMassPercent(record) = values.number(); break;
      case RecordKind::Cars: carCount(record) = values.number(); break;
      case RecordKind::SpeedLimit: return compileSpeedLimit(values);
      case RecordKind::Adhesion: return compileAdhesion(values);
      case RecordKind::Clock:
        clockHours(record) = static_cast<int16_t>(values.number());
        clockMinutes(record) = static_cast<int16_t>(values.number());
        clockSeconds(record) = static_cast<int16_t>(values.number());
        break;
      case RecordKind::Sand: sandOf(record) = static_cast<int16_t>(values.number()); break;
      case RecordKind::Signal: return compileSignal(values);
      case RecordKind::Slowdown: return compileSlowdown(values);
      case RecordKind::Abatement: return compileAbatement(values);
      case RecordKind::Station: return compileStation(values);
      default: break;
    }
    return Outcome::Continue;
  }

  // A speed record fills the cells from the fill index up to the cell before
  // its own with the speed in force, then puts its own speed in force.
  Outcome compileSpeedLimit(RecordValues& values) {
    const int32_t p = values.number();
    const FieldMark mark = markOf(reader_);
    const int32_t speed = values.number();
    if (!passesBoundCheck(p, kRecordMargin, grid_.cellCount)) return stop(p, mark);
    const int32_t n = profileCell(p);
    if (n > 0) {
      do {
        if (speedFillIndex_ >= grid_.cellCount) break;
        grid_.at(speedFillIndex_).speedLimit = speedCode(speedInForce_);
        ++speedFillIndex_;
      } while (speedFillIndex_ < n);
    }
    speedInForce_ = speed;
    return Outcome::Continue;
  }

  Outcome compileAdhesion(RecordValues& values) {
    const int32_t p = values.number();
    const FieldMark mark = markOf(reader_);
    const int32_t value = values.number();
    if (!passesBoundCheck(p, kRecordMargin, grid_.cellCount)) return stop(p, mark);
    const int32_t n = profileCell(p);
    if (n > 0) {
      do {
        // Decision: the adhesion fill stops at cellCount like the speed fill, so out-of-order records cannot run past
        // the grid.
        if (adhesionFillIndex_ >= grid_.cellCount) break;
        grid_.at(adhesionFillIndex_).adhesion = lowBits8(adhesionInForce_);
        ++adhesionFillIndex_;
      } while (adhesionFillIndex_ < n);
    }
    adhesionInForce_ = value;
    return Outcome::Continue;
  }

  Outcome compileSignal(RecordValues& values) {
    const int32_t posizione = values.number();
    const FieldMark mark = markOf(reader_);
    const int32_t sx = values.number();
    const int32_t s1 = values.number();
    const int32_t s2 = values.number();
    const int32_t s3 = values.number();
    const int32_t rapp = values.number();
    const int32_t dx = values.number();
    const int32_t d1 = values.number();
    const int32_t d2 = values.number();
    const int32_t d3 = values.number();
    int32_t tempo = values.number();
    if (!passesBoundCheck(posizione, kRecordMargin, grid_.cellCount)) return stop(posizione, mark);
    const int32_t before = state_.faultCode;
    memo_segnale(grid_, state_.faultCode, posizione, sx, s1, s2, s3, rapp, dx, d1, d2, d3, tempo);
    const int32_t cell = itemCell(posizione);
    if (state_.faultCode == before) logItem(cell, ItemRole::Signal, RecordKind::Signal, mark, posizione);
    return endAfterPlacement(before, posizione, mark, cell);
  }

  Outcome compileSlowdown(RecordValues& values) {
    const int32_t x = values.number();
    const FieldMark mark = markOf(reader_);
    const int32_t v = values.number();
    const int32_t l = values.number();
    const int32_t f_tt = values.number();
    const int32_t f_ta = values.number();
    const int32_t d_v = values.number();
    if (!passesBoundCheck(x, kRecordMargin, grid_.cellCount)) return stop(x, mark);
    const int32_t before = state_.faultCode;
    memo_rallentamento(grid_, state_.faultCode, x, v, l, f_tt, f_ta, d_v);
    const SlowdownCells cells = slowdownCells(x, l);
    if (state_.faultCode == before) logSlowdown(cells, f_ta != 0, mark, x);
    return endAfterPlacement(before, x, mark, refusedSlowdownCell(state_.faultCode, cells));
  }

  // The cells a placed slow-down took, in the order it wrote them.
  void logSlowdown(const SlowdownCells& cells, bool run, FieldMark mark, int32_t x) {
    logItem(cells.e, ItemRole::SlowdownEnd, RecordKind::Slowdown, mark, x);
    logItem(cells.s, ItemRole::SlowdownStart, RecordKind::Slowdown, mark, x);
    if (!cells.hasWarning) return;
    logItem(cells.w, ItemRole::SlowdownWarning, RecordKind::Slowdown, mark, x);
    if (run)
      for (int j = 0; j < kWarningRunCells; ++j)
        logItem(cells.r - j, ItemRole::WarningRun, RecordKind::Slowdown, mark, x);
  }

  // The cell whose refusal `code` reports.
  int64_t refusedSlowdownCell(int32_t code, const SlowdownCells& cells) const {
    switch (code) {
      case kFaultWarningCellTaken: return cells.w;
      case kFaultSlowdownStartTaken: return cells.s;
      case kFaultSlowdownEndTaken: return cells.e;
      case kFaultWarningRunTaken:
        for (int j = 0; j < kWarningRunCells; ++j)
          if (!isFreeInsideGrid(grid_, int64_t{cells.r} - j)) return int64_t{cells.r} - j;
        break;
      default: break;
    }
    return cells.s;
  }

  void logItem(int64_t cell, ItemRole role, RecordKind kind, FieldMark mark, int32_t position) {
    ::logItem(state_.placements,
              {static_cast<int32_t>(cell), role, LogFile::Train, mark.line, position, recordForm(kind).keyword});
  }

  // Any fault in faultCode ends the compile after a signal or a slow-down,
  // including one left by the line compiler: the record is then placed and
  // the fault stays, now at this record's position.
  // A refusal names what holds the refused cell `takenCell`.
  Outcome endAfterPlacement(int32_t faultBefore, int32_t position, FieldMark mark, int64_t takenCell) {
    const int32_t code = state_.faultCode;
    if (code <= 0) return Outcome::Continue;
    const bool carriedOver = code == faultBefore;
    const Outcome outcome = abort(code, true, position, mark,
                                  carriedOver ? "recorded before this record, which was placed"
                                              : describeCellHolder(state_.placements, grid_, takenCell));
    state_.diagnostics.back().carriedOver = carriedOver;
    return outcome;
  }

  // Abatement points use the profile rule CLng(p / 50), not the item rule.
  Outcome compileAbatement(RecordValues& values) {
    const int32_t p = values.number();
    const FieldMark mark = markOf(reader_);
    const int32_t w = values.number();
    if (!passesBoundCheck(p, kRecordMargin, grid_.cellCount)) return stop(p, mark);
    const int32_t q = profileCell(p);
    // Decision: a target cell outside the grid counts as occupied, so an abatement point before cell 0 is fault 7.
    if (!isFreeInsideGrid(grid_, q))
      return abort(kFaultAbatementCellTaken, true, p, mark, describeCellHolder(state_.placements, grid_, q));
    logItem(q, ItemRole::Abatement, RecordKind::Abatement, mark, p);
    TrackCell& cell = grid_.at(q);
    if (w < 1) {
      cell.kind = static_cast<uint8_t>(CellKind::LimitPointZero);
    } else {
      cell.kind = static_cast<uint8_t>(CellKind::LimitPoint);
      cell.value1 = lowBits16(w);
    }
    return Outcome::Continue;
  }

  Outcome compileStation(RecordValues& values) {
    assert(stationIndex_ >= 1 && stationIndex_ <= kFirstBoardEntry);
    ScenarioEntry& e = state_.record.entries[static_cast<size_t>(stationIndex_)];

    e.position = values.number();
    const FieldMark mark = markOf(reader_);
    if (!passesBoundCheck(e.position, kStationMargin, grid_.cellCount)) return stop(e.position, mark);
    if (e.position % 50 != 0) return abort(kFaultStationNotMultiple, true, e.position, mark);

    e.stationType = static_cast<uint8_t>(values.number());
    const int32_t length = values.number();  // platform length, metres; not stored
    if (length % 100 != 0) return abort(kFaultPlatformNotMultiple, true, e.position, markOf(reader_));

    stationValue4(e) = static_cast<uint8_t>(values.number());
    stationValue5(e) = static_cast<uint8_t>(values.number());
    stationValue6(e) = static_cast<uint8_t>(values.number());
    stationValue7(e) = static_cast<int16_t>(values.number());
    stationValue8(e) = static_cast<int16_t>(values.number());
    stationValue9(e) = static_cast<uint8_t>(values.number());
    stationValue10(e) = static_cast<int16_t>(values.number());
    stationValue11(e) = static_cast<int16_t>(values.number());
    stationValue12(e) = static_cast<int16_t>(values.number());
    stopSeconds(e) = static_cast<uint8_t>(values.number());
    const int64_t hours = values.number();
    const int64_t minutes = values.number();
    const int64_t seconds = values.number();
    // The scenario data file gives a name a 16-bit length: a longer one
    // would be cut there without a word. Refused like a board text (fault 25).
    const std::string_view name = values.text();
    if (name.size() > kMaxNameBytes)
      throw RuntimeFailure("a station name is longer than " + std::to_string(kMaxNameBytes) + " characters",
                           reader_.fieldLine(), reader_.fieldColumn(),
                           std::string(reader_.lineText(reader_.fieldLine())));
    e.name = decodeWindows1252(name);
    e.timeSeconds = checkedLong((hours * 60 + minutes) * 60 + seconds, "the station time in seconds");

    const uint8_t type = e.stationType;
    const int64_t p = e.position;
    if (isTerminusType(type)) {
      e.startPosition = checkedLong(p - length, "the platform start");
      e.endPosition = checkedLong(p + 150, "the platform end");
      e.flag3 = 0;
    } else if (isPlatformBothSidesType(type)) {
      e.startPosition = checkedLong(p - length, "the platform start");
      e.endPosition = checkedLong(p + length, "the platform end");
      e.flag3 = 0;
    } else {
      // The platform is centred on the station; flag3 lengthens its far end.
      const double half = static_cast<double>(length) / 2;
      e.startPosition = CLng(static_cast<double>(p) - half);
      e.endPosition = CLng(half + static_cast<double>(p) + (e.flag3 != 0 ? 50 : 0));
    }
    if (length < 600) e.flag2 = 0;
    if (stationIndex_ == 1) {
      e.flag2 = 0;
      e.flag3 = 0;
    }

    if (type < kNoStopType) {
      // In cells: the stop cell is the one before the platform's end.
      const double endCell = static_cast<double>(e.endPosition) / 50;
      // Decision: a stop cell beyond cellCount stops the reading with fault 15 at the station's position, before any
      // mark is written.
      if (endCell - 1 > 1 && CLng(endCell - 1) > grid_.cellCount) return stop(e.position, mark);
      if (!isTerminusType(type)) {
        for (int n = 1; n <= 4; ++n) {
          // Marks land in cells 2 and up only, so they never reach below the grid.
          if (endCell - n - 1 > 1) grid_.at(CLng(endCell - n - 1)).approachMark = lowBits8(kStationMarkBase + n);
        }
      }
      if (endCell - 1 <= 1) return abort(kFaultStopCellTooLow, false, 0, mark);
      TrackCell& stopCell = grid_.at(CLng(endCell - 1));
      stopCell.kind = static_cast<uint8_t>(CellKind::StationStop);
      stopCell.value1 = lowBits16(stationIndex_);
      logItem(CLng(endCell - 1), ItemRole::StationStop, RecordKind::Station, mark, e.position);
    }

    if (stationIndex_ > 1) {
      const ScenarioEntry& previous = state_.record.entries[static_cast<size_t>(stationIndex_ - 1)];
      if (int64_t{e.startPosition} - kPlatformSpacing < previous.endPosition)
        return abort(kFaultPlatformTooClose, true, e.position, mark);
    }

    ++stationIndex_;
    // The next station would overwrite an indication board's text.
    if (stationIndex_ >= stationLimit_) return abort(kFaultEntriesFull, false, 0, mark);
    return Outcome::Continue;
  }

  // The end-of-file steps: remove the file, complete both profiles to cell
  // cellCount - 3 (at least one cell each), check the line's progressives.
  void finish() {
    train_.remove();
    do {
      grid_.at(speedFillIndex_).speedLimit = speedCode(speedInForce_);
      ++speedFillIndex_;
    } while (speedFillIndex_ < grid_.cellCount - 2);
    do {
      grid_.at(adhesionFillIndex_).adhesion = lowBits8(adhesionInForce_);
      ++adhesionFillIndex_;
    } while (adhesionFillIndex_ < grid_.cellCount - 2);

    for (int entry = kProgressiveTre; entry <= kProgressiveUno; ++entry) {
      const ScenarioEntry& progressive = state_.record.entries[entry];
      if (progressiveStart(progressive) % 50 != 0 || progressiveOffset(progressive) % 50 != 0) {
        recordFault(state_, kFaultProgressiveNotMultiple, false, 0, "", FieldMark{}, "",
                    "entry " + std::to_string(entry) + ": start " + std::to_string(progressiveStart(progressive)) +
                        " m, offset " + std::to_string(progressiveOffset(progressive)) + " m");
      }
    }
  }

  // The speed-limit field holds km/h / 5; a speed above 1277 km/h or below
  // -2 km/h does not fit and is a runtime failure.
  static uint8_t speedCode(int32_t kmh) { return CByte(static_cast<double>(kmh) / 5); }

  Outcome stop(int32_t position, FieldMark mark) {
    fault(kFaultBeyondGrid, true, position, mark, "");
    return Outcome::Stop;
  }

  Outcome abort(int32_t code, bool hasPosition, int32_t position, FieldMark mark, const std::string& detail = "") {
    train_.remove();
    fault(code, hasPosition, position, mark, detail);
    return Outcome::Abort;
  }

  void fault(int32_t code, bool hasPosition, int32_t position, FieldMark mark, const std::string& detail) {
    recordFault(state_, code, hasPosition, position, train_.displayName(), mark,
                decodeWindows1252(reader_.lineText(mark.line)), detail);
  }

  ScenarioState& state_;
  TrackGrid& grid_;
  DescriptionSource& train_;
  FieldReader reader_;
  const int32_t stationLimit_;

  int32_t stationIndex_ = 1;       // the entry the next station fills
  int32_t speedFillIndex_ = 0;     // the next cell whose speedLimit is written
  int32_t adhesionFillIndex_ = 0;  // the next cell whose adhesion is written
  // Decision: both profiles start from 0 (km/h and adhesion) until their first record.
  int32_t speedInForce_ = 0;
  int32_t adhesionInForce_ = 0;
};

}  // namespace

void compileTrainFile(ScenarioState& state, DescriptionSource& train, int32_t nextBoardEntry) {
  const std::string content = train.read();
  state.placements.trainFile = train.displayName();
  TrainFileCompiler(state, train, content, nextBoardEntry).run();
}
