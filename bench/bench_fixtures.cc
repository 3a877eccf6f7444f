/*
 * Builds compiled synthetic scenarios on first request and keeps them for the rest of the process,
 * one per route length and stage, each stage in its own function-local static map. lineCompiled
 * starts from freshState without the plan. trainCompiled copies the cached line state and runs the
 * train compiler on that copy. finished compiles both files again from a fresh state through
 * memorizza_dati, then runs the placement pass and the header step. Any fault, or a failed header
 * step, ends the process with status 1.
 */
#include "bench/bench_fixtures.h"

#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>

#include "compiler/compiler.h"
#include "compiler/description_source.h"
#include "compiler/line_compiler.h"
#include "compiler/train_compiler.h"
#include "output/header_step.h"
#include "output/placement_pass.h"

namespace {

// Calls `make` only when `key` is absent; the object lives behind a unique_ptr in a map node, so
// the returned reference stays valid when later keys are added.
template <typename T, typename Make>
const T& cached(std::map<int32_t, std::unique_ptr<T>>& cache, int32_t key, Make make) {
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, std::make_unique<T>(make())).first;
  return *it->second;
}

// A benchmark of a faulty scenario would measure the wrong work.
void requireNoFault(const ScenarioState& state, const char* stage) {
  if (state.faultCode == 0) return;
  std::cerr << "bench: the synthetic scenario has fault " << state.faultCode << " at " << state.faultPosition
            << " m after " << stage << "\n";
  std::exit(1);
}

}  // namespace

const SyntheticScenario& syntheticScenario(int32_t routeLength) {
  static std::map<int32_t, std::unique_ptr<SyntheticScenario>> cache;
  return cached(cache, routeLength, [&] { return makeSyntheticScenario(routeLength); });
}

ScenarioState freshState() {
  ScenarioState state;
  state.routeName = kSyntheticRoute;
  state.trainName = kSyntheticTrain;
  // The plan is asked for here; lineCompiled turns it off, while finished keeps it.
  state.writeLineData = 1;
  resetScenarioRecord(state.record);
  state.record.entries[kRouteNameEntry].name = state.routeName;
  state.record.entries[kTrainNameEntry].name = state.trainName;
  return state;
}

const ScenarioState& lineCompiled(int32_t routeLength, int32_t* nextBoardEntry) {
  static std::map<int32_t, std::unique_ptr<ScenarioState>> cache;
  // The cache holds only the state, so the board entry that the line compiler returns is kept
  // here. It is filled inside the build lambda, and every call reads it back afterwards.
  static std::map<int32_t, int32_t> boards;
  const ScenarioState& state = cached(cache, routeLength, [&] {
    ScenarioState s = freshState();
    s.writeLineData = 0;
    MemoryDescription line("line", syntheticScenario(routeLength).lineText);
    int32_t next = 0;
    compileLineFile(s, line, next);
    boards[routeLength] = next;
    requireNoFault(s, "the line compiler");
    return s;
  });
  *nextBoardEntry = boards[routeLength];
  return state;
}

const ScenarioState& trainCompiled(int32_t routeLength) {
  static std::map<int32_t, std::unique_ptr<ScenarioState>> cache;
  return cached(cache, routeLength, [&] {
    int32_t next = 0;
    // Copies the cached line state, so the train compiler never changes what lineCompiled hands
    // out.
    ScenarioState s = lineCompiled(routeLength, &next);
    MemoryDescription train("train", syntheticScenario(routeLength).trainText);
    compileTrainFile(s, train, next);
    requireNoFault(s, "the train compiler");
    return s;
  });
}

const ScenarioState& finished(int32_t routeLength) {
  static std::map<int32_t, std::unique_ptr<ScenarioState>> cache;
  return cached(cache, routeLength, [&] {
    // Starts fresh rather than from lineCompiled, whose state was built without the plan, which
    // the finishing sequence needs.
    ScenarioState s = freshState();
    const SyntheticScenario& scenario = syntheticScenario(routeLength);
    MemoryDescription line("line", scenario.lineText), train("train", scenario.trainText);
    memorizza_dati(s, line, train);
    requireNoFault(s, "the compiler");
    runPlacementPass(s);
    requireNoFault(s, "the placement pass");
    // Receives the header step's text, which no caller uses.
    std::string codeText;
    if (runHeaderStep(s, codeText) != 0) {
      std::cerr << "bench: the synthetic scenario fails the header step\n";
      std::exit(1);
    }
    return s;
  });
}
