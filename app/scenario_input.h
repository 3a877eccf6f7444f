// The input of `plot` and `view`: the two description files of a scenario,
// compiled in memory (nothing is written), or one to three of its binary
// files, read as they are. Each file is recognised by its name.
#ifndef SCENGEN_APP_SCENARIO_INPUT_H_
#define SCENGEN_APP_SCENARIO_INPUT_H_

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/file_system.h"
#include "plot/description_details.h"
#include "plot/route_features.h"

// The files of one scenario, each by its role.
struct ScenarioFiles {
  std::optional<std::string> line, train, track, scenario, lineData;
};

// Sorts `files` by their names into `sorted`. Returns "" or, for a usage
// error, what is wrong.
std::string sortScenarioFiles(const std::vector<std::string>& files, ScenarioFiles* sorted);

// Loads the scenario of `files` into `scenario` for the command `command`
// ("plot", "view"), which names it in messages. The faults of a compile are
// reported on `err`. With `details` the descriptions are also read for their
// warnings and records, and a compile that stopped before the route length
// still gives an (empty) scenario to show its faults on. Returns -1 when
// there is something to draw, or the exit status: 1 a file that cannot be
// read or decoded, 3 nothing to draw (no route length). The files are read
// through `fileSystem`.
int loadScenario(FileSystem& fileSystem, const ScenarioFiles& files, const std::string& command, PlotScenario* scenario,
                 DescriptionDetails* details, std::ostream& err);

#endif  // SCENGEN_APP_SCENARIO_INPUT_H_
