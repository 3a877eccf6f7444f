/*
 * Tests compileTrainFile, which reads a train file's records from a MemoryDescription into a
 * ScenarioState. Train-wide values go to fixed record entries, speed and adhesion profiles to the
 * grid cells, and stations to successive entries from 1, each with a stop cell and approach marks.
 * Signals, slow-downs and abatement points become typed cells. A refused record sets faultCode,
 * and usually faultPosition, and ends the reading; after a normal end or a code-15 stop the
 * profiles are completed to cell cellCount - 3 and a progressive check may set code 2. Malformed
 * fields and overflowing arithmetic throw RuntimeFailure instead.
 */
#include "compiler/train_compiler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/runtime_failure.h"

namespace {

// TrackCell.kind holds the enum's byte value, so expectations compare against this.
uint8_t kindCode(CellKind kind) { return static_cast<uint8_t>(kind); }

// A train file as written: "[generale]", the records, "[fine]", CR LF each.
std::string trainFile(const std::vector<std::string>& records) {
  std::string text = "[generale]\r\n";
  for (const std::string& r : records) text += r + "\r\n";
  return text + "[fine]\r\n";
}

// A "stazione" record with neutral settings.
std::string station(int32_t position, int type, int32_t length, int flag2 = 0, int flag3 = 0,
                    const std::string& name = "Sosta") {
  // The fields after the length are: flag1 0, flag2, flag3, then setting1, setting2, setting6 and
  // setting3 to setting5, all 0, stopValue 0, time 12:00:00, and finally the name, as
  // StationStoresEveryValue maps them.
  return "stazione,   " + std::to_string(position) + ", " + std::to_string(type) + ",  " + std::to_string(length) +
         ",  0, " + std::to_string(flag2) + ", " + std::to_string(flag3) + ",  0,0,0,  0,0,0,   0,  12, 0, 0, " + name;
}

// A "segnale" record with s1 3 and sx, dx as given: marks (sx * 3 + dx) * 10 + n.
std::string signal(int32_t position, int sx = 2, int dx = 0) {
  // With the defaults the marks are (2 * 3 + 0) * 10 + n, giving 61..64.
  return "segnale,  " + std::to_string(position) + ",  " + std::to_string(sx) + ", 3, 0, 0, 0, " + std::to_string(dx) +
         ", 0, 0, 0, 0";
}

// The shipped first station: position 0, type 8, platform 500 m; stop cell 9.
const std::string kFirstStation = station(0, 8, 500);
// A speed of 100 km/h from metre 0: the completed profile holds 20 up to
// cell cellCount - 3, which tells whether the end-of-file steps ran.
const std::string kSpeed100 = "velocita,   0,  100";
constexpr int32_t kCellCount = 4500;
// Profiles are filled only up to cellCount - 3, so cells 4498..4500 keep whatever they held.
constexpr int32_t kLastFilledCell = kCellCount - 3;
constexpr int32_t kPositionBefore = -1;  // faultPosition before the compile

class TrainCompilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Looping tests call SetUp again for each case, so it has to rebuild the whole state.
    state = ScenarioState{};
    resetScenarioRecord(state.record);
    state.grid.allocate(kCellCount);
    state.faultPosition = kPositionBefore;
  }

  // Compiles `text`; returns whether the compiler asked to delete the file.
  bool compileText(const std::string& text, int32_t nextBoardEntry = 80) {
    // The file name appears in diagnostics; nextBoardEntry limits how many entries stations may
    // take.
    MemoryDescription train("Linea_IR 7713-.txt", text);
    compileTrainFile(state, train, nextBoardEntry);
    return train.removed;
  }
  bool compile(const std::vector<std::string>& records, int32_t nextBoardEntry = 80) {
    return compileText(trainFile(records), nextBoardEntry);
  }

  TrackCell& cell(int32_t index) { return state.grid.at(index); }
  const ScenarioEntry& entry(int index) const { return state.record.entries[index]; }
  // This is only meaningful with kSpeed100 among the records, because 100 / 5 = 20 reaches cell
  // 4497 only through the end-of-file completion.
  bool speedProfileCompleted() { return cell(kLastFilledCell).speedLimit == 20; }
  int countKind(CellKind kind) const {
    int count = 0;
    // Counts every cell 0..cellCount, so an untouched grid gives cellCount + 1 empty cells.
    for (const TrackCell& c : state.grid.cells) count += c.kind == kindCode(kind);
    return count;
  }

  ScenarioState state;
};

// --- Reading rules ----------------------------------------------------------

TEST_F(TrainCompilerTest, ReadsTheTrainWideValuesAsShipped) {
  // After a normal read the compiler asks for the file to be removed.
  EXPECT_TRUE(compile({"numero vetture,    10", "percentuale massa frenata,    120", "sabbia,    125",
                       "orologio,    18              23            30 ", "[aderenze]", "[codici]"}));
  EXPECT_EQ(state.faultCode, 0);
  EXPECT_EQ(entry(kRouteEntry).position, 10);
  EXPECT_EQ(entry(kRouteEntry).startPosition, 120);
  EXPECT_EQ(entry(kTrainNameEntry).setting1, 125);
  EXPECT_EQ(entry(kTrainNameEntry).setting3, 18);
  EXPECT_EQ(entry(kTrainNameEntry).setting4, 23);
  EXPECT_EQ(entry(kTrainNameEntry).setting5, 30);
}

TEST_F(TrainCompilerTest, KeywordsMatchAnywhereInAnyCase) {
  // The header and keywords are matched without regard to case and anywhere inside a field, so the
  // mixed-case phrase still counts as the braking record.
  compileText(
      "testata\r\nsabbia, 1\r\n[GeNeRaLe]\r\nSABBIA, 7\r\nfrenata, 55\r\nla Percentuale MASSA Frenata, 90\r\n"
      "[fine]\r\n");
  EXPECT_EQ(state.faultCode, 0);
  EXPECT_EQ(entry(kTrainNameEntry).setting1, 7);    // the record before the header is not read
  EXPECT_EQ(entry(kRouteEntry).startPosition, 90);  // "frenata" alone is passed over
}

TEST_F(TrainCompilerTest, FieldWithTwoKeywordsReadsEachRecordInTestOrder) {
  // Speed limit (test 3) before adhesion (test 4), each with its own fields.
  compile({"velocita aderenza, 1100, 110, 600, 3"});
  // The speed part takes 1100 and 110, giving 110 / 5 = 22 from cell 1100 / 50 = 22. The adhesion
  // part takes the next two fields, giving 3 from cell 600 / 50 = 12.
  EXPECT_EQ(cell(21).speedLimit, 0);
  EXPECT_EQ(cell(22).speedLimit, 22);
  EXPECT_EQ(cell(11).adhesion, 0);
  EXPECT_EQ(cell(12).adhesion, 3);
}

TEST_F(TrainCompilerTest, DashRulePassesOverAtMostTwoFields) {
  struct Case {
    const char* line;
    int16_t sand;
  };
  const Case cases[] = {
      {"-----------------", 3},
      {"Aurunca-Roccamonfina", 3},
      // The third field is examined whatever it holds.
      {"a-b, c-d, sabbia-x, 9", 9},
      // "c-" is examined and ignored; "sabbia-" then starts a new run of
      // dashed fields and is passed over, so 9 is never read as sand.
      {"a-, b-, c-, sabbia-, 9", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    SetUp();
    // The first record sets sand to 3, so a case keeps 3 unless its dashed line reads a new value.
    compile({"sabbia, 3", c.line});
    EXPECT_EQ(state.faultCode, 0);
    EXPECT_EQ(entry(kTrainNameEntry).setting1, c.sand);
  }
}

TEST_F(TrainCompilerTest, NameOnlyLineBetweenStationsIsPassedOver) {
  // Station entries start at entry 1; entry 3 left at 0 shows that the name-only line took no
  // entry.
  compile({station(138500, 24, 400, 0, 0, "Sessa Aurunca"), "Aurunca-Roccamonfina",
           station(153450 + 50, 24, 400, 0, 0, "Minturno-Scauri")});
  EXPECT_EQ(state.faultCode, 0);
  EXPECT_EQ(entry(1).name, "Sessa Aurunca");
  EXPECT_EQ(entry(2).position, 153500);
  EXPECT_EQ(entry(2).name, "Minturno-Scauri");
  EXPECT_EQ(entry(3).position, 0);
}

TEST_F(TrainCompilerTest, FreeWordBeforeAKeywordIsPassedOver) {
  compile({"libero, velocita, 1100, 110"});
  EXPECT_EQ(cell(21).speedLimit, 0);
  EXPECT_EQ(cell(22).speedLimit, 22);
}

TEST_F(TrainCompilerTest, StationNamedWithKeywordsStartsNothing) {
  // The name field is not scanned for keywords: sand stays 0 and no extra entry is taken.
  compile({station(50000, 24, 500, 0, 0, "Stazione Velocita-Sabbia"), station(60000, 24, 500)});
  EXPECT_EQ(state.faultCode, 0);
  EXPECT_EQ(entry(1).name, "Stazione Velocita-Sabbia");
  EXPECT_EQ(entry(2).position, 60000);
  EXPECT_EQ(entry(kTrainNameEntry).setting1, 0);
}

TEST_F(TrainCompilerTest, StationNameIsStoredAsUtf8) {
  compile({station(50000, 24, 500, 0, 0, "Citt\xE0 Nuova")});
  // The single byte 0xE0 is read as Latin-1 and stored as its two-byte UTF-8 form.
  EXPECT_EQ(entry(1).name, "Citt\xC3\xA0 Nuova");
}

TEST_F(TrainCompilerTest, FileEndingWithARecordLineReadsIt) {
  struct Case {
    const char* text;
    int16_t sand;
  };
  // An unfinished one-field line at the end is not an error, unlike a record cut off after its
  // first value, which throws.
  const Case cases[] = {
      {"[generale]\r\nsabbia, 5\r\n", 5},
      {"[generale]\r\nsabbia, 5", 5},
      // A one-field last line is the field at which the end is met.
      {"[generale]\r\nsabbia, 5\r\nsabbia\r\n", 5},
      {"[generale]\r\nsabbia, 5\r\nvelocita", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SetUp();
    EXPECT_TRUE(compileText(c.text));
    EXPECT_EQ(state.faultCode, 0);
    EXPECT_EQ(entry(kTrainNameEntry).setting1, c.sand);
  }

  SetUp();
  compileText("[generale]\r\n" + station(61000, 24, 500, 0, 0, "Latina"));
  EXPECT_EQ(entry(1).name, "Latina");
  // The platform end 61250 gives stop cell 61250 / 50 - 1 = 1224.
  EXPECT_EQ(cell(1224).kind, kindCode(CellKind::StationStop));
}

TEST_F(TrainCompilerTest, FileWithoutGeneralCompilesAsEmpty) {
  for (const char* text : {"sabbia, 5\r\nvelocita, 0, 100\r\n[fine]\r\n", "[generale", ""}) {
    SCOPED_TRACE(text);
    SetUp();
    // Every profile value is preset to 99 to show which cells the completion writes.
    for (TrackCell& c : state.grid.cells) c.speedLimit = c.adhesion = 99;
    EXPECT_TRUE(compileText(text));
    EXPECT_EQ(state.faultCode, 0);
    EXPECT_EQ(entry(kTrainNameEntry).setting1, 0);
    // The profiles are still completed with the starting values.
    EXPECT_EQ(cell(0).speedLimit, 0);
    EXPECT_EQ(cell(kLastFilledCell).speedLimit, 0);
    EXPECT_EQ(cell(kLastFilledCell).adhesion, 0);
    EXPECT_EQ(cell(kLastFilledCell + 1).speedLimit, 99);
    EXPECT_EQ(cell(kCellCount).adhesion, 99);
  }
}

TEST_F(TrainCompilerTest, ReadFailuresEscapeAsRuntimeFailure) {
  // In the third text, type 256 throws, while type 255 compiles in
  // PlatformSpanStopCellAndMarksByType.
  const char* texts[] = {
      "[generale]\r\nvelocita, 1100\r\n",           // the file ends inside the record
      "[generale]\r\nsabbia, 40000\r\n[fine]\r\n",  // too wide for 16 bits
      "[generale]\r\nstazione, 1000, 256, 500, 0,0,0, 0,0,0, 0,0,0, 0, 1,2,3, X\r\n[fine]\r\n",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    SetUp();
    EXPECT_THROW(compileText(text), RuntimeFailure);
  }
}

TEST_F(TrainCompilerTest, UnallocatedGridIsARuntimeFailure) {
  ScenarioState fresh;
  // A state whose grid was never allocated makes even an empty train file throw.
  MemoryDescription train("t-.txt", "[generale]\r\n[fine]\r\n");
  EXPECT_THROW(compileTrainFile(fresh, train, 80), RuntimeFailure);
}

// --- Profiles -----------------------------------------------------------------

TEST_F(TrainCompilerTest, SpeedLimitProfile) {
  struct Range {
    int32_t first, last;
    uint8_t value;
  };
  struct Case {
    std::vector<std::string> records;
    std::vector<Range> ranges;
  };
  // The cases agree with each record writing the speed in force so far into the cells from the
  // fill index up to CLng(p / 50) - 1, after which its own km/h / 5 is in force.
  const Case cases[] = {
      // The record at 0 writes nothing; 1100 writes 30 / 5 into cells 0..21.
      {{"velocita, 0, 30", "velocita, 1100, 110"},
       {{0, 21, 6}, {22, kLastFilledCell, 22}, {kLastFilledCell + 1, kCellCount, 0}}},
      // CLng(22.5) = 22 and CLng(23.5) = 24.
      {{"velocita, 0, 30", "velocita, 1125, 110"}, {{0, 21, 6}, {22, 23, 22}}},
      {{"velocita, 0, 30", "velocita, 1175, 110"}, {{0, 23, 6}, {24, 25, 22}}},
      // A second record in the same cell still writes one cell with the
      // earlier speed, shifting the rest by one cell.
      {{"velocita, 0, 30", "velocita, 1100, 110", "velocita, 1110, 60"},
       {{0, 21, 6}, {22, 22, 22}, {23, kLastFilledCell, 12}}},
      // Before the first record the speed in force is 0.
      {{"velocita, 500, 100"}, {{0, 9, 0}, {10, kLastFilledCell, 20}}},
      // km/h / 5 is rounded to the nearest: 12.4 -> 12, 12.6 -> 13.
      {{"velocita, 0, 62", "velocita, 100, 63"}, {{0, 1, 12}, {2, 10, 13}}},
      {{"velocita, 0, 1275"}, {{0, kLastFilledCell, 255}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records.back());
    SetUp();
    for (int32_t i = 0; i < 12; ++i) cell(i).speedLimit = 99;  // shows a written 0
    compile(c.records);
    EXPECT_EQ(state.faultCode, 0);
    for (const Range& r : c.ranges)
      for (int32_t i = r.first; i <= r.last; ++i) ASSERT_EQ(cell(i).speedLimit, r.value) << i;
  }
}

TEST_F(TrainCompilerTest, SpeedThatDoesNotFitTheFieldIsARuntimeFailure) {
  // 1280 / 5 = 256 is past the 255 that 1275 reaches, and -3 gives a negative value.
  for (const char* speed : {"1280", "-3"}) {
    SCOPED_TRACE(speed);
    SetUp();
    EXPECT_THROW(compile({std::string("velocita, 0, ") + speed}), RuntimeFailure);
  }
}

TEST_F(TrainCompilerTest, AdhesionProfileKeepsTheLowBits) {
  for (int32_t i = 0; i < 12; ++i) cell(i).adhesion = 99;
  // Cells 0..5 get 0 (300 / 50 = 6) and cells 6..11 get 2 (600 / 50 = 12); the completion then
  // fills 300 to the end.
  compile({"aderenza, 300, 2", "aderenza, 600, 300"});
  for (int32_t i = 0; i <= 5; ++i) EXPECT_EQ(cell(i).adhesion, 0) << i;  // 0 before the first record
  for (int32_t i = 6; i <= 11; ++i) EXPECT_EQ(cell(i).adhesion, 2) << i;
  EXPECT_EQ(cell(12).adhesion, 44);  // 300 - 256
  EXPECT_EQ(cell(kLastFilledCell).adhesion, 44);
  EXPECT_EQ(cell(kLastFilledCell + 1).adhesion, 0);
}

TEST_F(TrainCompilerTest, ProfileFillsStopAtTheLastCell) {
  // Records crowded into one cell near the end of a small grid push both fill
  // indices towards cellCount; neither may go past it.
  state.grid.allocate(20);
  // All twelve records fall in cell 850 / 50 = 17, and each repeat in one cell moves the fill on
  // by a cell. Six of each would therefore run to cell 23, against a last cell of 20.
  std::vector<std::string> records;
  for (int k = 0; k < 6; ++k) {
    records.push_back("velocita, 850, 50");
    records.push_back("aderenza, 850, 3");
  }
  ASSERT_NO_THROW(compile(records));
  EXPECT_EQ(state.faultCode, 0);
  for (int32_t i = 0; i <= 16; ++i) EXPECT_EQ(cell(i).speedLimit + cell(i).adhesion, 0) << i;
  for (int32_t i = 17; i <= 20; ++i) {
    EXPECT_EQ(cell(i).speedLimit, 10) << i;
    EXPECT_EQ(cell(i).adhesion, 3) << i;
  }
}

TEST_F(TrainCompilerTest, PositionBeyondTheGridStopsAndCompletes) {
  struct Case {
    std::string record;
    int32_t position;
  };
  // Other records must pass the bound check with a 100 m margin, and stations with an 800 m
  // margin. So 224901 and 224250 exceed 225000, while 224900 and 224200 pass.
  const Case cases[] = {
      {"velocita, 224901, 50", 224901},
      {"aderenza, 224901, 5", 224901},
      {signal(224901), 224901},
      {"rallentamento, 224901, 60, 100, 0, 0, 0", 224901},
      {"abbattimento, 224901, 5", 224901},
      {station(224250, 24, 500), 224250},
      {"velocita, 2147483647, 50", 2147483647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    SetUp();
    // A code-15 stop still asks for removal and completes the speed profile, but no typed cell is
    // left, not even for the stopping record.
    EXPECT_TRUE(compile({kSpeed100, c.record, "sabbia, 5"}));
    EXPECT_EQ(state.faultCode, 15);
    EXPECT_EQ(state.faultPosition, c.position);
    EXPECT_EQ(entry(kTrainNameEntry).setting1, 0);  // nothing after the stop is read
    EXPECT_TRUE(speedProfileCompleted());
    EXPECT_EQ(countKind(CellKind::Empty), kCellCount + 1);
  }

  // The last positions that pass.
  SetUp();
  compile({"velocita, 224900, 50", signal(224900), station(224200, 25, 500)});
  EXPECT_EQ(state.faultCode, 0);
  EXPECT_EQ(cell(4499).kind, kindCode(CellKind::Signal));
  EXPECT_EQ(entry(1).position, 224200);
}

// --- Stations -------------------------------------------------------------------

TEST_F(TrainCompilerTest, FirstStationAsShipped) {
  // Flags of 1 are passed to show that the first station clears them. At position 0, type 8 spans
  // -500..500, so the stop cell is 500 / 50 - 1 = 9.
  compile({station(0, 8, 500, 1, 1)});
  EXPECT_EQ(state.faultCode, 0);
  const ScenarioEntry& e = entry(1);
  EXPECT_EQ(e.startPosition, -500);
  EXPECT_EQ(e.endPosition, 500);
  EXPECT_EQ(e.flag2, 0);
  EXPECT_EQ(e.flag3, 0);
  EXPECT_EQ(cell(9).kind, kindCode(CellKind::StationStop));
  EXPECT_EQ(cell(9).value1, 1);
  // The four cells before the stop cell get 81..84, nearest first.
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(cell(9 - n).approachMark, 80 + n) << n;
  EXPECT_EQ(cell(9).approachMark, 0);
  EXPECT_EQ(cell(4).approachMark, 0);
}

TEST_F(TrainCompilerTest, StationStoresEveryValue) {
  // kFirstStation takes entry 1, so this record lands in entry 2; its platform end 61300 gives
  // stop cell 1225.
  compile({kFirstStation, "stazione,   61000, 24,  600,  7, 1, 0,  11,12,13,  14,15,16,   60,  16, 9, 5, Latina"});
  EXPECT_EQ(state.faultCode, 0);
  const ScenarioEntry& e = entry(2);
  EXPECT_EQ(e.position, 61000);
  EXPECT_EQ(e.stationType, 24);
  EXPECT_EQ(e.flag1, 7);
  EXPECT_EQ(e.flag2, 1);  // kept: platform of 600 m, not the first station
  EXPECT_EQ(e.flag3, 0);
  EXPECT_EQ(e.setting1, 11);
  EXPECT_EQ(e.setting2, 12);
  EXPECT_EQ(e.setting6, 13);
  EXPECT_EQ(e.setting3, 14);
  EXPECT_EQ(e.setting4, 15);
  EXPECT_EQ(e.setting5, 16);
  EXPECT_EQ(e.stopValue, 60);
  // Hours, minutes and seconds of 16, 9 and 5 become one count of seconds.
  EXPECT_EQ(e.timeSeconds, (16 * 60 + 9) * 60 + 5);
  EXPECT_EQ(e.name, "Latina");
  EXPECT_EQ(cell(1225).value1, 2);  // the stop cell names the entry
}

TEST_F(TrainCompilerTest, PlatformSpanStopCellAndMarksByType) {
  struct Case {
    std::string record;  // stored in entry 2, after the first station
    int32_t start, end;
    uint8_t flag2, flag3;
    int32_t stopCell;  // -1: no stop cell
    bool marks;        // 81..84 in the four cells before the stop cell
  };
  // Type 24 with 500 m at 61000 spans 61000 ± 250 and stops at 61250 / 50 - 1 = 1224. Types 5 and
  // 6 span from position - length to position + 150 without marks, types 7 and 8 span ± length,
  // and types 25 and 255 get no stop cell.
  const Case cases[] = {
      {station(61000, 24, 500), 60750, 61250, 0, 0, 1224, true},
      {station(61000, 24, 500, 1, 1), 60750, 61300, 0, 1, 1225, true},  // flag3: 50 m more
      {station(61000, 24, 600, 1, 0), 60700, 61300, 1, 0, 1225, true},
      {station(61000, 0, 400), 60800, 61200, 0, 0, 1223, true},
      {station(213950, 6, 500, 0, 1), 213450, 214100, 0, 0, 4281, false},  // terminus
      {station(213950, 5, 500), 213450, 214100, 0, 0, 4281, false},
      {station(100000, 7, 400, 0, 1), 99600, 100400, 0, 0, 2007, true},
      {station(100000, 8, 700, 1, 0), 99300, 100700, 1, 0, 2013, true},
      {station(61000, 25, 500, 1, 1), 60750, 61300, 0, 1, -1, false},
      {station(61000, 255, 600), 60700, 61300, 0, 0, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    SetUp();
    // The first and last stations each add a stop cell and four marks, which the counts below
    // include.
    compile({kFirstStation, c.record, station(224000, 24, 400)});
    EXPECT_EQ(state.faultCode, 0);
    const ScenarioEntry& e = entry(2);
    EXPECT_EQ(e.startPosition, c.start);
    EXPECT_EQ(e.endPosition, c.end);
    EXPECT_EQ(e.flag2, c.flag2);
    EXPECT_EQ(e.flag3, c.flag3);
    EXPECT_EQ(entry(3).position, 224000);  // the next station takes the next entry
    EXPECT_EQ(countKind(CellKind::StationStop), c.stopCell >= 0 ? 3 : 2);
    if (c.stopCell >= 0) {
      EXPECT_EQ(cell(c.stopCell).kind, kindCode(CellKind::StationStop));
      EXPECT_EQ(cell(c.stopCell).value1, 2);
      for (int n = 1; n <= 4; ++n) EXPECT_EQ(cell(c.stopCell - n).approachMark, c.marks ? 80 + n : 0) << n;
    }
    int marked = 0;
    for (const TrackCell& tc : state.grid.cells) marked += tc.approachMark != 0;
    EXPECT_EQ(marked, 4 + (c.marks ? 4 : 0) + 4);
  }
}

TEST_F(TrainCompilerTest, FirstStationNeverKeepsItsFlagsButKeepsTheLongerPlatform) {
  // flag3 still lengthens the end by 50 m although both flags are stored as 0, so the stop cell is
  // 1450 / 50 - 1 = 28.
  compile({station(1000, 24, 800, 1, 1)});
  EXPECT_EQ(entry(1).endPosition, 1450);  // 1000 + 400 + 50
  EXPECT_EQ(entry(1).flag2, 0);
  EXPECT_EQ(entry(1).flag3, 0);
  EXPECT_EQ(cell(28).kind, kindCode(CellKind::StationStop));
}

TEST_F(TrainCompilerTest, StopCellIsWrittenWithoutAFreeTest) {
  // A signal in the stop cell loses its kind and value1, but its value2 survives.
  cell(9).kind = kindCode(CellKind::Signal);
  cell(9).value2 = 42;
  compile({kFirstStation});
  EXPECT_EQ(state.faultCode, 0);
  EXPECT_EQ(cell(9).kind, kindCode(CellKind::StationStop));
  EXPECT_EQ(cell(9).value1, 1);
  EXPECT_EQ(cell(9).value2, 42);
}

TEST_F(TrainCompilerTest, StationFaults) {
  struct Case {
    std::vector<std::string> records;
    int32_t fault;
    int32_t position;  // kPositionBefore: faultPosition unchanged
    bool completed;    // whether the end-of-file steps ran
  };
  // Codes 8, 9, 22 and 24 abort without completing the profiles, while code 15 stops but completes
  // them. Code 24 also leaves faultPosition unchanged.
  const Case cases[] = {
      {{station(12175, 24, 500)}, 8, 12175, false},
      {{station(12000, 24, 450)}, 9, 12000, false},
      {{station(12000, 24, -450)}, 9, 12000, false},
      // Platform end at 100 m: the stop cell would be cell 1.
      {{station(0, 8, 100)}, 24, kPositionBefore, false},
      {{station(-400, 24, 200)}, 24, kPositionBefore, false},
      // Platforms ending at 60000 and starting at 60300: too close.
      {{station(59500, 8, 500), station(60800, 7, 500)}, 22, 60800, false},
      {{station(59500, 8, 500), station(60850, 7, 500)}, 0, kPositionBefore, true},
      // A stop cell beyond the grid stops the reading like a position beyond it.
      {{station(224200, 8, 2000)}, 15, 224200, true},
      {{station(224200, 24, 4000)}, 15, 224200, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records.back());
    SetUp();
    std::vector<std::string> records = {kSpeed100};
    records.insert(records.end(), c.records.begin(), c.records.end());
    EXPECT_TRUE(compile(records));
    EXPECT_EQ(state.faultCode, c.fault);
    EXPECT_EQ(state.faultPosition, c.position);
    EXPECT_EQ(speedProfileCompleted(), c.completed);
  }
}

TEST_F(TrainCompilerTest, StopCellPastTheGridIsRefusedBeforeItsMarks) {
  // Platform end 225100: stop cell 4501, marks 4500..4497 would fit.
  compile({station(224200, 8, 900)});
  EXPECT_EQ(state.faultCode, 15);
  EXPECT_EQ(state.faultPosition, 224200);
  for (int32_t i = 4400; i <= kCellCount; ++i) EXPECT_EQ(cell(i).approachMark, 0) << i;
  EXPECT_EQ(countKind(CellKind::StationStop), 0);

  // Platform end 225050: the stop cell is the last cell.
  SetUp();
  compile({station(224200, 24, 1700)});
  EXPECT_EQ(state.faultCode, 0);
  EXPECT_EQ(cell(kCellCount).kind, kindCode(CellKind::StationStop));
  // The last cell is accepted as a stop cell, with its first mark in cell 4499.
  EXPECT_EQ(cell(kCellCount - 1).approachMark, 81);
}

TEST_F(TrainCompilerTest, StationsStopBeforeTheBoardTexts) {
  // Three boards took entries 80, 79 and 78: the next would take 77.
  auto stations = [](int count) {
    std::vector<std::string> records = {kSpeed100};
    for (int k = 0; k < count; ++k) records.push_back(station(1000 + 2000 * k, 24, 500));
    return records;
  };
  // With next board entry 77, 75 stations fill entries 1..75 without a fault.
  compile(stations(75), 77);
  EXPECT_EQ(state.faultCode, 0);
  EXPECT_EQ(entry(75).position, 1000 + 2000 * 74);
  EXPECT_TRUE(speedProfileCompleted());

  SetUp();
  state.record.entries[77].name = "(Galleria)";
  // After the 76th station, fault 10 ends the reading, so entry 77 keeps its name and the profiles
  // stay incomplete.
  EXPECT_TRUE(compile(stations(76), 77));
  EXPECT_EQ(state.faultCode, 10);
  EXPECT_EQ(state.faultPosition, kPositionBefore);
  EXPECT_EQ(entry(76).position, 1000 + 2000 * 75);  // stored, then the fault
  EXPECT_EQ(entry(77).name, "(Galleria)");
  EXPECT_FALSE(speedProfileCompleted());
}

TEST_F(TrainCompilerTest, StationArithmeticThatOverflowsIsARuntimeFailure) {
  // A length near INT32_MAX overflows position + length, its negative twin overflows the
  // subtraction, and an hour of INT32_MAX overflows the seconds count.
  const std::string records[] = {
      station(200000, 8, 2147483600),
      station(200000, 7, -2147483600),
      "stazione, 1000, 24, 500, 0,0,0, 0,0,0, 0,0,0, 0, 2147483647, 0, 0, Mezzanotte",
  };
  for (const std::string& record : records) {
    SCOPED_TRACE(record);
    SetUp();
    EXPECT_THROW(compile({record}), RuntimeFailure);
  }
}

TEST_F(TrainCompilerTest, DiagnosticPointsAtTheFaultyField) {
  compile({"sabbia, 3", "stazione,   12000, 24,  450,  0, 0, 0,  0,0,0,  0,0,0,  0,  12, 0, 0, X"});
  ASSERT_EQ(state.diagnostics.size(), 1u);
  const Diagnostic& d = state.diagnostics.back();
  EXPECT_EQ(d.code, 9);
  EXPECT_EQ(d.file, "Linea_IR 7713-.txt");
  EXPECT_EQ(d.line, 3);
  EXPECT_EQ(d.column, 25);  // the platform length
  EXPECT_EQ(d.lineText, "stazione,   12000, 24,  450,  0, 0, 0,  0,0,0,  0,0,0,  0,  12, 0, 0, X");
}

// --- Signals, slow-downs, abatement points ----------------------------------------

TEST_F(TrainCompilerTest, SignalMarksReplaceStationMarksWhereTheyMeet) {
  // Station marks 81..84 in cells 8..5; the signal at 450 (cell 10) marks
  // cells 8, 6, 4, 2 with 61..64.
  compile({kFirstStation, signal(450)});
  EXPECT_EQ(state.faultCode, 0);
  EXPECT_EQ(cell(10).kind, kindCode(CellKind::Signal));
  EXPECT_EQ(cell(9).kind, kindCode(CellKind::StationStop));
  // Signal marks fall on every second cell from 8 down to 2 and replace 81 and 83, while cells 7
  // and 5 keep 82 and 84.
  const uint8_t expected[] = {0, 0, 64, 0, 63, 84, 62, 82, 61, 0, 0};
  for (int32_t i = 0; i <= 10; ++i) EXPECT_EQ(cell(i).approachMark, expected[i]) << i;
}

TEST_F(TrainCompilerTest, RefusedSignalOrSlowdownAbortsAtItsPosition) {
  struct Case {
    std::vector<std::string> records;
    int32_t fault, position;
  };
  // Positions 1050 and 1060 both give item cell 22, as does the abatement at 1100 by the profile
  // rule, so the second record of each pair is refused with code 16.
  const Case cases[] = {
      {{"abbattimento, 1100, 5", signal(1050)}, 16, 1050},
      {{signal(1050), signal(1060)}, 16, 1060},
      {{signal(1050), "rallentamento, 2250, 60, 500, 0, 0, 0"}, 17, 2250},
      {{signal(1050), "rallentamento, 1050, 60, 500, 0, 0, 0"}, 18, 1050},
      {{signal(1050), "rallentamento, 550, 60, 500, 0, 0, 0"}, 19, 550},
      // w = CLng(8.5) = 8 and the run's first cell r = CLng(7.5) = 8.
      {{"rallentamento, 1575, 80, 500, 0, 1, 0"}, 20, 1575},
      {{"rallentamento, 59650, 60, 1000000, 0, 0, 0"}, 19, 59650},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records.back());
    SetUp();
    std::vector<std::string> records = {kSpeed100};
    records.insert(records.end(), c.records.begin(), c.records.end());
    records.push_back("sabbia, 5");
    // Each refusal still asks for removal, but reading stops before the sand record and the
    // profiles are left incomplete.
    EXPECT_TRUE(compile(records));
    EXPECT_EQ(state.faultCode, c.fault);
    EXPECT_EQ(state.faultPosition, c.position);
    EXPECT_EQ(entry(kTrainNameEntry).setting1, 0);
    EXPECT_FALSE(speedProfileCompleted());
  }
}

TEST_F(TrainCompilerTest, ShippedSlowdownsArePlaced) {
  compile({"rallentamento,   49250,   100, 1000, 0,  0,  0", "rallentamento,   59650,    60,  800, 0,  1,  0"});
  EXPECT_EQ(state.faultCode, 0);
  EXPECT_EQ(cell(962).kind, kindCode(CellKind::SlowdownWarning));
  EXPECT_EQ(cell(1006).kind, kindCode(CellKind::SlowdownEnd));
  // Cell 1194 is the item cell of 59650 (1193 + 1) and holds its 60.
  EXPECT_EQ(cell(1194).value1, 60);
  EXPECT_EQ(cell(1166).kind, kindCode(CellKind::WarningRun));
  EXPECT_EQ(cell(1166).value1, 4);
}

TEST_F(TrainCompilerTest, FaultLeftByTheLineFileEndsTheCompileAtTheFirstSignalOrSlowdown) {
  struct Case {
    std::string record;
    int32_t position, cell;
    CellKind kind;
  };
  const Case cases[] = {
      {signal(1050), 1050, 22, CellKind::Signal},
      {"rallentamento, 49250, 100, 1000, 0, 0, 0", 49250, 986, CellKind::SlowdownStart},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    SetUp();
    // Code 15 and a position set before the compile stand for a stop already left by the line
    // file.
    state.faultCode = 15;
    state.faultPosition = 230000;
    // The abatement at 1500 goes to profile cell 30 with value 0.
    EXPECT_TRUE(compile({kSpeed100, kFirstStation, "abbattimento, 1500, 0", c.record, "sabbia, 5"}));
    EXPECT_EQ(state.faultCode, 15);
    EXPECT_EQ(state.faultPosition, c.position);
    // Records before it compile as usual; the record itself is placed.
    EXPECT_EQ(entry(1).endPosition, 500);
    EXPECT_EQ(cell(30).kind, kindCode(CellKind::LimitPointZero));
    EXPECT_EQ(cell(c.cell).kind, kindCode(c.kind));
    EXPECT_EQ(entry(kTrainNameEntry).setting1, 0);
    EXPECT_FALSE(speedProfileCompleted());
  }
}

TEST_F(TrainCompilerTest, AbatementPoints) {
  struct Case {
    std::string record;
    int32_t fault;
    int32_t cell;  // the profile rule CLng(p / 50), not the item rule
    CellKind kind;
    int16_t value1;
  };
  // 1125 / 50 = 22.5 and -25 / 50 = -0.5 round half to even to 22 and 0. A value of 0 or below
  // gives LimitPointZero with value1 0, and 70000 keeps its low 16 bits, 70000 - 65536 = 4464.
  const Case cases[] = {
      {"abbattimento, 1100, 0", 0, 22, CellKind::LimitPointZero, 0},
      {"abbattimento, 1100, -4", 0, 22, CellKind::LimitPointZero, 0},
      {"abbattimento, 1100, 5", 0, 22, CellKind::LimitPoint, 5},
      {"abbattimento, 1100, 70000", 0, 22, CellKind::LimitPoint, 4464},
      {"abbattimento, 1125, 5", 0, 22, CellKind::LimitPoint, 5},
      {"abbattimento, -25, 5", 0, 0, CellKind::LimitPoint, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    SetUp();
    // The abatement takes a mountain-mark cell and leaves its mountainType.
    cell(c.cell).kind = kindCode(CellKind::MountainMark);
    cell(c.cell).mountainType = 11;
    compile({c.record});
    EXPECT_EQ(state.faultCode, c.fault);
    EXPECT_EQ(cell(c.cell).kind, kindCode(c.kind));
    EXPECT_EQ(cell(c.cell).value1, c.value1);
    EXPECT_EQ(cell(c.cell).mountainType, 11);
    // Only the abatement cell is not empty.
    EXPECT_EQ(countKind(CellKind::Empty), kCellCount);
  }
}

TEST_F(TrainCompilerTest, AbatementOnATakenCellOrBeforeTheGridIsRefused) {
  struct Case {
    std::vector<std::string> records;
    int32_t position;
  };
  // The signal at 1050 holds item cell 22, which is also the profile cell of 1100; -100 / 50 = -2
  // lies before the grid.
  const Case cases[] = {
      {{signal(1050), "abbattimento, 1100, 5"}, 1100}, {{"abbattimento, -100, 5"}, -100},  // cell -2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records.back());
    SetUp();
    std::vector<std::string> records = {kSpeed100};
    records.insert(records.end(), c.records.begin(), c.records.end());
    EXPECT_TRUE(compile(records));
    EXPECT_EQ(state.faultCode, 7);
    EXPECT_EQ(state.faultPosition, c.position);
    EXPECT_EQ(countKind(CellKind::LimitPoint), 0);
    EXPECT_FALSE(speedProfileCompleted());
  }
}

// --- Progressive check ------------------------------------------------------------

TEST_F(TrainCompilerTest, ProgressiveCheckAtTheEnd) {
  struct Case {
    int entry;
    int32_t start, offset, flag;
    int32_t fault;
  };
  // The check reads startPosition, endPosition and position of each progressive entry. Code 2 is
  // set after the compile without touching faultPosition.
  const Case cases[] = {
      {kProgressiveTre, 194700, -16400, 0, 0},  {kProgressiveTre, 194700, -16400, 1, 0},  // the flag is not checked
      {kProgressiveTre, 175, 0, 0, 2},          {kProgressiveDue, 0, -16425, 0, 2},
      {kProgressiveUno, 180325, -180350, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    SetUp();
    ScenarioEntry& e = state.record.entries[c.entry];
    e.startPosition = c.start;
    e.endPosition = c.offset;
    e.position = c.flag;
    EXPECT_TRUE(compile({kSpeed100}));
    EXPECT_EQ(state.faultCode, c.fault);
    EXPECT_EQ(state.faultPosition, kPositionBefore);
  }
}

TEST_F(TrainCompilerTest, ProgressiveFaultReplacesAStop) {
  // A start of 10 with a zero offset fails the check, like 175 above.
  state.record.entries[kProgressiveUno].startPosition = 10;
  compile({"velocita, 224901, 50"});
  EXPECT_EQ(state.faultCode, 2);
  EXPECT_EQ(state.faultPosition, 224901);  // left by the stop
}

TEST_F(TrainCompilerTest, AbortSkipsTheProgressiveCheck) {
  state.record.entries[kProgressiveUno].startPosition = 10;
  // Fault 8 ends the compile before the check, so code 2 never replaces it.
  compile({station(12175, 24, 500)});
  EXPECT_EQ(state.faultCode, 8);
}

}  // namespace
