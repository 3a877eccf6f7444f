// Runs the scengen executable in a child process for end-to-end tests.
#ifndef SCENGEN_TESTS_RUN_PROGRAM_H_
#define SCENGEN_TESTS_RUN_PROGRAM_H_

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct ProgramResult {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string out;
  std::string err;
};

inline std::string readFileForTest(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeFileForTest(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// Runs `program` with `args` in `cwd` (when not empty); stdout and stderr
// are captured through files in `scratch`.
inline ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                                const std::string& scratch, const std::string& cwd = "") {
  std::string outPath = scratch + "/.stdout", errPath = scratch + "/.stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  ProgramResult result;
  std::string oldCwd;
  if (!cwd.empty()) {
    char buffer[4096];
    oldCwd = getcwd(buffer, sizeof buffer);
    if (chdir(cwd.c_str()) != 0) return result;
  }
  pid_t pid;
  extern char** environ;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  if (!oldCwd.empty() && chdir(oldCwd.c_str()) != 0) return result;
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return result;
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
  result.out = readFileForTest(outPath);
  result.err = readFileForTest(errPath);
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  return result;
}

// Runs `script` in a bash started without any start-up file, as runProgram
// runs a program.
inline ProgramResult runBash(const std::string& script, const std::string& scratch, const std::string& cwd = "") {
  return runProgram("/bin/bash", {"--norc", "--noprofile", "-c", script}, scratch, cwd);
}

// `program` started with `args` in a child process that runs on while the
// test goes on; its standard output and error go to the files given
// (/dev/null when empty).
class RunningProgram {
 public:
  RunningProgram(const std::string& program, const std::vector<std::string>& args, const std::string& outPath,
                 const std::string& errPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.empty() ? "/dev/null" : outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.empty() ? "/dev/null" : errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    extern char** environ;
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~RunningProgram() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitStatus();
    }
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  pid_t pid() const { return pid_; }
  // Waits for the end; returns the status as waitpid() reports it, or -1.
  int waitStatus() {
    int status = 0;
    if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return status;
  }
  // Waits for the end; returns the exit status, or -1 when it did not exit.
  int wait() {
    int status = waitStatus();
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
};

#endif  // SCENGEN_TESTS_RUN_PROGRAM_H_
