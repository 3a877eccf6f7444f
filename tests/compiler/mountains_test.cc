/*
 * Tests memo_montagna, which marks the 50 m cells a metre span covers with a mountain type and
 * counts the span in a MountainState. The type is passed by reference and can come back changed,
 * as the gap cases show.
 */
#include "compiler/mountains.h"

#include <gtest/gtest.h>

TEST(MountainTest, SingleCellSpanAndMarkedSpan) {
  TrackGrid grid;
  grid.allocate(4500);
  MountainState m;
  int32_t tipo = 2;
  // A span covers cells start/50 up to but not including end/50: 10950 to 11000 gives cell 219
  // alone.
  memo_montagna(grid, m, 10950, 11000, tipo);
  EXPECT_EQ(grid.cells[218].mountainType, 0);
  EXPECT_EQ(grid.cells[219].mountainType, 2);
  EXPECT_EQ(grid.cells[220].mountainType, 0);

  tipo = 12;
  grid.cells[1591].kind = 6;  // an item keeps its cell: no mark there
  // Cells 1580 to 1610 are covered; every fourth one, starting with 1583, gets kind 11 unless it
  // already holds an item, as cell 1591 does.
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
  struct Case {
    int32_t start;
    int32_t expected;
  };
  // 1150 starts 150 m after that end and 900 starts before it, so both give 3; 1200, 200 m after,
  // does not.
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
  // The span is clipped to cells 0 and 1; 100/50 = 2 is excluded.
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
  // The count is not capped at eighty, and the 90th span, from metre 90000, still marks cell 1800.
  EXPECT_EQ(m.mountainCount, 90);
  EXPECT_EQ(grid.cells[(1000 + 89 * 1000) / 50].mountainType, 1);
}
