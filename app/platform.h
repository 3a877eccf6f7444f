// The platform layer: the few file-system operations the run needs, on POSIX.
#ifndef SCENGEN_APP_PLATFORM_H_
#define SCENGEN_APP_PLATFORM_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "app/byte_sink.h"

// The folder of the running executable, as the kernel reports it, without a
// trailing separator. Throws FileError when it cannot be found.
std::string executableFolder();

bool isFolder(const std::string& path);
bool fileExists(const std::string& path);

// Deletes a file; a missing file is not an error. Throws FileError.
void removeFile(const std::string& path);

// Reads a whole file. Returns nullopt and sets `error` when the file cannot
// be read or is larger than `maxBytes`.
std::optional<std::string> readWholeFile(const std::string& path, size_t maxBytes, std::string* error);

// The replace rule: the new content goes to a temporary file in the same
// folder, which is renamed over the target by commit(). Until then the old
// file stays whole; a file is always either the old one or the new one,
// never a mix or a truncation. Every write and the close are checked; on any
// failure, or when destroyed without commit(), the temporary is removed.
// Writes are buffered into large blocks.
class ReplacedFile : public ByteSink {
 public:
  // Creates the temporary file. Throws FileError naming `path`.
  explicit ReplacedFile(std::string path);
  ~ReplacedFile() override;
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;

  void write(std::string_view bytes) override;
  bool canWriteAt() const override { return true; }
  // Written at once, with pwrite, apart from the buffered sequence.
  void writeAt(uint64_t offset, std::string_view bytes) override;
  // Flushes, closes and renames over the target. Throws FileError.
  void commit();

 private:
  void flush();
  void writeAll(std::string_view bytes);
  void fail(const std::string& reason);

  std::string path_;
  std::string temp_path_;
  int fd_ = -1;
  std::string buffer_;
  bool committed_ = false;
};

// Replaces `path` whole with `content`.
void replaceFileWith(const std::string& path, std::string_view content);

// Holds an exclusive lock on a folder while it lives, so that runs into the
// same folder follow one another instead of working on each other's files.
// The lock is flock() on the folder's own descriptor: no lock file is left
// behind, and the system releases it when the process ends, however it ends.
// Waits while another process holds the lock. Throws FileError when the
// folder cannot be opened or locked.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

// The file operations of this layer that a test can make fail.
enum class FileOperation {
  Create,  // creating the temporary of a ReplacedFile
  Write,   // one write(2) into it
  Close,   // its close before the rename
  Rename,  // the rename over the target
  Remove,  // removeFile
};

// Test hook: the `nth` call (1 for the next one) of `operation` from now on
// fails with the errno value `error` instead of reaching the system, once;
// the calls before it run as usual. One fault is armed at a time; arming one
// replaces the last. The run itself never arms one.
void injectFileFault(FileOperation operation, int nth, int error);
// Disarms the injected fault, if it has not fired yet.
void clearFileFault();

#endif  // SCENGEN_APP_PLATFORM_H_
