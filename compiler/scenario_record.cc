/*
 * Assigning a default ScenarioEntry resets every field to its member default.
 */
#include "compiler/scenario_record.h"

void resetScenarioRecord(ScenarioRecord& record) {
  for (ScenarioEntry& entry : record.entries) entry = ScenarioEntry{};
}
