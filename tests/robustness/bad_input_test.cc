// Bad input, as people and programs write it: empty and binary files, NUL
// bytes, enormous lines and fields, thousands of records of one kind, numbers
// at and beyond the limits of their fields, negative positions in every
// record, and every open limit of the compiler and the placement pass. Each
// ends in a recorded fault with its message, or compiles, and the three
// binary files are still written whole; never a crash, a hang or an access
// outside an array (the sanitizers of `make test` watch for those).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/disk_description.h"
#include "app/form1.h"
#include "app/report.h"
#include "base/byte_sink.h"
#include "base/platform.h"
#include "compiler/description_source.h"
#include "output/binary_writers.h"
#include "tests/run_program.h"
#include "tests/test_folder.h"

namespace {

std::string repeat(const std::string& text, int times) {
  std::string out;
  out.reserve(text.size() * static_cast<size_t>(times));
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// `count` records made from `record`, the "#" in it replaced by start,
// start + step, ...
std::string numbered(const std::string& record, int count, int step, int start) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    std::string r = record;
    r.replace(r.find('#'), 1, std::to_string(start + i * step));
    out += r;
  }
  return out;
}

// A line description of `length` metres with the given records.
std::string line(const std::string& records, const std::string& length = "10000") {
  return "[generale]\r\nlunghezza percorso, " + length + "\r\n[curve]\r\n" + records + "[fine]\r\n";
}

std::string train(const std::string& records) { return "[generale]\r\n" + records + "[fine]\r\n"; }

const std::string kLine = line("pendenza, 600, -11\r\n");
const std::string kTrain = train("velocita, 0, 100\r\n");

// Pseudo-random bytes, the same on every machine.
std::string garbage(size_t size, uint32_t seed) {
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    seed = seed * 1103515245u + 12345u;
    out.push_back(static_cast<char>(seed >> 16));
  }
  return out;
}

struct Compiled {
  FinishOutcome outcome;
  int32_t faultCode = 0;
  int32_t faultPosition = 0;
  int32_t cellCount = 0;
  std::string report;  // what the user reads on standard error
};

// The finishing sequence in memory, with the binary files written to memory
// whenever the run would write them.
Compiled compile(const std::string& lineText, const std::string& trainText) {
  Form1 form;
  form.routeName = "R";
  form.trainName = "T";
  MemoryDescription lineFile("line.txt", lineText), trainFile("train.txt", trainText);
  Compiled c;
  c.outcome = finishScenario(form, 1, lineFile, trainFile);
  c.faultCode = form.faultCode;
  c.faultPosition = form.faultPosition;
  c.cellCount = form.grid.cellCount;
  std::ostringstream report;
  printDiagnostics(report, form.diagnostics);
  c.report = report.str();
  if (!c.outcome.gridMissing && c.outcome.headerError == 0) {
    StringSink lineData, scenarioData, trackData;
    writeLineDataFile(form.plan, lineData);
    writeScenarioDataFile(form.record, scenarioData);
    writeTrackDataFile(form.grid, trackData);
    EXPECT_EQ(trackData.data.size(), 15 * (static_cast<size_t>(form.grid.cellCount) + 1));
    EXPECT_FALSE(lineData.data.empty());
    EXPECT_FALSE(scenarioData.data.empty());
  }
  return c;
}

struct Case {
  const char* name;
  std::string line, train;
  int32_t fault;        // 0: compiles without a fault
  int32_t position;     // faultPosition afterwards
  const char* message;  // in the report; "" when there is none
  int32_t cellCount;    // -1: no grid (no binary file written)
  int32_t headerError = 0;
};

void check(const Case& k) {
  SCOPED_TRACE(k.name);
  Compiled c = compile(k.line, k.train);
  EXPECT_EQ(c.faultCode, k.fault);
  EXPECT_EQ(c.faultPosition, k.position);
  EXPECT_EQ(c.outcome.gridMissing, k.cellCount < 0);
  if (k.cellCount >= 0) {
    EXPECT_EQ(c.cellCount, k.cellCount);
  }
  EXPECT_EQ(c.outcome.headerError, k.headerError);
  if (*k.message == '\0') {
    EXPECT_EQ(c.report, "");
  } else {
    EXPECT_NE(c.report.find(k.message), std::string::npos) << c.report.substr(0, 2000);
  }
}

const char kUnreadable[] = "fault 25: the file cannot be read";
const char kBeyondGrid[] = "fault 15: the position lies beyond the end of the track grid";

}  // namespace

TEST(BadInputTest, EmptyBinaryAndNulBytes) {
  const Case cases[] = {
      {"both files empty", "", "", 102, 0, "line.txt: fault 102: no \"[generale]\" section", -1},
      {"empty train file", kLine, "", 0, 0, "", 340},
      {"NUL bytes only", std::string(1000, '\0'), kTrain, 102, 0, "fault 102", -1},
      {"binary line file", garbage(65536, 1), kTrain, 102, 0, "fault 102", -1},
      {"binary train file", kLine, garbage(65536, 2), 0, 0, "", 340},
      {"binary records", line(garbage(4096, 3)), train(garbage(4096, 4)), 0, 0, "", 340},
      {"NUL inside a number",
       line("", std::string("10\0"
                            "000",
                            6)),
       kTrain, 25, 0,
       "line.txt:2: fault 25: the file cannot be read: a field is missing, is no whole number or does not fit "
       "(the field \"10",
       -1},
      // A keyword broken by a NUL is no keyword: the record is passed over.
      {"NUL inside a keyword", line(std::string("pend\0enza, 600, -11\r\n", 21)), kTrain, 0, 0, "", 340},
      {"line ends of every kind", "[generale]\rlunghezza percorso, 10000\n[curve]\r\npendenza, 600, -11\r[fine]",
       "[generale]\nvelocita, 0, 100\r", 0, 0, "", 340},
  };
  for (const Case& k : cases) check(k);
}

TEST(BadInputTest, EnormousLinesAndFields) {
  const std::string longLine = "[generale], lunghezza percorso, 10000, [curve], " + repeat("x, ", 100000);
  const Case cases[] = {
      {"a whole file on one line",
       "[generale], lunghezza percorso, 10000, [curve], " + repeat("pendenza, 600, -11, ", 50000) + "[fine]", kTrain, 0,
       0, "", 340},
      {"a fault at the end of a 300 kB line", longLine + "pendenza, 999999, 1", kTrain, 15, 999999,
       "line.txt:1: fault 15: the position lies beyond the end of the track grid (position 999999 m)", 340},
      {"a board text of 65535 bytes", line("cartello_indicatore, 2000, " + std::string(65535, 'b') + "\r\n"), kTrain, 0,
       0, "", 340},
      {"a board text of 65536 bytes", line("cartello_indicatore, 2000, " + std::string(65536, 'b') + "\r\n"), kTrain,
       25, 0, "(a board text is longer than 65535 characters)", 340},
      {"a station name of 65536 bytes", kLine,
       train("stazione, 500, 24, 400, 0,0,0, 0,0,0, 2,1,1, 0, 15,38,0, " + std::string(65536, 's') + "\r\n"), 25, 0,
       "train.txt:2: fault 25: the file cannot be read: a field is missing, is no whole number or does not fit (a "
       "station name is longer than 65535 characters)",
       340},
      {"a number of 100000 digits", line("", std::string(100000, '9')), kTrain, 25, 0,
       "(the number 9999999999999999999999999999999999999999 does not fit a 32-bit integer)", -1},
      {"a keyword field of 1 MiB", line(std::string(1 << 20, 'k') + "pendenza, 600, -11\r\n"), kTrain, 0, 0, "", 340},
  };
  for (const Case& k : cases) check(k);

  // The record's line is shown cut around the field, not 300 kB of it.
  Compiled c = compile(longLine + "pendenza, 999999, 1", kTrain);
  EXPECT_LT(c.report.size(), 600u) << c.report.substr(0, 1000);
}

TEST(BadInputTest, ThousandsOfRecordsOfOneKind) {
  const std::string station = "stazione, #, 24, 400, 0,0,0, 0,0,0, 2,1,1, 0, 15,38,0, S\r\n";
  const Case cases[] = {
      {"5000 curves", line(numbered("curvad3, #, 50\r\n", 5000, 100, 1000), "600000"), kTrain, 0, 0, "", 12140},
      {"81 indication boards", line(numbered("cartello_indicatore, #, b\r\n", 81, 100, 1000)), kTrain, 10, 9000,
       "line.txt:84: fault 10: too many stations and indication boards: the 80 entries they share are full", 340},
      {"5000 indication boards", line(numbered("cartello_indicatore, #, b\r\n", 5000, 100, 1000), "600000"), kTrain, 10,
       9000, "fault 10", 12140},
      // The mountain lists hold 80; later mountains are still laid.
      {"5000 mountains", line(numbered("montagna, #, 9000, 11\r\n", 5000, 1, 0)), kTrain, 0, 0, "", 340},
      {"5000 gradients at one place", line(repeat("pendenza, 9800, 5\r\n", 5000)), kTrain, 0, 0, "", 340},
      {"5000 speed boards",
       line(numbered("indicatori_vmax, #, 100, 100, 100, 0, , , , 0\r\n", 5000, 100, 1000), "600000"), kTrain, 0, 0, "",
       12140},
      {"5000 stations", line("", "600000"), train(numbered(station, 5000, 1000, 1000)), 10, 0,
       "train.txt:80: fault 10: too many stations", 12140},
      {"5000 stations after 3 boards", line(numbered("cartello_indicatore, #, b\r\n", 3, 100, 1000), "600000"),
       train(numbered(station, 5000, 1000, 1000)), 10, 0, "train.txt:77: fault 10", 12140},
      {"5000 signals", line("", "600000"),
       train(numbered("segnale, #, 2, 4, 1, 1, 0, 2, 2,1,1, 0\r\n", 5000, 100, 1000)), 0, 0, "", 12140},
      {"5000 speed limits at one place", kLine, train(repeat("velocita, 9800, 100\r\n", 5000)), 0, 0, "", 340},
      {"5000 adhesions at one place", kLine, train(repeat("aderenza, 9800, 90\r\n", 5000)), 0, 0, "", 340},
      {"5000 abatements at one place", kLine, train(repeat("abbattimento, 5000, 10\r\n", 5000)), 7, 5000,
       "train.txt:3: fault 7", 340},
  };
  for (const Case& k : cases) check(k);
}

TEST(BadInputTest, RouteLengths) {
  const char kRefused[] = "line.txt:2: fault 1: the route length is negative or above 1000000 m";
  const Case cases[] = {
      {"0", line("", "0"), kTrain, 0, 0, "", 140},
      {"-1", line("", "-1"), kTrain, 1, 0, kRefused, -1},
      {"1000000", line("", "1000000"), kTrain, 0, 0, "", 20140},
      {"1000001", line("", "1000001"), kTrain, 1, 0, kRefused, -1},
      {"INT32_MAX", line("", "2147483647"), kTrain, 1, 0, kRefused, -1},
      {"INT32_MIN", line("", "-2147483648"), kTrain, 1, 0, kRefused, -1},
      {"2^31", line("", "2147483648"), kTrain, 25, 0, "(the number 2147483648 does not fit a 32-bit integer)", -1},
      {"no route length", "[generale]\r\n[curve]\r\npendenza, 600, -11\r\n[fine]\r\n", kTrain, 25, 0, "fault 25", -1},
  };
  for (const Case& k : cases) check(k);
}

// Every record at positions where position + margin, or a cell index, would
// leave 32 bits or the grid.
TEST(BadInputTest, PositionsAtTheLimitsInEveryRecord) {
  struct Record {
    const char* name;
    bool inLine;
    std::string text;  // "#" for the position
  };
  const Record records[] = {
      {"pendenza", true, "pendenza, #, 1\r\n"},
      {"curva", true, "curvad3, #, 100\r\n"},
      {"montagna", true, "montagna, #, 1000, 1\r\n"},
      {"indicatori_vmax", true, "indicatori_vmax, #, 100, 100, 100, 0, , , , 0\r\n"},
      {"cartello_indicatore", true, "cartello_indicatore, #, b\r\n"},
      {"velocita", false, "velocita, #, 100\r\n"},
      {"aderenza", false, "aderenza, #, 90\r\n"},
      {"segnale", false, "segnale, #, 2, 4, 1, 1, 0, 2, 2,1,1, 0\r\n"},
      {"rallentamento", false, "rallentamento, #, 60, 800, 0, 1, 0\r\n"},
      {"abbattimento", false, "abbattimento, #, 5\r\n"},
      {"stazione", false, "stazione, #, 24, 400, 0,0,0, 0,0,0, 2,1,1, 0, 15,38,0, S\r\n"},
  };
  // Fault and faultPosition of each record at each position, in the order of
  // `records`; a fault 15 beyond the grid names the position. Below cell 0,
  // profile records write nothing, item records are refused.
  struct Expected {
    int32_t position;
    int32_t faults[11];
  };
  const Expected expectations[] = {
      {2147483647, {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15}},
      {2147483600, {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15}},
      {-2147483648, {0, 0, 0, 15, 15, 0, 0, 16, 18, 7, 8}},
      {-1000, {0, 0, 0, 15, 15, 0, 0, 16, 18, 7, 24}},
      {-50, {0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0}},
  };
  for (const Expected& e : expectations) {
    for (size_t r = 0; r < std::size(records); ++r) {
      const Record& record = records[r];
      std::string text = record.text;
      text.replace(text.find('#'), 1, std::to_string(e.position));
      const int32_t fault = e.faults[r];
      const std::string name = std::string(record.name) + " at " + std::to_string(e.position);
      // Fault 24 has no position of its own.
      const int32_t position = fault == 0 || fault == 24 ? 0 : e.position;
      check(Case{name.c_str(), record.inLine ? line(text) : kLine, record.inLine ? kTrain : train(text), fault,
                 position,
                 fault == 0    ? ""
                 : fault == 15 ? kBeyondGrid
                               : "fault",
                 340});
    }
  }
}

// Sums and products of the compiler that would leave their fields: a
// conversion or a 32-bit result out of range is fault 25, never a wrap.
TEST(BadInputTest, ArithmeticBeyondItsFields) {
  const std::string station = "stazione, 500, 24, 400, 0,0,0, 0,0,0, 2,1,1, 0, 15,38,0, S\r\n";
  const Case cases[] = {
      {"board speed x 20 beyond 32 bits", line("indicatori_vmax, 1000, 107374183, 0, 0, 0, , , , 0\r\n"), kTrain, 25, 0,
       "(a board speed is too large to pack)", 340},
      {"board value beyond 16 bits", line("indicatori_vmax, 1000, 1638, 0, 0, 0, 40, , , 0\r\n"), kTrain, 25, 0,
       "(value out of range for a 16-bit integer)", 340},
      {"board value at 16 bits", line("indicatori_vmax, 1000, 1638, 0, 0, 0, 35, , , 0\r\n"), kTrain, 0, 0, "", 340},
      {"stripe counts beyond 16 bits", line("indicatori_vmax, 1000, 1, 0, 0, 32767, , , , 32767\r\n"), kTrain, 25, 0,
       "(the stripe counts are too large to pack)", 340},
      {"speed limit 1280 km/h", kLine, train("velocita, 0, 1280\r\nvelocita, 1000, 0\r\n"), 25, 0,
       "(value out of range for an 8-bit unsigned integer)", 340},
      {"speed limit INT32_MAX", kLine, train("velocita, 0, 2147483647\r\nvelocita, 1000, 0\r\n"), 25, 0,
       "(value out of range for an 8-bit unsigned integer)", 340},
      {"station time beyond 32 bits", kLine, train("stazione, 500, 24, 400, 0,0,0, 0,0,0, 2,1,1, 0, 596524,0,0, S\r\n"),
       25, 0, "(the station time in seconds does not fit a 32-bit integer)", 340},
      {"platform start beyond 32 bits", kLine,
       train("stazione, -2147483600, 6, 2147483600, 0,0,0, 0,0,0, 2,1,1, 0, 0,0,0, S\r\n"), 25, 0,
       "(the platform start does not fit a 32-bit integer)", 340},
      {"platform end beyond the grid", kLine,
       train("stazione, 500, 24, 2147483600, 0,0,0, 0,0,0, 2,1,1, 0, 0,0,0, S\r\n"), 15, 500, kBeyondGrid, 340},
      {"slow-down end beyond 32 bits", kLine, train("rallentamento, 2000, 60, 2147483647, 0, 1, 0\r\n"), 19, 2000,
       "fault 19", 340},
      {"progressive offset + 100 beyond 32 bits",
       line("", "10000\r\nprogressiva chilometrica uno, 2147483600, 2147483647, 1"), kTrain, 25, 0,
       "(a progressive offset is too large)", 340},
      {"sand beyond 16 bits", kLine, train("sabbia, 32768\r\n"), 25, 0, "(the number 32768 does not fit a 16-bit", 340},
      {"clock below 16 bits", kLine, train("orologio, -32769, 0, 0\r\n"), 25, 0, "(the number -32769 does not fit",
       340},
      {"station type beyond 8 bits", kLine, train("stazione, 500, 256, 400, 0,0,0, 0,0,0, 2,1,1, 0, 0,0,0, S\r\n"), 25,
       0, "(the number 256 does not fit an 8-bit unsigned integer)", 340},
      {"a station record cut short", kLine, "[generale]\r\n" + station.substr(0, 30), 25, 0,
       "train.txt:2: fault 25: the file cannot be read: a field is missing, is no whole number or does not fit "
       "(a value is missing: the \"stazione\" record takes 17 values and its line holds 6; the file ends there)\n"
       "    stazione, 500, 24, 400, 0,0,0,\n"
       "                                  ^\n",
       340},
  };
  for (const Case& k : cases) check(k);
}

// The open limits: the plan's last point, spans and curves past the grid,
// the station table shared with the boards, items at either end of the grid.
TEST(BadInputTest, OpenLimitsOfTheCompilerAndThePlacementPass) {
  const Case cases[] = {
      {"a curve past metre 1000000", line("curvad3, 999990, 100\r\n", "1000000"), kTrain, 103, 0,
       "line.txt:4: fault 103", 20140},
      {"a curve of INT32_MAX metres", line("curvad3, 1000, 2147483647\r\n"), kTrain, 0, 0, "", 340},
      {"a mountain to INT32_MAX", line("montagna, 1000, 2147483647, 11\r\n"), kTrain, 0, 0, "", 340},
      {"a mountain from INT32_MIN", line("montagna, -2147483648, 1000, 11\r\n"), kTrain, 0, 0, "", 340},
      {"gradients closer than 50 m at the end", line(numbered("pendenza, #, 1\r\n", 200, 1, 16700)), kTrain, 0, 0, "",
       340},
      {"adhesions out of order at the end", kLine, train("aderenza, 16900, 1\r\naderenza, 100, 2\r\n"), 0, 0, "", 340},
      {"a slow-down at the grid's last cells", line("", "0"), train("rallentamento, 6850, 60, 50, 0, 1, 0\r\n"), 0, 0,
       "", 140},
      {"a slow-down ending before it starts", kLine, train("rallentamento, 5000, 60, -2000, 0, 1, 0\r\n"), 0, 0, "",
       340},
      {"a slow-down ending past the grid", kLine, train("rallentamento, 5000, 60, 1000000, 0, 1, 0\r\n"), 19, 5000,
       "fault 19", 340},
      {"a signal in cell 0", kLine, train("segnale, -50, 2, 4, 1, 1, 0, 2, 2,1,1, 0\r\n"), 0, 0, "", 340},
      // Placement pass at the start of the grid: the look-back from a
      // warning board stops at cell 3, and the point before a signal there
      // may take cell 1 (then the header check fails); windows that would
      // reach below cell 0 are left out.
      {"signals in cells 2 and 3 before a warning board", kLine,
       train("segnale, 50, 2, 4, 1, 1, 0, 2, 2,1,1, 0\r\nsegnale, 100, 2, 4, 1, 1, 0, 2, 2,1,1, 0\r\n"
             "rallentamento, 1550, 60, 100, 0, 0, 0\r\n"),
       0, 0, "", 340, 1250},
      {"a signal in cell 2 before a warning board", kLine,
       train("segnale, 50, 2, 4, 1, 1, 0, 2, 2,1,1, 0\r\nrallentamento, 1550, 60, 100, 0, 0, 0\r\n"), 0, 0, "", 340},
      {"a slow-down starting in cell 3", kLine, train("rallentamento, 100, 60, 100, 0, 0, 0\r\n"), 0, 0, "", 340},
      // ... and at its end: the signal search stops at the last cell.
      {"a signal in the last cell after a slow-down", line("", "0"),
       train("rallentamento, 6800, 60, 50, 0, 0, 0\r\nsegnale, 6900, 2, 4, 1, 1, 0, 2, 2,1,1, 0\r\n"), 13, 6900,
       "fault 13: no free cell for a protection point", 140},
      {"a slow-down start on cell 1", kLine, train("rallentamento, 0, 60, 800, 0, 1, 0\r\n"), 0, 0, "", 340, 1250},
      {"a board on cell 1", line("cartello_indicatore, 0, b\r\n"), kTrain, 0, 0, "", 340, 1250},
  };
  for (const Case& k : cases) check(k);
}

// Input files of `scengen compile` that are no description at all.
TEST(BadInputTest, InputFilesThatCannotBeRead) {
  TestFolder folder;
  std::ofstream(folder.file("R_T-.txt"), std::ios::binary) << kTrain;
  std::ofstream(folder.file("R_linea.txt"), std::ios::binary) << kLine;
  std::ofstream(folder.file("empty_linea.txt"), std::ios::binary) << "";
  // Above 64 MiB, which no scenario comes near: refused before it is read
  // (a sparse file, so the test writes nothing).
  {
    std::ofstream(folder.file("huge_linea.txt"), std::ios::binary) << "";
    ASSERT_EQ(truncate(folder.file("huge_linea.txt").c_str(), (off_t{64} << 20) + 1), 0);
    std::ofstream(folder.file("limit_linea.txt"), std::ios::binary) << kLine;
    ASSERT_EQ(truncate(folder.file("limit_linea.txt").c_str(), off_t{64} << 20), 0);
  }
  ASSERT_EQ(mkdir(folder.file("dir_linea.txt").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(folder.file("fifo_linea.txt").c_str(), 0644), 0);
  const std::vector<std::string> before = folder.entries();
  struct Input {
    const char* line;
    int status;
    const char* message;
  };
  const Input inputs[] = {
      {"huge_linea.txt", 1, "cannot read 'huge_linea.txt': larger than 64 MiB, more than any scenario needs"},
      {"dir_linea.txt", 1, "cannot read 'dir_linea.txt': is a folder"},
      // A FIFO with no writer: refused at once, not waited on.
      {"fifo_linea.txt", 1, "cannot read 'fifo_linea.txt': not a regular file"},
      {"/dev/zero", 1, "cannot read '/dev/zero': not a regular file"},
      {"missing_linea.txt", 1, "cannot read 'missing_linea.txt': No such file or directory"},
      {"empty_linea.txt", 3, "empty_linea.txt: fault 102"},
  };
  for (const Input& in : inputs) {
    ProgramResult r = runProgram(
        SCENGEN_BINARY, {"compile", "--line", in.line, "--train", "R_T-.txt", "--route", "X", "--train-name", "T"},
        folder.path(), folder.path());
    EXPECT_EQ(r.status, in.status) << in.line << "\n" << r.err;
    EXPECT_NE(r.err.find(in.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(folder.entries(), before);  // nothing written for any of them
  // Exactly 64 MiB is still read.
  std::string error;
  SystemFileSystem fileSystem;
  std::optional<std::string> limit =
      readWholeFile(fileSystem, folder.file("limit_linea.txt"), kMaxDescriptionBytes, &error);
  ASSERT_TRUE(limit) << error;
  EXPECT_EQ(limit->size(), size_t{64} << 20);
  EXPECT_EQ(limit->substr(0, kLine.size()), kLine);
}
