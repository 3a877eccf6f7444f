// The command line: the run with no arguments (optionally into another
// folder) and the commands for scenario authors.
#ifndef SCENGEN_APP_COMMAND_LINE_H_
#define SCENGEN_APP_COMMAND_LINE_H_

#include <optional>
#include <string>
#include <vector>

struct CompileOptions {
  std::string lineFile;
  std::string trainFile;
  std::optional<std::string> routeName;  // default: from the line file's name
  std::optional<std::string> trainName;  // default: from the train file's name
  std::string outputDir = ".";
  bool json = false;
};

struct Command {
  enum class Kind { Run, Compile, Help, Version };
  Kind kind = Kind::Run;
  std::string outputDir;     // Run: empty means the executable's folder
  CompileOptions compile;    // Compile
  std::string helpTopic;     // Help: "" for the program, or a command name
};

// Parses the arguments after the program name. Returns nullopt and sets
// `error` (one line, without the "scengen: error: " prefix) on a usage error.
std::optional<Command> parseCommandLine(const std::vector<std::string>& args, std::string* error);

// The help text of the program ("") or of one command.
std::string helpText(const std::string& topic);

// The program's version line.
std::string versionText();

#endif  // SCENGEN_APP_COMMAND_LINE_H_
