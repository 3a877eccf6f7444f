#include "compiler/fault_recovery.h"

#include <set>
#include <tuple>

#include "compiler/compiler.h"
#include "compiler/description_source.h"
#include "compiler/fault_catalogue.h"

namespace {

using FaultKey = std::tuple<int32_t, std::string, int>;

// Replaces the bytes of line `line` (1-based; CR LF, LF or CR ends a line)
// with blanks, so that every other line keeps its number and its bytes.
void blankLine(std::string& text, int line) {
  int current = 1;
  size_t i = 0;
  while (i < text.size() && current < line) {
    if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      ++current;
    } else if (text[i] == '\n') {
      ++current;
    }
    ++i;
  }
  for (; i < text.size() && text[i] != '\r' && text[i] != '\n'; ++i) text[i] = ' ';
}

// Whether a fault ended the reading of its file at its line, so that
// blanking the line lets the reading go on past it.
bool stoppedAtLine(const Diagnostic& d) {
  if (d.line <= 0 || d.file.empty()) return false;
  const FaultInfo* fault = findFault(d.code);
  if (fault == nullptr || fault->next == FaultFollowUp::GoOn) return false;
  // Without its route length the line has no grid: nothing after it compiles.
  return d.code != kFaultRouteLength;
}

}  // namespace

Diagnostics findFurtherFaults(const RecoveryInput& input, const Diagnostics& recorded, int maxRounds) {
  std::string texts[2] = {std::string(input.lineText), std::string(input.trainText)};
  std::set<FaultKey> seen;
  for (const Diagnostic& d : recorded) seen.insert({d.code, d.file, d.line});
  std::set<std::pair<int, int>> blanked;  // (file: 0 line, 1 train; line)
  Diagnostics further;
  Diagnostics last = recorded;
  for (int round = 0; round < maxRounds; ++round) {
    bool blankedMore = false;
    for (const Diagnostic& d : last) {
      if (!stoppedAtLine(d)) continue;
      const int file = d.file == input.lineFile ? 0 : d.file == input.trainFile ? 1 : -1;
      if (file < 0 || !blanked.insert({file, d.line}).second) continue;
      blankLine(texts[file], d.line);
      blankedMore = true;
    }
    if (!blankedMore) break;

    ScenarioState state;
    state.routeName = input.routeName;
    state.trainName = input.trainName;
    state.writeLineData = 1;
    MemoryDescription line(input.lineFile, texts[0]);
    MemoryDescription train(input.trainFile, texts[1]);
    memorizza_dati(state, line, train);
    for (Diagnostic& d : state.diagnostics) {
      if (d.carriedOver || !seen.insert({d.code, d.file, d.line}).second) continue;
      Diagnostic found = d;
      found.further = true;
      further.push_back(std::move(found));
    }
    last = std::move(state.diagnostics);
  }
  return further;
}
