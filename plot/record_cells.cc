/*
 * Works out, for each description record, the grid cells it names by replaying the cell rules of
 * the placing code (profileCell, itemCell, slowdownCells, the curve and station layouts).
 * cellsOfRecords first links each profile record to the next record of its kind and indexes the
 * StationStop cells by entry. It then fills a Cells collector per record, which clips every range
 * to the grid, and hands back each record's ranges sorted by first cell. recordMetre reads the
 * first value of the records placed along the line.
 */
#include "plot/record_cells.h"

#include <algorithm>
#include <map>

#include "compiler/conversions.h"
#include "compiler/slowdowns.h"

namespace {

bool is(const DescriptionRecord& r, RecordKind kind) { return r.kind == kind; }

// A value past the end of the record reads as 0, so a short record behaves as if its missing
// values were zero.
int64_t value(const DescriptionRecord& r, size_t i) { return i < r.values.size() ? r.values[i] : 0; }

// Records of these kinds hold a profile value from their position on.
bool isProfile(const DescriptionRecord& r) {
  return is(r, RecordKind::Gradient) || is(r, RecordKind::SpeedLimit) || is(r, RecordKind::Adhesion);
}

// The cells of a record, collected and cut to the grid.
class Cells {
 public:
  // With lastCell -1 (no allocated grid) every add is dropped, because first is clamped to at
  // least 0.
  explicit Cells(int64_t lastCell) : lastCell_(lastCell) {}

  // Clamps the range to cells 0 to lastCell and drops it when nothing is left, e.g. with lastCell
  // 100, add(-3, 2) keeps {0, 2} and add(120, 130) keeps nothing.
  void add(int64_t first, int64_t last) {
    first = std::max<int64_t>(first, 0);
    last = std::min(last, lastCell_);
    if (first <= last) ranges_.push_back({first, last});
  }
  void add(int64_t cell) { add(cell, cell); }
  std::vector<CellRange> take() { return std::move(ranges_); }

 private:
  int64_t lastCell_;
  std::vector<CellRange> ranges_;
};

// A metre's cell by the profile rule: cell k holds from metre 50k.
int64_t cellAtMetre(int64_t metre) { return metre >= 0 ? metre / 50 : -((-metre + 49) / 50); }

// The cells the compiler gives a slow-down (memo_rallentamento's own rule).
void addSlowdownCells(const DescriptionRecord& r, Cells& cells) {
  // The start and end cells are always added; the warning cells follow only when slowdownCells
  // reports a warning.
  const SlowdownCells placed = slowdownCells(static_cast<int32_t>(value(r, 0)), static_cast<int32_t>(value(r, 2)));
  cells.add(placed.s);
  cells.add(placed.e);
  if (!placed.hasWarning) return;
  cells.add(placed.w);
  // A non-zero fifth value adds the warning run: kWarningRunCells cells ending at cell r,
  // inclusive.
  if (value(r, 4) != 0) cells.add(int64_t{placed.r} - (kWarningRunCells - 1), placed.r);
}

}  // namespace

// Only the listed kinds with at least one value yield a metre; any other kind, or an empty record,
// gives nullopt.
std::optional<int32_t> recordMetre(const DescriptionRecord& r) {
  for (RecordKind kind : {RecordKind::Gradient, RecordKind::Curve, RecordKind::Mountain, RecordKind::SpeedBoard,
                          RecordKind::IndicationBoard, RecordKind::SpeedLimit, RecordKind::Adhesion, RecordKind::Signal,
                          RecordKind::Slowdown, RecordKind::Abatement, RecordKind::Station})
    if (is(r, kind) && !r.values.empty()) return r.values[0];
  return std::nullopt;
}

std::vector<std::vector<CellRange>> cellsOfRecords(const DescriptionRecords& records, const TrackGrid& grid,
                                                   const std::optional<ScenarioRecord>& record) {
  // Capped by the vector's last index as well as cellCount, so no range can index past the cells.
  const int64_t lastCell =
      grid.allocated ? std::min<int64_t>(grid.cellCount, static_cast<int64_t>(grid.cells.size()) - 1) : -1;
  std::vector<std::vector<CellRange>> out(records.size());
  // The next record of the same profile, for the end of each profile value.
  std::vector<size_t> nextOfKind(records.size(), records.size());
  std::map<RecordKind, size_t> lastOfKind;
  // Walks backwards so that lastOfKind always holds the nearest later record of each profile kind.
  // With Gradient, SpeedLimit, Gradient, nextOfKind[0] becomes 2, and the others keep
  // records.size() as "none".
  for (size_t i = records.size(); i-- > 0;) {
    if (!isProfile(records[i])) continue;
    auto it = lastOfKind.find(records[i].kind);
    if (it != lastOfKind.end()) nextOfKind[i] = it->second;
    lastOfKind[records[i].kind] = i;
  }
  std::map<int, int64_t> stopCells;  // station entry -> its stop cell
  for (int64_t k = 0; k <= lastCell; ++k) {
    const TrackCell& c = grid.cells[static_cast<size_t>(k)];
    // emplace keeps the first stop cell found for an entry.
    if (c.kind == static_cast<uint8_t>(CellKind::StationStop)) stopCells.emplace(c.value1, k);
  }
  // Counts station records in file order, so the n-th station record is matched to scenario entry
  // n.
  int stationEntry = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    const DescriptionRecord& r = records[i];
    Cells cells(lastCell);
    const int32_t p = static_cast<int32_t>(value(r, 0));
    if (isProfile(r)) {
      const int64_t until = nextOfKind[i] < records.size()
                                ? profileCell(static_cast<int32_t>(value(records[nextOfKind[i]], 0))) - 1
                                : lastCell;
      // The max keeps at least the record's own cell when the next record of its kind falls in the
      // same or an earlier cell.
      cells.add(profileCell(p), std::max<int64_t>(until, profileCell(p)));
    } else if (is(r, RecordKind::Curve)) {
      // The points p + 1 to p + length turn; they lie in these cells.
      cells.add(cellAtMetre(int64_t{p} + 1), cellAtMetre(int64_t{p} + value(r, 1)));
    } else if (is(r, RecordKind::Mountain)) {
      // Ends at the cell given by the second value over 50, less one: a second value of 2000 gives
      // cell 39.
      cells.add(profileCell(p), CLng(static_cast<double>(value(r, 1)) / 50 - 1));
    } else if (is(r, RecordKind::SpeedBoard) || is(r, RecordKind::IndicationBoard)) {
      cells.add(itemCell(p));
    } else if (is(r, RecordKind::Signal)) {
      const int64_t cell = itemCell(p);
      cells.add(cell);
      // Besides the signal's own cell, the cells 8, 6, 4 and 2 before it.
      for (int n = 4; n >= 1; --n) cells.add(cell - 2 * n);  // the approach marks
    } else if (is(r, RecordKind::Slowdown)) {
      addSlowdownCells(r, cells);
    } else if (is(r, RecordKind::Abatement)) {
      cells.add(profileCell(p));
    } else if (is(r, RecordKind::Station)) {
      ++stationEntry;
      const ScenarioEntry* e = nullptr;
      // The entry is used only when it exists in the station range, stands at the record's own
      // metre and has a name; otherwise the record falls back to its single item cell.
      if (record && stationEntry < kFirstBoardEntry + 1 &&
          record->entries[static_cast<size_t>(stationEntry)].position == p &&
          !record->entries[static_cast<size_t>(stationEntry)].name.empty())
        e = &record->entries[static_cast<size_t>(stationEntry)];
      if (e) {
        // The platform runs from the entry's start to its end metre.
        cells.add(cellAtMetre(e->startPosition), cellAtMetre(e->endPosition));
        if (auto stop = stopCells.find(stationEntry); stop != stopCells.end()) cells.add(stop->second);
      } else {
        cells.add(itemCell(p));
      }
    }
    std::vector<CellRange> ranges = cells.take();
    // Slow-down and signal cells are added out of order, so sorting puts each record's ranges in
    // grid order.
    std::sort(ranges.begin(), ranges.end(), [](const CellRange& a, const CellRange& b) { return a.first < b.first; });
    out[i] = std::move(ranges);
  }
  return out;
}
