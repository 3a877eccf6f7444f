// scengen: writes and compiles the embedded scenario, and gives scenario
// authors their tools: the documents to start from, the compiler, dump,
// plot and view.
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/compile_command.h"
#include "app/documents_command.h"
#include "app/dump_command.h"
#include "app/form1.h"
#include "app/new_command.h"
#include "app/plot_command.h"
#include "app/report.h"
#include "app/view_command.h"
#include "base/file_error.h"
#include "base/file_names.h"
#include "base/file_system.h"
#include "base/platform.h"

namespace {

int runEmbeddedScenario(FileSystem& fileSystem, const Command& command) {
  Form1 form;
  if (command.outputDir.empty()) {
    form.fileFolder = executableFolder();
  } else {
    if (!isFolder(command.outputDir)) {
      std::cerr << usageErrorText({"output folder '" + command.outputDir + "' does not exist or is not a folder", ""});
      return kExitUsageOrFile;
    }
    form.fileFolder = folderWithoutTrailingSlash(command.outputDir);
  }
  int status = Form_Load(fileSystem, form, std::cerr, standardErrorIsTerminal());
  if (status == kExitSuccess || status == kExitFaultRecorded) {
    std::cout << "scengen: wrote the scenario \"" << form.routeName << "\" with train \"" << form.trainName << "\" to "
              << pathInFolder(form.fileFolder, "") << "\n";
  }
  return status;
}

// Runs the command that `args` give; returns the exit status.
int runCommand(FileSystem& fileSystem, const std::vector<std::string>& args) {
  UsageError error;
  std::optional<Command> command = parseCommandLine(args, &error);
  if (!command) {
    std::cerr << usageErrorText(error);
    return kExitUsageOrFile;
  }
  try {
    switch (command->kind) {
      case Command::Kind::Help: std::cout << helpText(command->helpTopic); return kExitSuccess;
      case Command::Kind::Version: std::cout << versionText(); return kExitSuccess;
      case Command::Kind::Compile: return runCompileCommand(fileSystem, command->compile, std::cout, std::cerr);
      case Command::Kind::Documents: return runDocumentsCommand(fileSystem, command->outputDir, std::cout, std::cerr);
      case Command::Kind::Dump: return runDumpCommand(fileSystem, command->dump, std::cout, std::cerr);
      case Command::Kind::New: return runNewCommand(fileSystem, command->newRoute, std::cout, std::cerr);
      case Command::Kind::Plot: return runPlotCommand(fileSystem, command->plot, std::cout, std::cerr);
      case Command::Kind::View: return runViewCommand(fileSystem, command->plot, std::cout, std::cerr);
      case Command::Kind::Run: return runEmbeddedScenario(fileSystem, *command);
    }
  } catch (const FileError& e) {
    std::cerr << "scengen: error: " << e.what() << "\n";
    return kExitUsageOrFile;
  }
  return kExitSuccess;
}

}  // namespace

int main(int argc, char** argv) {
  // A run stopped by a signal takes its temporary files along.
  removeListedFilesWhenStopped();
  ConsoleStreams console;
  // Every command works on files through this one: the system's own.
  SystemFileSystem fileSystem;
  const int status = runCommand(fileSystem, programArguments(argc, argv));
  console.holdOwnWindow();
  return status;
}
