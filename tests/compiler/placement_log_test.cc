#include "compiler/placement_log.h"

#include <gtest/gtest.h>

#include <string>

#include "app/disk_description.h"
#include "app/form1.h"

namespace {

// The messages of every fault a compile of the two texts records, in order.
std::string faultMessages(const std::string& records, const std::string& trainRecords) {
  Form1 form;
  form.routeName = std::string(1, 'R');  // not = "R": GCC 12 warns falsely (-Wrestrict) there
  form.trainName = std::string(1, 'T');
  const std::string lineText = "[generale]\r\nlunghezza percorso, 20000\r\n[cartelli]\r\n" + records + "[fine]\r\n";
  const std::string trainText = "[generale]\r\n" + trainRecords + "[fine]\r\n";
  MemoryDescription line("R_linea.txt", lineText);
  MemoryDescription train("R_T-.txt", trainText);
  finishScenario(form, 1, line, train);
  std::string messages;
  for (const Diagnostic& d : form.diagnostics) messages += std::to_string(d.code) + ": " + d.message + "\n";
  return messages;
}

}  // namespace

// A fault on a taken cell names what holds it, and which record put it
// there, also when the compiler placed it by itself.
TEST(PlacementLogTest, AFaultOnATakenCellNamesWhatHoldsIt) {
  struct Case {
    const char* name;
    std::string lineRecords, trainRecords;
    std::string expected;  // a part of the messages
  };
  const std::string slowdown = "rallentamento, 16000, 100, 400, 0, 0, 0\r\n";
  const Case cases[] = {
      {"a signal on a slow-down's warning board", "", slowdown + "segnale, 14800, 2,1,0,0,0,0,0,0,0,0\r\n",
       "16: the signal's cell already holds an item (cell 297 at metre 14800 holds the warning board of the "
       "slow-down at R_T-.txt:2 (16000 m), placed 1200 m before it)"},
      {"a signal on a slow-down's end", "", slowdown + "segnale, 16400, 2,1,0,0,0,0,0,0,0,0\r\n",
       "cell 329 at metre 16400 holds the end of the slow-down at R_T-.txt:2 (16000 m), placed at its start + "
       "length)"},
      {"a board on a speed board of the line",
       "indicatori_vmax, 3000, 100, 100, 100, 0, , , , 0\r\ncartello_indicatore, 3000, (x)\r\n", "",
       "6: an indication board stands on a cell that already holds an item (cell 61 at metre 3000 holds the "
       "speed board at R_linea.txt:4 (3000 m))"},
      {"an abatement point on a station's stop cell", "",
       "stazione, 5000, 24, 400, 0,0,0, 0,0,0, 0,0,0, 0, 8,0,0, S\r\nabbattimento, 5150, 60\r\n",
       "cell 103 at metre 5100 holds the stop cell of the station at R_T-.txt:2 (5000 m), the cell before its "
       "platform's end"},
      {"a signal before the grid", "", "segnale, -200, 2,1,0,0,0,0,0,0,0,0\r\n",
       "cell -3 at metre -200 lies outside the grid"},
      // The protection window 5 to 7 cells before the start (cell 321: cells
      // 316 to 314) is full of signals: the placement pass names all three.
      {"a full protection window", "",
       "segnale, 15650, 2,1,0,0,0,0,0,0,0,0\r\nsegnale, 15700, 2,1,0,0,0,0,0,0,0,0\r\n"
       "segnale, 15750, 2,1,0,0,0,0,0,0,0,0\r\n" +
           slowdown,
       "window 5 to 7 cells back; cell 316 at metre 15750 holds the signal at R_T-.txt:4 (15750 m); cell 315 at "
       "metre 15700 holds the signal at R_T-.txt:3 (15700 m); cell 314 at metre 15650 holds the signal at "
       "R_T-.txt:2 (15650 m)"},
  };
  for (const Case& c : cases) {
    const std::string messages = faultMessages(c.lineRecords, c.trainRecords);
    EXPECT_NE(messages.find(c.expected), std::string::npos) << c.name << "\n" << messages;
  }
}

// A protection point is told as its record's; a cell no logged record
// explains is named by its kind.
TEST(PlacementLogTest, ProtectionPointsAndUnloggedItems) {
  PlacementLog log;
  log.trainFile = "R_T-.txt";
  logItem(log, {10, ItemRole::SlowdownStart, LogFile::Train, 7, 450, "rallentamento"});
  logItem(log, {4, ItemRole::Protection, LogFile::Train, 7, 450, "rallentamento"});
  TrackGrid grid;
  grid.allocate(20);
  grid.at(4).kind = static_cast<uint8_t>(CellKind::LimitPoint);
  EXPECT_EQ(describeCellHolder(log, grid, 4),
            "cell 4 at metre 150 holds a protection point, placed by the placement pass for the slow-down at "
            "R_T-.txt:7 (450 m)");
  grid.at(5).kind = static_cast<uint8_t>(CellKind::MountainMark);
  EXPECT_EQ(describeCellHolder(log, grid, 5), "cell 5 at metre 200 holds a mountain mark");
}
