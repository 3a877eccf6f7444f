#include "app/report.h"

#include <cstdio>

namespace {

// Long lines are shown cut around the field, so that a caret stays readable.
constexpr size_t kShownWidth = 160;

// The number of terminal columns of UTF-8 text: one per character.
size_t columnsOf(const std::string& text, size_t bytes) {
  size_t columns = 0;
  for (size_t i = 0; i < bytes && i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++columns;
  return columns;
}

}  // namespace

void printDiagnostics(std::ostream& out, const Diagnostics& diagnostics) {
  for (const Diagnostic& d : diagnostics) {
    if (d.file.empty() || d.line == 0) {
      if (!d.file.empty()) out << d.file << ": ";
      else out << "scengen: ";
      out << "fault " << d.code;
      if (d.hasPosition) out << " at metre " << d.position;
      out << ": " << d.message << "\n";
      continue;
    }
    out << d.file << ":" << d.line << ": fault " << d.code << ": " << d.message;
    if (d.hasPosition) out << " (position " << d.position << " m)";
    out << "\n";
    std::string text = d.lineText;
    size_t caretByte = d.column > 0 ? static_cast<size_t>(d.column - 1) : 0;
    // lineText is UTF-8 decoded from Windows-1252; the column counts bytes of
    // the file, which are characters of the line.
    size_t start = 0;
    size_t caretColumn = caretByte;
    std::string shown;
    {
      // Convert the character column into a byte offset of the UTF-8 line.
      size_t chars = 0, byteOffset = 0;
      while (byteOffset < text.size() && chars < caretByte) {
        ++byteOffset;
        while (byteOffset < text.size() && (static_cast<unsigned char>(text[byteOffset]) & 0xC0) == 0x80)
          ++byteOffset;
        ++chars;
      }
      if (byteOffset > kShownWidth / 2) start = byteOffset - kShownWidth / 2;
      while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) ++start;
      shown = text.substr(start, kShownWidth);
      caretColumn = columnsOf(text, byteOffset) - columnsOf(text, start);
    }
    out << "    " << (start > 0 ? "..." : "") << shown << (start + kShownWidth < text.size() ? "..." : "") << "\n";
    out << "    " << (start > 0 ? "   " : "") << std::string(caretColumn, ' ') << "^\n";
  }
}

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (u < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", u);
          out += buffer;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string diagnosticsJson(const Diagnostics& diagnostics) {
  std::string out = "[";
  for (size_t i = 0; i < diagnostics.size(); ++i) {
    const Diagnostic& d = diagnostics[i];
    if (i > 0) out += ",";
    out += "{\"code\":" + std::to_string(d.code);
    out += ",\"position\":" + (d.hasPosition ? std::to_string(d.position) : std::string("null"));
    out += ",\"file\":" + (d.file.empty() ? std::string("null") : jsonString(d.file));
    out += ",\"line\":" + (d.line > 0 ? std::to_string(d.line) : std::string("null"));
    out += ",\"message\":" + jsonString(d.message) + "}";
  }
  return out + "]";
}
