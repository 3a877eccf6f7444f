/*
 * Tests documentLines, which splits UTF-8 source text into lines and converts each to
 * Windows-1252, or refuses the text and fills a DocumentTextError with a line and a message. The
 * first test checks accepted splits against expected byte strings. The second test checks the
 * limit of 1000 lines. The third test checks each refusal's line number and exact message. Every
 * case goes through the same single call, so the tests pin down both the split rules and the
 * wording of every refusal.
 */
#include "documents/document_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One accepted case: UTF-8 input and the Windows-1252 lines it must give, with no line ends.
struct Split {
  const char* name;
  std::string utf8;
  std::vector<std::string> lines;  // Windows-1252
};

TEST(DocumentTextTest, SplitsIntoLinesKeepingEveryBlank) {
  // A final LF closes a line rather than opening an empty one. So "" gives no lines, "a\n" gives
  // one line, "\n" gives one empty line, and "a\nb" still gives two. Blanks, tabs, backslashes and
  // quotes pass through byte for byte. The end marker is refused only as a whole line, not inside
  // a longer one.
  const Split cases[] = {
      {"empty text", "", {}},
      {"one line", "a\n", {"a"}},
      {"last line without LF", "a\nb", {"a", "b"}},
      {"one empty line", "\n", {""}},
      {"empty lines kept", "\na\n\n\nb\n", {"", "a", "", "", "b"}},
      {"blanks kept", "  lead\ntrail  \nin   ner\n   \n", {"  lead", "trail  ", "in   ner", "   "}},
      {"clock row",
       "orologio,    18              23            30 \n",
       {"orologio,    18              23            30 "}},
      {"bytes special to C++ and CMake", "a\\b\"c;d?e${x}\n\\\n", {"a\\b\"c;d?e${x}", "\\"}},
      {"tab kept", "a\tb\n", {"a\tb"}},
      {"Windows-1252 bytes", "Validità ½ € è\n", {"Validit\xE0 \xBD \x80 \xE8"}},
      {"marker text inside a longer line", "riferimento fine del file \n", {"riferimento fine del file "}},
  };
  for (const Split& c : cases) {
    DocumentTextError error;
    std::optional<std::vector<std::string>> lines = documentLines(c.utf8, &error);
    // The assertion stops the loop at the first refused case, so the following line never
    // dereferences an empty optional.
    ASSERT_TRUE(lines) << c.name << ": " << error.message;
    EXPECT_EQ(*lines, c.lines) << c.name;
  }
}

// Exactly 1000 lines is the most allowed; each one-byte line "x\n" counts once.
TEST(DocumentTextTest, AThousandLinesAndNoMore) {
  std::string thousand;
  for (int i = 0; i < 1000; ++i) thousand += "x\n";
  DocumentTextError error;
  std::optional<std::vector<std::string>> lines = documentLines(thousand, &error);
  ASSERT_TRUE(lines) << error.message;
  EXPECT_EQ(lines->size(), 1000u);

  // The 1001st line is refused whether or not it ends with LF.
  for (const std::string& extra : {std::string("y\n"), std::string("y"), std::string("\n")}) {
    // Even a bare "\n" adds an empty 1001st line, so the count is of lines, not of non-empty
    // content.
    EXPECT_FALSE(documentLines(thousand + extra, &error)) << extra;
    EXPECT_EQ(error.line, 0);
    EXPECT_EQ(error.message, "1001 lines; a document holds at most 1000");
  }
}

TEST(DocumentTextTest, RefusesWhatCannotBeWrittenAsItStands) {
  struct Refusal {
    const char* name;
    std::string utf8;
    int line;
    std::string message;
  };
  // Columns count characters, not bytes: in "àè→" the arrow is column 3 though it starts at byte
  // 5. An invalid or overlong sequence reports its raw bytes in hex. A byte order mark is refused
  // like any other character with no Windows-1252 byte.
  const Refusal cases[] = {
      {"no Windows-1252 byte", "ok\nabc Ω\n", 2, "column 5: the character 'Ω' (U+03A9) has no Windows-1252 byte"},
      {"no byte, after accents", "àè→\n", 1, "column 3: the character '→' (U+2192) has no Windows-1252 byte"},
      {"byte order mark", "\xEF\xBB\xBF[generale]\n", 1,
       "column 1: the character '\xEF\xBB\xBF' (U+FEFF) has no Windows-1252 byte"},
      {"invalid UTF-8",
       "a\xFF"
       "b\n",
       1, "column 2: invalid UTF-8 (0xFF)"},
      {"truncated sequence at the end", "a\xC3", 1, "column 2: invalid UTF-8 (0xC3)"},
      {"overlong sequence", "\xC0\x80\n", 1, "column 1: invalid UTF-8 (0xC0 0x80)"},
      {"CR LF line ends", "a\r\nb\r\n", 1,
       "column 2: a carriage return; keep LF line ends only, the writer ends every line with CR LF"},
      {"end marker as a line", "a\nriferimento fine del file\nb\n", 2,
       "the line is the end marker \"riferimento fine del file\", where the writer would stop"},
  };
  for (const Refusal& c : cases) {
    DocumentTextError error;
    // Only the returned optional shows the refusal; line and message are read from the error
    // afterwards.
    EXPECT_FALSE(documentLines(c.utf8, &error)) << c.name;
    EXPECT_EQ(error.line, c.line) << c.name;
    EXPECT_EQ(error.message, c.message) << c.name;
  }
}

}  // namespace
