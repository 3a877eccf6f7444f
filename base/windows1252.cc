/*
 * Converts text between Windows-1252 bytes and UTF-8, and offers lower-casing and substring tests
 * on either form. A byte decodes through codePointOfByte and appendUtf8. Encoding runs the other
 * way: decodeUtf8 reads one character at a time and byteOfCodePoint finds its byte, and
 * firstUnencodable walks the text the same way to report what stopped it. A byte from 80 to 9F
 * goes through the 32-entry table in both directions; every other byte is its own code point.
 */
#include "base/windows1252.h"

#include <array>

namespace {

// Unicode code points of the bytes 80 to 9F; the undefined five map to
// themselves.
constexpr std::array<uint16_t, 32> kHighControls = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

uint32_t codePointOfByte(uint8_t byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

// The reverse of codePointOfByte. A code point below 80 or from A0 to FF is its own byte; any
// other is looked for among the table's 32 entries, so a code point outside both gives nullopt.
std::optional<uint8_t> byteOfCodePoint(uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<uint8_t>(cp);
  for (size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == cp) return static_cast<uint8_t>(0x80 + i);
  return std::nullopt;
}

// Writes at most three bytes, which suffices because codePointOfByte never yields more than FFFF.
// Example: E9 is below 800, so it becomes C0|3 = C3, then 80|29 = A9.
void appendUtf8(std::string* out, uint32_t cp) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

// pos must be below s.size(). A failed decode always consumes one byte, and its third field
// carries the lead's announced length capped at the bytes left.
Utf8Character decodeUtf8(std::string_view s, size_t pos) {
  uint8_t lead = static_cast<uint8_t>(s[pos]);
  if (lead < 0x80) return {lead, 1, 1};
  const size_t announced = std::min<size_t>((lead & 0xE0) == 0xC0   ? 2
                                            : (lead & 0xF0) == 0xE0 ? 3
                                            : (lead & 0xF8) == 0xF0 ? 4
                                                                    : 1,
                                            s.size() - pos);
  const Utf8Character none{std::nullopt, 1, announced};
  size_t extra;
  uint32_t cp;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  } else {
    return none;
  }
  // A character cut off at the end fails: with size 3, pos 1 and extra 2, 1 + 2 >= 3.
  if (pos + extra >= s.size()) return none;
  for (size_t i = 1; i <= extra; ++i) {
    uint8_t b = static_cast<uint8_t>(s[pos + i]);
    if ((b & 0xC0) != 0x80) return none;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms and surrogates are malformed.
  static constexpr uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
  // Example: C0 80 decodes to 0, below the minimum of 80 for two bytes, so it is refused.
  if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return none;
  return {cp, extra + 1, extra + 1};
}

std::string decodeWindows1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) appendUtf8(&out, codePointOfByte(static_cast<uint8_t>(c)));
  return out;
}

// Fails as a whole, rather than skipping, on the first malformed sequence or code point without a
// byte.
std::optional<std::string> encodeWindows1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t pos = 0; pos < utf8.size();) {
    const Utf8Character c = decodeUtf8(utf8, pos);
    if (!c.codePoint) return std::nullopt;
    std::optional<uint8_t> byte = byteOfCodePoint(*c.codePoint);
    if (!byte) return std::nullopt;
    out.push_back(static_cast<char>(*byte));
    pos += c.length;
  }
  return out;
}

// Returns the bytes of the first character without a byte, a fixed message for malformed UTF-8, or
// an empty string when everything encodes.
std::string firstUnencodable(std::string_view utf8) {
  for (size_t pos = 0; pos < utf8.size();) {
    const Utf8Character c = decodeUtf8(utf8, pos);
    if (!c.codePoint) return "invalid UTF-8 byte sequence";
    if (!byteOfCodePoint(*c.codePoint)) return std::string(utf8.substr(pos, c.length));
    pos += c.length;
  }
  return "";
}

std::string lowerWindows1252(std::string_view bytes) {
  std::string out(bytes);
  for (char& c : out) {
    uint8_t b = static_cast<uint8_t>(c);
    // Besides A to Z, bytes C0 to DE except D7 move up by 20. 8A, 8C and 8E move up by 10, to 9A,
    // 9C and 9E, and 9F becomes FF.
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7))
      b = static_cast<uint8_t>(b + 0x20);
    else if (b == 0x8A || b == 0x8C || b == 0x8E)
      b = static_cast<uint8_t>(b + 0x10);
    else if (b == 0x9F)
      b = 0xFF;
    c = static_cast<char>(b);
  }
  return out;
}

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool containsExact(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

// Folds only ASCII letters. An empty word matches any text, including empty text, because the
// first start already has i equal to its size.
bool containsAnyCase(std::string_view text, std::string_view word) {
  // Called for every keyword test of every field: compare in place rather
  // than building lower-case copies.
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  if (word.size() > text.size()) return false;
  for (size_t start = 0; start + word.size() <= text.size(); ++start) {
    size_t i = 0;
    while (i < word.size() && lower(text[start + i]) == lower(word[i])) ++i;
    if (i == word.size()) return true;
  }
  return false;
}
