// The command line: the run with no arguments (optionally into another
// folder) and the commands for scenario authors.
#ifndef SCENGEN_APP_COMMAND_LINE_H_
#define SCENGEN_APP_COMMAND_LINE_H_

#include <optional>
#include <span>
#include <string>
#include <vector>

struct CompileOptions {
  std::string lineFile;
  std::string trainFile;
  std::optional<std::string> routeName;  // default: from the line file's name
  std::optional<std::string> trainName;  // default: from the train file's name
  std::string outputDir = ".";
  bool json = false;
  bool warnings = true;  // report what compiles but is likely a mistake; -w turns it off
};

// scengen dump FILE: one binary file decoded as text or JSON.
struct DumpOptions {
  std::string file;
  bool json = false;
  bool all = false;  // every cell, entry and point, not only those that hold something
};

// scengen plot FILE... -o OUT.svg: the two description files, or one to
// three binary files, each recognised by its name.
struct PlotOptions {
  std::vector<std::string> files;
  std::string outputFile;
};

// scengen new ROUTE TRAIN: a starter pair of descriptions for a new route.
struct NewOptions {
  std::string routeName;
  std::string trainName;
  std::string outputDir = ".";
  bool force = false;  // replace files of the same names
};

// scengen view FILE... -o OUT.html: the same files as plot.
using ViewOptions = PlotOptions;

struct Command {
  enum class Kind { Run, Compile, Documents, Dump, New, Plot, View, Help, Version };
  Kind kind = Kind::Run;
  std::string outputDir;   // Run: empty means the executable's folder; Documents: "." by default
  CompileOptions compile;  // Compile
  DumpOptions dump;        // Dump
  PlotOptions plot;        // Plot and View
  NewOptions newRoute;     // New
  std::string helpTopic;   // Help: "" for the program, or a command name
};

// A usage error: what is wrong (one line, without the "scengen: error: "
// prefix) and the help topic that explains the right usage ("" for the
// program's own help).
struct UsageError {
  std::string message;
  std::string helpTopic;
};

// Parses the arguments after the program name. Returns nullopt and sets
// `error` on a usage error.
std::optional<Command> parseCommandLine(const std::vector<std::string>& args, UsageError* error);

// The two lines that report a usage error on standard error: the message and
// how to ask for help.
std::string usageErrorText(const UsageError& error);

// The names of the commands, as typed after "scengen"; each has its own
// help text.
std::span<const char* const> commandNames();

// Whether `topic` names a command that has its own help (the manual topics
// are answered by helpText too: see app/manual.h).
bool isHelpTopic(const std::string& topic);

// The help text of the program ("") or of one command.
// REQUIRES: isHelpTopic(topic) or topic is "".
std::string helpText(const std::string& topic);

// The program's version line.
std::string versionText();

#endif  // SCENGEN_APP_COMMAND_LINE_H_
