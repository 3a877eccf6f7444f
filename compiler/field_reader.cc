/*
 * Reads comma-delimited fields one at a time from a byte view, counting lines as line ends are
 * consumed and marking where each field starts, so a read failure can name its line, column and
 * line text. readText and readNumber both begin with startField, which fails at the end of input
 * and marks the field's position; each then consumes its own terminator. The typed readers narrow
 * readNumber's result only after it has checked the range. lineText serves failure messages, using
 * the marked positions or a table of line starts built once.
 */
#include "compiler/field_reader.h"

#include <string>

#include "compiler/runtime_failure.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEndChar(char c) { return c == '\r' || c == '\n'; }

}  // namespace

void FieldReader::skipBlanks() {
  while (pos_ < bytes_.size() && isBlank(bytes_[pos_])) ++pos_;
}

bool FieldReader::atLineEnd() const { return pos_ < bytes_.size() && isLineEndChar(bytes_[pos_]); }

// Precondition: pos_ stands on a line-end byte. CR LF counts as one line end, so line_ advances
// once for the pair.
void FieldReader::consumeLineEnd() {
  if (bytes_[pos_] == '\r') {
    ++pos_;
    if (pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
  } else {
    ++pos_;
  }
  ++line_;
  line_start_ = pos_;
}

void FieldReader::fail(const std::string& what) const {
  throw RuntimeFailure(what, field_line_, fieldColumn(), std::string(lineText(field_line_)));
}

void FieldReader::startField() {
  // The position is marked before failing so that the message points at the place where the record
  // breaks off, not at the previous field.
  if (atEnd()) {
    field_line_ = line_;
    field_line_start_ = line_start_;
    field_offset_ = pos_;
    fail("a field is missing: the file ends inside a record");
  }
  skipBlanks();
  field_line_ = line_;
  field_line_start_ = line_start_;
  field_offset_ = pos_;
}

std::string_view FieldReader::readText() {
  startField();
  size_t start = pos_;
  while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !isLineEndChar(bytes_[pos_])) ++pos_;
  std::string_view field = bytes_.substr(start, pos_ - start);
  // A field that runs to the last byte has no terminator to consume.
  if (pos_ < bytes_.size()) {
    if (bytes_[pos_] == ',')
      ++pos_;
    else
      consumeLineEnd();
  }
  return field;
}

int64_t FieldReader::readNumber(int64_t low, int64_t high, const char* width) {
  startField();
  size_t start = pos_;
  while (pos_ < bytes_.size() && !isBlank(bytes_[pos_]) && bytes_[pos_] != ',' && !isLineEndChar(bytes_[pos_])) ++pos_;
  std::string_view digits = bytes_.substr(start, pos_ - start);

  int64_t value = 0;
  // Empty digits leave value 0, which still goes through the range check below: an empty field
  // reads as 0 for every width.
  if (!digits.empty()) {
    bool negative = false;
    size_t i = 0;
    if (digits[0] == '-' || digits[0] == '+') {
      negative = digits[0] == '-';
      i = 1;
    }
    if (i == digits.size()) fail("the number field \"" + std::string(digits.substr(0, 40)) + "\" holds no digits");
    for (; i < digits.size(); ++i) {
      char c = digits[i];
      if (c < '0' || c > '9') fail("the field \"" + std::string(digits.substr(0, 40)) + "\" is not a whole number");
      value = value * 10 + (c - '0');
      // Stop accumulating once out of any target's range: the value only
      // has to be known to be too large.
      if (value > (int64_t{1} << 40))
        fail("the number " + std::string(digits.substr(0, 40)) + " does not fit " + width);
    }
    if (negative) value = -value;
  }
  // For example, "300" read by readByte fails here with "does not fit an 8-bit unsigned integer",
  // while "-300" read by readInt passes.
  if (value < low || value > high) fail("the number " + std::string(digits.substr(0, 40)) + " does not fit " + width);

  skipBlanks();
  // If something other than a comma or a line end follows the blanks, nothing is consumed and the
  // next field starts there.
  if (pos_ < bytes_.size()) {
    if (bytes_[pos_] == ',')
      ++pos_;
    else if (isLineEndChar(bytes_[pos_]))
      consumeLineEnd();
  }
  return value;
}

// The cast cannot change the value, because readNumber has already kept it within this width's
// range.
int32_t FieldReader::readLong() { return static_cast<int32_t>(readNumber(INT32_MIN, INT32_MAX, "a 32-bit integer")); }

int16_t FieldReader::readInt() { return static_cast<int16_t>(readNumber(INT16_MIN, INT16_MAX, "a 16-bit integer")); }

uint8_t FieldReader::readByte() { return static_cast<uint8_t>(readNumber(0, 255, "an 8-bit unsigned integer")); }

std::string_view FieldReader::fieldLineText() const {
  if (field_line_ < 1) return {};
  size_t end = field_line_start_;
  while (end < bytes_.size() && !isLineEndChar(bytes_[end])) ++end;
  return bytes_.substr(field_line_start_, end - field_line_start_);
}

std::string_view FieldReader::lineText(int line) const {
  if (line < 1) return {};
  size_t pos = 0;
  if (line == field_line_) {
    pos = field_line_start_;
  } else if (line == line_) {
    pos = line_start_;
  } else {
    // Any other line: the starts of all lines, found once, so that many
    // messages about a long file still cost one pass over it.
    if (line_starts_.empty()) {
      line_starts_.push_back(0);
      for (size_t i = 0; i < bytes_.size(); ++i) {
        if (!isLineEndChar(bytes_[i])) continue;
        if (bytes_[i] == '\r' && i + 1 < bytes_.size() && bytes_[i + 1] == '\n') ++i;
        // A line end on the last byte adds no start, so a final newline does not count as an extra
        // empty line.
        if (i + 1 < bytes_.size()) line_starts_.push_back(i + 1);
      }
    }
    if (static_cast<size_t>(line) > line_starts_.size()) return {};
    pos = line_starts_[static_cast<size_t>(line) - 1];
  }
  size_t end = pos;
  while (end < bytes_.size() && !isLineEndChar(bytes_[end])) ++end;
  return bytes_.substr(pos, end - pos);
}
