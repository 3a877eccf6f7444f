/*
 * Runs the scengen binary's plot command end to end in a temporary folder that holds the small
 * scenario's descriptions, then inspects the SVG it writes. The tests check that the SVG is well
 * formed, that the heading's summary and the escaped names match the descriptions, and that
 * compiled binary files give the same picture below the heading. They also check that faults still
 * produce a picture with exit status 3 and that bad arguments exit with status 1 without writing
 * anything. Each test builds its own folder, so they share no state.
 */
#include "plot/plot_svg.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "tests/run_program.h"
#include "tests/small_scenario.h"
#include "tests/structured_text_check.h"
#include "tests/test_folder.h"

namespace {

const char* const kLine = kSmallLine;
const char* const kTrain = kSmallTrain;

// A thin wrapper so tests can overwrite a description after writeDescriptions, such as the faulty
// train written under its own name.
void writeFile(const std::string& path, const std::string& content) { writeTestFile(path, content); }

// Failures are recorded with EXPECT, not ASSERT, so the test goes on and the caller still gets the
// per-element counts, keyed by element name, that the check filled in.
std::map<std::string, int> checkWellFormed(const std::string& svg) {
  std::map<std::string, int> counts;
  std::string error;
  EXPECT_TRUE(XmlCheck::wellFormed(svg, &counts, &error)) << error;
  return counts;
}

// The heading's count of every kind of thing drawn.
std::string summaryOf(const std::string& svg) {
  // Takes the text after the '>' of the first element whose content starts with "line ", up to the
  // " — " separator. It returns an empty string when no such text exists. If no separator follows,
  // the npos length makes substr return the rest of the SVG.
  size_t start = svg.find(">line ");
  return start == std::string::npos ? "" : svg.substr(start + 1, svg.find(" — ", start) - start - 1);
}

}  // namespace

// The folder must end up with exactly the two descriptions and the picture, so plotting from text
// leaves no compiled files behind.
TEST(PlotSvgTest, DrawsEveryKindOfThingFromTheDescriptionsAndWritesNothingElse) {
  TestFolder folder;
  writeDescriptions(folder);
  ProgramResult r =
      runProgram(SCENGEN_BINARY, {"plot", "S_linea.txt", "S_T-.txt", "-o", "s.svg"}, folder.path(), folder.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "scengen: drew S — T to s.svg\n");
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"S_T-.txt", "S_linea.txt", "s.svg"}));
  const std::string svg = readFileForTest(folder.file("s.svg"));
  std::map<std::string, int> counts = checkWellFormed(svg);
  // rfind with start position 0 can only match at the front, so comparing with 0 is a starts-with
  // check on the XML declaration and root element.
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);

  EXPECT_EQ(summaryOf(svg),
            "line 20 km, 2 stations, 3 signals, 1 slow-down, 1 speed board, 1 tunnel, 5 protection points");
  // Names and texts from the files, escaped.
  EXPECT_NE(svg.find(">Alpha &amp; Omega</text>"), std::string::npos);
  EXPECT_NE(svg.find(">Beta &lt;Nord&gt;</text>"), std::string::npos);
  EXPECT_NE(svg.find("<title>indication board at 7000 m (km 7): (Galleria)( Vivola &amp; &lt;Sud&gt; )</title>"),
            std::string::npos);
  // One mark of each kind, with its hover text.
  for (const char* title :
       {"<title>signal at 2000 m (km 2), cell 41", "<title>slow-down 60 km/h from 10000 to 10600 m",
        "<title>warning board of the 60 km/h slow-down, 8800 m", "<title>tunnel type 2 from 7000 to 7800 m",
        "<title>speed board at 1100 m (km 1.1): categories a 105/-, b 110/-, c 125/-",
        "<title>protection point 180 km/h in cell", "<title>Beta &lt;Nord&gt; (entry 2), 14000 m"})
    EXPECT_NE(svg.find(title), std::string::npos) << title;
  // The panels and the plan: headings, and a path for the track and each profile.
  for (const char* heading : {">Plan view of the track<", ">Speed limit<", ">Gradient<", ">Adhesion<", ">Stations<",
                              ">distance along the line (km)<"})
    EXPECT_NE(svg.find(heading), std::string::npos) << heading;
  // At least five paths: one for the track in the plan view and one each for the profile panels.
  EXPECT_GE(counts["path"], 5);
  // Exactly one svg element, so the panels are drawn inside a single root and not as nested SVG
  // documents.
  EXPECT_EQ(counts["svg"], 1);
}

// Compiling first writes S_T.dat, S_T.sim and S_linea.dat. The picture drawn from the descriptions
// is then compared with the one drawn from these binary files.
TEST(PlotSvgTest, TheBinaryFilesGiveThePictureOfTheSameScenario) {
  TestFolder folder;
  writeDescriptions(folder);
  ASSERT_EQ(runProgram(SCENGEN_BINARY, {"compile", "--line", "S_linea.txt", "--train", "S_T-.txt"}, folder.path(),
                       folder.path())
                .status,
            0);
  ASSERT_EQ(runProgram(SCENGEN_BINARY, {"plot", "S_linea.txt", "S_T-.txt", "-o", "a.svg"}, folder.path(), folder.path())
                .status,
            0);
  ProgramResult r = runProgram(SCENGEN_BINARY, {"plot", "S_T.dat", "S_T.sim", "S_linea.dat", "-o", "b.svg"},
                               folder.path(), folder.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string fromText = readFileForTest(folder.file("a.svg"));
  const std::string fromFiles = readFileForTest(folder.file("b.svg"));
  checkWellFormed(fromFiles);
  // Both summaries must agree because both come from the same compiled grid, even though the
  // inputs differ.
  EXPECT_EQ(summaryOf(fromFiles), summaryOf(fromText));
  EXPECT_NE(fromFiles.find("read from S_T.dat, S_T.sim, S_linea.dat"), std::string::npos);
  // Everything below the heading is drawn from the same grid, record and plan.
  const size_t bodyA = fromText.find("<rect x=\"20\""), bodyB = fromFiles.find("<rect x=\"20\"");
  EXPECT_TRUE(fromText.substr(bodyA) == fromFiles.substr(bodyB)) << "the two pictures differ below the heading";

  // The track data file alone: no plan, stations by their entry.
  r = runProgram(SCENGEN_BINARY, {"plot", "S_T.dat", "-o", "c.svg"}, folder.path(), folder.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string bare = readFileForTest(folder.file("c.svg"));
  checkWellFormed(bare);
  EXPECT_NE(bare.find("no plan: give the line data file"), std::string::npos);
  EXPECT_NE(bare.find(">station 2</text>"), std::string::npos);
}

TEST(PlotSvgTest, FaultsAreShownAndFilesAreCheckedBeforeDrawing) {
  TestFolder folder;
  writeDescriptions(folder);
  // A second signal in the cell of the first: fault 16, drawn all the same.
  std::string faulty = kTrain;
  // The signal is inserted just before the "[fine]" section at the same 2000 m as the existing
  // signal. Two signals in one cell raise fault 16 at the inserted line, 19.
  faulty.insert(faulty.find("[fine]"), "segnale, 2000, 2,3,0,0,0,1,1,0,0,0\r\n");
  writeFile(folder.file("S_F-.txt"), faulty);
  ProgramResult r =
      runProgram(SCENGEN_BINARY, {"plot", "S_linea.txt", "S_F-.txt", "-o", "f.svg"}, folder.path(), folder.path());
  // Status 3 means the compile reported a fault, yet the SVG is still written and its heading
  // names the fault.
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("S_F-.txt:19: fault 16:"), std::string::npos) << r.err;
  const std::string svg = readFileForTest(folder.file("f.svg"));
  checkWellFormed(svg);
  EXPECT_NE(svg.find(">Compiled with fault 16 ("), std::string::npos);

  struct Case {
    std::vector<std::string> args;
    const char* part;
  };
  // Each argument mistake must exit with status 1, give its own message and point to the usage
  // help.
  const Case cases[] = {
      {{"S_linea.txt", "-o", "x.svg"}, "the train description (ROUTE_TRAIN-.txt) is missing"},
      {{"S_linea.txt", "S_T-.txt", "S_T.dat", "-o", "x.svg"}, "either the two description files or the binary files"},
      {{"S_T.sim", "-o", "x.svg"}, "the track data file (ROUTE_TRAIN.dat) is missing"},
      {{"S_linea.txt", "S_T-.txt", "-o", "x.png"}, "the picture's name must end in \".svg\""},
      {{"notes.txt", "-o", "x.svg"}, "cannot tell which file 'notes.txt' is"},
      {{"A_T.dat", "B_T.dat", "-o", "x.svg"}, "two files given as the track data file"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"plot"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    r = runProgram(SCENGEN_BINARY, args, folder.path(), folder.path());
    EXPECT_EQ(r.status, 1) << c.part;
    EXPECT_NE(r.err.find(c.part), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Run 'scengen plot --help' for usage."), std::string::npos) << r.err;
  }
  // None of the rejected runs may leave an output file, whichever extension was asked for.
  EXPECT_FALSE(std::ifstream(folder.file("x.svg")).good());
  EXPECT_FALSE(std::ifstream(folder.file("x.png")).good());
}

TEST(PlotSvgTest, TextIsEscapedForXml) {
  // All five XML special characters become entities, including both quote kinds, so the text is
  // usable inside attributes as well as elements.
  EXPECT_EQ(xmlEscape("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&apos;f");
  // A control byte such as 0x01, which XML 1.0 cannot hold, becomes '?', while a tab is kept as it
  // is.
  EXPECT_EQ(xmlEscape(std::string("x\x01y\tz")), "x?y\tz");
  EXPECT_EQ(xmlEscape("Città"), "Città");
}

TEST(PlotSvgTest, CurvesStationTimesAndItemsPastTheEndFitA1000PixelWindow) {
  TestFolder folder;
  std::string train = kTrain;
  // A signal past the route's end (20 km), still inside the grid.
  train.insert(train.find("[fine]"), "segnale, 21000, 2,3,0,0,0,1,1,0,0,0\r\n");
  // A dwell of 45 s at the second station.
  train.replace(train.find("0, 10,20,0, Beta"), 16, "45, 10,20,0, Beta");
  writeDescriptions(folder, kLine, train);
  ProgramResult r =
      runProgram(SCENGEN_BINARY, {"plot", "S_linea.txt", "S_T-.txt", "-o", "s.svg"}, folder.path(), folder.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string svg = readFileForTest(folder.file("s.svg"));
  checkWellFormed(svg);
  // stod reads the number that follows the first height attribute, which belongs to the root svg
  // element.
  const double height = std::stod(svg.substr(svg.find("height=\"") + 8));
  EXPECT_LE(height, 1000);
  for (const char* part :
       {">Curves</text>", "<title>right-hand curve, class 3, radius 2500 m, from 3000 m, 800 m long</title>",
        "<title>left-hand curve, class 2, radius 5000 m, from 9000 m, 600 m long</title>", ">10:00</text>",
        ">10:20</text>", "<title>Alpha &amp; Omega (entry 1), 500 m (km 0.5): the run starts here, 10:00</title>",
        "<title>Beta &lt;Nord&gt; (entry 2), 14000 m (km 14): stops 45 s at 10:20</title>",
        "<title>1 item lies past the route&apos;s end at 20000 m (km 20): signal at 21000 m</title>", ">+1</text>"})
    EXPECT_NE(svg.find(part), std::string::npos) << part;
  // The signal past the end is counted there, not drawn on the axis.
  EXPECT_EQ(svg.find("signal at 21000 m (km 21)"), std::string::npos);

  // A fault adds a line to the heading; the picture still fits.
  train.insert(train.find("[fine]"), "segnale, 2000, 2,3,0,0,0,1,1,0,0,0\r\n");
  // The train already has the signal at 21000 m. Adding a second signal at 2000 m causes fault 16,
  // and the extra heading line for the fault must still keep the height within 1000.
  writeFile(folder.file("S_T-.txt"), train);
  r = runProgram(SCENGEN_BINARY, {"plot", "S_linea.txt", "S_T-.txt", "-o", "f.svg"}, folder.path(), folder.path());
  ASSERT_EQ(r.status, 3) << r.err;
  const std::string faulty = readFileForTest(folder.file("f.svg"));
  EXPECT_LE(std::stod(faulty.substr(faulty.find("height=\"") + 8)), 1000);
}
