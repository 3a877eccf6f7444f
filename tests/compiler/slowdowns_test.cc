/*
 * Tests memo_rallentamento, which places a slow-down as a start cell at x and an end cell at x +
 * l, plus a warning cell 1200 m before x once x is past 1500 m. When f_ta is also set, it adds
 * four run cells just behind the warning. Each cell index is round-half-even(metres / 50 + 1), and
 * faults 17, 18, 19 and 20 name the warning, start, end and run. The fixture seeds every value2
 * with a marker, so that a field left alone can be told from one written; it also counts non-empty
 * cells to show nothing extra was placed.
 */
#include "compiler/slowdowns.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "compiler/runtime_failure.h"

namespace {

auto fields(const TrackCell& c) {
  return std::tie(c.kind, c.value1, c.value2, c.value3, c.value4, c.signalTime, c.approachMark, c.mountainType,
                  c.speedLimit, c.gradient, c.adhesion);
}

uint8_t kindCode(CellKind kind) { return static_cast<uint8_t>(kind); }

// The six values of a "rallentamento" record.
struct SlowdownRecord {
  int32_t x, v, l, f_tt, f_ta, d_v;
};

// Every cell carries value2 = 9 beforehand, so that a value2 left alone is
// told from one written with 0.
constexpr int16_t kUntouched = 9;

class SlowdownTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }

  void reset() {
    grid.allocate(4500);
    // The loop runs to cellCount inclusive: cells go from 0 to cellCount, 4501 of them here.
    for (int32_t i = 0; i <= grid.cellCount; ++i) grid.at(i).value2 = kUntouched;
    faultCode = 0;
  }

  void place(SlowdownRecord r) { memo_rallentamento(grid, faultCode, r.x, r.v, r.l, r.f_tt, r.f_ta, r.d_v); }

  int countItems() const {
    int items = 0;
    for (const TrackCell& c : grid.cells) items += c.kind != 0;
    return items;
  }

  TrackGrid grid;
  int32_t faultCode = 0;
};

TEST_F(SlowdownTest, PlacesWarningStartEndAndRun) {
  struct Case {
    SlowdownRecord record;
    int32_t fault;
    int32_t warning;  // -1: no warning cell
    int32_t start, end;
    int32_t run;  // the run cell nearest the board; -1: no run
  };
  // 49250 gives start 49250/50 + 1 = 986, end 50250/50 + 1 = 1006 and warning 48050/50 + 1 = 962.
  // At 59650 the run takes cells 1169 down to 1166.
  const Case cases[] = {
      // The two slow-downs of the shipped train file.
      {{49250, 100, 1000, 0, 0, 0}, 0, 962, 986, 1006, -1},
      {{59650, 60, 800, 0, 1, 0}, 0, 1170, 1194, 1210, 1169},
      // Within the first 1500 m: neither warning nor run, whatever f_ta says.
      {{1500, 80, 500, 0, 1, 0}, 0, -1, 31, 41, -1},
      {{1550, 80, 500, 0, 0, 0}, 0, 8, 32, 42, -1},
      // w = CLng(9.5) = 10 but r = CLng(8.5) = 8: cell 9 is left between them.
      {{1625, 80, 500, 0, 1, 0}, 0, 10, 34, 44, 8},
      // w = CLng(8.5) = 8 and r = CLng(7.5) = 8: the run starts on the
      // warning cell itself, which is no longer free.
      {{1575, 80, 500, 0, 1, 0}, 20, 8, 32, 42, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record.x);
    reset();
    place(c.record);
    EXPECT_EQ(faultCode, c.fault);
    // value1 keeps only 16 bits, so v is narrowed the same way for the comparison.
    const int16_t v = static_cast<int16_t>(c.record.v);

    EXPECT_EQ(grid.at(c.start).kind, kindCode(CellKind::SlowdownStart));
    EXPECT_EQ(grid.at(c.end).kind, kindCode(CellKind::SlowdownEnd));
    for (int32_t cell : {c.start, c.end}) {
      EXPECT_EQ(grid.at(cell).value1, v);
      EXPECT_EQ(grid.at(cell).value2, kUntouched);  // d_v is 0
      EXPECT_EQ(grid.at(cell).value3, 0);
    }
    int expectedItems = 2;
    if (c.warning >= 0) {
      ++expectedItems;
      EXPECT_EQ(grid.at(c.warning).kind, kindCode(CellKind::SlowdownWarning));
      EXPECT_EQ(grid.at(c.warning).value1, v);
      EXPECT_EQ(grid.at(c.warning).value2, kUntouched);
    }
    if (c.run >= 0) {
      expectedItems += 4;
      // Run cells count 1 to 4 in value1, going back from the cell nearest the warning.
      for (int j = 0; j <= 3; ++j) {
        const TrackCell& run = grid.at(c.run - j);
        EXPECT_EQ(run.kind, kindCode(CellKind::WarningRun)) << j;
        EXPECT_EQ(run.value1, j + 1) << j;
        EXPECT_EQ(run.value2, kUntouched) << j;
      }
    }
    // Counting every non-empty cell shows that nothing was placed beyond the expected cells.
    EXPECT_EQ(countItems(), expectedItems);
  }
}

TEST_F(SlowdownTest, NonZeroDvGoesToValue2AndCountsTheRun) {
  // With d_v 7, the warning, start and end take 7 in value2, and each run cell takes its position
  // 1 to 4 there; f_tt goes to value3 of the start and end.
  place({59650, 60, 800, 3, 1, 7});
  EXPECT_EQ(faultCode, 0);
  for (int32_t cell : {1170, 1194, 1210}) EXPECT_EQ(grid.at(cell).value2, 7) << cell;
  EXPECT_EQ(grid.at(1194).value3, 3);
  EXPECT_EQ(grid.at(1210).value3, 3);
  EXPECT_EQ(grid.at(1170).value3, 0);  // the warning cell carries no f_tt
  for (int j = 0; j <= 3; ++j) EXPECT_EQ(grid.at(1169 - j).value2, j + 1) << j;
}

TEST_F(SlowdownTest, ShortSlowdownInOneCellIsAStart) {
  place({1000, 50, 10, 4, 0, 0});  // s = 21, e = CLng(21.2) = 21
  EXPECT_EQ(faultCode, 0);
  // Start and end fall in the same cell, which holds the start. Since x 1000 is within the first
  // 1500 m, there is no warning either.
  EXPECT_EQ(grid.at(21).kind, kindCode(CellKind::SlowdownStart));
  EXPECT_EQ(grid.at(21).value1, 50);
  EXPECT_EQ(grid.at(21).value3, 4);
  EXPECT_EQ(countItems(), 1);
}

TEST_F(SlowdownTest, OccupiedCellIsRefusedBeforeAnyWrite) {
  struct Case {
    int32_t occupiedCell;
    int32_t fault;
  };
  // Warning, start and end are all checked before any write: an occupied one gives 17, 18 or 19,
  // and cells 1160 to 1215 stay as they were.
  const Case cases[] = {{1170, 17}, {1194, 18}, {1210, 19}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    reset();
    grid.at(c.occupiedCell).kind = kindCode(CellKind::Signal);
    const std::vector<TrackCell> before = grid.cells;
    place({59650, 60, 800, 0, 1, 7});
    EXPECT_EQ(faultCode, c.fault);
    for (int32_t i = 1160; i <= 1215; ++i) EXPECT_EQ(fields(grid.at(i)), fields(before[i])) << i;
  }
}

TEST_F(SlowdownTest, OccupiedRunCellKeepsTheThreeCellsWritten) {
  // Cell 1167 is the third run cell. The run is refused with fault 20 after the warning, start and
  // end are already written, and none of its own cells is written.
  grid.at(1167).kind = kindCode(CellKind::SpeedBoard);
  place({59650, 60, 800, 0, 1, 0});
  EXPECT_EQ(faultCode, 20);
  EXPECT_EQ(grid.at(1170).kind, kindCode(CellKind::SlowdownWarning));
  EXPECT_EQ(grid.at(1194).kind, kindCode(CellKind::SlowdownStart));
  EXPECT_EQ(grid.at(1210).kind, kindCode(CellKind::SlowdownEnd));
  EXPECT_EQ(grid.at(1169).kind, 0);  // no run cell is written
  EXPECT_EQ(grid.at(1168).kind, 0);
}

TEST_F(SlowdownTest, MountainMarksAreOverwritten) {
  // A mountain mark does not make a cell occupied; the slow-down's items replace it.
  for (int32_t cell : {1170, 1194, 1210, 1168}) grid.at(cell).kind = kindCode(CellKind::MountainMark);
  place({59650, 60, 800, 0, 1, 0});
  EXPECT_EQ(faultCode, 0);
  EXPECT_EQ(grid.at(1170).kind, kindCode(CellKind::SlowdownWarning));
  EXPECT_EQ(grid.at(1168).kind, kindCode(CellKind::WarningRun));
}

TEST_F(SlowdownTest, CellsOutsideTheGridAreRefusedBeforeAnyWrite) {
  struct Case {
    SlowdownRecord record;
    int32_t fault;
  };
  const Case cases[] = {
      {{59650, 60, INT32_MAX, 0, 0, 0}, 19},  // end far beyond cellCount, no 32-bit overflow
      {{224000, 60, 1000, 0, 0, 0}, 19},      // end cell 4501, one past the grid
      {{59650, 60, -60000, 0, 0, 0}, 19},     // end before cell 0
      {{-200, 60, 100, 0, 1, 0}, 18},         // start before cell 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.record.x << " " << c.record.l);
    reset();
    // Out-of-grid cells are refused before anything is written, so no item appears.
    place(c.record);
    EXPECT_EQ(faultCode, c.fault);
    EXPECT_EQ(countItems(), 0);
  }
}

TEST_F(SlowdownTest, EndOnTheLastCellIsPlaced) {
  place({223900, 60, 1050, 0, 0, 0});  // e = CLng(4499 + 1) = 4500
  EXPECT_EQ(faultCode, 0);
  // Cell 4500 is the grid's last, so an end there is accepted.
  EXPECT_EQ(grid.at(4500).kind, kindCode(CellKind::SlowdownEnd));
}

TEST_F(SlowdownTest, WideValuesKeepTheLowBits) {
  // 70000 and 65543 do not fit in 16 bits and keep their low bits; f_tt -1 goes through unchanged.
  place({49250, 70000, 1000, -1, 0, 65543});
  EXPECT_EQ(grid.at(986).value1, 4464);  // 70000 - 65536
  EXPECT_EQ(grid.at(986).value2, 7);     // 65543 - 65536
  EXPECT_EQ(grid.at(986).value3, -1);
}

TEST_F(SlowdownTest, SuccessKeepsAnEarlierFault) {
  // Success leaves an earlier fault code as it is.
  faultCode = 15;
  place({49250, 100, 1000, 0, 0, 0});
  EXPECT_EQ(faultCode, 15);
  EXPECT_EQ(grid.at(986).kind, kindCode(CellKind::SlowdownStart));
}

TEST_F(SlowdownTest, UnallocatedGridIsARuntimeFailure) {
  TrackGrid empty;
  // An unallocated grid throws rather than setting a fault code.
  EXPECT_THROW(memo_rallentamento(empty, faultCode, 49250, 100, 1000, 0, 0, 0), RuntimeFailure);
}

}  // namespace
