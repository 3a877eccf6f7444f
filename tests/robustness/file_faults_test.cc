// File faults: a folder that cannot be written, a full disk, a target that is
// a folder, a failure half-way through the files. Each ends the run with a
// FileError naming the file and the system's reason (exit status 1 with
// "scengen: error: cannot write 'FILE': REASON"); the files of a set are
// replaced together, so the earlier set stays whole, no temporary and no
// description file is left, and the inputs of a compile are never changed.
#include <errno.h>
#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/compile_command.h"
#include "app/documents_command.h"
#include "app/form1.h"
#include "base/file_error.h"
#include "base/platform.h"
#include "tests/fault_injecting_file_system.h"
#include "tests/run_program.h"
#include "tests/test_folder.h"

namespace {

// 100 km: the line data file (2 MB) goes out in several writes.
const char kLine[] =
    "[generale]\r\nlunghezza percorso, 100000\r\n[curve]\r\ncurvad3, 1000, 100\r\n"
    "cartello_indicatore, 2000, (x)\r\n[fine]\r\n";
const char kTrain[] =
    "[generale]\r\nnumero vetture, 5\r\n[segnali]\r\nsegnale, 1050, 2, 4, 1, 1, 0, 2, 2,1,1, 0\r\n[fine]\r\n";

// The files of a compile of route "R", train "T", in the order written.
const std::vector<std::string> kCompileOutputs = {"R_linea.dat", "R_T.sim", "R_T.dat"};

// The six files a run of the embedded scenario leaves, documents first.
const std::vector<std::string> kRunOutputs = {"Tarsenna_IR 7713_note.txt",
                                              "Tarsenna_IR 7713_rallentamenti.txt",
                                              "Tarsenna_IR 7713_scheda_treno.txt",
                                              "Tarsenna_linea.dat",
                                              "Tarsenna_IR 7713.sim",
                                              "Tarsenna_IR 7713.dat"};

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// Every file of a folder with its content.
std::map<std::string, std::string> snapshot(const TestFolder& folder) {
  std::map<std::string, std::string> files;
  for (const std::string& name : folder.entries()) files[name] = readFileForTest(folder.file(name));
  return files;
}

std::string oldContent(const std::string& name) { return "old " + name + " of an earlier run"; }

// The inputs of a compile, in their own folder, and what the three files
// hold after a compile without a fault.
class CompileFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(inputs.file("R_linea.txt"), kLine);
    writeFile(inputs.file("R_T-.txt"), kTrain);
    stat(inputs.file("R_linea.txt").c_str(), &lineStat);
    TestFolder reference;
    std::ostringstream out, err;
    SystemFileSystem fileSystem;
    ASSERT_EQ(runCompileCommand(fileSystem, optionsInto(reference.path()), out, err), 0) << err.str();
    expected = snapshot(reference);
    ASSERT_EQ(expected.size(), 3u);
  }

  CompileOptions optionsInto(const std::string& folder) const {
    CompileOptions options;
    options.lineFile = inputs.file("R_linea.txt");
    options.trainFile = inputs.file("R_T-.txt");
    options.outputDir = folder;
    return options;
  }

  void expectInputsUnchanged() const {
    EXPECT_EQ(readFileForTest(inputs.file("R_linea.txt")), kLine);
    EXPECT_EQ(readFileForTest(inputs.file("R_T-.txt")), kTrain);
    struct stat now;
    ASSERT_EQ(stat(inputs.file("R_linea.txt").c_str(), &now), 0);
    EXPECT_EQ(now.st_mtim.tv_sec, lineStat.st_mtim.tv_sec);
    EXPECT_EQ(now.st_mtim.tv_nsec, lineStat.st_mtim.tv_nsec);
    EXPECT_EQ(now.st_ino, lineStat.st_ino);
    EXPECT_EQ(inputs.entries(), (std::vector<std::string>{"R_T-.txt", "R_linea.txt"}));
  }

  TestFolder inputs;
  struct stat lineStat {};
  std::map<std::string, std::string> expected;
};

}  // namespace

// Each fault of the platform layer, at each of the three files of a compile:
// the error names the file that failed, all three keep their old content,
// also those renamed before the failure, and nothing else is in the folder.
TEST_F(CompileFixture, InjectedFaultsEndTheCompileAndKeepEveryFileWhole) {
  struct Case {
    FileOperation operation;
    int nth;
    int error;
    size_t failingFile;  // index in kCompileOutputs
  };
  const Case cases[] = {
      {FileOperation::Create, 1, EACCES, 0},  // a read-only folder
      {FileOperation::Create, 2, EROFS, 1},
      {FileOperation::Create, 3, EMFILE, 2},
      {FileOperation::Write, 1, ENOSPC, 0},  // a full disk at the first bytes
      {FileOperation::Write, 2, EDQUOT, 0},  // half-way through the line data file
      {FileOperation::Close, 1, EIO, 0},
      {FileOperation::Close, 3, ENOSPC, 2},
      {FileOperation::Rename, 1, EXDEV, 0},
      {FileOperation::Rename, 2, EISDIR, 1},  // a failure half-way through the files
      {FileOperation::Rename, 3, EACCES, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(fileOperationName(c.operation)) + " #" + std::to_string(c.nth) + ": " + strerror(c.error));
    TestFolder folder;
    for (const std::string& name : kCompileOutputs) writeFile(folder.file(name), oldContent(name));
    FaultInjectingFileSystem fileSystem;
    fileSystem.failCall(c.operation, c.nth, c.error);
    std::ostringstream out, err;
    try {
      runCompileCommand(fileSystem, optionsInto(folder.path()), out, err);
      ADD_FAILURE() << "no file error";
    } catch (const FileError& e) {
      EXPECT_EQ(e.path, folder.file(kCompileOutputs[c.failingFile]));
      EXPECT_EQ(e.reason, strerror(c.error));
      EXPECT_EQ(std::string(e.what()), "cannot write '" + e.path + "': " + strerror(c.error));
    }
    std::map<std::string, std::string> after = snapshot(folder);
    ASSERT_EQ(after.size(), kCompileOutputs.size());  // no temporary left
    for (const std::string& name : kCompileOutputs) EXPECT_EQ(after[name], oldContent(name)) << name;
    expectInputsUnchanged();
  }
}

// A write the system takes only part of is not a fault: the rest follows,
// and the three files are byte for byte those of whole writes (the line
// data file is written both in sequence and at offsets).
TEST_F(CompileFixture, WritesCutShortAreCompletedInOrder) {
  for (size_t limit : {size_t{1000}, size_t{65537}}) {
    TestFolder folder;
    FaultInjectingFileSystem fileSystem;
    fileSystem.limitWrites(limit);
    std::ostringstream out, err;
    EXPECT_EQ(runCompileCommand(fileSystem, optionsInto(folder.path()), out, err), 0) << err.str();
    EXPECT_EQ(snapshot(folder), expected) << limit;
  }
}

// The renames of a set follow one another, in the set's order, with no
// other call of the file system between them: the window in which a reader
// finds a mixed set is as short as it can be.
TEST_F(CompileFixture, TheRenamesOfASetFollowOneAnother) {
  TestFolder folder;
  for (const std::string& name : kCompileOutputs) writeFile(folder.file(name), oldContent(name));
  FaultInjectingFileSystem fileSystem;
  std::ostringstream out, err;
  ASSERT_EQ(runCompileCommand(fileSystem, optionsInto(folder.path()), out, err), 0) << err.str();
  const std::vector<FileCall> calls = fileSystem.calls();
  auto firstRename = std::find_if(calls.begin(), calls.end(),
                                  [](const FileCall& call) { return call.operation == FileOperation::Rename; });
  ASSERT_GE(calls.end() - firstRename, 3);
  for (size_t i = 0; i < kCompileOutputs.size(); ++i) {
    EXPECT_EQ(firstRename[i].operation, FileOperation::Rename) << i;
    EXPECT_EQ(firstRename[i].path, folder.file(kCompileOutputs[i])) << i;
  }
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const FileCall& call) { return call.operation == FileOperation::Rename; }),
            3);
  EXPECT_EQ(snapshot(folder), expected);
}

// Where no hard link can be made (a file system without them), the earlier
// file cannot be kept aside, and the set is still replaced.
TEST_F(CompileFixture, ASetIsReplacedWhereHardLinksCannotBeMade) {
  for (int nth : {1, 2}) {
    TestFolder folder;
    for (const std::string& name : kCompileOutputs) writeFile(folder.file(name), oldContent(name));
    FaultInjectingFileSystem fileSystem;
    fileSystem.failCall(FileOperation::Link, nth, EPERM);
    std::ostringstream out, err;
    EXPECT_EQ(runCompileCommand(fileSystem, optionsInto(folder.path()), out, err), 0) << err.str();
    EXPECT_EQ(snapshot(folder), expected) << nth;
  }
}

// An input that cannot be opened or read ends the compile with the file and
// the reason before anything is written; a folder that cannot be locked is
// a file error naming the folder.
TEST_F(CompileFixture, InputsThatCannotBeReadAndAFolderThatCannotBeLocked) {
  struct Case {
    FileOperation operation;
    int nth;
    int error;
    const char* input;  // named by the message
  };
  const Case cases[] = {
      {FileOperation::Open, 1, EACCES, "R_linea.txt"},
      {FileOperation::Open, 2, EMFILE, "R_T-.txt"},
      {FileOperation::Read, 1, EIO, "R_linea.txt"},
      {FileOperation::Read, 2, EIO, "R_T-.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(fileOperationName(c.operation)) + " #" + std::to_string(c.nth));
    TestFolder folder;
    for (const std::string& name : kCompileOutputs) writeFile(folder.file(name), oldContent(name));
    FaultInjectingFileSystem fileSystem;
    fileSystem.failCall(c.operation, c.nth, c.error);
    std::ostringstream out, err;
    EXPECT_EQ(runCompileCommand(fileSystem, optionsInto(folder.path()), out, err), kExitUsageOrFile);
    EXPECT_EQ(err.str(), "scengen: error: cannot read '" + inputs.file(c.input) + "': " + strerror(c.error) + "\n");
    for (const std::string& name : kCompileOutputs) EXPECT_EQ(readFileForTest(folder.file(name)), oldContent(name));
    EXPECT_EQ(folder.entries().size(), kCompileOutputs.size());
  }
  TestFolder folder;
  FaultInjectingFileSystem fileSystem;
  fileSystem.failCall(FileOperation::Lock, 1, ENOLCK);
  std::ostringstream out, err;
  try {
    runCompileCommand(fileSystem, optionsInto(folder.path()), out, err);
    ADD_FAILURE() << "no file error";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot lock '" + folder.path() + "': " + strerror(ENOLCK));
  }
  EXPECT_TRUE(folder.entries().empty());
  expectInputsUnchanged();
}

// The run of the embedded scenario, failing at each file it creates, writes,
// renames or deletes: the earlier six files stay as they were, and neither a
// temporary nor a description file is left behind.
TEST(RunFileFaultsTest, EveryStepOfTheRunCanFailCleanly) {
  TestFolder reference;
  {
    Form1 form;
    form.fileFolder = reference.path();
    std::ostringstream err;
    SystemFileSystem fileSystem;
    ASSERT_EQ(Form_Load(fileSystem, form, err, false), kExitSuccess) << err.str();
  }
  const std::map<std::string, std::string> expected = snapshot(reference);
  ASSERT_EQ(expected.size(), kRunOutputs.size());

  struct Case {
    FileOperation operation;
    int nth;
    int error;
    const char* failingFile;  // named by the error
  };
  // Files are created, written and renamed in this order: line description,
  // train description, notes, slow-down order, timetable sheet, line data,
  // scenario data, track data; the compiler deletes the two descriptions
  // between the fifth and the sixth (counted by their paths: the
  // temporaries are removed too). A document takes one write.
  const Case cases[] = {
      {FileOperation::Create, 1, EACCES, "Tarsenna_linea.txt"},
      {FileOperation::Create, 2, EROFS, "Tarsenna_IR 7713-.txt"},
      {FileOperation::Create, 3, ENOSPC, "Tarsenna_IR 7713_note.txt"},
      {FileOperation::Create, 5, EACCES, "Tarsenna_IR 7713_scheda_treno.txt"},
      {FileOperation::Create, 6, ENOSPC, "Tarsenna_linea.dat"},
      {FileOperation::Create, 8, EDQUOT, "Tarsenna_IR 7713.dat"},
      {FileOperation::Write, 2, ENOSPC, "Tarsenna_IR 7713-.txt"},
      {FileOperation::Write, 5, ENOSPC, "Tarsenna_IR 7713_scheda_treno.txt"},  // the third file of the set
      {FileOperation::Rename, 5, EBUSY, "Tarsenna_IR 7713_scheda_treno.txt"},
      {FileOperation::Rename, 4, EIO, "Tarsenna_IR 7713_rallentamenti.txt"},
      {FileOperation::Rename, 7, EISDIR, "Tarsenna_IR 7713.sim"},
      {FileOperation::Remove, 1, EACCES, "Tarsenna_linea.txt"},
      {FileOperation::Remove, 1, EBUSY, "Tarsenna_IR 7713-.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.failingFile) + ": " + strerror(c.error));
    TestFolder folder;
    for (const std::string& name : kRunOutputs) writeFile(folder.file(name), oldContent(name));
    FaultInjectingFileSystem fileSystem;
    fileSystem.failCall(c.operation, c.nth, c.error,
                        c.operation == FileOperation::Remove ? folder.file(c.failingFile) : "");
    Form1 form;
    form.fileFolder = folder.path();
    std::ostringstream err;
    try {
      Form_Load(fileSystem, form, err, false);
      ADD_FAILURE() << "no file error";
    } catch (const FileError& e) {
      EXPECT_EQ(e.path, folder.file(c.failingFile));
      EXPECT_EQ(e.reason, strerror(c.error));
    }
    std::map<std::string, std::string> after = snapshot(folder);
    EXPECT_EQ(after.size(), kRunOutputs.size());  // no temporary, no description file
    for (const std::string& name : kRunOutputs) EXPECT_EQ(after[name], oldContent(name)) << name;
  }
}

// The documents command, failing at each of its five files: the earlier
// documents stay as they were and no temporary is left.
TEST(DocumentsFileFaultsTest, AFailingDocumentLeavesTheEarlierDocumentsWhole) {
  const std::vector<std::string> documents = {"Tarsenna_linea.txt", "Tarsenna_IR 7713-.txt",
                                              "Tarsenna_IR 7713_note.txt", "Tarsenna_IR 7713_rallentamenti.txt",
                                              "Tarsenna_IR 7713_scheda_treno.txt"};
  struct Case {
    FileOperation operation;
    int nth;
    int error;
    size_t failingFile;  // index in `documents`
  };
  const Case cases[] = {
      {FileOperation::Create, 3, ENOSPC, 2}, {FileOperation::Write, 3, ENOSPC, 2}, {FileOperation::Close, 3, EIO, 2},
      {FileOperation::Rename, 3, EIO, 2},    {FileOperation::Rename, 5, EBUSY, 4}, {FileOperation::Write, 1, EDQUOT, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(documents[c.failingFile] + ": " + strerror(c.error));
    TestFolder folder;
    for (const std::string& name : documents) writeFile(folder.file(name), oldContent(name));
    FaultInjectingFileSystem fileSystem;
    fileSystem.failCall(c.operation, c.nth, c.error);
    std::ostringstream out, err;
    try {
      runDocumentsCommand(fileSystem, folder.path(), out, err);
      ADD_FAILURE() << "no file error";
    } catch (const FileError& e) {
      EXPECT_EQ(e.path, folder.file(documents[c.failingFile]));
      EXPECT_EQ(e.reason, strerror(c.error));
    }
    std::map<std::string, std::string> after = snapshot(folder);
    EXPECT_EQ(after.size(), documents.size());
    for (const std::string& name : documents) EXPECT_EQ(after[name], oldContent(name)) << name;
  }
}

namespace {

// A small tmpfs mounted on a fresh folder for one test, when the machine
// lets this process mount one (root with the privilege to mount).
class SmallFileSystem {
 public:
  explicit SmallFileSystem(const std::string& size) {
    ProgramResult r =
        runProgram("/bin/mount", {"-t", "tmpfs", "-o", "size=" + size, "tmpfs", folder_.path()}, scratch_.path());
    mounted_ = r.status == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) runProgram("/bin/umount", {folder_.path()}, scratch_.path());
  }
  bool mounted() const { return mounted_; }
  bool makeReadOnly() {
    return runProgram("/bin/mount", {"-o", "remount,ro", folder_.path()}, scratch_.path()).status == 0;
  }
  const TestFolder& folder() const { return folder_; }

 private:
  TestFolder scratch_;  // for the output of mount itself
  TestFolder folder_;
  bool mounted_ = false;
};

}  // namespace

// A disk that fills up during the run: the documents fit, the 4.5 MB line
// data file does not.
TEST(RunFileFaultsTest, AFullDiskEndsTheRunWithTheFileAndTheReason) {
  SmallFileSystem disk("1m");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
  const TestFolder& folder = disk.folder();
  writeFile(folder.file("Tarsenna_linea.dat"), oldContent("Tarsenna_linea.dat"));
  TestFolder scratch;
  ProgramResult r = runProgram(SCENGEN_BINARY, {"-o", folder.path()}, scratch.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("scengen: error: cannot write '" + folder.file("Tarsenna_linea.dat") + "': " + strerror(ENOSPC)),
            std::string::npos)
      << r.err;
  // The three documents fit but belong to the set that failed.
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"Tarsenna_linea.dat"});
  EXPECT_EQ(readFileForTest(folder.file("Tarsenna_linea.dat")), oldContent("Tarsenna_linea.dat"));
}

// A folder that even root cannot write: a read-only file system.
TEST_F(CompileFixture, AReadOnlyFolderEndsTheCompileAndKeepsTheOldFiles) {
  SmallFileSystem disk("1m");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
  const TestFolder& folder = disk.folder();
  for (const std::string& name : kCompileOutputs) writeFile(folder.file(name), oldContent(name));
  ASSERT_TRUE(disk.makeReadOnly());
  ProgramResult r = runProgram(
      SCENGEN_BINARY,
      {"compile", "--line", inputs.file("R_linea.txt"), "--train", inputs.file("R_T-.txt"), "-o", folder.path()},
      inputs.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("scengen: error: cannot write '" + folder.file("R_linea.dat") + "': " + strerror(EROFS)),
            std::string::npos)
      << r.err;
  for (const std::string& name : kCompileOutputs) EXPECT_EQ(readFileForTest(folder.file(name)), oldContent(name));
  EXPECT_EQ(folder.entries().size(), kCompileOutputs.size());
  expectInputsUnchanged();
}

// A folder where a file should go, and output folders that are missing or
// are files: a usage error before anything is written, or a file error
// naming the file, and no temporary either way.
// For each command that writes a set, each file of the set in turn has a
// folder in its place: exit status 1 naming that file, the other files of
// the earlier set untouched, nothing else left in the folder.
TEST_F(CompileFixture, TargetsThatAreFoldersAndMissingFolders) {
  const std::vector<std::string> documents(kRunOutputs.begin(), kRunOutputs.begin() + 3);
  struct Command {
    std::vector<std::string> args;  // -o FOLDER follows
    std::vector<std::string> set;
  };
  const Command commands[] = {
      {{"compile", "--line", inputs.file("R_linea.txt"), "--train", inputs.file("R_T-.txt")}, kCompileOutputs},
      {{}, kRunOutputs},
      {{"documents"}, {"Tarsenna_linea.txt", "Tarsenna_IR 7713-.txt", documents[0], documents[1], documents[2]}},
  };
  for (const Command& command : commands) {
    for (const std::string& blocked : command.set) {
      SCOPED_TRACE(blocked);
      TestFolder folder;
      for (const std::string& name : command.set) writeFile(folder.file(name), oldContent(name));
      const std::string target = folder.file(blocked);
      ASSERT_EQ(unlink(target.c_str()), 0);
      ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
      std::vector<std::string> args = command.args;
      args.push_back("-o");
      args.push_back(folder.path());
      ProgramResult r = runProgram(SCENGEN_BINARY, args, inputs.path());
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, "scengen: error: cannot write '" + target + "': " + strerror(EISDIR) + "\n");
      std::map<std::string, std::string> after = snapshot(folder);
      EXPECT_EQ(after.size(), command.set.size());
      for (const std::string& name : command.set) {
        if (name != blocked) {
          EXPECT_EQ(after[name], oldContent(name)) << name;
        }
      }
    }
  }
  TestFolder scratch;
  writeFile(scratch.file("plain"), "x");
  for (const std::string& out : {scratch.file("missing"), scratch.file("plain"), scratch.file("plain/sub")}) {
    ProgramResult compiled =
        runProgram(SCENGEN_BINARY,
                   {"compile", "--line", inputs.file("R_linea.txt"), "--train", inputs.file("R_T-.txt"), "-o", out},
                   scratch.path());
    EXPECT_EQ(compiled.status, 1) << out;
    EXPECT_NE(compiled.err.find("output folder '" + out + "' does not exist or is not a folder"), std::string::npos)
        << compiled.err;
    ProgramResult run = runProgram(SCENGEN_BINARY, {"-o", out}, scratch.path());
    EXPECT_EQ(run.status, 1) << out;
    EXPECT_NE(run.err.find("output folder '" + out + "'"), std::string::npos) << run.err;
    ProgramResult plot =
        runProgram(SCENGEN_BINARY, {"plot", inputs.file("R_linea.txt"), inputs.file("R_T-.txt"), "-o", out + "/p.svg"},
                   scratch.path());
    EXPECT_EQ(plot.status, 1) << out;
    EXPECT_NE(plot.err.find("the picture's folder '" + out + "' does not exist or is not a folder"), std::string::npos)
        << plot.err;
  }
  EXPECT_EQ(scratch.entries(), std::vector<std::string>{"plain"});
  expectInputsUnchanged();
}
