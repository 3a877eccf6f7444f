// Microbenchmarks of the finishing stages: the placement pass and each of
// the three binary writers, on synthetic scenarios of 100,000 and
// 1,000,000 m. The writers write into a sink that only counts bytes, so the
// figures are the encoding alone; the file system's share is in the
// whole-run benchmark.
#include <benchmark/benchmark.h>

#include "bench/bench_fixtures.h"
#include "output/binary_writers.h"
#include "output/placement_pass.h"

namespace {

constexpr int32_t kShort = 100000;
constexpr int32_t kLong = 1000000;

// The pass over a compiled grid; copying the grid for each iteration is not
// timed.
void BM_PlacementPass(benchmark::State& state) {
  const ScenarioState& compiled = trainCompiled(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    ScenarioState s = compiled;
    state.ResumeTiming();
    runPlacementPass(s);
    benchmark::DoNotOptimize(s.grid.cells.data());
  }
  state.counters["cells"] = static_cast<double>(compiled.grid.cellCount + 1);
}
BENCHMARK(BM_PlacementPass)->ArgName("route_m")->Arg(kShort)->Arg(kLong)->Unit(benchmark::kMicrosecond);

void BM_WriteLineData(benchmark::State& state) {
  const ScenarioState& s = finished(static_cast<int32_t>(state.range(0)));
  size_t bytes = 0;
  for (auto _ : state) {
    CountingSink sink;
    writeLineDataFile(s.plan, sink);
    bytes = sink.count;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
// Wall-clock time: a long file is encoded on a second thread, which the
// processor time of this one does not see.
BENCHMARK(BM_WriteLineData)->ArgName("route_m")->Arg(kShort)->Arg(kLong)->UseRealTime()->Unit(benchmark::kMillisecond);

// The plan's recurrence alone, a batch at a time, as the line data writer
// replays it: the part of that writer no faster encoding can remove.
void BM_PlanReplay(benchmark::State& state) {
  const ScenarioState& s = finished(static_cast<int32_t>(state.range(0)));
  double xs[1024], ys[1024];
  for (auto _ : state) {
    PlanCursor cursor(s.plan);
    while (cursor.next(xs, ys, 1024) != 0) benchmark::ClobberMemory();
  }
  state.counters["points"] = static_cast<double>(s.plan.computedEnd - 2);
}
BENCHMARK(BM_PlanReplay)->ArgName("route_m")->Arg(kShort)->Arg(kLong)->Unit(benchmark::kMillisecond);

void BM_WriteScenarioData(benchmark::State& state) {
  const ScenarioState& s = finished(kLong);
  size_t bytes = 0;
  for (auto _ : state) {
    CountingSink sink;
    writeScenarioDataFile(s.record, sink);
    bytes = sink.count;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_WriteScenarioData);

void BM_WriteTrackData(benchmark::State& state) {
  const ScenarioState& s = finished(static_cast<int32_t>(state.range(0)));
  size_t bytes = 0;
  for (auto _ : state) {
    CountingSink sink;
    writeTrackDataFile(s.grid, sink);
    bytes = sink.count;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_WriteTrackData)->ArgName("route_m")->Arg(kShort)->Arg(kLong)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
