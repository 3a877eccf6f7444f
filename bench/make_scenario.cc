// scengen_make_scenario LENGTH DIR: writes the synthetic scenario of a route
// of LENGTH metres into DIR as Synthetic_linea.txt and "Synthetic_B 1-.txt",
// the two files that `scengen compile` takes, and prints its record counts.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "bench/synthetic_scenario.h"

namespace {

// Truncates any existing file; the stream is tested after close, so a failed final flush also
// returns false.
bool writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: scengen_make_scenario LENGTH DIR\n";
    return 1;
  }
  char* end = nullptr;
  // `end` is left at the first unparsed character: "25000" leaves it on the terminator, while
  // "25000m" leaves it on 'm' and is rejected below.
  long length = std::strtol(argv[1], &end, 10);
  // Same bounds that makeSyntheticScenario asserts, so they must be checked before the call. For
  // example, 25500 fails the multiple-of-1000 test.
  if (*end != '\0' || length < kSyntheticMinLength || length > kSyntheticMaxLength || length % 1000 != 0) {
    std::cerr << "scengen_make_scenario: LENGTH must be a multiple of 1000 from " << kSyntheticMinLength << " to "
              << kSyntheticMaxLength << "\n";
    return 1;
  }
  const SyntheticScenario scenario = makeSyntheticScenario(static_cast<int32_t>(length));
  const std::string dir = argv[2];
  const std::string route = kSyntheticRoute, train = kSyntheticTrain;
  // Names are built from kSyntheticRoute and kSyntheticTrain, the same names freshState puts in
  // the state. The second write is skipped when the first fails.
  if (!writeFile(dir + "/" + route + "_linea.txt", scenario.lineText) ||
      !writeFile(dir + "/" + route + "_" + train + "-.txt", scenario.trainText)) {
    std::cerr << "scengen_make_scenario: cannot write into " << dir << "\n";
    return 1;
  }
  const SyntheticCounts& c = scenario.counts;
  // One line of name-value pairs, the record counts followed by the byte sizes of both texts.
  std::cout << "curves " << c.curves << " gradients " << c.gradients << " mountains " << c.mountains << " speed_boards "
            << c.speedBoards << " indication_boards " << c.indicationBoards << " speed_limits " << c.speedLimits
            << " adhesions " << c.adhesions << " stations " << c.stations << " slowdowns " << c.slowdowns << " signals "
            << c.signals << " total " << c.total() << " line_bytes " << scenario.lineText.size() << " train_bytes "
            << scenario.trainText.size() << "\n";
  return 0;
}
