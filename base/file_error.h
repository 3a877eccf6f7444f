// A file that cannot be created, read, written, renamed or deleted. It ends
// the run with a message naming the file and the system's reason.
#ifndef SCENGEN_BASE_FILE_ERROR_H_
#define SCENGEN_BASE_FILE_ERROR_H_

#include <stdexcept>
#include <string>

struct FileError : std::runtime_error {
  FileError(const std::string& path, const std::string& reason)
      : std::runtime_error("cannot write '" + path + "': " + reason), path(path), reason(reason) {}
  FileError(const std::string& action, const std::string& path, const std::string& reason)
      : std::runtime_error("cannot " + action + " '" + path + "': " + reason), path(path), reason(reason) {}
  std::string path;
  std::string reason;
};

#endif  // SCENGEN_BASE_FILE_ERROR_H_
