// Microbenchmarks of the compiler: the field reader, the line compiler and
// the train compiler, on synthetic scenarios of 100,000 and 1,000,000 m.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "bench/bench_fixtures.h"
#include "compiler/description_source.h"
#include "compiler/field_reader.h"
#include "compiler/line_compiler.h"
#include "compiler/train_compiler.h"

namespace {

constexpr int32_t kShort = 100000;
constexpr int32_t kLong = 1000000;

// Both description files of the longest route read as text fields only: the
// reader's own speed, in bytes of description per second.
void BM_FieldReaderText(benchmark::State& state) {
  const SyntheticScenario& scenario = syntheticScenario(kLong);
  const std::string text = scenario.lineText + scenario.trainText;
  size_t fields = 0;
  for (auto _ : state) {
    FieldReader reader(text);
    while (!reader.atEnd()) {
      std::string_view field = reader.readText();
      benchmark::DoNotOptimize(field);
      ++fields;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["fields"] = benchmark::Counter(static_cast<double>(fields), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FieldReaderText);

// The values of every signal record of the longest route read as 32-bit
// number fields: the reader's number path.
void BM_FieldReaderNumbers(benchmark::State& state) {
  const std::string& train = syntheticScenario(kLong).trainText;
  std::string numbers;
  const std::string_view keyword = "segnale,";
  for (size_t at = train.find(keyword); at != std::string::npos; at = train.find(keyword, at)) {
    size_t end = train.find('\n', at);
    numbers.append(train, at + keyword.size(), end + 1 - at - keyword.size());
    at = end;
  }
  for (auto _ : state) {
    FieldReader reader(numbers);
    int64_t sum = 0;
    while (!reader.atEnd()) sum += reader.readLong();
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(numbers.size()));
}
BENCHMARK(BM_FieldReaderNumbers);

// The line compiler from the file's bytes to the grid, the record and the
// whole plan (its allocation included), as a run does it.
void BM_LineCompile(benchmark::State& state) {
  const int32_t length = static_cast<int32_t>(state.range(0));
  const std::string& text = syntheticScenario(length).lineText;
  for (auto _ : state) {
    ScenarioState s = freshState();
    MemoryDescription line("line", text);
    int32_t nextBoardEntry = 0;
    compileLineFile(s, line, nextBoardEntry);
    benchmark::DoNotOptimize(s.plan.runs.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LineCompile)->ArgName("route_m")->Arg(kShort)->Arg(kLong)->Unit(benchmark::kMillisecond);

// The train compiler on a grid that the line compiler has filled; copying
// that grid for each iteration is not timed.
void BM_TrainCompile(benchmark::State& state) {
  const int32_t length = static_cast<int32_t>(state.range(0));
  int32_t nextBoardEntry = 0;
  const ScenarioState& compiled = lineCompiled(length, &nextBoardEntry);
  const std::string& text = syntheticScenario(length).trainText;
  for (auto _ : state) {
    state.PauseTiming();
    ScenarioState s = compiled;
    state.ResumeTiming();
    MemoryDescription train("train", text);
    compileTrainFile(s, train, nextBoardEntry);
    benchmark::DoNotOptimize(s.grid.cells.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TrainCompile)->ArgName("route_m")->Arg(kShort)->Arg(kLong)->Unit(benchmark::kMillisecond);

}  // namespace
