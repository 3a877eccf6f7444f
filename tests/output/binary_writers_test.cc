#include "output/binary_writers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "base/byte_encoding.h"
#include "base/file_error.h"
#include "base/platform.h"

namespace {

std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

}  // namespace

TEST(ByteEncodingTest, LittleEndianFields) {
  std::string out;
  appendI16(out, 5121);
  appendI16(out, -2);
  appendI32(out, -180350);
  appendF64(out, 1.0);
  EXPECT_EQ(out, bytes({0x01, 0x14, 0xFE, 0xFF, 0x82, 0x3F, 0xFD, 0xFF, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  EXPECT_EQ(readI16(out, 0), 5121);
  EXPECT_EQ(readI32(out, 4), -180350);
  EXPECT_EQ(readF64(out, 8), 1.0);
}

TEST(TrackDataWriterTest, FifteenBytesPerCellInFieldOrder) {
  TrackGrid grid;
  grid.allocate(4500);
  TrackCell& c = grid.cells[1];
  c.kind = 1;
  c.value1 = 5121;
  c.value2 = -3;
  c.value3 = 300;
  c.value4 = 8;
  c.signalTime = 102;
  c.approachMark = 81;
  c.mountainType = 2;
  c.speedLimit = 22;
  c.gradient = 89;
  c.adhesion = 95;
  StringSink sink;
  writeTrackDataFile(grid, sink);
  ASSERT_EQ(sink.data.size(), 67515u);
  EXPECT_EQ(sink.data.substr(0, 15), std::string(15, '\0'));
  EXPECT_EQ(sink.data.substr(15, 15), bytes({1, 0x01, 0x14, 0xFD, 0xFF, 0x2C, 0x01, 8, 0, 102, 81, 2, 22, 89, 95}));
}

TEST(ScenarioDataWriterTest, RecordsAndNames) {
  ScenarioRecord record;
  record.entries[85].name = "Tarsenna";
  record.entries[86].name = "IR 7713";
  StringSink plain;
  writeScenarioDataFile(record, plain);
  EXPECT_EQ(plain.data.size(), 2973u);

  ScenarioEntry& e = record.entries[1];
  e.stationType = 24;
  e.startPosition = 60750;
  e.endPosition = -1;
  e.position = 61000;
  e.flag1 = 1;
  e.name = "Città";
  e.setting1 = 4;
  e.setting2 = -1;
  e.setting3 = 3;
  e.setting4 = 5;
  e.setting5 = 6;
  e.setting6 = 7;
  e.stopValue = 60;
  e.flag3 = 9;
  e.flag2 = 10;
  e.timeSeconds = 58140;
  StringSink sink;
  writeScenarioDataFile(record, sink);
  EXPECT_EQ(sink.data.size(), 2973u + 5);
  std::string second = sink.data.substr(34, 39);
  EXPECT_EQ(second, bytes({24, 0x4E, 0xED, 0,   0,   0xFF, 0xFF, 0xFF, 0xFF, 0x48, 0xEE, 0,    0,
                           1,  5,    0,    'C', 'i', 't',  't',  0xE0, 4,    0,    0xFF, 0xFF, 3,
                           0,  5,    0,    6,   0,   7,    60,   9,    10,   0x1C, 0xE3, 0,    0}));
}

TEST(LineDataWriterTest, TaggedElementsXThenY) {
  TrackPlan plan;
  plan.allocate(6);
  plan.seed();
  plan.computeStraightRun(2, 2);
  plan.computeCurvedRun(3, 3, 0.5);
  StringSink sink;
  writeLineDataFile(plan, sink);
  std::string expected;
  // x: two integers, two reals, three empties.
  appendU16(expected, 2);
  appendI16(expected, 0);
  appendU16(expected, 2);
  appendI16(expected, 0);
  appendU16(expected, 5);
  appendF64(expected, 0.0);
  appendU16(expected, 5);
  appendF64(expected, 0.5);
  for (int i = 0; i < 3; ++i) appendU16(expected, 0);
  // y: 0, 1, then 2.0 and 3.0.
  appendU16(expected, 2);
  appendI16(expected, 0);
  appendU16(expected, 2);
  appendI16(expected, 1);
  appendU16(expected, 5);
  appendF64(expected, 2.0);
  appendU16(expected, 5);
  appendF64(expected, 3.0);
  for (int i = 0; i < 3; ++i) appendU16(expected, 0);
  EXPECT_EQ(sink.data, expected);
}

TEST(LineDataWriterTest, SameBytesAsElementByElementAcrossBlocks) {
  // The writer encodes runs of reals and of empty points in bulk and hands
  // them over in blocks; the bytes must be those of the elements one by one,
  // wherever the runs end and however the blocks fall.
  struct Case {
    int32_t span;
    int32_t computedEnd;  // reals are points 2 .. computedEnd - 1
    bool seeded;
  };
  const Case cases[] = {
      {0, 2, false},
      {1, 2, true},
      {1, 2, false},
      {2, 3, true},
      {3, 2, true},
      {60000, 59999, true},
      {60000, 60001, true},
      {70000, 35001, true},
      {70000, 2, true},
      {70000, 2, false},
      {65535, 52430, true},
      // Long enough to be encoded on a second thread while it is written.
      {240000, 230001, true},
  };
  for (const Case& c : cases) {
    TrackPlan plan;
    plan.allocate(c.span);
    if (c.seeded) plan.seed();
    for (int32_t i = 2; i < c.computedEnd; ++i) {
      if (i % 7 == 0)
        plan.computeCurvedRun(i, i, 0.001);
      else
        plan.computeStraightRun(i, i);
    }
    std::string expected;
    for (int coordinate = 0; coordinate < 2; ++coordinate) {
      for (int32_t i = 0; i <= c.span; ++i) {
        PlanElement e = plan.element(coordinate, i);
        appendU16(expected, static_cast<uint16_t>(e.type));
        if (e.type == PlanElementType::Integer16) appendI16(expected, e.integer);
        if (e.type == PlanElementType::Real64) appendF64(expected, e.real);
      }
    }
    StringSink sink;
    writeLineDataFile(plan, sink);
    ASSERT_EQ(sink.data.size(), expected.size()) << c.span << " " << c.computedEnd;
    EXPECT_TRUE(sink.data == expected) << c.span << " " << c.computedEnd;
  }
}

TEST(TrackDataWriterTest, SameBytesAsFieldByFieldAcrossBlocks) {
  TrackGrid grid;
  grid.allocate(60000);  // 900015 bytes: more than one block
  for (size_t i = 0; i < grid.cells.size(); ++i) {
    TrackCell& c = grid.cells[i];
    int v = static_cast<int>(i);
    c.kind = static_cast<uint8_t>(v % 15);
    c.value1 = static_cast<int16_t>(v * 7 - 30000);
    c.value2 = static_cast<int16_t>(-v);
    c.value3 = static_cast<int16_t>(v * 13);
    c.value4 = static_cast<int16_t>(v ^ 0x5A5A);
    c.signalTime = static_cast<uint8_t>(v);
    c.approachMark = static_cast<uint8_t>(v >> 3);
    c.mountainType = static_cast<uint8_t>(v % 5);
    c.speedLimit = static_cast<uint8_t>(v % 33);
    c.gradient = static_cast<uint8_t>(100 + v % 20);
    c.adhesion = static_cast<uint8_t>(v % 101);
  }
  std::string expected;
  for (const TrackCell& c : grid.cells) {
    appendU8(expected, c.kind);
    appendI16(expected, c.value1);
    appendI16(expected, c.value2);
    appendI16(expected, c.value3);
    appendI16(expected, c.value4);
    appendU8(expected, c.signalTime);
    appendU8(expected, c.approachMark);
    appendU8(expected, c.mountainType);
    appendU8(expected, c.speedLimit);
    appendU8(expected, c.gradient);
    appendU8(expected, c.adhesion);
  }
  StringSink sink;
  writeTrackDataFile(grid, sink);
  ASSERT_EQ(sink.data.size(), expected.size());
  EXPECT_TRUE(sink.data == expected);
}

TEST(LineDataWriterTest, UnseededPlanIsAllEmpty) {
  TrackPlan plan;
  plan.allocate(3);
  StringSink sink;
  writeLineDataFile(plan, sink);
  EXPECT_EQ(sink.data, std::string(16, '\0'));
}

TEST(LineDataWriterTest, PlanOfA218000MetreRoute) {
  // The plan of the longest shipped route: seeds, computed reals up to
  // gridSpan - 2, and the two empty points at the end.
  TrackPlan plan;
  plan.allocate(225000);
  plan.seed();
  for (int32_t i = 2; i <= 224998; ++i) plan.computeStraightRun(i, i);
  StringSink sink;
  writeLineDataFile(plan, sink);
  const size_t half = 4 + 4 + 224997 * 10 + 2 * 2;
  ASSERT_EQ(sink.data.size(), 2 * half);
  EXPECT_EQ(readU16(sink.data, 0), 2);
  EXPECT_EQ(readU16(sink.data, 8), 5);
  EXPECT_EQ(readF64(sink.data, 10), 0.0);
  EXPECT_EQ(readU16(sink.data, half - 4), 0);
  EXPECT_EQ(readU16(sink.data, half - 2), 0);
  EXPECT_EQ(readI16(sink.data, half + 6), 1);  // y of point 1
  EXPECT_EQ(readF64(sink.data, half + 10), 2.0);
  EXPECT_EQ(readF64(sink.data, 2 * half - 4 - 8), 224998.0);
}

namespace {

// A sink that takes bytes only in sequence, as a pipe would.
class SequentialSink : public ByteSink {
 public:
  void write(std::string_view bytes) override { data.append(bytes); }
  std::string data;
};

}  // namespace

TEST(LineDataWriterTest, PositionedAndSequentialSinksGetTheSameBytes) {
  // Curves, straights and the empty tail, across many blocks; and the plans
  // with no computed point or no seeds at all.
  struct Case {
    int32_t span;
    int32_t computedTo;
    bool seed;
  };
  const Case cases[] = {{400000, 399000, true}, {1000, 1, true}, {5, 1, false}, {0, 1, false}, {60000, 60000, true}};
  for (const Case& c : cases) {
    TrackPlan plan;
    plan.allocate(c.span);
    if (c.seed) {
      plan.seed();
      for (int32_t from = 2; from <= c.computedTo; from += 1000) {
        int32_t to = std::min(from + 999, c.computedTo);
        if ((from / 1000) % 3 == 1)
          plan.computeCurvedRun(from, to, (from / 1000) % 2 ? 0.002 : -0.0004);
        else
          plan.computeStraightRun(from, to);
      }
    }
    StringSink positioned;
    SequentialSink sequential;
    writeLineDataFile(plan, positioned);
    writeLineDataFile(plan, sequential);
    EXPECT_EQ(positioned.data.size(), sequential.data.size()) << c.span;
    EXPECT_TRUE(positioned.data == sequential.data) << c.span;
  }
}

TEST(ReplacedFileTest, PositionedWritesLandAtTheirPlace) {
  // Exercised through the line data writer on a real file.
  TrackPlan plan;
  plan.allocate(300000);
  plan.seed();
  plan.computeCurvedRun(2, 299000, 0.0001);
  SequentialSink expected;
  writeLineDataFile(plan, expected);
  char name[] = "/tmp/scengen_positioned_XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  std::string path = std::string(name) + "/l.dat";
  {
    SystemFileSystem fileSystem;
    ReplacedFile file(fileSystem, path);
    writeLineDataFile(plan, file);
    file.commit();
  }
  std::ifstream in(path, std::ios::binary);
  std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(got == expected.data);
  std::remove(path.c_str());
  rmdir(name);
}

namespace {

// A positioned sink whose nth write (counting both kinds) fails, as a full
// disk would; the writes before it are kept.
class FailingSink : public StringSink {
 public:
  explicit FailingSink(int failAt) : failAt_(failAt) {}
  void write(std::string_view bytes) override {
    count();
    StringSink::write(bytes);
  }
  void writeAt(uint64_t offset, std::string_view bytes) override {
    count();
    StringSink::writeAt(offset, bytes);
  }
  int writes = 0;

 private:
  void count() {
    if (++writes == failAt_) throw FileError("l.dat", "No space left on device");
  }
  int failAt_;
};

}  // namespace

TEST(LineDataWriterTest, AFailedWriteStopsTheWriterAndReachesTheCaller) {
  // A plan long enough for the file to be encoded while it is written: the
  // failure of the first, a middle or the last write must come back to the
  // caller, with no write after it and nothing left waiting.
  TrackPlan plan;
  plan.allocate(300000);
  plan.seed();
  plan.computeCurvedRun(2, 150000, 0.0002);
  plan.computeStraightRun(150001, 299990);
  FailingSink counting(0);
  writeLineDataFile(plan, counting);
  const int total = counting.writes;
  ASSERT_GT(total, 10);
  for (int failAt : {1, 2, total / 2, total}) {
    SCOPED_TRACE(failAt);
    FailingSink sink(failAt);
    EXPECT_THROW(writeLineDataFile(plan, sink), FileError);
    EXPECT_EQ(sink.writes, failAt);
  }
}
