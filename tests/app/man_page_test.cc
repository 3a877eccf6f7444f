// The man page as the build writes it: what man shows, read back through
// groff, must say what the help texts say, list everything there is, and
// hold examples that work as printed.
#include "app/man_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/help_layout.h"
#include "app/manual.h"
#include "base/shell_word.h"
#include "tests/run_program.h"
#include "tests/test_folder.h"

namespace {

// The page as plain text, as groff lays it out for a terminal so wide that
// no paragraph is broken into lines (nor any word hyphenated).
std::string renderedText(const std::string& source, const TestFolder& scratch) {
  const std::string file = scratch.file("page.1");
  {
    std::ofstream out(file, std::ios::binary);
    out << source;
  }
  ProgramResult r = runBash("groff -man -Tascii -P -cbou -rLL=2000n " + file, scratch.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  return r.out;
}

// The lines of section `name` of a rendered page, without their indentation.
std::vector<std::string> sectionLines(const std::string& page, const std::string& name) {
  std::vector<std::string> lines;
  std::istringstream in(page);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != ' ')
      inside = line == name;
    else if (inside && line.find_first_not_of(' ') != std::string::npos)
      lines.push_back(line.substr(line.find_first_not_of(' ')));
  }
  return lines;
}

// The lines joined by one blank, runs of blanks squeezed: a list item's
// term and its description read as "TERM DESCRIPTION".
std::string runningText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    for (char c : (text.empty() ? "" : " ") + line)
      if (c != ' ' || text.empty() || text.back() != ' ') text += c;
  return text;
}

}  // namespace

TEST(ManPageTest, HasItsSectionsAndListsEveryCommandOptionTopicAndStatus) {
  TestFolder scratch;
  const std::string page = renderedText(readFileForTest(SCENGEN_MAN_PAGE), scratch);
  size_t at = 0;
  for (const char* section :
       {"NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "OPTIONS", "EXIT STATUS", "FILES", "EXAMPLES"}) {
    const size_t found = page.find("\n" + std::string(section) + "\n", at);
    EXPECT_NE(found, std::string::npos) << section << " missing or out of order";
    if (found != std::string::npos) at = found;
  }
  const std::vector<std::string> commandLines = sectionLines(page, "COMMANDS");
  const std::string synopsis = runningText(sectionLines(page, "SYNOPSIS"));
  const std::string commands = runningText(commandLines);
  for (const char* command : commandNames()) {
    // A subsection of its own, with all of its help.
    EXPECT_NE(std::find(commandLines.begin(), commandLines.end(), command), commandLines.end()) << command;
    const HelpLayout layout = helpLayout(helpText(command));
    for (const std::string& form : layout.usage) {
      EXPECT_NE(synopsis.find(form), std::string::npos) << form;
      EXPECT_NE(commands.find(form), std::string::npos) << form;
    }
    for (const HelpBlock& block : layout.blocks) {
      EXPECT_NE(commands.find(block.prose), std::string::npos) << block.prose;
      for (const HelpItem& item : block.items)
        EXPECT_NE(commands.find(item.term + " " + item.description), std::string::npos) << command << ": " << item.term;
    }
  }
  for (const ManualTopic& topic : manualTopics())
    EXPECT_NE(commands.find(std::string(topic.name) + " " + topic.summary), std::string::npos) << topic.name;

  // The program's own options and exit statuses, each under its heading.
  const std::string options = runningText(sectionLines(page, "OPTIONS"));
  const std::string statuses = runningText(sectionLines(page, "EXIT STATUS"));
  std::vector<std::string> optionEntries, statusEntries;
  for (const HelpBlock& block : helpLayout(helpText("")).blocks) {
    for (const HelpItem& item : block.items) {
      const std::string entry = item.term + " " + item.description;
      if (item.term[0] == '-') optionEntries.push_back(entry);
      if (std::isdigit(static_cast<unsigned char>(item.term[0]))) statusEntries.push_back(entry);
    }
  }
  EXPECT_FALSE(optionEntries.empty());
  EXPECT_FALSE(statusEntries.empty());
  for (const std::string& entry : optionEntries) EXPECT_NE(options.find(entry), std::string::npos) << entry;
  for (const std::string& entry : statusEntries) EXPECT_NE(statuses.find(entry), std::string::npos) << entry;
}

TEST(ManPageTest, GroffAndManReadItWithoutAWarning) {
  TestFolder scratch;
  ProgramResult r = runBash(std::string("groff -ww -z -man ") + SCENGEN_MAN_PAGE, scratch.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  r = runBash(std::string("MANWIDTH=80 MANPAGER=cat man --warnings -l ") + SCENGEN_MAN_PAGE, scratch.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("SCENGEN(1)"), std::string::npos) << r.out;
}

// Every character a help text may hold prints as typed: no hyphen turned
// into a dash, no quote into a curly one, no line taken for a request.
TEST(ManPageTest, TextPrintsAsTyped) {
  TestFolder scratch;
  for (const std::string& text : {std::string("--line 'work/a b-.txt' `x` ^ ~ a\\b \"q\""),
                                  std::string(".SH NOT A HEADING"), std::string("'quoted at the start'")}) {
    const std::string page = renderedText(".TH T 1\n.SH S\n" + roffText(text) + "\n", scratch);
    EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
  }
  EXPECT_EQ(roffText("caff\xC3\xA8 \xE2\x82\xAC \xFF"), "caff\\[u00E8] \\[u20AC] \\[uFFFD]");
}

// The examples are commands to paste: run them, as the page prints them,
// with the built scengen on the PATH.
TEST(ManPageTest, ExamplesWorkAsPrinted) {
  TestFolder scratch, work;
  const std::string page = renderedText(readFileForTest(SCENGEN_MAN_PAGE), scratch);
  const std::string bin = std::filesystem::path(SCENGEN_BINARY).parent_path().string();
  int commands = 0;
  for (const std::string& line : sectionLines(page, "EXAMPLES")) {
    if (!line.starts_with("scengen ") && !line.starts_with("mkdir ")) continue;
    ++commands;
    ProgramResult r = runBash("PATH=" + shellWord(bin) + ":$PATH; " + line, scratch.path(), work.path());
    EXPECT_EQ(r.status, 0) << line << "\n" << r.err;
  }
  EXPECT_GE(commands, 5);
  for (const char* written : {"work/Tarsenna_IR 7713.dat", "work/Tarsenna_IR 7713.sim", "work/Tarsenna_linea.dat",
                              "Tarsenna.svg", "Tarsenna_IR 7713.dat"})
    EXPECT_TRUE(std::filesystem::exists(work.file(written))) << written;
}
