// Runs stopped at a random moment. SIGINT, SIGTERM and SIGHUP: the run
// removes its temporaries (and the run's description files), the folder
// holds the earlier set or the new one, whole, and the status is 128 plus
// the signal's number. SIGKILL: every file is still whole, one run's or the
// other's; what is left over goes with the next run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/run_program.h"
#include "tests/test_folder.h"

namespace {

using FileSet = std::map<std::string, std::string>;

// A command whose run is stopped: what it is given, the set of files that
// stands in the folder before it, and the set that it writes.
struct Subject {
  const char* what;
  std::vector<std::string> args;  // -o FOLDER follows
  FileSet earlier;
  FileSet later;
  // Names the run may leave besides its set when it is killed outright.
  std::vector<std::string> droppings;
};

FileSet runInto(const std::vector<std::string>& args, const TestFolder& scratch) {
  TestFolder folder;
  std::vector<std::string> all = args;
  all.push_back("-o");
  all.push_back(folder.path());
  ProgramResult r = runProgram(SCENGEN_BINARY, all, scratch.path());
  EXPECT_EQ(r.status, 0) << r.err;
  return folder.contents();
}

FileSet oldVersionOf(const FileSet& set) {
  FileSet old;
  for (const auto& [name, content] : set) old[name] = "earlier " + name;
  return old;
}

// Whether `entry` is named as a temporary of one of `names` is.
bool isTemporaryOf(const std::string& entry, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (entry.size() == name.size() + 8 && entry[0] == '.' && entry.compare(1, name.size(), name) == 0 &&
        entry[name.size() + 1] == '.')
      return true;
  }
  return false;
}

// The files of `set`, each with its size and whether it is the earlier or
// the later version, for a failure's message.
std::string describe(const FileSet& set, const Subject& subject) {
  std::string text = "the folder holds:";
  for (const auto& [name, content] : set) {
    const char* version = subject.earlier.count(name) && content == subject.earlier.at(name) ? "earlier"
                          : subject.later.count(name) && content == subject.later.at(name)   ? "later"
                                                                                             : "neither";
    text += "\n  " + name + " (" + std::to_string(content.size()) + " bytes, " + version + ")";
  }
  return text;
}

// Stops one run of `subject` with `signal` after `delay`, checks the folder,
// then checks that one clean run leaves the new set and nothing else.
void stopOnce(const Subject& subject, int signal, std::chrono::microseconds delay) {
  SCOPED_TRACE(std::string(subject.what) + ", signal " + std::to_string(signal) + " after " +
               std::to_string(delay.count()) + " us");
  TestFolder folder;
  for (const auto& [name, content] : subject.earlier) writeFileForTest(folder.file(name), content);
  std::vector<std::string> args = subject.args;
  args.push_back("-o");
  args.push_back(folder.path());
  {
    RunningProgram run(SCENGEN_BINARY, args, "", "");
    std::this_thread::sleep_for(delay);
    kill(run.pid(), signal);
    const int status = run.waitStatus();
    const FileSet after = folder.contents();
    if (signal == SIGKILL) {
      EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
      std::vector<std::string> names = subject.droppings;
      for (const auto& [name, content] : subject.later) names.push_back(name);
      for (const auto& [name, content] : after) {
        if (subject.later.count(name)) {
          EXPECT_TRUE(content == subject.earlier.at(name) || content == subject.later.at(name)) << name;
        } else {
          const bool dropping =
              std::find(subject.droppings.begin(), subject.droppings.end(), name) != subject.droppings.end();
          EXPECT_TRUE(dropping || isTemporaryOf(name, names)) << name;
        }
      }
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      EXPECT_EQ(after, subject.later);  // done before the signal came
    } else {
      // Stopped, or killed before the program could catch the signal.
      EXPECT_TRUE((WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal) ||
                  (WIFSIGNALED(status) && WTERMSIG(status) == signal))
          << status;
      EXPECT_TRUE(after == subject.earlier || after == subject.later) << describe(after, subject);
    }
  }
  ProgramResult clean = runProgram(SCENGEN_BINARY, args, folder.path());
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(folder.contents(), subject.later);
}

// How long an uninterrupted run of `subject` takes, start to end.
std::chrono::microseconds durationOf(const Subject& subject) {
  TestFolder folder;
  std::vector<std::string> args = subject.args;
  args.push_back("-o");
  args.push_back(folder.path());
  const auto start = std::chrono::steady_clock::now();
  RunningProgram run(SCENGEN_BINARY, args, "", "");
  EXPECT_EQ(run.wait(), 0);
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
}

class StoppedRunsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A long compile (a 1,000,000 m route, a 20 MB line data file) over the
    // files of a shorter one, for the same names.
    writeFileForTest(inputs.file("short_linea.txt"), lineOf(300000));
    writeFileForTest(inputs.file("long_linea.txt"), lineOf(1000000));
    writeFileForTest(inputs.file("R_T-.txt"), "[generale]\r\nnumero vetture, 5\r\n[fine]\r\n");
    auto compile = [&](const std::string& line) {
      return std::vector<std::string>{"compile", "--line", inputs.file(line), "--train", inputs.file("R_T-.txt"),
                                      "--route", "R",      "--train-name",    "T"};
    };
    Subject& c = subjects.emplace_back(Subject{"compile", compile("long_linea.txt"), {}, {}, {}});
    c.earlier = runInto(compile("short_linea.txt"), scratch);
    c.later = runInto(c.args, scratch);
    Subject& r = subjects.emplace_back(Subject{"run", {}, {}, {}, {"Tarsenna_linea.txt", "Tarsenna_IR 7713-.txt"}});
    r.later = runInto(r.args, scratch);
    r.earlier = oldVersionOf(r.later);
    Subject& d = subjects.emplace_back(Subject{"documents", {"documents"}, {}, {}, {}});
    d.later = runInto(d.args, scratch);
    d.earlier = oldVersionOf(d.later);
    for (const Subject& s : subjects) {
      ASSERT_EQ(s.earlier.size(), s.later.size()) << s.what;
      for (const auto& [name, content] : s.later) ASSERT_NE(s.earlier.at(name), content) << s.what << " " << name;
    }
  }

  static std::string lineOf(int length) {
    return "[generale]\r\nlunghezza percorso, " + std::to_string(length) +
           "\r\n[curve]\r\ncurvad3, 1000, 100\r\ncartello_indicatore, 2000, (x)\r\n[fine]\r\n";
  }

  TestFolder inputs, scratch;
  std::vector<Subject> subjects;
};

}  // namespace

TEST_F(StoppedRunsTest, StoppedAtRandomMomentsTheFolderHoldsOneWholeSet) {
  std::random_device seed;
  std::mt19937 random(seed());
  struct Rounds {
    int signal;
    int count;  // for each subject
  };
  const Rounds rounds[] = {{SIGTERM, 12}, {SIGKILL, 12}, {SIGINT, 3}, {SIGHUP, 3}};
  for (const Subject& subject : subjects) {
    // Moments from the start of the process to a little after its usual end.
    const auto duration = durationOf(subject);
    std::uniform_int_distribution<int64_t> moment(0, duration.count() * 5 / 4);
    for (const Rounds& r : rounds) {
      for (int i = 0; i < r.count; ++i) stopOnce(subject, r.signal, std::chrono::microseconds(moment(random)));
    }
  }
}
