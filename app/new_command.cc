/*
 * Writes a starter route into an existing folder. It checks the names and the folder, then takes
 * the folder's lock. Without --force it refuses when either target is occupied. Otherwise it
 * writes both embedded starter documents through one ReplacedFileSet and renames them in a single
 * commit, holding the lock from the check to that commit.
 */
#include "app/new_command.h"

#include <string>
#include <vector>

#include "app/compile_command.h"
#include "app/documents_command.h"
#include "app/form1.h"
#include "base/file_error.h"
#include "base/file_names.h"
#include "base/platform.h"
#include "documents/document_writer.h"
#include "documents/embedded_documents.h"

namespace {

// Gives the usage-or-file exit status, so callers can return it directly.
int usage(std::ostream& err, const std::string& message) {
  err << "scengen: error: new: " << message << "\n"
      << "Run 'scengen new --help' for usage.\n";
  return kExitUsageOrFile;
}

// 'a', 'a' and 'b'.
std::string quotedList(const std::vector<std::string>& paths) {
  std::string list;
  for (size_t i = 0; i < paths.size(); ++i)
    list += (i == 0 ? "" : i + 1 == paths.size() ? " and " : ", ") + ("'" + paths[i] + "'");
  return list;
}

}  // namespace

int runNewCommand(FileSystem& fileSystem, const NewOptions& options, std::ostream& out, std::ostream& err) {
  if (std::string problem = namesProblem(options.routeName, options.trainName); !problem.empty())
    return usage(err, problem);
  if (!isFolder(options.outputDir))
    return usage(err, "output folder '" + options.outputDir + "' does not exist or is not a folder");
  const std::string folder = folderWithoutTrailingSlash(options.outputDir);
  const std::string linePath = pathInFolder(folder, lineDescriptionName(options.routeName));
  const std::string trainPath = pathInFolder(folder, trainDescriptionName(options.routeName, options.trainName));

  // Under the lock no other run of this program writes, compiles or deletes
  // files in the folder between the look below and the renames.
  FolderLock lock(fileSystem, folder,
                  {lineDescriptionName(options.routeName), trainDescriptionName(options.routeName, options.trainName)},
                  standardErrorIsTerminal() ? &err : nullptr);
  std::vector<std::string> inTheWay;
  for (const std::string& path : {linePath, trainPath})
    if (somethingAt(path)) inTheWay.push_back(path);
  // With --force, whatever is in the way is replaced by the commit below.
  if (!options.force && !inTheWay.empty()) {
    // One path in the way gives "exists" and "it"; two give "exist" and "them".
    err << "scengen: error: new: " << quotedList(inTheWay) << (inTheWay.size() == 1 ? " exists" : " exist")
        << " already; nothing was written (give --force to replace " << (inTheWay.size() == 1 ? "it" : "them") << ")\n";
    return kExitUsageOrFile;
  }

  // The pair replaces what is there together, or not at all. A temporary
  // that cannot be created is the folder's failure: the set leaves nothing.
  ReplacedFileSet files(fileSystem);
  // Adding a file to the set finishes the file added before it, so a FileError here may belong to
  // the earlier path. Only one naming this path means that this path's temporary could not be
  // created.
  const auto start = [&](const std::string& path) -> ReplacedFile* {
    try {
      return &files.add(path);
    } catch (const FileError& e) {
      if (e.path != path) throw;  // the file before it failed to finish
      err << "scengen: error: new: cannot write into the folder '" << options.outputDir << "': " << e.reason << "\n";
      return nullptr;
    }
  };
  ReplacedFile* line = start(linePath);
  if (line == nullptr) return kExitUsageOrFile;
  writeDocumentLines(documentTable(EmbeddedDocument::StarterLine), *line);
  // Starting the train file finishes the line file, so the line's content must be complete before
  // this call.
  ReplacedFile* train = start(trainPath);
  if (train == nullptr) return kExitUsageOrFile;
  writeDocumentLines(documentTable(EmbeddedDocument::StarterTrain), *train);
  // Finishes the train file and renames both over their targets; a rename failure puts back what
  // was placed and throws.
  files.commit();

  out << "scengen: wrote a new route \"" << options.routeName << "\" with train \"" << options.trainName << "\":\n"
      << "  " << linePath << "   line description\n"
      << "  " << trainPath << "   train description\n"
      << "Change them into your own route, then compile them with:\n"
      << "  scengen compile --line " << commandLineWord(linePath) << " --train " << commandLineWord(trainPath) << " -o "
      << commandLineWord(folder) << "\n";
  return kExitSuccess;
}
