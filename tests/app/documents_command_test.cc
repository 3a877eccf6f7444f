// scengen documents, end to end: an author who starts from the written
// documents and compiles them gets exactly the run's files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/run_program.h"
#include "tests/test_folder.h"

namespace {

const char kLine[] = "Tarsenna_linea.txt";
const char kTrain[] = "Tarsenna_IR 7713-.txt";
const char* const kBinaryFiles[] = {"Tarsenna_linea.dat", "Tarsenna_IR 7713.sim", "Tarsenna_IR 7713.dat"};
const char* const kDriverDocuments[] = {"Tarsenna_IR 7713_note.txt", "Tarsenna_IR 7713_rallentamenti.txt",
                                        "Tarsenna_IR 7713_scheda_treno.txt"};

}  // namespace

TEST(CliDocumentsTest, DocumentsThenCompileGiveTheRunsFilesByteForByte) {
  TestFolder run, author;
  ProgramResult r = runProgram(SCENGEN_BINARY, {"-o", run.path()}, run.path());
  ASSERT_EQ(r.status, 0) << r.err;

  // The default folder is the current one.
  r = runProgram(SCENGEN_BINARY, {"documents"}, author.path(), author.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(author.entries(), (std::vector<std::string>{"Tarsenna_IR 7713-.txt", "Tarsenna_IR 7713_note.txt",
                                                        "Tarsenna_IR 7713_rallentamenti.txt",
                                                        "Tarsenna_IR 7713_scheda_treno.txt", "Tarsenna_linea.txt"}));
  // The summary ends with the command that compiles them.
  EXPECT_NE(r.out.find("scengen compile --line ./Tarsenna_linea.txt --train './Tarsenna_IR 7713-.txt'\n"),
            std::string::npos)
      << r.out;
  for (const char* name : kDriverDocuments)
    EXPECT_EQ(readFileForTest(author.file(name)), readFileForTest(run.file(name))) << name;

  // The shipped descriptions compile without a fault; their three known
  // slips are warned about (see the check pass's tests).
  r = runProgram(SCENGEN_BINARY, {"compile", "--line", kLine, "--train", kTrain}, author.path(), author.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("fault"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("scengen: 3 warnings\n"), std::string::npos) << r.err;
  for (const char* name : kBinaryFiles) {
    const std::string expected = readFileForTest(run.file(name));
    ASSERT_FALSE(expected.empty()) << name;
    EXPECT_TRUE(readFileForTest(author.file(name)) == expected) << name << " differs from the run's";
  }
}

TEST(CliDocumentsTest, ReplacesOldDocumentsAndRefusesAMissingFolder) {
  TestFolder folder;
  {
    std::ofstream old(folder.file(kLine), std::ios::binary);
    old << std::string(200000, 'Z');  // longer than the new document
  }
  ProgramResult r = runProgram(SCENGEN_BINARY, {"documents", "-o", folder.path() + "/"}, folder.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string line = readFileForTest(folder.file(kLine));
  EXPECT_EQ(line.rfind("[generale]\r\n", 0), 0u);
  EXPECT_EQ(line.find('Z'), std::string::npos);

  r = runProgram(SCENGEN_BINARY, {"documents", "-o", folder.file("missing")}, folder.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("documents: output folder"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Run 'scengen documents --help' for usage."), std::string::npos) << r.err;
}

// The command printed at the end is pasted into a shell as it stands: into
// a folder whose name needs quoting, the compiled files land beside the
// descriptions.
TEST(CliDocumentsTest, PrintedCompileCommandWorksAsPrinted) {
  TestFolder author;
  std::filesystem::create_directory(author.file("my work"));
  ProgramResult r = runProgram(SCENGEN_BINARY, {"documents", "-o", "my work/"}, author.path(), author.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string lead = "Compile the two descriptions with:\n  ";
  const size_t at = r.out.find(lead);
  ASSERT_NE(at, std::string::npos) << r.out;
  std::string command = r.out.substr(at + lead.size());
  command = command.substr(0, command.find('\n'));
  EXPECT_EQ(command,
            "scengen compile --line 'my work/Tarsenna_linea.txt' --train 'my work/Tarsenna_IR 7713-.txt' -o 'my work'");

  const std::string bin = std::filesystem::path(SCENGEN_BINARY).parent_path().string();
  r = runBash("PATH='" + bin + "':$PATH; " + command, author.path(), author.path());
  EXPECT_EQ(r.status, 0) << command << "\n" << r.err;
  EXPECT_EQ(author.entries(), std::vector<std::string>{"my work"});
  for (const char* name : kBinaryFiles)
    EXPECT_TRUE(std::filesystem::exists(author.file(std::string("my work/") + name))) << name;
}
