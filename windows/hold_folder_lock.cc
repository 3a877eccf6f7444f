// Test tool of make windows-test: takes the folder lock of FOLDER as every
// scengen command that writes there does, says "locked" on standard
// output, and holds the lock until a line or the end comes on standard
// input. Exit status 1 when the lock cannot be taken.
#include <iostream>
#include <string>
#include <vector>

#include "base/file_error.h"
#include "base/file_system.h"
#include "base/platform.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args = programArguments(argc, argv);
  if (args.size() != 1) {
    std::cerr << "usage: scengen_hold_lock FOLDER\n";
    return 2;
  }
  try {
    SystemFileSystem fileSystem;
    FolderLock lock(fileSystem, args[0], {}, nullptr);
    std::cout << "locked" << std::endl;
    std::string line;
    std::getline(std::cin, line);
  } catch (const FileError& e) {
    std::cerr << "scengen_hold_lock: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
