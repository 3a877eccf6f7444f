// Two runs into the same folder at the same time: each ends as it would
// alone and every file is whole, one run's or the other's.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/run_program.h"
#include "tests/test_folder.h"

extern char** environ;

namespace {

// A running scengen whose output goes to files in `scratch`.
class Running {
 public:
  Running(const std::vector<std::string>& args, const std::string& scratch, const std::string& tag)
      : err_(scratch + "/" + tag + ".err") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all{SCENGEN_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, SCENGEN_BINARY, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  // The exit status, or -1 when it did not exit normally.
  int wait() {
    int status = 0;
    if (pid_ < 0 || waitpid(pid_, &status, 0) != pid_) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string err() const { return readFileForTest(err_); }

 private:
  std::string err_;
  pid_t pid_ = -1;
};

std::map<std::string, std::string> snapshot(const TestFolder& folder) {
  std::map<std::string, std::string> files;
  for (const std::string& name : folder.entries()) files[name] = readFileForTest(folder.file(name));
  return files;
}

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// A line description of `length` metres with one board.
std::string lineOf(int length) {
  return "[generale]\r\nlunghezza percorso, " + std::to_string(length) +
         "\r\n[curve]\r\ncurvad3, 1000, 100\r\ncartello_indicatore, 2000, (x)\r\n[fine]\r\n";
}

}  // namespace

// Without a lock the second run finds its description files written over or
// deleted by the first (fault 101 or a half-compiled route). Several rounds,
// since a round may happen not to overlap.
TEST(ConcurrentRunsTest, TwoRunsOfTheEmbeddedScenarioIntoOneFolder) {
  TestFolder scratch, reference;
  ASSERT_EQ(runProgram(SCENGEN_BINARY, {"-o", reference.path()}, scratch.path()).status, 0);
  const std::map<std::string, std::string> expected = snapshot(reference);
  ASSERT_EQ(expected.size(), 6u);
  for (int round = 0; round < 6; ++round) {
    TestFolder folder;
    Running first({"-o", folder.path()}, scratch.path(), "first");
    Running second({"-o", folder.path() + "/"}, scratch.path(), "second");
    EXPECT_EQ(first.wait(), 0) << first.err();
    EXPECT_EQ(second.wait(), 0) << second.err();
    EXPECT_EQ(snapshot(folder), expected) << "round " << round;
  }
}

// Two compiles of different routes for the same names: each file is whole
// and comes from one of the two compiles.
TEST(ConcurrentRunsTest, TwoCompilesIntoOneFolderLeaveEveryFileWhole) {
  TestFolder scratch, inputs;
  writeFile(inputs.file("short_linea.txt"), lineOf(30000));
  writeFile(inputs.file("long_linea.txt"), lineOf(90000));
  writeFile(inputs.file("R_T-.txt"), "[generale]\r\nnumero vetture, 5\r\n[fine]\r\n");
  auto args = [&](const std::string& line, const std::string& out) {
    return std::vector<std::string>{"compile", "--line", inputs.file(line), "--train", inputs.file("R_T-.txt"),
                                    "--route", "R", "--train-name", "T", "-o", out};
  };
  std::map<std::string, std::string> expected[2];
  for (int i = 0; i < 2; ++i) {
    TestFolder reference;
    ASSERT_EQ(runProgram(SCENGEN_BINARY, args(i == 0 ? "short_linea.txt" : "long_linea.txt", reference.path()),
                         scratch.path())
                  .status,
              0);
    expected[i] = snapshot(reference);
  }
  for (int round = 0; round < 6; ++round) {
    TestFolder folder;
    Running first(args("short_linea.txt", folder.path()), scratch.path(), "first");
    Running second(args("long_linea.txt", folder.path()), scratch.path(), "second");
    EXPECT_EQ(first.wait(), 0) << first.err();
    EXPECT_EQ(second.wait(), 0) << second.err();
    std::map<std::string, std::string> after = snapshot(folder);
    ASSERT_EQ(after.size(), 3u) << "round " << round;
    for (const auto& [name, content] : after)
      EXPECT_TRUE(content == expected[0].at(name) || content == expected[1].at(name)) << name << " round " << round;
  }
}
