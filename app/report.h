// What a compile tells its user: the diagnostics on standard error, in the
// form compilers use, and the summary (one plain line or one JSON object).
#ifndef SCENGEN_APP_REPORT_H_
#define SCENGEN_APP_REPORT_H_

#include <ostream>
#include <string>
#include <vector>

#include "compiler/diagnostics.h"

// Writes each diagnostic as "FILE:LINE: fault N: message", then the record's
// line and a caret under the field concerned; faults without a place in a
// file as "scengen: fault N at metre M: message".
void printDiagnostics(std::ostream& out, const Diagnostics& diagnostics);

// `text` as a JSON string literal, quotes included.
std::string jsonString(const std::string& text);

// The diagnostics as a JSON array of objects with code, position, file,
// line and message.
std::string diagnosticsJson(const Diagnostics& diagnostics);

#endif  // SCENGEN_APP_REPORT_H_
