#include "output/placement_pass.h"

void runPlacementPass(ScenarioState& state) { (void)state; }
