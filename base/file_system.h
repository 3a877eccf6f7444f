// The file system as the program asks of it: the few operations on files
// and folders that every command builds its writes, reads and locks from
// (base/platform.h). Every command is handed one; the program hands each the
// system's own (SystemFileSystem), and a test may hand another that fails
// chosen calls. Paths are UTF-8. An operation that can fail returns the
// system's reason in words, "" meaning success.
#ifndef SCENGEN_BASE_FILE_SYSTEM_H_
#define SCENGEN_BASE_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class FileSystem {
 public:
  // An open file or a held folder lock: a descriptor on POSIX, a HANDLE on
  // Windows; kNoHandle for none (-1 is also INVALID_HANDLE_VALUE).
  using Handle = std::intptr_t;
  static constexpr Handle kNoHandle = -1;

  // The letters or digits a new temporary's name ends in.
  static constexpr size_t kTemporaryRandomLength = 6;

  // What a path opened for reading is.
  enum class FileKind { RegularFile, Folder, Other };

  virtual ~FileSystem() = default;

  // Creates a new empty file named `prefix` followed by
  // kTemporaryRandomLength letters or digits that no file has, open for
  // writing, with the access rights a new file gets; sets `handle` and
  // `path`. `prefix` is a path.
  virtual std::string createTemporary(const std::string& prefix, Handle* handle, std::string* path) = 0;

  // Writes up to all of `bytes` at the file's sequential position, which
  // moves past them; sets `written` (more than 0 on success). A write that
  // a signal interrupts is made again, not reported.
  virtual std::string writeSome(Handle file, std::string_view bytes, size_t* written) = 0;

  // Writes up to all of `bytes` at `offset`, leaving the sequential
  // position where it was; sets `written` (0 when the file takes no more).
  virtual std::string writeSomeAt(Handle file, std::string_view bytes, uint64_t offset, size_t* written) = 0;

  // Closes a file opened here; what the close reports is the last word on
  // whether its bytes were written.
  virtual std::string closeFile(Handle file) = 0;

  // Renames `from` to `to`, replacing a file `to` whole, in one step: `to`
  // is always the one file or the other.
  virtual std::string renameReplacing(const std::string& from, const std::string& to) = 0;

  // Gives the file `from` the second name `to` (a hard link).
  virtual std::string hardLink(const std::string& from, const std::string& to) = 0;

  // Deletes a file; a missing file counts as deleted.
  virtual std::string removeFile(const std::string& path) = 0;

  // Opens `path` for reading, a folder too, without waiting for a writer
  // (a FIFO opens at once); sets `file`, its `kind` and, for a regular
  // file, its `size` in bytes. The file is closed with closeFile.
  virtual std::string openForReading(const std::string& path, Handle* file, FileKind* kind, uint64_t* size) = 0;

  // Reads up to `size` bytes into `into`; sets `read` (0 at the end).
  virtual std::string readSome(Handle file, char* into, size_t size, size_t* read) = 0;

  // Takes the exclusive lock of `folder` that no file stands for, waiting
  // without a time limit while another process holds it; `beforeWaiting`
  // runs once when it must wait. The system releases the lock when the
  // process ends, however it ends.
  virtual std::string lockFolder(const std::string& folder, const std::function<void()>& beforeWaiting,
                                 Handle* lock) = 0;

  // Releases a lock taken by lockFolder.
  virtual void unlockFolder(Handle lock) = 0;

  // Deletes, from the folder locked by `lock` at `folder`, the plain files
  // (no folder, no link) whose names `isStale` accepts; best effort.
  virtual void removePlainFilesIn(Handle lock, const std::string& folder,
                                  const std::function<bool(const std::string&)>& isStale) = 0;
};

// The system's own file system. It keeps no state: any number may exist.
// Its operations are defined in base/platform_posix.cc and
// base/platform_windows.cc, one source for each system.
class SystemFileSystem final : public FileSystem {
 public:
  std::string createTemporary(const std::string& prefix, Handle* handle, std::string* path) override;
  std::string writeSome(Handle file, std::string_view bytes, size_t* written) override;
  std::string writeSomeAt(Handle file, std::string_view bytes, uint64_t offset, size_t* written) override;
  std::string closeFile(Handle file) override;
  std::string renameReplacing(const std::string& from, const std::string& to) override;
  std::string hardLink(const std::string& from, const std::string& to) override;
  std::string removeFile(const std::string& path) override;
  std::string openForReading(const std::string& path, Handle* file, FileKind* kind, uint64_t* size) override;
  std::string readSome(Handle file, char* into, size_t size, size_t* read) override;
  std::string lockFolder(const std::string& folder, const std::function<void()>& beforeWaiting, Handle* lock) override;
  void unlockFolder(Handle lock) override;
  void removePlainFilesIn(Handle lock, const std::string& folder,
                          const std::function<bool(const std::string&)>& isStale) override;
};

#endif  // SCENGEN_BASE_FILE_SYSTEM_H_
