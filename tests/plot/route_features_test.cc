/*
 * Checks that curvesOfPlan recovers curves from a plan of points one metre apart and that
 * gatherFeatures describes each station call. Curves are compared between the compiled
 * descriptions and the binary files, checked when one curve overlaps another, and checked on a
 * hand-built plan with a turn of no class plus rounding noise. Stations are checked with the
 * scenario record, which gives names, calls and times, and without it, where only the stop cells
 * are left.
 */
#include "plot/route_features.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/run_program.h"
#include "tests/small_scenario.h"

namespace {

// Holds the curve fields that compare exactly with the defaulted ==. The radius is a double and is
// checked on its own with a tolerance.
struct CurveFields {
  int64_t start, length;
  int side, curveClass;
  bool operator==(const CurveFields&) const = default;
};

std::vector<CurveFields> fieldsOf(const std::vector<PlanCurve>& curves) {
  std::vector<CurveFields> out;
  for (const PlanCurve& c : curves) out.push_back({c.start, c.length, c.side, c.curveClass});
  return out;
}

}  // namespace

TEST(RouteFeaturesTest, CurvesAreFoundInThePlanAsTheRecordsLaidThem) {
  TestFolder folder;
  PlotScenario compiled;
  DescriptionDetails details;
  ASSERT_EQ(loadDescriptions(folder, kSmallLine, kSmallTrain, &compiled, &details), -1);
  // Each entry is start, length, side and class. Side 1 is the right-hand curve of class 3 and
  // side -1 the left-hand curve of class 2.
  const std::vector<CurveFields> expected = {{3000, 800, 1, 3}, {9000, 600, -1, 2}};
  EXPECT_EQ(fieldsOf(curvesOfPlan(compiled.plan)), expected);
  EXPECT_EQ(curvesOfPlan(compiled.plan)[0].radius, 2500);

  // The line data file gives the same curves.
  ASSERT_EQ(runProgram(SCENGEN_BINARY, {"compile", "--line", "S_linea.txt", "--train", "S_T-.txt"}, folder.path(),
                       folder.path())
                .status,
            0);
  ScenarioFiles files;
  files.track = folder.file("S_T.dat");
  files.lineData = folder.file("S_linea.dat");
  PlotScenario read;
  std::ostringstream err;
  SystemFileSystem fileSystem;
  // loadScenario signals success with -1, the same as loadDescriptions.
  ASSERT_EQ(loadScenario(fileSystem, files, "view", &read, nullptr, err), -1) << err.str();
  EXPECT_EQ(fieldsOf(curvesOfPlan(read.plan)), expected);

  // A curve that starts inside the one before only curves past its end: one
  // curve, as the track has it.
  std::string line = kSmallLine;
  // A class-3 right-hand curve from 3500 m, 400 m long, starts inside the 3000–3800 m curve. The
  // result is a single curve that runs to 3900 m, which gives a length of 900.
  line.insert(line.find("curvas2"), "curvad3, 3500, 400\r\n");
  PlotScenario overlapping;
  ASSERT_EQ(loadDescriptions(folder, line, kSmallTrain, &overlapping, &details), -1);
  EXPECT_EQ(fieldsOf(curvesOfPlan(overlapping.plan)),
            (std::vector<CurveFields>{{3000, 900, 1, 3}, {9000, 600, -1, 2}}));
}

TEST(RouteFeaturesTest, ATurnOfNoClassKeepsItsRadiusAndStraightRoundingIsNoCurve) {
  std::vector<std::pair<double, double>> plan = {{0, 0}};
  double x = 0, y = 0, heading = 0.3;
  // The heading is 0.3 rad and each step is one metre. The ±1e-9 x jitter alternates direction, so
  // it never builds into a steady turn.
  for (int i = 0; i < 99; ++i) {  // straight, with a rounding wobble far below any curve
    x += std::sin(heading) + (i % 2 ? 1e-9 : -1e-9);
    y += std::cos(heading);
    plan.emplace_back(x, y);
  }
  // The heading falls by 0.0015 rad a metre, which is a left turn (side -1). This gives a radius
  // of about 1/0.0015 ≈ 667 m, a curvature that matches no class.
  for (int i = 0; i < 50; ++i) {  // 0.0015 rad a metre to the left: no class has it
    heading -= 0.0015;
    x += std::sin(heading);
    y += std::cos(heading);
    plan.emplace_back(x, y);
  }
  const std::vector<PlanCurve> curves = curvesOfPlan(plan);
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_EQ(curves[0].side, -1);
  EXPECT_EQ(curves[0].curveClass, 0);
  EXPECT_NEAR(curves[0].radius, 1 / 0.0015, 1);
  // The plan has 1 + 99 + 50 = 150 points, so a curve that runs to the last point ends at index
  // 149.
  EXPECT_EQ(curves[0].start + curves[0].length, 149);
  EXPECT_TRUE(curvesOfPlan({}).empty());
  // An empty plan and a two-point plan have no change of heading to measure, so neither yields a
  // curve.
  EXPECT_TRUE(curvesOfPlan({{0, 0}, {0, 1}}).empty());
}

TEST(RouteFeaturesTest, StationsTellWhereTheTrainStartsStopsPassesAndEnds) {
  TestFolder folder;
  std::string train = kSmallTrain;
  // Beta dwells 45 s; a terminus (type 6) follows.
  train.replace(train.find("0, 10,20,0, Beta"), 16, "45, 10,20,0, Beta");
  // Gamma (type 24) has a nonzero time and a 15 s seconds field, and is expected to be passed.
  // Delta (type 6) is the terminus.
  train.insert(train.find("[rallentamenti]"),
               "stazione, 16000, 24, 400, 0,0,0, 0,0,0, 0,0,0, 0, 10,30,15, Gamma\r\n"
               "stazione, 18000, 6, 400, 0,0,0, 0,0,0, 0,0,0, 0, 10,40,0, Delta\r\n");
  PlotScenario scenario;
  DescriptionDetails details;
  ASSERT_EQ(loadDescriptions(folder, kSmallLine, train, &scenario, &details), -1);
  const RouteFeatures f = gatherFeatures(scenario);
  ASSERT_EQ(f.stations.size(), 4u);
  const StationCall calls[] = {StationCall::Start, StationCall::Stop, StationCall::Pass, StationCall::End};
  const char* times[] = {"10:00", "10:20", "10:30:15", "10:40"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(f.stations[i].call, calls[i]) << f.stations[i].name;
    // Seconds are shown only when they are not zero, so Gamma reads 10:30:15 and the others read
    // hours:minutes.
    EXPECT_EQ(timeOfDayText(*f.stations[i].time), times[i]);
    ASSERT_TRUE(f.stations[i].stopCell) << f.stations[i].name;
    EXPECT_EQ(scenario.grid.cells[*f.stations[i].stopCell].kind, static_cast<uint8_t>(CellKind::StationStop));
  }
  EXPECT_EQ(f.stations[1].dwell, 45);
  // A negative time keeps its sign in front of a fully padded value, so -90 s reads -00:01:30.
  EXPECT_EQ(timeOfDayText(-90), "-00:01:30");

  // Without the scenario record the stations are their stop cells, nameless,
  // in the order of the line, and what the train does there is unknown.
  scenario.record.reset();
  const RouteFeatures bare = gatherFeatures(scenario);
  ASSERT_EQ(bare.stations.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(bare.stations[i].name, "station " + std::to_string(i + 1));
    EXPECT_FALSE(bare.stations[i].call);
    EXPECT_EQ(bare.stations[i].position, itemMetre(*bare.stations[i].stopCell));
  }
}
