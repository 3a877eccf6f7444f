/*
 * Tests the grid helpers: the position-to-cell rules, the bound check against 50 m per cell,
 * allocation with checked access, the free-cell test and the scenario-record reset. Any
 * out-of-range index throws RuntimeFailure rather than returning a value.
 */
#include "compiler/track_grid.h"

#include <gtest/gtest.h>

#include "compiler/runtime_failure.h"
#include "compiler/scenario_record.h"

TEST(TrackGridTest, IndexRules) {
  struct Case {
    int32_t p;
    int32_t item;
    int32_t profile;
  };
  // The rows agree with itemCell rounding p / 50 + 1 and profileCell rounding p / 50, both half to
  // even. For example, 1125 gives 23.5 -> 24 and 22.5 -> 22, and 75 gives 2.5 -> 2 and 1.5 -> 2.
  const Case cases[] = {{0, 1, 0},   {50, 2, 1},     {75, 2, 2},     {125, 4, 2}, {175, 4, 4},
                        {225, 6, 4}, {1075, 22, 22}, {1125, 24, 22}, {-50, 0, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(itemCell(c.p), c.item) << c.p;
    EXPECT_EQ(profileCell(c.p), c.profile) << c.p;
  }
}

TEST(TrackGridTest, BoundCheck) {
  const int32_t cellCount = 4500;
  // The check passes while p + margin stays within 50 * cellCount = 225000, so 224900 with margin
  // 100 passes and 224901 fails.
  EXPECT_TRUE(passesBoundCheck(50 * cellCount - 100, 100, cellCount));
  EXPECT_FALSE(passesBoundCheck(50 * cellCount - 99, 100, cellCount));
  EXPECT_TRUE(passesBoundCheck(50 * cellCount - 800, 800, cellCount));
  EXPECT_FALSE(passesBoundCheck(50 * cellCount - 799, 800, cellCount));
  // No wrap-around near the 32-bit limit.
  EXPECT_FALSE(passesBoundCheck(INT32_MAX, 100, cellCount));
  EXPECT_FALSE(passesBoundCheck(INT32_MAX - 50, 800, cellCount));
  EXPECT_TRUE(passesBoundCheck(INT32_MIN, 800, cellCount));
}

TEST(TrackGridTest, AllocationAndAccess) {
  TrackGrid grid;
  EXPECT_THROW(grid.at(0), RuntimeFailure);  // before the route length
  grid.allocate(4500);
  // allocate(n) makes cells 0..n, hence 4501 cells with index 4500 still valid.
  EXPECT_EQ(grid.cells.size(), 4501u);
  EXPECT_EQ(grid.at(4500).kind, 0);
  EXPECT_THROW(grid.at(4501), RuntimeFailure);
  EXPECT_THROW(grid.at(-1), RuntimeFailure);
}

TEST(TrackGridTest, FreeCellForEveryKind) {
  TrackGrid grid;
  grid.allocate(20);
  for (int kind = 0; kind <= 15; ++kind) {
    grid.at(3).kind = static_cast<uint8_t>(kind);
    // Only kinds 0 and 11 count as free.
    EXPECT_EQ(isFreeCell(grid, 3), kind == 0 || kind == 11) << kind;
  }
  EXPECT_THROW(isFreeCell(grid, 21), RuntimeFailure);
}

TEST(ScenarioRecordTest, ResetClearsEveryField) {
  // Every field is set to a nonzero value first, so the reset has to clear each one itself.
  ScenarioRecord record;
  for (ScenarioEntry& e : record.entries) {
    e.stationType = 1;
    e.startPosition = 2;
    e.endPosition = 3;
    e.position = 4;
    e.flag1 = 5;
    e.name = std::string(1, 'x');
    e.setting1 = 6;
    e.setting2 = 7;
    e.setting3 = 8;
    e.setting4 = 9;
    e.setting5 = 10;
    e.setting6 = 11;
    e.stopValue = 12;
    e.flag3 = 13;
    e.flag2 = 14;
    e.timeSeconds = 15;
  }
  resetScenarioRecord(record);
  ASSERT_EQ(record.entries.size(), 87u);
  for (const ScenarioEntry& e : record.entries) {
    EXPECT_EQ(e.stationType + e.flag1 + e.setting6 + e.stopValue + e.flag3 + e.flag2, 0);
    EXPECT_EQ(e.startPosition, 0);
    EXPECT_EQ(e.endPosition, 0);
    EXPECT_EQ(e.position, 0);
    EXPECT_EQ(e.setting1 + e.setting2 + e.setting3 + e.setting4 + e.setting5, 0);
    EXPECT_EQ(e.timeSeconds, 0);
    EXPECT_TRUE(e.name.empty());
  }
}
