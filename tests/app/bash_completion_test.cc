// The completion script as the build writes it, in a real bash: the words of
// a command line go in as bash hands them to a completion function, and
// what it offers comes out.
#include "app/bash_completion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/manual.h"
#include "base/shell_word.h"
#include "tests/run_program.h"
#include "tests/test_folder.h"

namespace {

// A folder as an author has it: the documents, the binary files, other
// files, and a folder with a description in it.
class CompletionFolder : public TestFolder {
 public:
  CompletionFolder() {
    for (const char* name : {"Tarsenna_linea.txt", "Tarsenna_IR 7713-.txt", "Tarsenna_IR 7713_note.txt",
                             "Tarsenna_linea.dat", "Tarsenna_IR 7713.sim", "Tarsenna_IR 7713.dat", "old.svg",
                             "notes.txt", "work/Valle_linea.txt", "work/Valle_R 1-.txt"}) {
      std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
      std::ofstream(file(name)) << "x";
    }
  }
};

// What the function that bash runs for "scengen" offers for the last of
// `words`, sorted.
std::vector<std::string> offered(const std::vector<std::string>& words, const TestFolder& folder) {
  std::string array;
  for (const std::string& word : words) array += " " + shellWord(word);
  const std::string script = "source " + shellWord(SCENGEN_COMPLETION) +
                             "\n"
                             "function=$(complete -p scengen | sed -n 's/.*-F \\([^ ]*\\) .*/\\1/p')\n"
                             "COMP_WORDS=(" +
                             array +
                             ")\n"
                             "COMP_CWORD=" +
                             std::to_string(words.size() - 1) +
                             "\n"
                             "\"$function\" scengen\n"
                             "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
  ProgramResult r = runBash(script, folder.path(), folder.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::vector<std::string> sorted(std::vector<std::string> words) {
  std::sort(words.begin(), words.end());
  return words;
}

}  // namespace

TEST(BashCompletionTest, OffersCommandsTopicsAndOptions) {
  CompletionFolder folder;
  std::vector<std::string> commands(commandNames().begin(), commandNames().end());
  std::vector<std::string> topics = commands;
  for (const ManualTopic& topic : manualTopics()) topics.push_back(topic.name);
  commands.push_back("help");

  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> offered;
  };
  const Case cases[] = {
      {{"scengen", ""}, commands},
      {{"scengen", "d"}, {"documents", "dump"}},
      {{"scengen", "-"}, {"-o", "--output-dir", "-h", "--help", "--version"}},
      {{"scengen", "help", ""}, topics},
      {{"scengen", "help", "p"}, {"placement", "plot"}},
      {{"scengen", "help", "line", ""}, {}},
      {{"scengen", "compile", "--tr"}, {"--train", "--train-name"}},
      {{"scengen", "compile", "--line", "x", "--o"}, {"--output-dir"}},
      // No operand to offer: the options.
      {{"scengen", "documents", ""}, {"-o", "--output-dir", "-h", "--help"}},
      {{"scengen", "dump", "--"}, {"--json", "--all", "--help"}},
      {{"scengen", "plot", "-"}, {"-o", "--output", "-h", "--help"}},
      // A name: nothing to offer, not even a file.
      {{"scengen", "compile", "--route", ""}, {}},
      {{"scengen", "compile", "--train-name", ""}, {}},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& word : c.words) line += word + " ";
    EXPECT_EQ(offered(c.words, folder), sorted(c.offered)) << line;
  }
}

TEST(BashCompletionTest, OffersTheFilesEachOptionAndOperandTakes) {
  CompletionFolder folder;
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> offered;
  };
  const Case cases[] = {
      // Folders always, to go down into; files only of the kind taken.
      {{"scengen", "compile", "--line", ""}, {"Tarsenna_linea.txt", "work"}},
      {{"scengen", "compile", "--train", ""}, {"Tarsenna_IR 7713-.txt", "work"}},
      {{"scengen", "compile", "--line", "work/"}, {"work/Valle_linea.txt"}},
      {{"scengen", "compile", "--train", "work/"}, {"work/Valle_R 1-.txt"}},
      {{"scengen", "compile", "-o", ""}, {"work"}},
      {{"scengen", "compile", "--output-dir", "w"}, {"work"}},
      {{"scengen", "documents", "-o", ""}, {"work"}},
      {{"scengen", "-o", ""}, {"work"}},
      {{"scengen", "-o", ".", "-"}, {"-o", "--output-dir", "-h", "--help", "--version"}},
      {{"scengen", "dump", ""}, {"Tarsenna_IR 7713.dat", "Tarsenna_IR 7713.sim", "Tarsenna_linea.dat", "work"}},
      {{"scengen", "dump", "--json", "T"}, {"Tarsenna_IR 7713.dat", "Tarsenna_IR 7713.sim", "Tarsenna_linea.dat"}},
      {{"scengen", "plot", ""},
       {"Tarsenna_IR 7713-.txt", "Tarsenna_IR 7713.dat", "Tarsenna_IR 7713.sim", "Tarsenna_linea.dat",
        "Tarsenna_linea.txt", "work"}},
      {{"scengen", "plot", "-o", ""}, {"old.svg", "work"}},
      // A word that opens a quote or escapes a blank stands for the name.
      {{"scengen", "compile", "--train", "'Tars"}, {"Tarsenna_IR 7713-.txt"}},
      {{"scengen", "compile", "--train", "\"Tarsenna_IR 7"}, {"Tarsenna_IR 7713-.txt"}},
      {{"scengen", "dump", "Tarsenna_IR\\ 7713.d"}, {"Tarsenna_IR 7713.dat"}},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& word : c.words) line += word + " ";
    EXPECT_EQ(offered(c.words, folder), sorted(c.offered)) << line;
  }
}
