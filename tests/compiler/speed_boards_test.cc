/*
 * Tests memo_indicatori_v_max, which writes a kind-6 cell at the item cell of position p. Each
 * speed pair is packed into one 16-bit value, and the two small fields go into value4. A cell that
 * already holds kind 6 is left alone and fault is set to 21, and any packed value beyond 16 bits
 * throws RuntimeFailure.
 */
#include "compiler/speed_boards.h"

#include <gtest/gtest.h>

#include "compiler/runtime_failure.h"

TEST(SpeedBoardTest, Packing) {
  struct Case {
    int32_t p, vas, vbs, vcs;
    int16_t ss;
    int32_t vad, vbd, vcd;
    int16_t sd;
    int32_t cell;
    int16_t v1, v2, v3, v4;
  };
  // The rows agree with value = s * 20 + round(d / 5) and value4 = ss * 10 + sd: vbs 105 with vbd
  // 103 gives 2100 + 21 = 2121, and ss 1 with sd 2 gives 12. Position 1100 lands in cell 1100 / 50
  // + 1 = 23.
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
  // Kind 11 counts as a free cell, so the first call may overwrite it, while the kind 6 it leaves
  // makes the second call a fault.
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
