#include "compiler/track_plan.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The documented steps, written out independently of the plan: each point
// from the two before it, straight or turning by k.
struct Reference {
  std::vector<double> x{0, 0}, y{0, 1};
  void step(double k, bool curved) {
    size_t n = x.size();
    double dx = x[n - 1] - x[n - 2], dy = y[n - 1] - y[n - 2];
    if (curved) {
      x.push_back(x[n - 1] + (dx + k * dy));
      y.push_back(y[n - 1] + (dy - k * dx));
    } else {
      x.push_back(x[n - 1] + dx);
      y.push_back(y[n - 1] + dy);
    }
  }
};

}  // namespace

TEST(TrackPlanTest, RunsGiveTheDocumentedStepsBitForBit) {
  // Straight and curved runs of both sides and several classes, some of one
  // point, mixed with the one-point forms: the doubles must be those of the
  // step-by-step recurrence exactly, as the line data file carries them raw.
  struct Run {
    int32_t last;
    double k;  // 0 for a straight run
  };
  const Run runs[] = {{2, 0},         {500, 0},      {800, 0.0004},   {801, 0.0004}, {1500, 0},
                      {1800, -0.003}, {1801, 0.001}, {2600, -0.0001}, {9000, 0.002}, {9990, 0}};
  TrackPlan plan;
  plan.allocate(10000);
  plan.seed();
  Reference ref;
  for (const Run& run : runs) {
    if (run.k == 0)
      plan.computeStraightRun(plan.computedEnd, run.last);
    else
      plan.computeCurvedRun(plan.computedEnd, run.last, run.k);
    while (static_cast<int32_t>(ref.x.size()) <= run.last) ref.step(run.k, run.k != 0);
    ASSERT_EQ(plan.computedEnd, run.last + 1);
  }
  plan.computeCurvedRun(9991, 9991, 0.0002);
  plan.computeStraightRun(9992, 9992);
  ref.step(0.0002, true);
  ref.step(0, false);
  for (size_t i = 2; i < ref.x.size(); ++i) {
    ASSERT_EQ(plan.element(0, static_cast<int32_t>(i)).real, ref.x[i]) << i;
    ASSERT_EQ(plan.element(1, static_cast<int32_t>(i)).real, ref.y[i]) << i;
  }
  EXPECT_EQ(plan.element(0, 9993).type, PlanElementType::Empty);
}

TEST(TrackPlanTest, EmptyRunComputesNothing) {
  TrackPlan plan;
  plan.allocate(100);
  plan.seed();
  plan.computeStraightRun(2, 40);
  plan.computeStraightRun(41, 40);
  plan.computeCurvedRun(41, 39, 0.003);
  EXPECT_EQ(plan.computedEnd, 41);
  EXPECT_EQ(plan.element(1, 40).real, 40.0);
  EXPECT_EQ(plan.element(1, 41).type, PlanElementType::Empty);
}

TEST(TrackPlanTest, CursorGivesEveryPointOnceWhateverTheBatchSize) {
  // Batches that end inside a run, on a run's last point and past the last
  // run must all continue the recurrence where the last batch stopped.
  TrackPlan plan;
  plan.allocate(400);
  plan.seed();
  plan.computeStraightRun(2, 50);
  plan.computeCurvedRun(51, 51, 0.01);
  plan.computeCurvedRun(52, 170, -0.004);
  plan.computeStraightRun(171, 300);
  for (size_t batch : {size_t{1}, size_t{7}, size_t{49}, size_t{50}, size_t{1024}}) {
    SCOPED_TRACE(batch);
    PlanCursor cursor(plan);
    std::vector<double> xs(batch), ys(batch);
    int32_t expected = 2;
    for (;;) {
      ASSERT_EQ(cursor.nextPoint(), expected);
      const size_t n = cursor.next(xs.data(), ys.data(), batch);
      if (n == 0) break;
      ASSERT_LE(n, batch);
      for (size_t j = 0; j < n; ++j, ++expected) {
        ASSERT_EQ(xs[j], plan.element(0, expected).real) << expected;
        ASSERT_EQ(ys[j], plan.element(1, expected).real) << expected;
      }
    }
    EXPECT_EQ(expected, plan.computedEnd);
    EXPECT_EQ(cursor.next(xs.data(), ys.data(), batch), 0u);
  }
}

TEST(TrackPlanTest, CursorOfAPlanWithoutStepsIsAtItsEnd) {
  TrackPlan plan;
  plan.allocate(10);
  plan.seed();
  PlanCursor cursor(plan);
  double x, y;
  EXPECT_EQ(cursor.next(&x, &y, 1), 0u);
}
