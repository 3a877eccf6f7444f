// Where writers put the bytes of a file. The platform layer implements it
// over a real file; tests and fuzzers implement it over memory.
#ifndef SCENGEN_APP_BYTE_SINK_H_
#define SCENGEN_APP_BYTE_SINK_H_

#include <string>
#include <string_view>

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Appends bytes. Throws FileError when they cannot be written.
  virtual void write(std::string_view bytes) = 0;
};

// A sink that keeps everything in memory.
class StringSink : public ByteSink {
 public:
  void write(std::string_view bytes) override { data.append(bytes); }
  std::string data;
};

#endif  // SCENGEN_APP_BYTE_SINK_H_
