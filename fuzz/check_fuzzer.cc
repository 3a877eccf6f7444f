// Fuzz target: the check pass behind a compile's warnings, over the same
// input as the compile target (LINE, then optionally 0x1E and TRAIN): the
// warnings of both descriptions, the line's facts handed to the train's
// checks, and the faults found past the compile's first. Anything that
// escapes, any sanitizer report, a hang (libFuzzer's -timeout) and any
// broken invariant below is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "app/report.h"
#include "compiler/compiler.h"
#include "compiler/description_source.h"
#include "compiler/fault_recovery.h"
#include "compiler/lint.h"

namespace {

constexpr char kPartSeparator = '\x1e';

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "check fuzzer: %s\n", what);
  std::abort();
}

// Lines of `text` as the reader counts them (CR LF, LF and CR end a line).
int lineCount(std::string_view text) {
  int lines = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    if (text[i] == '\r' || text[i] == '\n') ++lines;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view lineText = input, trainText;
  if (size_t cut = lineText.find(kPartSeparator); cut != std::string_view::npos) {
    trainText = lineText.substr(cut + 1);
    lineText = lineText.substr(0, cut);
    if (size_t end = trainText.find(kPartSeparator); end != std::string_view::npos)
      trainText = trainText.substr(0, end);
  }

  LineFacts facts;
  LintWarnings warnings = lintLineDescription("line.txt", lineText, &facts);
  LintWarnings trainWarnings = lintTrainDescription("train.txt", trainText, facts);
  for (const LintWarning& w : warnings)
    require(w.file == "line.txt" && w.line >= 1 && w.line <= lineCount(lineText), "a line warning without its place");
  for (const LintWarning& w : trainWarnings)
    require(w.file == "train.txt" && w.line >= 1 && w.line <= lineCount(trainText),
            "a train warning without its place");
  warnings.insert(warnings.end(), trainWarnings.begin(), trainWarnings.end());
  for (const LintWarning& w : warnings) require(w.column >= 1 && !w.message.empty(), "an empty warning");

  ScenarioState state;
  state.routeName = std::string(1, 'R');  // not = "R": GCC 12 warns falsely (-Wrestrict) there
  state.trainName = std::string(1, 'T');
  state.writeLineData = 1;
  MemoryDescription line("line.txt", std::string(lineText));
  MemoryDescription train("train.txt", std::string(trainText));
  memorizza_dati(state, line, train);
  const Diagnostics further =
      findFurtherFaults({"R", "T", "line.txt", "train.txt", lineText, trainText}, state.diagnostics);
  for (const Diagnostic& d : further) {
    require(d.further && d.code > 0, "a further fault not marked as one");
    for (const Diagnostic& recorded : state.diagnostics)
      require(recorded.code != d.code || recorded.file != d.file || recorded.line != d.line,
              "a further fault that the compile had recorded");
  }

  // What the user is shown must be printable whatever the input held.
  Diagnostics all = state.diagnostics;
  all.insert(all.end(), further.begin(), further.end());
  std::ostringstream shown;
  printReport(shown, all, warnings);
  shown << diagnosticsJson(all) << warningsJson(warnings);
  return 0;
}
