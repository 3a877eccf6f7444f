// The embedded documents' source form and their table form. A document is
// kept in the source tree as a UTF-8 text file, one document line per file
// line; the build turns it into a table of Windows-1252 lines closed by the
// end marker, which is what the writers write from.
#ifndef SCENGEN_DOCUMENTS_DOCUMENT_TEXT_H_
#define SCENGEN_DOCUMENTS_DOCUMENT_TEXT_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The element that follows the last line of every document table. It is not
// part of the document and is never written.
inline constexpr std::string_view kEndMarker = "riferimento fine del file";

// A table holds at most this many document lines, plus the end marker.
inline constexpr size_t kMaxDocumentLines = 1000;

// Why a document's source text cannot be embedded.
struct DocumentTextError {
  int line = 0;         // 1-based line of the source text; 0 for the whole text
  std::string message;  // what is wrong, in words
};

// Splits the UTF-8 source text of a document into its lines, each converted
// to Windows-1252 bytes, without line ends. Every other byte is kept as it
// is: leading, inner and trailing blanks, and empty lines.
// A final LF ends the last line, a last line without LF counts all the same, and an empty text has no lines.
// Returns nullopt and fills `error` when the text has more than
// kMaxDocumentLines lines, holds a CR (the writer adds CR LF itself), a line
// equal to the end marker (the writer would stop there), invalid UTF-8, or a
// character that has no Windows-1252 byte.
std::optional<std::vector<std::string>> documentLines(std::string_view utf8, DocumentTextError* error);

#endif  // SCENGEN_DOCUMENTS_DOCUMENT_TEXT_H_
