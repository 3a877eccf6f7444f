/*
 * Tests compileLineFile, which reads a line description's [generale] rows and its records into a
 * ScenarioState: the track grid of 50 m cells, the track plan of x and y points and the record
 * entries. compile calls it directly and keeps its return value, the next board entry and whether
 * the description was removed. compileWithHandler goes through memorizza_dati instead, so that
 * read failures come back as fault 25 with a diagnostic. Expected cell counts fit (route length +
 * 7000) / 50, and the grid span is that count times 50.
 */
#include "compiler/line_compiler.h"

#include <gtest/gtest.h>

#include <string>

#include "compiler/compiler.h"
#include "compiler/runtime_failure.h"

namespace {

// A line file with the given [generale] rows and records after it.
std::string lineFile(const std::string& records, const std::string& general = "lunghezza percorso,    10000\r\n") {
  // Records go under a [curve] header; the tests put every kind of record there, gradients and
  // boards as well as curves.
  return "[generale]\r\n" + general + "[curve]\r\n" + records + "[fine]\r\n";
}

// proceeds is compileLineFile's result, which the tests expect false on faults that stop the
// compile; nextBoardEntry is the entry the next board would take.
struct Compiled {
  ScenarioState state;
  bool proceeds = false;
  int32_t nextBoardEntry = 0;
  bool removed = false;
};

// writeLineData 0 leaves the plan unbuilt; see CurveFaultsAndLimits.
Compiled compile(const std::string& text, int32_t writeLineData = 1) {
  Compiled c;
  c.state.writeLineData = writeLineData;
  MemoryDescription source("line.txt", text);
  c.proceeds = compileLineFile(c.state, source, c.nextBoardEntry);
  c.removed = source.removed;
  return c;
}

// Compiles through the compiler procedure, with its failure handler.
ScenarioState compileWithHandler(const std::string& text, bool* lineRemoved = nullptr) {
  // The train description is empty, so only the line file's outcome is under test.
  ScenarioState state;
  state.writeLineData = 1;
  state.routeName = "R";
  state.trainName = "T";
  MemoryDescription line("line.txt", text);
  MemoryDescription train("train.txt", "");
  memorizza_dati(state, line, train);
  if (lineRemoved) *lineRemoved = line.removed;
  return state;
}

}  // namespace

// (218000 + 7000) / 50 = 4500 cells, and cells holds one more, 4501. The grid span is 4500 * 50 =
// 225000, and the route length is kept in entry 84's endPosition.
TEST(LineCompilerTest, RouteLengthAllocatesGridAndPlan) {
  Compiled c = compile(lineFile("", "lunghezza percorso,    218000\r\n"));
  EXPECT_TRUE(c.proceeds);
  EXPECT_TRUE(c.removed);
  EXPECT_EQ(c.state.grid.cellCount, 4500);
  EXPECT_EQ(c.state.grid.cells.size(), 4501u);
  EXPECT_EQ(c.state.record.entries[84].endPosition, 218000);
  EXPECT_EQ(c.state.gridSpan, 225000);
  // The plan runs to 225000; the last two points stay empty.
  EXPECT_EQ(c.state.plan.element(0, 224998).type, PlanElementType::Real64);
  EXPECT_EQ(c.state.plan.element(0, 224999).type, PlanElementType::Empty);
  EXPECT_EQ(c.state.plan.element(1, 225000).type, PlanElementType::Empty);
}

TEST(LineCompilerTest, RouteLengthLimits) {
  struct Case {
    const char* length;
    int32_t fault;
  };
  // 1000000 and 0 are accepted; 1000001, any negative value and the int32 maximum give fault 1. On
  // every case the file is removed.
  const Case cases[] = {{"1000000", 0}, {"1000001", 1}, {"0", 0}, {"-1", 1}, {"2147483647", 1}};
  for (const Case& k : cases) {
    Compiled c = compile(lineFile("", std::string("lunghezza percorso, ") + k.length + "\r\n"));
    EXPECT_EQ(c.state.faultCode, k.fault) << k.length;
    EXPECT_EQ(c.proceeds, k.fault == 0) << k.length;
    EXPECT_TRUE(c.removed);
  }
  // An upper-case keyword is still matched here: (1000 + 7000) / 50 = 160 cells.
  EXPECT_EQ(compile(lineFile("", "LUNGHEZZA PERCORSO, 1000\r\n")).state.grid.cellCount, 160);
}

TEST(LineCompilerTest, MissingFileAndMissingGenerale) {
  ScenarioState state;
  int32_t next;
  // Only exists is overridden, so the description has text but reports itself missing.
  class Missing : public MemoryDescription {
   public:
    Missing() : MemoryDescription("gone.txt", "") {}
    bool exists() override { return false; }
  } missing;
  // A missing file gives fault 101 and is not removed, unlike every other outcome tested.
  EXPECT_FALSE(compileLineFile(state, missing, next));
  EXPECT_EQ(state.faultCode, 101);
  EXPECT_FALSE(missing.removed);

  // An empty text, a file without [generale], one where [generale] is not the first line and a
  // header with no line end after it all give fault 102.
  for (const char* text : {"", "[curve]\r\ncurvad1, 10, 10\r\n", "x\r\n[generale]\r\n", "[generale]"}) {
    Compiled c = compile(text);
    EXPECT_EQ(c.state.faultCode, 102) << text;
    EXPECT_TRUE(c.removed);
  }
}

TEST(LineCompilerTest, GradientProfile) {
  // Each cell holds the gradient plus 100. The record at 600 starts its value at cell 600 / 50 =
  // 12, and each value holds until the next record's cell.
  Compiled c =
      compile(lineFile("pendenza,  0,   0\r\npendenza,  600,   -11\r\npendenza,  1200,   0\r\n"
                       "pendenza,  1500,   5\r\n"));
  const TrackGrid& g = c.state.grid;
  for (int i = 0; i <= 11; ++i) EXPECT_EQ(g.cells[i].gradient, 100) << i;
  for (int i = 12; i <= 23; ++i) EXPECT_EQ(g.cells[i].gradient, 89) << i;
  for (int i = 24; i <= 29; ++i) EXPECT_EQ(g.cells[i].gradient, 100) << i;
  // From 1500 (cell 30) on, 5 + 100 = 105 fills every cell up to cellCount - 3.
  for (int i = 30; i <= g.cellCount - 3; ++i) EXPECT_EQ(g.cells[i].gradient, 105) << i;
  // The last three cells keep 0.
  for (int i = g.cellCount - 2; i <= g.cellCount; ++i) EXPECT_EQ(g.cells[i].gradient, 0) << i;
}

TEST(LineCompilerTest, GradientLowBitsAndRecordsInOneCell) {
  // -101 + 100 = -1 -> 255; 156 + 100 = 256 -> 0.
  Compiled c = compile(lineFile("pendenza, 0, -101\r\npendenza, 100, 156\r\npendenza, 200, 3\r\n"));
  EXPECT_EQ(c.state.grid.cells[0].gradient, 255);
  EXPECT_EQ(c.state.grid.cells[1].gradient, 255);
  // The record at 100 writes cell 2 and the one at 200 writes cell 4, with each value filling the
  // cells up to the next record.
  EXPECT_EQ(c.state.grid.cells[2].gradient, 0);
  EXPECT_EQ(c.state.grid.cells[3].gradient, 0);
  EXPECT_EQ(c.state.grid.cells[4].gradient, 103);

  // Two records 25 m apart each write one cell: the profile shifts by one.
  Compiled shifted = compile(lineFile("pendenza, 500, 1\r\npendenza, 525, 2\r\npendenza, 1000, 3\r\n"));
  const TrackGrid& g = shifted.state.grid;
  for (int i = 0; i <= 9; ++i) EXPECT_EQ(g.cells[i].gradient, 100) << i;
  EXPECT_EQ(g.cells[10].gradient, 101);  // n = CLng(10.5) = 10, fill index already 10
  for (int i = 11; i <= 19; ++i) EXPECT_EQ(g.cells[i].gradient, 102) << i;
  EXPECT_EQ(g.cells[20].gradient, 103);
}

TEST(LineCompilerTest, GradientFillNeverPassesTheGrid) {
  // Length 0: 140 cells; records closer than 50 m near the end push the
  // fill index beyond the last cell, and the fill is cut there.
  std::string records;
  // Eleven records 10 m apart, from 6800 to 6900. 6900 / 50 = 138 = cellCount - 2 is the highest
  // accepted cell, as 16900 is for 340 cells. The test checks that no fault arises and the grid
  // keeps its size.
  for (int p = 6800; p <= 6900; p += 10) records += "pendenza, " + std::to_string(p) + ", 1\r\n";
  Compiled c = compile(lineFile(records, "lunghezza percorso, 0\r\n"));
  EXPECT_EQ(c.state.faultCode, 0);
  EXPECT_EQ(c.state.grid.cellCount, 140);
}

// With gridSpan 7000, the straight line has x 0 and y equal to the point's index from point 2 on.
// Point 6999 stays empty, as 224999 does for span 225000.
TEST(LineCompilerTest, PlanSeedsAndStraightLineWithoutCurves) {
  Compiled c = compile(lineFile("", "lunghezza percorso, 0\r\n"));
  const TrackPlan& plan = c.state.plan;
  EXPECT_EQ(plan.element(0, 0).type, PlanElementType::Integer16);
  EXPECT_EQ(plan.element(1, 1).integer, 1);
  for (int32_t i = 2; i <= 6998; ++i) {
    ASSERT_EQ(plan.element(0, i).real, 0.0);
    ASSERT_EQ(plan.element(1, i).real, static_cast<double>(i));
  }
  EXPECT_EQ(plan.element(0, 6999).type, PlanElementType::Empty);
}

TEST(LineCompilerTest, CurveRunsAndSide) {
  // "curvad3" turns right from 2350 over 50 m; "curvas1" turns the other way from 2500.
  Compiled c = compile(lineFile("curvad3,  2350,  50\r\ncurvas1, 2500, 10\r\n"));
  const TrackPlan& plan = c.state.plan;
  // Straight up to 2350, then turning right (towards +x) with k = 0.0004.
  EXPECT_EQ(plan.element(0, 2350).real, 0.0);
  EXPECT_EQ(plan.element(1, 2350).real, 2350.0);
  // The expected points are built step by step and compared with ASSERT_EQ on doubles. Each step
  // turns the direction by k times its perpendicular, so any change in the arithmetic or its order
  // shows up as a mismatch.
  double x = 0, y = 2350, dx = 0, dy = 1;
  for (int i = 2351; i <= 2400; ++i) {
    double nx = x + (dx + 0.0004 * dy), ny = y + (dy - 0.0004 * dx);
    dx = nx - x;
    dy = ny - y;
    x = nx;
    y = ny;
    ASSERT_EQ(plan.element(0, i).real, x) << i;
    ASSERT_EQ(plan.element(1, i).real, y) << i;
  }
  EXPECT_GT(plan.element(0, 2400).real, 0.0);
  // An "s" curve turns back: x grows more slowly after 2500.
  double before = plan.element(0, 2500).real - plan.element(0, 2499).real;
  double after = plan.element(0, 2510).real - plan.element(0, 2509).real;
  EXPECT_LT(after, before);
}

TEST(LineCompilerTest, CurveFaultsAndLimits) {
  // A curve keyword without its digit gives fault 103, while the keyword is matched in any case.
  EXPECT_EQ(compile(lineFile("curvad, 100, 10\r\n")).state.faultCode, 103);
  EXPECT_EQ(compile(lineFile("CURVAD2, 100, 10\r\n")).state.faultCode, 0);
  // A curve reaching past the plan's end is cut at its last point.
  Compiled cut = compile(lineFile("curvad1, 16000, 5000\r\n"));
  EXPECT_EQ(cut.state.faultCode, 0);
  EXPECT_EQ(cut.state.plan.element(0, 17000).type, PlanElementType::Real64);
  // Without writeLineData, curves are not recognised at all.
  Compiled noPlan = compile(lineFile("curvad, 100, 10\r\n"), 0);
  EXPECT_EQ(noPlan.state.faultCode, 0);
  EXPECT_FALSE(noPlan.state.plan.allocated);
}

TEST(LineCompilerTest, PlanPointOneMillionIsTheLastOneComputed) {
  // On the longest route the plan could run to 1007000, but point 1000000 is
  // the last one a curve record may compute: reaching it computes it, then
  // aborts with fault 103, whether the straight run or the curve gets there.
  struct Case {
    const char* curves;
    int32_t fault;
    int32_t computedEnd;  // after the record loop; 0: completed to gridSpan - 1
  };
  // 999000 + 999 ends at 999999 with no fault. A length of 1000 reaches 1000000, and so do a curve
  // that would run past it, a curve starting there and one ending just past it; all of these give
  // fault 103 and stop at 1000001.
  const Case cases[] = {
      {"curvad1, 999000, 999\r\n", 0, 0},          {"curvad1, 999000, 1000\r\n", 103, 1000001},
      {"curvas6, 998000, 5000\r\n", 103, 1000001}, {"curvad1, 1000000, 10\r\n", 103, 1000001},
      {"curvad1, 999999, 10\r\n", 103, 1000001},
  };
  for (const Case& c : cases) {
    Compiled compiled = compile(lineFile(c.curves, "lunghezza percorso,    1000000\r\n"));
    const TrackPlan& plan = compiled.state.plan;
    EXPECT_EQ(compiled.state.faultCode, c.fault) << c.curves;
    EXPECT_EQ(compiled.proceeds, c.fault == 0) << c.curves;
    EXPECT_TRUE(compiled.removed) << c.curves;
    // On fault 103 the plan's computed end is 1000001; otherwise the straight run completes it to
    // gridSpan - 1.
    EXPECT_EQ(plan.computedEnd, c.computedEnd != 0 ? c.computedEnd : plan.gridSpan - 1) << c.curves;
    EXPECT_EQ(plan.element(0, 1000000).type, PlanElementType::Real64) << c.curves;
  }
}

TEST(LineCompilerTest, Progressives) {
  struct Case {
    const char* general;
    int32_t e81[3], e82[3], e83[3];
  };
  // Entries 81 to 83 take the three rows from the highest first value down: in the first case due
  // (194700) goes to 81, uno to 82 and tre to 83. The second and third cases show that rows are
  // not always copied unchanged: two equal nonzero first values leave all three entries zero.
  const Case cases[] = {
      {"progressiva chilometrica uno,    180350,    -180350,    0\r\n"
       "progressiva chilometrica due,    194700,    -16400,    0\r\n"
       "progressiva chilometrica tre,    0,    0,    0\r\n",
       {194700, -16400, 0},
       {180350, -180350, 0},
       {0, 0, 0}},
      {"progressiva chilometrica uno, 1000, 5, 0\r\nprogressiva chilometrica due, 1000, 7, 0\r\n"
       "progressiva chilometrica tre, 0, 0, 0\r\n",
       {0, 0, 0},
       {0, 0, 0},
       {0, 0, 0}},
      {"progressiva chilometrica uno, 0, 0, 1\r\nprogressiva chilometrica due, 0, 500, 1\r\n"
       "progressiva chilometrica tre, 0, 0, 0\r\n",
       {0, 600, 1},
       {0, 0, 0},
       {0, 100, 1}},
      // Equal lower starts: U before D before T.
      {"progressiva chilometrica uno, 0, 1, 0\r\nprogressiva chilometrica due, 0, 2, 0\r\n"
       "progressiva chilometrica tre, 5000, 3, 0\r\n",
       {5000, 3, 0},
       {0, 1, 0},
       {0, 2, 0}},
      // Exact case only.
      {"Progressiva chilometrica uno, 1000, 5, 0\r\n", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& k : cases) {
    Compiled c = compile(lineFile("", std::string("lunghezza percorso, 10000\r\n") + k.general));
    const auto& e = c.state.record.entries;
    // Each row of got is start, end, position of one entry, as in the cases' arrays.
    int32_t got[3][3] = {{e[81].startPosition, e[81].endPosition, e[81].position},
                         {e[82].startPosition, e[82].endPosition, e[82].position},
                         {e[83].startPosition, e[83].endPosition, e[83].position}};
    const int32_t* want[3] = {k.e81, k.e82, k.e83};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_EQ(got[i][j], want[i][j]) << k.general << " entry " << 81 + i;
  }
}

TEST(LineCompilerTest, BackgroundsAndSignalRepetition) {
  // sfondo uno, due and tre fill entry 85's start, position and end, in that order. The digit in
  // "ripetizione segnali 4 codici" becomes entry 86's position, and its two values become start
  // and end.
  Compiled c = compile(lineFile("",
                                "lunghezza percorso, 10000\r\nsfondo uno,    1\r\nsfondo due,    2\r\n"
                                "sfondo tre,    3\r\nripetizione segnali 4 codici,    2100,    211050\r\n"));
  const auto& e = c.state.record.entries;
  EXPECT_EQ(e[85].startPosition, 1);
  EXPECT_EQ(e[85].position, 2);
  EXPECT_EQ(e[85].endPosition, 3);
  EXPECT_EQ(e[86].startPosition, 2100);
  EXPECT_EQ(e[86].endPosition, 211050);
  EXPECT_EQ(e[86].position, 4);

  struct Case {
    const char* row;
    int32_t fault;
    int32_t position;
  };
  // The results fit a rule that both positions be multiples of 50: a start of 120 gives fault 3,
  // an end of 210 gives fault 4. A missing digit gives fault 5. An end of 0 is accepted but leaves
  // position 0, and on every fault position stays 0.
  const Case cases[] = {{"ripetizione segnali 9 codici, 100, 200", 0, 9},
                        {"ripetizione segnali 4 codici, 100, 0", 0, 0},
                        {"ripetizione segnali 4 codici, 120, 200", 3, 0},
                        {"ripetizione segnali 4 codici, 100, 210", 4, 0},
                        {"ripetizione segnali codici, 100, 200", 5, 0}};
  for (const Case& k : cases) {
    Compiled r = compile(lineFile("", std::string("lunghezza percorso, 10000\r\n") + k.row + "\r\n"));
    EXPECT_EQ(r.state.faultCode, k.fault) << k.row;
    EXPECT_EQ(r.state.record.entries[86].position, k.position) << k.row;
    EXPECT_TRUE(r.removed);
  }
}

TEST(LineCompilerTest, CommentsInGenerale) {
  // Lines starting with "-" in [generale] are skipped whatever follows the dash.
  Compiled c = compile("[generale]\r\n-----\r\n--\r\nlunghezza percorso, 5000\r\n- x -\r\n[curve]\r\n[fine]\r\n");
  EXPECT_EQ(c.state.faultCode, 0);
  EXPECT_EQ(c.state.routeLength, 5000);
}

TEST(LineCompilerTest, IndicationBoards) {
  // A board at 1000 m marks cell 21 with kind 14 and value1 80, the entry that holds its text. The
  // next board takes entry 79, so entries count down and 78 is left next.
  Compiled c =
      compile(lineFile("cartello_indicatore,  1000,   (Galleria)( Vivola )\r\n"
                       "cartello_indicatore,  2000,   (Cippo )(  Km  )(11+000)\r\n"));
  EXPECT_EQ(c.state.grid.cells[21].kind, 14);
  EXPECT_EQ(c.state.grid.cells[21].value1, 80);
  EXPECT_EQ(c.state.record.entries[80].name, "(Galleria)( Vivola )");
  EXPECT_EQ(c.state.grid.cells[41].value1, 79);
  EXPECT_EQ(c.state.record.entries[79].name, "(Cippo )(  Km  )(11+000)");
  EXPECT_EQ(c.nextBoardEntry, 78);

  // 1000 and 1010 fall in the same cell, so the second board gives fault 6 at its own position and
  // stops the compile.
  Compiled occupied = compile(lineFile("cartello_indicatore, 1000, (a)\r\ncartello_indicatore, 1010, (b)\r\n"));
  EXPECT_EQ(occupied.state.faultCode, 6);
  EXPECT_EQ(occupied.state.faultPosition, 1010);
  EXPECT_FALSE(occupied.proceeds);

  // Windows-1252 text is kept as UTF-8 in memory.
  Compiled accented = compile(lineFile("cartello_indicatore, 1000, (Citt\xE0)\r\n"));
  EXPECT_EQ(accented.state.record.entries[80].name, "(Città)");
}

TEST(LineCompilerTest, EightyBoardsAndTheEightyFirst) {
  std::string records;
  // 81 boards at 1000, 1100, up to 9000; entries 80 down to 1 take the first eighty.
  for (int i = 0; i < 81; ++i) records += "cartello_indicatore, " + std::to_string(1000 + 100 * i) + ", (b)\r\n";
  Compiled c = compile(lineFile(records));
  EXPECT_EQ(c.state.faultCode, 10);  // the 81st board would take entry 0
  EXPECT_EQ(c.state.faultPosition, 9000);
  EXPECT_EQ(c.state.record.entries[2].name, "(b)");  // the 79th board
  EXPECT_EQ(c.state.record.entries[1].name, "(b)");  // the 80th
  EXPECT_EQ(c.state.record.entries[0].name, "");
}

TEST(LineCompilerTest, BoundCheckStopsWithFault15AndCompletesTheProfile) {
  // Length 10000: cellCount 340; the last accepted position is 16900.
  Compiled ok = compile(lineFile("pendenza, 16900, 2\r\n"));
  EXPECT_EQ(ok.state.faultCode, 0);
  // Fault 15 records the position yet lets the compile proceed, but the record after it is not
  // applied: cell 300 holds 102 from the first gradient, not 104.
  Compiled c = compile(lineFile("pendenza, 100, 2\r\ncartello_indicatore, 16901, (x)\r\npendenza, 200, 4\r\n"));
  EXPECT_EQ(c.state.faultCode, 15);
  EXPECT_EQ(c.state.faultPosition, 16901);
  EXPECT_TRUE(c.proceeds);
  EXPECT_TRUE(c.removed);
  EXPECT_EQ(c.state.grid.cells[300].gradient, 102);  // completed with the value in force
  // Items before cell 0 are refused the same way.
  Compiled below = compile(lineFile("cartello_indicatore, -100, (x)\r\n"));
  EXPECT_EQ(below.state.faultCode, 15);
  EXPECT_EQ(below.state.faultPosition, -100);
}

TEST(LineCompilerTest, ReadFailuresBecomeFault25) {
  struct Case {
    const char* text;
  };
  // Each text fails a read: a record cut off by the end, a non-numeric length, a missing route
  // length, a comment skip past the end, and a value the speed-board record refuses.
  const Case cases[] = {
      {"[generale]\r\nlunghezza percorso, 1000\r\n[curve]\r\npendenza, 100"},  // ends inside a record
      {"[generale]\r\nlunghezza percorso, abc\r\n[curve]\r\n[fine]\r\n"},      // not a number
      {"[generale]\r\n[curve]\r\npendenza, 100, 2\r\n[fine]\r\n"},             // no route length
      {"[generale]\r\n-\r\n"},                                                 // comment skip past the end
      {"[generale]\r\nlunghezza percorso, 1000\r\n[curve]\r\nindicatori_vmax, 100, 1640, 0, 0, 0, 0, 0, 0, "
       "0\r\n[fine]\r\n"},
  };
  for (const Case& k : cases) {
    // The handler catches the failure, so each case ends as fault 25 with a final diagnostic, and
    // the line file is still removed.
    bool removed = false;
    ScenarioState s = compileWithHandler(k.text, &removed);
    EXPECT_EQ(s.faultCode, 25) << k.text;
    EXPECT_TRUE(removed);
    ASSERT_FALSE(s.diagnostics.empty());
    EXPECT_EQ(s.diagnostics.back().code, 25);
  }
}

TEST(LineCompilerTest, SplitNumberLeavesAFieldThatIsIgnored) {
  // -4 + 100 = 96 lands in cell 1250 / 50 = 25; the left-over "5" is read as a keyword that
  // matches nothing, and the next record gives 101 at cell 40.
  Compiled c = compile(lineFile("pendenza,  1250,   -4,5\r\npendenza,  2000,   1\r\n"));
  EXPECT_EQ(c.state.faultCode, 0);
  EXPECT_EQ(c.state.grid.cells[25].gradient, 96);
  EXPECT_EQ(c.state.grid.cells[40].gradient, 101);
}

TEST(LineCompilerTest, LastRecordWithoutFine) {
  // The last record is applied even without [fine]. A lone keyword before the end gives no fault
  // and no record, unlike "pendenza, 100" in ReadFailuresBecomeFault25, which gives 25.
  Compiled c = compile("[generale]\r\nlunghezza percorso, 10000\r\n[curve]\r\ncartello_indicatore, 1000, (x)\r\n");
  EXPECT_EQ(c.state.grid.cells[21].kind, 14);
  Compiled lost = compile("[generale]\r\nlunghezza percorso, 10000\r\n[curve]\r\npendenza\r\n");
  EXPECT_EQ(lost.state.faultCode, 0);
}

TEST(LineCompilerTest, NamesGoIntoEntries85And86) {
  // compileWithHandler names the route "R" and the train "T"; those names end up in entries 85 and
  // 86.
  ScenarioState s = compileWithHandler(lineFile(""));
  EXPECT_EQ(s.record.entries[85].name, "R");
  EXPECT_EQ(s.record.entries[86].name, "T");
}
