// scengen_install_files MAN_PAGE COMPLETION DOC_FOLDER: writes the man page
// and the bash completion script, both made from the program's help texts,
// for the build to install. DOC_FOLDER is where the README and the manual
// are installed, as the man page names it.
#include <iostream>

#include "app/bash_completion.h"
#include "app/man_page.h"
#include "base/file_error.h"
#include "base/file_system.h"
#include "base/platform.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: scengen_install_files MAN_PAGE COMPLETION DOC_FOLDER\n";
    return 1;
  }
  try {
    SystemFileSystem fileSystem;
    replaceFileWith(fileSystem, argv[1], manPage(argv[3]));
    replaceFileWith(fileSystem, argv[2], bashCompletion());
  } catch (const FileError& e) {
    std::cerr << "scengen_install_files: error: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
