#include "output/binary_writers.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "compiler/windows1252.h"
#include "output/byte_encoding.h"
#include "output/line_data_format.h"
#include "output/scenario_data_format.h"
#include "output/track_data_format.h"

namespace {

// The two large files are encoded straight into a fixed block of this many
// bytes, which goes to the sink whole each time it fills: a block that stays
// in the processor's cache, one sink call per block, no per-byte growth of a
// string. The line data file of the longest route is about 20 MB.
constexpr size_t kBlock = 512 * 1024;

// Fixed-width little-endian stores into the block, with shifts (the host's
// byte order never matters); the compiler turns each into one store.
inline void storeU16(char* at, uint16_t v) {
  at[0] = static_cast<char>(v & 0xFF);
  at[1] = static_cast<char>(v >> 8);
}

// The value made little-endian first, then stored whole: the byte-by-byte
// form is one store only until a vectoriser meets it in a loop.
inline void storeU64(char* at, uint64_t v) {
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  std::memcpy(at, &v, sizeof v);
}

// The block being filled. Encoders keep the write position in a local
// pointer (a member would be read back after every byte stored, since the
// stores are of chars) and test the room left before each element or
// record; the test also keeps the compiler from turning the loops into
// vector code that stores byte by byte.
class BlockWriter {
 public:
  explicit BlockWriter(ByteSink& sink) : sink_(sink), block_(new char[kBlock]) {}
  // A writer whose blocks go to the sink's positioned writes, from `offset`.
  BlockWriter(ByteSink& sink, uint64_t offset)
      : sink_(sink), block_(new char[kBlock]), positioned_(true), offset_(offset) {}
  char* begin() const { return block_.get(); }
  char* end() const { return block_.get() + kBlock; }
  // Hands the bytes from the block's start up to `at` to the sink and
  // returns the block's start, to be filled anew.
  char* handOver(char* at) {
    if (at == begin()) return begin();
    const std::string_view bytes(begin(), static_cast<size_t>(at - begin()));
    if (positioned_) {
      sink_.writeAt(offset_, bytes);
      offset_ += bytes.size();
    } else {
      sink_.write(bytes);
    }
    return begin();
  }

 private:
  ByteSink& sink_;
  std::unique_ptr<char[]> block_;
  bool positioned_ = false;
  uint64_t offset_ = 0;
};

// `at`, or the emptied block when fewer than `bytes` bytes are left before `end`.
inline char* roomFor(BlockWriter& out, char* at, const char* end, size_t bytes) {
  return static_cast<size_t>(end - at) >= bytes ? at : out.handOver(at);
}

char* writeElement(BlockWriter& out, char* at, const PlanElement& e) {
  at = roomFor(out, at, out.end(), line_data::kReal64Size);
  switch (e.type) {
    case PlanElementType::Empty:
      storeU16(at, line_data::kEmpty);
      return at + line_data::kEmptySize;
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

// Points per batch of the replay: the batch's doubles stay in the
// first-level cache, and the room for its elements is tested once.
constexpr size_t kBatch = 1024;
static_assert(kBatch * line_data::kReal64Size <= kBlock);

// Encodes values[0..n) as real elements at `at`. REQUIRES: room for n
// elements there.
char* encodeReals(char* at, const double* values, size_t n) {
  for (size_t j = 0; j < n; ++j) {
    storeU16(at, line_data::kReal64);
    storeU64(at + 2, std::bit_cast<uint64_t>(values[j]));
    at += line_data::kReal64Size;
  }
  return at;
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
  const char* const end = out.end();
  size_t emptyBytes = line_data::kEmptySize * emptyCount(plan);
  while (emptyBytes > 0) {
    at = roomFor(out, at, end, line_data::kEmptySize);
    const size_t n = std::min(emptyBytes, static_cast<size_t>(end - at) / line_data::kEmptySize * line_data::kEmptySize);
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

}  // namespace

// Element for element the same as writing plan.element(coordinate, i) for
// every x, then every y. The points are replayed from the plan's steps
// straight into the blocks: once for both halves when the sink can take the
// y half at its place ahead of time, else once per half.
void writeLineDataFile(const TrackPlan& plan, ByteSink& sink) {
  constexpr size_t kBatchBytes = kBatch * line_data::kReal64Size;
  double xs[kBatch], ys[kBatch];
  if (sink.canWriteAt()) {
    BlockWriter xOut(sink);
    BlockWriter yOut(sink, coordinateBytes(plan));
    char* ax = writeSeeds(xOut, xOut.begin(), plan, 0);
    char* ay = writeSeeds(yOut, yOut.begin(), plan, 1);
    PlanCursor cursor(plan);
    while (const size_t n = cursor.next(xs, ys, kBatch)) {
      ax = encodeReals(roomFor(xOut, ax, xOut.end(), kBatchBytes), xs, n);
      ay = encodeReals(roomFor(yOut, ay, yOut.end(), kBatchBytes), ys, n);
    }
    xOut.handOver(writeEmpties(xOut, ax, plan));
    yOut.handOver(writeEmpties(yOut, ay, plan));
    return;
  }
  BlockWriter out(sink);
  char* at = out.begin();
  for (int coordinate = 0; coordinate < 2; ++coordinate) {
    at = writeSeeds(out, at, plan, coordinate);
    PlanCursor cursor(plan);
    while (const size_t n = cursor.next(xs, ys, kBatch))
      at = encodeReals(roomFor(out, at, out.end(), kBatchBytes), coordinate == 0 ? xs : ys, n);
    at = writeEmpties(out, at, plan);
  }
  out.handOver(at);
}

void writeScenarioDataFile(const ScenarioRecord& record, ByteSink& sink) {
  std::string buffer;
  for (const ScenarioEntry& e : record.entries) {
    std::optional<std::string> name = encodeWindows1252(e.name);
    // Names come from Windows-1252 files or from names checked on entry.
    if (!name) throw std::logic_error("a name of the scenario record has no Windows-1252 form");
    // The compiler refuses longer texts; the cut keeps the file readable.
    if (name->size() > scenario_data::kMaxNameBytes) name->resize(scenario_data::kMaxNameBytes);
    appendU8(buffer, e.stationType);
    appendI32(buffer, e.startPosition);
    appendI32(buffer, e.endPosition);
    appendI32(buffer, e.position);
    appendU8(buffer, e.flag1);
    appendU16(buffer, static_cast<uint16_t>(name->size()));
    buffer += *name;
    appendI16(buffer, e.setting1);
    appendI16(buffer, e.setting2);
    appendI16(buffer, e.setting3);
    appendI16(buffer, e.setting4);
    appendI16(buffer, e.setting5);
    appendU8(buffer, e.setting6);
    appendU8(buffer, e.stopValue);
    appendU8(buffer, e.flag3);
    appendU8(buffer, e.flag2);
    appendI32(buffer, e.timeSeconds);
  }
  sink.write(buffer);
}

void writeTrackDataFile(const TrackGrid& grid, ByteSink& sink) {
  using namespace track_data;
  BlockWriter out(sink);
  const char* const end = out.end();
  char* at = out.begin();
  for (const TrackCell& c : grid.cells) {
    at = roomFor(out, at, end, kRecordSize);
    at[kKind] = static_cast<char>(c.kind);
    storeU16(at + kValue1, static_cast<uint16_t>(c.value1));
    storeU16(at + kValue2, static_cast<uint16_t>(c.value2));
    storeU16(at + kValue3, static_cast<uint16_t>(c.value3));
    storeU16(at + kValue4, static_cast<uint16_t>(c.value4));
    at[kSignalTime] = static_cast<char>(c.signalTime);
    at[kApproachMark] = static_cast<char>(c.approachMark);
    at[kMountainType] = static_cast<char>(c.mountainType);
    at[kSpeedLimit] = static_cast<char>(c.speedLimit);
    at[kGradient] = static_cast<char>(c.gradient);
    at[kAdhesion] = static_cast<char>(c.adhesion);
    at += kRecordSize;
  }
  out.handOver(at);
}
