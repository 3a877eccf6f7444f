// A word as a POSIX shell reads it back, for every command the program
// prints for the user to paste.
#ifndef SCENGEN_APP_SHELL_WORD_H_
#define SCENGEN_APP_SHELL_WORD_H_

#include <string>

// `word` itself when it holds only letters, digits and _ - . / ; otherwise
// the word in single quotes, each ' in it written as '\''. The empty word is
// ''.
std::string shellWord(const std::string& word);

#endif  // SCENGEN_APP_SHELL_WORD_H_
