// The platform layer on Windows: the system's side of base/platform.h and
// the primitives of base/platform_os.h. The program's strings are UTF-8;
// every path goes to the system in UTF-16, through systemPath().
#ifndef NOMINMAX
#define NOMINMAX
#endif
// shellapi.h needs windows.h before it.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <vector>

#include "base/file_error.h"
#include "base/file_names.h"
#include "base/file_system.h"
#include "base/platform.h"
#include "base/platform_os.h"
#include "base/shell_word.h"

namespace {

std::wstring wideText(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring text(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, text.data(), length);
  return text;
}

std::string utf8Text(const wchar_t* text, size_t size) {
  if (size == 0) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(size), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(size), utf8.data(), length, nullptr, nullptr);
  return utf8;
}

// The system's words for an error code, without the full stop and the line
// end that Windows puts after them, as the POSIX reasons come.
std::string systemReason(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
      MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0 || text == nullptr) return "system error " + std::to_string(error);
  std::string reason = utf8Text(text, length);
  LocalFree(text);
  while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
  if (!reason.empty() && reason.back() == '.') reason.pop_back();
  return reason;
}

std::string lastReason() { return systemReason(GetLastError()); }

// A path for the system's calls. A path whose full form is too long for
// the classic limit of 260 characters goes in its "\\?\" form, which
// allows 32767, so that a long route name in a deep folder works as it
// does on Linux.
std::wstring systemPath(const std::string& path) {
  std::wstring given = wideText(path);
  const DWORD size = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
  if (size == 0 || size < MAX_PATH) return given;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(given.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return given;
  full.resize(length);
  if (full.compare(0, 4, L"\\\\?\\") == 0 || full.compare(0, 4, L"\\\\.\\") == 0) return full;
  if (full.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

HANDLE handleOf(FileSystem::Handle handle) { return reinterpret_cast<HANDLE>(handle); }

// The identity of a file or folder: its volume and its index on it.
bool identityOf(const std::string& path, BY_HANDLE_FILE_INFORMATION* info) {
  // Backup semantics: a folder opens too. No access asked: only the
  // identity is read.
  HANDLE file = CreateFileW(systemPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool known = GetFileInformationByHandle(file, info) != 0;
  const DWORD error = GetLastError();
  CloseHandle(file);
  SetLastError(error);
  return known;
}

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// A stream buffer that writes UTF-8 text to a console in UTF-16, a line at
// a time or when flushed. A character cut between two writes waits for
// the rest of its bytes.
class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {}
  ~ConsoleBuffer() override { writeOut(); }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_ += traits_type::to_char_type(c);
    if (c == '\n') writeOut();
    return c;
  }

  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    pending_.append(bytes, static_cast<size_t>(count));
    if (std::memchr(bytes, '\n', static_cast<size_t>(count)) != nullptr) writeOut();
    return count;
  }

  int sync() override {
    writeOut();
    return 0;
  }

 private:
  // The length of the longest start of `text` that ends with a whole UTF-8
  // character.
  static size_t wholeCharacters(const std::string& text) {
    size_t start = text.size();
    // Back over the continuation bytes to the byte that leads them.
    while (start > 0 && text.size() - start < 4 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
      --start;
    if (start == 0) return text.size();
    const unsigned char lead = static_cast<unsigned char>(text[start - 1]);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return text.size() - (start - 1) < length ? start - 1 : text.size();
  }

  void writeOut() {
    const size_t whole = wholeCharacters(pending_);
    const std::wstring text = wideText(std::string_view(pending_).substr(0, whole));
    pending_.erase(0, whole);
    // In pieces: older consoles take no more than about 64 KiB at once.
    constexpr size_t kPiece = 8192;
    for (size_t at = 0; at < text.size();) {
      DWORD written = 0;
      const DWORD piece = static_cast<DWORD>(std::min(kPiece, text.size() - at));
      if (!WriteConsoleW(console_, text.data() + at, piece, &written, nullptr) || written == 0) break;
      at += written;
    }
  }

  HANDLE console_;
  std::string pending_;
};

// Holds back the console's stops while a thread lives in a region that a
// stop must not cut (os::holdStops); the handler takes it before it acts.
SRWLOCK stopLock = SRWLOCK_INIT;
thread_local int stopHolds = 0;

// What os::onStop was given: the console's handler can reach no other state.
void (*stopAction)(int status) = nullptr;

BOOL WINAPI stopOnConsoleEvent(DWORD event) {
  // Decision: Ctrl+C and Ctrl+Break end the process with 130, as SIGINT
  // does on Linux; closing the console, logging off or shutting down with
  // 129, as SIGHUP (the terminal went away).
  const int status = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? 130 : 129;
  // The handler runs on a thread of its own: it waits until no thread is
  // in a region that holds the stops.
  AcquireSRWLockExclusive(&stopLock);
  stopAction(status);
  return TRUE;
}

}  // namespace

std::string executableFolder() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) throw FileError("find", "scengen.exe", lastReason());
    if (length < buffer.size()) {
      std::string path = utf8Text(buffer.data(), length);
      // A program started by its "\\?\" path is told that path.
      if (path.compare(0, 4, "\\\\?\\") == 0)
        path = path.compare(4, 4, "UNC\\") == 0 ? "\\\\" + path.substr(8) : path.substr(4);
      return folderOfPath(path);
    }
    if (buffer.size() >= 32768) throw FileError("find", "scengen.exe", "its path is too long");
    buffer.resize(buffer.size() * 2);
  }
}

bool isPathSeparator(char c) { return c == '/' || c == '\\'; }

char pathSeparator() { return '\\'; }

size_t pathRootLength(const std::string& path) {
  const size_t size = path.size();
  auto separatorAt = [&](size_t i) { return i < size && isPathSeparator(path[i]); };
  if (separatorAt(0) && separatorAt(1)) {
    // "\\server\share\", also "\\?\C:\" and "\\.\device\".
    size_t end = 2;
    while (end < size && !separatorAt(end)) ++end;
    if (end == size) return size;
    ++end;
    while (end < size && !separatorAt(end)) ++end;
    return separatorAt(end) ? end + 1 : end;
  }
  const char letter = size >= 2 && path[1] == ':' ? path[0] : '\0';
  if ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) return separatorAt(2) ? 3 : 2;
  return separatorAt(0) ? 1 : 0;
}

bool isFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(systemPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool fileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(systemPath(path).c_str());
  const DWORD notAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & notAFile) == 0;
}

bool somethingAt(const std::string& path) {
  // The attributes of a link are its own: a link that leads nowhere counts.
  if (GetFileAttributesW(systemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  const DWORD error = GetLastError();
  return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND && error != ERROR_INVALID_NAME;
}

bool sameFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION first, second;
  return identityOf(a, &first) && identityOf(b, &second) && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

std::string commandLineWord(const std::string& word) { return doubleQuotedWord(word); }

bool standardErrorIsTerminal() { return isConsole(GetStdHandle(STD_ERROR_HANDLE)); }

std::vector<std::string> programArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) return {argv + 1, argv + argc};
  std::vector<std::string> utf8;
  for (int i = 1; i < count; ++i) utf8.push_back(utf8Text(arguments[i], wcslen(arguments[i])));
  LocalFree(arguments);
  return utf8;
}

struct ConsoleStreams::State {
  std::unique_ptr<ConsoleBuffer> out, err;
  std::streambuf* earlierOut = nullptr;
  std::streambuf* earlierErr = nullptr;
};

ConsoleStreams::ConsoleStreams() : state_(std::make_unique<State>()) {
  // Messages go as they are to a file or a pipe: the same bytes as on
  // Linux, LF line ends included.
  if (HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE); isConsole(out)) {
    state_->out = std::make_unique<ConsoleBuffer>(out);
    state_->earlierOut = std::cout.rdbuf(state_->out.get());
  } else {
    _setmode(_fileno(stdout), _O_BINARY);
  }
  if (HANDLE err = GetStdHandle(STD_ERROR_HANDLE); isConsole(err)) {
    state_->err = std::make_unique<ConsoleBuffer>(err);
    state_->earlierErr = std::cerr.rdbuf(state_->err.get());
  } else {
    _setmode(_fileno(stderr), _O_BINARY);
  }
}

ConsoleStreams::~ConsoleStreams() {
  std::cout.flush();
  std::cerr.flush();
  if (state_->out) std::cout.rdbuf(state_->earlierOut);
  if (state_->err) std::cerr.rdbuf(state_->earlierErr);
}

void ConsoleStreams::holdOwnWindow() {
  // Decision: the window is the program's own when the program is the only
  // process on a console that has a window and reads standard input: the
  // console that a double-click makes. From cmd or PowerShell the shell is
  // on it too; with its input redirected the program never waits.
  DWORD processes[2];
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (GetConsoleProcessList(processes, 2) != 1 || GetConsoleWindow() == nullptr || !isConsole(input)) return;
  // Keys pressed while the program worked do not close it unread.
  FlushConsoleInputBuffer(input);
  std::cout << "Press Enter to close this window." << std::flush;
  wchar_t line[256];
  DWORD read = 0;
  ReadConsoleW(input, line, 256, &read, nullptr);
}

std::string SystemFileSystem::createTemporary(const std::string& prefix, Handle* handle, std::string* path) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  uint64_t random = static_cast<uint64_t>(counter.QuadPart) ^ (static_cast<uint64_t>(GetCurrentProcessId()) << 32);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix;
    for (size_t i = 0; i < kTemporaryRandomLength; ++i) {
      // One step of splitmix64 for each letter.
      random += 0x9E3779B97F4A7C15ull;
      uint64_t z = random;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      name += kLetters[(z ^ (z >> 31)) % (sizeof(kLetters) - 1)];
    }
    HANDLE file = CreateFileW(systemPath(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      *handle = reinterpret_cast<Handle>(file);
      *path = name;
      return "";
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return systemReason(error);
  }
  return systemReason(ERROR_FILE_EXISTS);
}

std::string SystemFileSystem::writeSome(Handle file, std::string_view bytes, size_t* written) {
  DWORD count = 0;
  const DWORD size = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
  if (!WriteFile(handleOf(file), bytes.data(), size, &count, nullptr)) return lastReason();
  if (count == 0 && size != 0) return "the file takes no more bytes";
  *written = count;
  return "";
}

std::string SystemFileSystem::writeSomeAt(Handle file, std::string_view bytes, uint64_t offset, size_t* written) {
  // A write at an offset moves the file's position past it: the position
  // of the sequential writes is put back after it.
  LARGE_INTEGER position, zero{};
  if (!SetFilePointerEx(handleOf(file), zero, &position, FILE_CURRENT)) return lastReason();
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD count = 0;
  const DWORD size = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
  const bool wrote = WriteFile(handleOf(file), bytes.data(), size, &count, &at) != 0;
  const DWORD error = GetLastError();
  if (!SetFilePointerEx(handleOf(file), position, nullptr, FILE_BEGIN) && wrote) return lastReason();
  if (!wrote) return systemReason(error);
  *written = count;
  return "";
}

std::string SystemFileSystem::closeFile(Handle file) { return CloseHandle(handleOf(file)) ? "" : lastReason(); }

std::string SystemFileSystem::renameReplacing(const std::string& from, const std::string& to) {
  // Write through: the call returns once the rename is on the disk.
  return MoveFileExW(systemPath(from).c_str(), systemPath(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? ""
             : lastReason();
}

std::string SystemFileSystem::hardLink(const std::string& from, const std::string& to) {
  return CreateHardLinkW(systemPath(to).c_str(), systemPath(from).c_str(), nullptr) ? "" : lastReason();
}

std::string SystemFileSystem::removeFile(const std::string& path) {
  if (DeleteFileW(systemPath(path).c_str())) return "";
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? "" : systemReason(error);
}

std::string SystemFileSystem::openForReading(const std::string& path, Handle* file, FileKind* kind, uint64_t* size) {
  // Backup semantics: a folder opens too, and is told apart below.
  HANDLE opened =
      CreateFileW(systemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return lastReason();
  BY_HANDLE_FILE_INFORMATION info;
  // A console, a pipe or a device such as NUL is no file on a disk.
  if (GetFileType(opened) != FILE_TYPE_DISK) {
    *kind = FileKind::Other;
    *size = 0;
  } else if (!GetFileInformationByHandle(opened, &info)) {
    const std::string reason = lastReason();
    CloseHandle(opened);
    return reason;
  } else {
    const bool folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    *kind = folder ? FileKind::Folder : FileKind::RegularFile;
    *size = folder ? 0 : (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  }
  *file = reinterpret_cast<Handle>(opened);
  return "";
}

std::string SystemFileSystem::readSome(Handle file, char* into, size_t size, size_t* read) {
  DWORD count = 0;
  if (!ReadFile(handleOf(file), into, static_cast<DWORD>(std::min<size_t>(size, 1u << 30)), &count, nullptr))
    return lastReason();
  *read = count;
  return "";
}

std::string SystemFileSystem::lockFolder(const std::string& folder, const std::function<void()>& beforeWaiting,
                                         Handle* lock) {
  // Decision: Windows locks no byte range of a folder, so the lock is a
  // mutex named after the folder's volume and file index: no file stands
  // for it, every spelling of the folder finds the same one, and the
  // system gives it up when the process ends.
  BY_HANDLE_FILE_INFORMATION info;
  if (!identityOf(folder, &info)) return lastReason();
  char name[80];
  std::snprintf(name, sizeof name, "Local\\scengen-folder-%08lx-%08lx%08lx",
                static_cast<unsigned long>(info.dwVolumeSerialNumber), static_cast<unsigned long>(info.nFileIndexHigh),
                static_cast<unsigned long>(info.nFileIndexLow));
  HANDLE mutex = CreateMutexW(nullptr, FALSE, wideText(name).c_str());
  if (mutex == nullptr) return lastReason();
  DWORD waited = WaitForSingleObject(mutex, 0);
  if (waited == WAIT_TIMEOUT) {
    beforeWaiting();
    waited = WaitForSingleObject(mutex, INFINITE);
  }
  // Abandoned: a process that held it ended without giving it up.
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    const std::string reason = lastReason();
    CloseHandle(mutex);
    return reason;
  }
  *lock = reinterpret_cast<Handle>(mutex);
  return "";
}

void SystemFileSystem::unlockFolder(Handle lock) {
  if (lock == kNoHandle) return;
  ReleaseMutex(handleOf(lock));
  CloseHandle(handleOf(lock));
}

void SystemFileSystem::removePlainFilesIn(Handle, const std::string& folder,
                                          const std::function<bool(const std::string&)>& isStale) {
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileExW(systemPath(pathInFolder(folder, "*")).c_str(), FindExInfoBasic, &entry,
                                   FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    // Only plain files: a folder or a link of that shape is not one of ours.
    if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) continue;
    const std::string name = utf8Text(entry.cFileName, wcslen(entry.cFileName));
    if (isStale(name)) DeleteFileW(systemPath(pathInFolder(folder, name)).c_str());
  } while (FindNextFileW(search, &entry));
  FindClose(search);
}

namespace os {

// The console's handler runs on a thread of its own, where memory can be
// had: the path is converted as anywhere else.
void removeFileWhileStopping(const char* path) { DeleteFileW(systemPath(path).c_str()); }

int holdStops() {
  if (stopHolds++ == 0) AcquireSRWLockExclusive(&stopLock);
  return 0;
}

void releaseStops(int) {
  if (--stopHolds == 0) ReleaseSRWLockExclusive(&stopLock);
}

void onStop(void (*stop)(int status)) {
  stopAction = stop;
  SetConsoleCtrlHandler(stopOnConsoleEvent, TRUE);
}

void endProcess(int status) {
  // At once, as _exit does: no other thread runs on, nothing is flushed.
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  ExitProcess(static_cast<UINT>(status));
}

}  // namespace os
