#include "compiler/fault_recovery.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "compiler/compiler.h"
#include "compiler/description_source.h"

namespace {

const std::string kLineHead = "[generale]\r\nlunghezza percorso, 20000\r\n[cartelli]\r\n";

struct Found {
  Diagnostics recorded, further;
};

Found compileAndRecover(const std::string& lineText, const std::string& trainText, int maxRounds = kMaxRecoveryRounds) {
  ScenarioState state;
  state.routeName = std::string(1, 'R');  // not = "R": GCC 12 warns falsely (-Wrestrict) there
  state.trainName = std::string(1, 'T');
  state.writeLineData = 1;
  MemoryDescription line("R_linea.txt", lineText);
  MemoryDescription train("R_T-.txt", trainText);
  memorizza_dati(state, line, train);
  Found found;
  found.recorded = state.diagnostics;
  found.further =
      findFurtherFaults({"R", "T", "R_linea.txt", "R_T-.txt", lineText, trainText}, state.diagnostics, maxRounds);
  return found;
}

// (code, line) of each diagnostic, in order.
std::vector<std::pair<int32_t, int>> places(const Diagnostics& diagnostics) {
  std::vector<std::pair<int32_t, int>> out;
  for (const Diagnostic& d : diagnostics) out.push_back({d.code, d.line});
  return out;
}

}  // namespace

TEST(FaultRecoveryTest, FindsTheFaultsAfterTheFirstInEachFile) {
  const std::string train =
      "[generale]\r\n"
      "segnale, 5000, 2,1,0,0,0,0,0,0,0,0\r\n"                         // 2
      "segnale, 5000, 2,1,0,0,0,0,0,0,0,0\r\n"                         // 3: taken (16), the compile stops here
      "stazione, 8025, 24, 400, 0,0,0, 0,0,0, 0,0,0, 0, 8,0,0, S\r\n"  // 4: not a multiple of 50 (8)
      "abbattimento, 5050, 60\r\n"                                     // 5: the signal's cell (7)
      "velocita, 0, 100\r\n"
      "[fine]\r\n";
  Found found = compileAndRecover(kLineHead + "[fine]\r\n", train);
  EXPECT_EQ(places(found.recorded), (std::vector<std::pair<int32_t, int>>{{16, 3}}));
  EXPECT_EQ(places(found.further), (std::vector<std::pair<int32_t, int>>{{8, 4}, {7, 5}}));
  for (const Diagnostic& d : found.further) {
    EXPECT_TRUE(d.further);
    EXPECT_EQ(d.file, "R_T-.txt");
  }
}

TEST(FaultRecoveryTest, ALineFileFaultNoLongerHidesTheTrainFile) {
  // A board on a speed board's cell ends the compile before the train file.
  const std::string line = kLineHead +
                           "indicatori_vmax, 3000, 100, 100, 100, 0, , , , 0\r\n"
                           "cartello_indicatore, 3000, (x)\r\n[fine]\r\n";
  const std::string train = "[generale]\r\nstazione, 8000, 24, 450, 0,0,0, 0,0,0, 0,0,0, 0, 8,0,0, S\r\n[fine]\r\n";
  Found found = compileAndRecover(line, train);
  EXPECT_EQ(places(found.recorded), (std::vector<std::pair<int32_t, int>>{{6, 5}}));
  ASSERT_EQ(places(found.further), (std::vector<std::pair<int32_t, int>>{{9, 2}}));
  EXPECT_EQ(found.further[0].file, "R_T-.txt");
}

TEST(FaultRecoveryTest, NothingMoreWithoutAFaultOrPastWhatCannotBeRecovered) {
  EXPECT_TRUE(compileAndRecover(kLineHead + "[fine]\r\n", "[generale]\r\n[fine]\r\n").further.empty());
  // Without a route length nothing after it compiles: no second guess.
  Found noLength = compileAndRecover("[generale]\r\nlunghezza percorso, 2000000\r\n[fine]\r\n",
                                     "[generale]\r\nstazione, 8025, 24, 400\r\n[fine]\r\n");
  EXPECT_EQ(places(noLength.recorded), (std::vector<std::pair<int32_t, int>>{{1, 2}}));
  EXPECT_TRUE(noLength.further.empty());
}

// A position beyond the grid in the line file is carried to the train
// file's first signal; that copy is not a fault of its own.
TEST(FaultRecoveryTest, ACarriedOverFaultIsNotReportedAgain) {
  const std::string line = kLineHead + "pendenza, 99000, 1\r\n[fine]\r\n";
  const std::string train = "[generale]\r\nsegnale, 5000, 2,1,0,0,0,0,0,0,0,0\r\n[fine]\r\n";
  Found found = compileAndRecover(line, train);
  EXPECT_EQ(places(found.recorded), (std::vector<std::pair<int32_t, int>>{{15, 4}, {15, 2}}));
  EXPECT_TRUE(found.further.empty());
}

TEST(FaultRecoveryTest, RoundsAreBounded) {
  std::string train = "[generale]\r\n";
  for (int i = 0; i < 30; ++i) train += "stazione, " + std::to_string(1025 + i * 1000) + ", 24, 400\r\n";
  Found found = compileAndRecover(kLineHead + "[fine]\r\n", train + "[fine]\r\n", 5);
  EXPECT_EQ(found.recorded.size(), 1u);
  EXPECT_EQ(found.further.size(), 5u);
}
