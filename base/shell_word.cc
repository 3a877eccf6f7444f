#include "base/shell_word.h"

namespace {

// Whether `word` is not empty and holds only letters, digits, _ - . and
// the characters of `alsoSafe`.
bool isPlain(const std::string& word, std::string_view alsoSafe) {
  if (word.empty()) return false;
  for (char c : word) {
    bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                c == '.' || alsoSafe.find(c) != std::string_view::npos;
    if (!safe) return false;
  }
  return true;
}

}  // namespace

std::string shellWord(const std::string& word) {
  if (isPlain(word, "/")) return word;
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string doubleQuotedWord(const std::string& word) {
  if (isPlain(word, "/\\:")) return word;
  std::string quoted = "\"";
  size_t backslashes = 0;  // waiting to learn whether a quote follows them
  for (char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    quoted += c;
    backslashes = 0;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + "\"";
}
