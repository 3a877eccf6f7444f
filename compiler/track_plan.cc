/*
 * Records the plan as runs of straight or curved steps and builds the points only when element()
 * asks for them. allocate() resets everything and seed() marks points 0 and 1. Runs must then
 * follow in order from point 2 with no gap, and each one moves computedEnd past its last point.
 * element() replays the runs through a PlanCursor into x_ and y_, and builds again whenever
 * computedEnd has moved since the last build.
 */
#include "compiler/track_plan.h"

#include <algorithm>

void TrackPlan::allocate(int32_t span) {
  assert(span >= 0);
  gridSpan = span;
  allocated = true;
  seeded = false;
  computedEnd = 2;
  runs.clear();
  x_.clear();
  y_.clear();
  // A builtEnd_ that differs from computedEnd marks the cached points as stale.
  builtEnd_ = 0;
}

void TrackPlan::seed() {
  assert(allocated && gridSpan >= 1);
  seeded = true;
}

void TrackPlan::addRun(int32_t first, int32_t last, bool curved, double k) {
  assert(seeded && first == computedEnd && first >= 2 && last <= gridSpan);
  // An empty run leaves computedEnd where it was.
  if (last < first) return;
  // A run that goes on where the previous one of the same kind stopped
  // extends it, so point-by-point callers keep the list short.
  if (!runs.empty() && runs.back().last + 1 == first && runs.back().curved == curved && runs.back().k == k) {
    // Merging needs an exactly equal k, compared as doubles.
    runs.back().last = last;
  } else {
    runs.push_back(PlanRun{first, last, curved, k});
  }
  computedEnd = last + 1;
}

void TrackPlan::buildPoints() const {
  // Indices 0 and 1 stay 0.0 here, because element() answers those two points from the seeds.
  x_.assign(static_cast<size_t>(computedEnd), 0.0);
  y_.assign(static_cast<size_t>(computedEnd), 0.0);
  if (computedEnd > 2) {
    PlanCursor cursor(*this);
    cursor.next(x_.data() + 2, y_.data() + 2, static_cast<size_t>(computedEnd - 2));
  }
  builtEnd_ = computedEnd;
}

PlanElement TrackPlan::element(int coordinate, int32_t i) const {
  PlanElement e;
  // Any index from computedEnd up to gridSpan also falls through and stays Empty.
  if (i < 0 || i > gridSpan || !allocated) return e;
  if (i < 2) {
    if (seeded) {
      e.type = PlanElementType::Integer16;
      // Point 1 is (0, 1), so only its y coordinate is 1.
      e.integer = static_cast<int16_t>(coordinate == 1 && i == 1 ? 1 : 0);
    }
  } else if (i < computedEnd) {
    if (builtEnd_ != computedEnd) buildPoints();
    e.type = PlanElementType::Real64;
    e.real = (coordinate == 0 ? x_ : y_)[static_cast<size_t>(i)];
  }
  return e;
}

size_t PlanCursor::next(double* xs, double* ys, size_t max) {
  return next(max, [xs, ys](size_t j, double x, double y) {
    xs[j] = x;
    ys[j] = y;
  });
}
