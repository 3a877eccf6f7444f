// A word as a command line reads it back, for every command the program
// prints for the user to paste: as a POSIX shell reads it, and as Windows
// reads it (base/platform.h chooses, in commandLineWord).
#ifndef SCENGEN_BASE_SHELL_WORD_H_
#define SCENGEN_BASE_SHELL_WORD_H_

#include <string>
#include <string_view>

// `word` itself when it holds only letters, digits and _ - . / ; otherwise
// the word in single quotes, each ' in it written as '\''. The empty word is
// ''.
std::string shellWord(const std::string& word);

// `word` as cmd and PowerShell pass it on and a Windows program reads it
// back (CommandLineToArgvW): itself when it holds only letters, digits and
// _ - . / \ : ; otherwise the word in double quotes, where a " is written
// as \" and the backslashes before a " or the closing quote are doubled.
// The empty word is "".
std::string doubleQuotedWord(const std::string& word);

#endif  // SCENGEN_BASE_SHELL_WORD_H_
