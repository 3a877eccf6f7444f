#include "compiler/mountains.h"

#include <gtest/gtest.h>

#include "compiler/speed_boards.h"
#include "compiler/runtime_failure.h"

TEST(MountainTest, SingleCellSpanAndMarkedSpan) {
  TrackGrid grid;
  grid.allocate(4500);
  MountainState m;
  int32_t tipo = 2;
  memo_montagna(grid, m, 10950, 11000, tipo);
  EXPECT_EQ(grid.cells[218].mountainType, 0);
  EXPECT_EQ(grid.cells[219].mountainType, 2);
  EXPECT_EQ(grid.cells[220].mountainType, 0);

  tipo = 12;
  grid.cells[1591].kind = 6;  // an item keeps its cell: no mark there
  memo_montagna(grid, m, 79000, 80550, tipo);
  EXPECT_EQ(tipo, 2);
  for (int i = 1580; i <= 1610; ++i) EXPECT_EQ(grid.cells[i].mountainType, 2) << i;
  EXPECT_EQ(grid.cells[1611].mountainType, 0);
  for (int i = 1580; i <= 1610; ++i) {
    bool marked = (i - 1580 + 1) % 4 == 0 && i != 1591;
    EXPECT_EQ(grid.cells[i].kind, marked ? 11 : (i == 1591 ? 6 : 0)) << i;
  }
}

TEST(MountainTest, GapRuleGivesType3) {
  struct Case { int32_t start; int32_t expected; };
  const Case cases[] = {{1150, 3}, {1200, 1}, {900, 3}};  // previous ends at 1000
  for (const Case& k : cases) {
    TrackGrid grid;
    grid.allocate(200);
    MountainState m;
    int32_t first = 1;
    memo_montagna(grid, m, 500, 1000, first);
    int32_t tipo = 11;
    memo_montagna(grid, m, k.start, k.start + 500, tipo);
    EXPECT_EQ(tipo, k.expected) << k.start;
    EXPECT_EQ(grid.cells[static_cast<size_t>(k.start / 50 + 1)].mountainType, k.expected) << k.start;
  }
}

TEST(MountainTest, EmptySpanStillCountsAndSpansAreCut) {
  TrackGrid grid;
  grid.allocate(100);
  MountainState m;
  int32_t tipo = 1;
  memo_montagna(grid, m, 1000, 1000, tipo);  // writes nothing
  for (const TrackCell& c : grid.cells) EXPECT_EQ(c.mountainType, 0);
  EXPECT_EQ(m.mountainCount, 1);
  tipo = 2;
  memo_montagna(grid, m, 1100, 1200, tipo);  // 100 m after the empty one's end
  EXPECT_EQ(tipo, 3);
  tipo = 4;
  memo_montagna(grid, m, 4000, 900000, tipo);  // past the grid's end: cut
  EXPECT_EQ(grid.cells[100].mountainType, 4);
  tipo = 5;
  memo_montagna(grid, m, -3000, 100, tipo);  // before cell 0: cut; starts before the previous end: type 3
  EXPECT_EQ(grid.cells[0].mountainType, 3);
  EXPECT_EQ(grid.cells[1].mountainType, 3);
  EXPECT_EQ(grid.cells[2].mountainType, 0);
}

TEST(MountainTest, MoreThanEightyMountains) {
  TrackGrid grid;
  grid.allocate(5000);
  MountainState m;
  for (int i = 0; i < 90; ++i) {
    int32_t tipo = 1;
    memo_montagna(grid, m, 1000 + i * 1000, 1200 + i * 1000, tipo);
  }
  EXPECT_EQ(m.mountainCount, 90);
  EXPECT_EQ(grid.cells[(1000 + 89 * 1000) / 50].mountainType, 1);
}

TEST(SpeedBoardTest, Packing) {
  struct Case {
    int32_t p, vas, vbs, vcs; int16_t ss; int32_t vad, vbd, vcd; int16_t sd;
    int32_t cell; int16_t v1, v2, v3, v4;
  };
  const Case cases[] = {
      {1100, 105, 110, 125, 0, 0, 0, 0, 0, 23, 2100, 2200, 2500, 0},
      {9450, 140, 155, 165, 2, 0, 0, 0, 0, 190, 2800, 3100, 3300, 20},
      {1100, 105, 0, 0, 0, 100, 0, 0, 0, 23, 2120, 0, 0, 0},
      {1100, 105, 105, 0, 1, 102, 103, 0, 2, 23, 2120, 2121, 0, 12},
  };
  for (const Case& k : cases) {
    TrackGrid grid;
    grid.allocate(4500);
    int32_t fault = 0;
    memo_indicatori_v_max(grid, fault, k.p, k.vas, k.vbs, k.vcs, k.ss, k.vad, k.vbd, k.vcd, k.sd);
    const TrackCell& c = grid.cells[static_cast<size_t>(k.cell)];
    EXPECT_EQ(fault, 0);
    EXPECT_EQ(c.kind, 6);
    EXPECT_EQ(c.value1, k.v1) << k.p;
    EXPECT_EQ(c.value2, k.v2) << k.p;
    EXPECT_EQ(c.value3, k.v3) << k.p;
    EXPECT_EQ(c.value4, k.v4) << k.p;
  }
}

TEST(SpeedBoardTest, OccupiedCellMountainMarkAndOverflow) {
  TrackGrid grid;
  grid.allocate(100);
  int32_t fault = 0;
  grid.cells[23].kind = 11;
  memo_indicatori_v_max(grid, fault, 1100, 100, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(fault, 0);
  EXPECT_EQ(grid.cells[23].kind, 6);
  memo_indicatori_v_max(grid, fault, 1100, 50, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(fault, 21);
  EXPECT_EQ(grid.cells[23].value1, 2000);  // unchanged
  fault = 0;
  // 1640 km/h packs to 32800: beyond 16 bits.
  EXPECT_THROW(memo_indicatori_v_max(grid, fault, 2000, 1640, 0, 0, 0, 0, 0, 0, 0), RuntimeFailure);
  EXPECT_THROW(memo_indicatori_v_max(grid, fault, 3000, INT32_MAX, 0, 0, 0, 0, 0, 0, 0), RuntimeFailure);
  EXPECT_THROW(memo_indicatori_v_max(grid, fault, 4000, 0, 0, 0, 32767, 0, 0, 0, 0), RuntimeFailure);
}
