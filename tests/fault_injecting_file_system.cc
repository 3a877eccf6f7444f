/*
 * Wraps the system's file system, logging each call and making one armed call fail with the text
 * of a chosen errno value before it reaches the system. Each forwarding method first hands its
 * operation and path to see(), which appends the call to the log and counts down the armed fault;
 * a call goes on to the system only when see() returns "". Handles created or opened here are
 * mapped to their paths, so that writes, reads and closes can be logged and matched by path.
 * Closing a file drops its mapping. One mutex guards all of this state.
 */
#include "tests/fault_injecting_file_system.h"

#include <string.h>

#include <algorithm>

const char* fileOperationName(FileOperation operation) {
  switch (operation) {
    case FileOperation::Create: return "Create";
    case FileOperation::Write: return "Write";
    case FileOperation::Close: return "Close";
    case FileOperation::Rename: return "Rename";
    case FileOperation::Link: return "Link";
    case FileOperation::Remove: return "Remove";
    case FileOperation::Open: return "Open";
    case FileOperation::Read: return "Read";
    case FileOperation::Lock: return "Lock";
  }
  return "?";
}

void FaultInjectingFileSystem::failCall(FileOperation operation, int nth, int error, const std::string& onPath) {
  std::lock_guard<std::mutex> hold(mutex_);
  armed_operation_ = operation;
  // A negative or zero nth leaves countdown_ at 0, which arms nothing.
  countdown_ = std::max(nth, 0);
  error_ = error;
  armed_path_ = onPath;
}

void FaultInjectingFileSystem::limitWrites(size_t bytes) {
  std::lock_guard<std::mutex> hold(mutex_);
  write_limit_ = bytes;
}

std::vector<FileCall> FaultInjectingFileSystem::calls() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return calls_;
}

std::string FaultInjectingFileSystem::see(FileOperation operation, const std::string& path) {
  std::lock_guard<std::mutex> hold(mutex_);
  calls_.push_back({operation, path});
  // Example: failCall(Write, 2, ENOSPC) sets countdown_ to 2. The first write lowers it to 1 and
  // passes. The second lowers it to 0 and returns strerror(ENOSPC). Later writes find countdown_
  // at 0 and pass.
  if (countdown_ == 0 || operation != armed_operation_) return "";
  // With an armed path, calls on other paths are logged but do not count toward the fault.
  if (!armed_path_.empty() && path != armed_path_) return "";
  if (--countdown_ > 0) return "";
  return strerror(error_);
}

std::string FaultInjectingFileSystem::pathOf(Handle file, bool reading) const {
  std::lock_guard<std::mutex> hold(mutex_);
  const std::map<Handle, std::string>& files = reading ? read_files_ : written_files_;
  auto found = files.find(file);
  return found == files.end() ? "" : found->second;
}

std::string_view FaultInjectingFileSystem::limited(std::string_view bytes) const {
  std::lock_guard<std::mutex> hold(mutex_);
  // A limit above the size of bytes hands over all of it, since substr stops at the end.
  return write_limit_ == 0 ? bytes : bytes.substr(0, write_limit_);
}

std::string FaultInjectingFileSystem::createTemporary(const std::string& prefix, Handle* handle, std::string* path) {
  // An injected Create failure returns before the system is called, so handle and path stay unset
  // and nothing is added to written_files_.
  if (std::string reason = see(FileOperation::Create, prefix); !reason.empty()) return reason;
  std::string reason = system_.createTemporary(prefix, handle, path);
  if (reason.empty()) {
    std::lock_guard<std::mutex> hold(mutex_);
    written_files_[*handle] = *path;
  }
  return reason;
}

std::string FaultInjectingFileSystem::writeSome(Handle file, std::string_view bytes, size_t* written) {
  // A handle not created here maps to "", so its writes are logged with an empty path and never
  // match an armed path.
  if (std::string reason = see(FileOperation::Write, pathOf(file)); !reason.empty()) return reason;
  return system_.writeSome(file, limited(bytes), written);
}

std::string FaultInjectingFileSystem::writeSomeAt(Handle file, std::string_view bytes, uint64_t offset,
                                                  size_t* written) {
  if (std::string reason = see(FileOperation::Write, pathOf(file)); !reason.empty()) return reason;
  return system_.writeSomeAt(file, limited(bytes), offset, written);
}

std::string FaultInjectingFileSystem::closeFile(Handle file) {
  const std::string path = pathOf(file);
  {
    std::lock_guard<std::mutex> hold(mutex_);
    read_files_.erase(file);
    written_files_.erase(file);
  }
  // Only handles from createTemporary reach see(): closes of files opened for reading, or of
  // unknown handles, are neither logged nor failed, because read_files_ is not looked up here.
  if (path.empty()) return system_.closeFile(file);
  // The file is closed either way: a failed close still gives up its handle.
  std::string reason = system_.closeFile(file);
  // The injected reason takes precedence over whatever the real close returned.
  if (std::string injected = see(FileOperation::Close, path); !injected.empty()) return injected;
  return reason;
}

std::string FaultInjectingFileSystem::renameReplacing(const std::string& from, const std::string& to) {
  // Rename faults match on the target path, while hardLink matches on the source.
  if (std::string reason = see(FileOperation::Rename, to); !reason.empty()) return reason;
  return system_.renameReplacing(from, to);
}

std::string FaultInjectingFileSystem::hardLink(const std::string& from, const std::string& to) {
  if (std::string reason = see(FileOperation::Link, from); !reason.empty()) return reason;
  return system_.hardLink(from, to);
}

std::string FaultInjectingFileSystem::removeFile(const std::string& path) {
  if (std::string reason = see(FileOperation::Remove, path); !reason.empty()) return reason;
  return system_.removeFile(path);
}

std::string FaultInjectingFileSystem::openForReading(const std::string& path, Handle* file, FileKind* kind,
                                                     uint64_t* size) {
  if (std::string reason = see(FileOperation::Open, path); !reason.empty()) return reason;
  std::string reason = system_.openForReading(path, file, kind, size);
  if (reason.empty()) {
    std::lock_guard<std::mutex> hold(mutex_);
    read_files_[*file] = path;
  }
  return reason;
}

std::string FaultInjectingFileSystem::readSome(Handle file, char* into, size_t size, size_t* read) {
  // Reads look up the path recorded by openForReading, not by createTemporary.
  if (std::string reason = see(FileOperation::Read, pathOf(file, true)); !reason.empty()) return reason;
  return system_.readSome(file, into, size, read);
}

std::string FaultInjectingFileSystem::lockFolder(const std::string& folder, const std::function<void()>& beforeWaiting,
                                                 Handle* lock) {
  if (std::string reason = see(FileOperation::Lock, folder); !reason.empty()) return reason;
  return system_.lockFolder(folder, beforeWaiting, lock);
}

// Unlocking and stale-file removal go straight to the system, with no log entry and no fault.
void FaultInjectingFileSystem::unlockFolder(Handle lock) { system_.unlockFolder(lock); }

void FaultInjectingFileSystem::removePlainFilesIn(Handle lock, const std::string& folder,
                                                  const std::function<bool(const std::string&)>& isStale) {
  system_.removePlainFilesIn(lock, folder, isStale);
}
