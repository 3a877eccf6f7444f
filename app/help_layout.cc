/*
 * Parses a help text into usage forms and blocks of prose and items. If the first line starts with
 * "usage: ", the forms are read up to the first blank line; every line after that goes into
 * blocks. helpOptions and helpOperands work only on the finished layout: one reads the item terms,
 * the other reads the usage forms.
 */
#include "app/help_layout.h"

#include <algorithm>
#include <sstream>

namespace {

const char kUsage[] = "usage: ";

// Counts leading blanks only; a tab ends the count.
size_t indentOf(const std::string& line) {
  size_t n = 0;
  while (n < line.size() && line[n] == ' ') ++n;
  return n;
}

// A line of blanks alone trims to empty, which the parser takes as a blank line.
std::string trimmed(const std::string& text) {
  size_t first = indentOf(text), last = text.size();
  while (last > first && text[last - 1] == ' ') --last;
  return text.substr(first, last - first);
}

void appendWords(std::string& to, const std::string& words) {
  if (words.empty()) return;
  to += (to.empty() ? "" : " ") + words;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A final newline yields no extra empty line, but blank lines inside the text stay as empty
  // strings.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The words of a usage form without the brackets, bars and ellipses that
// only group them.
std::vector<std::string> usageWords(const std::string& form) {
  std::vector<std::string> words;
  std::istringstream in(form);
  for (std::string word; in >> word;) {
    // "[--json]" gives "--json" and "FILE..." gives "FILE"; a lone "..." is left as it is by the
    // size check and then dropped.
    word.erase(std::remove_if(word.begin(), word.end(), [](char c) { return c == '[' || c == ']' || c == '|'; }),
               word.end());
    while (word.size() > 3 && word.ends_with("...")) word.resize(word.size() - 3);
    if (!word.empty() && word != "...") words.push_back(word);
  }
  return words;
}

// A lone "-" is not an option name.
bool isOptionName(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

}  // namespace

bool isPlaceholder(const std::string& word) { return !word.empty() && word[0] >= 'A' && word[0] <= 'Z'; }

HelpLayout helpLayout(const std::string& text) {
  HelpLayout layout;
  const std::vector<std::string> lines = linesOf(text);
  size_t i = 0;
  if (i < lines.size() && lines[i].starts_with(kUsage)) {
    // Continuation lines are compared against this indentation, the length of "usage: " (7).
    const size_t formIndent = std::string(kUsage).size();
    // The loop stops on the blank line, which the block loop below then skips.
    for (; i < lines.size() && !trimmed(lines[i]).empty(); ++i) {
      const std::string words = trimmed(i == 0 ? lines[i].substr(formIndent) : lines[i]);
      // A new form repeats the program's name at the forms' indentation.
      if (i == 0 || (indentOf(lines[i]) == formIndent && words.starts_with("scengen")))
        layout.usage.push_back(words);
      else
        appendWords(layout.usage.back(), words);
    }
  }
  bool inBlock = false;
  size_t termIndent = 0;
  for (; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::string words = trimmed(line);
    if (words.empty()) {
      inBlock = false;
      continue;
    }
    // Unindented prose after a list opens a new block, so each block holds prose first and then
    // its list.
    if (!inBlock || (indentOf(line) == 0 && !layout.blocks.back().items.empty())) layout.blocks.emplace_back();
    inBlock = true;
    HelpBlock& block = layout.blocks.back();
    const size_t indent = indentOf(line);
    if (indent == 0) {
      appendWords(block.prose, words);
    } else if (block.items.empty() || indent <= termIndent) {
      termIndent = indent;
      const size_t gap = words.find("  ");
      HelpItem item;
      item.term = words.substr(0, gap);
      if (gap != std::string::npos) item.description = trimmed(words.substr(gap));
      block.items.push_back(item);
    } else {
      appendWords(block.items.back().description, words);
    }
  }
  return layout;
}

std::vector<HelpOption> helpOptions(const HelpLayout& layout) {
  std::vector<HelpOption> options;
  for (const HelpBlock& block : layout.blocks) {
    for (const HelpItem& item : block.items) {
      if (!isOptionName(item.term)) continue;
      HelpOption option;
      std::istringstream in(item.term);
      for (std::string word; in >> word;) {
        // Drops the comma so "-o," becomes "-o"; if several words are not option names, the last
        // one is kept as the value.
        if (word.ends_with(",")) word.pop_back();
        if (isOptionName(word))
          option.names.push_back(word);
        else
          option.value = word;
      }
      options.push_back(option);
    }
  }
  return options;
}

std::vector<std::string> helpOperands(const HelpLayout& layout, const std::string& command) {
  std::vector<std::string> operands;
  for (const std::string& form : layout.usage) {
    const std::vector<std::string> words = usageWords(form);
    // words[0] is the program name and words[1] is the command.
    if (words.size() < 2 || words[1] != command) continue;
    for (size_t w = 2; w < words.size(); ++w) {
      // A placeholder that follows an option name is that option's value: in "-o FILE.svg",
      // FILE.svg is skipped.
      const bool optionValue = isOptionName(words[w - 1]);
      if (isPlaceholder(words[w]) && !optionValue &&
          std::find(operands.begin(), operands.end(), words[w]) == operands.end())
        operands.push_back(words[w]);
    }
  }
  return operands;
}
