// Compiled synthetic scenarios shared by the microbenchmarks, built once per
// route length and kept for the whole benchmark run.
#ifndef SCENGEN_BENCH_BENCH_FIXTURES_H_
#define SCENGEN_BENCH_BENCH_FIXTURES_H_

#include <cstdint>
#include <string>

#include "base/byte_sink.h"
#include "bench/synthetic_scenario.h"
#include "compiler/scenario_state.h"

// The synthetic scenario of a route of `routeLength` metres.
const SyntheticScenario& syntheticScenario(int32_t routeLength);

// A state ready for the compiler: names set, record reset, faultCode 0, the
// plan asked for.
ScenarioState freshState();

// The state after the line compiler alone, without the plan (the train
// compiler never uses it). `nextBoardEntry` receives what the train compiler
// needs.
const ScenarioState& lineCompiled(int32_t routeLength, int32_t* nextBoardEntry);

// The state after both compilers, before the placement pass.
const ScenarioState& trainCompiled(int32_t routeLength);

// The state after the whole finishing sequence up to the binary files: the
// plan, the placement pass and the header step included.
const ScenarioState& finished(int32_t routeLength);

// A sink that only counts what it is given.
class CountingSink : public ByteSink {
 public:
  void write(std::string_view bytes) override { count += bytes.size(); }
  // Takes positioned writes, as the run's files do, so that the writers
  // take the same path as in a run.
  bool canWriteAt() const override { return true; }
  void writeAt(uint64_t, std::string_view bytes) override { count += bytes.size(); }
  size_t count = 0;
};

#endif  // SCENGEN_BENCH_BENCH_FIXTURES_H_
