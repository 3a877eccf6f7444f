// Runs into one folder at the same time follow one another: each ends as it
// would alone, and the folder holds the whole set of files of one run, never
// files of two runs side by side. A run that has to wait says so on a
// terminal, and a run removes what a killed run of the same names left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/platform.h"
#include "tests/run_program.h"
#include "tests/test_folder.h"

namespace {

// A running scengen whose standard error goes to a file in `scratch`.
class Running {
 public:
  Running(const std::vector<std::string>& args, const std::string& scratch, const std::string& tag)
      : err_(scratch + "/" + tag + ".err"), program_(SCENGEN_BINARY, args, "", err_) {}
  int wait() { return program_.wait(); }
  std::string err() const { return readFileForTest(err_); }

 private:
  std::string err_;
  RunningProgram program_;
};

// A line description of `length` metres with one board.
std::string lineOf(int length) {
  return "[generale]\r\nlunghezza percorso, " + std::to_string(length) +
         "\r\n[curve]\r\ncurvad3, 1000, 100\r\ncartello_indicatore, 2000, (x)\r\n[fine]\r\n";
}

const char kTrain[] = "[generale]\r\nnumero vetture, 5\r\n[fine]\r\n";

// Whether process `pid` waits for a lock: the kernel lists each waiting
// request in /proc/locks as "N: -> FLOCK ADVISORY WRITE PID ...".
bool waitsForALock(pid_t pid) {
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number, arrow, kind, advisory, mode;
    pid_t holder = 0;
    if (fields >> number >> arrow >> kind >> advisory >> mode >> holder && arrow == "->" && holder == pid) return true;
  }
  return false;
}

// Waits until process `pid` waits for a lock; false when it has not within
// half a minute.
bool untilItWaitsForALock(pid_t pid) {
  for (int i = 0; i < 3000; ++i) {
    if (waitsForALock(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace

// Without a lock the second run finds its description files written over or
// deleted by the first (fault 101 or a half-compiled route). Several rounds,
// since a round may happen not to overlap.
TEST(ConcurrentRunsTest, TwoRunsOfTheEmbeddedScenarioIntoOneFolder) {
  TestFolder scratch, reference;
  ASSERT_EQ(runProgram(SCENGEN_BINARY, {"-o", reference.path()}, scratch.path()).status, 0);
  const std::map<std::string, std::string> expected = reference.contents();
  ASSERT_EQ(expected.size(), 6u);
  for (int round = 0; round < 6; ++round) {
    TestFolder folder;
    Running first({"-o", folder.path()}, scratch.path(), "first");
    Running second({"-o", folder.path() + "/"}, scratch.path(), "second");
    EXPECT_EQ(first.wait(), 0) << first.err();
    EXPECT_EQ(second.wait(), 0) << second.err();
    EXPECT_EQ(folder.contents(), expected) << "round " << round;
  }
}

// Two compiles of different routes for the same names, started together:
// the folder ends with the three files of one of them, never the track file
// of one beside the scenario file of the other.
TEST(ConcurrentRunsTest, FortyPairsOfCompilesIntoOneFolderLeaveOneWholeSet) {
  TestFolder scratch, inputs;
  writeFileForTest(inputs.file("short_linea.txt"), lineOf(200000));
  writeFileForTest(inputs.file("long_linea.txt"), lineOf(250000));
  writeFileForTest(inputs.file("R_T-.txt"), kTrain);
  auto args = [&](const std::string& line, const std::string& out) {
    return std::vector<std::string>{"compile", "--line", inputs.file(line), "--train", inputs.file("R_T-.txt"),
                                    "--route", "R",      "--train-name",    "T",       "-o",
                                    out};
  };
  std::map<std::string, std::string> expected[2];
  for (int i = 0; i < 2; ++i) {
    TestFolder reference;
    ASSERT_EQ(runProgram(SCENGEN_BINARY, args(i == 0 ? "short_linea.txt" : "long_linea.txt", reference.path()),
                         scratch.path())
                  .status,
              0);
    expected[i] = reference.contents();
  }
  // Every file tells the two compiles apart, so that a mixed set shows.
  ASSERT_EQ(expected[0].size(), 3u);
  for (const auto& [name, content] : expected[0]) ASSERT_NE(content, expected[1].at(name)) << name;

  for (int round = 0; round < 40; ++round) {
    TestFolder folder;
    Running first(args("short_linea.txt", folder.path()), scratch.path(), "first");
    Running second(args("long_linea.txt", folder.path()), scratch.path(), "second");
    EXPECT_EQ(first.wait(), 0) << first.err();
    EXPECT_EQ(second.wait(), 0) << second.err();
    const std::map<std::string, std::string> after = folder.contents();
    EXPECT_TRUE(after == expected[0] || after == expected[1]) << "round " << round;
  }
}

// A run that finds the folder locked waits, writes nothing meanwhile, and
// says why on standard error when that is a terminal, and only then.
TEST(ConcurrentRunsTest, AWaitingRunSaysSoOnlyOnATerminal) {
  if (!std::ifstream("/proc/locks")) GTEST_SKIP() << "no /proc/locks to see a process wait for a lock";
  TestFolder inputs, scratch;
  writeFileForTest(inputs.file("R_linea.txt"), lineOf(10000));
  writeFileForTest(inputs.file("R_T-.txt"), kTrain);
  for (const bool terminal : {true, false}) {
    SCOPED_TRACE(terminal ? "standard error on a terminal" : "standard error in a file");
    TestFolder folder;
    const std::string note = "scengen: waiting for another scengen run in " + folder.path();
    SystemFileSystem fileSystem;
    std::optional<FolderLock> held;
    held.emplace(fileSystem, folder.path(), std::vector<std::string>{}, nullptr);

    int terminalFd = -1;
    std::string errPath = scratch.file("err");
    if (terminal) {
      terminalFd = posix_openpt(O_RDWR | O_NOCTTY);
      if (terminalFd < 0) GTEST_SKIP() << "no pseudo-terminal to be had";
      ASSERT_EQ(grantpt(terminalFd), 0);
      ASSERT_EQ(unlockpt(terminalFd), 0);
      errPath = ptsname(terminalFd);
    }
    RunningProgram compile(SCENGEN_BINARY,
                           {"compile", "--line", inputs.file("R_linea.txt"), "--train", inputs.file("R_T-.txt"), "-o",
                            folder.path(), "-w"},
                           "", errPath);
    ASSERT_TRUE(untilItWaitsForALock(compile.pid()));
    std::string said;
    if (terminal) {
      // The note is written before the wait begins.
      pollfd readable{terminalFd, POLLIN, 0};
      while (said.find(note) == std::string::npos && poll(&readable, 1, 30000) == 1) {
        char buffer[256];
        ssize_t n = read(terminalFd, buffer, sizeof buffer);
        if (n <= 0) break;
        said.append(buffer, static_cast<size_t>(n));
      }
    }
    EXPECT_TRUE(folder.entries().empty());  // nothing written while it waits
    held.reset();
    EXPECT_EQ(compile.wait(), 0);
    EXPECT_EQ(folder.entries().size(), 3u);
    if (terminal) {
      EXPECT_NE(said.find(note), std::string::npos) << said;
      close(terminalFd);
    } else {
      EXPECT_EQ(readFileForTest(errPath), "");
    }
  }
}

// A run removes, under the lock, the temporaries that a killed run left for
// the files it writes itself, and nothing else: not the temporaries of other
// names, not files that only look like them.
TEST(ConcurrentRunsTest, EachCommandRemovesTheTemporariesOfItsOwnNamesLeftByAKilledRun) {
  TestFolder inputs, scratch;
  writeFileForTest(inputs.file("R_linea.txt"), lineOf(10000));
  writeFileForTest(inputs.file("R_T-.txt"), kTrain);
  const std::vector<std::string> documents = {"Tarsenna_linea.txt", "Tarsenna_IR 7713-.txt",
                                              "Tarsenna_IR 7713_note.txt", "Tarsenna_IR 7713_rallentamenti.txt",
                                              "Tarsenna_IR 7713_scheda_treno.txt"};
  const std::vector<std::string> runBinaries = {"Tarsenna_linea.dat", "Tarsenna_IR 7713.sim", "Tarsenna_IR 7713.dat"};
  const std::vector<std::string> compileBinaries = {"R_linea.dat", "R_T.sim", "R_T.dat"};
  std::vector<std::string> runNames = documents;
  runNames.insert(runNames.end(), runBinaries.begin(), runBinaries.end());

  struct Case {
    const char* command;
    std::vector<std::string> args;  // -o FOLDER follows
    std::vector<std::string> ownNames;
  };
  const Case cases[] = {
      {"run", {}, runNames},
      {"compile",
       {"compile", "--line", inputs.file("R_linea.txt"), "--train", inputs.file("R_T-.txt")},
       compileBinaries},
      {"documents", {"documents"}, documents},
      {"plot", {"plot", inputs.file("R_linea.txt"), inputs.file("R_T-.txt")}, {"p.svg"}},
  };
  std::vector<std::string> everyName = runNames;
  everyName.insert(everyName.end(), compileBinaries.begin(), compileBinaries.end());
  everyName.push_back("p.svg");
  // Names that only look like temporaries of these files.
  const std::vector<std::string> lookalikes = {".R_T.sim.Ab12C",  ".R_T.sim.Ab12Cde", "R_T.sim.Ab12Cd",
                                               ".R_T.sim.Ab-2Cd", ".R_T.sim_Ab12Cd",  ".T.sim.Ab12Cd"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    TestFolder folder;
    for (const std::string& name : everyName) writeFileForTest(folder.file("." + name + ".Ab12Cd"), "left over");
    for (const std::string& name : lookalikes) writeFileForTest(folder.file(name), "not a temporary");
    ASSERT_EQ(mkdir(folder.file(".R_T.dat.Zz99Zz").c_str(), 0755), 0);  // a folder is never one

    std::vector<std::string> args = c.args;
    args.push_back("-o");
    args.push_back(std::string(c.command) == "plot" ? folder.file("p.svg") : folder.path());
    ProgramResult r = runProgram(SCENGEN_BINARY, args, scratch.path());
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string& name : everyName) {
      bool own = false;
      for (const std::string& ownName : c.ownNames) own = own || ownName == name;
      EXPECT_NE(std::filesystem::exists(folder.file("." + name + ".Ab12Cd")), own) << name;
    }
    for (const std::string& name : lookalikes) EXPECT_TRUE(std::filesystem::exists(folder.file(name))) << name;
    EXPECT_TRUE(std::filesystem::is_directory(folder.file(".R_T.dat.Zz99Zz")));
  }
}
