// The layout of a help text, read back from the text the program prints, so
// that the man page and the shell completion are made from --help itself and
// cannot drift from it.
//
// A help text is: "usage: " and its forms (a form's continuation lines are
// indented), a blank line, then blocks separated by blank lines. A block is
// unindented prose, an indented list, or prose ending in ':' directly
// followed by its list. A list item is "  TERM  DESCRIPTION": the term ends
// at the first two blanks; a line indented deeper than the terms continues
// the item before it.
#ifndef SCENGEN_APP_HELP_LAYOUT_H_
#define SCENGEN_APP_HELP_LAYOUT_H_

#include <string>
#include <vector>

struct HelpItem {
  std::string term;         // "-o, --output-dir DIR", "ROUTE_linea.dat", "0"
  std::string description;  // its lines joined by one blank
};

struct HelpBlock {
  std::string prose;            // lines joined by one blank; may be empty
  std::vector<HelpItem> items;  // the list after the prose; may be empty
};

struct HelpLayout {
  // Each form of the usage, its lines joined: "scengen dump BINARY_FILE [--json] [--all]".
  std::vector<std::string> usage;
  std::vector<HelpBlock> blocks;
};

HelpLayout helpLayout(const std::string& text);

// An option as a list item declares it: "-o, --output-dir DIR".
struct HelpOption {
  std::vector<std::string> names;  // "-o", "--output-dir"
  std::string value;               // "DIR"; empty for an option without a value
};

// The options listed in any block of `layout`, in their order.
std::vector<HelpOption> helpOptions(const HelpLayout& layout);

// The operands of the usage forms of command `command`: the placeholders
// that are not an option's value, each once, in order. "scengen plot
// LINE_FILE TRAIN_FILE -o FILE.svg" gives LINE_FILE, TRAIN_FILE.
std::vector<std::string> helpOperands(const HelpLayout& layout, const std::string& command);

// Whether `word` is a placeholder of a usage form: it starts with a capital.
bool isPlaceholder(const std::string& word);

#endif  // SCENGEN_APP_HELP_LAYOUT_H_
