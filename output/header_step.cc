#include "output/header_step.h"

int32_t runHeaderStep(ScenarioState& state, std::string& codeText) {
  (void)state;
  (void)codeText;
  return 0;
}
