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

#endif  // SCENGEN_APP_PLATFORM_H_
