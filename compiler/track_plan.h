// The plan view of the track: one (x, y) point per metre, 0 to gridSpan.
#ifndef SCENGEN_COMPILER_TRACK_PLAN_H_
#define SCENGEN_COMPILER_TRACK_PLAN_H_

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

// Points 0 and 1 are the two seeds (16-bit integers), points 2 up to
// computedEnd - 1 are computed reals, every other point is empty. Keeping the
// tags implicit holds the plan at 16 bytes per point.
struct TrackPlan {
  std::vector<double> x, y;  // metres; index = metre along the route
  int32_t gridSpan = 0;      // the upper index of the points
  bool allocated = false;
  bool seeded = false;       // points 0 and 1 hold their integer seeds
  int32_t computedEnd = 2;   // points 2 .. computedEnd - 1 hold reals

  // Allocates points 0 to span, all empty. REQUIRES: span >= 0.
  void allocate(int32_t span);
  // Seeds point 0 = (0, 0) and point 1 = (0, 1): the track starts at the
  // origin heading along +y.
  void seed();
  // Computes point i as a straight step from the two before it:
  // point(i) = point(i-1) + (dx, dy), (dx, dy) = point(i-1) - point(i-2).
  // REQUIRES: i == computedEnd and 2 <= i <= gridSpan.
  void computeStraight(int32_t i);
  // Computes point i as a curved step turning by k radians per metre:
  // x(i) = x(i-1) + (dx + k*dy), y(i) = y(i-1) + (dy - k*dx), in exactly this
  // order of operations (the file carries the raw doubles).
  // REQUIRES: as computeStraight.
  void computeCurved(int32_t i, double k);
  // The same steps for every point from `first` to `last` in turn (none when
  // last < first), bit for bit what calling the one-point forms would give;
  // the previous two points stay in registers instead of being read back.
  // REQUIRES: first == computedEnd, 2 <= first and last <= gridSpan.
  void computeStraightRun(int32_t first, int32_t last);
  void computeCurvedRun(int32_t first, int32_t last, double k);

  // The element of `coordinate` (0 = x, 1 = y) at point i.
  PlanElement element(int coordinate, int32_t i) const;
};

#endif  // SCENGEN_COMPILER_TRACK_PLAN_H_
