/*
 * Tests the compile command. It first checks the helpers that take the route and train names from
 * file names and that judge a name. It then runs the whole program on small CRLF descriptions
 * written into a test folder. These runs check which files appear, that the inputs keep their
 * bytes, the exit statuses 0 to 3 with what standard error says for each, and how faults past the
 * first are reported.
 */
#include "app/compile_command.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/run_program.h"
#include "tests/test_folder.h"

namespace {

// A line description of length 10000 with one curve and one indicator sign at 2000, which compiles
// without fault; ExitStatuses writes faulty variants of it.
const char kLine[] =
    "[generale]\r\nlunghezza percorso, 10000\r\n[curve]\r\ncurvad3, 1000, 100\r\n"
    "cartello_indicatore, 2000, (x)\r\n[fine]\r\n";
const char kTrain[] = "[generale]\r\nnumero vetture, 5\r\n[fine]\r\n";

// Binary mode, so the \r\n line ends reach the file unchanged.
void writeFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

}  // namespace

TEST(CompileCommandTest, NameDefaults) {
  // The route name is what precedes "_linea.txt" in the last path component; the suffix must match
  // in case, and this helper accepts an empty name.
  EXPECT_EQ(routeNameFromLineFile("/a/b/Tarsenna_linea.txt").value_or("?"), "Tarsenna");
  EXPECT_EQ(routeNameFromLineFile("_linea.txt").value_or("?"), "");
  EXPECT_FALSE(routeNameFromLineFile("Tarsenna_linea.TXT"));
  EXPECT_FALSE(routeNameFromLineFile("Tarsenna.txt"));
  // The train name lies between "ROUTE_" and "-.txt". The file must start with the given route and
  // end with the dash, and the name between them must not be empty.
  EXPECT_EQ(trainNameFromTrainFile("d/Tarsenna_IR 7713-.txt", "Tarsenna").value_or("?"), "IR 7713");
  EXPECT_FALSE(trainNameFromTrainFile("Tarsenna_IR 7713.txt", "Tarsenna"));
  EXPECT_FALSE(trainNameFromTrainFile("Other_IR 7713-.txt", "Tarsenna"));
  EXPECT_FALSE(trainNameFromTrainFile("Tarsenna-.txt", "Tarsenna"));
  // An empty string means the name is usable: accented Latin letters pass, while a slash or a
  // Greek letter gives a problem.
  EXPECT_EQ(nameProblem("Città"), "");
  EXPECT_NE(nameProblem("a/b"), "");
  EXPECT_NE(nameProblem("Ω"), "");
}

TEST(CompileCommandTest, WritesTheThreeFilesAndLeavesInputsAlone) {
  TestFolder folder;
  // The inputs lie in the output folder under the very names the run uses
  // for its own working copies.
  std::string line = folder.file("R_linea.txt"), train = folder.file("R_T-.txt");
  writeFile(line, kLine);
  writeFile(train, kTrain);
  ProgramResult r = runProgram(
      SCENGEN_BINARY, {"compile", "--line", line, "--train", train, "-o", folder.path(), "--json"}, folder.path());
  EXPECT_EQ(r.status, 0) << r.err;
  // Both inputs must come out byte for byte, and the folder holds only them and the three binary
  // files.
  EXPECT_EQ(readFileForTest(line), kLine);
  EXPECT_EQ(readFileForTest(train), kTrain);
  EXPECT_EQ(folder.entries(),
            (std::vector<std::string>{"R_T-.txt", "R_T.dat", "R_T.sim", "R_linea.dat", "R_linea.txt"}));
  EXPECT_NE(r.out.find("\"faultCode\":0,\"faultPosition\":0,\"headerError\":0"), std::string::npos) << r.out;
  // For this description the train's .dat file is 15 × 341 = 5115 bytes long.
  EXPECT_EQ(readFileForTest(folder.file("R_T.dat")).size(), 15u * 341);
}

TEST(CompileCommandTest, ExitStatuses) {
  TestFolder folder;
  writeFile(folder.file("R_linea.txt"), kLine);
  writeFile(folder.file("R_T-.txt"), kTrain);
  writeFile(folder.file("bad_linea.txt"),
            "[generale]\r\nlunghezza percorso, 10000\r\n[curve]\r\n"
            "cartello_indicatore, 2000, (x)\r\ncartello_indicatore, 2010, (y)\r\n[fine]\r\n");
  writeFile(folder.file("zero_linea.txt"),
            "[generale]\r\nlunghezza percorso, 10000\r\n[curve]\r\n"
            "cartello_indicatore, 0, (x)\r\n[fine]\r\n");
  writeFile(folder.file("none_linea.txt"), "nothing here\r\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* inErr;
  };
  const Case cases[] = {
      {{"--line", "R_linea.txt", "--train", "R_T-.txt"}, 0, ""},
      {{"--line", "bad_linea.txt", "--train", "R_T-.txt", "--route", "R"}, 3, "bad_linea.txt:5: fault 6:"},
      {{"--line", "zero_linea.txt", "--train", "R_T-.txt", "--route", "Z", "--train-name", "T"},
       2,
       " Errore n. 1250\n"},
      {{"--line", "none_linea.txt", "--train", "R_T-.txt", "--route", "N", "--train-name", "T"}, 3, "fault 102"},
      {{"--line", "missing_linea.txt", "--train", "R_T-.txt", "--route", "R"}, 1, "cannot read"},
      {{"--line", "R_T-.txt", "--train", "R_T-.txt"}, 1, "--route NAME"},
      {{"--line", "R_linea.txt", "--train", "R_linea.txt"}, 1, "--train-name NAME"},
      {{"--line", "R_linea.txt", "--train", "R_T-.txt", "-o", "nowhere"}, 1, "output folder"},
      {{"--line", "R_linea.txt", "--train", "R_T-.txt", "--route", "a/b", "--train-name", "T"}, 1, "cannot be used"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"compile"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // The test folder is the working directory, so the relative paths in each case resolve inside
    // it.
    ProgramResult r = runProgram(SCENGEN_BINARY, args, folder.path(), folder.path());
    EXPECT_EQ(r.status, c.status) << c.args[1] << "\n" << r.err;
    EXPECT_NE(r.err.find(c.inErr), std::string::npos) << c.args[1] << "\n" << r.err;
  }
  // No binary file for the header error, the missing grid or the usage errors.
  for (const char* name : {"Z_T.dat", "Z_T.sim", "Z_linea.dat", "N_T.dat", "N_linea.dat"})
    EXPECT_FALSE(std::ifstream(folder.file(name)).good()) << name;
}

// An input that cannot be read is the first thing said, whatever else is
// wrong with the command: its path and the system's reason, exit status 1.
TEST(CompileCommandTest, AMissingInputIsReportedFirst) {
  TestFolder folder;
  writeFile(folder.file("R_T-.txt"), kTrain);
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  const Case cases[] = {
      {{"--line", "nofile_linea.txt", "--train", "R_T-.txt"},
       "scengen: error: cannot read 'nofile_linea.txt': No such file or directory\n"},
      // The names would not fit either: the missing file still comes first.
      {{"--line", "nofile.txt", "--train", "R_T-.txt"}, "scengen: error: cannot read 'nofile.txt': "},
      {{"--line", ".", "--train", "R_T-.txt"}, "scengen: error: cannot read '.': "},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"compile"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProgramResult r = runProgram(SCENGEN_BINARY, args, folder.path(), folder.path());
    EXPECT_EQ(r.status, 1) << c.args[1];
    // rfind at 0 checks that standard error starts with the expected text; only the first case
    // also fixes the system's reason.
    EXPECT_EQ(r.err.rfind(c.expected, 0), 0u) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

// The compile stops at its first fault; the check goes on and reports the
// others as "also:", in the text and in the JSON summary. -w turns the
// check off: only the compile's own fault is left.
TEST(CompileCommandTest, FaultsPastTheFirstAreReportedInOneRound) {
  TestFolder folder;
  writeFile(folder.file("R_linea.txt"), kLine);
  writeFile(folder.file("R_T-.txt"),
            "[generale]\r\nstazione, 1025, 24, 400, 0,0,0, 0,0,0, 0,0,0, 0, 8,0,0, A\r\n"
            "stazione, 5030, 24, 400, 0,0,0, 0,0,0, 0,0,0, 0, 8,5,0, B\r\n[fine]\r\n");
  ProgramResult r = runProgram(SCENGEN_BINARY, {"compile", "--line", "R_linea.txt", "--train", "R_T-.txt"},
                               folder.path(), folder.path());
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("R_T-.txt:2: fault 8: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("R_T-.txt:3: also: fault 8: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("scengen: 1 more fault found past the first"), std::string::npos) << r.err;

  r = runProgram(SCENGEN_BINARY, {"compile", "--line", "R_linea.txt", "--train", "R_T-.txt", "--json"}, folder.path(),
                 folder.path());
  // In the JSON the compile's own fault has recorded true and the one found by the check has
  // false; column 11 is where the position starts after "stazione, ".
  EXPECT_NE(r.out.find("\"line\":2,\"column\":11,\"message\":\"the station position is not a multiple of 50 m\","
                       "\"recorded\":true"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"line\":3,\"column\":11,\"message\":\"the station position is not a multiple of 50 m\","
                       "\"recorded\":false"),
            std::string::npos)
      << r.out;

  r = runProgram(SCENGEN_BINARY, {"compile", "--line", "R_linea.txt", "--train", "R_T-.txt", "-w"}, folder.path(),
                 folder.path());
  EXPECT_EQ(r.err.find("also:"), std::string::npos) << r.err;
}
