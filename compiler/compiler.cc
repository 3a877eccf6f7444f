#include "compiler/compiler.h"

void memorizza_dati(ScenarioState& state, DescriptionSource& line, DescriptionSource& train) {
  (void)state;
  (void)line;
  (void)train;
}
