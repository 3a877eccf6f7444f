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
  size_t n = static_cast<size_t>(i);
  double dx = x[n - 1] - x[n - 2];
  double dy = y[n - 1] - y[n - 2];
  x[n] = x[n - 1] + dx;
  y[n] = y[n - 1] + dy;
  computedEnd = i + 1;
}

void TrackPlan::computeCurved(int32_t i, double k) {
  assert(i == computedEnd && i >= 2 && i <= gridSpan);
  size_t n = static_cast<size_t>(i);
  double dx = x[n - 1] - x[n - 2];
  double dy = y[n - 1] - y[n - 2];
  x[n] = x[n - 1] + (dx + k * dy);
  y[n] = y[n - 1] + (dy - k * dx);
  computedEnd = i + 1;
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
