// The track data file: one record per cell, cells 0 to cellCount, no header.
#ifndef SCENGEN_OUTPUT_TRACK_DATA_FORMAT_H_
#define SCENGEN_OUTPUT_TRACK_DATA_FORMAT_H_

#include <cstddef>

namespace track_data {

// Field offsets within a record, in bytes.
constexpr size_t kKind = 0;           // u8
constexpr size_t kValue1 = 1;         // i16
constexpr size_t kValue2 = 3;         // i16
constexpr size_t kValue3 = 5;         // i16
constexpr size_t kValue4 = 7;         // i16
constexpr size_t kSignalTime = 9;     // u8
constexpr size_t kApproachMark = 10;  // u8
constexpr size_t kMountainType = 11;  // u8
constexpr size_t kSpeedLimit = 12;    // u8
constexpr size_t kGradient = 13;      // u8
constexpr size_t kAdhesion = 14;      // u8
constexpr size_t kRecordSize = 15;

static_assert(kValue1 == kKind + 1 && kValue2 == kValue1 + 2 && kValue3 == kValue2 + 2 && kValue4 == kValue3 + 2);
static_assert(kSignalTime == kValue4 + 2 && kAdhesion + 1 == kRecordSize);

}  // namespace track_data

#endif  // SCENGEN_OUTPUT_TRACK_DATA_FORMAT_H_
