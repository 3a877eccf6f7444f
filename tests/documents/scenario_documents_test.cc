// The shipped line and train descriptions: their shape as documents, the
// rules their rows must keep, and a compile of both that must record no fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/byte_sink.h"
#include "compiler/compiler.h"
#include "compiler/description_source.h"
#include "compiler/scenario_state.h"
#include "documents/document_text.h"
#include "documents/document_writer.h"
#include "documents/embedded_documents.h"
#include "output/header_step.h"
#include "output/placement_pass.h"
#include "tests/document_lines.h"
#include "tests/run_program.h"
#include "tests/test_folder.h"
#include "tests/track_cells.h"

namespace {

// The values of a row after its keyword field, as the reader sees them:
// split at commas, blanks around each value left out.
std::vector<std::string> values(const std::string& row) {
  std::vector<std::string> out;
  // Search from the first comma, so the keyword field is never returned; a row without a comma
  // gives an empty vector.
  size_t start = row.find(',');
  while (start != std::string::npos) {
    size_t end = row.find(',', start + 1);
    // When no further comma follows, npos takes the rest of the row as the last value. "pendenza,
    // 600,   -11" yields "600" and "-11".
    std::string v = row.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
    // A value of blanks only becomes empty: both searches return npos, so erase(0, npos) clears it
    // and npos + 1 wraps to 0. This is how the empty fields of the speed board rows come out as
    // "".
    v.erase(0, v.find_first_not_of(' '));
    v.erase(v.find_last_not_of(' ') + 1);
    out.push_back(v);
    start = end;
  }
  return out;
}

// at() throws std::out_of_range for an index past the last value, and std::stoi throws
// std::invalid_argument on an empty or non-numeric value; gtest reports either as a failure of the
// running test.
int number(const std::string& row, size_t index) { return std::stoi(values(row).at(index)); }

// A bracketed header line and every line after it up to the next header.
struct Section {
  std::string header;
  std::vector<std::string> rows;
};

// Lines before the first header are dropped. An empty line never opens a section; it becomes a row
// of the current one.
std::vector<Section> sectionsOf(const std::vector<std::string>& lines) {
  std::vector<Section> sections;
  for (const std::string& line : lines) {
    if (!line.empty() && line.front() == '[')
      sections.push_back({line, {}});
    else if (!sections.empty())
      sections.back().rows.push_back(line);
  }
  return sections;
}

// The first section with an equal header wins. When there is none, a non-fatal failure is recorded
// and a shared empty Section is returned, so callers simply see zero rows.
const Section& section(const std::vector<Section>& sections, const std::string& header) {
  for (const Section& s : sections)
    if (s.header == header) return s;
  static const Section none;
  ADD_FAILURE() << "no section " << header;
  return none;
}

// The expected size, first row, last row and row pattern of one section, matched by index against
// the document's sections in order.
struct SectionShape {
  const char* header;
  size_t rows;
  const char* first;  // "" when the section is empty
  const char* last;
  const char* form;  // every row matches it
};

// ASSERT_* here only returns from this helper, so a count mismatch skips the per-section checks
// but leaves the calling test running.
void expectShape(const std::vector<std::string>& lines, const std::vector<SectionShape>& shapes) {
  std::vector<Section> sections = sectionsOf(lines);
  ASSERT_EQ(sections.size(), shapes.size());
  EXPECT_EQ(lines.front(), shapes.front().header);  // nothing before the first section
  for (size_t i = 0; i < shapes.size(); ++i) {
    const SectionShape& shape = shapes[i];
    const Section& s = sections[i];
    EXPECT_EQ(s.header, shape.header);
    // A wrong row count stops the helper before front() and back() are compared against the wrong
    // rows.
    ASSERT_EQ(s.rows.size(), shape.rows) << shape.header;
    // Empty sections carry "" placeholders for first, last and form, so they must not be compared
    // or compiled as a regex.
    if (shape.rows == 0) continue;
    EXPECT_EQ(s.rows.front(), shape.first) << shape.header;
    EXPECT_EQ(s.rows.back(), shape.last) << shape.header;
    // regex_match must cover the whole row, so the blank runs in each form are exact: "pendenza,
    // [0-9]+,   -?[0-9]+" needs two blanks, then three.
    std::regex form(shape.form);
    for (const std::string& row : s.rows) EXPECT_TRUE(std::regex_match(row, form)) << shape.header << ": " << row;
  }
  // Header lines are checked here as well as rows.
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find_first_of("\t\"\r\n"), std::string::npos) << line;
    // A byte of 0x80 or above fails whether char is signed (it is then negative) or unsigned (it
    // is then 0x7F or more).
    for (char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "not plain ASCII: " << line;
  }
}

// Positions (the first value) ascend strictly, one row per 50-metre cell.
void expectAscendingByCell(const std::vector<std::string>& rows, const char* what) {
  // Every row's first value must be a multiple of 50, and each one larger than the last. Two rows
  // in the same 50-metre cell therefore fail.
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(number(rows[i], 0) % 50, 0) << what << ": " << rows[i];
    if (i > 0) {
      EXPECT_GT(number(rows[i], 0), number(rows[i - 1], 0)) << what << ": " << rows[i];
    }
  }
}

// Each wanted row must appear verbatim somewhere in the document, in any section and in any order.
void expectContains(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
  for (const std::string& w : wanted)
    EXPECT_NE(std::find(lines.begin(), lines.end(), w), lines.end()) << "missing row: \"" << w << "\"";
}

// --- Line description --------------------------------------------------------

class LineDocumentTest : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, so lines must stay declared before sections,
  // which is built from it.
  std::vector<std::string> lines = linesOf(EmbeddedDocument::Line);
  std::vector<Section> sections = sectionsOf(lines);
  // The returned reference points into the sections member and stays valid for the fixture's
  // lifetime.
  const std::vector<std::string>& rows(const std::string& header) { return section(sections, header).rows; }
};

TEST_F(LineDocumentTest, SectionsCountsFirstAndLastRows) {
  // 349 is the 7 headers plus 8+100+158+8+48+20 rows, so the document holds no blank or stray
  // line.
  EXPECT_EQ(lines.size(), 349u);
  // [generale] uses ".*" because its rows share no common form; they are checked one by one
  // elsewhere.
  expectShape(
      lines,
      {{"[generale]", 8, "lunghezza percorso,    218000", "ripetizione segnali 4 codici,    2100,    211050", ".*"},
       {"[curve]", 100, "curvas1,  1350,  150", "curvad6,  212250,  200", "curva[sd][1-6],  [0-9]+,  [0-9]+"},
       {"[pendenze]", 158, "pendenza,  0,   0", "pendenza,  212700,   0", "pendenza,  [0-9]+,   -?[0-9]+"},
       {"[montagne]", 8, "montagna,   10950,  11000,  2", "montagna,   156000,  161250,  12",
        "montagna,   [0-9]+,  [0-9]+,  [0-9]+"},
       {"[cartelli]", 48, "indicatori_vmax,  1100,  105,  110,  125,  0,  ,  ,  ,  0",
        "indicatori_vmax,  211000,  30,  30,  30,  0,  ,  ,  ,  0",
        "indicatori_vmax,  [0-9]+,  [0-9]+,  [0-9]+,  [0-9]+,  [012],  ,  ,  ,  0"},
       {"[indicazioni]", 20, "cartello_indicatore,  10950,   (Cippo )(  Km  )(11+000)",
        "cartello_indicatore,  211450,   (   Bivio   )(Poggioreale)",
        "cartello_indicatore,  [0-9]+,   (\\([^(),-]*\\))+"},
       {"[fine]", 0, "", "", ""}});
  // [fine] must close the document as a header with no rows after it.
  EXPECT_EQ(lines.back(), "[fine]");
}

TEST_F(LineDocumentTest, QuotedRowsExactly) {
  EXPECT_EQ(rows("[generale]"), (std::vector<std::string>{
                                    "lunghezza percorso,    218000",
                                    "progressiva chilometrica uno,    180350,    -180350,    0",
                                    "progressiva chilometrica due,    194700,    -16400,    0",
                                    "progressiva chilometrica tre,    0,    0,    0",
                                    "sfondo uno,    1",
                                    "sfondo due,    0",
                                    "sfondo tre,    0",
                                    "ripetizione segnali 4 codici,    2100,    211050",
                                }));
  // The first value is the start, the second the end, so every mountain here spans at least 150
  // metres.
  EXPECT_EQ(rows("[montagne]"), (std::vector<std::string>{
                                    "montagna,   10950,  11000,  2",
                                    "montagna,   79000,  80550,  12",
                                    "montagna,   88950,  96500,  11",
                                    "montagna,   113250,  113400,  1",
                                    "montagna,   114500,  122000,  1",
                                    "montagna,   126950,  127850,  11",
                                    "montagna,   129150,  129500,  2",
                                    "montagna,   156000,  161250,  12",
                                }));
  // Single rows picked from several sections, looked up anywhere in the document.
  expectContains(lines, {
                            "curvad3,  2350,  50",
                            "pendenza,  600,   -11",
                            "pendenza,  1200,   0",
                            "pendenza,  104700,   -2",
                            "indicatori_vmax,  9450,  140,  155,  165,  2,  ,  ,  ,  0",
                            "cartello_indicatore,  182250,   (Cavalcavia)(    Km    )(   1.900  )",
                        });
  // The gradient rows the profile starts with: 0 from metre 0, -11 from 600, 0 from 1200.
  const std::vector<std::string>& gradients = rows("[pendenze]");
  // Checked first so that begin() + 3 never runs past the end.
  ASSERT_GE(gradients.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(gradients.begin(), gradients.begin() + 3),
            (std::vector<std::string>{"pendenza,  0,   0", "pendenza,  600,   -11", "pendenza,  1200,   0"}));
}

TEST_F(LineDocumentTest, CurvesByKeywordAscendingWithoutOverlap) {
  std::map<std::string, int> counts;
  // The key is the text before the first comma, e.g. "curvad3".
  for (const std::string& row : rows("[curve]")) ++counts[row.substr(0, row.find(','))];
  // The left-hand counts total 53 and the right-hand 47, giving the 100 rows the shape test
  // expects.
  EXPECT_EQ(counts, (std::map<std::string, int>{{"curvad1", 4},
                                                {"curvad2", 4},
                                                {"curvad3", 22},
                                                {"curvad4", 18},
                                                {"curvad5", 4},
                                                {"curvad6", 1},
                                                {"curvas1", 5},
                                                {"curvas2", 5},
                                                {"curvas3", 15},
                                                {"curvas4", 17},
                                                {"curvas5", 4},
                                                {"curvas6", 1}}));
  const std::vector<std::string>& curves = rows("[curve]");
  for (size_t i = 0; i < curves.size(); ++i) {
    EXPECT_GT(number(curves[i], 1), 0) << curves[i];
    if (i > 0) {
      // A curve ends at start plus length, and it may touch the next curve but not overlap it. For
      // example, "curvas1, 1350, 150" ends at 1500.
      EXPECT_LE(number(curves[i - 1], 0) + number(curves[i - 1], 1), number(curves[i], 0)) << curves[i];
    }
  }
  // The last curve must end within the route length from [generale]. Here 212250 + 200 = 212450 ≤
  // 218000.
  EXPECT_LE(number(curves.back(), 0) + number(curves.back(), 1), 218000);
}

TEST_F(LineDocumentTest, GradientsRangeAndProfile) {
  const std::vector<std::string>& gradients = rows("[pendenze]");
  expectAscendingByCell(gradients, "gradient");
  std::vector<int> g;
  for (const std::string& row : gradients) g.push_back(number(row, 1));
  // Of the 158 gradient values, the extremes are -12 and 10, and 57 are level.
  EXPECT_EQ(*std::min_element(g.begin(), g.end()), -12);
  EXPECT_EQ(*std::max_element(g.begin(), g.end()), 10);
  EXPECT_EQ(std::count(g.begin(), g.end(), 0), 57);
}

TEST_F(LineDocumentTest, BoardsAscendOnTheRoute) {
  expectAscendingByCell(rows("[curve]"), "curve");
  expectAscendingByCell(rows("[montagne]"), "mountain");
  expectAscendingByCell(rows("[cartelli]"), "speed board");
  expectAscendingByCell(rows("[indicazioni]"), "indication board");
  for (const std::string& row : rows("[cartelli]")) {
    int a = number(row, 1), b = number(row, 2), c = number(row, 3);
    // The three speeds are multiples of 5 and never decrease, e.g. 140, 155, 165.
    EXPECT_TRUE(a % 5 == 0 && b % 5 == 0 && c % 5 == 0 && a <= b && b <= c) << row;
    EXPECT_GE(number(row, 0), 50) << row;  // never in cell 1, which carries the header
  }
  // A mountain's start must lie strictly before its end.
  for (const std::string& row : rows("[montagne]")) EXPECT_LT(number(row, 0), number(row, 1)) << row;
}

// --- Train description -------------------------------------------------------

class TrainDocumentTest : public ::testing::Test {
 protected:
  // The declaration order matters here just as in the line fixture.
  std::vector<std::string> lines = linesOf(EmbeddedDocument::Train);
  std::vector<Section> sections = sectionsOf(lines);
  const std::vector<std::string>& rows(const std::string& header) { return section(sections, header).rows; }
};

// Exactly 17 values: position, type and length, three single values, two comma-packed triples
// without blanks, four more numbers, then a name that starts with a capital and contains no comma.
constexpr const char* kStationForm =
    "stazione, +[0-9]+, +[0-9]+, +[0-9]+(, +[0-9]+){3}, +[0-9]+,[0-9]+,[0-9]+, +[0-9]+,[0-9]+,[0-9]+"
    "(, +[0-9]+){4}, [A-Z][^,]*";

TEST_F(TrainDocumentTest, SectionsCountsFirstAndLastRows) {
  // 177 is the 8 headers plus 4+3+24+26+2+110 rows.
  EXPECT_EQ(lines.size(), 177u);
  expectShape(
      lines,
      {{"[generale]", 4, "numero vetture,    10", "orologio,    18              23            30 ", ".*"},
       {"[aderenze]", 3, "aderenza,       0,    95", "aderenza,  211750,   100", "aderenza, +[0-9]+, +[0-9]+"},
       {"[vel_limite]", 24, "velocita,   0,    30", "velocita,  212100,    30", "velocita, +[0-9]+, +[0-9]+"},
       {"[stazioni]", 26, "stazione,       0,  8,  500,  0, 0, 0,  0,0,0,  2,1,1,    0,  15, 38, 0, Roma Termini",
        "stazione,  213950,  6,  500,  0, 0, 0,  0,0,0,  4,1,1,    0,  17, 43, 0, Napoli Centrale",
        "(stazione,.*|Aurunca-Roccamonfina)"},
       {"[rallentamenti]", 2, "rallentamento,   49250,   100, 1000, 0,  0,  0",
        "rallentamento,   59650,    60,  800, 0,  1,  0", "rallentamento,.*"},
       {"[segnali]", 110, "segnale,    1050,   2, 4, 1,  1, 0,    2,  2,1,1, 0",
        "segnale,  212100,   2, 2, 3,  1, 0,    0,  0,0,0, 0",
        "segnale, +[0-9]+, +2, [2-5], [0-4], +[01], 0, +[0-2], +[0-3],[01],[01], (0|101|102|106)"},
       {"[codici]", 0, "", "", ""},
       {"[fine]", 0, "", "", ""}});
  EXPECT_EQ(lines.back(), "[fine]");
}

TEST_F(TrainDocumentTest, QuotedRowsExactly) {
  EXPECT_EQ(rows("[generale]"),
            (std::vector<std::string>{"numero vetture,    10", "percentuale massa frenata,    120", "sabbia,    125",
                                      "orologio,    18              23            30 "}));
  // Adhesion changes twice along the route: 95 from metre 0, 92 from 137500, 100 from 211750.
  EXPECT_EQ(rows("[aderenze]"), (std::vector<std::string>{"aderenza,       0,    95", "aderenza,  137500,    92",
                                                          "aderenza,  211750,   100"}));
  expectContains(lines, {
                            "velocita,  1100,   110",
                            "stazione,   61000, 24,  500,  0, 0, 0,  0,0,0,  4,1,1,   60,  16, 9, 0, Latina",
                        });
}

TEST_F(TrainDocumentTest, NameOnlyLineStandsBetweenTheTwoStations) {
  const std::vector<std::string>& s = rows("[stazioni]");
  // The one row of [stazioni] that is neither a station record nor keyed by "stazione,".
  auto nameOnly = std::find(s.begin(), s.end(), "Aurunca-Roccamonfina");
  ASSERT_NE(nameOnly, s.end());
  // Both neighbours must exist before they are dereferenced below.
  ASSERT_TRUE(nameOnly != s.begin() && nameOnly + 1 != s.end());
  EXPECT_EQ(number(*(nameOnly - 1), 0), 138500);
  EXPECT_EQ(number(*(nameOnly + 1), 0), 153450);
  // 26 rows minus the name-only one leave the 25 station records.
  EXPECT_EQ(std::count_if(s.begin(), s.end(), [](const std::string& r) { return r.rfind("stazione,", 0) == 0; }), 25);
}

// Platform span of a station, by type, as the train compiler computes it.
std::pair<int, int> platform(int position, int type, int length, int flag3) {
  // Types 5 and 6 reach 150 metres past the position, and types 7 and 8 a full length on each
  // side. Any other type gets half the length on each side, plus 50 metres when flag3 is set.
  // Latina (61000, type 24, 500, flag 0) gives 60750 to 61250.
  if (type == 5 || type == 6) return {position - length, position + 150};
  if (type == 7 || type == 8) return {position - length, position + length};
  return {position - length / 2, position + length / 2 + (flag3 != 0 ? 50 : 0)};
}

// A station row's time, in seconds from midnight.
int timeOf(const std::string& row) { return (number(row, 13) * 60 + number(row, 14)) * 60 + number(row, 15); }

TEST_F(TrainDocumentTest, StationsKeepTheirRules) {
  std::vector<std::string> stations;
  for (const std::string& row : rows("[stazioni]"))
    if (row.rfind("stazione,", 0) == 0) stations.push_back(row);
  std::regex form(kStationForm);
  // Only read from the second station onward.
  std::pair<int, int> previous{0, 0};
  for (size_t i = 0; i < stations.size(); ++i) {
    const std::string& row = stations[i];
    EXPECT_TRUE(std::regex_match(row, form)) << row;
    // Must hold before number() reads index 16 below.
    ASSERT_EQ(values(row).size(), 17u) << row;
    int position = number(row, 0), type = number(row, 1), length = number(row, 2);
    EXPECT_EQ(position % 50, 0) << row;
    EXPECT_EQ(length % 100, 0) << row;
    // 50 × 4500 = 225000 metres, the length of the grid of 4500 cells.
    EXPECT_LE(position + 800, 50 * 4500) << row;
    std::pair<int, int> span = platform(position, type, length, number(row, 5));
    // Minutes and seconds must be below 60; the hour is not bounded here.
    EXPECT_TRUE(number(row, 14) < 60 && number(row, 15) < 60) << row;
    if (i > 0) {
      // At least 350 metres must separate the previous platform's end from this platform's start.
      EXPECT_GE(span.first - 350, previous.second) << row;
      // The station times must rise strictly along the route.
      EXPECT_GT(timeOf(row), timeOf(stations[i - 1])) << row;
    }
    previous = span;
  }
  ASSERT_EQ(stations.size(), 25u);
  EXPECT_EQ(values(stations.front()).at(16), "Roma Termini");
  EXPECT_EQ((std::vector<int>{number(stations.front(), 0), number(stations.front(), 1), number(stations.front(), 2)}),
            (std::vector<int>{0, 8, 500}));
  EXPECT_EQ((std::vector<int>{number(stations.back(), 0), number(stations.back(), 1), number(stations.back(), 2)}),
            (std::vector<int>{213950, 6, 500}));
}

TEST_F(TrainDocumentTest, ProfilesAndSignalsAscend) {
  expectAscendingByCell(rows("[aderenze]"), "adhesion");
  expectAscendingByCell(rows("[vel_limite]"), "speed limit");
  expectAscendingByCell(rows("[segnali]"), "signal");
  for (const std::string& row : rows("[vel_limite]")) {
    EXPECT_EQ(number(row, 1) % 5, 0) << row;
    // The speed limit may be at most 1275, i.e. 255 steps of 5.
    EXPECT_LE(number(row, 1), 255 * 5) << row;
  }
  // Every value range of the signals is used at both ends.
  std::vector<std::set<int>> seen(11);
  // The vector is indexed by value position; slot 0 (the cell position) is never filled.
  for (const std::string& row : rows("[segnali]"))
    for (size_t v = 1; v < 11; ++v) seen[v].insert(number(row, v));
  // Each set must match exactly, so a missing value and an extra value both fail.
  EXPECT_EQ(seen[2], (std::set<int>{2, 3, 4, 5}));
  EXPECT_EQ(seen[3], (std::set<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(seen[6], (std::set<int>{0, 1, 2}));
  EXPECT_EQ(seen[7], (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(seen[10], (std::set<int>{0, 101, 102, 106}));
}

// --- The two descriptions compiled --------------------------------------------

// Compiles the shipped descriptions as the run does and finishes the grid.
class ScenarioDocumentCompileTest : public ::testing::Test {
 protected:
  // The names, flag and reset record must be in place before memorizza_dati reads the two
  // descriptions.
  void SetUp() override {
    state.routeName = "Tarsenna";
    state.trainName = "IR 7713";
    state.writeLineData = 1;
    resetScenarioRecord(state.record);
    MemoryDescription line("Tarsenna_linea.txt", documentBytes(EmbeddedDocument::Line));
    MemoryDescription train("Tarsenna_IR 7713-.txt", documentBytes(EmbeddedDocument::Train));
    memorizza_dati(state, line, train);
    // A fatal failure in SetUp keeps the test body from running on a grid that was never
    // allocated.
    ASSERT_TRUE(state.grid.allocated);
    // Taken right after the compile, so a fault from the compile is told apart from one raised by
    // the later steps.
    compileFault = state.faultCode;
    runPlacementPass(state);
    // A copy is taken before runHeaderStep stamps cell 1.
    cellOneBeforeHeader = state.grid.at(1);
    // The header code text is not inspected by these tests.
    std::string codeText;
    headerError = runHeaderStep(state, codeText);
  }

  // The index is not range-checked.
  const ScenarioEntry& entry(int index) const { return state.record.entries[index]; }

  ScenarioState state;
  // -1 marks a step that never ran, so it is never mistaken for success (0).
  int32_t compileFault = -1;
  TrackCell cellOneBeforeHeader;
  int32_t headerError = -1;
};

TEST_F(ScenarioDocumentCompileTest, CompilesAndFinishesWithoutAnyFault) {
  EXPECT_EQ(compileFault, 0);
  EXPECT_EQ(state.faultCode, 0) << "at " << state.faultPosition;
  // Each collected diagnostic becomes its own failure, showing the file, line and line text.
  for (const Diagnostic& d : state.diagnostics)
    ADD_FAILURE() << d.file << ":" << d.line << ": fault " << d.code << ": " << d.message << "\n" << d.lineText;
  EXPECT_EQ(headerError, 0);
  // The grid holds 4500 cells of 50 metres, matching the 225000-metre bound in the station checks.
  EXPECT_EQ(state.grid.cellCount, 4500);
}

// An item that lands on another one is either refused (a fault) or, for a
// station's stop cell, silently replaces it; so every item must still be in
// the grid after the compile, each in a cell of its own.
TEST_F(ScenarioDocumentCompileTest, EveryItemKeepsACellOfItsOwn) {
  // Counts by kind. A lost or merged item would lower them below the rows in the descriptions (110
  // signals, 48 speed boards, 20 indication boards, 2 slowdowns).
  EXPECT_EQ(countKind(state.grid, CellKind::Signal), 110);
  EXPECT_EQ(countKind(state.grid, CellKind::SpeedBoard), 48);
  EXPECT_EQ(countKind(state.grid, CellKind::IndicationBoard), 20);
  EXPECT_EQ(countKind(state.grid, CellKind::StationStop), 21);  // the four halts of type 30 have none
  EXPECT_EQ(countKind(state.grid, CellKind::SlowdownWarning), 2);
  EXPECT_EQ(countKind(state.grid, CellKind::SlowdownStart), 2);
  EXPECT_EQ(countKind(state.grid, CellKind::SlowdownEnd), 2);
  EXPECT_EQ(countKind(state.grid, CellKind::WarningRun), 4);
  // Nothing lands in cell 1, which the header step stamps.
  EXPECT_EQ(cellOneBeforeHeader.kind, 0);
  EXPECT_EQ(cellOneBeforeHeader.value1, 0);
  EXPECT_EQ(cellOneBeforeHeader.value2, 0);
}

TEST_F(ScenarioDocumentCompileTest, EveryRecordIsRead) {
  const char* const names[] = {"Roma Termini",
                               "Roma Casilina",
                               "Torricola",
                               "Pavona",
                               "Campoleone",
                               "Cisterna di Latina",
                               "Latina",
                               "Sezze Romano",
                               "Priverno-Fossanova",
                               "Monte San Biagio",
                               "Fondi-Sperlonga",
                               "Itri",
                               "Formia-Gaeta",
                               "Sessa",
                               "Cellole-Fasani",
                               "Falciano-Mondragone-Carinola",
                               "Villa Literno",
                               "Giugliano-Qualiano",
                               "Quarto",
                               "Pozzuoli",
                               "Napoli Campi Flegrei",
                               "Napoli Mergellina",
                               "Napoli Piazza Amedeo",
                               "Napoli Piazza Garibaldi",
                               "Napoli Centrale"};
  // Entries 1 to 25 hold the stations in route order.
  for (int i = 1; i <= 25; ++i) EXPECT_EQ(entry(i).name, names[i - 1]) << i;
  EXPECT_EQ(entry(26).name, "");
  // These follow from the platform rule: 61000 ± 250.
  EXPECT_EQ(entry(7).startPosition, 60750);
  EXPECT_EQ(entry(7).endPosition, 61250);
  // The time comes from Latina's row (16, 9, 0), which gives 58140 seconds.
  EXPECT_EQ(entry(7).timeSeconds, 16 * 3600 + 9 * 60);
  // Roma Termini is type 8, length 500, at 0, so its span ends at 0 + 500.
  EXPECT_EQ(entry(1).endPosition, 500);
  // Napoli Centrale is type 6, length 500, at 213950, giving 213450 to 214100.
  EXPECT_EQ(entry(25).startPosition, 213450);
  EXPECT_EQ(entry(25).endPosition, 214100);
  // The 20 indication boards fill entries 80 down to 61 in route order, so entry 60 stays empty.
  EXPECT_EQ(entry(80).name, "(Cippo )(  Km  )(11+000)");
  EXPECT_EQ(entry(61).name, "(   Bivio   )(Poggioreale)");
  EXPECT_EQ(entry(60).name, "");
  // The last value is the route length, 218000.
  EXPECT_EQ(
      (std::vector<int>{entry(kRouteEntry).position, entry(kRouteEntry).startPosition, entry(kRouteEntry).endPosition}),
      (std::vector<int>{10, 120, 218000}));
  // The first value is the sand value (125) and the others the three clock values (18, 23, 30)
  // from [generale].
  EXPECT_EQ((std::vector<int>{entry(kTrainNameEntry).setting1, entry(kTrainNameEntry).setting3,
                              entry(kTrainNameEntry).setting4, entry(kTrainNameEntry).setting5}),
            (std::vector<int>{125, 18, 23, 30}));
  // The start and end are the two positions of the "ripetizione segnali 4 codici" row.
  EXPECT_EQ((std::vector<int>{entry(kTrainNameEntry).startPosition, entry(kTrainNameEntry).endPosition,
                              entry(kTrainNameEntry).position}),
            (std::vector<int>{2100, 211050, 4}));
}

// The whole program, as shipped: it writes, compiles and finishes its
// scenario with no fault and leaves the six files of a run.
TEST(ScenarioDocumentRunTest, TheProgramRunsItsScenarioWithoutAFault) {
  // One folder receives the output; the other serves as the program's working folder.
  TestFolder folder;
  TestFolder scratch;
  ProgramResult r = runProgram(SCENGEN_BINARY, {"-o", folder.path()}, scratch.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // Exactly these six files must be left, with no other.
  EXPECT_EQ(folder.entries(),
            (std::vector<std::string>{"Tarsenna_IR 7713.dat", "Tarsenna_IR 7713.sim", "Tarsenna_IR 7713_note.txt",
                                      "Tarsenna_IR 7713_rallentamenti.txt", "Tarsenna_IR 7713_scheda_treno.txt",
                                      "Tarsenna_linea.dat"}));
}

}  // namespace
