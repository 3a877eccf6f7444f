// The platform layer's contracts, the same on every system; what the system
// does for them is asked of the FileSystem handed in, and for stops of
// base/platform_os.h.
#include "base/platform.h"

#include <atomic>
#include <cctype>
#include <cstring>
#include <vector>

#include "base/file_error.h"
#include "base/platform_os.h"

namespace {

constexpr size_t kWriteBlock = 1 << 20;
// Writes of at least this many bytes bypass the buffer.
constexpr size_t kDirectWrite = 64 << 10;

// A temporary of a file NAME is named "." NAME "." and random letters or
// digits (FileSystem::createTemporary), in the file's folder.
std::string temporaryPrefix(const std::string& path) {
  return folderOfPath(path) + pathSeparator() + "." + nameOfPath(path) + ".";
}

// A name of the temporaries' pattern of `path` that no file has, or "" when
// none can be found. Under the folder's lock it stays free.
std::string freeTemporaryName(FileSystem& fileSystem, const std::string& path) {
  FileSystem::Handle file = FileSystem::kNoHandle;
  std::string name;
  if (!fileSystem.createTemporary(temporaryPrefix(path), &file, &name).empty()) return "";
  fileSystem.closeFile(file);
  fileSystem.removeFile(name);
  return name;
}

// The states of an entry of the stop list.
enum StopSlotState : int { kSlotFree, kSlotFilling, kSlotListed, kSlotClaimed };

// The longest path the stop list keeps, with its NUL.
constexpr size_t kStopPathBytes = 4096;

// The stop list: process-wide, because a signal handler can reach no other
// state; it is kept to this one place and only this file touches it.
struct StopList {
  std::atomic<int> state[kStopListSize];
  char path[kStopListSize][kStopPathBytes];
};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free atomics");
StopList stopList;

// Runs on whichever thread the stop reaches, at any moment of the run:
// only async-signal-safe calls. An entry is claimed before its path is
// read, so that the thread that listed it cannot reuse it meanwhile.
void removeListedFilesAndEnd(int status) {
  for (int i = 0; i < kStopListSize; ++i) {
    int listed = kSlotListed;
    if (stopList.state[i].compare_exchange_strong(listed, kSlotClaimed)) os::removeFileWhileStopping(stopList.path[i]);
  }
  os::endProcess(status);
}

int listForStop(const std::string& path) {
  if (path.size() >= kStopPathBytes) return -1;
  for (int i = 0; i < kStopListSize; ++i) {
    int free = kSlotFree;
    if (!stopList.state[i].compare_exchange_strong(free, kSlotFilling)) continue;
    std::memcpy(stopList.path[i], path.c_str(), path.size() + 1);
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

// Holds back the stops on this thread while it lives.
class StopSignalsHeld {
 public:
  StopSignalsHeld() : held_(os::holdStops()) {}
  ~StopSignalsHeld() { os::releaseStops(held_); }
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  int held_;
};

}  // namespace

std::string folderOfPath(const std::string& path) {
  const size_t root = pathRootLength(path);
  size_t separator = path.size();
  while (separator > root && !isPathSeparator(path[separator - 1])) --separator;
  if (separator <= root) return root == 0 ? "." : path.substr(0, root);
  return path.substr(0, separator - 1);
}

std::string nameOfPath(const std::string& path) {
  size_t start = path.size();
  const size_t root = pathRootLength(path);
  while (start > root && !isPathSeparator(path[start - 1])) --start;
  return path.substr(start);
}

void removeFile(FileSystem& fileSystem, const std::string& path) {
  if (std::string reason = fileSystem.removeFile(path); !reason.empty()) throw FileError("delete", path, reason);
}

std::optional<std::string> readWholeFile(FileSystem& fileSystem, const std::string& path, size_t maxBytes,
                                         std::string* error) {
  using FileKind = FileSystem::FileKind;
  FileSystem::Handle file = FileSystem::kNoHandle;
  FileKind kind = FileKind::Other;
  uint64_t size = 0;
  if (std::string reason = fileSystem.openForReading(path, &file, &kind, &size); !reason.empty()) {
    *error = reason;
    return std::nullopt;
  }
  std::string content, reason;
  if (kind == FileKind::Folder) {
    reason = "is a folder";
  } else if (kind != FileKind::RegularFile) {
    reason = "not a regular file";
  } else if (size > maxBytes) {
    reason = "larger than " + std::to_string(maxBytes / (1 << 20)) + " MiB, more than any scenario needs";
  } else {
    content.resize(static_cast<size_t>(size));
    size_t done = 0;
    while (done < content.size()) {
      size_t read = 0;
      reason = fileSystem.readSome(file, content.data() + done, content.size() - done, &read);
      // At 0 the file shrank while being read.
      if (!reason.empty() || read == 0) break;
      done += read;
    }
    content.resize(done);
  }
  fileSystem.closeFile(file);
  if (!reason.empty()) {
    *error = reason;
    return std::nullopt;
  }
  return content;
}

ReplacedFile::ReplacedFile(FileSystem& fileSystem, std::string path)
    : file_system_(fileSystem), path_(std::move(path)) {
  {
    // A stop between the creation and the listing would leave the file.
    StopSignalsHeld held;
    std::string reason = file_system_.createTemporary(temporaryPrefix(path_), &file_, &temp_path_);
    if (!reason.empty()) throw FileError(path_, reason);
    stop_slot_ = listForStop(temp_path_);
  }
  buffer_.reserve(kWriteBlock);
}

ReplacedFile::~ReplacedFile() {
  if (file_ != FileSystem::kNoHandle) file_system_.closeFile(file_);
  dropTemporary();
}

void ReplacedFile::dropTemporary() {
  if (!temp_path_.empty()) file_system_.removeFile(temp_path_);
  if (!kept_path_.empty()) file_system_.removeFile(kept_path_);
  temp_path_.clear();
  kept_path_.clear();
  unlistForStop(stop_slot_);
  stop_slot_ = -1;
}

void ReplacedFile::fail(const std::string& reason) {
  if (file_ != FileSystem::kNoHandle) file_system_.closeFile(file_);
  file_ = FileSystem::kNoHandle;
  dropTemporary();
  throw FileError(path_, reason);
}

void ReplacedFile::write(std::string_view bytes) {
  if (file_ == FileSystem::kNoHandle) throw FileError(path_, "the file is already closed");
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
    size_t written = 0;
    if (std::string reason = file_system_.writeSome(file_, bytes.substr(done), &written); !reason.empty()) fail(reason);
    if (written == 0) fail("the file takes no more bytes");
    done += written;
  }
}

void ReplacedFile::writeAt(uint64_t offset, std::string_view bytes) {
  if (file_ == FileSystem::kNoHandle) throw FileError(path_, "the file is already closed");
  size_t done = 0;
  while (done < bytes.size()) {
    size_t written = 0;
    std::string reason = file_system_.writeSomeAt(file_, bytes.substr(done), offset + done, &written);
    if (!reason.empty()) fail(reason);
    if (written == 0) fail("the file takes no more bytes");
    done += written;
  }
}

void ReplacedFile::flush() {
  writeAll(buffer_);
  buffer_.clear();
}

void ReplacedFile::finish() {
  if (file_ == FileSystem::kNoHandle) throw FileError(path_, "the file is already closed");
  flush();
  // Decision: no fsync before the rename; the README says why.
  const FileSystem::Handle file = file_;
  file_ = FileSystem::kNoHandle;
  if (std::string reason = file_system_.closeFile(file); !reason.empty()) fail(reason);
}

void ReplacedFile::keepEarlier() {
  target_existed_ = somethingAt(path_);
  if (!target_existed_) return;
  // Where the file system has no hard links the earlier file cannot be
  // kept, and a later failure in the set leaves this file new.
  kept_path_ = freeTemporaryName(file_system_, path_);
  if (!kept_path_.empty() && !file_system_.hardLink(path_, kept_path_).empty()) kept_path_.clear();
}

std::string ReplacedFile::place() {
  std::string reason = file_system_.renameReplacing(temp_path_, path_);
  if (reason.empty()) placed_ = true;
  return reason;
}

void ReplacedFile::undo() {
  if (!placed_) return;
  if (!kept_path_.empty()) {
    if (file_system_.renameReplacing(kept_path_, path_).empty()) kept_path_.clear();
  } else if (!target_existed_) {
    file_system_.renameReplacing(path_, temp_path_);
  }
  placed_ = false;
}

void ReplacedFile::commit() {
  finish();
  if (std::string reason = place(); !reason.empty()) fail(reason);
  dropTemporary();
}

void replaceFileWith(FileSystem& fileSystem, const std::string& path, std::string_view content) {
  ReplacedFile file(fileSystem, path);
  file.write(content);
  file.commit();
}

ReplacedFileSet::~ReplacedFileSet() = default;

ReplacedFile& ReplacedFileSet::add(const std::string& path) {
  if (!files_.empty()) files_.back()->finish();
  files_.push_back(std::make_unique<ReplacedFile>(file_system_, path));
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
    if (std::string reason = files_[i]->place(); !reason.empty()) {
      for (size_t j = i; j-- > 0;) files_[j]->undo();
      for (const auto& file : files_) file->dropTemporary();
      files_[i]->fail(reason);
    }
  }
  for (const auto& file : files_) file->dropTemporary();
  files_.clear();
}

namespace {

// Whether `entry` is named as a temporary of `name` is: "." NAME "." and
// six letters or digits, as FileSystem::createTemporary makes them.
bool isTemporaryOf(const std::string& entry, const std::string& name) {
  const size_t random = FileSystem::kTemporaryRandomLength;
  if (entry.size() != 1 + name.size() + 1 + random || entry[0] != '.' || entry.compare(1, name.size(), name) != 0 ||
      entry[1 + name.size()] != '.')
    return false;
  for (size_t i = entry.size() - random; i < entry.size(); ++i)
    if (!isalnum(static_cast<unsigned char>(entry[i]))) return false;
  return true;
}

}  // namespace

FolderLock::FolderLock(FileSystem& fileSystem, const std::string& folder, const std::vector<std::string>& names,
                       std::ostream* waitNote)
    : file_system_(fileSystem) {
  std::string reason = file_system_.lockFolder(
      folder,
      [&] {
        if (waitNote != nullptr)
          *waitNote << "scengen: waiting for another scengen run in " << folder << "\n" << std::flush;
      },
      &lock_);
  if (!reason.empty()) throw FileError("lock", folder, reason);
  file_system_.removePlainFilesIn(lock_, folder, [&names](const std::string& entry) {
    for (const std::string& name : names)
      if (isTemporaryOf(entry, name)) return true;
    return false;
  });
}

FolderLock::~FolderLock() { file_system_.unlockFolder(lock_); }

void removeListedFilesWhenStopped() { os::onStop(removeListedFilesAndEnd); }

std::thread startThreadWithoutStops(std::function<void()> work) {
  // A new thread starts with the stops its parent holds back, and keeps
  // holding them back.
  StopSignalsHeld held;
  return std::thread(std::move(work));
}

RemovedIfStopped::RemovedIfStopped(const std::string& path) : slot_(listForStop(path)) {}

RemovedIfStopped::~RemovedIfStopped() { unlistForStop(slot_); }
