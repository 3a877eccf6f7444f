/*
 * Tests the "new" command, which writes a starter pair of descriptions: a line file
 * "<route>_linea.txt" and a train file "<route>_<train>-.txt", holding the StarterLine and
 * StarterTrain embedded documents. Most tests run the built binary in a child process and check
 * its exit status, standard output, standard error and the folder's entries. The last two tests
 * call runNewCommand in this process on a FaultInjectingFileSystem, which fails the nth call of
 * one operation with a chosen errno. Together they check that the pair compiles cleanly and that
 * an existing file, a bad name, a missing folder or a failed write leaves the folder as it was.
 */
#include "app/new_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "app/compile_command.h"
#include "base/file_error.h"
#include "base/platform.h"
#include "tests/document_lines.h"
#include "tests/fault_injecting_file_system.h"
#include "tests/run_program.h"
#include "tests/test_folder.h"

namespace {

void writeFile(const std::string& path, const std::string& content) {
  // The temporary stream is flushed and closed when this statement ends, so the file is complete
  // before the caller's next line runs.
  std::ofstream(path, std::ios::binary) << content;
}

// Runs the command in this process, as main() does, on `fileSystem`.
int runNew(FileSystem& fileSystem, const std::string& route, const std::string& train, const std::string& folder,
           bool force, std::string* err) {
  // The standard output text is collected and dropped; only the standard error text goes back
  // through err, and the exit status is returned.
  NewOptions options;
  options.routeName = route;
  options.trainName = train;
  options.outputDir = folder;
  options.force = force;
  std::ostringstream out, errors;
  // When runNewCommand throws, as the write-failure test expects, the next line never runs and err
  // is left as it was.
  int status = runNewCommand(fileSystem, options, out, errors);
  *err = errors.str();
  return status;
}

}  // namespace

// The accented route name also checks that the files are named as compile
// names them: compile takes the names back from the file names.
TEST(NewCommandTest, WritesTheStarterPairAndItCompilesWithoutAFaultOrAWarning) {
  // scratch is the process's working folder and folder takes the output, so a file written to the
  // wrong place shows up as an extra entry.
  TestFolder scratch, folder;
  const std::string route = "Ponte à Moriano", train = "R 2041";
  // The names keep the spaces and the accent: the train file here is "Ponte à Moriano_R
  // 2041-.txt".
  const std::string line = folder.file(route + "_linea.txt"), trainFile = folder.file(route + "_" + train + "-.txt");
  // The -o value ends with a slash, while the hint checked below expects folder.path() with none.
  ProgramResult r = runProgram(SCENGEN_BINARY, {"new", route, train, "-o", folder.path() + "/"}, scratch.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // Exactly two entries, so no temporary file is left beside the pair.
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{route + "_" + train + "-.txt", route + "_linea.txt"}));
  EXPECT_EQ(readFileForTest(line), documentBytes(EmbeddedDocument::StarterLine));
  EXPECT_EQ(readFileForTest(trainFile), documentBytes(EmbeddedDocument::StarterTrain));
  // The summary ends with the command that compiles them, ready to paste:
  // run as printed, it writes the binary files beside the descriptions.
  const std::string hint =
      "  scengen compile --line '" + line + "' --train '" + trainFile + "' -o " + folder.path() + "\n";
  // ASSERT rather than EXPECT, so the shell never runs a command that was not printed.
  ASSERT_NE(r.out.find(hint), std::string::npos) << r.out;
  // The substring drops the leading "  scengen" and puts the built binary's path in its place;
  // /bin/sh parses the single quotes around the spaced paths just as a user's shell would.
  ProgramResult pasted = runProgram("/bin/sh", {"-c", std::string(SCENGEN_BINARY) + hint.substr(hint.find(" compile"))},
                                    scratch.path(), scratch.path());
  EXPECT_EQ(pasted.status, 0) << pasted.err;
  // The compiled file is named "<route>_<train>.sim", without the "-" that the train description's
  // name carries.
  EXPECT_FALSE(readFileForTest(folder.file(route + "_" + train + ".sim")).empty());

  // With -W, warnings are reported too, so the empty "warnings" array checked below shows that the
  // starter pair draws no warning.
  r = runProgram(SCENGEN_BINARY, {"compile", "--line", line, "--train", trainFile, "-o", folder.path(), "-W", "--json"},
                 scratch.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("{\"faultCode\":0,\"faultPosition\":0,\"headerError\":0,\"route\":\"" + route +
                       "\",\"train\":\"" + train + "\""),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"diagnostics\":[],\"warnings\":[]}"), std::string::npos) << r.out;

  // Without -o the files go to the current folder.
  TestFolder here;
  // The fourth argument gives the folder the program runs in; with no -o the pair must land there.
  r = runProgram(SCENGEN_BINARY, {"new", "R", "T"}, scratch.path(), here.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(here.entries(), (std::vector<std::string>{"R_T-.txt", "R_linea.txt"}));
}

TEST(NewCommandTest, LeavesExistingFilesAloneUnlessForced) {
  struct Case {
    bool line, train;  // which of the two files is in the way
    bool lineIsFolder;
  };
  // The cases are: only the line in the way, only the train, both, and a folder standing at the
  // line file's path.
  const Case cases[] = {{true, false, false}, {false, true, false}, {true, true, false}, {true, false, true}};
  for (const Case& c : cases) {
    TestFolder scratch, folder;
    const std::string line = folder.file("R_linea.txt"), train = folder.file("R_T-.txt");
    if (c.lineIsFolder) {
      mkdir(line.c_str(), 0755);
    } else if (c.line) {
      writeFile(line, "old line");
    }
    if (c.train) writeFile(train, "old train");
    // The snapshot lets the test show that the refused run adds nothing, not even a temporary
    // file.
    const std::vector<std::string> before = folder.entries();

    ProgramResult r = runProgram(SCENGEN_BINARY, {"new", "R", "T", "-o", folder.path()}, scratch.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The wording follows the count: two files in the way give "exist already … replace them", one
    // gives "exists already … replace it". The folder case counts as the line being in the way.
    const std::string expected =
        c.line && c.train
            ? "'" + line + "' and '" + train + "' exist already; nothing was written (give --force to replace them)"
            : "'" + (c.line ? line : train) + "' exists already; nothing was written (give --force to replace it)";
    EXPECT_EQ(r.err, "scengen: error: new: " + expected + "\n");
    EXPECT_EQ(folder.entries(), before);
    if (c.line && !c.lineIsFolder) {
      EXPECT_EQ(readFileForTest(line), "old line");
    }
    if (c.train) {
      EXPECT_EQ(readFileForTest(train), "old train");
    }

    // Even --force leaves a folder at the line path alone, so the forced run is tried only for
    // files.
    if (c.lineIsFolder) continue;  // no file replaces a folder, forced or not
    r = runProgram(SCENGEN_BINARY, {"new", "--force", "R", "T", "-o", folder.path()}, scratch.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFileForTest(line), documentBytes(EmbeddedDocument::StarterLine));
    EXPECT_EQ(readFileForTest(train), documentBytes(EmbeddedDocument::StarterTrain));
    // The forced run replaces every old file with the starter content and leaves no third entry.
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"R_T-.txt", "R_linea.txt"}));
  }
}

TEST(NewCommandTest, RefusesWhatCompileRefusesAndAMissingFolder) {
  TestFolder scratch, folder;
  writeFile(folder.file("plain"), "");
  struct Case {
    std::string route, train;
  };
  const Case names[] = {{"a/b", "T"},   {"R", "Ω"},   {"", "T"},    {"R", "linea"},
                        {"R", "LINEA"}, {"CON", "T"}, {"R", "a?b"}, {"R.", "T"}};
  for (const Case& c : names) {
    // namesProblem is compile's own name check, so the command's refusal text is tied to it; the
    // ASSERT makes sure each case really is a refused name.
    const std::string problem = namesProblem(c.route, c.train);
    ASSERT_NE(problem, "") << c.route << " / " << c.train;
    ProgramResult r = runProgram(SCENGEN_BINARY, {"new", c.route, c.train, "-o", folder.path()}, scratch.path());
    EXPECT_EQ(r.status, 1);
    // These argument errors end with the usage hint, unlike the "exists already" error above,
    // which has none.
    EXPECT_EQ(r.err, "scengen: error: new: " + problem + "\nRun 'scengen new --help' for usage.\n");
  }
  // A path that does not exist and a path to a plain file give the same message.
  for (const std::string& missing : {folder.file("missing"), folder.file("plain")}) {
    ProgramResult r = runProgram(SCENGEN_BINARY, {"new", "R", "T", "-o", missing}, scratch.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "scengen: error: new: output folder '" + missing +
                         "' does not exist or is not a folder\nRun 'scengen new --help' for usage.\n");
  }
  // Only the plain file made by the test remains, so no refused run wrote anything.
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"plain"});
}

// A folder the command cannot create files in (as for a user without the
// right; root is let in everywhere, so the refusal is injected).
TEST(NewCommandTest, AFolderThatCannotBeWrittenIsNamedAndLeftAsItWas) {
  TestFolder folder;
  // The first or the second Create is refused, so the failure comes either before any file of the
  // pair exists or after one has been made.
  for (int nth : {1, 2}) {
    FaultInjectingFileSystem fileSystem;
    fileSystem.failCall(FileOperation::Create, nth, EACCES);
    std::string err;
    // A refused create is reported through the exit status and standard error, not thrown as the
    // write failures below are.
    EXPECT_EQ(runNew(fileSystem, "R", "T", folder.path(), false, &err), 1);
    EXPECT_EQ(err, "scengen: error: new: cannot write into the folder '" + folder.path() + "': Permission denied\n");
    EXPECT_TRUE(folder.entries().empty()) << nth;
  }
}

// The pair goes together: whichever write fails, no file of it is left, and
// a file that --force was to replace keeps its old content when its own
// write failed.
TEST(NewCommandTest, AFailureWhileWritingLeavesNoFileOfThePairBehind) {
  struct Case {
    FileOperation operation;
    int nth;
  };
  // ENOSPC strikes the first or second Write, the second Close, or the first or second Rename; in
  // the second-Rename case one file of the pair has already been put in place.
  const Case cases[] = {{FileOperation::Write, 1},
                        {FileOperation::Write, 2},
                        {FileOperation::Close, 2},
                        {FileOperation::Rename, 1},
                        {FileOperation::Rename, 2}};
  for (const Case& c : cases) {
    // With oldTrain a train file is already there, and --force (the true passed to runNew) is
    // asked to replace it.
    for (bool oldTrain : {false, true}) {
      TestFolder folder;
      if (oldTrain) writeFile(folder.file("R_T-.txt"), "old train");
      FaultInjectingFileSystem fileSystem;
      fileSystem.failCall(c.operation, c.nth, ENOSPC);
      std::string err;
      // These failures come out of runNew as a thrown FileError rather than as an exit status.
      EXPECT_THROW(runNew(fileSystem, "R", "T", folder.path(), true, &err), FileError)
          << fileOperationName(c.operation) << c.nth;
      // Without an old file the folder must end up empty; with one, only that file remains and it
      // keeps its old content.
      EXPECT_EQ(folder.entries(), oldTrain ? std::vector<std::string>{"R_T-.txt"} : std::vector<std::string>{});
      if (oldTrain) {
        EXPECT_EQ(readFileForTest(folder.file("R_T-.txt")), "old train");
      }
    }
  }
}
