// Installing from the build folder, as `make install` does: the four kinds of
// files where a Linux user looks for them, a scengen that runs the README's
// examples as typed, and an uninstall that leaves nothing behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/man_page.h"
#include "app/manual.h"
#include "base/shell_word.h"
#include "tests/run_program.h"
#include "tests/test_folder.h"

namespace {

const std::string kSource = SCENGEN_SOURCE_DIR;

ProgramResult cmake(const std::string& arguments, const TestFolder& scratch, const std::string& environment = "") {
  return runBash(environment + " " + shellWord(SCENGEN_CMAKE) + " " + arguments, scratch.path());
}

ProgramResult install(const std::string& prefix, const TestFolder& scratch, const std::string& destdir = "") {
  return cmake("--install " + shellWord(SCENGEN_BUILD_DIR) + " --prefix " + shellWord(prefix), scratch,
               destdir.empty() ? "" : "DESTDIR=" + shellWord(destdir));
}

ProgramResult uninstall(const TestFolder& scratch, const std::string& destdir = "") {
  return cmake("-DSCENGEN_MANIFEST=" + shellWord(std::string(SCENGEN_BUILD_DIR) + "/install_manifest.txt") + " -P " +
                   shellWord(kSource + "/install/uninstall.cmake"),
               scratch, destdir.empty() ? "" : "DESTDIR=" + shellWord(destdir));
}

// The regular files under `root`, relative to it, sorted.
std::vector<std::string> filesUnder(const std::string& root) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    if (!entry.is_directory()) files.push_back(std::filesystem::relative(entry.path(), root).string());
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> expectedFiles() {
  std::vector<std::string> files = {"bin/scengen", "share/bash-completion/completions/scengen",
                                    "share/doc/scengen/README.md", "share/man/man1/scengen.1"};
  for (const ManualTopic& topic : manualTopics())
    files.push_back(std::string("share/doc/scengen/docs/") + topic.name + ".md");
  std::sort(files.begin(), files.end());
  return files;
}

// The files of an installation under `root` (PREFIX, or DESTDIR/PREFIX) with
// their content; the man page names `prefix`'s documentation folder.
void expectInstalled(const std::string& root, const std::string& prefix) {
  EXPECT_EQ(filesUnder(root), expectedFiles());
  struct stat info {};
  ASSERT_EQ(stat((root + "/bin/scengen").c_str(), &info), 0);
  EXPECT_TRUE(info.st_mode & S_IXUSR);
  EXPECT_EQ(readFileForTest(root + "/share/doc/scengen/README.md"), readFileForTest(kSource + "/README.md"));
  for (const ManualTopic& topic : manualTopics()) {
    const std::string name = std::string("docs/") + topic.name + ".md";
    EXPECT_EQ(readFileForTest(root + "/share/doc/scengen/" + name), readFileForTest(kSource + "/" + name)) << name;
  }
  EXPECT_EQ(readFileForTest(root + "/share/bash-completion/completions/scengen"), readFileForTest(SCENGEN_COMPLETION));
  EXPECT_EQ(readFileForTest(root + "/share/man/man1/scengen.1"), manPage(prefix + "/share/doc/scengen"));
}

// The README's examples: every command of it but the make targets, typed in
// order in one fresh folder (as from the README's own) with the installed
// scengen on the PATH; the record of the walk-through's step 2 changed by
// hand as it says before the first compile there; the output it shows
// compared line by line with what the command before printed (lines
// shortened with "..." are not compared).
void runTheReadme(const std::string& bin) {
  TestFolder folder, scratch;
  const std::string train = folder.file("work/Tarsenna_IR 7713-.txt");
  std::istringstream readme(readFileForTest(kSource + "/README.md"));
  bool inWalkThrough = false, changed = false;
  ProgramResult last;
  std::string lastCommand;
  int commands = 0;
  for (std::string line; std::getline(readme, line);) {
    if (line.starts_with("## ")) inWalkThrough = line.find("walk-through") != std::string::npos;
    if (!line.starts_with("    ") || line.find_first_not_of(' ') == std::string::npos) continue;
    const std::string code = line.substr(4);
    if (code.starts_with("make ")) continue;
    if (code.starts_with("scengen ") || code.starts_with("mkdir ")) {
      if (inWalkThrough && !changed && code.starts_with("scengen compile")) {
        // Step 2: move the signal at 2550 m onto 1050 m.
        std::string text = readFileForTest(train);
        const size_t at = text.find("segnale,    2550,");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, 17, "segnale,    1050,");
        std::ofstream(train, std::ios::binary) << text;
        changed = true;
      }
      last = runBash("PATH=" + shellWord(bin) + ":$PATH; " + code, scratch.path(), folder.path());
      lastCommand = code;
      ++commands;
      // Fault 16 is recorded by what compiles the changed train description.
      const bool compilesTheChange = changed && code.find("Tarsenna_IR 7713-.txt") != std::string::npos;
      EXPECT_EQ(last.status, compilesTheChange ? 3 : 0) << code << "\n" << last.err;
    } else if (code.find("...") == std::string::npos) {
      EXPECT_NE(("\n" + last.out + last.err).find("\n" + code + "\n"), std::string::npos)
          << "README shows\n"
          << code << "\nafter " << lastCommand << ", which printed\n"
          << last.out << last.err;
    }
  }
  EXPECT_TRUE(changed) << "no compile command in the walk-through";
  EXPECT_GE(commands, 5);
  // The new route in mine/, everything else in work/ but the picture and the
  // page, which are where -o puts them.
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"mine", "tarsenna.html", "tarsenna.svg", "work"}));
  const std::vector<std::string> work = filesUnder(folder.file("work"));
  for (const char* name : {"Tarsenna_IR 7713-.txt", "Tarsenna_IR 7713.dat", "Tarsenna_IR 7713.sim",
                           "Tarsenna_IR 7713_note.txt", "Tarsenna_IR 7713_rallentamenti.txt",
                           "Tarsenna_IR 7713_scheda_treno.txt", "Tarsenna_linea.dat", "Tarsenna_linea.txt"})
    EXPECT_NE(std::find(work.begin(), work.end(), name), work.end()) << name;
}

}  // namespace

// One test, because every install rewrites the build folder's manifest,
// which uninstall reads.
TEST(InstallTest, InstallsWhereUsersLookAndUninstallsAll) {
  TestFolder prefix, scratch;
  ProgramResult r = install(prefix.path(), scratch);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  expectInstalled(prefix.path(), prefix.path());
  {
    SCOPED_TRACE("README examples");
    runTheReadme(prefix.file("bin"));
  }
  r = uninstall(scratch);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(filesUnder(prefix.path()), std::vector<std::string>{});
  EXPECT_FALSE(std::filesystem::exists(prefix.file("share/doc/scengen")));

  // Staged for a package: DESTDIR in front of every path, the man page still
  // naming the prefix itself.
  TestFolder stage;
  const std::string packagePrefix = "/opt/scengen-package";
  r = install(packagePrefix, scratch, stage.path());
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  expectInstalled(stage.path() + packagePrefix, packagePrefix);
  r = uninstall(scratch, stage.path());
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(filesUnder(stage.path()), std::vector<std::string>{});

  // Nothing left to remove is not a failure; a missing manifest is.
  EXPECT_EQ(uninstall(scratch, stage.path()).status, 0);
  r = cmake("-DSCENGEN_MANIFEST=" + scratch.file("none.txt") + " -P " + shellWord(kSource + "/install/uninstall.cmake"),
            scratch);
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("uninstall: "), std::string::npos) << r.err;
}
