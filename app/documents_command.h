// scengen documents: the embedded scenario's five documents, written into a
// folder without compiling them, for an author to start from.
#ifndef SCENGEN_APP_DOCUMENTS_COMMAND_H_
#define SCENGEN_APP_DOCUMENTS_COMMAND_H_

#include <ostream>
#include <string>

#include "base/file_system.h"

// The names of the embedded scenario, as the run with no arguments uses them.
extern const char kEmbeddedRouteName[];
extern const char kEmbeddedTrainName[];

// Writes the line description, the train description, the notes, the
// slow-down order and the timetable sheet into `folder`, each replaced whole,
// in the run's order; lists them on `out`. Returns the exit status (1 when
// the folder does not exist). Throws FileError when a file cannot be written.
int runDocumentsCommand(FileSystem& fileSystem, const std::string& folder, std::ostream& out, std::ostream& err);

#endif  // SCENGEN_APP_DOCUMENTS_COMMAND_H_
