// The operating system beneath the platform layer: one function for each
// thing the layer asks of the system. base/platform.cc builds the layer's
// contracts (the replace rule, sets, the folder lock, the stop list, the
// injected faults) from these alone; base/platform_posix.cc and
// base/platform_windows.cc make each of them with their system's own calls.
// Paths are UTF-8. A function that can fail returns the system's reason in
// words, "" meaning success.
#ifndef SCENGEN_BASE_PLATFORM_OS_H_
#define SCENGEN_BASE_PLATFORM_OS_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace os {

// An open file or a held folder lock: a descriptor on POSIX, a HANDLE on
// Windows; kNoHandle for none (-1 is also INVALID_HANDLE_VALUE).
using Handle = std::intptr_t;
constexpr Handle kNoHandle = -1;

// The letters or digits a new temporary's name ends in.
constexpr size_t kTemporaryRandomLength = 6;

// Creates a new empty file named `prefix` followed by kTemporaryRandomLength
// letters or digits that no file has, open for writing, with the access
// rights a new file gets; sets `handle` and `path`. `prefix` is a path.
std::string createTemporary(const std::string& prefix, Handle* handle, std::string* path);

// Writes up to all of `bytes` at the file's sequential position, which
// moves past them; sets `written` (more than 0 on success).
std::string writeSome(Handle file, std::string_view bytes, size_t* written);

// Writes up to all of `bytes` at `offset`, leaving the sequential position
// where it was; sets `written` (0 when the file takes no more).
std::string writeSomeAt(Handle file, std::string_view bytes, uint64_t offset, size_t* written);

// Closes a file opened here; what the close reports is the last word on
// whether its bytes were written.
std::string closeFile(Handle file);

// Renames `from` to `to`, replacing a file `to` whole, in one step: `to`
// is always the one file or the other.
std::string renameReplacing(const std::string& from, const std::string& to);

// Gives the file `from` the second name `to` (a hard link).
std::string hardLink(const std::string& from, const std::string& to);

// Deletes a file; a missing file counts as deleted.
std::string removeFile(const std::string& path);

// Deletes a file while the process is being stopped: callable from a
// signal handler, with no memory allocated; failures go unreported.
void removeFileWhileStopping(const char* path);

// What a path opened for reading is.
enum class FileKind { RegularFile, Folder, Other };

// Opens `path` for reading, a folder too, without waiting for a writer (a
// FIFO opens at once); sets `file`, its `kind` and, for a regular file, its
// `size` in bytes.
std::string openForReading(const std::string& path, Handle* file, FileKind* kind, uint64_t* size);

// Reads up to `size` bytes into `into`; sets `read` (0 at the end).
std::string readSome(Handle file, char* into, size_t size, size_t* read);

// Takes the exclusive lock of `folder` that no file stands for, waiting
// without a time limit while another process holds it; `beforeWaiting`
// runs once when it must wait. The system releases the lock when the
// process ends, however it ends.
std::string lockFolder(const std::string& folder, const std::function<void()>& beforeWaiting, Handle* lock);

// Releases a lock taken by lockFolder.
void unlockFolder(Handle lock);

// Deletes, from the folder locked by `lock` at `folder`, the plain files
// (no folder, no link) whose names `isStale` accepts; best effort.
void removePlainFilesIn(Handle lock, const std::string& folder, const std::function<bool(const std::string&)>& isStale);

// Holds back the stops of the process (signals on POSIX, console events on
// Windows) on this thread until the matching releaseStops(); nests. A stop
// that comes meanwhile takes effect at the release.
int holdStops();
void releaseStops(int held);

// Makes every stop run `stop`, which removes the listed files and ends
// the process. `status` is the exit status for the stop: 128 plus the
// signal's number, as shells report a process stopped by it.
void onStop(void (*stop)(int status));

// Ends the process at once with `status`, running nothing else; callable
// while stopping.
[[noreturn]] void endProcess(int status);

}  // namespace os

#endif  // SCENGEN_BASE_PLATFORM_OS_H_
