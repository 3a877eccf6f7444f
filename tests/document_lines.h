// The lines of an embedded document as the tests compare them: every line
// before the end marker, without line ends.
#ifndef SCENGEN_TESTS_DOCUMENT_LINES_H_
#define SCENGEN_TESTS_DOCUMENT_LINES_H_

#include <string>
#include <string_view>
#include <vector>

#include "documents/document_text.h"
#include "documents/embedded_documents.h"

inline std::vector<std::string> linesOf(EmbeddedDocument document) {
  std::vector<std::string> lines;
  for (std::string_view line : documentTable(document)) {
    if (line == kEndMarker) break;
    lines.emplace_back(line);
  }
  return lines;
}

#endif  // SCENGEN_TESTS_DOCUMENT_LINES_H_
