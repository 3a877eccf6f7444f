// Real-to-integer conversions and low-bits stores shared by the compiler.
// Every conversion rounds to the nearest integer, halves to the even
// neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2); a result outside the target's
// range, or a value that is not finite, throws RuntimeFailure.
#ifndef SCENGEN_COMPILER_CONVERSIONS_H_
#define SCENGEN_COMPILER_CONVERSIONS_H_

#include <cstdint>

// The one rounding helper: nearest integer, ties to even, as a real.
double roundHalfEven(double value);

// To a signed 32-bit integer.
int32_t CLng(double value);
// To a signed 16-bit integer.
int16_t CInt(double value);
// To an unsigned 8-bit integer (0 to 255).
uint8_t CByte(double value);

// Storing a wider integer into a narrower field keeps its low bits.
inline int16_t lowBits16(int64_t value) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(value) & 0xFFFFu));
}
inline uint8_t lowBits8(int64_t value) { return static_cast<uint8_t>(static_cast<uint64_t>(value) & 0xFFu); }

#endif  // SCENGEN_COMPILER_CONVERSIONS_H_
