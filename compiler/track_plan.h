// The plan view of the track: one (x, y) point per metre, 0 to gridSpan.
#ifndef SCENGEN_COMPILER_TRACK_PLAN_H_
#define SCENGEN_COMPILER_TRACK_PLAN_H_

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

// The three forms an element of the plan takes in the line data file.
enum class PlanElementType : uint16_t { Empty = 0, Integer16 = 2, Real64 = 5 };

struct PlanElement {
  PlanElementType type = PlanElementType::Empty;
  int16_t integer = 0;  // when type is Integer16
  double real = 0;      // when type is Real64
};

// A stretch of consecutive points computed with one kind of step.
struct PlanRun {
  int32_t first = 0;    // first point of the stretch
  int32_t last = 0;     // last point, inclusive
  bool curved = false;  // curved steps turning by k, or straight steps
  double k = 0;         // turning constant, radians per metre
};

// Points 0 and 1 are the two seeds (16-bit integers), points 2 up to
// computedEnd - 1 are computed reals, every other point is empty.
//
// The plan keeps the steps it was built from, not the points: every point
// follows from the two before it, so replaying the steps in order gives the
// same doubles bit for bit, with the same operations in the same order. A run
// then never holds the million points of a long route in memory: the line
// data file is written while the steps are replayed. element() builds the
// points once, on first use, for the readers that want random access.
struct TrackPlan {
  int32_t gridSpan = 0;  // the upper index of the points
  bool allocated = false;
  bool seeded = false;        // points 0 and 1 hold their integer seeds
  int32_t computedEnd = 2;    // points 2 .. computedEnd - 1 hold reals
  std::vector<PlanRun> runs;  // the steps of points 2 .. computedEnd - 1, in order

  // Allocates points 0 to span, all empty. REQUIRES: span >= 0.
  void allocate(int32_t span);
  // Seeds point 0 = (0, 0) and point 1 = (0, 1): the track starts at the
  // origin heading along +y.
  void seed();
  // Computes the points from `first` to `last` in turn (none when last <
  // first), each from the two before it. A straight step is
  // point(i) = point(i-1) + (dx, dy), (dx, dy) = point(i-1) - point(i-2); a
  // curved step turning by k radians per metre is x(i) = x(i-1) + (dx + k*dy),
  // y(i) = y(i-1) + (dy - k*dx), in exactly this order of operations (the
  // file carries the raw doubles). REQUIRES: seeded, first == computedEnd,
  // 2 <= first and last <= gridSpan.
  void computeStraightRun(int32_t first, int32_t last) { addRun(first, last, false, 0); }
  void computeCurvedRun(int32_t first, int32_t last, double k) { addRun(first, last, true, k); }

  // The element of `coordinate` (0 = x, 1 = y) at point i.
  PlanElement element(int coordinate, int32_t i) const;

 private:
  void addRun(int32_t first, int32_t last, bool curved, double k);
  void buildPoints() const;

  // Points built by element() on first use; empty until then.
  mutable std::vector<double> x_, y_;
  mutable int32_t builtEnd_ = 0;
};

// Replays the plan's computed points, 2 .. computedEnd - 1, in order and a
// batch at a time: the recurrence runs in a tight loop over locals, with
// nothing between one step and the next but the arithmetic, and the caller
// works on the batch afterwards. The plan must not change while it lives.
class PlanCursor {
 public:
  explicit PlanCursor(const TrackPlan& plan) : plan_(plan) {
    if (!plan.runs.empty()) next_ = plan.runs.front().first;
  }
  // Puts the next points into xs[0..n) and ys[0..n), n <= max, and returns
  // n; 0 once every point has been given. The index of xs[0] is
  // nextPoint() as it was before the call.
  size_t next(double* xs, double* ys, size_t max);
  // The same for a caller that stores the points itself: calls
  // emit(j, x, y) for the next points, j = 0 .. n - 1, n <= max, and returns
  // n. `emit` runs inside the recurrence's loop: it should only store.
  template <class Emit>
  size_t next(size_t max, Emit&& emit);
  // The index of the point the next call starts with.
  int32_t nextPoint() const { return next_; }

 private:
  const TrackPlan& plan_;
  size_t run_ = 0;    // the run the next point belongs to
  int32_t next_ = 2;  // the next point's index
  // The two points before the next one; the seeds are 0 and 1, exact as reals.
  double x2_ = 0, y2_ = 0, x1_ = 0, y1_ = 1;
};

template <class Emit>
size_t PlanCursor::next(size_t max, Emit&& emit) {
  // The state in locals for the loops, and no call in them: the four
  // doubles then stay in registers from one step to the next.
  double x2 = x2_, y2 = y2_, x1 = x1_, y1 = y1_;
  size_t filled = 0;
  while (filled < max && run_ < plan_.runs.size()) {
    const PlanRun& run = plan_.runs[run_];
    const size_t left = static_cast<size_t>(run.last - next_) + 1;
    const size_t count = std::min(left, max - filled);
    // These loops are the whole cost of a long route's plan: no contraction,
    // no reassociation, so the doubles are those of the steps.
    if (run.curved) {
      const double k = run.k;
      for (size_t j = filled; j < filled + count; ++j) {
        const double dx = x1 - x2;
        const double dy = y1 - y2;
        const double xn = x1 + (dx + k * dy);
        const double yn = y1 + (dy - k * dx);
        emit(j, xn, yn);
        x2 = x1;
        x1 = xn;
        y2 = y1;
        y1 = yn;
      }
    } else {
      for (size_t j = filled; j < filled + count; ++j) {
        const double dx = x1 - x2;
        const double dy = y1 - y2;
        const double xn = x1 + dx;
        const double yn = y1 + dy;
        emit(j, xn, yn);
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

#endif  // SCENGEN_COMPILER_TRACK_PLAN_H_
