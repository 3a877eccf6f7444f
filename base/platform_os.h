// What the stop list of the platform layer asks of the operating system:
// holding stops back, removing a file and ending the process while
// stopping. The file operations are the FileSystem's (base/file_system.h).
// base/platform_posix.cc and base/platform_windows.cc make each of them
// with their system's own calls.
#ifndef SCENGEN_BASE_PLATFORM_OS_H_
#define SCENGEN_BASE_PLATFORM_OS_H_

namespace os {

// Deletes a file while the process is being stopped: callable from a
// signal handler, with no memory allocated; failures go unreported.
void removeFileWhileStopping(const char* path);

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
