/*
 * Tests memo_segnale, which places a signal in cell round-half-even(posizione / 50 + 1), packs the
 * record's values into the cell's four value fields, stores a time byte and writes four approach
 * marks 2, 4, 6 and 8 cells behind it. A refusal is reported through the fault code passed by
 * reference and leaves the grid untouched. The call can rewrite tempo, so the fixture captures it
 * after each call; the fixture also keeps a 4500-cell grid.
 */
#include "compiler/signals.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "compiler/runtime_failure.h"

namespace {

// Ties every field a test compares, so a whole cell can be checked unchanged in one EXPECT_EQ.
auto fields(const TrackCell& c) {
  return std::tie(c.kind, c.value1, c.value2, c.value3, c.value4, c.signalTime, c.approachMark, c.mountainType,
                  c.speedLimit, c.gradient, c.adhesion);
}

// The eleven values of a "segnale" record.
struct SignalRecord {
  int32_t posizione, sx, s1, s2, s3, rapp, dx, d1, d2, d3, tempo;
};

class SignalTest : public ::testing::Test {
 protected:
  void SetUp() override { grid.allocate(4500); }

  void place(SignalRecord r) {
    // r.tempo is passed by reference, so any normalisation lands in the local copy and is read
    // back on the next line.
    memo_segnale(grid, faultCode, r.posizione, r.sx, r.s1, r.s2, r.s3, r.rapp, r.dx, r.d1, r.d2, r.d3, r.tempo);
    tempoAfter = r.tempo;
  }

  TrackGrid grid;
  int32_t faultCode = 0;
  int32_t tempoAfter = 0;
};

TEST_F(SignalTest, PacksValuesAndWritesMarks) {
  struct Case {
    SignalRecord record;
    int32_t cell;
    int16_t value1, value2, value3, value4;
    uint8_t signalTime;
    uint8_t firstMark;  // the mark nearest the signal; the others follow by +1
  };
  // 1050 gives 1050/50 + 1 = 22. value1, value2 and value3 are s1*10 + d1, s2*10 + d2 and s3*10 +
  // d3; value4 is rapp*10 + sx*3 + dx; the first mark is sx*30 + dx*10 + 1. The first case
  // therefore gives 42, 11, 11, 8 and 81. At 1075 the index is 22.5, which rounds to 22.
  const Case cases[] = {
      // The first signal of the shipped train file.
      {{1050, 2, 4, 1, 1, 0, 2, 2, 1, 1, 0}, 22, 42, 11, 11, 8, 0, 81},
      {{28900, 2, 3, 0, 0, 0, 0, 0, 0, 0, 102}, 579, 30, 0, 0, 6, 102, 61},
      // Halves of the cell index go to the even neighbour.
      {{1075, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 22, 0, 0, 0, 3, 0, 31},
      {{1125, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0}, 24, 0, 0, 0, 14, 0, 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record.posizione);
    grid.allocate(4500);
    place(c.record);
    EXPECT_EQ(faultCode, 0);
    const TrackCell& cell = grid.at(c.cell);
    EXPECT_EQ(cell.kind, static_cast<uint8_t>(CellKind::Signal));
    EXPECT_EQ(cell.value1, c.value1);
    EXPECT_EQ(cell.value2, c.value2);
    EXPECT_EQ(cell.value3, c.value3);
    EXPECT_EQ(cell.value4, c.value4);
    EXPECT_EQ(cell.signalTime, c.signalTime);
    EXPECT_EQ(cell.approachMark, 0);
    for (int n = 1; n <= 4; ++n) {
      EXPECT_EQ(grid.at(c.cell - 2 * n).approachMark, c.firstMark + n - 1) << n;
      EXPECT_EQ(grid.at(c.cell - 2 * n + 1).approachMark, 0) << n;  // odd distances stay unmarked
    }
  }
}

TEST_F(SignalTest, TimeRule) {
  struct Case {
    int32_t tempo, sx;
    uint8_t signalTime;
    int32_t tempoAfter;
  };
  // A tempo from 1 to 100 is raised to 101 and written back, while 0, larger values and negatives
  // stay as given. Only the low byte is stored: 300 gives 44 and -5 gives 251.
  const Case cases[] = {
      {0, 2, 0, 0},
      {1, 2, 101, 101},
      {50, 2, 101, 101},
      {100, 2, 101, 101},
      {101, 2, 101, 101},
      {106, 2, 106, 106},
      {300, 2, 44, 300},
      {-5, 2, 251, -5},
      // Only sx 2 stores the time, but the normalisation happens anyway.
      {50, 1, 0, 101},
      {102, 3, 0, 102},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tempo " << c.tempo << " sx " << c.sx);
    grid.allocate(4500);
    place({28900, c.sx, 3, 0, 0, 0, 0, 0, 0, 0, c.tempo});
    EXPECT_EQ(grid.at(579).signalTime, c.signalTime);
    EXPECT_EQ(tempoAfter, c.tempoAfter);
  }
}

TEST_F(SignalTest, ReplacesMountainMarkAndKeepsTheCellsOtherFields) {
  TrackCell& cell = grid.at(22);
  cell.kind = static_cast<uint8_t>(CellKind::MountainMark);
  cell.mountainType = 12;
  cell.speedLimit = 20;
  cell.gradient = 95;
  cell.adhesion = 3;
  grid.at(20).mountainType = 12;
  place({1050, 2, 4, 1, 1, 0, 2, 2, 1, 1, 0});
  EXPECT_EQ(faultCode, 0);
  EXPECT_EQ(cell.kind, static_cast<uint8_t>(CellKind::Signal));
  EXPECT_EQ(cell.mountainType, 12);
  EXPECT_EQ(cell.speedLimit, 20);
  EXPECT_EQ(cell.gradient, 95);
  EXPECT_EQ(cell.adhesion, 3);
  EXPECT_EQ(grid.at(20).mountainType, 12);
  EXPECT_EQ(grid.at(20).approachMark, 81);
}

TEST_F(SignalTest, OccupiedCellIsRefusedWithNothingWritten) {
  const CellKind occupants[] = {CellKind::Signal,          CellKind::SlowdownEnd, CellKind::SlowdownStart,
                                CellKind::SlowdownWarning, CellKind::WarningRun,  CellKind::SpeedBoard,
                                CellKind::StationStop,     CellKind::LimitPoint,  CellKind::LimitPointZero,
                                CellKind::IndicationBoard};
  for (CellKind occupant : occupants) {
    SCOPED_TRACE(cellKindName(static_cast<uint8_t>(occupant)));
    grid.allocate(4500);
    grid.at(579).kind = static_cast<uint8_t>(occupant);
    grid.at(579).value1 = 7;
    const std::vector<TrackCell> before = grid.cells;
    faultCode = 0;
    // Cell 579's marks would go to 577, 575, 573 and 571, so checking 569 to 579 shows that none
    // was written.
    place({28900, 2, 3, 0, 0, 0, 0, 0, 0, 0, 50});
    EXPECT_EQ(faultCode, 16);
    EXPECT_EQ(tempoAfter, 50);  // refused before the time rule
    for (int32_t i = 569; i <= 579; ++i) EXPECT_EQ(fields(grid.at(i)), fields(before[i])) << i;
  }
}

TEST_F(SignalTest, MarksReplaceEarlierMarksWhateverTheCellsHold) {
  // A station's approach marks (81..84 in cells 20, 19, 18, 17) and a speed
  // board in a marked cell.
  for (int n = 1; n <= 4; ++n) grid.at(21 - n).approachMark = static_cast<uint8_t>(80 + n);
  grid.at(16).kind = static_cast<uint8_t>(CellKind::SpeedBoard);
  // Marks go to cells 20, 18, 16 and 14 and replace any earlier mark there; what kind the cell
  // holds is not checked.
  place({1050, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // sx 2, dx 0: marks 61..64
  EXPECT_EQ(faultCode, 0);
  EXPECT_EQ(grid.at(20).approachMark, 61);
  EXPECT_EQ(grid.at(19).approachMark, 82);
  EXPECT_EQ(grid.at(18).approachMark, 62);
  EXPECT_EQ(grid.at(17).approachMark, 84);
  EXPECT_EQ(grid.at(16).approachMark, 63);
  EXPECT_EQ(grid.at(16).kind, static_cast<uint8_t>(CellKind::SpeedBoard));
  EXPECT_EQ(grid.at(14).approachMark, 64);
}

TEST_F(SignalTest, NearTheStartMarksBelowCellZeroAreDropped) {
  struct Case {
    int32_t posizione;
    int32_t cell;
    int markedCells;  // how many of the four marks lie in the grid
  };
  // 300/50 + 1 = 7, so marks fall on cells 5, 3 and 1, and the one for -1 is dropped without a
  // fault. -50 lands on cell 0, which leaves no room for any mark.
  const Case cases[] = {{325, 8, 4}, {300, 7, 3}, {100, 3, 1}, {0, 1, 0}, {-50, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.posizione);
    grid.allocate(4500);
    faultCode = 0;
    place({c.posizione, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0});  // marks 81..84
    EXPECT_EQ(faultCode, 0);
    EXPECT_EQ(grid.at(c.cell).kind, static_cast<uint8_t>(CellKind::Signal));
    int marked = 0;
    for (int32_t i = 0; i <= 10; ++i) {
      if (grid.at(i).approachMark == 0) continue;
      ++marked;
      EXPECT_EQ(grid.at(i).approachMark, 80 + (c.cell - i) / 2) << i;
    }
    EXPECT_EQ(marked, c.markedCells);
  }
}

TEST_F(SignalTest, CellBelowTheGridIsRefused) {
  const std::vector<TrackCell> before = grid.cells;
  // -100/50 + 1 = -1 lies below the grid, so the signal itself is refused with fault 16 rather
  // than dropped.
  place({-100, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0});  // cell -1
  EXPECT_EQ(faultCode, 16);
  for (int32_t i = 0; i <= 10; ++i) EXPECT_EQ(fields(grid.at(i)), fields(before[i])) << i;
}

TEST_F(SignalTest, SuccessKeepsAnEarlierFault) {
  // A successful placement does not clear the fault code, so an earlier fault survives.
  faultCode = 15;
  place({1050, 2, 4, 1, 1, 0, 2, 2, 1, 1, 0});
  EXPECT_EQ(faultCode, 15);
  EXPECT_EQ(grid.at(22).kind, static_cast<uint8_t>(CellKind::Signal));
}

TEST_F(SignalTest, ExtremeValuesKeepTheLowBits) {
  place({1050, INT32_MAX, INT32_MAX, 0, 0, INT32_MIN, INT32_MAX, 5, 0, 0, INT32_MAX});
  const TrackCell& cell = grid.at(22);
  EXPECT_EQ(cell.value1, -5);     // low 16 bits of 2147483647 * 10 + 5
  EXPECT_EQ(cell.value4, -4);     // low 16 bits of -2147483648 * 10 + 2147483647 * 4
  EXPECT_EQ(cell.signalTime, 0);  // sx is not 2
  // The mark is the low byte of INT32_MAX * 30 + INT32_MAX * 10 + 1. INT32_MAX is 255 modulo 256,
  // so this is -40 + 1 = -39, that is 217.
  EXPECT_EQ(grid.at(20).approachMark, 217);
}

TEST_F(SignalTest, UnallocatedGridIsARuntimeFailure) {
  TrackGrid empty;
  int32_t tempo = 0;
  // With no cells allocated, the call throws instead of setting a fault code.
  EXPECT_THROW(memo_segnale(empty, faultCode, 1050, 2, 0, 0, 0, 0, 0, 0, 0, 0, tempo), RuntimeFailure);
}

}  // namespace
