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
  std::string name;  // UTF-8 in memory, any length
  int16_t setting1 = 0;
  int16_t setting2 = 0;
  int16_t setting3 = 0;
  int16_t setting4 = 0;
  int16_t setting5 = 0;
  uint8_t setting6 = 0;
  uint8_t stopValue = 0;
  uint8_t flag3 = 0;
  uint8_t flag2 = 0;
  int32_t timeSeconds = 0;  // seconds from midnight, or a header value
};

// Entries with a fixed use.
constexpr int kEntryCount = 87;
constexpr int kFirstBoardEntry = 80;  // board texts count down from here
constexpr int kProgressiveTre = 81;
constexpr int kProgressiveDue = 82;
constexpr int kProgressiveUno = 83;
constexpr int kRouteEntry = 84;      // route length, braked mass, cars
constexpr int kRouteNameEntry = 85;  // backgrounds, route name, header
constexpr int kTrainNameEntry = 86;  // repetition, train name, sand, clock

struct ScenarioRecord {
  std::array<ScenarioEntry, kEntryCount> entries;
};

// The scenario-wide values live in entries 84 to 86, in fields that a
// station entry uses for something else. These accessors name them; each
// works on a const record too. Units: metres, km/h, seconds.
template <class Record>
auto& routeLengthOf(Record& r) {
  return r.entries[kRouteEntry].endPosition;
}
template <class Record>
auto& brakedMassPercent(Record& r) {
  return r.entries[kRouteEntry].startPosition;
}
template <class Record>
auto& carCount(Record& r) {
  return r.entries[kRouteEntry].position;
}
template <class Record>
auto& backgroundUno(Record& r) {
  return r.entries[kRouteNameEntry].startPosition;
}
template <class Record>
auto& backgroundDue(Record& r) {
  return r.entries[kRouteNameEntry].position;
}
template <class Record>
auto& backgroundTre(Record& r) {
  return r.entries[kRouteNameEntry].endPosition;
}
template <class Record>
auto& routeNameOf(Record& r) {
  return r.entries[kRouteNameEntry].name;
}
template <class Record>
auto& headerStampOf(Record& r) {
  return r.entries[kRouteNameEntry].setting1;
}
template <class Record>
auto& weightedCodeOf(Record& r) {
  return r.entries[kRouteNameEntry].timeSeconds;
}
template <class Record>
auto& repetitionStart(Record& r) {
  return r.entries[kTrainNameEntry].startPosition;
}
template <class Record>
auto& repetitionEnd(Record& r) {
  return r.entries[kTrainNameEntry].endPosition;
}
// 4 or 9 codes; 0 without repetition.
template <class Record>
auto& repetitionCodes(Record& r) {
  return r.entries[kTrainNameEntry].position;
}
template <class Record>
auto& trainNameOf(Record& r) {
  return r.entries[kTrainNameEntry].name;
}
template <class Record>
auto& sandOf(Record& r) {
  return r.entries[kTrainNameEntry].setting1;
}
template <class Record>
auto& clockHours(Record& r) {
  return r.entries[kTrainNameEntry].setting3;
}
template <class Record>
auto& clockMinutes(Record& r) {
  return r.entries[kTrainNameEntry].setting4;
}
template <class Record>
auto& clockSeconds(Record& r) {
  return r.entries[kTrainNameEntry].setting5;
}

// A kilometric progressive (entries 81 to 83, greatest start first): from
// route position start on, the kilometre reading is the position + offset.
template <class Entry>
auto& progressiveStart(Entry& e) {
  return e.startPosition;
}
template <class Entry>
auto& progressiveOffset(Entry& e) {
  return e.endPosition;
}
template <class Entry>
auto& progressiveFlag(Entry& e) {
  return e.position;
}

// A station entry (1 upwards): the values of its record that the compiler
// stores without reading them, by their place in the record (4 to 13).
template <class Entry>
auto& stationValue4(Entry& e) {
  return e.flag1;
}
template <class Entry>
auto& stationValue5(Entry& e) {
  return e.flag2;
}
template <class Entry>
auto& stationValue6(Entry& e) {
  return e.flag3;
}
template <class Entry>
auto& stationValue7(Entry& e) {
  return e.setting1;
}
template <class Entry>
auto& stationValue8(Entry& e) {
  return e.setting2;
}
template <class Entry>
auto& stationValue9(Entry& e) {
  return e.setting6;
}
template <class Entry>
auto& stationValue10(Entry& e) {
  return e.setting3;
}
template <class Entry>
auto& stationValue11(Entry& e) {
  return e.setting4;
}
template <class Entry>
auto& stationValue12(Entry& e) {
  return e.setting5;
}
// Seconds the train stands at the station (0 where it does not stop).
template <class Entry>
auto& stopSeconds(Entry& e) {
  return e.stopValue;
}

// Sets every field of the 87 entries to zero and every name to empty.
void resetScenarioRecord(ScenarioRecord& record);

#endif  // SCENGEN_COMPILER_SCENARIO_RECORD_H_
