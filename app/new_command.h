// scengen new: a small starter pair of descriptions for a new route, written
// into a folder for an author to change into their own and compile.
#ifndef SCENGEN_APP_NEW_COMMAND_H_
#define SCENGEN_APP_NEW_COMMAND_H_

#include <ostream>

#include "app/command_line.h"
#include "base/file_system.h"

// Writes the starter line description ROUTE_linea.txt and train description
// ROUTE_TRAIN-.txt (Windows-1252, CR LF) into options.outputDir, holding the
// folder's lock, and lists them on `out`. The names must pass namesProblem,
// as for compile. Without options.force an existing file of either name is
// left alone and nothing is written. Both files are written in full before
// either takes its name, so a failure leaves neither behind (a file already
// replaced under --force stays replaced). Returns the exit status: 0 written;
// 1 a name refused, the folder missing or not writable, or a file in the
// way. Throws FileError when a file cannot be written after it was created.
int runNewCommand(FileSystem& fileSystem, const NewOptions& options, std::ostream& out, std::ostream& err);

#endif  // SCENGEN_APP_NEW_COMMAND_H_
