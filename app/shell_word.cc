/*
 * Returns the word unchanged when every character is in the safe set, otherwise single-quoted,
 * each inner quote closed, escaped and reopened.
 */
#include "app/shell_word.h"

std::string shellWord(const std::string& word) {
  // An empty word starts as not plain, so it comes out as ''.
  bool plain = !word.empty();
  for (char c : word) {
    bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                c == '-' || c == '.' || c == '/';
    if (!safe) plain = false;
  }
  if (plain) return word;
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}
