/*
 * Tests the header step and the two name codes it writes. codice_gara_og and codice_gara_st read
 * the names of entries kTrainNameEntry and kRouteNameEntry, lower-case them into a Windows-1252
 * code text padded by a fixed filler, and sum its first 25 bytes, plainly or weighted by position.
 * runHeaderStep first checks that setting1 of the route entry and value1 of grid cell 1 are both
 * zero, and stamps 610 and 5121 there. It then checks timeSeconds and value2 and writes the
 * weighted and plain codes into them. It reports a taken place by returning 1250 or 1251, not
 * through state.faultCode; the last test runs runPlacementPass first, because a point that pass
 * puts in cell 1 blocks the stamp.
 */
#include "output/header_step.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "output/placement_pass.h"

namespace {

// Builds a record with only the two named entries set; at() throws if either index lies outside
// entries.
ScenarioRecord namedRecord(const std::string& train, const std::string& route) {
  ScenarioRecord record;
  record.entries.at(kTrainNameEntry).name = train;
  record.entries.at(kRouteNameEntry).name = route;
  return record;
}

// The plain code is the sum of the first 25 code-text bytes; the weighted code is the sum of each
// byte times its 1-based position. "ab" starts 97*1 + 98*2 = 293 and "ba" starts 98*1 + 97*2 =
// 292, so swapping A and B keeps 2557 and lowers the weighted code by one.
TEST(HeaderStepCodesTest, CodesOfTheNames) {
  struct Case {
    const char* what;
    std::string train;
    std::string route;
    int32_t plain;
    int32_t weighted;
  };
  const Case cases[] = {
      {"train A, route B", "A", "B", 2557, 33957},
      {"train B, route A: the weighted code sees the order", "B", "A", 2557, 33956},
      {"both empty: the filler alone", "", "", 2583, 34355},
      {"case does not matter", "a", "b", 2557, 33957},
      {"accented capital lowers to its Windows-1252 byte", "\xC3\x88", "", 2704, 34284},  // È
      {"accented small letter", "\xC3\xA8", "", 2704, 34284},                             // è
      {"the scenario's own names", "IR 7713", "Tarsenna", 2311, 31753},
      {"longer than 25 characters", "Intercity Notturno Speciale", "Valle", 2585, 33138},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScenarioRecord record = namedRecord(c.train, c.route);
    std::string codeText;
    // Each call replaces codeText, so reusing one string across cases leaves nothing of the
    // earlier names.
    EXPECT_EQ(codice_gara_og(record, codeText), c.plain);
    EXPECT_EQ(codice_gara_st(record, codeText), c.weighted);
  }
}

TEST(HeaderStepCodesTest, CodeTextIsTrainThenRouteLowerCasedThenTheFiller) {
  // Starts non-empty to show that the call replaces codeText rather than appending to it.
  std::string codeText = "left by the compiler";
  codice_gara_og(namedRecord("A\xC3\x88", "Bz"), codeText);
  // The accented capital becomes the single lower-case byte 0xE8, so the code text holds bytes,
  // not UTF-8.
  EXPECT_EQ(codeText, std::string("a\xE8") + "bz" + "aabbccddeeffgghhiillmmnnoo");
  codeText.clear();
  // With both names empty the text is the 26-byte filler alone, and only its first 25 bytes count.
  codice_gara_st(namedRecord("", ""), codeText);
  EXPECT_EQ(codeText, "aabbccddeeffgghhiillmmnnoo");
}

TEST(HeaderStepCodesTest, OnlyTheFirst25CharactersCount) {
  const std::string train = "ABCDEFGHIJKLMNOPQRSTUVWXY";  // exactly 25
  std::string codeText;
  // With 25 characters taken from the train name, nothing from the route can reach the counted
  // bytes, whatever its length or encoding.
  const int32_t plain = codice_gara_og(namedRecord(train, ""), codeText);
  const int32_t weighted = codice_gara_st(namedRecord(train, ""), codeText);
  for (const std::string route : {"Z", "Tarsenna", "\xC3\x80\xC3\x80\xC3\x80"}) {
    EXPECT_EQ(codice_gara_og(namedRecord(train, route), codeText), plain) << route;
    EXPECT_EQ(codice_gara_st(namedRecord(train, route), codeText), weighted) << route;
  }
  // The 25 letters a..y: sum 97..121, and sum of (96 + p) * p.
  EXPECT_EQ(plain, 2725);
  EXPECT_EQ(weighted, 36725);
}

// A name without Windows-1252 bytes cannot reach here; if one did, each such
// character counts as "?" and nothing fails.
TEST(HeaderStepCodesTest, UnencodableCharactersCountAsQuestionMarks) {
  // Reference codes for a literal question mark, which each unencodable input must match.
  std::string codeText;
  const int32_t plain = codice_gara_og(namedRecord("?", ""), codeText);
  const int32_t weighted = codice_gara_st(namedRecord("?", ""), codeText);
  for (const std::string train : {"\xE4\xB8\xAD", "\xCE\xA9", "\xFF", "\xC3"}) {  // 中, Ω, stray byte, cut sequence
    EXPECT_EQ(codice_gara_og(namedRecord(train, ""), codeText), plain);
    EXPECT_EQ(codice_gara_st(namedRecord(train, ""), codeText), weighted);
    // The bad input takes exactly one byte, followed directly by the filler's first letter because
    // the route is empty.
    EXPECT_EQ(codeText.substr(0, 2), "?a");
  }
  codice_gara_og(namedRecord("x\xCE\xA9y", "\xE2\x82\xAC"), codeText);  // x Ω y, route €
  // Only the unencodable character is replaced; the route's euro sign is encodable and stays a
  // single byte.
  EXPECT_EQ(codeText.substr(0, 4), "x?y\x80");
}

// Fixture with a 200-cell grid and names A and B, whose codes are 2557 and 33957 as in the first
// case above.
class HeaderStepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state.grid.allocate(200);
    // Made strings, not literals: GCC 12 warns falsely (-Wrestrict) on `= "A"`.
    state.record.entries.at(kTrainNameEntry).name = std::string(1, 'A');
    state.record.entries.at(kRouteNameEntry).name = std::string(1, 'B');
  }
  // The route name entry also holds the header's stamp place (setting1) and code place
  // (timeSeconds).
  ScenarioEntry& header() { return state.record.entries.at(kRouteNameEntry); }
  TrackCell& cell1() { return state.grid.at(1); }

  ScenarioState state;
  std::string codeText;
};

TEST_F(HeaderStepTest, StampsBothPairs) {
  header().position = 77;
  cell1().gradient = 104;
  // A return of 0 means both pairs were free and are now written: 610 and 5121 as stamps, the
  // weighted code in timeSeconds and the plain code in value2.
  EXPECT_EQ(runHeaderStep(state, codeText), 0);
  EXPECT_EQ(header().setting1, 610);
  EXPECT_EQ(header().timeSeconds, 33957);
  EXPECT_EQ(cell1().value1, 5121);
  EXPECT_EQ(cell1().value2, 2557);
  EXPECT_EQ(codeText.substr(0, 2), "ab");
  // Nothing else changes.
  EXPECT_EQ(header().position, 77);
  EXPECT_EQ(cell1().gradient, 104);
  EXPECT_EQ(cell1().kind, 0);
  EXPECT_EQ(state.grid.at(0).value1, 0);
  EXPECT_EQ(state.grid.at(2).value1, 0);
  // The step leaves state.faultCode alone; it reports only through the return value.
  EXPECT_EQ(state.faultCode, 0);
}

TEST_F(HeaderStepTest, TakenStampPlaceStopsWithFault1250BeforeWritingAnything) {
  struct Case {
    const char* what;
    int16_t setting1;
    int16_t value1;
  };
  const Case cases[] = {{"entry 85 setting1", 1, 0}, {"cell 1 value1", 0, -3}, {"both", 610, 5121}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs again between cases to restore the names and grid; the two places under test are
    // then cleared so that only the case's values are set.
    SetUp();
    header() = ScenarioEntry{};
    cell1() = TrackCell{};
    header().setting1 = c.setting1;
    cell1().value1 = c.value1;
    codeText = "untouched";
    // Any nonzero value in either stamp place, even the stamp itself, stops the step before it
    // stamps, computes codes or touches codeText.
    EXPECT_EQ(runHeaderStep(state, codeText), 1250);
    EXPECT_EQ(header().setting1, c.setting1);
    EXPECT_EQ(cell1().value1, c.value1);
    EXPECT_EQ(header().timeSeconds, 0);
    EXPECT_EQ(cell1().value2, 0);
    EXPECT_EQ(codeText, "untouched");
  }
}

TEST_F(HeaderStepTest, TakenCodePlaceStopsWithFault1251AfterTheStamps) {
  struct Case {
    const char* what;
    int32_t timeSeconds;
    int16_t value2;
  };
  const Case cases[] = {{"entry 85 timeSeconds", 3600, 0}, {"cell 1 value2", 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    header() = ScenarioEntry{};
    // Clearing the entry erased the route name, so it is set back to match the fixture apart from
    // the field under test.
    header().name = std::string(1, 'B');
    cell1() = TrackCell{};
    header().timeSeconds = c.timeSeconds;
    cell1().value2 = c.value2;
    // A taken code place fails only after the stamps are written, so 610 and 5121 are present
    // while the taken field keeps its value.
    EXPECT_EQ(runHeaderStep(state, codeText), 1251);
    EXPECT_EQ(header().setting1, 610);
    EXPECT_EQ(cell1().value1, 5121);
    EXPECT_EQ(header().timeSeconds, c.timeSeconds);
    EXPECT_EQ(cell1().value2, c.value2);
  }
}

TEST_F(HeaderStepTest, GridWithoutCellOneFailsCheck1250) {
  ScenarioState tiny;
  // allocate(0) leaves only cell 0, so cell 1 does not exist and is treated as a taken stamp
  // place; an unallocated grid gets the same result.
  tiny.grid.allocate(0);
  EXPECT_EQ(runHeaderStep(tiny, codeText), 1250);
  EXPECT_EQ(tiny.record.entries.at(kRouteNameEntry).setting1, 0);
  ScenarioState unallocated;
  EXPECT_EQ(runHeaderStep(unallocated, codeText), 1250);
}

// A protection point can land in cell 1; the header step must then refuse.
TEST_F(HeaderStepTest, ProtectionPointInCellOneEndsWith1250) {
  struct Case {
    const char* what;
    int32_t signal;
    int32_t start;
  };
  const Case cases[] = {
      {"signal in cell 3 with cell 2 taken, seen from a warning board", 3, 0},
      {"slow-down start in cell 8 with cells 3 and 2 taken", 0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    state.grid.allocate(200);
    // Cell 2 is taken, so both the protection of the signal in cell 3 and the near window of the
    // start in cell 8 fall back to cell 1.
    state.grid.at(2).kind = 6;  // a speed board
    if (c.signal) {
      state.grid.at(20).kind = 4;
      state.grid.at(c.signal).kind = 1;
    } else {
      state.grid.at(3).kind = 6;
      state.grid.at(c.start).kind = 3;
      state.grid.at(c.start).value1 = 110;
      state.grid.at(c.start + 1).kind = 2;
    }
    runPlacementPass(state);
    // The pass has put a 180 point in cell 1, which the header step must then treat as a taken
    // stamp place.
    ASSERT_EQ(cell1().kind, 12);
    ASSERT_EQ(cell1().value1, 180);
    EXPECT_EQ(runHeaderStep(state, codeText), 1250);
  }
}

}  // namespace
