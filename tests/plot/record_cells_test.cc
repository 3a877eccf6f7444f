#include "plot/record_cells.h"

#include <gtest/gtest.h>

#include "tests/small_scenario.h"

namespace {

using Ranges = std::vector<CellRange>;

// The records of both files of the small scenario, each with its cells.
struct Named {
  const DescriptionRecord* record;
  Ranges cells;
};

std::vector<Named> namedCells(const PlotScenario& s, const DescriptionDetails& d) {
  std::vector<Named> out;
  for (const DescriptionRecords* list : {&d.lineRecords, &d.trainRecords}) {
    const std::vector<Ranges> cells = cellsOfRecords(*list, s.grid, s.record);
    for (size_t i = 0; i < list->size(); ++i) out.push_back({&(*list)[i], cells[i]});
  }
  return out;
}

const Named& find(const std::vector<Named>& all, RecordKind kind, int32_t position) {
  for (const Named& n : all)
    if (n.record->kind == kind && !n.record->values.empty() && n.record->values[0] == position) return n;
  ADD_FAILURE() << "no " << recordName(kind) << " at " << position;
  return all.front();
}

}  // namespace

TEST(RecordCellsTest, EachRecordNamesTheCellsTheCompilerPutItIn) {
  TestFolder folder;
  PlotScenario s;
  DescriptionDetails d;
  ASSERT_EQ(loadDescriptions(folder, kSmallLine, kSmallTrain, &s, &d), -1);
  const std::vector<Named> all = namedCells(s, d);
  const int64_t last = s.grid.cellCount;
  struct Case {
    RecordKind kind;
    int32_t position;
    Ranges cells;
  };
  const Case cases[] = {
      // An item and the approach marks 2, 4, 6 and 8 cells before it.
      {RecordKind::Signal, 2000, {{33, 33}, {35, 35}, {37, 37}, {39, 39}, {41, 41}}},
      // Warning run, warning board, start, end.
      {RecordKind::Slowdown, 10000, {{173, 176}, {177, 177}, {201, 201}, {213, 213}}},
      // A profile value holds from its cell to the cell before the next record's.
      {RecordKind::SpeedLimit, 0, {{0, 19}}},
      {RecordKind::SpeedLimit, 1000, {{20, 319}}},
      {RecordKind::SpeedLimit, 16000, {{320, last}}},
      {RecordKind::Gradient, 2000, {{40, 119}}},
      {RecordKind::Curve, 3000, {{60, 76}}},
      {RecordKind::Mountain, 7000, {{140, 155}}},
      {RecordKind::SpeedBoard, 1100, {{23, 23}}},
      {RecordKind::IndicationBoard, 7000, {{141, 141}}},
      // A station: its platform, with its stop cell inside.
      {RecordKind::Station, 500, {{2, 18}, {17, 17}}},
      {RecordKind::Station, 14000, {{276, 284}, {283, 283}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(find(all, c.kind, c.position).cells, c.cells) << recordName(c.kind) << " " << c.position;

  // What the compiler wrote is there: every item of the grid but the
  // protection points of the placement pass has a record that names it.
  for (size_t k = 2; k < s.grid.cells.size(); ++k) {
    const TrackCell& cell = s.grid.cells[k];
    if (cell.kind == 0 || cell.kind == static_cast<uint8_t>(CellKind::LimitPoint)) continue;
    bool named = false;
    for (const Named& n : all)
      for (const CellRange& r : n.cells)
        named |= r.first <= static_cast<int64_t>(k) && static_cast<int64_t>(k) <= r.last;
    EXPECT_TRUE(named) << "cell " << k << " holds " << cellKindName(cell.kind) << " and no record names it";
  }
  for (size_t k = 0; k < s.grid.cells.size(); ++k) {
    if (s.grid.cells[k].mountainType == 0) continue;
    EXPECT_GE(k, 140u);
    EXPECT_LE(k, 155u);
  }
  // Each profile record's cells hold its value, up to where the compiler
  // stops filling (three cells before the grid's end).
  for (const Named& n : all) {
    const RecordKind kind = n.record->kind;
    if (kind != RecordKind::SpeedLimit && kind != RecordKind::Gradient && kind != RecordKind::Adhesion) continue;
    const int32_t value = n.record->values[1];
    for (const CellRange& r : n.cells) {
      for (int64_t k = r.first; k <= std::min<int64_t>(r.last, last - 3); ++k) {
        const TrackCell& cell = s.grid.cells[static_cast<size_t>(k)];
        const int32_t held = kind == RecordKind::SpeedLimit ? cell.speedLimit * 5
                             : kind == RecordKind::Gradient ? cell.gradient - 100
                                                            : cell.adhesion;
        ASSERT_EQ(held, value) << recordName(kind) << " at " << n.record->values[0] << ", cell " << k;
      }
    }
  }
  // The slow-down's cells hold its marks.
  for (int64_t k = 173; k <= 176; ++k)
    EXPECT_EQ(s.grid.cells[static_cast<size_t>(k)].kind, static_cast<uint8_t>(CellKind::WarningRun));
  EXPECT_EQ(s.grid.cells[177].kind, static_cast<uint8_t>(CellKind::SlowdownWarning));
  EXPECT_EQ(s.grid.cells[213].kind, static_cast<uint8_t>(CellKind::SlowdownEnd));
}

TEST(RecordCellsTest, RecordsOutsideTheGridOrWithoutPlaceNameNoCell) {
  TestFolder folder;
  PlotScenario s;
  DescriptionDetails d;
  std::string train = kSmallTrain;
  // Past the grid's end (fault 15): the compile stops there, the record is still listed.
  train.insert(train.find("[fine]"), "segnale, 99000, 2,3,0,0,0,1,1,0,0,0\r\n");
  ASSERT_EQ(loadDescriptions(folder, kSmallLine, train, &s, &d), -1);
  const std::vector<Named> all = namedCells(s, d);
  EXPECT_TRUE(find(all, RecordKind::Signal, 99000).cells.empty());
  EXPECT_TRUE(find(all, RecordKind::RouteLength, 20000).cells.empty());
  EXPECT_EQ(recordMetre(*find(all, RecordKind::Signal, 99000).record), 99000);
  EXPECT_FALSE(recordMetre(*find(all, RecordKind::RouteLength, 20000).record));
  EXPECT_FALSE(recordMetre(*find(all, RecordKind::Cars, 5).record));

  // Without the scenario record a station names the cell of its position.
  const std::vector<Ranges> bare = cellsOfRecords(d.trainRecords, s.grid, std::nullopt);
  for (size_t i = 0; i < d.trainRecords.size(); ++i) {
    if (d.trainRecords[i].kind == RecordKind::Station && d.trainRecords[i].values[0] == 14000) {
      EXPECT_EQ(bare[i], (Ranges{{281, 281}}));
    }
  }

  // An unallocated grid names nothing.
  const std::vector<Ranges> none = cellsOfRecords(d.trainRecords, TrackGrid{}, std::nullopt);
  for (const Ranges& r : none) EXPECT_TRUE(r.empty());
}
