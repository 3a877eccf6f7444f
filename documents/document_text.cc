/*
 * Turns a document's UTF-8 source into Windows-1252 lines for the embedded tables, refusing the
 * whole text at the first problem. documentLines counts the lines first, so an oversized text is
 * refused before any conversion. It then splits the text on LF and hands each line to lineBytes,
 * which decodes and encodes one character at a time.
 */
#include "documents/document_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "base/windows1252.h"

namespace {

// Writes each byte as two-digit hex, separated by spaces: the bytes 0xC3 0x28 give "0xC3 0x28".
std::string hexBytes(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%s0x%02X", out.empty() ? "" : " ", static_cast<uint8_t>(c));
    out += buffer;
  }
  return out;
}

// Converts one UTF-8 line to Windows-1252, character by character, so that a
// refusal can name the character and its column.
std::optional<std::string> lineBytes(std::string_view line, std::string* why) {
  std::string out;
  size_t column = 1;
  // column counts characters, not bytes: it rises once per character while pos moves by the
  // sequence length.
  for (size_t pos = 0; pos < line.size(); ++column) {
    const Utf8Character c = decodeUtf8(line, pos);
    const std::optional<uint32_t> cp = c.codePoint;
    if (!cp) {
      *why = "column " + std::to_string(column) + ": invalid UTF-8 (" + hexBytes(line.substr(pos, c.announced)) + ")";
      return std::nullopt;
    }
    const size_t length = c.length;
    std::string_view sequence = line.substr(pos, length);
    // The writer adds CR LF after every line, so a CR kept here would reach the output as CR CR
    // LF.
    if (*cp == '\r') {
      *why = "column " + std::to_string(column) +
             ": a carriage return; keep LF line ends only, the writer ends every line with CR LF";
      return std::nullopt;
    }
    std::optional<std::string> byte = encodeWindows1252(sequence);
    if (!byte) {
      char name[16];
      std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(*cp));
      *why = "column " + std::to_string(column) + ": the character '" + std::string(sequence) + "' (" + name +
             ") has no Windows-1252 byte";
      return std::nullopt;
    }
    out += *byte;
    pos += length;
  }
  return out;
}

}  // namespace

std::optional<std::vector<std::string>> documentLines(std::string_view utf8, DocumentTextError* error) {
  // The text a, LF, b has one LF plus an unterminated last line, so 2 lines; a, LF alone is 1.
  size_t lineCount = static_cast<size_t>(std::count(utf8.begin(), utf8.end(), '\n'));
  if (!utf8.empty() && utf8.back() != '\n') ++lineCount;
  if (lineCount > kMaxDocumentLines) {
    *error = {0, std::to_string(lineCount) + " lines; a document holds at most " + std::to_string(kMaxDocumentLines)};
    return std::nullopt;
  }
  std::vector<std::string> lines;
  lines.reserve(lineCount);
  for (size_t start = 0; start < utf8.size();) {
    size_t end = std::min(utf8.find('\n', start), utf8.size());
    int number = static_cast<int>(lines.size()) + 1;
    std::string why;
    std::optional<std::string> bytes = lineBytes(utf8.substr(start, end - start), &why);
    if (!bytes) {
      *error = {number, why};
      return std::nullopt;
    }
    // Compared after conversion, since the writer compares the stored bytes exactly.
    if (*bytes == kEndMarker) {
      *error = {number, "the line is the end marker \"" + std::string(kEndMarker) + "\", where the writer would stop"};
      return std::nullopt;
    }
    lines.push_back(std::move(*bytes));
    // After a final LF, start equals the size, so no empty trailing line is added.
    start = end + 1;
  }
  return lines;
}
