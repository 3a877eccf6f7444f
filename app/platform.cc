#include "app/platform.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "app/file_error.h"

namespace {

constexpr size_t kWriteBlock = 1 << 20;
// Writes of at least this many bytes bypass the buffer.
constexpr size_t kDirectWrite = 64 << 10;

std::string systemReason(int error) { return strerror(error); }

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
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
  std::string pattern = folderOf(path_) + "/." + baseName(path_) + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd_ = injectedFailure(FileOperation::Create) ? -1 : mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) throw FileError(path_, systemReason(errno));
  temp_path_ = name.data();
  // mkstemp creates the file private; give it the mode a new file would get.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd_, 0666 & ~mask);
  buffer_.reserve(kWriteBlock);
}

ReplacedFile::~ReplacedFile() {
  if (!committed_) {
    if (fd_ >= 0) close(fd_);
    if (!temp_path_.empty()) unlink(temp_path_.c_str());
  }
}

void ReplacedFile::fail(const std::string& reason) {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  unlink(temp_path_.c_str());
  temp_path_.clear();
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

void ReplacedFile::commit() {
  if (fd_ < 0) throw FileError(path_, "the file is already closed");
  flush();
  int fd = fd_;
  fd_ = -1;
  int closed = close(fd);
  if (injectedFailure(FileOperation::Close)) closed = -1;
  if (closed != 0) {
    int error = errno;
    unlink(temp_path_.c_str());
    temp_path_.clear();
    throw FileError(path_, systemReason(error));
  }
  if (injectedFailure(FileOperation::Rename) || rename(temp_path_.c_str(), path_.c_str()) != 0) {
    int error = errno;
    unlink(temp_path_.c_str());
    temp_path_.clear();
    throw FileError(path_, systemReason(error));
  }
  committed_ = true;
}

void replaceFileWith(const std::string& path, std::string_view content) {
  ReplacedFile file(path);
  file.write(content);
  file.commit();
}

FolderLock::FolderLock(const std::string& folder) {
  fd_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) throw FileError("lock", folder, systemReason(errno));
  while (flock(fd_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    int error = errno;
    close(fd_);
    fd_ = -1;
    throw FileError("lock", folder, systemReason(error));
  }
}

FolderLock::~FolderLock() {
  // Closing the descriptor releases the lock.
  if (fd_ >= 0) close(fd_);
}
