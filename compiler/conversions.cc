/*
 * Every conversion takes the same path: roundInRange rejects a value that is not finite, rounds it
 * with roundHalfEven, and throws RuntimeFailure when the result falls outside the target's bounds;
 * only then is it cast.
 */
#include "compiler/conversions.h"

#include <cmath>
#include <string>

#include "compiler/runtime_failure.h"

double roundHalfEven(double value) {
  // nearbyint honours the current rounding mode, which is round-to-nearest-
  // even unless someone changed it; compute explicitly to not depend on that.
  double floor_value = std::floor(value);
  double diff = value - floor_value;
  if (diff < 0.5) return floor_value;
  if (diff > 0.5) return floor_value + 1.0;
  // An exact half keeps whichever of floor and floor + 1 is even; fmod keeps the sign, so -2.5 has
  // floor -3, fmod -1, and gives -2.
  return std::fmod(floor_value, 2.0) == 0.0 ? floor_value : floor_value + 1.0;
}

namespace {

double roundInRange(double value, double low, double high, const char* target) {
  if (!std::isfinite(value)) throw RuntimeFailure(std::string("value is not a finite number (") + target + ")");
  double rounded = roundHalfEven(value);
  if (rounded < low || rounded > high) throw RuntimeFailure(std::string("value out of range for ") + target);
  return rounded;
}

}  // namespace

int32_t CLng(double value) {
  return static_cast<int32_t>(roundInRange(value, -2147483648.0, 2147483647.0, "a 32-bit integer"));
}

int16_t CInt(double value) { return static_cast<int16_t>(roundInRange(value, -32768.0, 32767.0, "a 16-bit integer")); }

uint8_t CByte(double value) {
  return static_cast<uint8_t>(roundInRange(value, 0.0, 255.0, "an 8-bit unsigned integer"));
}
