/*
 * Runs the scengen binary's "view" command in a temporary folder and checks the exit status, the
 * messages and the HTML page it writes. The first test builds a page from the two text
 * descriptions. It then compiles them and builds a page from the resulting binary files. The
 * second test shows that a compile fault or a missing route length still gives a page with exit
 * status 3. Usage errors and an unreadable binary file end with status 1 and write no page.
 */
#include "app/view_command.h"

#include <gtest/gtest.h>

#include "tests/run_program.h"
#include "tests/small_scenario.h"

TEST(ViewCommandTest, WritesOneSelfContainedPageAndNothingElse) {
  TestFolder folder;
  writeDescriptions(folder);
  ProgramResult r =
      runProgram(SCENGEN_BINARY, {"view", "S_linea.txt", "S_T-.txt", "-o", "s.html"}, folder.path(), folder.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "scengen: wrote the page of S — T to s.html\n");
  EXPECT_EQ(r.err, "");
  // The folder holds only the two descriptions and the page, so viewing leaves no compiled or
  // temporary files behind.
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"S_T-.txt", "S_linea.txt", "s.html"}));
  const std::string page = readFileForTest(folder.file("s.html"));
  // rfind starting at position 0 matches only at the start, so this checks that the page begins
  // with the doctype.
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  // Nothing is fetched when it opens: no address, no linked file.
  for (const char* part : {"http:", "https:", "//cdn", "<link", "<img", "<iframe", "src=\"", "url("})
    EXPECT_EQ(page.find(part), std::string::npos) << part;
  // The page declares a content security policy that forbids loading anything, backing up the
  // search for links above.
  EXPECT_NE(page.find("default-src 'none'"), std::string::npos);

  // From the binary files, the same scenario.
  ASSERT_EQ(runProgram(SCENGEN_BINARY, {"compile", "--line", "S_linea.txt", "--train", "S_T-.txt"}, folder.path(),
                       folder.path())
                .status,
            0);
  // The compile step left S_T.dat, S_T.sim and S_linea.dat in the folder. The page's "source"
  // field names them in the order they were given.
  r = runProgram(SCENGEN_BINARY, {"view", "S_T.dat", "S_T.sim", "S_linea.dat", "-o", "b.html"}, folder.path(),
                 folder.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(readFileForTest(folder.file("b.html")).find("\"source\":\"read from S_T.dat, S_T.sim, S_linea.dat\""),
            std::string::npos);
}

TEST(ViewCommandTest, FaultsStillGiveAPageAndUsageErrorsWriteNothing) {
  TestFolder folder;
  writeTestFile(folder.file("S_linea.txt"), kSmallLine);
  std::string train = kSmallTrain;
  train.insert(train.find("[fine]"), "segnale, 2000, 2,3,0,0,0,1,1,0,0,0\r\n");
  writeTestFile(folder.file("S_T-.txt"), train);
  ProgramResult r =
      runProgram(SCENGEN_BINARY, {"view", "S_linea.txt", "S_T-.txt", "-o", "f.html"}, folder.path(), folder.path());
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("S_T-.txt:19: fault 16:"), std::string::npos) << r.err;
  EXPECT_NE(readFileForTest(folder.file("f.html")).find("\"problem\":\"Compiled with fault 16"), std::string::npos);

  // No route length: nothing compiled, and still a page with the fault.
  writeTestFile(folder.file("E_linea.txt"), "no section\r\n");
  // Without the route length nothing compiles, but the page still records the fault under code
  // 102.
  writeTestFile(folder.file("E_T-.txt"), kSmallTrain);
  r = runProgram(SCENGEN_BINARY, {"view", "E_linea.txt", "E_T-.txt", "-o", "e.html"}, folder.path(), folder.path());
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(readFileForTest(folder.file("e.html")).find("{\"code\":102,"), std::string::npos);

  struct Case {
    std::vector<std::string> args;
    const char* part;
    int status;
  };
  // Each case is a usage error: a page name without ".html", no train description, a .sim without
  // its .dat, or text and binary inputs mixed. Each must exit with 1 and point to the help.
  const Case cases[] = {
      {{"S_linea.txt", "S_T-.txt", "-o", "x.svg"}, "the page's name must end in \".html\"", 1},
      {{"S_linea.txt", "-o", "x.html"}, "the train description (ROUTE_TRAIN-.txt) is missing", 1},
      {{"S_T.sim", "-o", "x.html"}, "the track data file (ROUTE_TRAIN.dat) is missing", 1},
      {{"S_linea.txt", "S_T-.txt", "S_T.dat", "-o", "x.html"},
       "either the two description files or the binary files",
       1},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"view"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    r = runProgram(SCENGEN_BINARY, args, folder.path(), folder.path());
    EXPECT_EQ(r.status, c.status) << c.part;
    EXPECT_NE(r.err.find(c.part), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Run 'scengen view --help' for usage."), std::string::npos) << r.err;
  }
  // A binary file that is not one.
  writeTestFile(folder.file("B_T.dat"), "short");
  // A file too short to be track data is refused as a usage error with status 1, not as a fault.
  r = runProgram(SCENGEN_BINARY, {"view", "B_T.dat", "-o", "x.html"}, folder.path(), folder.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("scengen: error: view: 'B_T.dat' is no valid track data file"), std::string::npos) << r.err;
  // None of the refused runs created x.html or x.svg.
  EXPECT_FALSE(std::ifstream(folder.file("x.html")).good());
  EXPECT_FALSE(std::ifstream(folder.file("x.svg")).good());
}
