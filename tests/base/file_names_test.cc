#include "base/file_names.h"

#include <gtest/gtest.h>

#include <string>

#include "base/platform.h"

// Paths of a run on Linux: "/" between folder and name, a folder's trailing
// separators dropped, but never the root's.
TEST(FileNamesTest, FoldersAndPathsOnLinux) {
  struct Case {
    std::string given, folder, path;
  };
  const Case cases[] = {
      {"out", "out", "out/R_linea.txt"},
      {"out/", "out", "out/R_linea.txt"},
      {"a//b///", "a//b", "a//b/R_linea.txt"},
      {".", ".", "./R_linea.txt"},
      {"/", "/", "/R_linea.txt"},
      {"//", "/", "/R_linea.txt"},
      // A backslash is a letter of a Linux name.
      {"out\\", "out\\", "out\\/R_linea.txt"},
  };
  for (const Case& c : cases) {
    const std::string folder = folderWithoutTrailingSlash(c.given);
    EXPECT_EQ(folder, c.folder) << c.given;
    EXPECT_EQ(pathInFolder(folder, "R_linea.txt"), c.path) << c.given;
  }
  // The executable in the root is in the folder "".
  EXPECT_EQ(pathInFolder("", "R_linea.txt"), "/R_linea.txt");
}
