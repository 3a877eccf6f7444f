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
  builtEnd_ = 0;
}

void TrackPlan::seed() {
  assert(allocated && gridSpan >= 1);
  seeded = true;
}

void TrackPlan::addRun(int32_t first, int32_t last, bool curved, double k) {
  assert(seeded && first == computedEnd && first >= 2 && last <= gridSpan);
  if (last < first) return;
  // A run that goes on where the previous one of the same kind stopped
  // extends it, so point-by-point callers keep the list short.
  if (!runs.empty() && runs.back().last + 1 == first && runs.back().curved == curved && runs.back().k == k) {
    runs.back().last = last;
  } else {
    runs.push_back(PlanRun{first, last, curved, k});
  }
  computedEnd = last + 1;
}

void TrackPlan::buildPoints() const {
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
  if (i < 0 || i > gridSpan || !allocated) return e;
  if (i < 2) {
    if (seeded) {
      e.type = PlanElementType::Integer16;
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
  // The state in locals for the loops: stores into the batch cannot then
  // make the compiler keep it in memory between steps.
  double x2 = x2_, y2 = y2_, x1 = x1_, y1 = y1_;
  size_t filled = 0;
  while (filled < max && run_ < plan_.runs.size()) {
    const PlanRun& run = plan_.runs[run_];
    const size_t left = static_cast<size_t>(run.last - next_) + 1;
    const size_t count = std::min(left, max - filled);
    double* const bx = xs + filled;
    double* const by = ys + filled;
    // These loops are the whole cost of a long route's plan: no contraction,
    // no reassociation, so the doubles are those of the steps.
    if (run.curved) {
      const double k = run.k;
      for (size_t j = 0; j < count; ++j) {
        const double dx = x1 - x2;
        const double dy = y1 - y2;
        const double xn = x1 + (dx + k * dy);
        const double yn = y1 + (dy - k * dx);
        bx[j] = xn;
        by[j] = yn;
        x2 = x1;
        x1 = xn;
        y2 = y1;
        y1 = yn;
      }
    } else {
      for (size_t j = 0; j < count; ++j) {
        const double dx = x1 - x2;
        const double dy = y1 - y2;
        const double xn = x1 + dx;
        const double yn = y1 + dy;
        bx[j] = xn;
        by[j] = yn;
        x2 = x1;
        x1 = xn;
        y2 = y1;
        y1 = yn;
      }
    }
    filled += count;
    if (count == left) {
      ++run_;
      // Runs follow one another without a gap (addRun requires it).
      next_ = run.last + 1;
    } else {
      next_ += static_cast<int32_t>(count);
    }
  }
  x2_ = x2;
  y2_ = y2;
  x1_ = x1;
  y1_ = y1;
  return filled;
}
