// The bash completion of scengen, written from the help texts the program
// prints: the commands, each command's options, and for an option's value or
// an operand the files that its placeholder names (LINE_FILE offers
// *_linea.txt, DIR offers folders...). The build writes it; bash-completion
// loads it from share/bash-completion/completions/scengen.
#ifndef SCENGEN_APP_BASH_COMPLETION_H_
#define SCENGEN_APP_BASH_COMPLETION_H_

#include <string>
#include <vector>

// What completes a placeholder of the help texts.
struct PlaceholderOffer {
  enum class Kind { Nothing, Folders, Files };
  Kind kind = Kind::Nothing;
  std::vector<std::string> patterns;  // Files: the glob patterns of the names offered ("*": any file)
};

PlaceholderOffer placeholderOffer(const std::string& placeholder);

// The script: defines _scengen and registers it for the command scengen.
std::string bashCompletion();

#endif  // SCENGEN_APP_BASH_COMPLETION_H_
