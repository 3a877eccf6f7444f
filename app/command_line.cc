/*
 * Parses the arguments after the program name into a Command and holds the fixed help and version
 * texts. parseCommandLine chooses a parser from the first argument. Each parser walks the
 * arguments with an ArgumentCursor, which takes option values and fills the caller's UsageError
 * with a message that starts with the command's topic. Arguments without a command may hold only
 * the program's own options, and any bare word there is reported as an unknown command. helpText
 * tries the manual topics first, then each command's usage text, and otherwise gives the program's
 * help with the exit codes filled in from their constants.
 */
#include "app/command_line.h"

#include <array>

#include "app/form1.h"
#include "app/manual.h"

namespace {

// commandNames and isHelpTopic read this list, and parseCommandLine compares the same names one by
// one, so a new command needs its name both here and in a branch there.
constexpr std::array<const char*, 6> kCommands = {"compile", "documents", "dump", "new", "plot", "view"};

// "compile, documents, ...": the commands, for the message that lists them.
std::string commandList() {
  std::string list;
  for (const char* command : kCommands) list += (list.empty() ? "" : ", ") + std::string(command);
  return list;
}

bool isHelpFlag(const std::string& arg) { return arg == "-h" || arg == "--help"; }
// A lone "-" is one character long, so it counts as an operand and is not treated as an option.
bool looksLikeOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

// "option 'OPTION' needs WHAT", appended piece by piece: GCC 12 warns
// falsely (-Wrestrict) about the same text joined with operator+.
std::string optionNeeds(const std::string& option, const char* what) {
  std::string message = "option '";
  message += option;
  message += "' needs ";
  message += what;
  return message;
}

// Parsing state of one command's arguments; every error names the command's
// help topic, so that the user is sent to the help that explains it.
class ArgumentCursor {
 public:
  // error must point to a UsageError, because fail writes to it. topic "" stands for the program's
  // own help. first skips the words already consumed: 1 skips the command name.
  ArgumentCursor(const std::vector<std::string>& args, size_t first, std::string topic, UsageError* error)
      : args_(args), i_(first), topic_(std::move(topic)), error_(error) {}

  bool done() const { return i_ >= args_.size(); }
  const std::string& current() const { return args_[i_]; }
  void advance() { ++i_; }

  // Takes the value of the option at the cursor; false on a missing value.
  bool takeValue(std::string* value) {
    // The option is the last argument: for {"compile", "--line"}, i_ is 1 and 2 >= 2, so the
    // message is "compile: option '--line' needs a value". A following word that starts with "-"
    // is still taken as the value.
    if (i_ + 1 >= args_.size()) return fail(optionNeeds(args_[i_], "a value"));
    *value = args_[++i_];
    return true;
  }

  // Takes the folder named by the option at the cursor; false on a missing
  // or empty one.
  bool takeFolder(std::string* folder) {
    // The name is copied before takeValue moves the cursor onto the value, so that the message
    // names the option and not the empty value.
    const std::string option = args_[i_];
    if (!takeValue(folder)) return false;
    // An empty value such as -o "" is rejected here, while takeValue alone would accept it.
    return !folder->empty() || fail(optionNeeds(option, "a folder"));
  }

  // Replaces any earlier message and always returns false, so callers can write return fail(...).
  // For topic "dump" the message becomes "dump: " plus the text, and the help hint then names
  // "scengen dump --help".
  bool fail(const std::string& message) {
    error_->message.clear();
    if (!topic_.empty()) {
      error_->message += topic_;
      error_->message += ": ";
    }
    error_->message += message;
    error_->helpTopic = topic_;
    return false;
  }

  bool unknown() {
    // "-x" is reported as an unknown option, while "foo" or a lone "-" is reported as an
    // unexpected argument.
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

// --line and --train are both required. A repeated option overwrites the earlier value, and the
// last of -W and -w decides warnings. --route and --train-name go through a local string because
// their fields are optional.
std::optional<Command> parseCompile(const std::vector<std::string>& args, UsageError* error) {
  Command command;
  command.kind = Command::Kind::Compile;
  CompileOptions& options = command.compile;
  bool haveLine = false, haveTrain = false;
  for (ArgumentCursor c(args, 1, "compile", error); !c.done(); c.advance()) {
    const std::string& arg = c.current();
    std::string value;
    // The arguments are checked in order, so "compile --help --bogus" asks for help while "compile
    // --bogus --help" fails on --bogus.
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
    } else if (arg == "-w" || arg == "--no-warnings") {
      options.warnings = false;
    } else {
      c.unknown();
      return std::nullopt;
    }
  }
  // When both are missing, only --line is named.
  if (!haveLine || !haveTrain) {
    // A fresh cursor serves only to format the message, since the loop's cursor no longer exists;
    // its start index has no effect on fail.
    ArgumentCursor(args, 1, "compile", error)
        .fail(std::string("missing ") + (!haveLine ? "--line LINE_FILE" : "--train TRAIN_FILE"));
    return std::nullopt;
  }
  return command;
}

std::optional<Command> parseDocuments(const std::vector<std::string>& args, UsageError* error) {
  Command command;
  command.kind = Command::Kind::Documents;
  // Unlike the run without a command, whose empty outputDir means the executable's folder,
  // documents writes to the current folder unless -o is given.
  command.outputDir.assign(1, '.');  // not = ".": GCC 12 warns falsely (-Wrestrict) there
  for (ArgumentCursor c(args, 1, "documents", error); !c.done(); c.advance()) {
    const std::string& arg = c.current();
    if (isHelpFlag(arg)) return helpFor("documents");
    if (arg == "-o" || arg == "--output-dir") {
      if (!c.takeFolder(&command.outputDir)) return std::nullopt;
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
  // dump takes exactly one file, in any position among --json and --all.
  bool haveFile = false;
  for (ArgumentCursor c(args, 1, "dump", error); !c.done(); c.advance()) {
    const std::string& arg = c.current();
    if (isHelpFlag(arg)) return helpFor("dump");
    if (arg == "--json") {
      command.dump.json = true;
    } else if (arg == "--all") {
      command.dump.all = true;
    } else if (looksLikeOption(arg) || haveFile) {
      // A second bare word gets its own message naming both files. An unknown option is reported
      // as such even after the file.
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
    ArgumentCursor(args, 1, "dump", error).fail("missing BINARY_FILE (a .dat, _linea.dat or .sim file)");
    return std::nullopt;
  }
  return command;
}

std::optional<Command> parseNew(const std::vector<std::string>& args, UsageError* error) {
  Command command;
  command.kind = Command::Kind::New;
  NewOptions& options = command.newRoute;
  // The first bare word is the route and the second the train.
  int names = 0;
  for (ArgumentCursor c(args, 1, "new", error); !c.done(); c.advance()) {
    const std::string& arg = c.current();
    if (isHelpFlag(arg)) return helpFor("new");
    if (arg == "-o" || arg == "--output-dir") {
      if (!c.takeFolder(&options.outputDir)) return std::nullopt;
    } else if (arg == "--force") {
      options.force = true;
    } else if (looksLikeOption(arg) || names == 2) {
      // A third bare word, or any option not listed above, ends the parse.
      c.unknown();
      return std::nullopt;
    } else {
      (names == 0 ? options.routeName : options.trainName) = arg;
      ++names;
    }
  }
  // With one name given, only the train is missing; with none, both are.
  if (names < 2) {
    ArgumentCursor(args, 1, "new", error)
        .fail(names == 0 ? "missing ROUTE and TRAIN, the names of the new route and of its train"
                         : "missing TRAIN, the name of the train");
    return std::nullopt;
  }
  return command;
}

// plot and view: the files of a scenario and -o FILE.
std::optional<Command> parseDrawing(const std::vector<std::string>& args, Command::Kind kind, const std::string& topic,
                                    const char* outputName, UsageError* error) {
  // Serves plot and view: topic names the command in messages and help requests, and outputName is
  // the placeholder shown when -o is missing.
  Command command;
  command.kind = kind;
  bool haveOutput = false;
  for (ArgumentCursor c(args, 1, topic, error); !c.done(); c.advance()) {
    const std::string& arg = c.current();
    if (isHelpFlag(arg)) return helpFor(topic);
    if (arg == "-o" || arg == "--output") {
      // A repeated -o overwrites the earlier file.
      if (!c.takeValue(&command.plot.outputFile)) return std::nullopt;
      haveOutput = true;
    } else if (looksLikeOption(arg)) {
      c.unknown();
      return std::nullopt;
    } else {
      // Operand files are kept in order and their count is not checked here.
      command.plot.files.push_back(arg);
    }
  }
  ArgumentCursor end(args, 1, topic, error);
  // The files are checked before -o, so a line with neither reports the missing files.
  if (command.plot.files.empty()) {
    end.fail("missing the files to " + topic + " (two description files, or the binary files)");
    return std::nullopt;
  }
  // -o with an empty value counts as missing.
  if (!haveOutput || command.plot.outputFile.empty()) {
    end.fail(std::string("missing -o ") + outputName);
    return std::nullopt;
  }
  return command;
}

std::string topicLines() {
  std::string lines;
  for (const ManualTopic& topic : manualTopics()) {
    std::string name = topic.name;
    // Names are padded to 11 columns and longer ones get one blank: a 6-letter name is followed by
    // 5 blanks, an 11-letter name by 1.
    lines += "  " + name + std::string(name.size() < 11 ? 11 - name.size() : 1, ' ') + topic.summary + "\n";
  }
  return lines;
}

std::string topicList() {
  std::string list;
  for (const ManualTopic& topic : manualTopics()) list += (list.empty() ? "" : ", ") + std::string(topic.name);
  return list;
}

}  // namespace

// The span views the static array, so it stays valid for the whole run.
std::span<const char* const> commandNames() { return kCommands; }

// True only for the six commands. "help" and the manual topics are not commands here.
bool isHelpTopic(const std::string& topic) {
  for (const char* command : kCommands)
    if (topic == command) return true;
  return false;
}

// A command is recognised only as the first argument: for {"-o", "x", "compile"}, -o takes "x" as
// its folder and "compile" then fails as an unknown command.
std::optional<Command> parseCommandLine(const std::vector<std::string>& args, UsageError* error) {
  if (!args.empty()) {
    const std::string& first = args[0];
    if (first == "compile") return parseCompile(args, error);
    if (first == "documents") return parseDocuments(args, error);
    if (first == "dump") return parseDump(args, error);
    if (first == "new") return parseNew(args, error);
    if (first == "plot") return parseDrawing(args, Command::Kind::Plot, "plot", "FILE.svg", error);
    if (first == "view") return parseDrawing(args, Command::Kind::View, "view", "FILE.html", error);
    if (first == "help") {
      // {"help"} asks for the program's help, {"help", "compile"} for the help of compile, and any
      // third word is an error.
      if (args.size() > 2) {
        ArgumentCursor(args, 2, "", error).fail("help takes one topic or command name");
        return std::nullopt;
      }
      // A topic is accepted when it names either a command or a manual topic.
      if (args.size() == 2 && !isHelpTopic(args[1]) && !isManualTopic(args[1])) {
        ArgumentCursor(args, 1, "", error)
            .fail("help: there is no topic '" + args[1] + "' (topics: " + topicList() + "; commands: " + commandList() +
                  ")");
        return std::nullopt;
      }
      return helpFor(args.size() == 2 ? args[1] : "");
    }
  }
  // The default kind is Run, and an outputDir left empty means the executable's folder.
  Command command;
  for (ArgumentCursor c(args, 0, "", error); !c.done(); c.advance()) {
    const std::string& arg = c.current();
    // --help and --version take effect where they stand: an error in an earlier argument is
    // reported first, and the arguments after them are not read.
    if (isHelpFlag(arg)) return helpFor("");
    if (arg == "--version") {
      command.kind = Command::Kind::Version;
      return command;
    }
    if (arg == "-o" || arg == "--output-dir") {
      // A repeated -o overwrites the earlier folder.
      if (!c.takeFolder(&command.outputDir)) return std::nullopt;
    } else if (!looksLikeOption(arg)) {
      c.fail("unknown command '" + arg + "' (commands: " + commandList() + ")");
      return std::nullopt;
    } else {
      c.unknown();
      return std::nullopt;
    }
  }
  return command;
}

std::string usageErrorText(const UsageError& error) {
  // For topic "plot" the hint reads "Run 'scengen plot --help' for usage."; an empty topic points
  // to the program's help.
  std::string help = error.helpTopic.empty() ? "scengen --help" : "scengen " + error.helpTopic + " --help";
  return "scengen: error: " + error.message + "\nRun '" + help + "' for usage.\n";
}

std::string helpText(const std::string& topic) {
  // Manual topics are answered first, so a topic with a command's name would get the manual text.
  if (isManualTopic(topic)) return manualText(topic);
  if (topic == "compile") {
    return "usage: scengen compile --line LINE_FILE --train TRAIN_FILE [--route NAME]\n"
           "                       [--train-name NAME] [-o DIR] [--json] [-w]\n"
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
           "  -w, --no-warnings   do not report warnings. By default the compile warns\n"
           "                      about what compiles but is almost always a mistake:\n"
           "                      a field that is no keyword, a value missing, records\n"
           "                      out of order or beyond the route, two profile records\n"
           "                      in one cell, items the compiler drops, speeds above\n"
           "                      the speed boards, times out of order, names cut or\n"
           "                      not plain ASCII. Warnings never change the files\n"
           "                      written. (-W, --warnings: the default, accepted.)\n"
           "\n"
           "Each fault is reported on standard error as FILE:LINE: fault N: ...,\n"
           "with the record's line, a caret under the field concerned, the rule\n"
           "behind it and how to fix it; faults of the placement pass name the cell\n"
           "and the metre. The compile stops at the first fault of a file; the faults\n"
           "a check finds after it are reported as FILE:LINE: also: fault N, so that\n"
           "one round fixes them all. 'scengen help faults' lists every fault.\n"
           "\n"
           "The input files are never changed. The three files replace the earlier\n"
           "ones together or not at all; a compile into a folder where another\n"
           "scengen run writes waits for it. Exit status: 0 compiled without a\n"
           "fault; 3 a fault was recorded (files still written); 2 header error 1250\n"
           "or 1251 (no binary file written); 1 usage or file error.\n";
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
    return "usage: scengen dump BINARY_FILE [--json] [--all]\n"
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
  if (topic == "new") {
    return "usage: scengen new ROUTE TRAIN [-o DIR] [--force]\n"
           "\n"
           "Starts a new route: writes a small line description ROUTE_linea.txt and\n"
           "its train description ROUTE_TRAIN-.txt into DIR (default: the current\n"
           "folder). Together they describe a 10 km line with three stations, a\n"
           "curve each way, gradients, a tunnel, speed boards, a kilometre board,\n"
           "signals and a slow-down; comment lines in them say what each record is\n"
           "and the units of its values. They compile without a fault or a warning:\n"
           "change them into your own route and compile them with 'scengen compile'.\n"
           "\n"
           "The names follow the rules of 'scengen compile': neither may be empty,\n"
           "every character needs a Windows-1252 byte, each must be a name Windows\n"
           "can hold in a file name (none of \\ / : * ? \" < > | nor a control\n"
           "character, no dot or blank at its end, no device name such as CON, NUL,\n"
           "COM1 or LPT1), and together they must not give two files of the\n"
           "scenario one name.\n"
           "\n"
           "  -o, --output-dir DIR  where the two files go; the folder must exist\n"
           "  --force               replace files of these names; without it nothing\n"
           "                        is written when either file exists\n"
           "\n"
           "Exit status: 0 written; 1 usage or file error, or a file exists already.\n";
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
  // The program's help, returned for "" and for any topic not matched above. The exit-status
  // numbers come from the kExit constants, and the manual topics are listed by topicLines.
  return "usage: scengen [-o DIR]\n"
         "       scengen COMMAND [options]\n"
         "       scengen --help | --version | help COMMAND | help TOPIC\n"
         "\n"
         "With no command, writes the embedded scenario: its five documents, then\n"
         "the three simulator files compiled from them, next to the executable\n"
         "(or into DIR with -o / --output-dir).\n"
         "\n"
         "Commands:\n"
         "  new        write a small new route, to change into your own\n"
         "  documents  write the embedded scenario's documents, to start from them\n"
         "  compile    compile your own line and train descriptions\n"
         "  dump       decode a binary file (.dat, _linea.dat, .sim) into text\n"
         "  plot       draw a scenario as one SVG picture\n"
         "  view       write an interactive page to walk along a scenario's route\n"
         "\n"
         "Run 'scengen COMMAND --help' for the options of a command.\n"
         "\n"
         "Options:\n"
         "  -o, --output-dir DIR  write the files into DIR instead of the executable's\n"
         "                        folder\n"
         "  -h, --help            print this help; after a command, the command's help\n"
         "  --version             print the program's version\n"
         "\n"
         "Exit status:\n"
         "  " +
         std::to_string(kExitSuccess) +
         "  success\n"
         "  " +
         std::to_string(kExitUsageOrFile) +
         "  usage error, or a file that could not be read, written or deleted\n"
         "  " +
         std::to_string(kExitHeaderError) +
         "  header error 1250 or 1251; no binary file written\n"
         "  " +
         std::to_string(kExitFaultRecorded) +
         "  the compiler or the placement pass recorded a fault, reported on\n"
         "     standard error; the files are still written\n"
         "\n"
         "The author's manual (also in the docs folder):\n" +
         topicLines() + "Run 'scengen help TOPIC' to read one.\n";
}

std::string versionText() { return "scengen 1.0\n"; }
