#include "base/json_string.h"

#include <gtest/gtest.h>

#include <string>

// Every byte a JSON reader must not see raw is escaped; the rest, UTF-8
// included, passes through, so that names and messages keep their letters.
TEST(JsonStringTest, EscapesWhatJsonForbidsAndKeepsTheRest) {
  struct Case {
    std::string text, json;
  };
  const Case cases[] = {
      {"", "\"\""},
      {"Tarsenna", "\"Tarsenna\""},
      {"a \"b\"", "\"a \\\"b\\\"\""},
      {"C:\\Scenari", "\"C:\\\\Scenari\""},
      {"one\r\ntwo\tthree", "\"one\\r\\ntwo\\tthree\""},
      {std::string("nul\0here", 8), "\"nul\\u0000here\""},
      {"\x01\x1f", "\"\\u0001\\u001f\""},
      {"del\x7f", "\"del\x7f\""},
      {"Ponte \xc3\xa0 Moriano \xe2\x82\xac", "\"Ponte \xc3\xa0 Moriano \xe2\x82\xac\""},
  };
  for (const Case& c : cases) EXPECT_EQ(jsonString(c.text), c.json) << c.text;
}
