// Form1: the run object. It owns all run state and runs the sequence: the
// five documents, then the finishing sequence (reset, compiler, placement
// pass, header step, binary files).
#ifndef SCENGEN_APP_FORM1_H_
#define SCENGEN_APP_FORM1_H_

#include <cstdint>
#include <ostream>
#include <string>

#include "base/exit_status.h"
#include "base/platform.h"
#include "compiler/description_source.h"
#include "compiler/lint.h"
#include "compiler/scenario_state.h"

struct Form1 : ScenarioState {
  std::string fileFolder;  // every file of the run lies here; no trailing "/"
  std::string codeText;    // text the competition codes are summed from
};

// How a finishing sequence ended.
struct FinishOutcome {
  int32_t headerError = 0;   // 0, or 1250 / 1251 (no binary file written)
  bool gridMissing = false;  // the compile stopped before the route length:
                             // nothing to finish, no binary file written
};

// The run sequence with no arguments, into form.fileFolder, holding the
// folder's lock (FolderLock) from the first file to the last; when it must
// wait for the lock and `showWaitIndicator` is set, it says so on `err`.
// The three driver documents and the three binary files form one set,
// replaced together. Returns the exit status. Throws FileError when a file
// cannot be written or deleted; the description files are then gone too and
// the earlier six files stay as they were. Every file is written, read and
// deleted through `fileSystem`.
int Form_Load(FileSystem& fileSystem, Form1& form, std::ostream& err, bool showWaitIndicator);

// The finishing sequence memorizza_percorso(j), with the two description
// files taken from `line` and `train`; the binary files are added to
// `outputs`, to form.fileFolder, and replace the earlier ones when the caller
// commits `outputs`. Throws FileError.
FinishOutcome memorizza_percorso(Form1& form, int32_t j, DescriptionSource& line, DescriptionSource& train,
                                 ReplacedFileSet& outputs);

// The finishing sequence up to, not including, the binary files: reset,
// compiler, placement pass, header step. Writes nothing but what the
// description sources do.
FinishOutcome finishScenario(Form1& form, int32_t j, DescriptionSource& line, DescriptionSource& train);

// Adds the three binary files of a finished scenario, in form.fileFolder, to
// `outputs` and writes them (the line data file only when writeLineData is
// set). Throws FileError.
void writeBinaryFiles(const Form1& form, ReplacedFileSet& outputs);

// The end of every run that compiles: the faults and warnings on `err`, then
// the exit status of the outcome (2 after " Errore n. " for a header error,
// 3 for a recorded fault or no route length, 0 otherwise).
int reportOutcome(std::ostream& err, const FinishOutcome& outcome, int32_t faultCode, const Diagnostics& diagnostics,
                  const LintWarnings& warnings);

// The error report: " Errore n. " followed directly by `a`, and a line end,
// on `err`. Returns the exit status that ends the program (2).
int errore(std::ostream& err, const std::string& a);

#endif  // SCENGEN_APP_FORM1_H_
