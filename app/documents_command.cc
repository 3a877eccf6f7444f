#include "app/documents_command.h"

#include "app/file_names.h"
#include "app/form1.h"
#include "app/platform.h"
#include "app/wait_indicator.h"
#include "documents/content_writers.h"

const char kEmbeddedRouteName[] = "Tarsenna";
const char kEmbeddedTrainName[] = "IR 7713";

namespace {

// A path as a shell reads it back: quoted when it holds anything but plain
// characters, so that the printed compile command can be pasted as it is.
std::string shellWord(const std::string& path) {
  bool plain = !path.empty();
  for (char c : path) {
    bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                c == '-' || c == '.' || c == '/';
    if (!safe) plain = false;
  }
  if (plain) return path;
  std::string quoted = "'";
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

int runDocumentsCommand(const std::string& folderArgument, std::ostream& out, std::ostream& err) {
  if (!isFolder(folderArgument)) {
    err << "scengen: error: documents: output folder '" << folderArgument
        << "' does not exist or is not a folder\n"
        << "Run 'scengen documents --help' for usage.\n";
    return kExitUsageOrFile;
  }
  std::string folder = folderArgument;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const std::string route = kEmbeddedRouteName, train = kEmbeddedTrainName;

  FolderLock lock(folder, documentNames(route, train), standardErrorIsTerminal() ? &err : nullptr);
  // The run's order: the two descriptions, then the three driver documents;
  // the five replace the earlier ones together.
  ReplacedFileSet files;
  dati_linea(files, folder, route);
  dati_treno(files, folder, route, train);
  dati_note(files, folder, route, train);
  dati_rallentamenti(files, folder, route, train);
  dati_scheda(files, folder, route, train);
  files.commit();

  const std::string line = pathInFolder(folder, lineDescriptionName(route));
  const std::string trainFile = pathInFolder(folder, trainDescriptionName(route, train));
  out << "scengen: wrote the documents of \"" << route << "\" with train \"" << train << "\":\n"
      << "  " << line << "   line description\n"
      << "  " << trainFile << "   train description\n"
      << "  " << pathInFolder(folder, notesName(route, train)) << "   notes\n"
      << "  " << pathInFolder(folder, slowdownOrderName(route, train)) << "   slow-down order\n"
      << "  " << pathInFolder(folder, timetableName(route, train)) << "   timetable sheet\n"
      << "Compile the two descriptions with:\n"
      << "  scengen compile --line " << shellWord(line) << " --train " << shellWord(trainFile) << "\n";
  return kExitSuccess;
}
