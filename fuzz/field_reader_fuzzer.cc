// Fuzz target: the field reader over arbitrary bytes.
//
// The input is read as a description file. The first byte chooses the order
// of the read operations (text, 32-bit, 16-bit, 8-bit); the reader then reads
// until the end of the file or the first read failure, as the compilers do.
// Each number read is checked against an independent parse of the field it
// came from, each text field against the bytes it must be a slice of, and
// every field's place (line, column, line text) against the file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "compiler/field_reader.h"
#include "compiler/runtime_failure.h"

namespace {

[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "field reader fuzzer: %s\n", what);
  std::abort();
}

void require(bool condition, const char* what) {
  if (!condition) broken(what);
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// The number token that starts at `offset`: up to a blank, comma or line end.
std::string_view numberToken(std::string_view bytes, size_t offset) {
  size_t end = offset;
  while (end < bytes.size() && !isBlank(bytes[end]) && bytes[end] != ',' && !isLineEnd(bytes[end])) ++end;
  return bytes.substr(offset, end - offset);
}

// The value an independent reading of `token` gives, or false when it is not
// an optional sign followed by at least one digit and within [low, high]. An
// empty token is 0.
bool referenceValue(std::string_view token, int64_t low, int64_t high, int64_t* value) {
  *value = 0;
  if (token.empty()) return low <= 0 && 0 <= high;
  size_t i = 0;
  bool negative = false;
  if (token[0] == '+' || token[0] == '-') {
    negative = token[0] == '-';
    i = 1;
  }
  if (i == token.size()) return false;
  // Leading zeros do not change the value; more than 12 significant digits
  // are out of every target's range.
  while (i + 1 < token.size() && token[i] == '0') ++i;
  if (token.size() - i > 12) {
    for (; i < token.size(); ++i)
      if (token[i] < '0' || token[i] > '9') return false;
    return false;
  }
  int64_t v = 0;
  for (; i < token.size(); ++i) {
    if (token[i] < '0' || token[i] > '9') return false;
    v = v * 10 + (token[i] - '0');
  }
  *value = negative ? -v : v;
  return *value >= low && *value <= high;
}

// The 1-based line of byte `offset`, counting CR LF, LF and CR as line ends.
int lineOf(std::string_view bytes, size_t offset) {
  int line = 1;
  for (size_t i = 0; i < offset && i < bytes.size(); ++i) {
    if (bytes[i] == '\n' || (bytes[i] == '\r' && !(i + 1 < bytes.size() && bytes[i + 1] == '\n'))) ++line;
  }
  return line;
}

// `lineText` costs a scan from the start of the file, so only small files
// check the line text of every field.
void checkPlace(const FieldReader& reader, std::string_view bytes, bool withLine) {
  require(reader.fieldOffset() <= bytes.size(), "field offset beyond the file");
  require(reader.fieldLine() >= 1, "field line below 1");
  if (!withLine) return;
  std::string_view line = reader.lineText(reader.fieldLine());
  require(line.data() >= bytes.data() && line.data() + line.size() <= bytes.data() + bytes.size(),
          "line text outside the file");
  require(line.find_first_of("\r\n") == std::string_view::npos, "line text holds a line end");
  require(reader.fieldColumn() >= 1 && static_cast<size_t>(reader.fieldColumn()) <= line.size() + 1,
          "field column outside its line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t pattern = data[0];
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  FieldReader reader(bytes);
  // Only a small file can afford the quadratic line checks of every field.
  const bool checkLines = bytes.size() <= 1024;

  // Every read consumes at least one byte, so a reader that reads more
  // fields than the file has bytes is stuck.
  size_t reads = 0;
  for (;;) {
    const bool wasAtEnd = reader.atEnd();
    const int operation = (pattern >> (2 * (reads % 4))) & 3;
    ++reads;
    require(reads <= bytes.size() + 1, "the reader does not advance");
    try {
      if (operation == 0) {
        std::string_view field = reader.readText();
        require(!wasAtEnd, "a text field was read at the end of the file");
        require(field.data() >= bytes.data() && field.data() + field.size() <= bytes.data() + bytes.size(),
                "text field outside the file");
        require(field.find_first_of(",\r\n") == std::string_view::npos, "text field holds a delimiter");
        require(field.empty() || !isBlank(field[0]), "text field starts with a blank");
      } else {
        int64_t low = 0, high = 0, value = 0;
        if (operation == 1) {
          low = INT32_MIN, high = INT32_MAX, value = reader.readLong();
        } else if (operation == 2) {
          low = INT16_MIN, high = INT16_MAX, value = reader.readInt();
        } else {
          low = 0, high = 255, value = reader.readByte();
        }
        require(!wasAtEnd, "a number was read at the end of the file");
        int64_t expected = 0;
        std::string_view token = numberToken(bytes, reader.fieldOffset());
        require(referenceValue(token, low, high, &expected), "the reader accepted a field the reference refuses");
        require(value == expected, "the reader's value differs from the reference");
      }
    } catch (const RuntimeFailure& failure) {
      require(failure.line >= 1, "a read failure without a line");
      if (!wasAtEnd && operation != 0) {
        int64_t ignored = 0;
        int64_t low = operation == 1 ? INT32_MIN : operation == 2 ? INT16_MIN : 0;
        int64_t high = operation == 1 ? INT32_MAX : operation == 2 ? INT16_MAX : 255;
        std::string_view token = numberToken(bytes, reader.fieldOffset());
        require(!referenceValue(token, low, high, &ignored), "the reader refused a field the reference accepts");
      } else {
        require(wasAtEnd, "a text read failed before the end of the file");
      }
      checkPlace(reader, bytes, true);
      return 0;
    }
    checkPlace(reader, bytes, checkLines);
    if (checkLines) require(reader.fieldLine() == lineOf(bytes, reader.fieldOffset()), "wrong field line");
    if (reader.atEnd()) return 0;
  }
}
