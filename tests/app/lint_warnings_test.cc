/*
 * Tests the linter for line and train description texts. Each case feeds CRLF text to
 * lintLineDescription or lintTrainDescription and compares the warnings, in order, by file, line,
 * 1-based column and a part of the message. Further tests check that the shipped descriptions draw
 * no warning, and that -W on compile changes only stderr, never the files written or stdout. The
 * last test checks that passing a DescriptionRecords pointer hands back each parsed record with
 * its kind, keyword, values, line and text.
 */
#include "compiler/lint.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/run_program.h"
#include "tests/test_folder.h"

namespace {

// One warning a case expects. line and column are 1-based, and part must occur somewhere in the
// message.
struct Expected {
  int line;
  int column;
  std::string part;  // a part of the message
};

// train picks both the lint function and the file name the warnings must carry.
struct Case {
  const char* name;
  bool train;  // which description the text is
  std::string text;
  std::vector<Expected> warnings;
};

const std::string kLineHead = "[generale]\r\nlunghezza percorso, 20000\r\n[curve]\r\n";

// Binary mode keeps the \r\n line ends exactly as written.
void writeFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

}  // namespace

TEST(LintWarningsTest, WarnsAboutWhatCompilesButIsAlmostAlwaysAMistake) {
  // Columns point at the field at fault. In "pendenza, 2000, -4,5" the leftover 5 sits at column
  // 20. In "pendenza, 2010, 4" the position 2010 starts at column 11. The board text after
  // "cartello_indicatore, 900, " starts at column 27. The last three cases must draw nothing: the
  // clean train file ends without a line break, and the read failure draws no warning because the
  // compiler reports it as its own error.
  const Case cases[] = {
      {"misspelt keyword in [generale]", false, "[generale]\r\nlungheza percorso, 20000\r\n[fine]\r\n",
       {{2, 1, "the field \"lungheza percorso\" matches no keyword of the [generale] section and is ignored; "
               "did you mean \"lunghezza percorso\"?"}}},
      {"exact-case words of [generale]", false, "[generale]\r\nProgressiva chilometrica uno, 0, 0, 0\r\n[fine]\r\n",
       {{2, 1, "must be written in lower case"}}},
      {"a record inside [generale]", false, "[generale]\r\npendenza, 100, 5\r\n[curve]\r\n[fine]\r\n",
       {{2, 1, "the record \"pendenza\" stands in the [generale] section, where it is not read"}}},
      {"a number split by a comma", false, kLineHead + "pendenza, 2000, -4,5\r\n[fine]\r\n",
       {{4, 20, "the field \"5\" is left over after the \"pendenza\" record, which takes 2 values"}}},
      {"misspelt record keyword", false, kLineHead + "pendnza, 3000, 1\r\n[fine]\r\n",
       {{4, 1, "did you mean \"pendenza\"?"}}},
      {"a stray word", false, kLineHead + "hello\r\n[fine]\r\n", {{4, 1, "a comment needs a \"-\""}}},
      {"gradients out of order and in one cell", false,
       kLineHead + "pendenza, 2000, 3\r\npendenza, 2010, 4\r\npendenza, 1000, 0\r\n[fine]\r\n",
       {{5, 11, "\"pendenza\" at 2010 m falls in the same 50 m cell (40) as the one at 2000 m"},
        {6, 11, "\"pendenza\" at 1000 m comes after one at 2010 m (line 5)"}}},
      {"overlapping curves", false, kLineHead + "curvad3, 1000, 500\r\ncurvas2, 1200, 100\r\n[fine]\r\n",
       {{5, 10, "the curve starting at 1200 m begins before the previous one ends at 1500 m"}}},
      {"boards and mountains out of order", false,
       kLineHead + "montagna, 5000, 5100, 1\r\nmontagna, 4000, 4100, 1\r\n"
                   "cartello_indicatore, 900, (a)\r\ncartello_indicatore, 800, (b)\r\n[fine]\r\n",
       {{5, 11, "\"montagna\" at 4000 m comes after one at 5000 m"},
        {7, 22, "\"cartello_indicatore\" at 800 m comes after one at 900 m"}}},
      {"a board text saved as UTF-8", false, kLineHead + "cartello_indicatore, 900, (Citt\xC3\xA0)\r\n[fine]\r\n",
       {{4, 27, "these bytes look like UTF-8"}}},
      {"a board text in Windows-1252", false, kLineHead + "cartello_indicatore, 900, (Citt\xE0)\r\n[fine]\r\n",
       {{4, 27, "read as Windows-1252: check that it reads as intended"}}},
      {"a third comment in a row", false, kLineHead + "---\r\n---\r\n---\r\n[fine]\r\n",
       {{6, 1, "at most two comments in a row"}}},
      {"misspelt train keyword", true, "[generale]\r\naderenzza, 0, 95\r\n[fine]\r\n",
       {{2, 1, "did you mean \"aderenza\"?"}}},
      {"profiles out of order and in one cell", true,
       "[generale]\r\nvelocita, 1000, 100\r\nvelocita, 1020, 90\r\nvelocita, 500, 80\r\n"
       "aderenza, 100, 90\r\naderenza, 50, 95\r\n[fine]\r\n",
       {{3, 11, "\"velocita\" at 1020 m falls in the same 50 m cell (20)"},
        {4, 11, "\"velocita\" at 500 m comes after one at 1020 m (line 3)"},
        {6, 11, "\"aderenza\" at 50 m comes after one at 100 m"}}},
      {"signals out of order", true,
       "[generale]\r\nsegnale, 3000, 2,1,0,0,0,0,0,0,0,0\r\nsegnale, 2000, 2,1,0,0,0,0,0,0,0,0\r\n[fine]\r\n",
       {{3, 10, "\"segnale\" at 2000 m comes after one at 3000 m"}}},
      {"a station name with a comma, saved as UTF-8", true,
       "[generale]\r\nstazione, 5000, 24, 400, 0,0,0, 0,0,0, 0,0,0, 0, 10,0,0, Citt\xC3\xA0, Nuova\r\n[fine]\r\n",
       {{2, 58, "the station name \"Citt"},
        {2, 66, "the field \"Nuova\" is left over after the \"stazione\" record, which takes 17 values"}}},
      {"a train file without [generale]", true, "velocita, 0, 30\r\n[fine]\r\n",
       {{1, 1, "it compiles as an empty train description"}}},
      // Nothing to say: headers, comments, blank lines, a name-only line, a
      // record that ends the file, a read failure (the compiler's fault 25).
      {"a clean line file", false,
       "[generale]\r\n----------\r\nlunghezza percorso, 20000\r\nsfondo uno, 1\r\n"
       "ripetizione segnali 4 codici, 0, 0\r\n[curve]\r\n\r\ncurvad3, 100, 50\r\n[pendenze]\r\n"
       "pendenza, 0, 0\r\npendenza, 600, -11\r\n[fine]\r\n",
       {}},
      {"a clean train file", true,
       "[generale]\r\nnumero vetture, 10\r\norologio, 18   23   30\r\n[stazioni]\r\n"
       "stazione, 1000, 24, 400, 0,0,0, 0,0,0, 0,0,0, 0, 10,0,0, Sessa\r\nAurunca-Roccamonfina\r\n"
       "stazione, 5000, 24, 400, 0,0,0, 0,0,0, 0,0,0, 0, 10,0,0, Stazione-Nord\r\nvelocita, 0, 30",
       {}},
      {"a read failure", true, "[generale]\r\nsabbia, lots\r\nhello\r\n[fine]\r\n", {}},
  };
  // An ASSERT inside the loop stops the whole test at the first case whose warning count differs.
  for (const Case& c : cases) {
    const std::string file = c.train ? "R_T-.txt" : "R_linea.txt";
    LintWarnings warnings = c.train ? lintTrainDescription(file, c.text) : lintLineDescription(file, c.text);
    // The count is checked first, so the index loop below never runs past either list. The first
    // message is printed to show which warning was unexpected.
    ASSERT_EQ(warnings.size(), c.warnings.size()) << c.name << (warnings.empty() ? "" : ": " + warnings[0].message);
    for (size_t i = 0; i < warnings.size(); ++i) {
      EXPECT_EQ(warnings[i].file, file);
      EXPECT_EQ(warnings[i].line, c.warnings[i].line) << c.name << ": " << warnings[i].message;
      EXPECT_EQ(warnings[i].column, c.warnings[i].column) << c.name << ": " << warnings[i].message;
      EXPECT_NE(warnings[i].message.find(c.warnings[i].part), std::string::npos)
          << c.name << ":\n  " << warnings[i].message << "\nlacks\n  " << c.warnings[i].part;
    }
  }
}

// The structured binding gives the file name and whether it is a train description.
TEST(LintWarningsTest, TheShippedDescriptionsHaveNoWarning) {
  for (const auto& [name, train] : {std::pair<const char*, bool>{"linea.txt", false}, {"treno.txt", true}}) {
    const std::string text = readFileForTest(std::string(SCENGEN_SOURCE_DIR) + "/documents/text/" + name);
    ASSERT_FALSE(text.empty()) << name;
    LintWarnings warnings = train ? lintTrainDescription(name, text) : lintLineDescription(name, text);
    // gtest evaluates the streamed message only when the check fails, so warnings[0] is read only
    // when at least one warning exists.
    EXPECT_TRUE(warnings.empty()) << name << ":" << warnings[0].line << ": " << warnings[0].message;
  }
}

// Two folders get the same input files, so the outputs of a run with -W and a run without it can
// be compared byte for byte.
TEST(LintWarningsTest, WarningsOnOrOffTheCompileWritesTheSameBytes) {
  TestFolder with, without;
  // Holds five warnings: the leftover "5", two gradients in one cell, overlapping curves, a UTF-8
  // board text and the misspelt pendnza.
  const std::string line = kLineHead +
                           "pendenza, 2000, -4,5\r\npendenza, 2010, 3\r\ncurvad3, 1000, 500\r\ncurvas2, 1200, 100\r\n"
                           "cartello_indicatore, 4000, (Citt\xC3\xA0)\r\npendnza, 3000, 1\r\n[fine]\r\n";
  // Holds two warnings: velocita at 1000 m and 1020 m in one cell, and the misspelt aderenzza.
  // That makes 7 with the line file.
  const std::string train = "[generale]\r\nvelocita, 0, 30\r\nvelocita, 1000, 100\r\nvelocita, 1020, 90\r\n"
                            "aderenzza, 0, 95\r\nsegnale, 3000, 2,1,0,0,0,0,0,0,0,0\r\n[fine]\r\n";
  for (const TestFolder* folder : {&with, &without}) {
    writeFile(folder->file("R_linea.txt"), line);
    writeFile(folder->file("R_T-.txt"), train);
  }
  ProgramResult on = runProgram(SCENGEN_BINARY, {"compile", "--line", "R_linea.txt", "--train", "R_T-.txt", "-W"},
                                with.path(), with.path());
  ProgramResult off = runProgram(SCENGEN_BINARY, {"compile", "--line", "R_linea.txt", "--train", "R_T-.txt"},
                                 without.path(), without.path());
  EXPECT_EQ(on.status, off.status);
  EXPECT_EQ(on.out, off.out);
  // Warnings name the file and the line of the record.
  EXPECT_NE(on.err.find("R_linea.txt:4: warning: the field \"5\" is left over"), std::string::npos) << on.err;
  EXPECT_NE(on.err.find("R_T-.txt:5: warning: the field \"aderenzza\""), std::string::npos) << on.err;
  EXPECT_NE(on.err.find("scengen: 7 warnings\n"), std::string::npos) << on.err;
  // Without -W no warning may reach stderr, while the status and stdout must match the -W run.
  EXPECT_EQ(off.err.find("warning"), std::string::npos) << off.err;
  for (const char* name : {"R_linea.dat", "R_T.sim", "R_T.dat"}) {
    const std::string a = readFileForTest(with.file(name)), b = readFileForTest(without.file(name));
    EXPECT_FALSE(a.empty()) << name;
    // EXPECT_TRUE on a == b keeps gtest from printing the binary contents when they differ.
    EXPECT_TRUE(a == b) << name << " differs with -W";
  }
}

TEST(LintWarningsTest, HandsBackEveryRecordWithItsLineValuesAndText) {
  DescriptionRecords line;
  // A keyword field that passes two tests is two records, each reading its
  // own values after it; a comment line is none.
  std::string text = kLineHead;
  text += "- a comment\r\n  Curvad3 ,  3000, 800\r\npendenza curva, 100, 5, 200, 50\r\n"
          "cartello_indicatore, 7000, (Citt\xE0)\r\n[fine]\r\n";
  lintLineDescription("L_linea.txt", text, &line);
  ASSERT_EQ(line.size(), 5u);
  // Record 0 is the route length that kLineHead brings.
  EXPECT_EQ(line[0].kind, record_kind::kRouteLength);
  EXPECT_EQ(line[0].values, std::vector<int32_t>{20000});
  EXPECT_EQ(line[1].kind, record_kind::kCurve);
  EXPECT_EQ(line[1].keyword, "Curvad3");
  EXPECT_EQ(line[1].line, 5);
  EXPECT_EQ(line[1].values, (std::vector<int32_t>{3000, 800}));
  EXPECT_EQ(line[1].lineText, "  Curvad3 ,  3000, 800");
  EXPECT_EQ(line[2].kind, record_kind::kGradient);
  EXPECT_EQ(line[3].kind, record_kind::kCurve);
  EXPECT_EQ(line[2].line, line[3].line);
  EXPECT_EQ(line[2].values, (std::vector<int32_t>{100, 5}));
  EXPECT_EQ(line[3].values, (std::vector<int32_t>{200, 50}));
  // The board text, given as Windows-1252, is handed back converted and without the position value
  // it was read with.
  EXPECT_EQ(line[4].text, "(Città)");
  EXPECT_EQ(line[4].values, std::vector<int32_t>{7000});

  // A record cut by a read failure is not handed back; those before it are.
  DescriptionRecords train;
  // The x makes segnale a read failure. Only the sabbia record read before it is returned.
  lintTrainDescription("L_T-.txt", "[generale]\r\nsabbia, 125\r\nsegnale, 1050, 2, x\r\n", &train);
  ASSERT_EQ(train.size(), 1u);
  EXPECT_EQ(train[0].kind, record_kind::kSand);
}
