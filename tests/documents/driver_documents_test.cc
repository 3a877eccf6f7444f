// The three driver documents as they stand in documents/text/: the timetable
// sheet, the slow-down order and the notes. Every line is checked in the
// Windows-1252 form the writer gives it, so widths count characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/windows1252.h"
#include "tests/run_program.h"
#include "tests/test_folder.h"

namespace {

// Reads the UTF-8 text that the embedded document of the same name is built from, under the source
// tree given by SCENGEN_SOURCE_DIR.
std::string sourceText(const std::string& name) {
  return readFileForTest(std::string(SCENGEN_SOURCE_DIR) + "/documents/text/" + name);
}

// One element per source line (a final LF ends the last line), each in
// Windows-1252. A line that has no Windows-1252 form fails the test and is
// kept empty.
std::vector<std::string> loadDocument(const std::string& name) {
  std::string text = sourceText(name);
  // The sources keep LF line ends. A CR would stay inside the line bytes and break every width
  // check below.
  EXPECT_EQ(text.find('\r'), std::string::npos) << name << " holds a CR";
  std::vector<std::string> lines;
  size_t start = 0;
  // The loop stops once start reaches the end, so a final LF adds no element. For example, "a\n\n"
  // gives {"a", ""}: the second LF ends an empty line and moves start to 3, which equals the size.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string utf8 = text.substr(start, end - start);
    // encodeWindows1252 gives no value when a character has no Windows-1252 byte.
    std::optional<std::string> bytes = encodeWindows1252(utf8);
    EXPECT_TRUE(bytes) << name << ":" << lines.size() + 1 << " has no Windows-1252 form: " << utf8;
    lines.push_back(bytes.value_or(""));
    start = end + 1;
  }
  return lines;
}

// A Windows-1252 string from UTF-8 test text.
std::string cp(std::string_view utf8) { return encodeWindows1252(utf8).value(); }

// n copies of c; used to spell rules, fills and blank runs in expected lines.
std::string repeat(char c, size_t n) { return std::string(n, c); }

// Characters `from` to `to` of `s`, counted from 1 and both included.
std::string columns(const std::string& s, size_t from, size_t to) {
  // Past the end, the result is empty. substr clamps a `to` beyond the end, so columns("abc", 2,
  // 10) gives "bc".
  if (from > s.size()) return "";
  return s.substr(from - 1, to - from + 1);
}

std::string trimBlanks(const std::string& s) {
  // Only spaces count as blanks here; a string that is empty or all blanks trims to "".
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

bool allOf(const std::string& s, char c) {
  return std::all_of(s.begin(), s.end(), [c](char x) { return x == c; });
}

// An all-blank string gives its whole length.
size_t trailingBlanks(const std::string& s) {
  size_t n = 0;
  while (n < s.size() && s[s.size() - 1 - n] == ' ') ++n;
  return n;
}

// Splits a box line: `lead`, then one cell of each width, each closed by
// "|". Returns the cells, or nothing (after a failure naming `where`) when the
// line does not fit. Only a track drawing (`lastIsDrawing`) holds "|" itself.
std::vector<std::string> boxCells(const std::string& line, const std::string& lead, const std::vector<size_t>& widths,
                                  const std::string& where, bool lastIsDrawing = false) {
  // Cells are cut left to right. Each has a fixed width and must be followed by its bar, so one
  // wrong width fails the rest of the line.
  std::vector<std::string> cells;
  // The first cell starts right after the lead. For example, with the lead " |" and widths {4, 7},
  // the bars must stand at indices 6 and 14.
  size_t at = lead.size();
  if (line.compare(0, lead.size(), lead) != 0) {
    ADD_FAILURE() << where << ": does not start with \"" << lead << "\": " << line;
    return {};
  }
  for (size_t w : widths) {
    // The `>=` also rejects a line that ends exactly where a bar is due. Text after the last bar
    // is not checked.
    if (at + w >= line.size() || line[at + w] != '|') {
      ADD_FAILURE() << where << ": no \"|\" after a cell of " << w << " at " << at + 1 << ": " << line;
      return {};
    }
    std::string cell = line.substr(at, w);
    // A bar inside a cell is allowed only in the last cell, and only when that cell is a track
    // drawing.
    if (cell.find('|') != std::string::npos && !(lastIsDrawing && cells.size() + 1 == widths.size())) {
      ADD_FAILURE() << where << ": cell of " << w << " holds \"|\": " << line;
      return {};
    }
    cells.push_back(cell);
    // The +1 steps over the closing bar.
    at += w + 1;
  }
  return cells;
}

// A speed cell: a speed right-aligned in four places and a blank, five
// blanks, or " --- ". Returns the speed, 0 for blanks, -1 for " --- ", or
// nothing when the cell is malformed.
std::optional<int> speedCell(const std::string& cell) {
  // The three forms are told apart by value: 0 for blanks, -1 for dashes, and a positive number
  // otherwise.
  if (cell == "     ") return 0;
  if (cell == " --- ") return -1;
  // The first digit is 1 to 9, so a speed of zero can never be read and 0 stays reserved for
  // blanks.
  static const std::regex number(" {1,3}[1-9][0-9]{0,2} ");
  // With the size fixed at 5, the regex forces right alignment and one closing blank, as in "  60
  // " or " 140 ". std::stoi skips the leading blanks and stops at the closing blank.
  if (cell.size() == 5 && std::regex_match(cell, number)) return std::stoi(cell);
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// Timetable sheet

class DriverDocumentTimetable : public ::testing::Test {
 protected:
  // The sheet is loaded once for the whole suite and shared by every test through the static
  // pointer. TearDownTestSuite frees it.
  static void SetUpTestSuite() { sheet_ = new std::vector<std::string>(loadDocument("scheda_treno.txt")); }
  static void TearDownTestSuite() {
    delete sheet_;
    sheet_ = nullptr;
  }
  // Line `n` of the sheet, counted from 1; empty past the end.
  static const std::string& line(size_t n) {
    static const std::string none;
    // The reference to the static empty string stays valid after the call returns.
    return n >= 1 && n <= sheet_->size() ? (*sheet_)[n - 1] : none;
  }
  // Skips the 17-character label " |Origine Treno: " and takes 65 places. On an 83-character line
  // this ends before the closing bar. The min clamps the start on a short line, so the substr
  // yields "" instead of throwing.
  static std::string origin() { return trimBlanks(line(4).substr(std::min<size_t>(line(4).size(), 17), 65)); }
  static std::string destination() { return trimBlanks(line(5).substr(std::min<size_t>(line(5).size(), 17), 65)); }

  // Owned by the suite: set in SetUpTestSuite and deleted in TearDownTestSuite.
  static std::vector<std::string>* sheet_;
};
std::vector<std::string>* DriverDocumentTimetable::sheet_ = nullptr;

// The widths sum to 73. Adding the two-character lead and eight bars gives the 83 characters of
// every stop row.
const std::vector<size_t> kTimetableWidths = {4, 7, 7, 27, 8, 8, 6, 6};
// Widths of the four speed cells (A, B, C, P) and the drawing cell. With the lead "  |" and five
// bars, first-page rows come to 79 characters. The second page's 37-wide drawing cell brings its
// box to 65 characters.
const std::vector<size_t> kFirstPageWidths = {5, 5, 5, 5, 51};
const std::vector<size_t> kSecondPageWidths = {5, 5, 5, 5, 37};

TEST_F(DriverDocumentTimetable, FixedLinesOfTheLayout) {
  // Every fixed line number below assumes exactly this count.
  ASSERT_EQ(sheet_->size(), 215u);
  // Two blanks, then an 80-character top rule of the boxed sections.
  const std::string rule80 = "  " + repeat('_', 80);
  struct Fixed {
    size_t line;
    std::string text;
  };
  // Text with à or ½ goes through cp, so it compares with the sheet's one-byte Windows-1252 form.
  const std::vector<Fixed> fixed = {
      {1, repeat(' ', 32) + "SCHEDA ORARIO"},
      {2, rule80},
      {3, " |                                 Treno 7713                                     |"},
      {6, cp(" |                                                        Validità Treno:         |")},
      {9, " "},
      {10, rule80},
      {11, cp(" |_Pr_|N.Treno|_Class_|_______Località____________|__Arr___|__Part__|______|______|")},
      {14, cp(" |_3__|_______|_______|TORRICOLA__________________|________|18.23½__|______|______|")},
      {18, " |_7__|_______|_______|LATINA_____________________|18.46___|18.47___|______|______|"},
      {38, " |____|_______|_______|___________________________|________|________|______|______|"},
      {39, " "},
      {40, rule80},
      {41, cp(" |____________________________Periodicità treno___________________________________|")},
      {42, " |__________Da________|_____________A_________|______________Testo________________|      "},
      {44, " |____________________|_______________________|___________________________________|"},
      {47, "  "},
      {48, rule80},
      {49, " |_____________________________________NOTE_______________________________________|"},
      {50, " | Rango V.Max : B | Massa Frenata : 120% | Loc E652 / E656N | RS 4COD            |   "},
      {51, " |_________________|______________________|__________________|____________________|      "},
      {52, repeat(' ', 7)},
      {53, repeat(' ', 7)},
      {55, "  "},
      {58, repeat('.', 81)},
      {59, "  "},
      {61, "   " + repeat('_', 75)},
      {62, cp("  |  Velocità Max Km/h    |   Progr. Chilom.   |     Località di Servizio     |")},
      {63, "  |" + repeat('_', 23) + "|" + repeat('_', 20) + "|" + repeat('_', 30) + "|      "},
      {97, "  |_____|_____|_____|_____|" + repeat('_', 51) + "|"},
      {111, " "},
      {112, " "},
      {113, repeat('.', 72)},
      {116, "   " + repeat('_', 61)},
      {117, cp("  |  Velocità Max Km/h    |   Progr. Chilom. |   Località di    |")},
      {118, "  |_______________________|__________________|____Servizio______|      "},
      {119, "  |__A__|__B__|__C__|__P__|" + repeat(' ', 37) + "|  "},
      {155, "  |_____|_____|_____|_____|" + repeat('_', 37) + "|"},
      {164, " "},
      {166, repeat('.', 72)},
      {186, repeat(' ', 32) + "PER MEMORIA"},
  };
  for (const Fixed& f : fixed) EXPECT_EQ(line(f.line), f.text) << "line " << f.line;

  // Each pair is an inclusive range of lines that must be empty.
  const std::vector<std::pair<size_t, size_t>> empty = {{45, 46},   {54, 54},   {56, 57},   {98, 110}, {114, 114},
                                                        {156, 163}, {165, 165}, {167, 185}, {187, 215}};
  for (auto [from, to] : empty)
    for (size_t n = from; n <= to; ++n) EXPECT_EQ(line(n), "") << "line " << n;
}

TEST_F(DriverDocumentTimetable, HeadingBoxAlignsNamesAndDates) {
  for (size_t n = 3; n <= 7; ++n) {
    EXPECT_EQ(line(n).size(), 83u) << "line " << n;
    EXPECT_EQ(line(n).substr(0, 2), " |") << "line " << n;
    EXPECT_EQ(line(n).back(), '|') << "line " << n;
  }
  // origin() and destination() skip exactly these 17-character labels, so these assertions guard
  // both helpers.
  ASSERT_EQ(line(4).substr(0, 17), " |Origine Treno: ");
  ASSERT_EQ(line(5).substr(0, 17), " |Destino Treno: ");
  const std::string from = origin(), to = destination();
  ASSERT_FALSE(from.empty());
  ASSERT_FALSE(to.empty());
  // The cast to unsigned char keeps std::toupper defined for bytes at or above 0x80.
  for (const std::string& name : {from, to}) {
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    EXPECT_EQ(name, upper) << "station names in the heading are in capitals";
  }

  // "Denominazione:" and "Classifica:" start in column 35; both dates end in column 82.
  const std::string& da = line(7);
  // Columns 3 to 34 are 32 places: "Da: ", the origin, then blank fill. For a nine-letter name
  // that is 32 - 4 - 9 = 19 blanks.
  EXPECT_EQ(columns(da, 3, 34), ("Da: " + from).append(32 - 4 - from.size(), ' '));
  EXPECT_EQ(columns(da, 35, 48), "Denominazione:");
  EXPECT_TRUE(allOf(columns(da, 49, 68), ' '));
  EXPECT_EQ(columns(da, 69, 83), "dal 10/06/2001|");

  const std::string& a = line(8);
  // 83 characters of box plus 14 trailing blanks. The trailing-blank test also lays down these 14.
  ASSERT_EQ(a.size(), 97u);
  EXPECT_EQ(columns(a, 1, 2), " |");
  // The same 32 places as the line above, but spaced and filled with "_" instead of blanks.
  EXPECT_EQ(columns(a, 3, 34), ("A_:_" + to).append(32 - 4 - to.size(), '_'));
  EXPECT_EQ(columns(a, 35, 48), "Classifica: IR");
  EXPECT_TRUE(allOf(columns(a, 49, 69), '_'));
  EXPECT_EQ(columns(a, 70, 83), "al 15/06/2002|");
  EXPECT_EQ(columns(a, 84, 97), repeat(' ', 14));

  // The same two stations close the timetable, fill the periodicity box and
  // name the two booklet pages.
  EXPECT_EQ(line(60).substr(0, 8 + from.size() + 3), "  Linea " + from + " - ");
  // The second page's title ends with the destination after a hyphen, followed by one blank.
  const std::string tail = "-" + to + " ";
  ASSERT_GE(line(115).size(), tail.size());
  EXPECT_EQ(line(115).substr(line(115).size() - tail.size()), tail);
  EXPECT_EQ(line(115).substr(0, 8), "  Linea ");
}

TEST_F(DriverDocumentTimetable, StopRowsFollowTheColumns) {
  // The time regex matches hh.mm, an optional ½ byte, and the "_" fill. halfMinutes counts half
  // minutes from midnight: "18.23½__" gives (18 * 60 + 23) * 2 + 1 = 2207, and a cell that does
  // not match gives -1.
  static const std::regex time("([0-9]{2})\\.([0-9]{2})(\xBD?)_*");
  auto halfMinutes = [](const std::string& cell) -> int {
    std::smatch m;
    if (!std::regex_match(cell, m, time)) return -1;
    return (std::stoi(m[1]) * 60 + std::stoi(m[2])) * 2 + (m[3].length() ? 1 : 0);
  };
  // last is the latest time read so far. Every arrival and departure must be strictly later, so an
  // arrival equal to the same stop's departure fails.
  int last = -1;
  int halves = 0;
  std::set<int> withArrival;
  for (int stop = 1; stop <= 25; ++stop) {
    const std::string where = "stop " + std::to_string(stop);
    const std::string& row = line(11 + stop);
    ASSERT_EQ(row.size(), 83u) << where;
    std::vector<std::string> c = boxCells(row, " |", kTimetableWidths, where);
    ASSERT_EQ(c.size(), 8u);
    // The stop number is prefixed by "_" and padded with "_" to four places: stop 7 gives "_7__"
    // and stop 13 gives "_13_".
    EXPECT_EQ(c[0], ("_" + std::to_string(stop)).append(4 - 1 - std::to_string(stop).size(), '_')) << where;
    EXPECT_EQ(c[1], stop == 1 ? "__7713_" : "_______") << where;
    EXPECT_EQ(c[2], stop == 1 ? "__IR___" : "_______") << where;
    if (stop == 1) {
      EXPECT_EQ(c[4] + "|" + c[5], "________|18.15___") << "the origin has a departure only";
    }
    EXPECT_NE(c[3][0], '_') << where << ": the place name starts the cell";
    EXPECT_NE(c[3][0], ' ') << where;
    EXPECT_NE(c[3].back(), ' ') << where << ": the cell is filled with \"_\"";
    EXPECT_EQ(c[6], "______") << where;
    EXPECT_EQ(c[7], "______") << where;
    for (size_t i : {0, 1, 2, 4, 5, 6, 7}) EXPECT_EQ(c[i].find(' '), std::string::npos) << where << " cell " << i;
    // An arrival cell of eight "_" means the train only departs there. The set below requires
    // arrivals at stops 7, 13 and 21 only.
    if (c[4] != repeat('_', 8)) {
      int arrival = halfMinutes(c[4]);
      ASSERT_GE(arrival, 0) << where << ": " << c[4];
      EXPECT_GT(arrival, last) << where;
      last = arrival;
      withArrival.insert(stop);
    }
    int departure = halfMinutes(c[5]);
    ASSERT_GE(departure, 0) << where << ": " << c[5];
    EXPECT_GT(departure, last) << where << ": times run forward";
    last = departure;
    if (c[4].find('\xBD') != std::string::npos || c[5].find('\xBD') != std::string::npos) ++halves;
  }
  EXPECT_EQ(withArrival, (std::set<int>{7, 13, 21}));
  EXPECT_GT(halves, 0) << "no half minute on the sheet";

  // The origin starts the timetable, on the "_" background.
  std::string first = boxCells(line(12), " |", kTimetableWidths, "stop 1")[3];
  // Drops the trailing "_" fill, then turns inner "_" into blanks. For example, "AB_CD___" becomes
  // "AB CD", which must equal the heading's origin.
  first.erase(first.find_last_not_of('_') + 1);
  std::replace(first.begin(), first.end(), '_', ' ');
  EXPECT_EQ(first, origin());

  // The destination, on a blank background.
  std::vector<std::string> c = boxCells(line(37), " |", kTimetableWidths, "stop 26");
  ASSERT_EQ(c.size(), 8u);
  ASSERT_EQ(line(37).size(), 83u);
  EXPECT_EQ(c[0], " 26 ");
  EXPECT_EQ(c[1], repeat(' ', 7));
  EXPECT_EQ(c[2], repeat(' ', 7));
  EXPECT_EQ(c[3], destination() + repeat(' ', 27 - destination().size()));
  EXPECT_EQ(c[4], "20.20   ");
  EXPECT_EQ(c[5], repeat(' ', 8));
  EXPECT_EQ(c[6], repeat(' ', 6));
  EXPECT_EQ(c[7], repeat(' ', 6));
  // 20.20 is (20 * 60 + 20) * 2 = 2440 half minutes, which must follow every earlier time.
  EXPECT_GT((20 * 60 + 20) * 2, last);
}

TEST_F(DriverDocumentTimetable, PeriodicityNamesTheRun) {
  // Widths 20, 23 and 35 with the lead and three bars give 83 characters.
  std::vector<std::string> c = boxCells(line(43), " |", {20, 23, 35}, "line 43");
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(line(43).size(), 83u);
  EXPECT_EQ(c[0], origin() + repeat(' ', 20 - origin().size()));
  EXPECT_EQ(c[1], destination() + repeat(' ', 23 - destination().size()));
  EXPECT_EQ(c[2], "Periodico: feriali compreso Sabato ");
}

TEST_F(DriverDocumentTimetable, FirstBookletPage) {
  const std::string& head = line(64);
  // The heading row of the first page opens the drawing cell with "____" above the terminal
  // station.
  ASSERT_EQ(head.size(), 79u);
  EXPECT_EQ(head.substr(0, 27), "  |__A__|__B__|__C__|__P__|");
  const std::string opening = head.substr(27, 51);
  // 5 blanks, 4 "_" and 42 blanks fill the 51 places of the drawing cell.
  EXPECT_EQ(opening, "     ____" + repeat(' ', 42)) << "\"____\" in places 6 to 9 of the drawing cell";
  EXPECT_EQ(head.back(), '|');

  // The last argument lets the drawing cell hold the bars of the track.
  for (size_t n = 65; n <= 96; ++n) {
    const std::string where = "line " + std::to_string(n);
    EXPECT_EQ(line(n).size(), 79u) << where;
    std::vector<std::string> c = boxCells(line(n), "  |", kFirstPageWidths, where, true);
    ASSERT_EQ(c.size(), 5u);
    const std::string& cell = c[4];
    if (n == 65) {
      // Places 1 to 10 close the opening drawn above. Places 11 to 18 hold the progressive "0.00",
      // and the origin's name follows.
      EXPECT_EQ(cell.substr(0, 10), "    |____|") << "the terminal station closes the \"____\" above it";
      EXPECT_EQ(trimBlanks(cell.substr(10, 8)), "0.00");
      EXPECT_EQ(trimBlanks(cell.substr(18)), origin());
    } else {
      EXPECT_EQ(cell.substr(6, 2), "||") << where << ": the track runs in places 7 and 8";
    }
  }

  const std::vector<std::string> quoted = {
      "  |     |     |     |     |      |||    70.20         SEZZE ROMANO            |",
      "  | 140 | 160 | 180 | 180 |      ||             Imb.Gall.Mont'Orso Km 88.950  |",
  };
  for (const std::string& row : quoted)
    EXPECT_NE(std::find(sheet_->begin() + 64, sheet_->begin() + 96, row), sheet_->begin() + 96) << row;
}

TEST_F(DriverDocumentTimetable, SecondBookletPageWithRestartAndBranchTable) {
  const std::map<size_t, std::string> branch = {
      {139, repeat('_', 17)},
      {140, cp("Velocità Max Km/h|")},
      {141, "_____Diramata____|"},
      {142, "__A__|__B__|__C__|"},
  };
  std::vector<std::vector<std::string>> branchSpeeds;
  // Both hold line numbers, and 0 means not found. Lines start at 120, so a found line is never 0.
  size_t restart = 0, back = 0;
  for (size_t n = 120; n <= 154; ++n) {
    const std::string where = "line " + std::to_string(n);
    std::vector<std::string> c = boxCells(line(n), "  |", kSecondPageWidths, where, true);
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[4].substr(6, 2), "||") << where << ": the track runs in places 7 and 8";
    // A drawing cell with progressive 0.00 followed by dashes marks where the counting restarts.
    if (c[4] == "      ||    0.00   -------------     ") restart = n;
    if (c[4].substr(0, 25) == "      ||  178.35   ------") back = n;

    // Everything after the 65-character box of the second page.
    const std::string rest = line(n).substr(65);
    if (n < 139 || n > 151) {
      EXPECT_TRUE(allOf(rest, ' ')) << where << ": only blanks after the box";
      continue;
    }
    // 65 box characters plus the 17 or 18 characters of the side table.
    EXPECT_TRUE(line(n).size() == 82 || line(n).size() == 83) << where;
    if (branch.count(n)) {
      EXPECT_EQ(rest, branch.at(n)) << where;
    } else if (n == 151) {
      // The side table closes with 18 characters of "_" and "|" only.
      EXPECT_EQ(rest.size(), 18u) << where;
      EXPECT_EQ(rest.find_first_not_of("_|"), std::string::npos) << where << ": the closing edge";
    } else {
      // Rows 143 to 150 split into three 5-wide cells with no lead: 15 places plus 3 bars make 18.
      std::vector<std::string> b = boxCells(rest, "", {5, 5, 5}, where);
      ASSERT_EQ(b.size(), 3u);
      EXPECT_EQ(rest.size(), 18u) << where;
      branchSpeeds.push_back(b);
    }
  }
  for (size_t r = 0; r < branchSpeeds.size(); ++r)
    for (const std::string& cell : branchSpeeds[r])
      EXPECT_TRUE(speedCell(cell)) << "branch table row " << r + 1 << ": \"" << cell << "\"";
  EXPECT_NE(std::find_if(sheet_->begin() + 142, sheet_->begin() + 150,
                         [](const std::string& l) { return l.substr(65) == "  30 |  30 | --- |"; }),
            sheet_->begin() + 150)
      << "the branch table lists \"  30 |  30 | --- |\"";
  EXPECT_GT(restart, 0u) << "no restart of the progressive at 0.00";
  // The return to the earlier counting must come after the restart.
  EXPECT_GT(back, restart) << "the return to the earlier counting follows the restart";
}

TEST_F(DriverDocumentTimetable, SpeedCellsTakeEveryForm) {
  std::set<std::string> forms;
  for (size_t n = 65; n <= 154; ++n) {
    if (n > 96 && n < 120) continue;
    for (size_t c = 0; c < 4; ++c) {
      // The offset 3 + 6c reaches the A, B, C and P cells at 3, 9, 15 and 21, each 5 wide, after
      // the lead "  |".
      std::string cell = line(n).substr(3 + 6 * c, 5);
      std::optional<int> v = speedCell(cell);
      ASSERT_TRUE(v) << "line " << n << ": " << cell;
      // Each form found is recorded, so the final check demands at least one blank, one dash, one
      // two-digit and one three-digit cell.
      forms.insert(*v == 0 ? "blank" : *v < 0 ? "none" : *v >= 100 ? "three digits" : "two digits");
    }
  }
  EXPECT_EQ(forms, (std::set<std::string>{"blank", "none", "three digits", "two digits"}));
}

TEST_F(DriverDocumentTimetable, TrailingBlanksOnlyWhereLaidDown) {
  const std::map<size_t, size_t> exact = {{8, 14}, {42, 6},  {50, 3},  {51, 6}, {60, 1},
                                          {63, 6}, {115, 1}, {118, 6}, {119, 2}};
  const std::set<size_t> some = {123, 127};
  for (size_t n = 1; n <= sheet_->size(); ++n) {
    const std::string& l = line(n);
    // allOf is true for an empty string, so empty lines are skipped too.
    if (allOf(l, ' ')) continue;  // blank lines are fixed whole by the layout
    size_t blanks = trailingBlanks(l);
    if (exact.count(n))
      EXPECT_EQ(blanks, exact.at(n)) << "line " << n;
    else if (some.count(n))
      EXPECT_GT(blanks, 0u) << "line " << n;
    else
      EXPECT_EQ(blanks, 0u) << "line " << n << ": " << l;
  }
}

TEST_F(DriverDocumentTimetable, OnlyTheTwoNonAsciiCharacters) {
  std::set<unsigned char> beyond;
  for (const std::string& l : *sheet_)
    for (unsigned char ch : l) {
      // Any byte below 0x20 fails, except 0.
      EXPECT_TRUE(ch >= 0x20 || ch == 0) << "control character " << int(ch);
      if (ch >= 0x80) beyond.insert(ch);
    }
  // Only 0xE0 and 0xBD may appear beyond ASCII.
  EXPECT_EQ(beyond, (std::set<unsigned char>{0xE0, 0xBD}));  // à and ½
}

// The kilometric reading of a route position, by the progressive records of
// the line description ("progressiva chilometrica ..., start, offset, flag").
class KilometricReading {
 public:
  // Each matching record maps a start position to an offset in metres. A flag of 1 adds 100 to the
  // offset, records with both values zero are ignored, and a later record with the same start
  // replaces an earlier one.
  explicit KilometricReading(const std::string& lineText) {
    std::istringstream in(lineText);
    std::string l;
    static const std::regex record("progressiva chilometrica [a-z]+, *(-?[0-9]+), *(-?[0-9]+), *([01])\\s*");
    while (std::getline(in, l)) {
      std::smatch m;
      if (!std::regex_match(l, m, record)) continue;
      long start = std::stol(m[1]), offset = std::stol(m[2]) + (m[3] == "1" ? 100 : 0);
      if (start != 0 || offset != 0) starts_[start] = offset;
    }
  }
  // The number of progressive records kept.
  size_t count() const { return starts_.size(); }
  // "61.00" for 61000 m with no progressive in force.
  std::string at(long position) const {
    long offset = 0;
    for (auto [start, off] : starts_)
      if (start <= position) offset = off;
    long metres = position + offset;
    char text[32];
    // Whole kilometres, then tens of metres, with the metres truncated. For example, 70205 m with
    // no offset gives 70 and 205 / 10 = 20, so "70.20".
    std::snprintf(text, sizeof text, "%ld.%02ld", metres / 1000, (metres % 1000) / 10);
    return text;
  }

 private:
  std::map<long, long> starts_;
};

TEST_F(DriverDocumentTimetable, BookletProgressivesAreTheScenarioStations) {
  const std::string lineText = sourceText("linea.txt"), trainText = sourceText("treno.txt");
  // The reading is built from the line description's progressive records.
  KilometricReading reading(lineText);
  ASSERT_GT(reading.count(), 0u) << "the line description has no kilometric progressive";

  std::set<std::string> expected;
  std::istringstream in(trainText);
  std::string l;
  // Each station record's first number is a position. Its reading is what the booklet must print
  // for that station.
  static const std::regex station("stazione, *([0-9]+),.*");
  while (std::getline(in, l)) {
    std::smatch m;
    if (std::regex_match(l, m, station)) expected.insert(reading.at(std::stol(m[1])));
  }
  ASSERT_FALSE(expected.empty()) << "the train description has no station";

  // Station rows draw "|||"; the progressive ends in place 18 of the cell on
  // the first page and in place 16 on the second.
  std::set<std::string> booklet;
  // Station rows draw "|||" in places 7 to 9 of the drawing cell. Row 65 is taken too, since the
  // origin is drawn as "|____|" there.
  for (size_t n = 65; n <= 96; ++n) {
    const std::string cell = line(n).substr(27, 51);
    if (cell.substr(6, 3) == "|||" || n == 65) booklet.insert(trimBlanks(cell.substr(10, 8)));
  }
  for (size_t n = 120; n <= 154; ++n) {
    const std::string cell = line(n).substr(27, 37);
    // On the second page the progressive sits one place earlier, places 10 to 16, in a 7-wide
    // field.
    if (cell.substr(6, 3) == "|||") booklet.insert(trimBlanks(cell.substr(9, 7)));
  }
  EXPECT_EQ(booklet, expected);
}

// The booklet reads the line's speed boards in order: each row that writes a
// speed of rank A, B or C (a blank keeps the speed of the row above) leaves
// the three ranks at the speeds of a board at or after the one read last.
// The first row gives the speed at the start, before any board.
TEST_F(DriverDocumentTimetable, BookletSpeedsFollowTheSpeedBoards) {
  // One entry per speed board, holding the A, B and C speeds in the order the line description
  // lists them.
  std::vector<std::vector<int>> boards;  // a, b, c in the line's order
  std::istringstream in(sourceText("linea.txt"));
  std::string l;
  static const std::regex board("indicatori_vmax, *[0-9]+, *([0-9]+), *([0-9]+), *([0-9]+),.*");
  while (std::getline(in, l)) {
    std::smatch m;
    if (std::regex_match(l, m, board)) boards.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3])});
  }
  ASSERT_FALSE(boards.empty()) << "the line description has no speed board";

  // Booklet rows in reading order: first page after the origin row, then the second page.
  std::vector<size_t> rows;
  for (size_t n = 66; n <= 96; ++n) rows.push_back(n);
  for (size_t n = 120; n <= 154; ++n) rows.push_back(n);
  std::vector<int> state(3, 0);
  // The origin row gives the starting speeds, and a blank there counts as 0.
  for (size_t c = 0; c < 3; ++c) state[c] = speedCell(line(65).substr(3 + 6 * c, 5)).value_or(0);
  size_t read = 0;
  for (size_t n : rows) {
    bool writes = false;
    for (size_t c = 0; c < 3; ++c) {
      std::optional<int> v = speedCell(line(n).substr(3 + 6 * c, 5));
      ASSERT_TRUE(v) << "line " << n;
      // A dash cell gives -1, which is nonzero, so it counts as writing and sets that rank to -1.
      if (*v != 0) {
        state[c] = *v;
        writes = true;
      }
    }
    if (!writes) continue;
    // The search starts at the board read last, so two rows may match the same board. For example,
    // with boards 100/100/100 then 80/90/100, reading 80/90/100 moves read from 0 to 1.
    size_t found = read;
    while (found < boards.size() && boards[found] != state) ++found;
    ASSERT_LT(found, boards.size()) << "line " << n << ": no later board has " << state[0] << "/" << state[1] << "/"
                                    << state[2];
    read = found;
  }
}

// ---------------------------------------------------------------------------
// Slow-down order

class DriverDocumentSlowdownOrder : public ::testing::Test {
 protected:
  // Unlike the timetable suite, this suite reloads the order for every test.
  void SetUp() override { order_ = loadDocument("rallentamenti.txt"); }
  // at() throws on a line number outside the order, so a bad number fails the test.
  const std::string& line(size_t n) const { return order_.at(n - 1); }
  std::vector<std::string> order_;
};

// The widths sum to 74. Adding the two-character lead and six bars gives 82 characters per row.
const std::vector<size_t> kOrderWidths = {3, 28, 12, 10, 9, 12};
const std::string kOrderRule = " |___|____________________________|____________|__________|_________|____________|";
const std::string kOrderEmptyRow = " |   |                            |            |          |         |            |";

TEST_F(DriverDocumentSlowdownOrder, FixedLines) {
  ASSERT_EQ(order_.size(), 46u);
  const std::vector<std::pair<size_t, std::string>> fixed = {
      {1, ""},
      {2, repeat(' ', 31) + "Modulo M. 3"},
      {3, repeat(' ', 27) + "ORDINE DI RALLENTAMENTO"},
      {4, " " + repeat('_', 80)},
      {6, ""},
      {7, "  Si ordina al macchinista del treno 7713 di effettuare i seguenti rallentamenti"},
      {8, "  " + repeat('_', 79)},
      {9, " |   |                            |Inizio dopo |          |         |            |"},
      {10, " | N.|      FRA LE STAZIONI       | il cippo   | Velocita'|Lunghezza|Prescrizioni|"},
      {11, " |   |   (o nelle Stazioni di)    |chilometrico|          |   metri | specifiche |"},
      {12, kOrderRule},
      {13, " | 1 |Interessa la stazione di Ci-|            |          |         |            |"},
      {15, " | 2 |Cisterna Lat.-Latina        |   60.000   |    60    |   800   |            |"},
      {39, kOrderRule},
      {40, ""},
      {41, repeat(' ', 14) + "Prescrizioni specifiche"},
      {42, " A - Da rispettare con tutto il treno (per i treni viaggiatori)"},
      {43, " B - Interessa anche la stazione di......."},
      {44, " D - Rallentamneto N. ... e N. ...  sono contigui"},
      {45, " C - Da rispettare dalle ore ....  alle ore ..... di tutti"},
      {46, "     i giorni esclusi i seguenti:........."},
  };
  for (const auto& [n, text] : fixed) EXPECT_EQ(line(n), text) << "line " << n;
  // Rows 16 to 38 are blank rows of the table, all identical.
  for (size_t n = 16; n <= 38; ++n) EXPECT_EQ(line(n), kOrderEmptyRow) << "line " << n;

  // The line's name: its two end cities joined by "-".
  static const std::regex name("  Linea  [A-Z][^ -]*( [^ -]+)*-[A-Z][^ -]*( [^ -]+)*");
  EXPECT_TRUE(std::regex_match(line(5), name)) << line(5);
}

TEST_F(DriverDocumentSlowdownOrder, FirstRestrictionGoesOnToASecondLine) {
  std::vector<std::string> c = boxCells(line(14), " |", kOrderWidths, "line 14");
  ASSERT_EQ(c.size(), 6u);
  EXPECT_EQ(line(14).size(), 82u);
  // Restriction 1 takes two rows. Its place text continues on the second row, which also carries
  // the figures.
  EXPECT_EQ(c[0], "   ") << "the number stands on the first line only";
  EXPECT_NE(c[1][0], ' ') << "the place text goes on at the start of the cell";
  EXPECT_EQ(c[2], "   49.000   ");
  EXPECT_EQ(c[3], "   100    ");
  EXPECT_EQ(c[4], "  1000   ");
  EXPECT_EQ(c[5], repeat(' ', 12));
  for (size_t n = 8; n <= 39; ++n) {
    // The top rule has two blanks and 79 "_" (81 characters); every row below it is 82.
    EXPECT_EQ(line(n).size(), n == 8 ? 81u : 82u) << "line " << n;
    if (n > 8) {
      EXPECT_EQ(boxCells(line(n), " |", kOrderWidths, "line " + std::to_string(n)).size(), 6u);
    }
  }
}

TEST_F(DriverDocumentSlowdownOrder, RestrictionsAreThoseOfTheTrainDescription) {
  std::istringstream in(sourceText("treno.txt"));
  std::string l;
  // The second and third numbers of each record are speed and length. Kept in file order, they are
  // compared with rows 14 and 15.
  static const std::regex record("rallentamento, *([0-9]+), *([0-9]+), *([0-9]+),.*");
  std::vector<std::pair<std::string, std::string>> declared;  // speed, length
  while (std::getline(in, l)) {
    std::smatch m;
    if (std::regex_match(l, m, record)) declared.push_back({m[2], m[3]});
  }
  ASSERT_EQ(declared.size(), 2u);
  const size_t rows[] = {14, 15};
  for (size_t i = 0; i < 2; ++i) {
    std::vector<std::string> c = boxCells(line(rows[i]), " |", kOrderWidths, "restriction " + std::to_string(i + 1));
    ASSERT_EQ(c.size(), 6u);
    EXPECT_EQ(trimBlanks(c[3]), declared[i].first) << "speed of restriction " << i + 1;
    EXPECT_EQ(trimBlanks(c[4]), declared[i].second) << "length of restriction " << i + 1;
  }
}

TEST_F(DriverDocumentSlowdownOrder, PureAsciiWithoutTrailingBlanks) {
  std::string text = sourceText("rallentamenti.txt");
  // Checks the raw UTF-8 source: every byte must be LF or printable ASCII.
  for (unsigned char ch : text) EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7F)) << int(ch);
  for (size_t n = 1; n <= order_.size(); ++n) EXPECT_EQ(trailingBlanks(line(n)), 0u) << "line " << n;
}

// ---------------------------------------------------------------------------
// Notes

TEST(DriverDocumentNotes, ShapeOfTheProse) {
  std::vector<std::string> notes = loadDocument("note.txt");
  // Sixteen lines; the last is four blanks and ends the notes.
  ASSERT_EQ(notes.size(), 16u);
  auto line = [&](size_t n) -> const std::string& { return notes[n - 1]; };

  EXPECT_EQ(line(16), "    ");
  const std::set<size_t> indented = {1, 7, 11, 12, 13, 14, 15};
  for (size_t n = 1; n <= 15; ++n) {
    ASSERT_FALSE(line(n).empty()) << "line " << n << ": the notes have no empty line";
    size_t lead = line(n).find_first_not_of(' ');
    EXPECT_EQ(lead, indented.count(n) ? 4u : 0u) << "line " << n;
    EXPECT_EQ(trailingBlanks(line(n)), n == 8 ? 1u : 0u) << "line " << n;
  }

  const std::map<size_t, size_t> fixedLength = {{4, 193}, {10, 53}, {11, 189}};
  for (size_t n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) {
    size_t length = line(n).size();  // one byte per character
    if (fixedLength.count(n))
      EXPECT_EQ(length, fixedLength.at(n)) << "line " << n;
    else
      EXPECT_TRUE(length >= 95 && length <= 97) << "line " << n << " has " << length << " characters";
  }
  // A word cut at a line end carries a hyphen and goes on at the next line's start.
  for (size_t n = 1; n < 12; ++n)
    if (line(n).back() == '-') {
      EXPECT_NE(line(n + 1)[0], ' ') << "line " << n + 1;
    }
}

TEST(DriverDocumentNotes, OnlyAccentedVowelsBeyondAscii) {
  std::set<unsigned char> beyond;
  for (const std::string& l : loadDocument("note.txt"))
    for (unsigned char ch : l) {
      EXPECT_GE(ch, 0x20);
      if (ch >= 0x80) beyond.insert(ch);
    }
  EXPECT_FALSE(beyond.empty());
  // Beyond ASCII, only these accented vowels may appear.
  const std::set<unsigned char> vowels = {0xE0, 0xE8, 0xE9, 0xF2, 0xF9};  // à è é ò ù
  for (unsigned char ch : beyond) EXPECT_TRUE(vowels.count(ch)) << "byte " << int(ch);
}

// ---------------------------------------------------------------------------
// The documents as a run writes them

TEST(DriverDocumentOutput, RunWritesWindows1252WithCrLf) {
  TestFolder folder;
  // Runs the built program with "-o" and the test folder, inside that folder. All three documents
  // are then read from the files it writes there.
  ProgramResult run = runProgram(SCENGEN_BINARY, {"-o", folder.path()}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;

  struct Written {
    std::string source, file;
    size_t lines;
  };
  const Written documents[] = {
      {"scheda_treno.txt", "Tarsenna_IR 7713_scheda_treno.txt", 215},
      {"rallentamenti.txt", "Tarsenna_IR 7713_rallentamenti.txt", 46},
      {"note.txt", "Tarsenna_IR 7713_note.txt", 16},
  };
  std::map<std::string, std::string> bytes;
  for (const Written& d : documents) {
    std::string expected;
    // What the file must hold: each source line in Windows-1252 followed by CR LF.
    for (const std::string& l : loadDocument(d.source)) expected += l + "\r\n";
    std::string got = readFileForTest(folder.file(d.file));
    EXPECT_EQ(got, expected) << d.file;
    EXPECT_EQ(got.find("riferimento fine del file"), std::string::npos) << d.file;
    size_t crlf = 0;
    for (size_t at = got.find("\r\n"); at != std::string::npos; at = got.find("\r\n", at + 2)) ++crlf;
    EXPECT_EQ(crlf, d.lines) << d.file;
    // The same count of LF as CR LF means no LF stands without its CR.
    EXPECT_EQ(std::count(got.begin(), got.end(), '\n'), static_cast<long>(d.lines)) << d.file << ": a bare LF";
    bytes[d.source] = got;
  }

  // One byte each for "à" and "½"; no UTF-8 left in the file.
  const std::string& sheet = bytes["scheda_treno.txt"];
  EXPECT_NE(sheet.find("Validit\xE0 Treno:"), std::string::npos);
  EXPECT_NE(sheet.find("|18.23\xBD__|"), std::string::npos);
  // 0xC3 and 0xC2 are the UTF-8 lead bytes of à and ½. Their absence shows the file was not
  // written as UTF-8.
  EXPECT_EQ(sheet.find('\xC3'), std::string::npos);
  EXPECT_EQ(sheet.find('\xC2'), std::string::npos);
  // The sheet ends with the "PER MEMORIA" line, then 29 empty lines (187 to 215), each a bare CR
  // LF.
  const std::string end = "PER MEMORIA\r\n";
  std::string tail = end;
  for (int i = 0; i < 29; ++i) tail += "\r\n";
  ASSERT_GE(sheet.size(), tail.size());
  EXPECT_EQ(sheet.substr(sheet.size() - tail.size()), tail);

  const std::string& order = bytes["rallentamenti.txt"];
  // The order's first line is empty, so its file starts with CR LF.
  EXPECT_EQ(order.substr(0, 2), "\r\n");
  EXPECT_TRUE(std::all_of(order.begin(), order.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));

  const std::string& notes = bytes["note.txt"];
  ASSERT_GE(notes.size(), 8u);
  EXPECT_EQ(notes.substr(notes.size() - 8), "\r\n    \r\n");
}

}  // namespace
