// The write procedure that every document shares: the lines of its table, up
// to the end marker, each followed by CR LF, into a file replaced whole.
#ifndef SCENGEN_DOCUMENTS_DOCUMENT_WRITER_H_
#define SCENGEN_DOCUMENTS_DOCUMENT_WRITER_H_

#include <span>
#include <string>
#include <string_view>

#include "app/byte_sink.h"
#include "app/platform.h"

// Writes every element of `table` before the first one equal to the end
// marker (exact comparison), as stored, followed by CR LF. Elements after the
// marker are never looked at. The lines are Windows-1252 bytes already.
// REQUIRES: `table` holds the end marker within its first 1001 elements.
void writeDocumentLines(std::span<const std::string_view> table, ByteSink& sink);

// Adds the file at `path` to `files` and writes the document of `table` into
// it; the file replaces the earlier one whole when `files` is committed (the
// replace rule: a file is always either the old one or the new one). Throws
// FileError.
void writeDocument(ReplacedFileSet& files, const std::string& path, std::span<const std::string_view> table);

#endif  // SCENGEN_DOCUMENTS_DOCUMENT_WRITER_H_
