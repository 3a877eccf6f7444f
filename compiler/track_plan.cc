#include "compiler/track_plan.h"

#include <cassert>
#include <cstddef>

void TrackPlan::allocate(int32_t span) {
  assert(span >= 0);
  x.assign(static_cast<size_t>(span) + 1, 0.0);
  y.assign(static_cast<size_t>(span) + 1, 0.0);
  gridSpan = span;
  allocated = true;
  seeded = false;
  computedEnd = 2;
}

void TrackPlan::seed() {
  assert(allocated && gridSpan >= 1);
  x[0] = 0;
  y[0] = 0;
  x[1] = 0;
  y[1] = 1;
  seeded = true;
}

void TrackPlan::computeStraight(int32_t i) {
  assert(i == computedEnd && i >= 2 && i <= gridSpan);
  computeStraightRun(i, i);
}

void TrackPlan::computeCurved(int32_t i, double k) {
  assert(i == computedEnd && i >= 2 && i <= gridSpan);
  computeCurvedRun(i, i, k);
}

// The two loops below are the whole cost of a long route's plan: a million
// points whose every step depends on the one before. The operations and
// their order are exactly those of the documented steps (no contraction, no
// reassociation), so the doubles are the same bit for bit.
void TrackPlan::computeStraightRun(int32_t first, int32_t last) {
  assert(first == computedEnd && first >= 2 && last <= gridSpan);
  if (last < first) return;
  double* px = x.data();
  double* py = y.data();
  size_t n = static_cast<size_t>(first);
  double x2 = px[n - 2], x1 = px[n - 1];
  double y2 = py[n - 2], y1 = py[n - 1];
  for (; n <= static_cast<size_t>(last); ++n) {
    const double dx = x1 - x2;
    const double dy = y1 - y2;
    const double xn = x1 + dx;
    const double yn = y1 + dy;
    px[n] = xn;
    py[n] = yn;
    x2 = x1;
    x1 = xn;
    y2 = y1;
    y1 = yn;
  }
  computedEnd = last + 1;
}

void TrackPlan::computeCurvedRun(int32_t first, int32_t last, double k) {
  assert(first == computedEnd && first >= 2 && last <= gridSpan);
  if (last < first) return;
  double* px = x.data();
  double* py = y.data();
  size_t n = static_cast<size_t>(first);
  double x2 = px[n - 2], x1 = px[n - 1];
  double y2 = py[n - 2], y1 = py[n - 1];
  for (; n <= static_cast<size_t>(last); ++n) {
    const double dx = x1 - x2;
    const double dy = y1 - y2;
    const double xn = x1 + (dx + k * dy);
    const double yn = y1 + (dy - k * dx);
    px[n] = xn;
    py[n] = yn;
    x2 = x1;
    x1 = xn;
    y2 = y1;
    y1 = yn;
  }
  computedEnd = last + 1;
}

PlanElement TrackPlan::element(int coordinate, int32_t i) const {
  PlanElement e;
  const std::vector<double>& values = coordinate == 0 ? x : y;
  if (i < 2) {
    if (seeded) {
      e.type = PlanElementType::Integer16;
      e.integer = static_cast<int16_t>(values[static_cast<size_t>(i)]);
    }
  } else if (i < computedEnd) {
    e.type = PlanElementType::Real64;
    e.real = values[static_cast<size_t>(i)];
  }
  return e;
}
