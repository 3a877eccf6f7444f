// What the two descriptions of a scenario said beside what they compiled
// to, for the page of `view` to show each item with the record that put it
// there and each fault and warning at its line.
#ifndef SCENGEN_PLOT_DESCRIPTION_DETAILS_H_
#define SCENGEN_PLOT_DESCRIPTION_DETAILS_H_

#include <string>

#include "compiler/diagnostics.h"
#include "compiler/lint.h"

// The faults and warnings with their places, and every record with its line.
struct DescriptionDetails {
  std::string lineFile, trainFile;  // as given
  Diagnostics diagnostics;
  LintWarnings warnings;
  DescriptionRecords lineRecords, trainRecords;
  bool gridMissing = false;  // the compile stopped before the route length
};

#endif  // SCENGEN_PLOT_DESCRIPTION_DETAILS_H_
