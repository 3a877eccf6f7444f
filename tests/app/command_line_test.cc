/*
 * Tests the command-line parser directly and through the built program. The first two tests call
 * parseCommandLine through a local wrapper. They check either the Command it fills or, when it
 * returns nothing, the UsageError's message and help topic. The third test runs the SCENGEN_BINARY
 * executable in an empty test folder and checks the exit status, standard output and standard
 * error for help, version and usage errors. It also checks that none of these runs leaves a file
 * behind.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "tests/run_program.h"
#include "tests/test_folder.h"

namespace {

// A thin wrapper that gives each test a short name for the parser; it forwards the arguments and
// the error pointer unchanged.
std::optional<Command> parse(const std::vector<std::string>& args, UsageError* error) {
  return parseCommandLine(args, error);
}

}  // namespace

TEST(CliCommandLineTest, CommandsAndTheirOptions) {
  UsageError error;
  // With no arguments the parse succeeds as a Run command whose top-level output folder is empty.
  // The compile, documents and new commands checked below get "." as their folder when no -o is
  // given.
  std::optional<Command> c = parse({}, &error);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->kind, Command::Kind::Run);
  EXPECT_EQ(c->outputDir, "");

  // Options may come in any order after the command; -W and --json each set only their own flag.
  c = parse({"compile", "--line", "L_linea.txt", "--train", "L_T-.txt", "-W", "--json"}, &error);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->kind, Command::Kind::Compile);
  EXPECT_TRUE(c->compile.warnings);
  EXPECT_TRUE(c->compile.json);
  EXPECT_EQ(c->compile.outputDir, ".");

  c = parse({"documents"}, &error);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->kind, Command::Kind::Documents);
  EXPECT_EQ(c->outputDir, ".");
  c = parse({"documents", "-o", "d"}, &error);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->outputDir, "d");

  // Options may also follow the operand: --json after the file still counts.
  c = parse({"dump", "--all", "R_T.dat", "--json"}, &error);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->kind, Command::Kind::Dump);
  EXPECT_EQ(c->dump.file, "R_T.dat");
  EXPECT_TRUE(c->dump.all && c->dump.json);

  c = parse({"new", "R", "T"}, &error);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->kind, Command::Kind::New);
  EXPECT_EQ(c->newRoute.routeName, "R");
  EXPECT_EQ(c->newRoute.trainName, "T");
  EXPECT_EQ(c->newRoute.outputDir, ".");
  EXPECT_FALSE(c->newRoute.force);
  // Options and operands may interleave, with --force before the route and -o between route and
  // train. The two operands are taken in order, and names with spaces or non-ASCII letters pass
  // through unchanged.
  c = parse({"new", "--force", "Ponte à Moriano", "-o", "d", "R 1"}, &error);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->newRoute.routeName, "Ponte à Moriano");
  EXPECT_EQ(c->newRoute.trainName, "R 1");
  EXPECT_EQ(c->newRoute.outputDir, "d");
  EXPECT_TRUE(c->newRoute.force);

  c = parse({"plot", "R_T.dat", "R_T.sim", "-o", "p.svg"}, &error);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->kind, Command::Kind::Plot);
  EXPECT_EQ(c->plot.files, (std::vector<std::string>{"R_T.dat", "R_T.sim"}));
  EXPECT_EQ(c->plot.outputFile, "p.svg");

  // view fills the same plot fields as plot does, and --output is the long form of -o.
  c = parse({"view", "R_linea.txt", "R_T-.txt", "--output", "v.html"}, &error);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->kind, Command::Kind::View);
  EXPECT_EQ(c->plot.files, (std::vector<std::string>{"R_linea.txt", "R_T-.txt"}));
  EXPECT_EQ(c->plot.outputFile, "v.html");

  // Help for the program and for each command, by every way of asking.
  for (const auto& [args, topic] :
       std::vector<std::pair<std::vector<std::string>, std::string>>{{{"--help"}, ""},
                                                                     {{"-h"}, ""},
                                                                     {{"help"}, ""},
                                                                     {{"help", "plot"}, "plot"},
                                                                     {{"dump", "-h"}, "dump"},
                                                                     {{"compile", "--line", "x", "--help"}, "compile"},
                                                                     {{"documents", "--help"}, "documents"},
                                                                     {{"plot", "--help"}, "plot"},
                                                                     {{"new", "R", "-h"}, "new"},
                                                                     {{"help", "new"}, "new"},
                                                                     {{"view", "-h"}, "view"},
                                                                     {{"help", "view"}, "view"}}) {
    // Each case pairs the arguments with the topic expected, where an empty topic means the
    // program's own help. A help option after other arguments, such as --help after "--line x",
    // still turns the whole command into Help.
    c = parse(args, &error);
    ASSERT_TRUE(c) << args[0];
    EXPECT_EQ(c->kind, Command::Kind::Help) << args[0];
    EXPECT_EQ(c->helpTopic, topic) << args[0];
  }
  // --version alone gives the Version kind.
  EXPECT_EQ(parse({"--version"}, &error)->kind, Command::Kind::Version);
}

TEST(CliCommandLineTest, UsageErrorsSayWhatIsWrongAndWhichHelpToRead) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
    std::string topic;
  };
  // Each case gives the exact message and the topic the error points to. An error found before a
  // command is known points to the program's help (empty topic). An error inside a command points
  // to that command's help.
  const Case cases[] = {
      {{"bogus"}, "unknown command 'bogus' (commands: compile, documents, dump, new, plot, view)", ""},
      {{"-x"}, "unknown option '-x'", ""},
      {{"-o"}, "option '-o' needs a value", ""},
      {{"--output-dir", ""}, "option '--output-dir' needs a folder", ""},
      {{"help", "nope"},
       "help: there is no topic 'nope' (topics: line, train, placement, faults; commands: "
       "compile, documents, dump, new, plot, view)",
       ""},
      {{"compile", "--train", "t"}, "compile: missing --line LINE_FILE", "compile"},
      {{"compile", "--line", "l", "--train", "t", "--fast"}, "compile: unknown option '--fast'", "compile"},
      {{"documents", "-o", ""}, "documents: option '-o' needs a folder", "documents"},
      {{"documents", "extra"}, "documents: unexpected argument 'extra'", "documents"},
      {{"dump"}, "dump: missing BINARY_FILE (a .dat, _linea.dat or .sim file)", "dump"},
      {{"dump", "a.dat", "b.dat"}, "dump: one file at a time: 'a.dat' and 'b.dat'", "dump"},
      {{"new"}, "new: missing ROUTE and TRAIN, the names of the new route and of its train", "new"},
      {{"new", "R", "-o", "d"}, "new: missing TRAIN, the name of the train", "new"},
      {{"new", "R", "T", "U"}, "new: unexpected argument 'U'", "new"},
      {{"new", "R", "T", "--fast"}, "new: unknown option '--fast'", "new"},
      {{"new", "R", "T", "-o", ""}, "new: option '-o' needs a folder", "new"},
      {{"new", "R", "T", "-o"}, "new: option '-o' needs a value", "new"},
      {{"plot", "-o", "p.svg"}, "plot: missing the files to plot (two description files, or the binary files)", "plot"},
      {{"plot", "R_T.dat"}, "plot: missing -o FILE.svg", "plot"},
      {{"view", "-o", "v.html"},
       "view: missing the files to view (two description files, or the binary files)",
       "view"},
      {{"view", "R_T.dat"}, "view: missing -o FILE.html", "view"},
      {{"view", "R_T.dat", "-o", "v.html", "--zoom"}, "view: unknown option '--zoom'", "view"},
  };
  for (const Case& c : cases) {
    // A fresh UsageError for each case, so a message left from an earlier case cannot make a check
    // pass.
    UsageError error;
    EXPECT_FALSE(parse(c.args, &error)) << c.message;
    EXPECT_EQ(error.message, c.message);
    EXPECT_EQ(error.helpTopic, c.topic) << c.message;
  }
}

TEST(CliCommandLineTest, ProgramPrintsHelpVersionAndUsageErrors) {
  TestFolder folder;
  // runProgram runs the built executable with these arguments in the given folder; --help must
  // print exactly helpText("") on standard output and exit with 0.
  ProgramResult r = runProgram(SCENGEN_BINARY, {"--help"}, folder.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, helpText(""));
  // For each command, "CMD --help" must start with "usage: scengen CMD" (rfind at 0 tests a
  // prefix), and "help CMD" must print the same text.
  for (const char* command : commandNames()) {
    r = runProgram(SCENGEN_BINARY, {command, "--help"}, folder.path());
    EXPECT_EQ(r.status, 0) << command;
    EXPECT_EQ(r.out.rfind(std::string("usage: scengen ") + command, 0), 0u) << r.out;
    EXPECT_EQ(runProgram(SCENGEN_BINARY, {"help", command}, folder.path()).out, r.out) << command;
    // The program's help names every command.
    EXPECT_NE(helpText("").find(std::string("  ") + command + " "), std::string::npos) << command;
  }
  r = runProgram(SCENGEN_BINARY, {"--version"}, folder.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "scengen 1.0\n");

  // A usage error exits with 1 and writes nothing to standard output. Its second line on standard
  // error names the help to read: the command's own when a command was given, otherwise the
  // program's.
  r = runProgram(SCENGEN_BINARY, {"dump", "a.dat", "--wide"}, folder.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "scengen: error: dump: unknown option '--wide'\nRun 'scengen dump --help' for usage.\n");
  r = runProgram(SCENGEN_BINARY, {"frobnicate"}, folder.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "scengen: error: unknown command 'frobnicate' (commands: compile, documents, dump, new, plot, view)\n"
            "Run 'scengen --help' for usage.\n");
  // Neither help, version nor the usage errors may leave any entry in the working folder.
  EXPECT_TRUE(folder.entries().empty());
}
