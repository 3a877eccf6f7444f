// A synthetic scenario of any route length, for the benchmarks: a line
// description and a train description that compile without any fault, with
// record counts that grow with the route (a few thousand curves, gradients
// and signals at 1,000,000 m). The same length always gives the same bytes.
#ifndef SCENGEN_BENCH_SYNTHETIC_SCENARIO_H_
#define SCENGEN_BENCH_SYNTHETIC_SCENARIO_H_

#include <cstdint>
#include <string>

// Names that the two description files and the compiled files are built from.
inline constexpr char kSyntheticRoute[] = "Synthetic";
inline constexpr char kSyntheticTrain[] = "B 1";

// How many records of each kind a synthetic scenario holds.
struct SyntheticCounts {
  int curves = 0;
  int gradients = 0;
  int mountains = 0;
  int speedBoards = 0;
  int indicationBoards = 0;
  int speedLimits = 0;
  int adhesions = 0;
  int stations = 0;
  int slowdowns = 0;
  int signals = 0;

  int total() const {
    return curves + gradients + mountains + speedBoards + indicationBoards + speedLimits + adhesions + stations +
           slowdowns + signals;
  }
};

struct SyntheticScenario {
  std::string lineText;   // the line description, ASCII, CR LF line ends
  std::string trainText;  // the train description, ASCII, CR LF line ends
  SyntheticCounts counts;
};

// Smallest and largest route length, metres, that the generator accepts.
inline constexpr int32_t kSyntheticMinLength = 20000;
inline constexpr int32_t kSyntheticMaxLength = 1000000;

// Builds the scenario for a route of `routeLength` metres.
// REQUIRES: kSyntheticMinLength <= routeLength <= kSyntheticMaxLength and
// routeLength a multiple of 1000.
SyntheticScenario makeSyntheticScenario(int32_t routeLength);

#endif  // SCENGEN_BENCH_SYNTHETIC_SCENARIO_H_
