#include "documents/document_writer.h"

#include <cassert>

#include "documents/document_text.h"

void writeDocumentLines(std::span<const std::string_view> table, ByteSink& sink) {
  for (size_t index = 0; index < table.size(); ++index) {
    std::string_view line = table[index];
    if (line == kEndMarker) return;
    // Invariant: a table holds at most kMaxDocumentLines lines before its marker.
    assert(index < kMaxDocumentLines);
    sink.write(line);
    sink.write("\r\n");
  }
  assert(false && "a document table without its end marker");
}
