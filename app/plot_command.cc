/*
 * Draws a scenario to an SVG file. It checks the output name and sorts the input files, then locks
 * the picture's folder and loads the scenario. It then writes the rendered picture through a
 * ReplacedFile.
 */
#include "app/plot_command.h"

#include <string>

#include "app/form1.h"
#include "app/scenario_input.h"
#include "base/platform.h"
#include "base/strings.h"
#include "base/windows1252.h"
#include "plot/plot_svg.h"

namespace {

int usage(std::ostream& err, const std::string& message) {
  err << "scengen: error: plot: " << message << "\nRun 'scengen plot --help' for usage.\n";
  return kExitUsageOrFile;
}

}  // namespace

int runPlotCommand(FileSystem& fileSystem, const PlotOptions& options, std::ostream& out, std::ostream& err) {
  // The name is compared lower-cased, so "route.SVG" is accepted.
  if (!endsWith(lowerAscii(options.outputFile), ".svg"))
    return usage(err, "the picture's name must end in \".svg\": '" + options.outputFile + "'");
  ScenarioFiles files;
  if (std::string problem = sortScenarioFiles(options.files, &files); !problem.empty()) return usage(err, problem);

  // The picture's folder is locked before the files are read: where they
  // lie in it, no other run replaces them while the plot reads them.
  const std::string folder = folderOfPath(options.outputFile);
  // A bare file name gives the folder ".", the current one.
  if (!isFolder(folder)) return usage(err, "the picture's folder '" + folder + "' does not exist or is not a folder");
  FolderLock lock(fileSystem, folder, {nameOfPath(options.outputFile)}, standardErrorIsTerminal() ? &err : nullptr);

  PlotScenario scenario;
  const int status = loadScenario(fileSystem, files, "plot", &scenario, nullptr, err);
  // A non-negative status is returned as it is; a negative one means the scenario loaded and
  // drawing goes on.
  if (status >= 0) return status;

  ReplacedFile picture(fileSystem, options.outputFile);
  picture.write(renderPlotSvg(scenario));
  picture.commit();
  out << "scengen: drew " << scenario.title << " to " << options.outputFile << "\n";
  // A recorded problem still yields the picture, but with exit status kExitFaultRecorded instead
  // of success.
  return scenario.problem.empty() ? kExitSuccess : kExitFaultRecorded;
}
