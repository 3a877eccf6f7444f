// The platform layer: the few file-system and process operations the run
// needs, on POSIX and on Windows. The writes, reads and locks are built
// from the FileSystem they are handed (base/file_system.h); what differs
// between the systems is in one source for each system.
#ifndef SCENGEN_BASE_PLATFORM_H_
#define SCENGEN_BASE_PLATFORM_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/byte_sink.h"
#include "base/file_system.h"

// The folder of the running executable, as the kernel reports it, without a
// trailing separator. Throws FileError when it cannot be found.
std::string executableFolder();

// The folder part of a path: "." for a bare name, the root for a name in
// the root ("/"; on Windows also "C:\", "\\server\share\" and "C:").
std::string folderOfPath(const std::string& path);
// The name part of a path, after its last separator or its root.
std::string nameOfPath(const std::string& path);

// Whether `c` separates the folders of a path: "/", on Windows "\" too.
bool isPathSeparator(char c);
// The separator put between a folder and a name: "/", on Windows "\".
char pathSeparator();
// The length of the root that begins `path`, and that keeps its separator:
// 1 for "/" (and on Windows "\"), on Windows 2 for "C:", 3 for "C:\", and
// "\\server\share\" whole; 0 for a relative path.
size_t pathRootLength(const std::string& path);

bool isFolder(const std::string& path);
bool fileExists(const std::string& path);
// Whether anything at all is at `path`: a file, a folder, a link (even one
// that leads nowhere), or something the system will not tell about.
bool somethingAt(const std::string& path);
// Whether the two paths reach one file or folder, by the same spelling or
// another, or as two hard links. False when either cannot be reached.
bool sameFile(const std::string& a, const std::string& b);

// Deletes a file; a missing file is not an error. Throws FileError.
void removeFile(FileSystem& fileSystem, const std::string& path);

// Reads a whole file. Returns nullopt and sets `error` when the file cannot
// be read or is larger than `maxBytes`.
std::optional<std::string> readWholeFile(FileSystem& fileSystem, const std::string& path, size_t maxBytes,
                                         std::string* error);

// The replace rule: the new content goes to a temporary file in the same
// folder, named "." NAME ".XXXXXX", which is renamed over the target by
// commit(). Until then the old file stays whole; a file is always either the
// old one or the new one, never a mix or a truncation. Every write and the
// close are checked; on any failure, or when destroyed without commit(), the
// temporary is removed. While it exists the temporary is on the stop list
// (below). Writes are buffered into large blocks.
class ReplacedFile : public ByteSink {
 public:
  // Creates the temporary file in `fileSystem`, which must outlive this.
  // Throws FileError naming `path`.
  ReplacedFile(FileSystem& fileSystem, std::string path);
  ~ReplacedFile() override;
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;

  void write(std::string_view bytes) override;
  bool canWriteAt() const override { return true; }
  // Written at once, at its place, apart from the buffered sequence.
  void writeAt(uint64_t offset, std::string_view bytes) override;
  // Flushes, closes and renames over the target. Throws FileError.
  void commit();

 private:
  friend class ReplacedFileSet;
  void flush();
  void writeAll(std::string_view bytes);
  [[noreturn]] void fail(const std::string& reason);
  // Flushes and closes the temporary, which stays until it is placed.
  void finish();
  // Gives the earlier file, if there is one, a second name of the
  // temporaries' pattern, so that undo() can put it back after place().
  void keepEarlier();
  // Renames the finished temporary over the target. Returns the system's
  // reason when it fails, or "".
  std::string place();
  // Puts back what place() replaced, where it can; best effort.
  void undo();
  // Removes the temporary and the earlier file's second name, if they exist.
  void dropTemporary();

  FileSystem& file_system_;
  std::string path_;
  std::string temp_path_;
  std::string kept_path_;                            // the earlier file's second name, or ""
  bool target_existed_ = false;                      // as keepEarlier() found it
  FileSystem::Handle file_ = FileSystem::kNoHandle;  // the temporary, while it is open
  int stop_slot_ = -1;                               // the temporary's entry on the stop list, or -1
  std::string buffer_;
  bool placed_ = false;
};

// Replaces `path` whole with `content`.
void replaceFileWith(FileSystem& fileSystem, const std::string& path, std::string_view content);

// Files that belong together, replaced together: each is written to its
// temporary first, and only when all are complete does commit() rename them
// over their targets, one right after the other. If any of them fails,
// before or during the renames, none stays renamed, every temporary is
// removed and the folder holds the earlier files whole (a rename that fails
// after others is undone only where the file system has hard links, which
// keep the earlier files until the set is in place). Files are written one
// after the other: adding a file finishes the one added before it.
class ReplacedFileSet {
 public:
  // The files are written into `fileSystem`, which must outlive this.
  explicit ReplacedFileSet(FileSystem& fileSystem) : file_system_(fileSystem) {}
  ~ReplacedFileSet();
  ReplacedFileSet(const ReplacedFileSet&) = delete;
  ReplacedFileSet& operator=(const ReplacedFileSet&) = delete;

  // Starts the next file of the set, replacing `path`. Throws FileError
  // naming the file that failed (this one, or the one before it).
  ReplacedFile& add(const std::string& path);
  // Renames every file over its target; the stop signals wait until the
  // renames are done. A set without files does nothing. Throws FileError
  // naming the file that failed.
  void commit();

 private:
  FileSystem& file_system_;
  std::vector<std::unique_ptr<ReplacedFile>> files_;
};

// Holds an exclusive lock on a folder while it lives, so that runs into the
// same folder follow one another instead of working on each other's files.
// Every command that writes into a folder holds it for as long as it writes
// there. No lock file is left behind, and the system releases the lock
// when the process ends, however it ends (see FileSystem::lockFolder).
class FolderLock {
 public:
  // Takes the lock, waiting without a time limit while another process
  // holds it; when it must wait and `waitNote` is set, first says so there:
  // "scengen: waiting for another scengen run in FOLDER". Then removes the
  // temporaries that a killed run left for `names` in the folder (holding
  // the lock proves that no one is writing them). Throws FileError when the
  // folder cannot be opened or locked. `fileSystem` must outlive the lock.
  FolderLock(FileSystem& fileSystem, const std::string& folder, const std::vector<std::string>& names,
             std::ostream* waitNote);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  FileSystem& file_system_;
  FileSystem::Handle lock_ = FileSystem::kNoHandle;
};

// The stop list: files to remove when SIGINT, SIGTERM or SIGHUP stops the
// process, or on Windows Ctrl+C, Ctrl+Break or closing its console (the
// temporaries of every ReplacedFile, and whatever a RemovedIfStopped names).
// The list has room for kStopListSize files; one that finds no room is left
// to the next run's start (FolderLock).
constexpr int kStopListSize = 32;

// Makes SIGINT, SIGTERM and SIGHUP remove the files on the stop list and end
// the process with status 130, 143 and 129, as shells report a process
// stopped by them. A signal that the process was started ignoring stays
// ignored. On Windows Ctrl+C and Ctrl+Break end it with 130, closing the
// console, logging off or shutting down with 129. Called once, at the start
// of the program.
void removeListedFilesWhenStopped();

// Starts `work` on a new thread that never takes a stop. A stop that comes
// while a thread holds it back (a set being renamed) must wait for that
// thread, and on POSIX a signal goes to any thread that does not hold it
// back: every thread the program starts besides the first is started here.
// Throws std::system_error when no thread can be started.
std::thread startThreadWithoutStops(std::function<void()> work);

// Keeps `path` on the stop list while it lives.
class RemovedIfStopped {
 public:
  explicit RemovedIfStopped(const std::string& path);
  ~RemovedIfStopped();
  RemovedIfStopped(const RemovedIfStopped&) = delete;
  RemovedIfStopped& operator=(const RemovedIfStopped&) = delete;

 private:
  int slot_ = -1;
};

// A word of a command that the program prints for the user to paste on
// the system's command line: shellWord on POSIX, doubleQuotedWord on
// Windows (base/shell_word.h).
std::string commandLineWord(const std::string& word);

// Whether standard error is a terminal (on Windows, a console).
bool standardErrorIsTerminal();

// The program's arguments after its own name, in UTF-8. On Windows they
// are read in their Unicode form, which the `argv` of main has lost to the
// console's code page.
std::vector<std::string> programArguments(int argc, char** argv);

// Standard output and error made ready, while it lives, for the program's
// messages, which are UTF-8: on POSIX they need nothing; on Windows the
// text for a console goes to it in UTF-16, and the bytes for a file or a
// pipe go out as they are, with no CR put before an LF. Lives as long as
// main; only one at a time.
class ConsoleStreams {
 public:
  ConsoleStreams();
  ~ConsoleStreams();
  ConsoleStreams(const ConsoleStreams&) = delete;
  ConsoleStreams& operator=(const ConsoleStreams&) = delete;

  // When the program has a console window of its own (it was started by a
  // double-click, not from a console), asks on standard output for Enter
  // before the window closes with the process, so that its messages can be
  // read; otherwise, and on POSIX, does nothing.
  void holdOwnWindow();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

#endif  // SCENGEN_BASE_PLATFORM_H_
