#include "app/command_line.h"

namespace {

bool isHelpFlag(const std::string& arg) { return arg == "-h" || arg == "--help"; }

// Takes the value of an option that needs one; false on a missing value.
bool takeValue(const std::vector<std::string>& args, size_t* i, std::string* value, std::string* error) {
  if (*i + 1 >= args.size()) {
    *error = "option '" + args[*i] + "' needs a value";
    return false;
  }
  *value = args[++*i];
  return true;
}

std::optional<Command> parseCompile(const std::vector<std::string>& args, std::string* error) {
  Command command;
  command.kind = Command::Kind::Compile;
  CompileOptions& options = command.compile;
  bool haveLine = false, haveTrain = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string value;
    if (isHelpFlag(arg)) {
      command.kind = Command::Kind::Help;
      command.helpTopic = "compile";
      return command;
    } else if (arg == "--line") {
      if (!takeValue(args, &i, &options.lineFile, error)) return std::nullopt;
      haveLine = true;
    } else if (arg == "--train") {
      if (!takeValue(args, &i, &options.trainFile, error)) return std::nullopt;
      haveTrain = true;
    } else if (arg == "--route") {
      if (!takeValue(args, &i, &value, error)) return std::nullopt;
      options.routeName = value;
    } else if (arg == "--train-name") {
      if (!takeValue(args, &i, &value, error)) return std::nullopt;
      options.trainName = value;
    } else if (arg == "-o" || arg == "--output-dir") {
      if (!takeValue(args, &i, &options.outputDir, error)) return std::nullopt;
    } else if (arg == "--json") {
      options.json = true;
    } else {
      *error = "compile: unknown argument '" + arg + "'";
      return std::nullopt;
    }
  }
  if (!haveLine || !haveTrain) {
    *error = std::string("compile: missing ") + (!haveLine ? "--line LINE_FILE" : "--train TRAIN_FILE");
    return std::nullopt;
  }
  return command;
}

}  // namespace

std::optional<Command> parseCommandLine(const std::vector<std::string>& args, std::string* error) {
  Command command;
  if (!args.empty() && args[0] == "compile") return parseCompile(args, error);
  if (!args.empty() && args[0] == "help") {
    command.kind = Command::Kind::Help;
    if (args.size() > 1) command.helpTopic = args[1];
    return command;
  }
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (isHelpFlag(arg)) {
      command.kind = Command::Kind::Help;
      return command;
    } else if (arg == "--version") {
      command.kind = Command::Kind::Version;
      return command;
    } else if (arg == "-o" || arg == "--output-dir") {
      if (!takeValue(args, &i, &command.outputDir, error)) return std::nullopt;
      if (command.outputDir.empty()) {
        *error = "option '" + arg + "' needs a folder";
        return std::nullopt;
      }
    } else {
      *error = "unknown argument '" + arg + "'";
      return std::nullopt;
    }
  }
  return command;
}

std::string helpText(const std::string& topic) {
  if (topic == "compile") {
    return "usage: scengen compile --line LINE_FILE --train TRAIN_FILE [--route NAME]\n"
           "                       [--train-name NAME] [-o DIR] [--json]\n"
           "\n"
           "Compiles a line description and a train description into the three\n"
           "simulator files (line data, scenario data, track data) in DIR.\n"
           "\n"
           "  --line LINE_FILE    the line description (ROUTE_linea.txt)\n"
           "  --train TRAIN_FILE  the train description (ROUTE_TRAIN-.txt)\n"
           "  --route NAME        route name; default: the line file's name without\n"
           "                      \"_linea.txt\"\n"
           "  --train-name NAME   train name; default: the train file's name between\n"
           "                      \"ROUTE_\" and \"-.txt\"\n"
           "  -o, --output-dir DIR  where the files go (default: the current folder)\n"
           "  --json              print the summary as one JSON object\n"
           "\n"
           "The input files are never changed. Exit status: 0 compiled without a\n"
           "fault; 3 a fault was recorded (files still written); 2 header error 1250\n"
           "or 1251 (no binary file written); 1 usage or file error.\n";
  }
  return "usage: scengen [-o DIR]\n"
         "       scengen compile --line LINE_FILE --train TRAIN_FILE [options]\n"
         "       scengen --help | --version | help COMMAND\n"
         "\n"
         "With no command, writes the embedded scenario: its five documents, then\n"
         "the three simulator files compiled from them, next to the executable\n"
         "(or into DIR with -o / --output-dir).\n"
         "\n"
         "Commands:\n"
         "  compile   compile your own line and train descriptions\n"
         "\n"
         "Run 'scengen COMMAND --help' for the options of a command.\n";
}

std::string versionText() { return "scengen 1.0\n"; }
