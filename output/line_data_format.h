// The line data file: the plan's x elements for points 0 to gridSpan, then
// its y elements; each element is a 16-bit type code and the value's bytes.
#ifndef SCENGEN_OUTPUT_LINE_DATA_FORMAT_H_
#define SCENGEN_OUTPUT_LINE_DATA_FORMAT_H_

#include <cstddef>
#include <cstdint>

namespace line_data {

constexpr uint16_t kEmpty = 0;      // no bytes follow
constexpr uint16_t kInteger16 = 2;  // 2 bytes follow, signed
constexpr uint16_t kReal64 = 5;     // 8 bytes follow, IEEE 754

constexpr size_t kEmptySize = 2;
constexpr size_t kInteger16Size = 4;
constexpr size_t kReal64Size = 10;
// An element is its 16-bit type code, then its value's bytes.
constexpr size_t kTypeCodeSize = 2;
static_assert(kEmptySize == kTypeCodeSize && kInteger16Size == kTypeCodeSize + 2 && kReal64Size == kTypeCodeSize + 8);

}  // namespace line_data

#endif  // SCENGEN_OUTPUT_LINE_DATA_FORMAT_H_
