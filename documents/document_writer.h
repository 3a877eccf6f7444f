// The write procedure that every document shares: the lines of its table, up
// to the end marker, each followed by CR LF.
#ifndef SCENGEN_DOCUMENTS_DOCUMENT_WRITER_H_
#define SCENGEN_DOCUMENTS_DOCUMENT_WRITER_H_

#include <span>
#include <string>
#include <string_view>

#include "base/byte_sink.h"

// Writes every element of `table` before the first one equal to the end
// marker (exact comparison), as stored, followed by CR LF. Elements after the
// marker are never looked at. The lines are Windows-1252 bytes already.
// REQUIRES: `table` holds the end marker within its first 1001 elements.
void writeDocumentLines(std::span<const std::string_view> table, ByteSink& sink);

#endif  // SCENGEN_DOCUMENTS_DOCUMENT_WRITER_H_
