// An embedded document as the tests read it: its lines, or its bytes.
#ifndef SCENGEN_TESTS_DOCUMENT_LINES_H_
#define SCENGEN_TESTS_DOCUMENT_LINES_H_

#include <string>
#include <string_view>
#include <vector>

#include "base/byte_sink.h"
#include "documents/document_text.h"
#include "documents/document_writer.h"
#include "documents/embedded_documents.h"

// Every line before the end marker, without line ends.
inline std::vector<std::string> linesOf(EmbeddedDocument document) {
  std::vector<std::string> lines;
  for (std::string_view line : documentTable(document)) {
    if (line == kEndMarker) break;
    lines.emplace_back(line);
  }
  return lines;
}

// The bytes of an embedded document as its writer writes them into a file.
inline std::string documentBytes(EmbeddedDocument document) {
  StringSink sink;
  writeDocumentLines(documentTable(document), sink);
  return sink.data;
}

#endif  // SCENGEN_TESTS_DOCUMENT_LINES_H_
