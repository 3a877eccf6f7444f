// Where writers put the bytes of a file. The platform layer implements it
// over a real file; tests and fuzzers implement it over memory.
#ifndef SCENGEN_BASE_BYTE_SINK_H_
#define SCENGEN_BASE_BYTE_SINK_H_

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Appends bytes. Throws FileError when they cannot be written.
  virtual void write(std::string_view bytes) = 0;
  // Whether writeAt() is available, so that a writer that knows its layout
  // can hand over a later part of the content before an earlier one.
  virtual bool canWriteAt() const { return false; }
  // Writes bytes at `offset` from the start, apart from the sequence of
  // write(). The regions that the two fill must not overlap and must leave
  // no gap by the end. REQUIRES: canWriteAt(). Throws FileError.
  virtual void writeAt(uint64_t offset, std::string_view bytes) {
    (void)offset;
    (void)bytes;
    throw std::logic_error("this sink cannot write at a position");
  }
};

// A sink that keeps everything in memory.
class StringSink : public ByteSink {
 public:
  void write(std::string_view bytes) override {
    writeAt(sequential_, bytes);
    sequential_ += bytes.size();
  }
  bool canWriteAt() const override { return true; }
  void writeAt(uint64_t offset, std::string_view bytes) override {
    const size_t at = static_cast<size_t>(offset);
    if (data.size() < at + bytes.size()) data.resize(at + bytes.size());
    data.replace(at, bytes.size(), bytes);
  }
  std::string data;

 private:
  size_t sequential_ = 0;  // where the next write() goes
};

#endif  // SCENGEN_BASE_BYTE_SINK_H_
