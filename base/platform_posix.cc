// The platform layer on POSIX (Linux): the system's side of base/platform.h
// and the primitives of base/platform_os.h.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "base/file_error.h"
#include "base/file_system.h"
#include "base/platform.h"
#include "base/platform_os.h"
#include "base/shell_word.h"

namespace {

// The signals that stop a run early; see removeListedFilesWhenStopped().
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::string systemReason(int error) { return strerror(error); }

// What os::onStop was given: a signal handler can reach no other state.
void (*stopAction)(int status) = nullptr;

void stopOnSignal(int signal) { stopAction(128 + signal); }

}  // namespace

std::string executableFolder() {
  std::vector<char> buffer(PATH_MAX + 1);
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n < 0) throw FileError("find", "/proc/self/exe", systemReason(errno));
  std::string path(buffer.data(), static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return slash == 0 ? "" : ".";
  return path.substr(0, slash);
}

bool isPathSeparator(char c) { return c == '/'; }

char pathSeparator() { return '/'; }

size_t pathRootLength(const std::string& path) { return !path.empty() && path[0] == '/' ? 1 : 0; }

bool isFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool fileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool somethingAt(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

std::string commandLineWord(const std::string& word) { return shellWord(word); }

bool standardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

std::vector<std::string> programArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

struct ConsoleStreams::State {};

ConsoleStreams::ConsoleStreams() = default;

ConsoleStreams::~ConsoleStreams() = default;

void ConsoleStreams::holdOwnWindow() {}

std::string SystemFileSystem::createTemporary(const std::string& prefix, Handle* handle, std::string* path) {
  std::string pattern = prefix + std::string(kTemporaryRandomLength, 'X');
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return systemReason(errno);
  // mkstemp creates the file private; give it the mode a new file would get.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  *handle = fd;
  *path = name.data();
  return "";
}

std::string SystemFileSystem::writeSome(Handle file, std::string_view bytes, size_t* written) {
  for (;;) {
    ssize_t n = ::write(static_cast<int>(file), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return systemReason(errno);
    *written = static_cast<size_t>(n);
    return "";
  }
}

std::string SystemFileSystem::writeSomeAt(Handle file, std::string_view bytes, uint64_t offset, size_t* written) {
  for (;;) {
    ssize_t n = pwrite(static_cast<int>(file), bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return systemReason(errno);
    *written = static_cast<size_t>(n);
    return "";
  }
}

std::string SystemFileSystem::closeFile(Handle file) {
  return close(static_cast<int>(file)) == 0 ? "" : systemReason(errno);
}

std::string SystemFileSystem::renameReplacing(const std::string& from, const std::string& to) {
  // A plain rename: ext4 forces the data of a file renamed over another to
  // disk before the rename is committed, so that a crash soon after leaves
  // the old file or the new one, not an empty one (see the README on sync).
  return rename(from.c_str(), to.c_str()) == 0 ? "" : systemReason(errno);
}

std::string SystemFileSystem::hardLink(const std::string& from, const std::string& to) {
  return link(from.c_str(), to.c_str()) == 0 ? "" : systemReason(errno);
}

std::string SystemFileSystem::removeFile(const std::string& path) {
  return unlink(path.c_str()) == 0 || errno == ENOENT ? "" : systemReason(errno);
}

std::string SystemFileSystem::openForReading(const std::string& path, Handle* file, FileKind* kind, uint64_t* size) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer that may never
  // come. Reads of a regular file do not heed the flag.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return systemReason(errno);
  struct stat st;
  if (fstat(fd, &st) != 0) {
    int error = errno;
    close(fd);
    return systemReason(error);
  }
  *file = fd;
  *kind = S_ISREG(st.st_mode) ? FileKind::RegularFile : S_ISDIR(st.st_mode) ? FileKind::Folder : FileKind::Other;
  *size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
  return "";
}

std::string SystemFileSystem::readSome(Handle file, char* into, size_t size, size_t* read) {
  for (;;) {
    ssize_t n = ::read(static_cast<int>(file), into, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return systemReason(errno);
    *read = static_cast<size_t>(n);
    return "";
  }
}

std::string SystemFileSystem::lockFolder(const std::string& folder, const std::function<void()>& beforeWaiting,
                                         Handle* lock) {
  // flock() on the folder's own descriptor.
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return systemReason(errno);
  int operation = LOCK_EX | LOCK_NB;
  while (flock(fd, operation) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK && operation != LOCK_EX) {
      beforeWaiting();
      operation = LOCK_EX;
      continue;
    }
    int error = errno;
    close(fd);
    return systemReason(error);
  }
  *lock = fd;
  return "";
}

void SystemFileSystem::unlockFolder(Handle lock) {
  // Closing the descriptor releases the lock.
  if (lock != kNoHandle) close(static_cast<int>(lock));
}

void SystemFileSystem::removePlainFilesIn(Handle lock, const std::string&,
                                          const std::function<bool(const std::string&)>& isStale) {
  // Through the locked descriptor: the folder listed is the one locked,
  // whatever its path has come to name since.
  const int folderFd = static_cast<int>(lock);
  int listFd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;
  DIR* dir = fdopendir(listFd);
  if (dir == nullptr) {
    close(listFd);
    return;
  }
  while (const dirent* entry = readdir(dir)) {
    struct stat st;
    if (isStale(entry->d_name) && fstatat(folderFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode))
      unlinkat(folderFd, entry->d_name, 0);
  }
  closedir(dir);
}

namespace os {

void removeFileWhileStopping(const char* path) { unlink(path); }

int holdStops() {
  sigset_t signals, old;
  sigemptyset(&signals);
  for (int signal : kStopSignals) sigaddset(&signals, signal);
  pthread_sigmask(SIG_BLOCK, &signals, &old);
  // The signals that were held already stay held at the release.
  int held = 0;
  for (size_t i = 0; i < std::size(kStopSignals); ++i)
    if (sigismember(&old, kStopSignals[i]) == 1) held |= 1 << i;
  return held;
}

void releaseStops(int held) {
  sigset_t signals;
  sigemptyset(&signals);
  for (size_t i = 0; i < std::size(kStopSignals); ++i)
    if ((held & (1 << i)) == 0) sigaddset(&signals, kStopSignals[i]);
  pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
}

void onStop(void (*stop)(int status)) {
  stopAction = stop;
  struct sigaction action {};
  action.sa_handler = stopOnSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : kStopSignals) sigaddset(&action.sa_mask, signal);
  for (int signal : kStopSignals) {
    struct sigaction old {};
    if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

void endProcess(int status) { _exit(status); }

}  // namespace os
