#include "output/binary_writers.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>

#include "base/byte_encoding.h"
#include "base/platform.h"
#include "base/windows1252.h"
#include "output/block_pipe.h"
#include "output/line_data_format.h"
#include "output/scenario_data_format.h"
#include "output/track_data_format.h"

namespace {

// The two large files are encoded straight into a fixed block of this many
// bytes, which goes to the sink whole each time it fills: a block that stays
// in the processor's cache, one sink call per block, no per-byte growth of a
// string. The line data file of the longest route is about 20 MB.
constexpr size_t kBlock = 128 * 1024;

// The block being filled, and where it goes when full: to the sink, in
// sequence or at a position, or through a pipe to the thread that writes
// it. Encoders keep the write position in a local pointer (a member would be
// read back after every byte stored, since the stores are of chars) and test
// the room left before each element, record or batch.
class BlockWriter {
 public:
  // Blocks to the sink in sequence.
  explicit BlockWriter(ByteSink& sink) : sink_(&sink), owned_(new char[kBlock]), block_(owned_.get()) {}
  // Blocks to the sink's positioned writes, from `offset`.
  BlockWriter(ByteSink& sink, uint64_t offset)
      : sink_(&sink), owned_(new char[kBlock]), block_(owned_.get()), positioned_(true), offset_(offset) {}
  // Blocks through `pipe`, in sequence or, when `positioned`, from `offset`.
  // REQUIRES: the pipe's blocks hold at least kBlock bytes.
  BlockWriter(BlockPipe& pipe, bool positioned, uint64_t offset)
      : pipe_(&pipe), block_(pipe.takeEmpty()), size_(pipe.blockSize()), positioned_(positioned), offset_(offset) {
    assert(size_ >= kBlock);
  }
  char* begin() const { return block_; }
  char* end() const { return block_ + size_; }
  // Passes on the bytes from the block's start up to `at` and returns the
  // block to fill next (the same one, once the sink has its bytes).
  char* handOver(char* at) {
    if (at == begin()) return begin();
    const size_t size = static_cast<size_t>(at - begin());
    if (pipe_ != nullptr) {
      pipe_->submit(FilledBlock{block_, size, positioned_, offset_});
      block_ = pipe_->takeEmpty();
    } else if (positioned_) {
      sink_->writeAt(offset_, std::string_view(block_, size));
    } else {
      sink_->write(std::string_view(block_, size));
    }
    offset_ += size;
    return begin();
  }
  // Passes on the last bytes, up to `at`; nothing is written after them.
  void finish(char* at) {
    if (pipe_ == nullptr) {
      handOver(at);
    } else if (at != begin()) {
      pipe_->submit(FilledBlock{block_, static_cast<size_t>(at - begin()), positioned_, offset_});
    }
  }
  // Whether what is encoded from now on goes nowhere (the pipe's writer gave up).
  bool stopped() const { return pipe_ != nullptr && pipe_->cancelled(); }

 private:
  ByteSink* sink_ = nullptr;
  BlockPipe* pipe_ = nullptr;
  std::unique_ptr<char[]> owned_;  // the block, when it goes to a sink
  char* block_;
  size_t size_ = kBlock;
  bool positioned_ = false;
  uint64_t offset_ = 0;
};

// `at`, or the block to fill next when fewer than `bytes` bytes are left.
inline char* roomFor(BlockWriter& out, char* at, size_t bytes) {
  return static_cast<size_t>(out.end() - at) >= bytes ? at : out.handOver(at);
}

char* writeElement(BlockWriter& out, char* at, const PlanElement& e) {
  at = roomFor(out, at, line_data::kReal64Size);
  switch (e.type) {
    case PlanElementType::Empty: storeU16(at, line_data::kEmpty); return at + line_data::kEmptySize;
    case PlanElementType::Integer16:
      storeU16(at, line_data::kInteger16);
      storeU16(at + 2, static_cast<uint16_t>(e.integer));
      return at + line_data::kInteger16Size;
    case PlanElementType::Real64:
      storeU16(at, line_data::kReal64);
      storeU64(at + 2, std::bit_cast<uint64_t>(e.real));
      return at + line_data::kReal64Size;
  }
  return at;
}

// The two seeds of one coordinate (points 0 and 1 that exist).
char* writeSeeds(BlockWriter& out, char* at, const TrackPlan& plan, int coordinate) {
  const int32_t seeds = std::min<int32_t>(2, plan.gridSpan + 1);
  for (int32_t i = 0; i < seeds; ++i) at = writeElement(out, at, plan.element(coordinate, i));
  return at;
}

// Points per batch of the replay: the room for a batch's elements is tested
// once, before it.
constexpr size_t kBatch = 1024;
constexpr size_t kBatchBytes = kBatch * line_data::kReal64Size;
static_assert(kBatchBytes <= kBlock);

// A real element at `at`: its tag and the value's bytes.
inline void storeReal(char* at, double value) {
  storeU16(at, line_data::kReal64);
  storeU64(at + 2, std::bit_cast<uint64_t>(value));
}

// Points 2 up to computedEnd - 1 are reals (never past gridSpan); the rest,
// up to gridSpan, are empty.
size_t realCount(const TrackPlan& plan) {
  const int64_t computedEnd = std::min<int64_t>(plan.computedEnd, int64_t{plan.gridSpan} + 1);
  return static_cast<size_t>(std::max<int64_t>(0, computedEnd - 2));
}

size_t emptyCount(const TrackPlan& plan) {
  const int64_t points = int64_t{plan.gridSpan} + 1;
  return static_cast<size_t>(std::max<int64_t>(0, points - 2 - static_cast<int64_t>(realCount(plan))));
}

// The empty points after the reals: an empty element is its tag alone, two
// zero bytes.
char* writeEmpties(BlockWriter& out, char* at, const TrackPlan& plan) {
  static_assert(line_data::kEmpty == 0);
  size_t emptyBytes = line_data::kEmptySize * emptyCount(plan);
  while (emptyBytes > 0) {
    at = roomFor(out, at, line_data::kEmptySize);
    const size_t room = static_cast<size_t>(out.end() - at) / line_data::kEmptySize * line_data::kEmptySize;
    const size_t n = std::min(emptyBytes, room);
    std::memset(at, 0, n);
    at += n;
    emptyBytes -= n;
  }
  return at;
}

// The bytes of one coordinate's elements: both halves of the file have the
// same size, since x and y of a point always share their type.
uint64_t coordinateBytes(const TrackPlan& plan) {
  const int32_t seeds = std::min<int32_t>(2, plan.gridSpan + 1);
  const size_t seedSize = plan.seeded ? line_data::kInteger16Size : line_data::kEmptySize;
  return static_cast<uint64_t>(seeds) * seedSize + realCount(plan) * line_data::kReal64Size +
         emptyCount(plan) * line_data::kEmptySize;
}

// Encodes the x elements into `xOut` and the y elements into `yOut`, the
// points replayed once for both; stops early when the writers are stopped.
void encodeLineData(const TrackPlan& plan, BlockWriter& xOut, BlockWriter& yOut) {
  char* ax = writeSeeds(xOut, xOut.begin(), plan, 0);
  char* ay = writeSeeds(yOut, yOut.begin(), plan, 1);
  PlanCursor cursor(plan);
  for (;;) {
    char* const bx = roomFor(xOut, ax, kBatchBytes);
    char* const by = roomFor(yOut, ay, kBatchBytes);
    // The elements are stored as the points are computed: the stores take
    // no time on the chain of dependent steps that sets the loop's pace.
    const size_t n = cursor.next(kBatch, [bx, by](size_t j, double x, double y) {
      storeReal(bx + j * line_data::kReal64Size, x);
      storeReal(by + j * line_data::kReal64Size, y);
    });
    ax = bx + n * line_data::kReal64Size;
    ay = by + n * line_data::kReal64Size;
    if (n == 0) break;
    if (xOut.stopped()) return;
  }
  xOut.finish(writeEmpties(xOut, ax, plan));
  yOut.finish(writeEmpties(yOut, ay, plan));
}

// The pipe's blocks are larger than the others: each one handed over may
// wake the other thread, and a wake-up costs most when the two threads get
// less than a processor each.
constexpr size_t kPipeBlock = 2 * kBlock;
// Blocks in the pipe: the two being filled, the one being written, and
// three more so that neither thread waits on a short stall of the other.
constexpr size_t kPipeBlocks = 6;
// A file with halves smaller than this is encoded and written by the calling
// thread alone: a few blocks cannot repay the second thread and the pipe's
// memory.
constexpr uint64_t kPipelineFrom = 8 * kPipeBlock;

// The file encoded by a second thread while this one writes the blocks
// already encoded: the replay and the system's copy of the bytes take about
// as long as each other on a long route, and now overlap. The sink is only
// ever called from this thread.
void writeLineDataPipelined(const TrackPlan& plan, ByteSink& sink, uint64_t half) {
  BlockPipe pipe(kPipeBlocks, kPipeBlock);
  std::exception_ptr encoderFailure;
  std::thread encoder;
  try {
    encoder = startThreadWithoutStops([&plan, &pipe, &encoderFailure, half] {
      try {
        BlockWriter xOut(pipe, false, 0);
        BlockWriter yOut(pipe, true, half);
        encodeLineData(plan, xOut, yOut);
      } catch (...) {
        encoderFailure = std::current_exception();
      }
      pipe.close();
    });
  } catch (const std::system_error&) {
    // No second thread to be had: the calling thread does both.
    BlockWriter xOut(sink);
    BlockWriter yOut(sink, half);
    encodeLineData(plan, xOut, yOut);
    return;
  }
  char* held = nullptr;  // the block being written, to recycle on failure
  try {
    FilledBlock block;
    while (pipe.next(block)) {
      held = block.bytes;
      const std::string_view bytes(block.bytes, block.size);
      if (block.positioned) {
        sink.writeAt(block.offset, bytes);
      } else {
        sink.write(bytes);
      }
      held = nullptr;
      pipe.recycle(block.bytes);
    }
  } catch (...) {
    if (held != nullptr) pipe.recycle(held);
    pipe.cancel();
    encoder.join();
    throw;
  }
  encoder.join();
  if (encoderFailure) std::rethrow_exception(encoderFailure);
}

}  // namespace

// Element for element the same as writing plan.element(coordinate, i) for
// every x, then every y. The points are replayed from the plan's steps
// straight into the blocks: once for both halves when the sink can take the
// y half at its place ahead of time, else once per half.
void writeLineDataFile(const TrackPlan& plan, ByteSink& sink) {
  if (sink.canWriteAt()) {
    const uint64_t half = coordinateBytes(plan);
    if (half >= kPipelineFrom) {
      writeLineDataPipelined(plan, sink, half);
      return;
    }
    BlockWriter xOut(sink);
    BlockWriter yOut(sink, half);
    encodeLineData(plan, xOut, yOut);
    return;
  }
  BlockWriter out(sink);
  char* at = out.begin();
  for (int coordinate = 0; coordinate < 2; ++coordinate) {
    at = writeSeeds(out, at, plan, coordinate);
    PlanCursor cursor(plan);
    size_t n;
    do {
      char* const b = roomFor(out, at, kBatchBytes);
      n = coordinate == 0
              ? cursor.next(kBatch, [b](size_t j, double x, double) { storeReal(b + j * line_data::kReal64Size, x); })
              : cursor.next(kBatch, [b](size_t j, double, double y) { storeReal(b + j * line_data::kReal64Size, y); });
      at = b + n * line_data::kReal64Size;
    } while (n != 0);
    at = writeEmpties(out, at, plan);
  }
  out.finish(at);
}

void writeScenarioDataFile(const ScenarioRecord& record, ByteSink& sink) {
  using namespace scenario_data;
  std::string buffer;
  for (const ScenarioEntry& e : record.entries) {
    std::optional<std::string> name = encodeWindows1252(e.name);
    // Names come from Windows-1252 files or from names checked on entry.
    if (!name) throw std::logic_error("a name of the scenario record has no Windows-1252 form");
    // The compiler refuses longer texts; the cut keeps the file readable.
    if (name->size() > kMaxNameBytes) name->resize(kMaxNameBytes);
    const size_t start = buffer.size();
    buffer.resize(start + kFixedSize + name->size());
    char* at = buffer.data() + start;
    storeU8(at + kStationType, e.stationType);
    storeI32(at + kStartPosition, e.startPosition);
    storeI32(at + kEndPosition, e.endPosition);
    storeI32(at + kPosition, e.position);
    storeU8(at + kFlag1, e.flag1);
    storeU16(at + kNameLength, static_cast<uint16_t>(name->size()));
    name->copy(at + kName, name->size());
    char* tail = at + kName + name->size();
    storeI16(tail + kSetting1, e.setting1);
    storeI16(tail + kSetting2, e.setting2);
    storeI16(tail + kSetting3, e.setting3);
    storeI16(tail + kSetting4, e.setting4);
    storeI16(tail + kSetting5, e.setting5);
    storeU8(tail + kSetting6, e.setting6);
    storeU8(tail + kStopValue, e.stopValue);
    storeU8(tail + kFlag3, e.flag3);
    storeU8(tail + kFlag2, e.flag2);
    storeI32(tail + kTimeSeconds, e.timeSeconds);
  }
  sink.write(buffer);
}

void writeTrackDataFile(const TrackGrid& grid, ByteSink& sink) {
  using namespace track_data;
  BlockWriter out(sink);
  char* at = out.begin();
  for (const TrackCell& c : grid.cells) {
    at = roomFor(out, at, kRecordSize);
    storeU8(at + kKind, c.kind);
    storeU16(at + kValue1, static_cast<uint16_t>(c.value1));
    storeU16(at + kValue2, static_cast<uint16_t>(c.value2));
    storeU16(at + kValue3, static_cast<uint16_t>(c.value3));
    storeU16(at + kValue4, static_cast<uint16_t>(c.value4));
    storeU8(at + kSignalTime, c.signalTime);
    storeU8(at + kApproachMark, c.approachMark);
    storeU8(at + kMountainType, c.mountainType);
    storeU8(at + kSpeedLimit, c.speedLimit);
    storeU8(at + kGradient, c.gradient);
    storeU8(at + kAdhesion, c.adhesion);
    at += kRecordSize;
  }
  out.finish(at);
}
