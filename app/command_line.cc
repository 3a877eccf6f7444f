#include "app/command_line.h"

#include <array>

namespace {

constexpr std::array<const char*, 5> kCommands = {"compile", "documents", "dump", "plot", "view"};

bool isHelpFlag(const std::string& arg) { return arg == "-h" || arg == "--help"; }
bool looksLikeOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

// Parsing state of one command's arguments; every error names the command's
// help topic, so that the user is sent to the help that explains it.
class ArgumentCursor {
 public:
  ArgumentCursor(const std::vector<std::string>& args, size_t first, std::string topic, UsageError* error)
      : args_(args), i_(first), topic_(std::move(topic)), error_(error) {}

  bool done() const { return i_ >= args_.size(); }
  const std::string& current() const { return args_[i_]; }
  void advance() { ++i_; }

  // Takes the value of the option at the cursor; false on a missing value.
  bool takeValue(std::string* value) {
    const std::string option = args_[i_];
    if (i_ + 1 >= args_.size()) return fail("option '" + option + "' needs a value");
    *value = args_[++i_];
    return true;
  }

  bool fail(const std::string& message) {
    error_->message = (topic_.empty() ? "" : topic_ + ": ") + message;
    error_->helpTopic = topic_;
    return false;
  }

  bool unknown() {
    return fail(looksLikeOption(current()) ? "unknown option '" + current() + "'"
                                           : "unexpected argument '" + current() + "'");
  }

 private:
  const std::vector<std::string>& args_;
  size_t i_;
  std::string topic_;
  UsageError* error_;
};

Command helpFor(const std::string& topic) {
  Command command;
  command.kind = Command::Kind::Help;
  command.helpTopic = topic;
  return command;
}

std::optional<Command> parseCompile(const std::vector<std::string>& args, UsageError* error) {
  Command command;
  command.kind = Command::Kind::Compile;
  CompileOptions& options = command.compile;
  bool haveLine = false, haveTrain = false;
  for (ArgumentCursor c(args, 1, "compile", error); !c.done(); c.advance()) {
    const std::string& arg = c.current();
    std::string value;
    if (isHelpFlag(arg)) return helpFor("compile");
    if (arg == "--line") {
      if (!c.takeValue(&options.lineFile)) return std::nullopt;
      haveLine = true;
    } else if (arg == "--train") {
      if (!c.takeValue(&options.trainFile)) return std::nullopt;
      haveTrain = true;
    } else if (arg == "--route") {
      if (!c.takeValue(&value)) return std::nullopt;
      options.routeName = value;
    } else if (arg == "--train-name") {
      if (!c.takeValue(&value)) return std::nullopt;
      options.trainName = value;
    } else if (arg == "-o" || arg == "--output-dir") {
      if (!c.takeValue(&options.outputDir)) return std::nullopt;
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "-W" || arg == "--warnings") {
      options.warnings = true;
    } else {
      c.unknown();
      return std::nullopt;
    }
  }
  if (!haveLine || !haveTrain) {
    ArgumentCursor(args, 1, "compile", error)
        .fail(std::string("missing ") + (!haveLine ? "--line LINE_FILE" : "--train TRAIN_FILE"));
    return std::nullopt;
  }
  return command;
}

std::optional<Command> parseDocuments(const std::vector<std::string>& args, UsageError* error) {
  Command command;
  command.kind = Command::Kind::Documents;
  command.outputDir = ".";
  for (ArgumentCursor c(args, 1, "documents", error); !c.done(); c.advance()) {
    const std::string& arg = c.current();
    if (isHelpFlag(arg)) return helpFor("documents");
    if (arg == "-o" || arg == "--output-dir") {
      if (!c.takeValue(&command.outputDir)) return std::nullopt;
      if (command.outputDir.empty()) {
        c.fail("option '" + arg + "' needs a folder");
        return std::nullopt;
      }
    } else {
      c.unknown();
      return std::nullopt;
    }
  }
  return command;
}

std::optional<Command> parseDump(const std::vector<std::string>& args, UsageError* error) {
  Command command;
  command.kind = Command::Kind::Dump;
  bool haveFile = false;
  for (ArgumentCursor c(args, 1, "dump", error); !c.done(); c.advance()) {
    const std::string& arg = c.current();
    if (isHelpFlag(arg)) return helpFor("dump");
    if (arg == "--json") {
      command.dump.json = true;
    } else if (arg == "--all") {
      command.dump.all = true;
    } else if (looksLikeOption(arg) || haveFile) {
      if (haveFile && !looksLikeOption(arg)) {
        c.fail("one file at a time: '" + command.dump.file + "' and '" + arg + "'");
        return std::nullopt;
      }
      c.unknown();
      return std::nullopt;
    } else {
      command.dump.file = arg;
      haveFile = true;
    }
  }
  if (!haveFile) {
    ArgumentCursor(args, 1, "dump", error).fail("missing FILE (a .dat, _linea.dat or .sim file)");
    return std::nullopt;
  }
  return command;
}

// plot and view: the files of a scenario and -o FILE.
std::optional<Command> parseDrawing(const std::vector<std::string>& args, Command::Kind kind, const std::string& topic,
                                    const char* outputName, UsageError* error) {
  Command command;
  command.kind = kind;
  bool haveOutput = false;
  for (ArgumentCursor c(args, 1, topic, error); !c.done(); c.advance()) {
    const std::string& arg = c.current();
    if (isHelpFlag(arg)) return helpFor(topic);
    if (arg == "-o" || arg == "--output") {
      if (!c.takeValue(&command.plot.outputFile)) return std::nullopt;
      haveOutput = true;
    } else if (looksLikeOption(arg)) {
      c.unknown();
      return std::nullopt;
    } else {
      command.plot.files.push_back(arg);
    }
  }
  ArgumentCursor end(args, 1, topic, error);
  if (command.plot.files.empty()) {
    end.fail("missing the files to " + topic + " (two description files, or the binary files)");
    return std::nullopt;
  }
  if (!haveOutput || command.plot.outputFile.empty()) {
    end.fail(std::string("missing -o ") + outputName);
    return std::nullopt;
  }
  return command;
}

}  // namespace

bool isHelpTopic(const std::string& topic) {
  for (const char* command : kCommands)
    if (topic == command) return true;
  return false;
}

std::optional<Command> parseCommandLine(const std::vector<std::string>& args, UsageError* error) {
  if (!args.empty()) {
    const std::string& first = args[0];
    if (first == "compile") return parseCompile(args, error);
    if (first == "documents") return parseDocuments(args, error);
    if (first == "dump") return parseDump(args, error);
    if (first == "plot") return parseDrawing(args, Command::Kind::Plot, "plot", "FILE.svg", error);
    if (first == "view") return parseDrawing(args, Command::Kind::View, "view", "FILE.html", error);
    if (first == "help") {
      if (args.size() > 2) {
        ArgumentCursor(args, 2, "", error).fail("help takes one command name");
        return std::nullopt;
      }
      if (args.size() == 2 && !isHelpTopic(args[1])) {
        ArgumentCursor(args, 1, "", error).fail("help: there is no command '" + args[1] + "'");
        return std::nullopt;
      }
      return helpFor(args.size() == 2 ? args[1] : "");
    }
  }
  Command command;
  for (ArgumentCursor c(args, 0, "", error); !c.done(); c.advance()) {
    const std::string& arg = c.current();
    if (isHelpFlag(arg)) return helpFor("");
    if (arg == "--version") {
      command.kind = Command::Kind::Version;
      return command;
    }
    if (arg == "-o" || arg == "--output-dir") {
      if (!c.takeValue(&command.outputDir)) return std::nullopt;
      if (command.outputDir.empty()) {
        c.fail("option '" + arg + "' needs a folder");
        return std::nullopt;
      }
    } else if (!looksLikeOption(arg)) {
      c.fail("unknown command '" + arg + "' (commands: compile, documents, dump, plot, view)");
      return std::nullopt;
    } else {
      c.unknown();
      return std::nullopt;
    }
  }
  return command;
}

std::string usageErrorText(const UsageError& error) {
  std::string help = error.helpTopic.empty() ? "scengen --help" : "scengen " + error.helpTopic + " --help";
  return "scengen: error: " + error.message + "\nRun '" + help + "' for usage.\n";
}

std::string helpText(const std::string& topic) {
  if (topic == "compile") {
    return "usage: scengen compile --line LINE_FILE --train TRAIN_FILE [--route NAME]\n"
           "                       [--train-name NAME] [-o DIR] [--json] [-W]\n"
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
           "  -W, --warnings      also warn about what compiles but is almost always a\n"
           "                      mistake: a field that is no keyword, records out of\n"
           "                      order, two profile records in one cell, names that\n"
           "                      are not plain ASCII; the files written stay the same\n"
           "\n"
           "Each fault is reported on standard error as FILE:LINE: fault N: ...,\n"
           "with the record's line and a caret under the field concerned; faults of\n"
           "the placement pass name the cell and the metre. The input files are never\n"
           "changed. Exit status: 0 compiled without a fault; 3 a fault was recorded\n"
           "(files still written); 2 header error 1250 or 1251 (no binary file\n"
           "written); 1 usage or file error.\n";
  }
  if (topic == "documents") {
    return "usage: scengen documents [-o DIR]\n"
           "\n"
           "Writes the five documents of the embedded scenario into DIR (default: the\n"
           "current folder) without compiling them: the line description\n"
           "Tarsenna_linea.txt, the train description \"Tarsenna_IR 7713-.txt\", the\n"
           "notes, the slow-down order and the timetable sheet. Start from the two\n"
           "descriptions, change them and compile them with 'scengen compile'.\n"
           "Existing files of these names are replaced.\n"
           "\n"
           "  -o, --output-dir DIR  where the documents go\n";
  }
  if (topic == "dump") {
    return "usage: scengen dump FILE [--json] [--all]\n"
           "\n"
           "Decodes one binary file of a scenario into readable text. The kind of file\n"
           "is recognised by its name:\n"
           "  ROUTE_linea.dat       line data: the plan of the track, one point a metre\n"
           "  ROUTE_TRAIN.sim       scenario data: the 87 entries (stations, board\n"
           "                        texts, scenario-wide values)\n"
           "  ROUTE_TRAIN.dat       track data: one cell per 50 m, kind by name\n"
           "\n"
           "  --json   print one JSON object instead of text\n"
           "  --all    every cell, entry and point; by default only the cells that\n"
           "           hold an item or a mark or where a profile changes, the entries\n"
           "           that hold something, and one plan point every 100 m\n";
  }
  if (topic == "plot") {
    return "usage: scengen plot LINE_FILE TRAIN_FILE -o FILE.svg\n"
           "       scengen plot TRACK_FILE [SCENARIO_FILE] [LINE_DATA_FILE] -o FILE.svg\n"
           "\n"
           "Draws one SVG picture of a scenario: the plan view of the track and, on\n"
           "one distance axis in kilometres, the gradient, speed-limit and adhesion\n"
           "profiles with stations, signals, speed boards, indication boards,\n"
           "slow-downs with their warning points, tunnels and protection points.\n"
           "\n"
           "The files are recognised by their names: ROUTE_linea.txt and\n"
           "ROUTE_TRAIN-.txt are compiled in memory (nothing else is written);\n"
           "ROUTE_TRAIN.dat, ROUTE_TRAIN.sim and ROUTE_linea.dat are read as they\n"
           "are. Without the scenario data file stations and boards have no names;\n"
           "without the line data file there is no plan view.\n"
           "\n"
           "  -o, --output FILE.svg  the picture to write (replaced whole)\n"
           "\n"
           "Exit status: 0 drawn; 3 drawn, but compiling the descriptions recorded a\n"
           "fault; 1 usage or file error.\n";
  }
  if (topic == "view") {
    return "usage: scengen view LINE_FILE TRAIN_FILE -o FILE.html\n"
           "       scengen view TRACK_FILE [SCENARIO_FILE] [LINE_DATA_FILE] -o FILE.html\n"
           "\n"
           "Writes one interactive HTML page of a scenario to walk along its route,\n"
           "from the whole line down to the single 50 m cell: the plan view and, on\n"
           "one distance axis, the stations with their times and stops, the speed\n"
           "limit, gradient and adhesion, curves, signals, speed boards, indication\n"
           "boards, slow-downs with their warning boards, tunnels, protection points,\n"
           "and the faults and warnings of the compile at their places. Click a cell\n"
           "to see its eleven fields in words and the records that put something\n"
           "there; search for a station, \"km 49.5\", a metre or \"cell 986\". The\n"
           "address keeps the window (#m=48000-52000), so a view can be shared.\n"
           "\n"
           "The page holds its style, script and data: it fetches nothing and opens\n"
           "offline. The files are recognised by their names, as for 'scengen plot':\n"
           "the two descriptions are compiled in memory (nothing else is written),\n"
           "the binary files are read as they are. Descriptions with faults still\n"
           "give a page, with what was compiled and the faults marked.\n"
           "\n"
           "  -o, --output FILE.html  the page to write (replaced whole)\n"
           "\n"
           "Exit status: 0 written; 3 written, but compiling the descriptions recorded\n"
           "a fault; 1 usage or file error.\n";
  }
  return "usage: scengen [-o DIR]\n"
         "       scengen COMMAND [options]\n"
         "       scengen --help | --version | help COMMAND\n"
         "\n"
         "With no command, writes the embedded scenario: its five documents, then\n"
         "the three simulator files compiled from them, next to the executable\n"
         "(or into DIR with -o / --output-dir).\n"
         "\n"
         "Commands:\n"
         "  documents  write the embedded scenario's documents, to start from them\n"
         "  compile    compile your own line and train descriptions\n"
         "  dump       decode a binary file (.dat, _linea.dat, .sim) into text\n"
         "  plot       draw a scenario as one SVG picture\n"
         "  view       write an interactive page to walk along a scenario's route\n"
         "\n"
         "Run 'scengen COMMAND --help' for the options of a command.\n";
}

std::string versionText() { return "scengen 1.0\n"; }
