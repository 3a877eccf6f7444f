// The scenario data file: the 87 entries in index order, each written field
// by field; the name is a 16-bit byte count followed by Windows-1252 bytes.
#ifndef SCENGEN_OUTPUT_SCENARIO_DATA_FORMAT_H_
#define SCENGEN_OUTPUT_SCENARIO_DATA_FORMAT_H_

#include <cstddef>

#include "compiler/description_grammar.h"

namespace scenario_data {

// Offsets before the name.
constexpr size_t kStationType = 0;    // u8
constexpr size_t kStartPosition = 1;  // i32
constexpr size_t kEndPosition = 5;    // i32
constexpr size_t kPosition = 9;       // i32
constexpr size_t kFlag1 = 13;         // u8
constexpr size_t kNameLength = 14;    // u16, bytes of the name
constexpr size_t kName = 16;          // n bytes
// Offsets after the name, counted from the name's end (16 + n).
constexpr size_t kSetting1 = 0;      // i16
constexpr size_t kSetting2 = 2;      // i16
constexpr size_t kSetting3 = 4;      // i16
constexpr size_t kSetting4 = 6;      // i16
constexpr size_t kSetting5 = 8;      // i16
constexpr size_t kSetting6 = 10;     // u8
constexpr size_t kStopValue = 11;    // u8
constexpr size_t kFlag3 = 12;        // u8
constexpr size_t kFlag2 = 13;        // u8
constexpr size_t kTimeSeconds = 14;  // i32
constexpr size_t kTailSize = 18;
// A record with an empty name.
constexpr size_t kFixedSize = kName + kTailSize;
constexpr size_t kEntryCount = 87;
// The longest name the 16-bit length holds is the format's kMaxNameBytes.
static_assert(::kMaxNameBytes == 0xFFFF);

// Each field starts where the one before it ends.
static_assert(kStartPosition == kStationType + 1 && kEndPosition == kStartPosition + 4 &&
              kPosition == kEndPosition + 4 && kFlag1 == kPosition + 4 && kNameLength == kFlag1 + 1 &&
              kName == kNameLength + 2);
static_assert(kSetting2 == kSetting1 + 2 && kSetting3 == kSetting2 + 2 && kSetting4 == kSetting3 + 2 &&
              kSetting5 == kSetting4 + 2 && kSetting6 == kSetting5 + 2 && kStopValue == kSetting6 + 1 &&
              kFlag3 == kStopValue + 1 && kFlag2 == kFlag3 + 1 && kTimeSeconds == kFlag2 + 1 &&
              kTailSize == kTimeSeconds + 4);
static_assert(kFixedSize == 34);

}  // namespace scenario_data

#endif  // SCENGEN_OUTPUT_SCENARIO_DATA_FORMAT_H_
