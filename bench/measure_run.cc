// scengen_measure DIR PROGRAM [ARGS...]: runs PROGRAM once with ARGS in the
// working folder DIR, its standard output and error thrown away, and prints
// one line: "SECONDS PEAK_KIB STATUS CPU_SECONDS" — the wall-clock time from
// the fork to the child's end, the child's peak resident memory as the
// kernel counts it (getrusage of the child through wait4), its exit status
// (-1 when it did not exit normally) and the processor time it used, user
// and system together.
//
// The measuring process is small on purpose: a forked child's peak counts
// the memory it had before exec, which is this program's.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: scengen_measure DIR PROGRAM [ARGS...]\n");
    return 1;
  }
  timespec start{}, end{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid = fork();
  if (pid < 0) {
    std::perror("scengen_measure: fork");
    return 1;
  }
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    if (chdir(argv[1]) != 0 || null < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0) _exit(126);
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) {
    std::perror("scengen_measure: wait4");
    return 1;
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  double seconds =
      static_cast<double>(end.tv_sec - start.tv_sec) + static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9;
  auto secondsOf = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  std::printf("%.6f %ld %d %.6f\n", seconds, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1,
              secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime));
  return 0;
}
