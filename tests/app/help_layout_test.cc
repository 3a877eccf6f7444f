#include "app/help_layout.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

// Every shape a help text takes: a form continued on the next line, prose
// leading into its list, an item continued, a list after a blank line, and
// prose right after a list.
const char kHelp[] =
    "usage: scengen make --in IN_FILE [--name NAME]\n"
    "                    [-o DIR] [--all]\n"
    "       scengen make SOURCE_FILE [EXTRA_FILE]... -o OUT.svg\n"
    "\n"
    "Makes a thing. The kinds\n"
    "are:\n"
    "  ROUTE_a.dat    first kind, which runs on\n"
    "                 to a second line\n"
    "  b.sim          second kind\n"
    "\n"
    "  --in IN_FILE        what is read\n"
    "  -o, --output DIR    where it goes\n"
    "  --all   everything\n"
    "Prose after the list.\n";

}  // namespace

TEST(HelpLayoutTest, ReadsFormsProseListsAndContinuations) {
  const HelpLayout layout = helpLayout(kHelp);
  EXPECT_EQ(layout.usage, (std::vector<std::string>{"scengen make --in IN_FILE [--name NAME] [-o DIR] [--all]",
                                                    "scengen make SOURCE_FILE [EXTRA_FILE]... -o OUT.svg"}));
  ASSERT_EQ(layout.blocks.size(), 3u);
  EXPECT_EQ(layout.blocks[0].prose, "Makes a thing. The kinds are:");
  ASSERT_EQ(layout.blocks[0].items.size(), 2u);
  EXPECT_EQ(layout.blocks[0].items[0].term, "ROUTE_a.dat");
  EXPECT_EQ(layout.blocks[0].items[0].description, "first kind, which runs on to a second line");
  EXPECT_EQ(layout.blocks[0].items[1].term, "b.sim");
  EXPECT_EQ(layout.blocks[1].prose, "");
  ASSERT_EQ(layout.blocks[1].items.size(), 3u);
  EXPECT_EQ(layout.blocks[1].items[1].term, "-o, --output DIR");
  EXPECT_EQ(layout.blocks[1].items[1].description, "where it goes");
  EXPECT_EQ(layout.blocks[1].items[2].description, "everything");
  EXPECT_EQ(layout.blocks[2].prose, "Prose after the list.");
  EXPECT_TRUE(layout.blocks[2].items.empty());

  const std::vector<HelpOption> options = helpOptions(layout);
  ASSERT_EQ(options.size(), 3u);
  EXPECT_EQ(options[0].names, std::vector<std::string>{"--in"});
  EXPECT_EQ(options[0].value, "IN_FILE");
  EXPECT_EQ(options[1].names, (std::vector<std::string>{"-o", "--output"}));
  EXPECT_EQ(options[1].value, "DIR");
  EXPECT_EQ(options[2].value, "");
  // Option values are no operands; brackets and ellipses only group.
  EXPECT_EQ(helpOperands(layout, "make"), (std::vector<std::string>{"SOURCE_FILE", "EXTRA_FILE"}));
  EXPECT_TRUE(helpOperands(layout, "other").empty());
}

// Read back from the program's own help texts, each line that lists an
// option gives one option with the names and the value it shows.
TEST(HelpLayoutTest, FindsEveryOptionOfTheProgramsHelp) {
  std::vector<std::string> topics = {""};
  topics.insert(topics.end(), commandNames().begin(), commandNames().end());
  for (const std::string& topic : topics) {
    const std::string text = helpText(topic);
    std::vector<std::string> listed;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      if (line.starts_with("  -")) listed.push_back(line.substr(2, line.find("  ", 2) - 2));
    std::vector<std::string> found;
    for (const HelpOption& option : helpOptions(helpLayout(text))) {
      std::string term;
      for (const std::string& name : option.names) term += (term.empty() ? "" : ", ") + name;
      found.push_back(term + (option.value.empty() ? "" : " " + option.value));
    }
    EXPECT_EQ(found, listed) << "help of '" << topic << "'";
  }
}
