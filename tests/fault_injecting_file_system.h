// A file system for tests that passes every call to the system's own and
// fails the calls a test chooses, with the errno value the system would give
// (a full disk, a read-only folder, a rename onto a folder...). It can also
// cut every write short, as the system may, and it logs the calls it sees.
// A command handed one works on real files in a real folder, so that a test
// checks what the folder holds after the fault.
#ifndef SCENGEN_TESTS_FAULT_INJECTING_FILE_SYSTEM_H_
#define SCENGEN_TESTS_FAULT_INJECTING_FILE_SYSTEM_H_

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"

// The operations a test can make fail, one for each kind of call.
enum class FileOperation {
  Create,  // createTemporary
  Write,   // writeSome and writeSomeAt alike
  Close,   // closeFile of a file created for writing (a read's close tells nothing)
  Rename,  // renameReplacing
  Link,    // hardLink
  Remove,  // removeFile
  Open,    // openForReading
  Read,    // readSome
  Lock,    // lockFolder
};

// "Create", "Write"...: for test traces.
const char* fileOperationName(FileOperation operation);

// One call as the fake saw it: the operation and the path it concerns (the
// temporary created, written or closed, the target of a rename, the file a
// link is made to, the file removed, opened or read, the folder locked).
struct FileCall {
  FileOperation operation;
  std::string path;
};

class FaultInjectingFileSystem : public FileSystem {
 public:
  // The `nth` call (1 for the next one) of `operation` from now on fails
  // with the errno value `error`, once, without reaching the system; with
  // `onPath`, only calls concerning that path are counted. One fault is
  // armed at a time: arming one replaces the last.
  void failCall(FileOperation operation, int nth, int error, const std::string& onPath = "");

  // Every write from now on hands the system at most `bytes` bytes (0: no
  // limit), as a system may take fewer than it was given.
  void limitWrites(size_t bytes);

  // Every call seen so far, failed ones included, in order.
  std::vector<FileCall> calls() const;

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

 private:
  // Logs the call; returns the reason it fails with, or "" when it is to
  // reach the system.
  std::string see(FileOperation operation, const std::string& path);
  // The path of a file opened here for writing, or for reading when
  // `reading`; "" for another handle.
  std::string pathOf(Handle file, bool reading = false) const;
  // The part of `bytes` a write hands the system under the write limit.
  std::string_view limited(std::string_view bytes) const;

  SystemFileSystem system_;
  mutable std::mutex mutex_;  // the compile may write from a second thread
  FileOperation armed_operation_ = FileOperation::Create;
  int countdown_ = 0;  // calls to go until the armed one; 0 when none is armed
  int error_ = 0;
  std::string armed_path_;
  size_t write_limit_ = 0;
  std::map<Handle, std::string> written_files_;  // open files created for writing
  std::map<Handle, std::string> read_files_;     // open files opened for reading
  std::vector<FileCall> calls_;
};

#endif  // SCENGEN_TESTS_FAULT_INJECTING_FILE_SYSTEM_H_
