// Warnings for the two description files: what compiles without a fault but
// is almost always a mistake. A separate, read-only pass over the files'
// bytes: it reads them with the compilers' FieldReader, the same comment
// skips and the same keyword tests, and changes nothing, so that asking for
// warnings can never change what a compile writes.
//
// What it reports:
// - a field that is read as a keyword field but matches no keyword and is no
//   comment (a misspelt keyword, a keyword in the wrong case or section, a
//   value left over after a record);
// - records of one kind out of ascending order (and overlapping curves);
// - two records of one profile in one 50-metre cell;
// - a station name or board text that holds characters beyond ASCII, which
//   the compiler reads as Windows-1252;
// - a train description without "[generale]", which compiles as empty.
#ifndef SCENGEN_COMPILER_LINT_H_
#define SCENGEN_COMPILER_LINT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/description_grammar.h"

struct LintWarning {
  std::string file;      // as given
  int line = 0;          // 1-based
  int column = 0;        // 1-based, in bytes of the file's line
  std::string lineText;  // the line (UTF-8), for the caret display
  std::string message;   // what is likely wrong, in words
  std::string fix = "";  // what to do about it; "" when the message says it
};

using LintWarnings = std::vector<LintWarning>;

// A speed board of the line: where it stands and its speeds, km/h.
struct SpeedBoardFact {
  int32_t position;
  int32_t highest;  // of the six categories, both sides
  int32_t a, b, c;  // the left side's
};

// What the train description's checks need to know of the line.
struct LineFacts {
  std::optional<int32_t> routeLength;  // metres; none when the line gives none
  std::vector<SpeedBoardFact> speedBoards;
};

// One record as the pass read it, for tools that tell which record put what
// where. A keyword field that names two records gives two.
struct DescriptionRecord {
  RecordKind kind;
  std::string keyword;          // the keyword field as written, blanks trimmed, UTF-8 ("curvad3")
  int line = 0;                 // 1-based line of the keyword field
  std::vector<int32_t> values;  // the record's numbers, in file order
  std::string text;             // its text value (station name, board text), UTF-8; "" when none
  std::string lineText;         // the keyword field's line, UTF-8
};

using DescriptionRecords = std::vector<DescriptionRecord>;

// Warnings for a line description (`bytes` as in the file, Windows-1252);
// fills `facts`, when given, for the train description's checks, and
// appends every record read whole to `records`, when given. A read failure
// ends the pass quietly: the compiler reports it as a fault.
LintWarnings lintLineDescription(const std::string& file, std::string_view bytes, LineFacts* facts = nullptr,
                                 DescriptionRecords* records = nullptr);

// Warnings for a train description over the line `line`; records as above.
LintWarnings lintTrainDescription(const std::string& file, std::string_view bytes, const LineFacts& line = {},
                                  DescriptionRecords* records = nullptr);

#endif  // SCENGEN_COMPILER_LINT_H_
