/*
 * Builds the bash completion script as one string from the program's own help texts.
 * bashCompletion writes a fixed helper, _scengen_paths, and the _scengen function, then adds one
 * case branch for each command from commandNames. commandBranch makes each branch: it reads the
 * command's help through helpLayout, collects its option names, and turns each option value and
 * the operands into shell code through placeholderOffer and offerCode. placeholderOffer builds its
 * glob patterns with the same file-name functions the program uses, called with "*" for every
 * name. A help branch and a catch-all branch for the program's own options close the case.
 */
#include "app/bash_completion.h"

#include <algorithm>
#include <sstream>

#include "app/command_line.h"
#include "base/file_names.h"
#include "app/help_layout.h"
#include "app/manual.h"
#include "base/shell_word.h"

namespace {

using Kind = PlaceholderOffer::Kind;

// Any route or train name, in a pattern.
const char kAnyName[] = "*";

PlaceholderOffer files(std::vector<std::string> patterns) { return {Kind::Files, std::move(patterns)}; }

std::string joined(const std::vector<std::string>& words, const std::string& separator) {
  std::string out;
  // The separator goes before a word only once out holds text, so {"a", "b"} joined with "|" gives
  // "a|b", and an empty vector gives "".
  for (const std::string& word : words) out += (out.empty() ? "" : separator) + word;
  return out;
}

std::string quotedWords(const std::vector<std::string>& words) {
  std::vector<std::string> quoted;
  // Each pattern becomes its own shell word, so _scengen_paths receives the patterns as separate
  // arguments after $cur.
  for (const std::string& word : words) quoted.push_back(shellWord(word));
  return joined(quoted, " ");
}

// The shell code that offers `offer` for the word being completed and ends
// the completion.
std::string offerCode(const PlaceholderOffer& offer) {
  switch (offer.kind) {
    // A bare return leaves COMPREPLY empty, so the word is not completed as an option either.
    case Kind::Nothing: return "return";
    // With no patterns, _scengen_paths adds only the folders that begin with $cur.
    case Kind::Folders: return "_scengen_paths \"$cur\"; return";
    case Kind::Files: return "_scengen_paths \"$cur\" " + quotedWords(offer.patterns) + "; return";
  }
  // Reached only when kind holds no listed enumerator; it ends the completion as Nothing does.
  return "return";
}

// What the operands of one command take together: the files of every
// placeholder (plot reads the descriptions or the binary files).
PlaceholderOffer operandsOffer(const std::vector<std::string>& operands) {
  PlaceholderOffer all;
  for (const std::string& operand : operands) {
    const PlaceholderOffer one = placeholderOffer(operand);
    if (one.kind == Kind::Nothing) continue;
    // Files, once seen, stays: operands {DIR, LINE_FILE} and {LINE_FILE, DIR} both give Files, and
    // the folders still come with the files from _scengen_paths.
    if (all.kind != Kind::Files) all.kind = one.kind;
    // Patterns are kept once: LINE_DATA_FILE and BINARY_FILE both give lineDataName("*"), which
    // appears a single time.
    for (const std::string& pattern : one.patterns)
      if (std::find(all.patterns.begin(), all.patterns.end(), pattern) == all.patterns.end())
        all.patterns.push_back(pattern);
  }
  return all;
}

// One branch of the case on the command: the values of its options, then
// its operands, and otherwise its options.
void commandBranch(std::ostream& out, const std::string& pattern, const HelpLayout& layout,
                   const std::vector<std::string>& operands) {
  std::vector<std::string> names;
  std::string valueCases;
  // Every name of every option goes into the list, whether or not the option takes a value.
  for (const HelpOption& option : helpOptions(layout)) {
    names.insert(names.end(), option.names.begin(), option.names.end());
    if (option.value.empty() || option.names.empty()) continue;
    // Gives a line such as "-o|--output-dir) ...; return ;;", so a word right after an option that
    // takes a value is completed as that value.
    valueCases +=
        "                " + joined(option.names, "|") + ") " + offerCode(placeholderOffer(option.value)) + " ;;\n";
  }
  out << "        " << pattern << ")\n";
  // The value case comes first in the branch, so it returns before any option or operand
  // completion runs.
  if (!valueCases.empty()) out << "            case $prev in\n" << valueCases << "            esac\n";
  // Every command takes -h and --help, listed or not.
  for (const char* help : {"-h", "--help"})
    if (std::find(names.begin(), names.end(), help) == names.end()) names.push_back(help);
  // $options is read by the compgen -W after the case, which runs when no earlier line returns.
  out << "            options=" << shellWord(joined(names, " ")) << "\n";
  const PlaceholderOffer offer = operandsOffer(operands);
  // A word that starts with "-" skips the operand offer and falls through to the option names.
  if (offer.kind != Kind::Nothing) out << "            [[ $cur == -* ]] || { " << offerCode(offer) << "; }\n";
}

}  // namespace

// The order of the tests decides: exact names first, then an extension, then FILE, then DIR.
// "FILE.svg" gives "*.svg" and not "*", "OUTPUT_DIR" gives folders, and "NAME" gives nothing.
PlaceholderOffer placeholderOffer(const std::string& placeholder) {
  const std::string any = kAnyName;
  if (placeholder == "LINE_FILE") return files({lineDescriptionName(any)});
  if (placeholder == "TRAIN_FILE") return files({trainDescriptionName(any, any)});
  if (placeholder == "LINE_DATA_FILE") return files({lineDataName(any)});
  if (placeholder == "SCENARIO_FILE") return files({scenarioDataName(any, any)});
  if (placeholder == "TRACK_FILE") return files({trackDataName(any, any)});
  if (placeholder == "BINARY_FILE")
    return files({lineDataName(any), scenarioDataName(any, any), trackDataName(any, any)});
  // FILE.svg and the like: a file of that extension.
  const size_t dot = placeholder.find('.');
  // Everything from the first dot is kept, so "FILE.tar.gz" gives "*.tar.gz".
  if (dot != std::string::npos) return files({any + placeholder.substr(dot)});
  if (placeholder.find("FILE") != std::string::npos) return files({any});
  if (placeholder.find("DIR") != std::string::npos) return {Kind::Folders, {}};
  return {};  // a name or a number: nothing to offer
}

std::string bashCompletion() {
  std::vector<std::string> commands(commandNames().begin(), commandNames().end());
  // After "help" the word may be a command or a manual topic, so both lists are offered.
  std::vector<std::string> helpTopics = commands;
  for (const ManualTopic& topic : manualTopics()) helpTopics.push_back(topic.name);

  // In the script, command is word 1 only while a later word is being completed, so the first word
  // always goes to the catch-all branch. An opening quote is stripped, and backslashes are dropped
  // from an unquoted word, so that typed escapes still match the names on disk.
  std::ostringstream out;
  out << "# bash completion for scengen: its commands, the options of each, and for\n"
         "# an option's value or an operand the files it takes.\n"
         "# Written by the build from the help texts of scengen; edit those, not this file.\n"
         "\n"
         "# Adds to COMPREPLY the folders that begin with $1 and, for each pattern\n"
         "# that follows, the files of those names that match it.\n"
         "_scengen_paths()\n"
         "{\n"
         "    local cur=$1 name pattern\n"
         "    local -A seen=()\n"
         "    shift\n"
         "    compopt -o filenames 2>/dev/null\n"
         "    mapfile -t -O \"${#COMPREPLY[@]}\" COMPREPLY < <(compgen -d -- \"$cur\")\n"
         "    for pattern in \"$@\"; do\n"
         "        while IFS= read -r name; do\n"
         "            [[ -d $name || -n ${seen[$name]-} ]] && continue\n"
         "            seen[$name]=1\n"
         "            COMPREPLY+=(\"$name\")\n"
         "        done < <(compgen -f -X \"!$pattern\" -- \"$cur\")\n"
         "    done\n"
         "}\n"
         "\n"
         "_scengen()\n"
         "{\n"
         "    local cur=${COMP_WORDS[COMP_CWORD]} prev='' command='' options\n"
         "    (( COMP_CWORD > 0 )) && prev=${COMP_WORDS[COMP_CWORD-1]}\n"
         "    (( COMP_CWORD > 1 )) && command=${COMP_WORDS[1]}\n"
         "    # The name a word stands for, when it opens a quote or escapes blanks.\n"
         "    case $cur in\n"
         "        \\'*) cur=${cur#\\'} ;;\n"
         "        \\\"*) cur=${cur#\\\"} ;;\n"
         "        *) cur=${cur//\\\\/} ;;\n"
         "    esac\n"
         "    COMPREPLY=()\n"
         "    case $command in\n";
  for (const std::string& command : commands) {
    const HelpLayout layout = helpLayout(helpText(command));
    // helpOperands gives the operand placeholders of the command's usage line, which operandsOffer
    // merges into one offer.
    commandBranch(out, command, layout, helpOperands(layout, command));
    out << "            ;;\n";
  }
  // Only the word right after help is completed; any later word gets nothing.
  out << "        help)\n"
         "            (( COMP_CWORD == 2 )) && mapfile -t COMPREPLY < <(compgen -W "
      << shellWord(joined(helpTopics, " ")) << " -- \"$cur\")\n"
      << "            return ;;\n";
  // Before a command: the program's own options, or the command itself.
  commandBranch(out, "*", helpLayout(helpText("")), {});
  // In the first word, a word that does not start with "-" gets the commands and "help". Otherwise
  // the branch falls through to the program's own options, for example while the value of -o is
  // being typed.
  out << "            if (( COMP_CWORD == 1 )) && [[ $cur != -* ]]; then\n"
         "                mapfile -t COMPREPLY < <(compgen -W "
      << shellWord(joined(commands, " ") + " help") << " -- \"$cur\")\n"
      << "                return\n"
         "            fi\n"
         "            ;;\n"
         "    esac\n"
         "    mapfile -t COMPREPLY < <(compgen -W \"$options\" -- \"$cur\")\n"
         "}\n"
         "\n"
         "complete -F _scengen scengen\n";
  return out.str();
}
