// Diagnostics: where and why each recorded fault arose, for the messages to
// scenario authors. faultCode / faultPosition keep only the last fault, as the
// system records it; the diagnostics keep every one, in order.
#ifndef SCENGEN_COMPILER_DIAGNOSTICS_H_
#define SCENGEN_COMPILER_DIAGNOSTICS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "compiler/field_reader.h"

// The place of one field in a description file.
struct FieldMark {
  int line = 0;    // 1-based; 0 when there is no place in a file
  int column = 0;  // 1-based
};

// The place of the field the reader read last.
inline FieldMark markOf(const FieldReader& reader) { return {reader.fieldLine(), reader.fieldColumn()}; }

struct Diagnostic {
  int32_t code = 0;
  int32_t position = 0;  // metres; meaningful when hasPosition
  bool hasPosition = false;
  std::string file;  // the description file, or "" for the placement pass
  int line = 0;      // 0 when not in a file
  int column = 0;
  std::string lineText;      // the record's line (UTF-8), for the caret display
  std::string message;       // what is wrong, in words
  bool carriedOver = false;  // a fault of an earlier record, recorded again at this one
  bool further = false;      // found by the check after the compile's own faults
};

using Diagnostics = std::vector<Diagnostic>;

#endif  // SCENGEN_COMPILER_DIAGNOSTICS_H_
