// scengen documents: the embedded scenario's five documents, written into a
// folder without compiling them, for an author to start from.
#ifndef SCENGEN_APP_DOCUMENTS_COMMAND_H_
#define SCENGEN_APP_DOCUMENTS_COMMAND_H_

#include <ostream>
#include <string>

// The names of the embedded scenario, as the run with no arguments uses them.
extern const char kEmbeddedRouteName[];
extern const char kEmbeddedTrainName[];

// `path` as a shell reads it back: quoted when it holds anything but plain
// characters, so that a printed command can be pasted as it is.
std::string shellWord(const std::string& path);

// Writes the line description, the train description, the notes, the
// slow-down order and the timetable sheet into `folder`, each replaced whole,
// in the run's order; lists them on `out`. Returns the exit status (1 when
// the folder does not exist). Throws FileError when a file cannot be written.
int runDocumentsCommand(const std::string& folder, std::ostream& out, std::ostream& err);

#endif  // SCENGEN_APP_DOCUMENTS_COMMAND_H_
