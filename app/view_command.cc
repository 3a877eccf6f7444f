/*
 * Runs view: checks the page name, sorts the files into roles, locks the page's folder, loads the
 * scenario, then writes the page through a ReplacedFile committed only after the whole page is
 * written. Description details are gathered only when a line description was given, that is on the
 * compile path.
 */
#include "app/view_command.h"

#include <string>

#include "app/form1.h"
#include "app/scenario_input.h"
#include "base/platform.h"
#include "base/windows1252.h"
#include "plot/view_page.h"

int runViewCommand(FileSystem& fileSystem, const ViewOptions& options, std::ostream& out, std::ostream& err) {
  auto usage = [&](const std::string& message) {
    err << "scengen: error: view: " << message << "\nRun 'scengen view --help' for usage.\n";
    return kExitUsageOrFile;
  };
  // Lowered so that ".HTML" is accepted too; the name must be longer than five bytes, so ".html"
  // alone is refused.
  const std::string name = lowerAscii(options.outputFile);
  if (!(name.size() > 5 && name.compare(name.size() - 5, 5, ".html") == 0))
    return usage("the page's name must end in \".html\": '" + options.outputFile + "'");
  ScenarioFiles files;
  if (std::string problem = sortScenarioFiles(options.files, &files); !problem.empty()) return usage(problem);

  // The page's folder is locked before the files are read, as for a plot.
  const std::string folder = folderOfPath(options.outputFile);
  if (!isFolder(folder)) return usage("the page's folder '" + folder + "' does not exist or is not a folder");
  // Messages from the lock go to err only when it is a terminal.
  FolderLock lock(fileSystem, folder, {nameOfPath(options.outputFile)}, standardErrorIsTerminal() ? &err : nullptr);

  PlotScenario scenario;
  DescriptionDetails details;
  const int status = loadScenario(fileSystem, files, "view", &scenario, files.line ? &details : nullptr, err);
  // A status of zero or more ends the run before any page is written.
  if (status >= 0) return status;

  ReplacedFile page(fileSystem, options.outputFile);
  page.write(renderViewPage(scenario, files.line ? &details : nullptr));
  page.commit();
  out << "scengen: wrote the page of " << scenario.title << " to " << options.outputFile << "\n";
  // Status 3 when a problem was set, as for a header error or, with details, no route length.
  return scenario.problem.empty() ? kExitSuccess : kExitFaultRecorded;
}
