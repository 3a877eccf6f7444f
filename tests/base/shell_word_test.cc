#include "base/shell_word.h"

#include <gtest/gtest.h>

#include <string>

// The words of the commands printed on Windows, as CommandLineToArgvW reads
// them back: backslashes are plain, except in front of a double quote.
TEST(ShellWordTest, DoubleQuotedWordsReadBackWhole) {
  struct Case {
    std::string word, quoted;
  };
  const Case cases[] = {
      {"docs\\Tarsenna_linea.txt", "docs\\Tarsenna_linea.txt"},
      {"C:\\Scenari/out", "C:\\Scenari/out"},
      {"Tarsenna_IR 7713-.txt", "\"Tarsenna_IR 7713-.txt\""},
      {"Ponte \xc3\xa0 Moriano", "\"Ponte \xc3\xa0 Moriano\""},
      {"", "\"\""},
      // Backslashes stay single inside the quotes, but not before a quote.
      {"my dir\\a b", "\"my dir\\a b\""},
      {"my dir\\", "\"my dir\\\\\""},
      {"a\"b", "\"a\\\"b\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},
      {"it's", "\"it's\""},
  };
  for (const Case& c : cases) EXPECT_EQ(doubleQuotedWord(c.word), c.quoted) << c.word;
}

TEST(ShellWordTest, PosixWordsInSingleQuotes) {
  EXPECT_EQ(shellWord("docs/Tarsenna_linea.txt"), "docs/Tarsenna_linea.txt");
  EXPECT_EQ(shellWord("Tarsenna_IR 7713-.txt"), "'Tarsenna_IR 7713-.txt'");
  EXPECT_EQ(shellWord("it's"), "'it'\\''s'");
  EXPECT_EQ(shellWord("a\\b"), "'a\\b'");
  EXPECT_EQ(shellWord(""), "''");
}
