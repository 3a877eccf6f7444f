/*
 * Builds a JSON string literal byte by byte, escaping quote, backslash and control characters, and
 * passing every other byte, UTF-8 included, through as it is.
 */
#include "base/json_string.h"

#include <cstdio>

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for control characters below 0x20.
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
