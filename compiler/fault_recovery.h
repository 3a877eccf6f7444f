// Faults after the first. A compile stops reading a file at its first fault,
// as it must; an author would then need one round per fault. This check
// goes on past it the way a compiler's error recovery does: it compiles the
// two texts again in memory with the lines of the faults that stopped the
// reading blanked out, and keeps every fault that the earlier rounds did
// not find. It only reads: nothing it does reaches the files of the compile.
#ifndef SCENGEN_COMPILER_FAULT_RECOVERY_H_
#define SCENGEN_COMPILER_FAULT_RECOVERY_H_

#include <string>
#include <string_view>

#include "compiler/diagnostics.h"

struct RecoveryInput {
  std::string routeName, trainName;
  std::string lineFile, trainFile;  // display names, as the compile used them
  std::string_view lineText, trainText;
};

// At most this many further compiles: the check stays a bounded number of
// linear passes over the input.
constexpr int kMaxRecoveryRounds = 20;

// The faults found after those of `recorded` (the compile's own), each with
// `further` set, in the order found.
Diagnostics findFurtherFaults(const RecoveryInput& input, const Diagnostics& recorded,
                              int maxRounds = kMaxRecoveryRounds);

#endif  // SCENGEN_COMPILER_FAULT_RECOVERY_H_
