#include "app/platform.h"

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

#include <atomic>
#include <cctype>
#include <cstdio>
#include <vector>

#include "base/file_error.h"

namespace {

constexpr size_t kWriteBlock = 1 << 20;
// Writes of at least this many bytes bypass the buffer.
constexpr size_t kDirectWrite = 64 << 10;

// A temporary is named "." NAME followed by this; mkstemp fills in the Xs.
constexpr char kTemporarySuffix[] = ".XXXXXX";

// The signals that stop a run early; see removeListedFilesWhenStopped().
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::string systemReason(int error) { return strerror(error); }

// The name pattern of the temporaries of `path`, NUL-terminated for mkstemp.
std::vector<char> temporaryPattern(const std::string& path) {
  std::string pattern = folderOfPath(path) + "/." + nameOfPath(path) + kTemporarySuffix;
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  return name;
}

// A name of the temporaries' pattern of `path` that no file has, or "" when
// none can be found. Under the folder's lock it stays free.
std::string freeTemporaryName(const std::string& path) {
  std::vector<char> name = temporaryPattern(path);
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return "";
  close(fd);
  unlink(name.data());
  return name.data();
}

// The fault armed by injectFileFault: `countdown` calls of `operation` to go,
// the last of which fails; 0 when none is armed.
struct InjectedFault {
  FileOperation operation = FileOperation::Create;
  int countdown = 0;
  int error = 0;
};
InjectedFault injected;

// Whether this call of `operation` is the one to fail; sets errno when it is.
bool injectedFailure(FileOperation operation) {
  if (injected.countdown == 0 || injected.operation != operation) return false;
  if (--injected.countdown > 0) return false;
  errno = injected.error;
  return true;
}

// The states of an entry of the stop list.
enum StopSlotState : int { kSlotFree, kSlotFilling, kSlotListed, kSlotClaimed };

// The stop list: process-wide, because a signal handler can reach no other
// state; it is kept to this one place and only this file touches it.
struct StopList {
  std::atomic<int> state[kStopListSize];
  char path[kStopListSize][PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free atomics");
StopList stopList;

// Runs on whichever thread the signal reaches, at any moment of the run:
// only async-signal-safe calls. An entry is claimed before its path is
// read, so that the thread that listed it cannot reuse it meanwhile.
void removeListedFilesAndExit(int signal) {
  for (int i = 0; i < kStopListSize; ++i) {
    int listed = kSlotListed;
    if (stopList.state[i].compare_exchange_strong(listed, kSlotClaimed)) unlink(stopList.path[i]);
  }
  _exit(128 + signal);
}

int listForStop(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kStopListSize; ++i) {
    int free = kSlotFree;
    if (!stopList.state[i].compare_exchange_strong(free, kSlotFilling)) continue;
    memcpy(stopList.path[i], path.c_str(), path.size() + 1);
    stopList.state[i].store(kSlotListed, std::memory_order_release);
    return i;
  }
  return -1;
}

void unlistForStop(int slot) {
  if (slot < 0) return;
  // Fails only when a signal handler has claimed the entry, and the process
  // is ending: the entry is then left alone.
  int listed = kSlotListed;
  stopList.state[slot].compare_exchange_strong(listed, kSlotFree);
}

// Holds back the stop signals on this thread while it lives.
class StopSignalsHeld {
 public:
  StopSignalsHeld() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : kStopSignals) sigaddset(&signals, signal);
    pthread_sigmask(SIG_BLOCK, &signals, &old_);
  }
  ~StopSignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  sigset_t old_;
};

}  // namespace

void injectFileFault(FileOperation operation, int nth, int error) {
  injected = InjectedFault{operation, nth > 0 ? nth : 0, error};
}

void clearFileFault() { injected = InjectedFault{}; }

std::string executableFolder() {
  std::vector<char> buffer(PATH_MAX + 1);
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n < 0) throw FileError("find", "/proc/self/exe", systemReason(errno));
  std::string path(buffer.data(), static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return slash == 0 ? "" : ".";
  return path.substr(0, slash);
}

std::string folderOfPath(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string nameOfPath(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool fileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void removeFile(const std::string& path) {
  if ((injectedFailure(FileOperation::Remove) || unlink(path.c_str()) != 0) && errno != ENOENT)
    throw FileError("delete", path, systemReason(errno));
}

std::optional<std::string> readWholeFile(const std::string& path, size_t maxBytes, std::string* error) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer that may never
  // come; it is refused below as not a regular file. Reads of a regular
  // file do not heed the flag.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *error = systemReason(errno);
    return std::nullopt;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    *error = systemReason(errno);
    close(fd);
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = S_ISDIR(st.st_mode) ? "is a folder" : "not a regular file";
    close(fd);
    return std::nullopt;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    *error = "larger than " + std::to_string(maxBytes / (1 << 20)) + " MiB, more than any scenario needs";
    close(fd);
    return std::nullopt;
  }
  std::string content;
  content.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < content.size()) {
    ssize_t n = read(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = systemReason(errno);
      close(fd);
      return std::nullopt;
    }
    if (n == 0) break;  // the file shrank while being read
    done += static_cast<size_t>(n);
  }
  content.resize(done);
  close(fd);
  return content;
}

ReplacedFile::ReplacedFile(std::string path) : path_(std::move(path)) {
  std::vector<char> name = temporaryPattern(path_);
  {
    // A stop between the creation and the listing would leave the file.
    StopSignalsHeld held;
    fd_ = injectedFailure(FileOperation::Create) ? -1 : mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) throw FileError(path_, systemReason(errno));
    temp_path_ = name.data();
    stop_slot_ = listForStop(temp_path_);
  }
  // mkstemp creates the file private; give it the mode a new file would get.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd_, 0666 & ~mask);
  buffer_.reserve(kWriteBlock);
}

ReplacedFile::~ReplacedFile() {
  if (fd_ >= 0) close(fd_);
  dropTemporary();
}

void ReplacedFile::dropTemporary() {
  if (!temp_path_.empty()) unlink(temp_path_.c_str());
  if (!kept_path_.empty()) unlink(kept_path_.c_str());
  temp_path_.clear();
  kept_path_.clear();
  unlistForStop(stop_slot_);
  stop_slot_ = -1;
}

void ReplacedFile::fail(const std::string& reason) {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  dropTemporary();
  throw FileError(path_, reason);
}

void ReplacedFile::write(std::string_view bytes) {
  if (fd_ < 0) throw FileError(path_, "the file is already closed");
  // A large block (the binary writers hand over whole blocks) goes to the
  // file straight from the caller's memory: copying it into the buffer
  // first would only cost time. What is buffered goes before it.
  if (bytes.size() >= kDirectWrite) {
    flush();
    writeAll(bytes);
    return;
  }
  if (buffer_.size() + bytes.size() > kWriteBlock) flush();
  buffer_.append(bytes);
}

void ReplacedFile::writeAll(std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = injectedFailure(FileOperation::Write) ? -1 : ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(systemReason(errno));
    done += static_cast<size_t>(n);
  }
}

void ReplacedFile::writeAt(uint64_t offset, std::string_view bytes) {
  if (fd_ < 0) throw FileError(path_, "the file is already closed");
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = injectedFailure(FileOperation::Write)
                    ? -1
                    : pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(systemReason(errno));
    if (n == 0) fail("the file takes no more bytes");
    done += static_cast<size_t>(n);
  }
}

void ReplacedFile::flush() {
  writeAll(buffer_);
  buffer_.clear();
}

void ReplacedFile::finish() {
  if (fd_ < 0) throw FileError(path_, "the file is already closed");
  flush();
  // Decision: no fsync before the rename; the README says why.
  int fd = fd_;
  fd_ = -1;
  int closed = close(fd);
  if (injectedFailure(FileOperation::Close)) closed = -1;
  if (closed != 0) fail(systemReason(errno));
}

void ReplacedFile::keepEarlier() {
  struct stat st;
  target_existed_ = lstat(path_.c_str(), &st) == 0;
  if (!target_existed_) return;
  // Where the file system has no hard links the earlier file cannot be
  // kept, and a later failure in the set leaves this file new.
  kept_path_ = freeTemporaryName(path_);
  if (!kept_path_.empty() && link(path_.c_str(), kept_path_.c_str()) != 0) kept_path_.clear();
}

int ReplacedFile::place() {
  if (injectedFailure(FileOperation::Rename)) return errno;
  // A plain rename: ext4 forces the data of a file renamed over another to
  // disk before the rename is committed, so that a crash soon after leaves
  // the old file or the new one, not an empty one (see the README on sync).
  if (rename(temp_path_.c_str(), path_.c_str()) != 0) return errno;
  placed_ = true;
  return 0;
}

void ReplacedFile::undo() {
  if (!placed_) return;
  if (!kept_path_.empty()) {
    if (rename(kept_path_.c_str(), path_.c_str()) == 0) kept_path_.clear();
  } else if (!target_existed_) {
    rename(path_.c_str(), temp_path_.c_str());
  }
  placed_ = false;
}

void ReplacedFile::commit() {
  finish();
  if (int error = place(); error != 0) fail(systemReason(error));
  dropTemporary();
}

void replaceFileWith(const std::string& path, std::string_view content) {
  ReplacedFile file(path);
  file.write(content);
  file.commit();
}

ReplacedFileSet::~ReplacedFileSet() = default;

ReplacedFile& ReplacedFileSet::add(const std::string& path) {
  if (!files_.empty()) files_.back()->finish();
  files_.push_back(std::make_unique<ReplacedFile>(path));
  return *files_.back();
}

void ReplacedFileSet::commit() {
  if (files_.empty()) return;
  files_.back()->finish();
  // A stop during the renames would leave some files new and some old: the
  // signals wait until the set is in place, or back as it was, and stop the
  // process then.
  StopSignalsHeld held;
  // Everything but the renames themselves is done first, so that they
  // follow one another with nothing in between.
  for (const auto& file : files_) file->keepEarlier();
  for (size_t i = 0; i < files_.size(); ++i) {
    if (int error = files_[i]->place(); error != 0) {
      for (size_t j = i; j-- > 0;) files_[j]->undo();
      for (const auto& file : files_) file->dropTemporary();
      files_[i]->fail(systemReason(error));
    }
  }
  for (const auto& file : files_) file->dropTemporary();
  files_.clear();
}

namespace {

// Whether `entry` is named as a temporary of `name` is: "." NAME "." and
// six letters or digits, as mkstemp makes them.
bool isTemporaryOf(const std::string& entry, const std::string& name) {
  const size_t random = sizeof(kTemporarySuffix) - 1 - 1;
  if (entry.size() != 1 + name.size() + 1 + random || entry[0] != '.' || entry.compare(1, name.size(), name) != 0 ||
      entry[1 + name.size()] != '.')
    return false;
  for (size_t i = entry.size() - random; i < entry.size(); ++i)
    if (!isalnum(static_cast<unsigned char>(entry[i]))) return false;
  return true;
}

void removeStaleTemporaries(int folderFd, const std::vector<std::string>& names) {
  int listFd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;
  DIR* dir = fdopendir(listFd);
  if (dir == nullptr) {
    close(listFd);
    return;
  }
  while (const dirent* entry = readdir(dir)) {
    const std::string entryName = entry->d_name;
    bool stale = false;
    for (const std::string& name : names) stale = stale || isTemporaryOf(entryName, name);
    struct stat st;
    // Only plain files: a folder of that shape is not one of ours.
    if (stale && fstatat(folderFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      unlinkat(folderFd, entry->d_name, 0);
  }
  closedir(dir);
}

}  // namespace

FolderLock::FolderLock(const std::string& folder, const std::vector<std::string>& names, std::ostream* waitNote) {
  fd_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) throw FileError("lock", folder, systemReason(errno));
  int operation = LOCK_EX | LOCK_NB;
  while (flock(fd_, operation) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK && operation != LOCK_EX) {
      if (waitNote != nullptr)
        *waitNote << "scengen: waiting for another scengen run in " << folder << "\n" << std::flush;
      operation = LOCK_EX;
      continue;
    }
    int error = errno;
    close(fd_);
    fd_ = -1;
    throw FileError("lock", folder, systemReason(error));
  }
  removeStaleTemporaries(fd_, names);
}

FolderLock::~FolderLock() {
  // Closing the descriptor releases the lock.
  if (fd_ >= 0) close(fd_);
}

void removeListedFilesWhenStopped() {
  struct sigaction action {};
  action.sa_handler = removeListedFilesAndExit;
  sigemptyset(&action.sa_mask);
  for (int signal : kStopSignals) sigaddset(&action.sa_mask, signal);
  for (int signal : kStopSignals) {
    struct sigaction old {};
    if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

RemovedIfStopped::RemovedIfStopped(const std::string& path) : slot_(listForStop(path)) {}

RemovedIfStopped::~RemovedIfStopped() { unlistForStop(slot_); }
