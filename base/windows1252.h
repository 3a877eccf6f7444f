// Windows-1252 text: the one byte-per-character set of every file the system
// reads or writes. In memory, text is UTF-8; it is converted at the file.
#ifndef SCENGEN_BASE_WINDOWS1252_H_
#define SCENGEN_BASE_WINDOWS1252_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One character of UTF-8 text: its code point and its length in bytes. Where
// the bytes are no character (malformed, overlong, a surrogate, cut short)
// there is no code point and the length is 1, so that a reader steps over
// one byte.
struct Utf8Character {
  std::optional<uint32_t> codePoint;
  size_t length;
  size_t announced;  // the bytes its first byte announces, cut at the text's end: what a message shows
};
// The character of `text` that starts at byte `pos`. REQUIRES: pos < size.
Utf8Character decodeUtf8(std::string_view text, size_t pos);

// Decodes Windows-1252 bytes into UTF-8. The five bytes that the set leaves
// undefined (81, 8D, 8F, 90, 9D) decode to the control characters of the same
// value, so that every byte survives a round trip through encodeWindows1252.
std::string decodeWindows1252(std::string_view bytes);

// Encodes UTF-8 text as Windows-1252 bytes. Returns nullopt when the text is
// not valid UTF-8 or holds a character that has no Windows-1252 byte: such a
// character is an error, never a silent substitute.
std::optional<std::string> encodeWindows1252(std::string_view utf8);

// The first character of `utf8` that has no Windows-1252 byte (or the first
// invalid byte sequence), for messages; empty when everything encodes.
std::string firstUnencodable(std::string_view utf8);

// Lower case of Windows-1252 bytes: A-Z, the accented capitals C0-DE (but not
// D7, the multiplication sign), and the capitals 8A, 8C, 8E and 9F; every
// other byte is unchanged.
std::string lowerWindows1252(std::string_view bytes);

// The Windows-1252 code (0 to 255) of the byte at `index`.
inline uint8_t characterCode(std::string_view bytes, size_t index) { return static_cast<uint8_t>(bytes[index]); }

// ASCII-only lower case, enough for comparing with the system's keywords.
std::string lowerAscii(std::string_view text);

// Whether `text` contains `word`, in exact case.
bool containsExact(std::string_view text, std::string_view word);
// Whether `text` contains `word`, ignoring the case of ASCII letters (every
// keyword of the description files is ASCII).
bool containsAnyCase(std::string_view text, std::string_view word);

#endif  // SCENGEN_BASE_WINDOWS1252_H_
