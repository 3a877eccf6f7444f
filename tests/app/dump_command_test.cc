/*
 * Tests the dump of the track, scenario and line data files, both by calling dumpBinaryFile
 * directly and by running the built program's dump command. Round trips build records in memory,
 * write them with the binary writers into a StringSink and read them back with the readers.
 * Malformed inputs must be refused with a message naming the byte offset, and must leave the
 * output stream empty. The DumpEmbeddedTest fixture runs the program once per suite to write the
 * embedded scenario's files into a shared TestFolder, which the later tests read and dump as text
 * and as JSON.
 */
#include "app/dump_command.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "base/byte_sink.h"
#include "output/binary_readers.h"
#include "output/binary_writers.h"
#include "tests/run_program.h"
#include "tests/structured_text_check.h"
#include "tests/test_folder.h"

namespace {

// Counts overlapping matches, because each search restarts one byte after the last match:
// count("aaa", "aa") is 2. The callers use it to count lines and JSON objects.
size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// On a refusal this returns an empty string and leaves the reason in *error, so callers test
// text.empty() and print error. In DumpOptions, name picks the file kind, json picks JSON over
// text, and all also lists empty cells and entries.
std::string dump(const std::string& name, std::string_view bytes, bool json, bool all, std::string* error) {
  std::ostringstream out;
  DumpOptions options{name, json, all};
  if (!dumpBinaryFile(options, bytes, out, error)) return "";
  return out.str();
}

// The embedded scenario's three files, written once by the program itself.
class DumpEmbeddedTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. The program is started with -o pointing at the
  // new folder and with that folder as its working directory, so every generated file lands there.
  static void SetUpTestSuite() {
    folder_ = std::make_unique<TestFolder>();
    ProgramResult r = runProgram(SCENGEN_BINARY, {"-o", folder_->path()}, folder_->path());
    ASSERT_EQ(r.status, 0) << r.err;
  }
  // Releases the shared folder once the last test of the suite has run.
  static void TearDownTestSuite() { folder_.reset(); }
  static std::string file(const std::string& name) { return folder_->file(name); }
  // Static, so all tests of the suite read the same generated files instead of running the program
  // again.
  static std::unique_ptr<TestFolder> folder_;
};
std::unique_ptr<TestFolder> DumpEmbeddedTest::folder_;

}  // namespace

TEST(DumpBinaryFilesTest, ReadersGiveBackWhatTheWritersWrote) {
  TrackGrid grid;
  grid.allocate(3);
  // The brace order follows the fields checked below: kind, value1 to value4, signalTime,
  // approachMark, mountainType, speedLimit, gradient, adhesion. The values reach both ends of the
  // signed 16-bit range, and 255, so a field narrowed or read with the wrong sign would show up.
  grid.cells[2] = {1, -2, 300, -32768, 32767, 255, 84, 12, 30, 89, 95};
  StringSink track;
  writeTrackDataFile(grid, track);
  TrackGrid back;
  std::string error;
  ASSERT_TRUE(readTrackDataFile(track.data, &back, &error)) << error;
  // allocate(3) must come back as exactly three cells, so the writer keeps the cell count.
  ASSERT_EQ(back.cellCount, 3);
  const TrackCell& c = back.cells[2];
  EXPECT_EQ(c.kind, 1);
  EXPECT_EQ(c.value1, -2);
  EXPECT_EQ(c.value2, 300);
  EXPECT_EQ(c.value3, -32768);
  EXPECT_EQ(c.value4, 32767);
  EXPECT_EQ(c.signalTime, 255);
  EXPECT_EQ(c.approachMark, 84);
  EXPECT_EQ(c.mountainType, 12);
  EXPECT_EQ(c.speedLimit, 30);
  EXPECT_EQ(c.gradient, 89);
  EXPECT_EQ(c.adhesion, 95);

  ScenarioRecord record;
  resetScenarioRecord(record);
  // A non-ASCII name checks that the name bytes survive the write and the read.
  record.entries[1].name = "Città";
  record.entries[1].startPosition = -500;
  record.entries[1].timeSeconds = 56280;
  record.entries[1].flag2 = 7;
  record.entries[85].name = "Tarsenna";
  record.entries[85].setting1 = 610;
  StringSink scenario;
  writeScenarioDataFile(record, scenario);
  ScenarioRecord recordBack;
  ASSERT_TRUE(readScenarioDataFile(scenario.data, &recordBack, &error)) << error;
  EXPECT_EQ(recordBack.entries[1].name, "Città");
  EXPECT_EQ(recordBack.entries[1].startPosition, -500);
  EXPECT_EQ(recordBack.entries[1].timeSeconds, 56280);
  EXPECT_EQ(recordBack.entries[1].flag2, 7);
  EXPECT_EQ(recordBack.entries[85].name, "Tarsenna");
  EXPECT_EQ(recordBack.entries[85].setting1, 610);
  // Entry 86 was only reset and must come back with an empty name.
  EXPECT_EQ(recordBack.entries[86].name, "");

  TrackPlan plan;
  plan.allocate(6);
  plan.seed();
  plan.computeCurvedRun(2, 2, 0.0004);
  plan.computeStraightRun(3, 3);
  StringSink line;
  writeLineDataFile(plan, line);
  LinePlanElements elements;
  ASSERT_TRUE(readLineDataFile(line.data, &elements, &error)) << error;
  // allocate(6) comes back as 7 points in each coordinate list.
  ASSERT_EQ(elements.x.size(), 7u);
  EXPECT_EQ(elements.y[1].type, PlanElementType::Integer16);
  EXPECT_EQ(elements.y[1].integer, 1);
  EXPECT_EQ(elements.x[2].type, PlanElementType::Real64);
  // Plain equality, with no tolerance: Real64 elements must round-trip bit for bit.
  EXPECT_EQ(elements.x[3].real, plan.element(0, 3).real);  // bit for bit
  EXPECT_EQ(elements.y[3].real, plan.element(1, 3).real);
  // Point 4 comes back as Empty.
  EXPECT_EQ(elements.x[4].type, PlanElementType::Empty);
}

TEST(DumpBinaryFilesTest, MalformedFilesAreRefusedWithTheirByteOffset) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* part;
  };
  // 34 bytes is one scenario entry. The 87-entry case is 87 * 34 = 2958 bytes plus one, so the
  // stray byte starts at byte 2958. The 16-byte track case is one 15-byte cell plus 1 byte left
  // over.
  const std::string oneEntry(34, '\0');
  const Case cases[] = {
      {"R_T.dat", "", "the file is empty"},
      {"R_T.dat", std::string(16, '\0'), "16 bytes, not a whole number of 15-byte cells (1 bytes left over)"},
      {"R_T.sim", oneEntry, "the file ends inside entry 1 (byte 34)"},
      {"R_T.sim", std::string(87 * 34 + 1, '\0'), "1 bytes follow the 87th entry (from byte 2958)"},
      {"R_T.sim", std::string(14, '\0') + "\xFF\xFF" + std::string(100, '\0'), "whose name is 65535 bytes long"},
      {"R_linea.dat", std::string("\x07\x00", 2), "unknown type code 7 at byte 0 (element 0)"},
      {"R_linea.dat", std::string("\x00\x00\x05\x00\x01", 5), "the file ends inside the element at byte 2"},
      {"R_linea.dat", std::string("\x00\x00\x00\x00\x00\x00", 6), "3 elements, an odd number"},
      {"R_T.txt", "x", "cannot tell which file 'R_T.txt' is"},
  };
  for (const Case& c : cases) {
    std::string error;
    std::ostringstream out;
    // Only the file name tells the dumper which of the three kinds to parse. A name it cannot
    // place, such as R_T.txt, is refused whatever the bytes are.
    EXPECT_FALSE(dumpBinaryFile(DumpOptions{c.name, false, false}, c.bytes, out, &error)) << c.part;
    EXPECT_NE(error.find(c.part), std::string::npos) << error;
    // A refused file must print nothing, not even a partial header.
    EXPECT_EQ(out.str(), "");
  }
}

TEST_F(DumpEmbeddedTest, TrackDataNamesKindsAndShowsOnlyWhatHoldsSomething) {
  const std::string bytes = readFileForTest(file("Tarsenna_IR 7713.dat"));
  std::string error;
  const std::string text = dump("Tarsenna_IR 7713.dat", bytes, false, false, &error);
  ASSERT_FALSE(text.empty()) << error;
  // Passing 0 to rfind makes this a prefix test. 67515 bytes / 15 bytes per cell = 4501 cells,
  // numbered 0 to 4500.
  EXPECT_EQ(text.rfind("Tarsenna_IR 7713.dat: track data file, 67515 bytes, 4501 cells (0 to 4500)", 0), 0u);
  // The first signal (1050 m, cell 22) and the first speed board (1100 m).
  EXPECT_NE(
      text.find(
          "\n    22     1050  Signal               42     11     11      8    0    0      0   110  -11   95  signal\n"),
      std::string::npos)
      << text.substr(0, 3000);
  EXPECT_NE(text.find("    23     1100  SpeedBoard         2100   2200   2500      0"), std::string::npos);
  EXPECT_NE(text.find("speed board a 105/-, b 110/-, c 125/- km/h (left/right side)"), std::string::npos);
  EXPECT_NE(text.find("\n     1        0  -                  5121"), std::string::npos);
  EXPECT_NE(text.find("station stop, entry 1\n"), std::string::npos);
  // Empty cells whose profiles do not change are left out by default.
  EXPECT_LT(count(text, "\n"), 4501u);

  const std::string json = dump("Tarsenna_IR 7713.dat", bytes, true, false, &error);
  EXPECT_TRUE(JsonCheck::valid(json, &error)) << error;
  // The JSON holds the stored values, for example speedLimit 22 and gradient 89, where the text
  // row shows 110 and -11 in those columns.
  EXPECT_NE(json.find("{\"cell\":22,\"kind\":1,\"kindName\":\"Signal\",\"value1\":42,\"value2\":11,\"value3\":11,"
                      "\"value4\":8,\"signalTime\":0,\"approachMark\":0,\"mountainType\":0,\"speedLimit\":22,"
                      "\"gradient\":89,\"adhesion\":95}"),
            std::string::npos);
  const std::string all = dump("Tarsenna_IR 7713.dat", bytes, true, true, &error);
  EXPECT_TRUE(JsonCheck::valid(all, &error)) << error;
  // With all set, every one of the 4501 cells gets its own JSON object.
  EXPECT_EQ(count(all, "{\"cell\":"), 4501u);
}

TEST_F(DumpEmbeddedTest, ScenarioDataShowsEntriesWithTheirFields) {
  const std::string bytes = readFileForTest(file("Tarsenna_IR 7713.sim"));
  std::string error;
  const std::string text = dump("Tarsenna_IR 7713.sim", bytes, false, false, &error);
  ASSERT_FALSE(text.empty()) << error;
  // Every value is named for what it holds in its entry.
  EXPECT_NE(text.find("entry 1: station, name \"Roma Termini\"\n"
                      "    position 0 m, type 8 (platform on both sides, with a stop cell), platform -500 to 500 m, "
                      "time 15:38:00 (56280 s), held 0 s\n"
                      "    values 4-6: 0 0 0; values 7-9: 0 0 0; values 10-12: 2 1 1"),
            std::string::npos)
      << text.substr(0, 600);
  EXPECT_NE(text.find("entry 7: station, name \"Latina\"\n    position 61000 m, type 24 (with a stop cell), "
                      "platform 60750 to 61250 m, time 16:09:00 (58140 s), held 60 s\n"),
            std::string::npos);
  EXPECT_NE(text.find("entry 84: braked mass %, route length, cars\n"
                      "    route length 218000 m, braked mass 120 %, cars 10\n"),
            std::string::npos);
  EXPECT_NE(text.find("entry 85: route name, backgrounds, header stamp and code, name \"Tarsenna\"\n"
                      "    backgrounds: uno 1, due 0, tre 0; header stamp 610, weighted competition code "),
            std::string::npos);
  EXPECT_NE(text.find("signal repetition 2100 to 211050 m, 4 codes; sand 125; clock 18:23:30"), std::string::npos);
  EXPECT_NE(text.find("entry 80: indication board text, text \"(Cippo )(  Km  )(11+000)\"\n"), std::string::npos);
  // No "other fields" line here means every value in the generated file sits in a field its
  // entry's role uses.
  EXPECT_EQ(text.find("other fields"), std::string::npos);
  EXPECT_EQ(text.find("entry 0:"), std::string::npos);  // empty: not shown by default

  const std::string json = dump("Tarsenna_IR 7713.sim", bytes, true, true, &error);
  EXPECT_TRUE(JsonCheck::valid(json, &error)) << error;
  // With all set, all 87 entries are listed, the empty ones included.
  EXPECT_EQ(count(json, "{\"entry\":"), 87u);
  // The JSON keeps the raw field names beside the role names. For entry 84, startPosition 120 is
  // the braked mass, endPosition 218000 the route length and position 10 the cars, as the values
  // object below confirms.
  EXPECT_NE(json.find("\"entry\":84,\"role\":\"braked mass %, route length, cars\",\"stationType\":0,"
                      "\"startPosition\":120,\"endPosition\":218000,\"position\":10"),
            std::string::npos);
  EXPECT_NE(json.find("\"values\":{\"routeLength\":218000,\"brakedMassPercent\":120,\"cars\":10}"), std::string::npos);
  EXPECT_NE(json.find("\"values\":{\"repetitionStart\":2100,\"repetitionEnd\":211050,\"repetitionCodes\":4,"
                      "\"sand\":125,\"clockHours\":18,\"clockMinutes\":23,\"clockSeconds\":30}"),
            std::string::npos);
}

TEST_F(DumpEmbeddedTest, LineDataShowsPlanPoints) {
  const std::string bytes = readFileForTest(file("Tarsenna_linea.dat"));
  std::string error;
  const std::string text = dump("Tarsenna_linea.dat", bytes, false, false, &error);
  ASSERT_FALSE(text.empty()) << error;
  // 4 + 449994 + 4 = 450002 elements, which is one x and one y for each of the 225001 points 0 to
  // 225000.
  EXPECT_NE(text.find("points 0 to 225000 (elements: 4 integer, 449994 real, 4 empty)"), std::string::npos)
      << text.substr(0, 300);
  EXPECT_NE(text.find("\n       1                 0                 1  integer\n"), std::string::npos);
  EXPECT_NE(text.find("\n     100          0.000000        100.000000  real\n"), std::string::npos);
  EXPECT_NE(text.find("\n  224999                 -                 -  empty\n"), std::string::npos);

  const std::string json = dump("Tarsenna_linea.dat", bytes, true, false, &error);
  EXPECT_TRUE(JsonCheck::valid(json, &error)) << error;
  EXPECT_NE(json.find("{\"point\":100,\"x\":0,\"y\":100,\"type\":\"real\"}"), std::string::npos);
  // Empty elements become JSON null, not 0, so they cannot be mistaken for a real zero.
  EXPECT_NE(json.find("{\"point\":225000,\"x\":null,\"y\":null,\"type\":\"empty\"}"), std::string::npos);
}

TEST_F(DumpEmbeddedTest, CommandExitStatuses) {
  TestFolder scratch;
  // scratch is the working directory, so a stray output file would not land in the shared folder.
  ProgramResult r = runProgram(SCENGEN_BINARY, {"dump", file("Tarsenna_IR 7713.sim"), "--json"}, scratch.path());
  EXPECT_EQ(r.status, 0) << r.err;
  std::string error;
  EXPECT_TRUE(JsonCheck::valid(r.out, &error)) << error;

  r = runProgram(SCENGEN_BINARY, {"dump", file("missing.dat")}, scratch.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("scengen: error: cannot read '"), std::string::npos) << r.err;
  // A note file renamed to look like a track file.
  const std::string fake = scratch.file("fake.dat");
  // 16 bytes is not a whole number of 15-byte cells, so the .dat name makes this a refused track
  // file.
  std::ofstream(fake, std::ios::binary) << "0123456789abcdef";
  r = runProgram(SCENGEN_BINARY, {"dump", fake}, scratch.path());
  EXPECT_EQ(r.status, 1);
  // A refused dump prints nothing on stdout; the reason goes to stderr.
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("is no valid track data file: the file has 16 bytes"), std::string::npos) << r.err;
}

// A file made by hand may hold values in fields that an entry's role does
// not use: the dump still shows them, by their field names.
TEST(DumpScenarioTest, FieldsOutsideAnEntrysRoleAreShown) {
  ScenarioRecord record;
  resetScenarioRecord(record);
  // routeLengthOf is assigned through, so it yields a reference into the record.
  routeLengthOf(record) = 30000;
  record.entries[kRouteEntry].setting2 = 5;
  // Entry 0 has the unused role, so any nonzero field in it can only be shown under "other
  // fields".
  record.entries[0].stopValue = 9;
  StringSink file;
  writeScenarioDataFile(record, file);
  std::string error;
  const std::string text = dump("R_T.sim", file.data, false, false, &error);
  EXPECT_NE(text.find("entry 0: unused\n    other fields:  stopValue 9\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    route length 30000 m, braked mass 0 %, cars 0\n    other fields:  setting2 5\n"),
            std::string::npos)
      << text;
}
