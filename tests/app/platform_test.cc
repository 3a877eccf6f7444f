/*
 * Tests the file-replacing helpers: ReplacedFile takes write calls of any size and puts the new
 * content at the path only on commit, and replaceFileWith does the same for one string. The tests
 * check that the old content goes entirely, that bytes keep their write order, that no temporary
 * file is left, and that destroying an uncommitted ReplacedFile keeps the old file. A read-only
 * folder or a folder at the target path gives a FileError carrying the path and a reason.
 * readWholeFile returns nothing and an error text when the file is over its byte limit, missing or
 * a folder.
 */
#include "app/platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <fstream>
#include <sstream>

#include "app/file_error.h"
#include "tests/test_folder.h"

namespace {

// The stream is not checked, so a file that cannot be opened reads as an empty string.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(ReplaceRuleTest, ReplacesALongerEarlierFileWhole) {
  TestFolder folder;
  std::string path = folder.path() + "/a.txt";
  // After a 1000-byte file is replaced with "short", none of its 995 trailing bytes may remain.
  replaceFileWith(path, std::string(1000, 'x'));
  replaceFileWith(path, "short");
  EXPECT_EQ(slurp(path), "short");
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"a.txt"});  // no temporary left
}

TEST(ReplaceRuleTest, LargeContentInManyWrites) {
  TestFolder folder;
  std::string path = folder.path() + "/big.bin";
  std::string expected;
  {
    // The scope ends before slurp, so the ReplacedFile is destroyed before the file is read.
    ReplacedFile file(path);
    // 3000 chunks of 997 bytes give 2,991,000 bytes, with the letters cycling through a to z; then
    // one write of 3 << 20 = 3,145,728 bytes follows.
    for (int i = 0; i < 3000; ++i) {
      std::string chunk(997, static_cast<char>('a' + i % 26));
      file.write(chunk);
      expected += chunk;
    }
    file.write(std::string(3 << 20, 'z'));
    expected += std::string(3 << 20, 'z');
    file.commit();
  }
  EXPECT_EQ(slurp(path), expected);
}

TEST(ReplaceRuleTest, WritesOfEverySizeKeepTheirOrder) {
  // Small writes are gathered in the buffer, large ones go to the file
  // directly: whatever the mix, the file holds the bytes in write order.
  const size_t sizes[] = {10, (64 << 10) - 1, 64 << 10, 1, (64 << 10) + 1, 3, 1 << 20, (1 << 20) - 5,
                          (1 << 20) + 7, 5, (2 << 20) + 5, 0, 7};
  TestFolder folder;
  std::string path = folder.path() + "/mixed.bin";
  std::string expected;
  {
    ReplacedFile file(path);
    // Each size gets the next letter ('a' to 'm' for the 13 sizes), so a chunk written out of
    // order shows up as a letter in the wrong place.
    char fill = 'a';
    for (size_t size : sizes) {
      std::string chunk(size, fill++);
      file.write(chunk);
      expected += chunk;
    }
    file.commit();
  }
  EXPECT_EQ(slurp(path), expected);
}

TEST(ReplaceRuleTest, UncommittedFileLeavesTheOldOneAndNoTemporary) {
  TestFolder folder;
  std::string path = folder.path() + "/a.dat";
  replaceFileWith(path, "old");
  {
    ReplacedFile file(path);
    file.write("new content that never lands");
  }
  // The destructor ran without a commit, so the old content stays and the folder holds only the
  // target.
  EXPECT_EQ(slurp(path), "old");
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"a.dat"});
}

TEST(ReplaceRuleTest, ReadOnlyFolderIsAFileErrorAndKeepsTheOldFile) {
  // Root is let in whatever the folder mode, so the refusal could not happen.
  if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  TestFolder folder;
  std::string path = folder.path() + "/a.txt";
  replaceFileWith(path, "old");
  // With mode 0555 no entry can be created in the folder, so the new content cannot be put in
  // place.
  chmod(folder.path().c_str(), 0555);
  try {
    replaceFileWith(path, "new");
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.path, path);
    EXPECT_FALSE(e.reason.empty());
  }
  // The mode is set back before the test ends, so the folder is writable again.
  chmod(folder.path().c_str(), 0755);
  EXPECT_EQ(slurp(path), "old");
}

TEST(ReplaceRuleTest, TargetThatIsAFolderIsAFileError) {
  TestFolder folder;
  std::string path = folder.path() + "/sub";
  mkdir(path.c_str(), 0755);
  EXPECT_THROW(replaceFileWith(path, "x"), FileError);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"sub"});
}

TEST(ReplaceRuleTest, NewFileHasOrdinaryPermissions) {
  TestFolder folder;
  std::string path = folder.path() + "/p.txt";
  // Under umask 022 an ordinary new file gets mode 0644; the umask is process-wide, so it is
  // restored straight after.
  mode_t old = umask(022);
  replaceFileWith(path, "x");
  umask(old);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(PlatformTest, ReadWholeFileLimits) {
  TestFolder folder;
  std::string path = folder.path() + "/in.txt";
  replaceFileWith(path, "0123456789");
  std::string error;
  // A 10-byte file fits a limit of 10, so the limit includes its bound; at 9 the same file is
  // refused with an error that says "larger".
  EXPECT_EQ(readWholeFile(path, 10, &error).value_or("?"), "0123456789");
  EXPECT_FALSE(readWholeFile(path, 9, &error));
  EXPECT_NE(error.find("larger"), std::string::npos);
  EXPECT_FALSE(readWholeFile(folder.path() + "/missing", 10, &error));
  EXPECT_FALSE(readWholeFile(folder.path(), 10, &error));
}
