// readField: the one read operation of both description files. It reads one
// comma-delimited field at a time, in file order, across line ends, from the
// file's bytes (Windows-1252) held in memory.
//
// - Blanks (spaces and tabs) before a field are skipped.
// - A text field ends at the next comma or line end, which is consumed with
//   it; blanks inside and at its end are kept.
// - A number field ends at a blank, a comma or a line end; the blanks after
//   it and one comma, or the line end, are consumed with it. An empty number
//   field reads as 0. The reader accepts an optional sign followed by decimal
//   digits only: a field holding anything else (a letter, a decimal point) is
//   a read failure, as is a value that does not fit the target's width.
// - A line end is CR LF, LF alone or CR alone.
// - atEnd() is true when the read position stands after the last byte.
// - Reading when atEnd() is already true is a read failure.
// Read failures throw RuntimeFailure; the compiler records them as fault 25.
#ifndef SCENGEN_COMPILER_FIELD_READER_H_
#define SCENGEN_COMPILER_FIELD_READER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class FieldReader {
 public:
  // REQUIRES: `bytes` outlives the reader.
  explicit FieldReader(std::string_view bytes) : bytes_(bytes) {}

  // Reads a text field; the view points into the file's bytes.
  std::string_view readText();
  // Reads a number field into a signed 32-bit, signed 16-bit or unsigned
  // 8-bit value.
  int32_t readLong();
  int16_t readInt();
  uint8_t readByte();

  bool atEnd() const { return pos_ >= bytes_.size(); }

  // Where the last field read starts: 1-based line and column, byte offset.
  int fieldLine() const { return field_line_; }
  int fieldColumn() const { return static_cast<int>(field_offset_ - field_line_start_) + 1; }
  size_t fieldOffset() const { return field_offset_; }
  // The text of the line of the last field read, without its line end;
  // empty before the first field. Costs the length of the line only.
  std::string_view fieldLineText() const;
  // The text of line `line` (1-based) without its line end; empty when the
  // file has no such line. Reads the file from its start.
  std::string_view lineText(int line) const;

 private:
  int64_t readNumber(int64_t low, int64_t high, const char* width);
  [[noreturn]] void fail(const std::string& what) const;
  void startField();
  bool atLineEnd() const;
  void consumeLineEnd();
  void skipBlanks();

  std::string_view bytes_;
  size_t pos_ = 0;
  int line_ = 1;
  size_t line_start_ = 0;
  int field_line_ = 0;
  size_t field_line_start_ = 0;
  size_t field_offset_ = 0;
  mutable std::vector<size_t> line_starts_;  // built by lineText when first needed
};

#endif  // SCENGEN_COMPILER_FIELD_READER_H_
