// What a compile tells its user: the faults and warnings on standard error,
// in the form compilers use, and the summary (one plain line or one JSON
// object).
#ifndef SCENGEN_APP_REPORT_H_
#define SCENGEN_APP_REPORT_H_

#include <ostream>
#include <string>
#include <vector>

#include "compiler/diagnostics.h"
#include "compiler/lint.h"

// Writes each fault of a description file as "FILE:LINE: fault N: message",
// then the record's line and a caret under the field concerned, and a
// "note:" line with the rule behind the fault and a "fix:" line, both from
// the fault catalogue. A fault of the placement pass reads
// "placement pass: cell C (metre M): fault N: message"; any other fault
// without a place "FILE: fault N: ..." or "scengen: fault N: ...". When
// several faults were recorded, a last line says which one faultCode and
// faultPosition keep.
void printDiagnostics(std::ostream& out, const Diagnostics& diagnostics);

// Writes the warnings and the faults together, in file order (the faults'
// files first, by line), warnings as "FILE:LINE: warning: message" with the
// line and a caret; ends with the number of warnings when there are any.
void printReport(std::ostream& out, const Diagnostics& diagnostics, const LintWarnings& warnings);

// The line of a file with a caret under byte column `column` (1-based), both
// indented by four blanks; tabs are expanded so that the caret stays under
// the field, and a long line is cut around the field.
std::string caretDisplay(const std::string& lineText, int column);

// The diagnostics as a JSON array of objects with code, position, file,
// line, column, cell (placement pass faults), message, recorded (false for a
// fault found past the compile's own) and, from the fault catalogue, name,
// note and fix.
std::string diagnosticsJson(const Diagnostics& diagnostics);

// The warnings as a JSON array of objects with file, line, column and message.
std::string warningsJson(const LintWarnings& warnings);

#endif  // SCENGEN_APP_REPORT_H_
