// scengen plot: one SVG picture of a scenario, drawn from its two
// description files (compiled in memory, nothing else written) or from its
// binary files.
#ifndef SCENGEN_APP_PLOT_COMMAND_H_
#define SCENGEN_APP_PLOT_COMMAND_H_

#include <ostream>

#include "app/command_line.h"
#include "base/file_system.h"

// Returns the exit status: 0 drawn; 3 drawn from descriptions whose compile
// recorded a fault or a header error (reported on `err`), or nothing to draw
// because the line gave no route length; 1 a usage or file error.
// Throws FileError when the picture cannot be written.
int runPlotCommand(FileSystem& fileSystem, const PlotOptions& options, std::ostream& out, std::ostream& err);

#endif  // SCENGEN_APP_PLOT_COMMAND_H_
