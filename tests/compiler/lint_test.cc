/*
 * Tests lintLineDescription and lintTrainDescription, which scan a description's text and return
 * warnings for what compiles but is almost surely a slip. Each warning carries a file, a line, a
 * column, a message and a fix. The line pass can fill LineFacts (the route length and the speed
 * boards) for the train pass, and either pass can hand back the records it read. Table cases match
 * the count, positions and a part of each message, in the order the warnings come. Further tests
 * check the shipped scenario and run the program to show that warnings never change the compiled
 * files.
 */
#include "compiler/lint.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/run_program.h"
#include "tests/test_folder.h"

namespace {

// Only a part of the message is matched, so the text around it can change without breaking the
// cases.
struct Expected {
  int line;
  int column;
  std::string part;  // a part of the message
};

// warnings lists the expected warnings in the order the lint returns them.
struct Case {
  const char* name;
  bool train;  // which description the text is
  std::string text;
  std::vector<Expected> warnings;
};

const std::string kLineHead = "[generale]\r\nlunghezza percorso, 20000\r\n[curve]\r\n";
// The records every train description needs, put last so that the cases'
// line numbers stay those of their own records.
const std::string kTrainEnd = "numero vetture, 10\r\npercentuale massa frenata, 120\r\norologio, 0, 0, 0\r\n[fine]\r\n";

// Binary mode keeps the "\r\n" line ends exactly as written.
void writeFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

}  // namespace

TEST(LintTest, WarnsAboutWhatCompilesButIsAlmostAlwaysAMistake) {
  const Case cases[] = {
      {"misspelt keyword in [generale]",
       false,
       "[generale]\r\nlungheza percorso, 20000\r\n[fine]\r\n",
       {{2, 1,
         "the field \"lungheza percorso\" matches no keyword of the [generale] section and is ignored; "
         "did you mean \"lunghezza percorso\"?"},
        {1, 1, "the line description has no \"lunghezza percorso\" record: no grid can be built"}}},
      {"exact-case words of [generale]",
       false,
       "[generale]\r\nProgressiva chilometrica uno, 0, 0, 0\r\nlunghezza percorso, 20000\r\n[fine]\r\n",
       {{2, 1, "must be written in lower case"}}},
      {"a record inside [generale]",
       false,
       "[generale]\r\nlunghezza percorso, 20000\r\npendenza, 100, 5\r\n[curve]\r\n[fine]\r\n",
       {{3, 1, "the record \"pendenza\" stands in the [generale] section, where it is not read"}}},
      {"a number split by a comma",
       false,
       kLineHead + "pendenza, 2000, -4,5\r\n[fine]\r\n",
       {{4, 20, "the field \"5\" is left over after the \"pendenza\" record, which takes 2 values"}}},
      {"misspelt record keyword",
       false,
       kLineHead + "pendnza, 3000, 1\r\n[fine]\r\n",
       {{4, 1, "did you mean \"pendenza\"?"}}},
      {"a stray word", false, kLineHead + "hello\r\n[fine]\r\n", {{4, 1, "a comment needs a \"-\""}}},
      {"gradients out of order and in one cell",
       false,
       kLineHead + "pendenza, 2000, 3\r\npendenza, 2010, 4\r\npendenza, 1000, 0\r\n[fine]\r\n",
       {{5, 11, "\"pendenza\" at 2010 m falls in the same 50 m cell (40) as the one at 2000 m"},
        {6, 11, "\"pendenza\" at 1000 m comes after one at 2010 m (line 5)"}}},
      {"overlapping curves",
       false,
       kLineHead + "curvad3, 1000, 500\r\ncurvas2, 1200, 100\r\n[fine]\r\n",
       {{5, 10, "the curve starting at 1200 m begins before the previous one ends at 1500 m"}}},
      {"boards and mountains out of order",
       false,
       kLineHead + "montagna, 5000, 5100, 1\r\nmontagna, 4000, 4100, 1\r\n"
                   "cartello_indicatore, 900, (a)\r\ncartello_indicatore, 800, (b)\r\n[fine]\r\n",
       {{5, 11, "\"montagna\" at 4000 m comes after one at 5000 m"},
        {7, 22, "\"cartello_indicatore\" at 800 m comes after one at 900 m"}}},
      {"a board text saved as UTF-8",
       false,
       kLineHead + "cartello_indicatore, 900, (Citt\xC3\xA0)\r\n[fine]\r\n",
       {{4, 27, "holds bytes that look like UTF-8"}}},
      {"a board text in Windows-1252", false, kLineHead + "cartello_indicatore, 900, (Citt\xE0)\r\n[fine]\r\n", {}},
      {"a third comment in a row",
       false,
       kLineHead + "---\r\n---\r\n---\r\n[fine]\r\n",
       {{6, 1, "at most two comments in a row"}}},
      {"misspelt train keyword",
       true,
       "[generale]\r\naderenzza, 0, 95\r\n" + kTrainEnd,
       {{2, 1, "did you mean \"aderenza\"?"}}},
      {"profiles out of order and in one cell",
       true,
       "[generale]\r\nvelocita, 1000, 100\r\nvelocita, 1020, 90\r\nvelocita, 500, 80\r\n"
       "aderenza, 100, 90\r\naderenza, 50, 95\r\n" +
           kTrainEnd,
       {{3, 11, "\"velocita\" at 1020 m falls in the same 50 m cell (20)"},
        {4, 11, "\"velocita\" at 500 m comes after one at 1020 m (line 3)"},
        {6, 11, "\"aderenza\" at 50 m comes after one at 100 m"}}},
      {"signals out of order",
       true,
       "[generale]\r\nsegnale, 3000, 2,1,0,0,0,0,0,0,0,0\r\nsegnale, 2000, 2,1,0,0,0,0,0,0,0,0\r\n" + kTrainEnd,
       {{3, 10, "\"segnale\" at 2000 m comes after one at 3000 m"}}},
      {"a station name with a comma, saved as UTF-8",
       true,
       "[generale]\r\nstazione, 5000, 24, 400, 0,0,0, 0,0,0, 0,0,0, 0, 10,0,0, Citt\xC3\xA0, Nuova\r\n" + kTrainEnd,
       {{2, 58, "the station name \"Citt"},
        {2, 66, "the field \"Nuova\" is left over after the \"stazione\" record, which takes 17 values"}}},
      {"a train file without [generale]",
       true,
       "velocita, 0, 30\r\n[fine]\r\n",
       {{1, 1, "it compiles as an empty train description"}}},
      // Nothing to say: headers, comments, blank lines, a name-only line, a
      // record that ends the file, a read failure (the compiler's fault 25).
      {"a clean line file",
       false,
       "[generale]\r\n----------\r\nlunghezza percorso, 20000\r\nsfondo uno, 1\r\n"
       "ripetizione segnali 4 codici, 0, 0\r\n[curve]\r\n\r\ncurvad3, 100, 50\r\n[pendenze]\r\n"
       "pendenza, 0, 0\r\npendenza, 600, -11\r\n[fine]\r\n",
       {}},
      {"a clean train file",
       true,
       "[generale]\r\nnumero vetture, 10\r\npercentuale massa frenata, 120\r\norologio, 9   23   30\r\n"
       "[stazioni]\r\n--- the stations ---\r\n"
       "stazione, 1000, 24, 400, 0,0,0, 0,0,0, 0,0,0, 0, 10,0,0, Sessa\r\n- a comment -\r\n"
       "stazione, 5000, 24, 400, 0,0,0, 0,0,0, 0,0,0, 0, 10,0,0, Stazione-Nord\r\n[Segnali]\r\nvelocita, 0, 30",
       {}},
      {"a read failure", true, "[generale]\r\nsabbia, lots\r\nhello\r\n[fine]\r\n", {}},
  };
  for (const Case& c : cases) {
    const std::string file = c.train ? "R_T-.txt" : "R_linea.txt";
    LintWarnings warnings = c.train ? lintTrainDescription(file, c.text) : lintLineDescription(file, c.text);
    // The count is checked first so that the index loop below stays in range; the first message is
    // shown to help explain a mismatch.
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

// The checks that need more than one record, or the line's facts in the
// train description; each warning says what to do.
TEST(LintTest, ChecksAcrossRecordsAndFiles) {
  // The second board, at 21000 with every category at 30, sets the speed checks off in the train
  // cases. The route length of 30000 is what the station at 31500 lies beyond.
  LineFacts line;
  line.routeLength = 30000;
  line.speedBoards = {{1000, 150, 150, 140, 130}, {21000, 30, 30, 30, 30}};
  // at replaces "#" with the position and appends the rest, so the position sits at column 11 and
  // the hours field at column 50.
  const std::string station = "stazione, #, 24, 400, 0,0,0, 0,0,0, 0,0,0, 0, ";
  auto at = [&](const std::string& position, const std::string& rest) {
    std::string text = station;
    text.replace(text.find('#'), 1, position);
    return text + rest + "\r\n";
  };
  const Case cases[] = {
      {"a board beyond the route",
       false,
       kLineHead + "cartello_indicatore, 21500, (x)\r\n[fine]\r\n",
       {{4, 22, "\"cartello_indicatore\" at 21500 m lies beyond the end of the route at 20000 m"}}},
      {"a station beyond the route",
       true,
       "[generale]\r\n" + at("31500", "10,0,0, Far") + kTrainEnd,
       {{2, 11, "\"stazione\" at 31500 m lies beyond the end of the route at 30000 m"}}},
      {"no clock",
       true,
       "[generale]\r\nnumero vetture, 10\r\npercentuale massa frenata, 120\r\n[fine]\r\n",
       {{1, 1, "the train description has no \"orologio\" record: the clock starts at 00:00:00"}}},
      {"an empty number of cars",
       true,
       "[generale]\r\nnumero vetture,\r\n" + kTrainEnd,
       {{2, 16, "\"numero vetture\" is 0: the train would have no cars"}}},
      {"a slow-down too near the start",
       true,
       "[generale]\r\nrallentamento, 1000, 60, 400, 0, 1, 0\r\n" + kTrainEnd,
       {{2, 16,
         "the slow-down at 1000 m starts within the first 1500 m: its warning board, 1200 m before it at "
         "-200 m, is dropped, and its warning run with it"}}},
      {"a slow-down shorter than a cell",
       true,
       "[generale]\r\nrallentamento, 5000, 60, 20, 0, 0, 0\r\n" + kTrainEnd,
       {{2, 16, "is 20 m long: its start and end fall in one 50 m cell, so it has no end mark"}}},
      {"a signal whose marks fall before the line",
       true,
       "[generale]\r\nsegnale, 200, 2,1,0,0,0,0,0,0,0,0\r\n" + kTrainEnd,
       {{2, 10, "some of its approach marks, 2 to 8 cells before it, would lie before metre 0 and are dropped"}}},
      {"a speed above the board where it holds",
       true,
       "[generale]\r\nvelocita, 0, 100\r\nvelocita, 20500, 40\r\nvelocita, 22000, 30\r\n" + kTrainEnd,
       {{3, 11,
         "the speed limit of 40 km/h from 20500 m is above every category of the speed board at 21000 m "
         "(30/30/30 km/h)"}}},
      {"times out of order, and a clock after the first departure",
       true,
       "[generale]\r\n" + at("1000", "10,0,0, A") + at("5000", "9,30,0, B") +
           "numero vetture, 10\r\npercentuale massa frenata, 120\r\norologio, 18, 23, 30\r\n[fine]\r\n",
       {{3, 11, "the station's time 09:30:00 is earlier than the previous station's 10:00:00 (line 2)"},
        {6, 11, "the clock starts at 18:23:30, later than the first station's time 10:00:00 (line 2)"}}},
      {"a name continued on the next line",
       true,
       "[generale]\r\n" + at("1000", "10,0,0, Sessa") + "Aurunca-Roccamonfina\r\n" + kTrainEnd,
       {{3, 1,
         "this line holds only \"Aurunca-Roccamonfina\", right after the station \"Sessa\" (line 2): a "
         "station's name ends with its line, so this is not part of it and is passed over as a comment"}}},
      {"values outside what the format gives them",
       false,
       kLineHead + "pendenza, 1000, 180\r\nindicatori_vmax, 3000, 100, 122, 100, 0, , , , 0\r\n[fine]\r\n",
       {{4, 17, "the gradient 180 per mille of \"pendenza\" lies outside -100 to 155"},
        {5, 29, "the left b 122 km/h of \"indicatori_vmax\" is not a multiple of 5"}}},
      {"a speed and an hour out of range",
       true,
       "[generale]\r\nvelocita, 0, 122\r\nvelocita, 20000, 20\r\n" + at("1000", "25,0,0, A") + kTrainEnd,
       {{2, 14, "the speed 122 km/h of \"velocita\" is not a multiple of 5"},
        {4, 50, "the hours 25 h of \"stazione\" lies outside 0 to 23"}}},
      {"section headers that name no section",
       false,
       kLineHead + "[pendenz]\r\n[fine]\r\n",
       {{4, 1, "the section header \"[pendenz]\" is none of this file's sections"}}},
      {"a value missing, read from the next line",
       true,
       "[generale]\r\nvelocita, 3000\r\n100, 50\r\n" + kTrainEnd,
       {{2, 15, "a value is missing: the \"velocita\" record takes 2 values and its line holds 1"},
        {3, 6, "the field \"50\" is left over after the \"velocita\" record"},
        {2, 11, "the speed limit of 100 km/h from 3000 m is above every category of the speed board at 21000 m"}}},
  };
  for (const Case& c : cases) {
    const std::string file = c.train ? "R_T-.txt" : "R_linea.txt";
    LintWarnings warnings = c.train ? lintTrainDescription(file, c.text, line) : lintLineDescription(file, c.text);
    std::string all;
    for (const LintWarning& w : warnings) all += "\n  " + std::to_string(w.line) + ": " + w.message;
    ASSERT_EQ(warnings.size(), c.warnings.size()) << c.name << all;
    for (size_t i = 0; i < warnings.size(); ++i) {
      EXPECT_EQ(warnings[i].line, c.warnings[i].line) << c.name << ": " << warnings[i].message;
      EXPECT_EQ(warnings[i].column, c.warnings[i].column) << c.name << ": " << warnings[i].message;
      EXPECT_NE(warnings[i].message.find(c.warnings[i].part), std::string::npos)
          << c.name << ":\n  " << warnings[i].message << "\nlacks\n  " << c.warnings[i].part;
      // Every cross-record or cross-file warning must come with a fix.
      EXPECT_FALSE(warnings[i].fix.empty()) << c.name << ": " << warnings[i].message;
    }
  }
  // The line pass hands its facts to the train pass.
  LineFacts facts;
  // Passing a LineFacts pointer asks the line pass for its facts. The board's highest is 125, the
  // largest of 105, 110 and 125.
  lintLineDescription("R_linea.txt", kLineHead + "indicatori_vmax, 1100, 105, 110, 125, 0, , , , 0\r\n[fine]\r\n",
                      &facts);
  EXPECT_EQ(facts.routeLength, 20000);
  ASSERT_EQ(facts.speedBoards.size(), 1u);
  EXPECT_EQ(facts.speedBoards[0].position, 1100);
  EXPECT_EQ(facts.speedBoards[0].highest, 125);
}

// The shipped scenario is kept as it was written, with its three slips: the
// run with no arguments never prints warnings, but a compile of its
// descriptions does.
TEST(LintTest, TheShippedDescriptionsWarnOnlyOfTheirKnownSlips) {
  for (const auto& [name, train] : {std::pair<const char*, bool>{"linea.txt", false}, {"treno.txt", true}}) {
    // The scenario is read from the source tree; an empty read fails the case instead of passing
    // with no warnings.
    const std::string text = readFileForTest(std::string(SCENGEN_SOURCE_DIR) + "/documents/text/" + name);
    ASSERT_FALSE(text.empty()) << name;
    LineFacts facts;
    LintWarnings warnings;
    if (train) {
      // The train pass gets the line file's facts, so the speed-board check at 211000 m can fire.
      lintLineDescription("linea.txt", readFileForTest(std::string(SCENGEN_SOURCE_DIR) + "/documents/text/linea.txt"),
                          &facts);
      warnings = lintTrainDescription(name, text, facts);
    } else {
      warnings = lintLineDescription(name, text);
    }
    std::string all;
    for (const LintWarning& w : warnings) all += std::to_string(w.line) + ": " + w.message + "\n";
    if (!train) {
      EXPECT_EQ(all, "") << name;
      continue;
    }
    // The line file must be silent, and the train file must give exactly these three warnings.
    EXPECT_EQ(warnings.size(), 3u) << all;
    EXPECT_NE(all.find("50: this line holds only \"Aurunca-Roccamonfina\", right after the station \"Sessa\""),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("5: the clock starts at 18:23:30, later than the first station's time 15:38:00"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("the speed limit of 40 km/h from 210500 m is above every category of the speed board at "
                       "211000 m (30/30/30 km/h)"),
              std::string::npos)
        << all;
  }
}

TEST(LintTest, WarningsOnOrOffTheCompileWritesTheSameBytes) {
  TestFolder with, without;
  // Each slip in this text warns without stopping the compile: a split number, two gradients in
  // one cell, overlapping curves, UTF-8 board text and a misspelt keyword.
  const std::string line = kLineHead +
                           "pendenza, 2000, -4,5\r\npendenza, 2010, 3\r\ncurvad3, 1000, 500\r\ncurvas2, 1200, 100\r\n"
                           "cartello_indicatore, 4000, (Citt\xC3\xA0)\r\npendnza, 3000, 1\r\n[fine]\r\n";
  const std::string train =
      "[generale]\r\nvelocita, 0, 30\r\nvelocita, 1000, 100\r\nvelocita, 1020, 90\r\n"
      "aderenzza, 0, 95\r\nsegnale, 3000, 2,1,0,0,0,0,0,0,0,0\r\n[fine]\r\n";
  for (const TestFolder* folder : {&with, &without}) {
    writeFile(folder->file("R_linea.txt"), line);
    writeFile(folder->file("R_T-.txt"), train);
  }
  // The with and without folders are separate, so the two runs' outputs can be compared file by
  // file. The third run reuses the without folder, which overwrites the same output files.
  ProgramResult on = runProgram(SCENGEN_BINARY, {"compile", "--line", "R_linea.txt", "--train", "R_T-.txt", "-W"},
                                with.path(), with.path());
  // Warnings are on by default; -w turns them off.
  ProgramResult off = runProgram(SCENGEN_BINARY, {"compile", "--line", "R_linea.txt", "--train", "R_T-.txt", "-w"},
                                 without.path(), without.path());
  ProgramResult byDefault = runProgram(SCENGEN_BINARY, {"compile", "--line", "R_linea.txt", "--train", "R_T-.txt"},
                                       without.path(), without.path());
  // Only stderr may differ between the runs: the default must equal -W, and status and stdout must
  // match with warnings off.
  EXPECT_EQ(byDefault.err, on.err);
  EXPECT_EQ(on.status, off.status);
  EXPECT_EQ(on.out, off.out);
  EXPECT_NE(on.err.find("R_linea.txt:4: warning: the field \"5\" is left over"), std::string::npos) << on.err;
  EXPECT_NE(on.err.find("R_T-.txt:5: warning: the field \"aderenzza\""), std::string::npos) << on.err;
  // The summary counts the warnings of both files together.
  EXPECT_NE(on.err.find("scengen: 10 warnings\n"), std::string::npos) << on.err;
  EXPECT_EQ(off.err.find("warning"), std::string::npos) << off.err;
  // The compiled outputs must exist and be byte-identical with warnings on and off.
  for (const char* name : {"R_linea.dat", "R_T.sim", "R_T.dat"}) {
    const std::string a = readFileForTest(with.file(name)), b = readFileForTest(without.file(name));
    EXPECT_FALSE(a.empty()) << name;
    EXPECT_TRUE(a == b) << name << " differs with -W";
  }
}

TEST(LintTest, HandsBackEveryRecordWithItsLineValuesAndText) {
  DescriptionRecords line;
  // A keyword field that passes two tests is two records, each reading its
  // own values after it; a comment line is none.
  std::string text = kLineHead;
  // "  Curvad3 " keeps its mixed case as the keyword, while the leading blanks stay in lineText.
  // "pendenza curva" yields a gradient and a curve record on one line, each taking its own two
  // values. The board text, written in Windows-1252, comes back as UTF-8.
  text +=
      "- a comment\r\n  Curvad3 ,  3000, 800\r\npendenza curva, 100, 5, 200, 50\r\n"
      "cartello_indicatore, 7000, (Citt\xE0)\r\n[fine]\r\n";
  lintLineDescription("L_linea.txt", text, nullptr, &line);
  ASSERT_EQ(line.size(), 5u);
  EXPECT_EQ(line[0].kind, RecordKind::RouteLength);
  EXPECT_EQ(line[0].values, std::vector<int32_t>{20000});
  EXPECT_EQ(line[1].kind, RecordKind::Curve);
  EXPECT_EQ(line[1].keyword, "Curvad3");
  EXPECT_EQ(line[1].line, 5);
  EXPECT_EQ(line[1].values, (std::vector<int32_t>{3000, 800}));
  EXPECT_EQ(line[1].lineText, "  Curvad3 ,  3000, 800");
  EXPECT_EQ(line[2].kind, RecordKind::Gradient);
  EXPECT_EQ(line[3].kind, RecordKind::Curve);
  EXPECT_EQ(line[2].line, line[3].line);
  EXPECT_EQ(line[2].values, (std::vector<int32_t>{100, 5}));
  EXPECT_EQ(line[3].values, (std::vector<int32_t>{200, 50}));
  EXPECT_EQ(line[4].text, "(Città)");
  EXPECT_EQ(line[4].values, std::vector<int32_t>{7000});

  // A record cut by a read failure is not handed back; those before it are.
  DescriptionRecords train;
  // The "x" makes the signal's read fail, so only the sand record before it comes back.
  lintTrainDescription("L_T-.txt", "[generale]\r\nsabbia, 125\r\nsegnale, 1050, 2, x\r\n", {}, &train);
  ASSERT_EQ(train.size(), 1u);
  EXPECT_EQ(train[0].kind, RecordKind::Sand);
}
