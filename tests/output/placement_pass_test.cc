/*
 * Tests runPlacementPass, which visits grid cells 1 to cellCount - 2 and writes limit points (kind
 * 12, value1 180) to protect signals and slow-downs. Four rules each take a free cell (empty or a
 * mountain mark) near their item, or else record fault 11, 12 or 13. The items are a signal up to
 * 20 cells before a warning board, a slow-down start's three windows, a walk every 8 cells along a
 * slow-down below 110, and the first signal within 12 cells after a slow-down's end. Points placed
 * earlier in the pass count as taken for later items. Each fault is appended to state.diagnostics
 * and overwrites faultCode and faultPosition, the position being the cell times 50.
 */
#include "output/placement_pass.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// Cell kinds as the pass reads them; only kEmpty and kMountain count as free, and every other
// kind, named here or not, counts as taken.
constexpr uint8_t kEmpty = 0;
constexpr uint8_t kSignal = 1;
constexpr uint8_t kEnd = 2;
constexpr uint8_t kStart = 3;
constexpr uint8_t kWarning = 4;
constexpr uint8_t kSpeedBoard = 6;
constexpr uint8_t kMountain = 11;
constexpr uint8_t kLimit = 12;
constexpr uint8_t kLimitZero = 13;

// A small allocated grid with helpers to lay items and read the points back.
class PlacementPassTest : public ::testing::Test {
 protected:
  // allocate(200) gives cells 0 to 200, so cellCount itself is a valid cell.
  void SetUp() override { state.grid.allocate(200); }

  // Sets kind and value1 only; value1 carries the speed of starts, ends, warnings and limit
  // points.
  void put(int32_t cell, uint8_t kind, int16_t value1 = 0) {
    state.grid.at(cell).kind = kind;
    state.grid.at(cell).value1 = value1;
  }
  // A slow-down start and end at the given cells and speed (km/h).
  void slowdown(int32_t start, int32_t end, int16_t speed) {
    put(start, kStart, speed);
    put(end, kEnd, speed);
  }
  // Cells that hold a LimitPoint after the pass, in increasing order.
  std::vector<int32_t> points() const {
    std::vector<int32_t> cells;
    // Scans up to cellCount inclusive, because the last cell can receive a point.
    for (int32_t i = 0; i <= state.grid.cellCount; ++i)
      if (state.grid.at(i).kind == kLimit) cells.push_back(i);
    return cells;
  }
  int16_t value1(int32_t cell) const { return state.grid.at(cell).value1; }

  ScenarioState state;
};

using Cells = std::vector<int32_t>;

// --- Signals before a warning board ---------------------------------------

TEST_F(PlacementPassTest, ProtectsEverySignalWithinTwentyCellsOfTheWarning) {
  put(20, kWarning, 60);
  put(15, kSignal);
  put(5, kSignal);
  put(2, kSignal);  // d < 3: never looked at, so nothing lands in cell 1
  runPlacementPass(state);
  // The signals at 15 and 5 lie 5 and 15 cells before the warning, so each is protected in the
  // cell just before it.
  EXPECT_EQ(points(), (Cells{4, 14}));
  EXPECT_EQ(value1(4), 180);
  EXPECT_EQ(value1(14), 180);
  EXPECT_EQ(state.faultCode, 0);
  EXPECT_TRUE(state.diagnostics.empty());
}

TEST_F(PlacementPassTest, LookbackReachesTwentyCellsAndNoFurther) {
  put(45, kWarning, 60);
  put(25, kSignal);  // 20 cells back
  put(46, kSignal);  // after the warning board
  put(100, kWarning, 60);
  put(79, kSignal);  // 21 cells back
  runPlacementPass(state);
  // Only the signal exactly 20 cells back is protected; the one 21 back and the one after its
  // warning board are ignored.
  EXPECT_EQ(points(), (Cells{24}));
}

TEST_F(PlacementPassTest, SignalInCellThreeIsProtectedInCellOneWhenCellTwoIsTaken) {
  put(20, kWarning, 60);
  put(3, kSignal);
  put(2, kSpeedBoard);
  runPlacementPass(state);
  // With d - 1 = 2 taken, the fallback d - 2 reaches cell 1; a signal in cell 2 would reach cell
  // 0, and such signals are not looked at.
  EXPECT_EQ(points(), (Cells{1}));
}

// The five cases before a signal in cell 30, seen from a warning in cell 40.
TEST_F(PlacementPassTest, ProtectionCasesBeforeASignal) {
  // The table shows the order of tries: a free d - 1, then a free d - 2, then lowering a limit
  // point at d - 1 to minimo(180, speed), then lowering one at d - 2. kLimitZero is not lowered,
  // so fault 11 follows only when neither cell is free or a limit point.
  struct Case {
    const char* what;
    uint8_t kind29;
    int16_t value29;  // cell d - 1
    uint8_t kind28;
    int16_t value28;  // cell d - 2
    uint8_t want29;
    int16_t wantValue29;
    uint8_t want28;
    int16_t wantValue28;
    int32_t fault;
  };
  const Case cases[] = {
      {"both free", kEmpty, 0, kEmpty, 0, kLimit, 180, kEmpty, 0, 0},
      {"mountain mark is free", kMountain, 0, kEmpty, 0, kLimit, 180, kEmpty, 0, 0},
      {"d-1 taken, d-2 free", kSpeedBoard, 7, kEmpty, 0, kSpeedBoard, 7, kLimit, 180, 0},
      {"a free d-2 wins over lowering d-1", kLimit, 200, kEmpty, 0, kLimit, 200, kLimit, 180, 0},
      {"point 200 at d-1 is lowered", kLimit, 200, kSpeedBoard, 7, kLimit, 180, kSpeedBoard, 7, 0},
      {"point 150 at d-1 stays", kLimit, 150, kSpeedBoard, 7, kLimit, 150, kSpeedBoard, 7, 0},
      {"negative speed is below 180", kLimit, -1, kSpeedBoard, 7, kLimit, -1, kSpeedBoard, 7, 0},
      {"point 200 at d-2 is lowered", kSpeedBoard, 7, kLimit, 200, kSpeedBoard, 7, kLimit, 180, 0},
      {"d-1 lowered before d-2", kLimit, 250, kLimit, 300, kLimit, 180, kLimit, 300, 0},
      {"both taken", kSpeedBoard, 7, kLimitZero, 0, kSpeedBoard, 7, kLimitZero, 0, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScenarioState s;
    s.grid.allocate(100);
    s.grid.at(40).kind = kWarning;
    s.grid.at(30).kind = kSignal;
    s.grid.at(29).kind = c.kind29;
    s.grid.at(29).value1 = c.value29;
    s.grid.at(28).kind = c.kind28;
    s.grid.at(28).value1 = c.value28;
    runPlacementPass(s);
    EXPECT_EQ(s.grid.at(29).kind, c.want29);
    EXPECT_EQ(s.grid.at(29).value1, c.wantValue29);
    EXPECT_EQ(s.grid.at(28).kind, c.want28);
    EXPECT_EQ(s.grid.at(28).value1, c.wantValue28);
    EXPECT_EQ(s.faultCode, c.fault);
    // faultPosition is the signal cell times 50: 30 * 50 = 1500.
    EXPECT_EQ(s.faultPosition, c.fault ? 1500 : 0);
  }
}

TEST_F(PlacementPassTest, Fault11NamesTheSignalCellAndMetre) {
  put(20, kWarning, 60);
  put(15, kSignal);
  put(14, kSpeedBoard);
  put(13, kSpeedBoard);
  runPlacementPass(state);
  EXPECT_EQ(state.faultCode, 11);
  // The message names metre (cell - 1) * 50 = 700, while faultPosition uses cell * 50 = 750.
  EXPECT_EQ(state.faultPosition, 750);
  ASSERT_EQ(state.diagnostics.size(), 1u);
  const Diagnostic& d = state.diagnostics[0];
  EXPECT_EQ(d.code, 11);
  EXPECT_TRUE(d.hasPosition);
  EXPECT_EQ(d.position, 750);
  // Diagnostics from the pass carry no file or line.
  EXPECT_EQ(d.file, "");
  EXPECT_EQ(d.line, 0);
  EXPECT_NE(d.message.find("signal cell 15, metre 700"), std::string::npos) << d.message;
}

// Because lowering goes through minimo(180, speed), any speed at or below 180, negative ones
// included, is kept as it is.
TEST(PlacementPassMinimoTest, SmallerValueAndFirstWhenEqual) {
  EXPECT_EQ(minimo(180, 200), 180);
  EXPECT_EQ(minimo(180, 150), 150);
  EXPECT_EQ(minimo(180, 180), 180);
  EXPECT_EQ(minimo(180, -32768), -32768);
}

// --- Protection windows before a slow-down start --------------------------

TEST_F(PlacementPassTest, WindowsDependOnTheStartCell) {
  // Windows begin at start - 5 (near), start - 11 (middle) and start - 18 (far), and each exists
  // only when its cell is at least 3. So start 8 gives only 3, start 14 adds the middle window at
  // 3, and start 21 adds the far one at 3.
  struct Case {
    int32_t start;
    Cells want;
  };
  const Case cases[] = {
      {7, {}},   // the near window needs a start above 7
      {8, {3}},  // only the near window
      {13, {8}},
      {14, {3, 9}},  // middle window from 14 on
      {20, {9, 15}},
      {21, {3, 10, 16}},  // all three windows
      {100, {82, 89, 95}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    ScenarioState s;
    s.grid.allocate(200);
    s.grid.at(c.start).kind = kStart;
    s.grid.at(c.start).value1 = 110;  // no walk
    // The end right after the start has no signal after it, so only window points appear.
    s.grid.at(c.start + 1).kind = kEnd;
    runPlacementPass(s);
    Cells got;
    for (int32_t i = 0; i <= s.grid.cellCount; ++i)
      if (s.grid.at(i).kind == kLimit) got.push_back(i);
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(s.faultCode, 0);
  }
}

TEST_F(PlacementPassTest, WindowTakesTheFirstFreeCandidate) {
  slowdown(100, 101, 110);
  put(95, kSpeedBoard);
  put(96, kSignal);  // not a candidate of any window
  put(89, kSpeedBoard);
  put(88, kMountain);  // free: overwritten by the point
  runPlacementPass(state);
  // Each window tries its own cell and then one and two cells before it. 95 is taken, so 94 is
  // used; 89 is taken and 88 holds only a mountain mark, which is free and gets overwritten.
  EXPECT_EQ(points(), (Cells{82, 88, 94}));
}

TEST_F(PlacementPassTest, FullWindowRecordsFault12AndTheOtherWindowsStillGetPoints) {
  slowdown(100, 101, 110);
  put(87, kSpeedBoard);
  put(88, kSpeedBoard);
  put(89, kSpeedBoard);
  runPlacementPass(state);
  // 87 to 89 fill all three middle-window candidates, so that window places nothing and records
  // fault 12 at 100 * 50 = 5000, with the message naming metre 4950. The near and far windows are
  // unaffected.
  EXPECT_EQ(points(), (Cells{82, 95}));
  EXPECT_EQ(state.faultCode, 12);
  EXPECT_EQ(state.faultPosition, 5000);
  ASSERT_EQ(state.diagnostics.size(), 1u);
  EXPECT_NE(state.diagnostics[0].message.find("cell 100, metre 4950"), std::string::npos);
}

TEST_F(PlacementPassTest, PointsPlacedEarlierAreSeenLater) {
  slowdown(30, 31, 110);  // windows at 25, 19, 12
  slowdown(36, 37, 110);  // near: 31 and 30 are taken, so 29; middle: 25 is now taken, so 24
  runPlacementPass(state);
  // The second slow-down's far window lands at 36 - 18 = 18, next to the first one's 19.
  EXPECT_EQ(points(), (Cells{12, 18, 19, 24, 25, 29}));
}

// --- Walk along a slow slow-down -----------------------------------------

TEST_F(PlacementPassTest, WalkPlacesAPointEveryEightCells) {
  slowdown(100, 130, 100);
  runPlacementPass(state);
  // Speed 100 is below 110, so the walk adds start + 8, + 16 and + 24 to the windows; 132 would
  // pass the end at 130.
  EXPECT_EQ(points(), (Cells{82, 89, 95, 108, 116, 124}));
  EXPECT_EQ(state.faultCode, 0);
}

TEST_F(PlacementPassTest, WalkKeepsTheSpacingFromThePointActuallyPlaced) {
  struct Case {
    const char* what;
    Cells occupied;
    Cells walkPoints;
  };
  // A taken due cell is tried one back, then one forward, and the next due cell is 8 after
  // whichever cell was used. Three taken cells give fault 13 and end this walk.
  const Case cases[] = {
      {"all free", {}, {108, 116, 124}},
      {"108 taken: back one, next 8 after it", {108}, {107, 115, 123}},
      {"108 and 107 taken: forward one, next 8 after it", {107, 108}, {109, 117, 125}},
      {"107 to 109 taken: fault 13, no point after", {107, 108, 109}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScenarioState s;
    s.grid.allocate(200);
    s.grid.at(100).kind = kStart;
    s.grid.at(100).value1 = 100;
    s.grid.at(130).kind = kEnd;
    for (int32_t cell : c.occupied) s.grid.at(cell).kind = kSpeedBoard;
    runPlacementPass(s);
    Cells got;
    for (int32_t i = 101; i <= 130; ++i)
      if (s.grid.at(i).kind == kLimit) got.push_back(i);
    EXPECT_EQ(got, c.walkPoints);
  }
}

TEST_F(PlacementPassTest, WalkPointDueOnTheEndCellGoesToTheCellBefore) {
  slowdown(100, 116, 100);
  runPlacementPass(state);
  // The end cell 116 is itself taken, so the second walk point falls back one to 115; the next due
  // cell, 123, is past the end.
  EXPECT_EQ(points(), (Cells{82, 89, 95, 108, 115}));
}

TEST_F(PlacementPassTest, WalkRunsOnlyBelow110AsASigned16BitSpeed) {
  struct Case {
    int16_t speed;
    bool walks;
  };
  // value1 is read as signed, so 0 and -100 walk like any speed below 110, while 110 and above do
  // not.
  const Case cases[] = {{110, false}, {150, false}, {109, true}, {0, true}, {-100, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    ScenarioState s;
    s.grid.allocate(200);
    s.grid.at(100).kind = kStart;
    s.grid.at(100).value1 = c.speed;
    s.grid.at(130).kind = kEnd;
    runPlacementPass(s);
    EXPECT_EQ(s.grid.at(108).kind == kLimit, c.walks);
    EXPECT_EQ(s.grid.at(116).kind == kLimit, c.walks);
  }
}

TEST_F(PlacementPassTest, Fault13StopsTheWalkOfThatSlowdownOnly) {
  slowdown(100, 140, 100);
  put(115, kSpeedBoard);
  put(116, kSpeedBoard);
  put(117, kSpeedBoard);
  slowdown(160, 180, 100);  // a later slow-down still gets its walk
  runPlacementPass(state);
  // The first walk stops after 108 with fault 13 at due cell 116 (position 5800, message metre
  // 5750). The second slow-down still gets windows 142, 149, 155 and walk points 168 and 176.
  EXPECT_EQ(points(), (Cells{82, 89, 95, 108, 142, 149, 155, 168, 176}));
  ASSERT_EQ(state.diagnostics.size(), 1u);
  EXPECT_EQ(state.diagnostics[0].code, 13);
  EXPECT_EQ(state.diagnostics[0].position, 5800);
  EXPECT_NE(state.diagnostics[0].message.find("walk cell 116, metre 5750"), std::string::npos);
  EXPECT_EQ(state.faultCode, 13);
  EXPECT_EQ(state.faultPosition, 5800);
}

// --- Signal after the slow-down's end -------------------------------------

TEST_F(PlacementPassTest, ProtectsOnlyTheFirstSignalWithinTwelveCellsOfTheEnd) {
  struct Case {
    const char* what;
    int16_t speed;
    Cells signals;
    Cells occupied;
    Cells want;
    int32_t fault;
  };
  // End cell 130; the walk of a speed-100 slow-down adds 108, 116, 124.
  const Case cases[] = {
      {"signal 5 after", 100, {135}, {}, {134}, 0},
      {"first of two", 100, {135, 138}, {}, {134}, 0},
      {"12 after is searched", 100, {142}, {}, {141}, 0},
      {"13 after is not", 100, {143}, {}, {}, 0},
      {"cell before taken", 100, {135}, {134}, {133}, 0},
      {"both taken", 100, {135}, {133, 134}, {}, 13},
      {"no walk: search from this slow-down's end", 120, {135}, {}, {134}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScenarioState s;
    s.grid.allocate(200);
    s.grid.at(100).kind = kStart;
    s.grid.at(100).value1 = c.speed;
    s.grid.at(130).kind = kEnd;
    for (int32_t cell : c.signals) s.grid.at(cell).kind = kSignal;
    for (int32_t cell : c.occupied) s.grid.at(cell).kind = kSpeedBoard;
    runPlacementPass(s);
    Cells got;
    // Only cells after the end are collected, so window and walk points are left out.
    for (int32_t i = 131; i <= s.grid.cellCount; ++i)
      if (s.grid.at(i).kind == kLimit) got.push_back(i);
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(s.faultCode, c.fault);
    if (c.fault) {
      // This fault names the slow-down's end cell: 130 * 50 = 6500.
      EXPECT_EQ(s.faultPosition, 6500);
    }
  }
}

TEST_F(PlacementPassTest, SignalSearchNeverLowersAnExistingPoint) {
  slowdown(100, 130, 120);
  put(135, kSignal);
  put(134, kLimit, 200);
  runPlacementPass(state);
  // Unlike the search before a warning board, this search treats a limit point at d - 1 as taken
  // and leaves it at 200, and the new point goes to d - 2.
  EXPECT_EQ(value1(134), 200);
  EXPECT_EQ(state.grid.at(133).kind, kLimit);
  EXPECT_EQ(value1(133), 180);
}

TEST_F(PlacementPassTest, SearchWithoutAWalkUsesThisSlowdownsEndNotAnEarlierOne) {
  // An earlier walk ends at cell 60; the fast slow-down at 100 must search
  // after its own end (130), not after 60.
  slowdown(40, 60, 100);
  put(65, kSignal);
  slowdown(100, 130, 120);
  put(135, kSignal);
  runPlacementPass(state);
  EXPECT_EQ(state.grid.at(64).kind, kLimit);
  // A search from the stale end 60 would find 65 again, see 64 taken and put a point in 63.
  EXPECT_NE(state.grid.at(63).kind, kLimit);
  EXPECT_EQ(state.grid.at(134).kind, kLimit);
}

// --- The grid's edges ----------------------------------------------------

TEST_F(PlacementPassTest, WithoutAnEndCellTheWalkStopsAtTheLastCellAndNoSignalIsSearched) {
  ScenarioState s;
  s.grid.allocate(56);
  s.grid.at(40).kind = kStart;
  s.grid.at(40).value1 = 50;
  s.grid.at(55).kind = kSpeedBoard;
  s.grid.at(56).kind = kSignal;  // the walk's point due in 56 has nowhere to go
  runPlacementPass(s);
  EXPECT_EQ(s.grid.at(48).kind, kLimit);
  EXPECT_EQ(s.faultCode, 13);
  // With no end cell the walk runs to cellCount. The point due in 56 finds 56 and 55 taken and no
  // cell past the last, so fault 13 is recorded at 56 * 50.
  EXPECT_EQ(s.faultPosition, 56 * 50);
}

TEST_F(PlacementPassTest, FastSlowdownWithoutAnEndCellGetsOnlyItsWindows) {
  ScenarioState s;
  s.grid.allocate(60);
  s.grid.at(40).kind = kStart;
  s.grid.at(40).value1 = 120;
  s.grid.at(45).kind = kSignal;
  runPlacementPass(s);
  Cells got;
  for (int32_t i = 0; i <= s.grid.cellCount; ++i)
    if (s.grid.at(i).kind == kLimit) got.push_back(i);
  // Speed 120 means no walk, and with no end cell there is no signal search, so the signal at 45
  // stays unprotected; only the windows 35, 29 and 22 get points.
  EXPECT_EQ(got, (Cells{22, 29, 35}));
}

TEST_F(PlacementPassTest, SignalSearchStopsAtTheLastCell) {
  ScenarioState s;
  s.grid.allocate(60);
  s.grid.at(50).kind = kStart;
  s.grid.at(50).value1 = 120;
  s.grid.at(55).kind = kEnd;
  s.grid.at(60).kind = kSignal;
  runPlacementPass(s);
  // The search after the end at 55 reaches 60, the last cell, so the signal there is protected at
  // 59.
  EXPECT_EQ(s.grid.at(59).kind, kLimit);
}

TEST_F(PlacementPassTest, VisitsCellsOneToCellCountMinusTwo) {
  ScenarioState s;
  s.grid.allocate(40);
  s.grid.at(39).kind = kWarning;  // cellCount - 1: not visited
  s.grid.at(35).kind = kSignal;
  s.grid.at(38).kind = kStart;  // cellCount - 2: visited
  s.grid.at(38).value1 = 120;
  s.grid.at(40).kind = kEnd;
  runPlacementPass(s);
  Cells got;
  for (int32_t i = 0; i <= s.grid.cellCount; ++i)
    if (s.grid.at(i).kind == kLimit) got.push_back(i);
  // Start 38 is visited and gets windows 33, 27 and 20. The warning at 39 is not visited, so the
  // signal at 35 gets no point at 34.
  EXPECT_EQ(got, (Cells{20, 27, 33}));
}

TEST_F(PlacementPassTest, TinyAndUnallocatedGridsAreLeftAlone) {
  for (int32_t count : {0, 1, 2, 3}) {
    ScenarioState s;
    s.grid.allocate(count);
    // Starts fill grids of at most four cells, and the pass must not throw on them, nor on an
    // unallocated grid.
    for (int32_t i = 0; i <= count; ++i) s.grid.at(i).kind = kStart;
    EXPECT_NO_THROW(runPlacementPass(s)) << count;
  }
  ScenarioState unallocated;
  EXPECT_NO_THROW(runPlacementPass(unallocated));
}

// --- Faults and arbitrary content ----------------------------------------

TEST_F(PlacementPassTest, EveryFaultOverwritesTheLastAndAnEarlierCompilerFaultSurvivesACleanPass) {
  // A fault set before the pass stays when the pass records none, so the pass does not reset
  // faultCode.
  state.faultCode = 16;
  state.faultPosition = 1234;
  runPlacementPass(state);
  EXPECT_EQ(state.faultCode, 16);
  EXPECT_EQ(state.faultPosition, 1234);

  slowdown(100, 101, 110);
  for (int32_t cell : {93, 94, 95}) put(cell, kSpeedBoard);  // fault 12 at cell 100
  put(160, kWarning, 60);
  put(150, kSignal);
  put(149, kSpeedBoard);
  put(148, kSpeedBoard);  // fault 11 at cell 150, later in the pass
  runPlacementPass(state);
  // Both faults are appended in pass order, fault 12 at cell 100 first. faultCode and
  // faultPosition (7500) keep the later fault 11 at cell 150.
  EXPECT_EQ(state.faultCode, 11);
  EXPECT_EQ(state.faultPosition, 7500);
  ASSERT_EQ(state.diagnostics.size(), 2u);
  EXPECT_EQ(state.diagnostics[0].code, 12);
  EXPECT_EQ(state.diagnostics[1].code, 11);
}

// Any grid content: the pass never throws, touches only kind and value1, turns
// only free cells into points and only lowers existing points.
TEST(PlacementPassContentTest, ArbitraryGridsOnlyGainOrLowerPoints) {
  // A fixed seed makes any failing round repeat.
  std::mt19937 random(20240611);
  // Empty is listed four times so that free cells are common; 5, 7, 10, 14 and 255 have no named
  // constant here.
  const uint8_t kinds[] = {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 7, 255};
  std::uniform_int_distribution<int> pickKind(0, sizeof kinds - 1);
  std::uniform_int_distribution<int> pickValue(-32768, 32767);
  std::uniform_int_distribution<int> pickCount(0, 60);
  for (int round = 0; round < 2000; ++round) {
    ScenarioState s;
    s.grid.allocate(pickCount(random));
    for (TrackCell& cell : s.grid.cells) {
      cell.kind = kinds[pickKind(random)];
      // Two rounds in three keep value1 within -199..199, so speeds near 180 are common; every
      // third round uses the full int16 range.
      cell.value1 = static_cast<int16_t>(round % 3 == 0 ? pickValue(random) : pickValue(random) % 200);
      cell.value2 = static_cast<int16_t>(pickValue(random));
      cell.approachMark = static_cast<uint8_t>(round);
    }
    const std::vector<TrackCell> before = s.grid.cells;
    ASSERT_NO_THROW(runPlacementPass(s)) << round;
    ASSERT_EQ(s.grid.cells.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
      const TrackCell& was = before[i];
      const TrackCell& now = s.grid.cells[i];
      SCOPED_TRACE(testing::Message() << "round " << round << " cell " << i);
      EXPECT_EQ(now.value2, was.value2);
      EXPECT_EQ(now.approachMark, was.approachMark);
      // A changed kind must have been free and must now be a 180 point. A kept kind with a changed
      // value1 must be a point lowered from above 180 to 180.
      if (now.kind != was.kind) {
        EXPECT_TRUE(was.kind == kEmpty || was.kind == kMountain);
        EXPECT_EQ(now.kind, kLimit);
        EXPECT_EQ(now.value1, 180);
      } else if (now.value1 != was.value1) {
        EXPECT_EQ(now.kind, kLimit);
        EXPECT_EQ(now.value1, 180);
        EXPECT_GT(was.value1, 180);
      }
    }
    // The pass reports only faults 11, 12 and 13.
    for (const Diagnostic& d : s.diagnostics) EXPECT_TRUE(d.code == 11 || d.code == 12 || d.code == 13);
  }
}

}  // namespace
