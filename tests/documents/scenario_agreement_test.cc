// The driver's timetable and the compiled scenario tell one story: the times
// of the stops are those of the station records, and the run leaves the
// header values and a scenario data file of the size its names give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/byte_encoding.h"
#include "documents/document_text.h"
#include "documents/embedded_documents.h"
#include "output/scenario_data_format.h"
#include "output/track_data_format.h"
#include "tests/document_lines.h"
#include "tests/run_program.h"
#include "tests/test_folder.h"

namespace {

// "18.19" followed by "\xBD" (one half, Windows-1252) or blanks/underscores:
// seconds from midnight.
int sheetTime(const std::string& cell) {
  size_t dot = cell.find('.');
  int hours = std::stoi(cell.substr(0, dot));
  int minutes = std::stoi(cell.substr(dot + 1, 2));
  bool half = cell.find('\xBD') != std::string::npos;
  return (hours * 60 + minutes) * 60 + (half ? 30 : 0);
}

std::string trim(std::string s, const char* blanks = " _") {
  s.erase(0, s.find_first_not_of(blanks));
  s.erase(s.find_last_not_of(blanks) + 1);
  return s;
}

}  // namespace

TEST(ScenarioAgreementTest, TimetableTimesAreTheStationTimes) {
  // Station records: value 1 the position, 14..16 the time of day on the
  // run's clock, which starts 2 h 37 min behind the timetable's.
  std::vector<int> stationTimes;
  for (const std::string& line : linesOf(EmbeddedDocument::Train)) {
    if (line.rfind("stazione,", 0) != 0) continue;
    std::vector<std::string> v;
    size_t start = line.find(',');
    while (start != std::string::npos) {
      size_t end = line.find(',', start + 1);
      v.push_back(trim(line.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1), " "));
      start = end;
    }
    ASSERT_GE(v.size(), 17u);
    stationTimes.push_back((std::stoi(v[13]) * 60 + std::stoi(v[14])) * 60 + std::stoi(v[15]));
  }
  ASSERT_EQ(stationTimes.size(), 25u);

  // Stop rows: "|_N__|...|place|arr|dep|..." on lines 12 to 37 of the sheet.
  std::vector<std::string> sheet = linesOf(EmbeddedDocument::Timetable);
  std::vector<int> stopTimes;
  std::vector<std::string> places;
  for (size_t n = 11; n <= 36; ++n) {
    const std::string& row = sheet.at(n);
    std::vector<std::string> cells;
    size_t start = row.find('|');
    while (start != std::string::npos) {
      size_t end = row.find('|', start + 1);
      if (end == std::string::npos) break;
      cells.push_back(row.substr(start + 1, end - start - 1));
      start = end;
    }
    ASSERT_GE(cells.size(), 6u) << row;
    std::string arrival = trim(cells[4]), departure = trim(cells[5]);
    places.push_back(trim(cells[3]));
    stopTimes.push_back(sheetTime(arrival.empty() ? departure : arrival));
  }
  ASSERT_EQ(stopTimes.size(), 26u);
  // The 25th place is a junction the train passes: no station record.
  EXPECT_EQ(places[24], "Bivio Poggioreale");
  stopTimes.erase(stopTimes.begin() + 24);
  const int offset = (2 * 60 + 37) * 60;
  for (size_t i = 0; i < stationTimes.size(); ++i)
    EXPECT_EQ(stationTimes[i] + offset, stopTimes[i]) << "stop " << i + 1;
}

TEST(ScenarioAgreementTest, RunLeavesHeaderValuesAndNamedEntries) {
  TestFolder folder, scratch;
  ProgramResult r = runProgram(SCENGEN_BINARY, {"-o", folder.path()}, scratch.path());
  ASSERT_EQ(r.status, 0) << r.err;
  std::string sim = readFileForTest(folder.file("Tarsenna_IR 7713.sim"));
  std::string dat = readFileForTest(folder.file("Tarsenna_IR 7713.dat"));

  // 87 records of 34 bytes plus the names' bytes; entries 85 and 86 carry the
  // route and train names.
  size_t at = 0, names = 0;
  std::vector<std::string> entryNames;
  for (size_t e = 0; e < scenario_data::kEntryCount; ++e) {
    ASSERT_LE(at + scenario_data::kFixedSize, sim.size());
    size_t n = readU16(sim, at + scenario_data::kNameLength);
    entryNames.push_back(sim.substr(at + scenario_data::kName, n));
    if (e == 85) {
      size_t tail = at + scenario_data::kName + n;
      EXPECT_EQ(readI16(sim, tail + scenario_data::kSetting1), 610);
      // Weighted code of "ir 7713tarsenna" and the filler literal.
      EXPECT_GT(readI32(sim, tail + scenario_data::kTimeSeconds), 0);
    }
    names += n;
    at += scenario_data::kFixedSize + n;
  }
  EXPECT_EQ(at, sim.size());
  EXPECT_EQ(sim.size(), 2958 + names);
  EXPECT_EQ(entryNames[85], "Tarsenna");
  EXPECT_EQ(entryNames[86], "IR 7713");
  EXPECT_EQ(entryNames[0], "");
  EXPECT_EQ(entryNames[1], "Roma Termini");
  EXPECT_EQ(entryNames[7], "Latina");

  ASSERT_EQ(dat.size(), 67515u);
  EXPECT_EQ(readI16(dat, track_data::kRecordSize + track_data::kValue1), 5121);
  // The plain code: the sum of the first 25 characters' codes.
  std::string text = std::string("ir 7713tarsenna") + "aabbccddeeffgghhiillmmnnoo";
  int plain = 0, weighted = 0;
  for (int p = 1; p <= 25; ++p) {
    plain += static_cast<unsigned char>(text[static_cast<size_t>(p - 1)]);
    weighted += p * static_cast<unsigned char>(text[static_cast<size_t>(p - 1)]);
  }
  EXPECT_EQ(readI16(dat, track_data::kRecordSize + track_data::kValue2), plain);
  size_t tail85 = 0;
  for (size_t e = 0; e < 85; ++e) tail85 += scenario_data::kFixedSize + entryNames[e].size();
  EXPECT_EQ(readI32(sim, tail85 + scenario_data::kName + 8 + scenario_data::kTimeSeconds), weighted);
}
