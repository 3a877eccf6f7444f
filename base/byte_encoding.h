// Little-endian encoding of fixed-width fields into a byte buffer, and their
// decoding, with shifts: never by copying a struct's or an integer's memory.
#ifndef SCENGEN_BASE_BYTE_ENCODING_H_
#define SCENGEN_BASE_BYTE_ENCODING_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

inline void appendU8(std::string& out, uint8_t v) { out.push_back(static_cast<char>(v)); }

inline void appendU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

inline void appendI16(std::string& out, int16_t v) { appendU16(out, static_cast<uint16_t>(v)); }

inline void appendU32(std::string& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

inline void appendI32(std::string& out, int32_t v) { appendU32(out, static_cast<uint32_t>(v)); }

// An IEEE 754 double, its 64 bits least significant byte first.
inline void appendF64(std::string& out, double v) {
  uint64_t bits = std::bit_cast<uint64_t>(v);
  for (int shift = 0; shift < 64; shift += 8) out.push_back(static_cast<char>((bits >> shift) & 0xFF));
}

// Stores at a place in a buffer. REQUIRES: the bytes exist at `at`.
inline void storeU8(char* at, uint8_t v) { at[0] = static_cast<char>(v); }
inline void storeU16(char* at, uint16_t v) {
  at[0] = static_cast<char>(v & 0xFF);
  at[1] = static_cast<char>(v >> 8);
}
inline void storeI16(char* at, int16_t v) { storeU16(at, static_cast<uint16_t>(v)); }
inline void storeU32(char* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void storeI32(char* at, int32_t v) { storeU32(at, static_cast<uint32_t>(v)); }
// On a little-endian host the value's own bytes are already in file order
// and go in one copy: the byte-by-byte form is one store as well, until a
// vectoriser meets it in a loop and shuffles single bytes instead.
inline void storeU64(char* at, uint64_t v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(at, &v, sizeof v);
  } else {
    for (int i = 0; i < 8; ++i) at[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }
}

// Decoding. REQUIRES: the bytes exist at `at`.
inline uint8_t readU8(std::string_view in, size_t at) { return static_cast<uint8_t>(in[at]); }

inline uint16_t readU16(std::string_view in, size_t at) {
  return static_cast<uint16_t>(readU8(in, at) | (readU8(in, at + 1) << 8));
}

inline int16_t readI16(std::string_view in, size_t at) { return static_cast<int16_t>(readU16(in, at)); }

inline uint32_t readU32(std::string_view in, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | readU8(in, at + static_cast<size_t>(i));
  return v;
}

inline int32_t readI32(std::string_view in, size_t at) { return static_cast<int32_t>(readU32(in, at)); }

inline double readF64(std::string_view in, size_t at) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | readU8(in, at + static_cast<size_t>(i));
  return std::bit_cast<double>(bits);
}

#endif  // SCENGEN_BASE_BYTE_ENCODING_H_
