#include "base/platform.h"

#include <dirent.h>
#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/file_error.h"
#include "tests/fault_injecting_file_system.h"
#include "tests/test_folder.h"

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(ReplaceRuleTest, ReplacesALongerEarlierFileWhole) {
  SystemFileSystem fileSystem;
  TestFolder folder;
  std::string path = folder.path() + "/a.txt";
  replaceFileWith(fileSystem, path, std::string(1000, 'x'));
  replaceFileWith(fileSystem, path, "short");
  EXPECT_EQ(slurp(path), "short");
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"a.txt"});  // no temporary left
}

TEST(ReplaceRuleTest, LargeContentInManyWrites) {
  SystemFileSystem fileSystem;
  TestFolder folder;
  std::string path = folder.path() + "/big.bin";
  std::string expected;
  {
    ReplacedFile file(fileSystem, path);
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
  SystemFileSystem fileSystem;
  // Small writes are gathered in the buffer, large ones go to the file
  // directly: whatever the mix, the file holds the bytes in write order.
  const size_t sizes[] = {10, (64 << 10) - 1, 64 << 10, 1, (64 << 10) + 1, 3, 1 << 20, (1 << 20) - 5, (1 << 20) + 7,
                          5,  (2 << 20) + 5,  0,        7};
  TestFolder folder;
  std::string path = folder.path() + "/mixed.bin";
  std::string expected;
  {
    ReplacedFile file(fileSystem, path);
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

// The system may take fewer bytes than a write hands it: the rest follows,
// at its place, for buffered, direct (64 KiB and more) and positioned
// writes alike.
TEST(ReplaceRuleTest, WritesCutShortAreCompletedAtTheirPlace) {
  TestFolder folder;
  for (size_t limit : {size_t{1}, size_t{3}, size_t{4096}}) {
    SCOPED_TRACE(limit);
    FaultInjectingFileSystem fileSystem;
    fileSystem.limitWrites(limit);
    const std::string path = folder.file("cut" + std::to_string(limit));
    std::string expected = "head" + std::string(70000, 'd') + "tail";
    {
      ReplacedFile file(fileSystem, path);
      file.write("head");
      file.write(std::string(70000, 'd'));  // direct: "head" goes out before it
      file.writeAt(2, "XYZW");
      file.writeAt(69990, std::string(14, 'p'));
      file.write("tail");
      file.commit();
    }
    expected.replace(2, 4, "XYZW");
    expected.replace(69990, 14, std::string(14, 'p'));
    EXPECT_EQ(slurp(path), expected);
  }
}

TEST(ReplaceRuleTest, UncommittedFileLeavesTheOldOneAndNoTemporary) {
  SystemFileSystem fileSystem;
  TestFolder folder;
  std::string path = folder.path() + "/a.dat";
  replaceFileWith(fileSystem, path, "old");
  {
    ReplacedFile file(fileSystem, path);
    file.write("new content that never lands");
  }
  EXPECT_EQ(slurp(path), "old");
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"a.dat"});
}

TEST(ReplaceRuleTest, ReadOnlyFolderIsAFileErrorAndKeepsTheOldFile) {
  SystemFileSystem fileSystem;
  if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  TestFolder folder;
  std::string path = folder.path() + "/a.txt";
  replaceFileWith(fileSystem, path, "old");
  chmod(folder.path().c_str(), 0555);
  try {
    replaceFileWith(fileSystem, path, "new");
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.path, path);
    EXPECT_FALSE(e.reason.empty());
  }
  chmod(folder.path().c_str(), 0755);
  EXPECT_EQ(slurp(path), "old");
}

TEST(ReplaceRuleTest, TargetThatIsAFolderIsAFileError) {
  SystemFileSystem fileSystem;
  TestFolder folder;
  std::string path = folder.path() + "/sub";
  mkdir(path.c_str(), 0755);
  EXPECT_THROW(replaceFileWith(fileSystem, path, "x"), FileError);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"sub"});
}

TEST(ReplaceRuleTest, NewFileHasOrdinaryPermissions) {
  SystemFileSystem fileSystem;
  TestFolder folder;
  std::string path = folder.path() + "/p.txt";
  mode_t old = umask(022);
  replaceFileWith(fileSystem, path, "x");
  umask(old);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(PlatformTest, ReadWholeFileLimits) {
  SystemFileSystem fileSystem;
  TestFolder folder;
  std::string path = folder.path() + "/in.txt";
  replaceFileWith(fileSystem, path, "0123456789");
  std::string error;
  EXPECT_EQ(readWholeFile(fileSystem, path, 10, &error).value_or("?"), "0123456789");
  EXPECT_FALSE(readWholeFile(fileSystem, path, 9, &error));
  EXPECT_NE(error.find("larger"), std::string::npos);
  struct Case {
    std::string path, error;
  };
  ASSERT_EQ(mkfifo(folder.file("fifo").c_str(), 0600), 0);
  const Case cases[] = {
      {folder.file("missing"), "No such file or directory"},
      {folder.path(), "is a folder"},
      // Opening it does not wait for a writer.
      {folder.file("fifo"), "not a regular file"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(readWholeFile(fileSystem, c.path, 10, &error));
    EXPECT_EQ(error, c.error) << c.path;
  }
}

TEST(PlatformTest, FolderAndNameOfAPath) {
  struct Case {
    std::string path, folder, name;
  };
  const Case cases[] = {
      {"a/b/c.txt", "a/b", "c.txt"}, {"c.txt", ".", "c.txt"}, {"/c.txt", "/", "c.txt"},
      {"a//c.txt", "a/", "c.txt"},   {"a/", "a", ""},         {"/", "/", ""},
      {"a\\c.txt", ".", "a\\c.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(folderOfPath(c.path), c.folder) << c.path;
    EXPECT_EQ(nameOfPath(c.path), c.name) << c.path;
  }
}

namespace {

// Writes "new NAME" into each of `names` in `folder` as one set.
void replaceTogether(FileSystem& fileSystem, const TestFolder& folder, const std::vector<std::string>& names) {
  ReplacedFileSet files(fileSystem);
  for (const std::string& name : names) files.add(folder.file(name)).write("new " + name);
  files.commit();
}

}  // namespace

TEST(ReplacedFileSetTest, NoFileIsReplacedBeforeAllAreComplete) {
  SystemFileSystem fileSystem;
  TestFolder folder;
  const std::vector<std::string> names = {"a.dat", "b.sim", "c.dat"};
  for (const std::string& name : names) replaceFileWith(fileSystem, folder.file(name), "old " + name);
  {
    ReplacedFileSet files(fileSystem);
    for (const std::string& name : names) {
      files.add(folder.file(name)).write("new " + name);
      for (const std::string& other : names) EXPECT_EQ(slurp(folder.file(other)), "old " + other);
    }
    EXPECT_EQ(folder.entries().size(), 6u);  // three targets, three temporaries
    files.commit();
  }
  for (const std::string& name : names) EXPECT_EQ(slurp(folder.file(name)), "new " + name);
  EXPECT_EQ(folder.entries(), names);
  // An empty set commits nothing, and a set never committed replaces nothing.
  ReplacedFileSet(fileSystem).commit();
  {
    ReplacedFileSet files(fileSystem);
    files.add(folder.file("a.dat")).write("never");
  }
  EXPECT_EQ(slurp(folder.file("a.dat")), "new a.dat");
  EXPECT_EQ(folder.entries(), names);
}

// Whichever file of a set fails, and however (its bytes, its close, its
// rename, a folder where it should go), the error names it, the folder holds
// the earlier files as they were (or none, where there were none before),
// and no temporary is left; renames already done are undone.
TEST(ReplacedFileSetTest, AFailingFileLeavesTheEarlierSetWhole) {
  SystemFileSystem fileSystem;
  const std::vector<std::string> names = {"a.dat", "b.sim", "c.dat"};
  struct Case {
    FileOperation operation;
    int nth;
    int error;
    size_t failing;  // index in `names`
  };
  const Case cases[] = {
      {FileOperation::Write, 3, ENOSPC, 2}, {FileOperation::Close, 3, EIO, 2},
      {FileOperation::Rename, 1, EIO, 0},   {FileOperation::Rename, 2, EACCES, 1},
      {FileOperation::Rename, 3, EBUSY, 2}, {FileOperation::Create, 3, EMFILE, 2},
  };
  for (const bool earlier : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(fileOperationName(c.operation)) + " #" + std::to_string(c.nth) +
                   (earlier ? " over earlier files" : " into an empty folder"));
      TestFolder folder;
      if (earlier)
        for (const std::string& name : names) replaceFileWith(fileSystem, folder.file(name), "old " + name);
      const std::map<std::string, std::string> before = folder.contents();
      FaultInjectingFileSystem faulty;
      faulty.failCall(c.operation, c.nth, c.error);
      try {
        replaceTogether(faulty, folder, names);
        ADD_FAILURE() << "no error";
      } catch (const FileError& e) {
        EXPECT_EQ(e.path, folder.file(names[c.failing]));
        EXPECT_EQ(e.reason, strerror(c.error));
      }
      EXPECT_EQ(folder.contents(), before);
    }
    // The third target is a folder: a real failure of its rename.
    TestFolder folder;
    if (earlier)
      for (const std::string& name : names) replaceFileWith(fileSystem, folder.file(name), "old " + name);
    ASSERT_EQ(unlink(folder.file("c.dat").c_str()) == 0, earlier);
    ASSERT_EQ(mkdir(folder.file("c.dat").c_str(), 0755), 0);
    const std::map<std::string, std::string> before = folder.contents();
    try {
      replaceTogether(fileSystem, folder, names);
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_EQ(std::string(e.what()), "cannot write '" + folder.file("c.dat") + "': " + strerror(EISDIR));
    }
    EXPECT_EQ(folder.contents(), before);
  }
}

// The stop list, in a child process that the signal ends.
TEST(StopListDeathTest, EachStopSignalRemovesTheListedFilesAndEndsWithItsStatus) {
  SystemFileSystem fileSystem;
  const std::pair<int, int> signals[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
  for (const auto& [stop, status] : signals) {
    SCOPED_TRACE(stop);
    TestFolder folder;
    for (const char* name : {"listed", "unlisted", "listed before"})
      replaceFileWith(fileSystem, folder.file(name), "x");
    EXPECT_EXIT(
        {
          removeListedFilesWhenStopped();
          { RemovedIfStopped ended(folder.file("listed before")); }
          RemovedIfStopped listed(folder.file("listed"));
          ReplacedFile temporary(fileSystem, folder.file("never placed"));
          temporary.write("half");
          raise(stop);
        },
        ::testing::ExitedWithCode(status), "");
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"listed before", "unlisted"}));
  }
}

// A stop signal never goes to a thread the program started: while the first
// thread holds the stops back (as it does while a set is renamed), the stop
// waits for it instead of ending the process from beside it.
TEST(StopListDeathTest, AStartedThreadNeverTakesAStop) {
  SystemFileSystem fileSystem;
  TestFolder folder;
  replaceFileWith(fileSystem, folder.file("listed"), "x");
  EXPECT_EXIT(
      {
        removeListedFilesWhenStopped();
        RemovedIfStopped listed(folder.file("listed"));
        std::atomic<bool> done{false};
        std::thread beside = startThreadWithoutStops([&done] {
          while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        sigset_t stops;
        sigemptyset(&stops);
        sigaddset(&stops, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &stops, nullptr);
        kill(getpid(), SIGTERM);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        done = true;
        beside.join();
        _exit(7);
      },
      ::testing::ExitedWithCode(7), "");
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"listed"});
}

// A full list keeps what it has and takes no more; a signal that the
// process was started ignoring stays ignored.
TEST(StopListDeathTest, AFullListAndAnIgnoredSignal) {
  SystemFileSystem fileSystem;
  TestFolder folder;
  for (int i = 0; i < kStopListSize + 3; ++i) replaceFileWith(fileSystem, folder.file(std::to_string(i)), "x");
  EXPECT_EXIT(
      {
        removeListedFilesWhenStopped();
        std::vector<std::unique_ptr<RemovedIfStopped>> listed;
        for (int i = 0; i < kStopListSize + 3; ++i)
          listed.push_back(std::make_unique<RemovedIfStopped>(folder.file(std::to_string(i))));
        raise(SIGTERM);
      },
      ::testing::ExitedWithCode(143), "");
  const std::vector<std::string> unlisted = folder.entries();
  ASSERT_EQ(unlisted.size(), 3u);
  for (const std::string& name : unlisted) EXPECT_GE(std::stoi(name), kStopListSize);

  EXPECT_EXIT(
      {
        signal(SIGHUP, SIG_IGN);
        removeListedFilesWhenStopped();
        RemovedIfStopped listed(folder.file(unlisted[0]));
        raise(SIGHUP);
        _exit(7);
      },
      ::testing::ExitedWithCode(7), "");
  EXPECT_EQ(folder.entries(), unlisted);
}
