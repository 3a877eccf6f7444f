/*
 * Tests the report printer. printReport writes each fault as "place: fault N: message", then the
 * line text with a caret under the field and the fault's note and fix lines, then a summary.
 * caretDisplay lays out the line and caret, and diagnosticsJson and warningsJson give JSON that
 * JsonCheck must accept. The helpers build a fault of a description file (file, line, column,
 * text, optional position) or a placement-pass fault (position only). The later tests run the
 * compile binary on small CRLF description files and look for the same text in its standard error
 * (exit status 3) and in its JSON output.
 */
#include "app/report.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/run_program.h"
#include "tests/structured_text_check.h"
#include "tests/test_folder.h"

namespace {

// hasPosition is set only when a position is given; without one the position is 0 and no
// "(position … m)" is printed.
Diagnostic fileFault(int32_t code, const std::string& file, int line, int column, const std::string& text,
                     const std::string& message, std::optional<int32_t> position = std::nullopt) {
  Diagnostic d;
  d.code = code;
  d.file = file;
  d.line = line;
  d.column = column;
  d.lineText = text;
  d.message = message;
  d.hasPosition = position.has_value();
  d.position = position.value_or(0);
  return d;
}

// Only code, position and message are set; such a fault prints as "placement pass" with cell =
// position / 50, for example 5050 / 50 = cell 101.
Diagnostic passFault(int32_t code, int32_t position, const std::string& message) {
  Diagnostic d;
  d.code = code;
  d.position = position;
  d.hasPosition = true;
  d.message = message;
  return d;
}

// Returns all that printReport writes, summary included; warnings default to none.
std::string report(const Diagnostics& diagnostics, const LintWarnings& warnings = {}) {
  std::ostringstream out;
  printReport(out, diagnostics, warnings);
  return out.str();
}

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

}  // namespace

// The caret line is a 4-blank indent plus 28 blanks for column 29, so the caret lands under "450",
// the platform length.
TEST(ReportDiagnosticsTest, FaultsInTheFormCompilersUse) {
  // A fault of a description file: place, line, caret under the field.
  EXPECT_EQ(report({fileFault(9, "R_T-.txt", 38, 29,
                              "stazione,   12800, 24,  450,  0, 0, 0,  0,0,0,  2,1,1,    0,  15, 44, 30, Torricola",
                              "the platform length is not a multiple of 100 m", 12800)}),
            "R_T-.txt:38: fault 9: the platform length is not a multiple of 100 m (position 12800 m)\n"
            "    stazione,   12800, 24,  450,  0, 0, 0,  0,0,0,  2,1,1,    0,  15, 44, 30, Torricola\n"
            "                                ^\n"
            "    note: a station's third value is its platform length in metres, a multiple of 100\n"
            "    fix: round the platform length to a multiple of 100\n");
  // Every fault gets the rule behind it and how to put it right.
  EXPECT_EQ(report({fileFault(103, "R_linea.txt", 13, 1, "curvad,  2350,  50", "a curve without a class digit")}),
            "R_linea.txt:13: fault 103: a curve without a class digit\n"
            "    curvad,  2350,  50\n"
            "    ^\n"
            "    note: a curve keyword is \"curva\", then s (left) or d (right), then its class 1 to 6, as in "
            "\"curvad3\"\n"
            "    fix: write the curve's class after its side, or end the curve before 1000000 m\n");
  // Faults without a place in a file.
  Diagnostic missing = fileFault(101, "X_linea.txt", 0, 0, "", "the line description file does not exist");
  // With no file name the fault is placed at "scengen" and has no caret line.
  Diagnostic progressive = fileFault(2, "", 0, 0, "", "a progressive is not a multiple of 50 m");
  // rfind at 0 checks only the start of the report, so the rest of the note and the fix may read
  // as they like.
  EXPECT_EQ(report({missing}).rfind("X_linea.txt: fault 101: the line description file does not exist\n"
                                    "    note: the line description is read from the path given with --line",
                                    0),
            0u);
  EXPECT_EQ(report({progressive})
                .rfind("scengen: fault 2: a progressive is not a multiple of 50 m\n"
                       "    note: the progressives are",
                       0),
            0u);
}

TEST(ReportDiagnosticsTest, EveryPlacementFaultIsReportedAndTheLastOneIsNamed) {
  const std::string text = report(
      {passFault(12, 5050, "window occupied (start cell 101)"), passFault(13, 5900, "no free cell for a walk point")});
  // The metre printed is the position as recorded (5050), while the note says cell 101 stands at
  // metre 5000.
  EXPECT_EQ(text,
            "placement pass: cell 101, metre 5050: fault 12: window occupied (start cell 101)\n"
            "    note: the placement pass records cell x 50 as the position: an item in cell 101 stands at metre "
            "5000; a slow-down's start gets a protection point in each window of 5 to 7, 11 to 13 and 18 to 20 "
            "cells before it (250 to 1000 m)\n"
            "    fix: free a cell in each window, or move the slow-down\n"
            "placement pass: cell 118, metre 5900: fault 13: no free cell for a walk point\n"
            "    note: the placement pass records cell x 50 as the position: an item in cell 118 stands at metre "
            "5850; a slow-down below 110 km/h gets a protection point every 8 cells (400 m) from its start to its "
            "end, and the first signal up to 12 cells after its end one in the cell before it (or the one before "
            "that)\n"
            "    fix: free the cells along the slow-down and before the signal after it\n"
            "scengen: 2 faults recorded; faultCode and faultPosition keep the last one, fault 13 at 5900 m\n");
}

TEST(ReportDiagnosticsTest, WarningsAndFaultsInFileOrder) {
  // The fields are the file, line, column, line text and message, in that order.
  LintWarning early{"L_linea.txt", 2, 1, "lungheza percorso, 20000", "misspelt"};
  LintWarning train{"L_T-.txt", 4, 11, "velocita, 1020, 90", "same cell"};
  Diagnostic fault = fileFault(6, "L_linea.txt", 9, 22, "cartello_indicatore, 4000, (x)", "occupied", 4000);
  Diagnostic pass = passFault(11, 200, "no free cell");
  const std::string text = report({fault, pass}, {early, train});
  const size_t a = text.find("L_linea.txt:2: warning: misspelt\n    lungheza percorso, 20000\n    ^\n");
  const size_t b = text.find("L_linea.txt:9: fault 6: occupied (position 4000 m)\n");
  const size_t c = text.find("L_T-.txt:4: warning: same cell\n    velocita, 1020, 90\n              ^\n");
  const size_t d = text.find("placement pass: cell 4, metre 200: fault 11: no free cell\n");
  ASSERT_NE(a, std::string::npos) << text;
  ASSERT_NE(b, std::string::npos) << text;
  ASSERT_NE(c, std::string::npos) << text;
  ASSERT_NE(d, std::string::npos) << text;
  EXPECT_TRUE(a < b && b < c && c < d) << text;
  // The report's last 20 bytes are exactly "scengen: 2 warnings\n".
  EXPECT_EQ(text.substr(text.size() - 20), "scengen: 2 warnings\n");
}

TEST(ReportDiagnosticsTest, CaretStaysUnderTheFieldAfterTabsAndAccentsAndInLongLines) {
  struct Case {
    std::string line;
    int column;
    std::string expected;
  };
  const Case cases[] = {
      // A tab takes the blanks up to the next multiple of 8.
      {"\tvelocita,\t100", 12, "            velocita,       100\n                            ^\n"},
      // An accented letter is one byte in the file and one column on screen.
      {"stazione, 500, Città, x", 23, "    stazione, 500, Città, x\n                          ^\n"},
      // A column past the end (a field missing at the end of the line).
      {"sabbia,", 9, "    sabbia,\n           ^\n"},
      // Control characters are shown as '?', so they cannot move the caret.
      {std::string("a\x01") + "b", 3, "    a?b\n      ^\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(caretDisplay(c.line, c.column), c.expected) << c.line;

  // A long line is cut around the field, marked with "...".
  std::string line = std::string(300, 'a') + "X" + std::string(300, 'b');
  std::string shown = caretDisplay(line, 301);
  size_t newline = shown.find('\n');
  std::string first = shown.substr(0, newline), second = shown.substr(newline + 1);
  EXPECT_EQ(first.substr(0, 7), "    ...");
  EXPECT_EQ(first.substr(first.size() - 3), "...");
  // The caret must sit under the 'X' even after the cut shifts the shown text.
  EXPECT_EQ(first.find('X'), second.find('^'));
  // At most the 4-blank indent, two "..." marks and 160 characters of the line.
  EXPECT_LE(first.size(), 4u + 3 + 160 + 3);
}

TEST(ReportDiagnosticsTest, CompileReportsRepresentativeFaultsWithLineAndCaret) {
  TestFolder folder;
  const std::string line =
      "[generale]\r\nlunghezza percorso, 20000\r\nripetizione segnali 4 codici,    2110,    11050\r\n[fine]\r\n";
  const std::string readFailure =
      "[generale]\r\nlunghezza percorso, 20000\r\n[pendenze]\r\npendenza,  600x,   -11\r\n[fine]\r\n";
  const std::string good = "[generale]\r\nlunghezza percorso, 20000\r\n[fine]\r\n";
  const std::string train =
      "[generale]\r\nstazione, 12800, 24, 450, 0,0,0, 0,0,0, 2,1,1, 0, 15,44,30, Torricola\r\n[fine]\r\n";
  // A station with too few values reads the next line's field as a number.
  const std::string shortStation = "[generale]\r\nstazione, 1000, 24, 400\r\n[fine]\r\n";
  writeFile(folder.file("A_linea.txt"), line);
  writeFile(folder.file("B_linea.txt"), readFailure);
  writeFile(folder.file("C_linea.txt"), good);
  writeFile(folder.file("C_T-.txt"), train);
  writeFile(folder.file("C_S-.txt"), shortStation);
  // A train file with no records, paired with A and B so that only the line file's fault shows.
  writeFile(folder.file("E_T-.txt"), "[generale]\r\n[fine]\r\n");
  struct Case {
    std::vector<std::string> args;
    std::string expected;  // a part of standard error
  };
  // The first two cases give --route and --train-name, since the file names A/B and E do not share
  // a route; the last two leave the names to come from the files.
  const Case cases[] = {
      {{"--line", "A_linea.txt", "--train", "E_T-.txt", "--route", "A", "--train-name", "T"},
       "A_linea.txt:3: fault 3: the signal repetition start is not a multiple of 50 m\n"
       "    ripetizione segnali 4 codici,    2110,    11050\n"
       "                                     ^\n"},
      {{"--line", "B_linea.txt", "--train", "E_T-.txt", "--route", "B", "--train-name", "T"},
       "B_linea.txt:4: fault 25: the file cannot be read: a field is missing, is no whole number or does not fit "
       "(the field \"600x\" is not a whole number)\n"
       "    pendenza,  600x,   -11\n"
       "               ^\n"
       "    note: every value must be a whole number that fits its field;"},
      {{"--line", "C_linea.txt", "--train", "C_T-.txt"},
       "C_T-.txt:2: fault 9: the platform length is not a multiple of 100 m (position 12800 m)\n"
       "    stazione, 12800, 24, 450, 0,0,0, 0,0,0, 2,1,1, 0, 15,44,30, Torricola\n"
       "                         ^\n"},
      {{"--line", "C_linea.txt", "--train", "C_S-.txt"},
       // A record cut short is reported at its own line, after its last value.
       "C_S-.txt:2: fault 25: the file cannot be read: a field is missing, is no whole number or does not fit "
       "(a value is missing: the \"stazione\" record takes 17 values and its line holds 3; read in its place "
       "from line 3: the field \"[fine]\" is not a whole number)\n"
       "    stazione, 1000, 24, 400\n"
       "                           ^\n"
       "    note: every value must be a whole number that fits its field; a record with too few values on its "
       "line reads the missing ones from the next line\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"compile"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProgramResult r = runProgram(SCENGEN_BINARY, args, folder.path(), folder.path());
    // Status 3 for each case, for a read failure (fault 25) as well as for a rule fault.
    EXPECT_EQ(r.status, 3) << c.args[1];
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << "expected:\n" << c.expected << "\ngot:\n" << r.err;
  }
}

TEST(ReportDiagnosticsTest, CompileReportsEachPlacementFaultAndTheJsonHoldsThem) {
  TestFolder folder;
  writeFile(folder.file("P_linea.txt"), "[generale]\r\nlunghezza percorso, 20000\r\n[fine]\r\n");
  // Two slow-downs whose near protection windows (5 to 7 cells back) are
  // taken by signals: the pass records fault 12 twice.
  writeFile(folder.file("P_T-.txt"),
            "[generale]\r\n"
            "numero vetture, 10\r\npercentuale massa frenata, 120\r\norologio, 8, 0, 0\r\n"
            "rallentamento, 5000, 60, 1000, 0, 0, 0\r\n"
            "rallentamento, 10000, 60, 1000, 0, 0, 0\r\n"
            "segnale, 4650, 2,1,0,0,0,0,0,0,0,0\r\nsegnale, 4700, 2,1,0,0,0,0,0,0,0,0\r\n"
            "segnale, 4750, 2,1,0,0,0,0,0,0,0,0\r\nsegnale, 9650, 2,1,0,0,0,0,0,0,0,0\r\n"
            "segnale, 9700, 2,1,0,0,0,0,0,0,0,0\r\nsegnale, 9750, 2,1,0,0,0,0,0,0,0,0\r\n"
            "[fine]\r\n");
  ProgramResult r = runProgram(SCENGEN_BINARY, {"compile", "--line", "P_linea.txt", "--train", "P_T-.txt"},
                               folder.path(), folder.path());
  EXPECT_EQ(r.status, 3);
  // The slow-downs at 5000 and 10000 m give faults at metres 5050 and 10050, cells 101 and 201,
  // and the report lists them in that order.
  const size_t first = r.err.find("placement pass: cell 101, metre 5050: fault 12: ");
  const size_t second = r.err.find("placement pass: cell 201, metre 10050: fault 12: ");
  EXPECT_NE(first, std::string::npos) << r.err;
  EXPECT_NE(second, std::string::npos) << r.err;
  EXPECT_LT(first, second);
  // The summary names the later of the two, at 10050.
  EXPECT_NE(
      r.err.find("scengen: 2 faults recorded; faultCode and faultPosition keep the last one, fault 12 at 10050 m\n"),
      std::string::npos)
      << r.err;

  r = runProgram(SCENGEN_BINARY, {"compile", "--line", "P_linea.txt", "--train", "P_T-.txt", "--json", "-W"},
                 folder.path(), folder.path());
  std::string error;
  EXPECT_TRUE(JsonCheck::valid(r.out, &error)) << error;
  // The top-level faultCode and faultPosition hold the last fault, as the text summary says.
  EXPECT_NE(r.out.find("\"faultCode\":12,\"faultPosition\":10050"), std::string::npos) << r.out;
  // A placement-pass fault has null file, line and column in the JSON, and it carries its cell.
  EXPECT_NE(r.out.find("{\"code\":12,\"position\":5050,\"file\":null,\"line\":null,\"column\":null,\"cell\":101,"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"warnings\":[]"), std::string::npos) << r.out;
}

TEST(ReportDiagnosticsTest, JsonOfDiagnosticsAndWarningsIsValid) {
  // The file name holds quotes and a backslash, the line text a tab and the message a control
  // byte, so every JSON escape path is tried.
  Diagnostics diagnostics = {fileFault(25, "a \"quoted\"\\name", 2, 3, "x\ty", "bad\x01value"),
                             passFault(13, 600, "walk")};
  LintWarnings warnings = {{"L_T-.txt", 1, 1, "Città", "the name \"Città\"\tis odd"}};
  std::string error;
  EXPECT_TRUE(JsonCheck::valid(diagnosticsJson(diagnostics), &error)) << error << diagnosticsJson(diagnostics);
  EXPECT_TRUE(JsonCheck::valid(warningsJson(warnings), &error)) << error;
  // Quotes and the tab are escaped as \" and \t, the accented letters are kept as they are, and a
  // warning with no fix gets "fix":"".
  EXPECT_EQ(warningsJson(warnings),
            "[{\"file\":\"L_T-.txt\",\"line\":1,\"column\":1,\"message\":\"the name \\\"Città\\\"\\tis odd\","
            "\"fix\":\"\"}]");
}
