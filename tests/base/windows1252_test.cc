/*
 * Tests the conversion between Windows-1252 bytes and UTF-8 text and the refusal of characters
 * that have no byte. It also covers lower-casing of single-byte text and the keyword tests that
 * ignore or respect case.
 */
#include "base/windows1252.h"

#include <gtest/gtest.h>

TEST(Windows1252Test, EncodesAndDecodesEveryByte) {
  std::string all;
  // All 256 byte values are included, so each byte must decode to UTF-8 and encode back to itself
  // for the round trip to hold.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::string utf8 = decodeWindows1252(all);
  std::optional<std::string> back = encodeWindows1252(utf8);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, all);
}

TEST(Windows1252Test, KnownCharacters) {
  EXPECT_EQ(*encodeWindows1252("à½€"), "\xE0\xBD\x80");
  EXPECT_EQ(decodeWindows1252("\xE0\xBD\x80"), "à½€");
  EXPECT_EQ(*encodeWindows1252("Città"), "Citt\xE0");
}

TEST(Windows1252Test, RefusesWhatHasNoByte) {
  EXPECT_FALSE(encodeWindows1252("Ω"));  // Greek capital omega
  EXPECT_FALSE(
      encodeWindows1252("a\xFF"
                        "b"));                  // invalid UTF-8
  EXPECT_FALSE(encodeWindows1252("\xC3"));      // truncated sequence
  EXPECT_FALSE(encodeWindows1252("\xC0\x80"));  // overlong
  // firstUnencodable returns the first character without a byte, as UTF-8 text, or an empty string
  // when everything encodes.
  EXPECT_EQ(firstUnencodable("abΩc"), "Ω");
  EXPECT_EQ(firstUnencodable("abc"), "");
}

TEST(Windows1252Test, LowerCase) {
  EXPECT_EQ(lowerWindows1252("ABC xyz 123"), "abc xyz 123");
  // À -> à, È -> è, × stays, Š -> š, Ÿ -> ÿ, ß stays.
  EXPECT_EQ(lowerWindows1252("\xC0\xC8\xD7\x8A\x9F\xDF"), "\xE0\xE8\xD7\x9A\xFF\xDF");
}

TEST(Windows1252Test, KeywordContainment) {
  // Case is ignored on both sides, but the keyword must appear whole, so "curv" does not contain
  // "curva".
  EXPECT_TRUE(containsAnyCase("CURVAD2", "curva"));
  EXPECT_TRUE(containsAnyCase("lunghezza percorso", "PERCORSO"));
  EXPECT_FALSE(containsAnyCase("curv", "curva"));
  // containsExact respects case, so the capital P makes it fail.
  EXPECT_TRUE(containsExact("progressiva chilometrica uno", "progressiva"));
  EXPECT_FALSE(containsExact("Progressiva chilometrica uno", "progressiva"));
}
