/*
 * Checks the exact message and status that errore returns, and how the built program answers bad
 * command lines: status 1 for usage errors, 0 for help and version, and no files left behind.
 */
#include "app/form1.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/run_program.h"
#include "tests/test_folder.h"

TEST(ErroreTest, ExactTextAndStatus) {
  std::ostringstream err;
  // The status is 2, and the message starts with a blank.
  EXPECT_EQ(errore(err, "1250"), 2);
  EXPECT_EQ(err.str(), " Errore n. 1250\n");
}

TEST(CommandLineTest, OutputFolderMustExist) {
  TestFolder folder;
  ProgramResult r = runProgram(SCENGEN_BINARY, {"-o", folder.path() + "/missing"}, folder.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("scengen: error: output folder"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--help"), std::string::npos);

  std::ofstream(folder.path() + "/plain") << "x";
  r = runProgram(SCENGEN_BINARY, {"--output-dir", folder.path() + "/plain"}, folder.path());
  EXPECT_EQ(r.status, 1);
  // The failed run created nothing in the folder; only the plain file is left.
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"plain"});
}

TEST(CommandLineTest, UsageErrorsAndHelp) {
  TestFolder folder;
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {{"--bogus"}, 1},          {{"-o"}, 1}, {{"--help"}, 0}, {{"--version"}, 0}, {{"compile", "--help"}, 0},
      {{"compile", "--line"}, 1}};
  for (const Case& c : cases) {
    ProgramResult r = runProgram(SCENGEN_BINARY, c.args, folder.path());
    EXPECT_EQ(r.status, c.status) << c.args[0];
  }
  // None of the runs, not even the help ones, may write into the working directory.
  EXPECT_EQ(folder.entries(), std::vector<std::string>{});
}
