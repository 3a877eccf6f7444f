// Route and train names that would make two files of a compile share one
// path, or that cannot build a file name at all, are refused before anything
// is written; so is an input that the compile would replace.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/compile_command.h"
#include "tests/run_program.h"
#include "tests/test_folder.h"

namespace {

const char kLine[] = "[generale]\r\nlunghezza percorso, 10000\r\n[curve]\r\n[fine]\r\n";
const char kTrain[] = "[generale]\r\nnumero vetture, 5\r\n[fine]\r\n";

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

}  // namespace

TEST(RunNamesTest, PairsThatCannotNameTheFiles) {
  struct Case {
    std::string route, train;
    const char* problem;  // "" when the pair is accepted
  };
  const Case cases[] = {
      {"Tarsenna", "IR 7713", ""},
      {"R", "linea2", ""},
      {"R", "linea", "the track data file would be \"R_linea.dat\", the same file as the line data file"},
      // The simulator's file system ignores case.
      {"R", "LINEA", "the same file as the line data file \"R_linea.dat\""},
      {"", "T", "the route name is empty"},
      {"R", "", "the train name is empty"},
      {"a/b", "T", "it contains \"/\""},
      {"R", std::string("a\0b", 3), "it contains a NUL character"},
      {"R", "\xce\xa9", "has no Windows-1252 byte"},
      {std::string(201, 'r'), "T", "longer than 200 bytes"},
      // A scenario made here must open on Windows: names that Windows cannot
      // hold are refused on every system.
      {"a\\b", "T", "it contains \"\\\", which Windows does not allow in a file name"},
      {"R", "a:b", "it contains \":\""},
      {"R<", "T", "it contains \"<\""},
      {"R", "T>", "it contains \">\""},
      {"R", "\"T\"", "it contains \"\"\""},
      {"R|S", "T", "it contains \"|\""},
      {"R", "T?", "it contains \"?\""},
      {"R*", "T", "it contains \"*\""},
      {"R\tS", "T", "the control character 0x09"},
      {"R", "T\x1f", "the control character 0x1F"},
      {"R.", "T", "it ends in a dot, which Windows drops from the end of a file name"},
      {"R", "T ", "it ends in a blank"},
      {"R", "T. ", "it ends in a blank"},
      {"CON", "T", "\"CON\" is a device on Windows"},
      {"R", "nul", "\"nul\" is a device on Windows"},
      {"Aux.txt", "T", "is a device on Windows"},
      {"R", "prn .old", "is a device on Windows"},
      {"COM1", "T", "is a device on Windows"},
      {"R", "lpt9", "is a device on Windows"},
      {"R", "COM0", "is a device on Windows"},
      {"R", "Com\xc2\xb9", "is a device on Windows"},
      {"LPT\xc2\xb3", "T", "is a device on Windows"},
      {"conin$", "T", "is a device on Windows"},
      {"R", "CONOUT$", "is a device on Windows"},
      // Only the whole name, or the part before its first dot: these are free.
      {"CON_1", "T", ""},
      {"R", "COM10", ""},
      {"R", "LPT", ""},
      {"CONSOLE", "NULL", ""},
      {"R", "x.CON", ""},
      {"R", "COM\xc2\xb2x", ""},
      {" R", "T.1", ""},
      {"Ponte \xc3\xa0 Moriano", "Regionale \xc3\xa8", ""},
      // Each fits alone, but "R_T_rallentamenti.txt" and its temporary do not.
      {std::string(200, 'r'), std::string(40, 't'), "too long together"},
      {std::string(100, 'r'), std::string(100, 't'), ""},
  };
  for (const Case& c : cases) {
    std::string problem = namesProblem(c.route, c.train);
    if (*c.problem == '\0')
      EXPECT_EQ(problem, "") << c.route << " / " << c.train;
    else
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.route << " / " << c.train << ": " << problem;
  }
}

TEST(RunNamesTest, CompileRefusesBeforeWritingAnything) {
  TestFolder folder;
  writeFile(folder.file("R_linea.txt"), kLine);
  writeFile(folder.file("R_linea-.txt"), kTrain);
  writeFile(folder.file("_linea.txt"), kLine);
  writeFile(folder.file("R_-.txt"), kTrain);
  const std::vector<std::string> before = folder.entries();
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      // The train name "linea" comes from the train file's name.
      {{"--line", "R_linea.txt", "--train", "R_linea-.txt"},
       "compile: the route name \"R\" and the train name \"linea\" cannot be used together"},
      {{"--line", "R_linea.txt", "--train", "R_linea-.txt", "--train-name", "Linea"}, "cannot be used together"},
      {{"--line", "_linea.txt", "--train", "R_-.txt", "--train-name", "T"}, "compile: the route name is empty"},
      {{"--line", "R_linea.txt", "--train", "R_-.txt"}, "compile: the train name is empty"},
      {{"--line", "R_linea.txt", "--train", "R_-.txt", "--train-name", "a/b"}, "it contains \"/\""},
      {{"--line", "R_linea.txt", "--train", "R_-.txt", "--train-name", "NUL"}, "\"NUL\" is a device on Windows"},
      {{"--line", "R_linea.txt", "--train", "R_-.txt", "--route", "R:", "--train-name", "T"}, "it contains \":\""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"compile"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProgramResult r = runProgram(SCENGEN_BINARY, args, folder.path(), folder.path());
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Run 'scengen compile --help'"), std::string::npos) << r.err;
    EXPECT_EQ(folder.entries(), before) << c.message;
  }
}

TEST(RunNamesTest, AnInputThatTheCompileWouldReplaceIsRefused) {
  TestFolder folder;
  // The line description is saved under the track data file's name; the
  // train description also lies under a hard link named like a line data file.
  writeFile(folder.file("R_T.dat"), kLine);
  writeFile(folder.file("train.txt"), kTrain);
  ASSERT_EQ(link(folder.file("train.txt").c_str(), folder.file("Q_linea.dat").c_str()), 0);
  const std::vector<std::string> before = folder.entries();
  struct Case {
    std::string line, route;
    const char* message;
  };
  const Case cases[] = {
      {"R_T.dat", "R", "the line file 'R_T.dat' is the track data file './R_T.dat' that this compile would replace"},
      {"./R_T.dat", "R", "is the track data file"},
      {folder.file("R_T.dat"), "R", "is the track data file"},
      {"R_T.dat", "Q", "the train file 'train.txt' is the line data file './Q_linea.dat'"},
  };
  for (const Case& c : cases) {
    ProgramResult r = runProgram(
        SCENGEN_BINARY,
        {"compile", "--line", c.line, "--train", "train.txt", "--route", c.route, "--train-name", "T", "-o", "."},
        folder.path(), folder.path());
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(folder.entries(), before);
  }
  EXPECT_EQ(readFileForTest(folder.file("R_T.dat")), kLine);
  EXPECT_EQ(readFileForTest(folder.file("train.txt")), kTrain);
  // Other names write beside the same inputs.
  ProgramResult r = runProgram(
      SCENGEN_BINARY, {"compile", "--line", "R_T.dat", "--train", "train.txt", "--route", "S", "--train-name", "T"},
      folder.path(), folder.path());
  EXPECT_EQ(r.status, 0) << r.err;
}
