// scengen view: one interactive, self-contained HTML page of a scenario,
// drawn from its two description files (compiled in memory, nothing else
// written) or from its binary files.
#ifndef SCENGEN_APP_VIEW_COMMAND_H_
#define SCENGEN_APP_VIEW_COMMAND_H_

#include <ostream>

#include "app/command_line.h"
#include "base/file_system.h"

// Returns the exit status: 0 written; 3 written from descriptions whose
// compile recorded a fault or a header error (reported on `err`), also when
// it stopped before the route length; 1 a usage or file error.
// Throws FileError when the page cannot be written.
int runViewCommand(FileSystem& fileSystem, const ViewOptions& options, std::ostream& out, std::ostream& err);

#endif  // SCENGEN_APP_VIEW_COMMAND_H_
