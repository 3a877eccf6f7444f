/*
 * Writes the embedded scenario's five documents into an existing folder, then lists their paths
 * and prints a compile command for the two descriptions. The folder is checked first, then locked
 * for the document names. Each writer fills the file that the replaced-file set registers for its
 * path, and commit is called only after all five. The listing rebuilds each path from the same
 * constant route and train names and the same file-name rule.
 */
#include "app/documents_command.h"

#include "app/form1.h"
#include "base/file_names.h"
#include "base/platform.h"
#include "documents/content_writers.h"

const char kEmbeddedRouteName[] = "Tarsenna";
const char kEmbeddedTrainName[] = "IR 7713";

int runDocumentsCommand(FileSystem& fileSystem, const std::string& folderArgument, std::ostream& out,
                        std::ostream& err) {
  // A missing folder is a usage error, reported before any lock or file is made.
  if (!isFolder(folderArgument)) {
    err << "scengen: error: documents: output folder '" << folderArgument << "' does not exist or is not a folder\n"
        << "Run 'scengen documents --help' for usage.\n";
    return kExitUsageOrFile;
  }
  // This trimmed form is locked, joined into every path and compared with "." for the printed
  // command.
  const std::string folder = folderWithoutTrailingSlash(folderArgument);
  const std::string route = kEmbeddedRouteName, train = kEmbeddedTrainName;

  // The lock gets err only when standard error is a terminal, otherwise null.
  FolderLock lock(fileSystem, folder, documentNames(route, train), standardErrorIsTerminal() ? &err : nullptr);
  // The run's order: the two descriptions, then the three driver documents;
  // the five replace the earlier ones together.
  ReplacedFileSet files(fileSystem);
  dati_linea(files.add(pathInFolder(folder, lineDescriptionName(route))));
  dati_treno(files.add(pathInFolder(folder, trainDescriptionName(route, train))));
  dati_note(files.add(pathInFolder(folder, notesName(route, train))));
  dati_rallentamenti(files.add(pathInFolder(folder, slowdownOrderName(route, train))));
  dati_scheda(files.add(pathInFolder(folder, timetableName(route, train))));
  files.commit();

  const std::string line = pathInFolder(folder, lineDescriptionName(route));
  const std::string trainFile = pathInFolder(folder, trainDescriptionName(route, train));
  // Only the two description paths and the folder in the suggested command go through
  // commandLineWord; the listing above prints the paths raw.
  out << "scengen: wrote the documents of \"" << route << "\" with train \"" << train << "\":\n"
      << "  " << line << "   line description\n"
      << "  " << trainFile << "   train description\n"
      << "  " << pathInFolder(folder, notesName(route, train)) << "   notes\n"
      << "  " << pathInFolder(folder, slowdownOrderName(route, train)) << "   slow-down order\n"
      << "  " << pathInFolder(folder, timetableName(route, train)) << "   timetable sheet\n"
      << "Compile the two descriptions with:\n"
      << "  scengen compile --line " << commandLineWord(line) << " --train "
      << commandLineWord(trainFile)
      // The compiled files go beside the descriptions; "." is compile's own default.
      << (folder == "." ? "" : " -o " + commandLineWord(folder)) << "\n";
  return kExitSuccess;
}
