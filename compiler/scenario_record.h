// The table of 87 entries for stations, board texts and scenario-wide values.
#ifndef SCENGEN_COMPILER_SCENARIO_RECORD_H_
#define SCENGEN_COMPILER_SCENARIO_RECORD_H_

#include <array>
#include <cstdint>
#include <string>

// One entry; the field order and widths are those of the scenario data file.
struct ScenarioEntry {
  uint8_t stationType = 0;
  int32_t startPosition = 0;  // metres
  int32_t endPosition = 0;    // metres
  int32_t position = 0;       // metres
  uint8_t flag1 = 0;
  std::string name;           // UTF-8 in memory, any length
  int16_t setting1 = 0;
  int16_t setting2 = 0;
  int16_t setting3 = 0;
  int16_t setting4 = 0;
  int16_t setting5 = 0;
  uint8_t setting6 = 0;
  uint8_t stopValue = 0;
  uint8_t flag3 = 0;
  uint8_t flag2 = 0;
  int32_t timeSeconds = 0;    // seconds from midnight, or a header value
};

// Entries with a fixed use.
constexpr int kEntryCount = 87;
constexpr int kFirstBoardEntry = 80;     // board texts count down from here
constexpr int kProgressiveTre = 81;
constexpr int kProgressiveDue = 82;
constexpr int kProgressiveUno = 83;
constexpr int kRouteEntry = 84;          // route length, braked mass, cars
constexpr int kRouteNameEntry = 85;      // backgrounds, route name, header
constexpr int kTrainNameEntry = 86;      // repetition, train name, sand, clock

struct ScenarioRecord {
  std::array<ScenarioEntry, kEntryCount> entries;
};

// Sets every field of the 87 entries to zero and every name to empty.
void resetScenarioRecord(ScenarioRecord& record);

#endif  // SCENGEN_COMPILER_SCENARIO_RECORD_H_
