// Blocks of encoded bytes passed from a thread that encodes them to the
// thread that writes them, so that encoding a large file and the system's
// copy of the bytes already encoded go on at the same time.
#ifndef SCENGEN_OUTPUT_BLOCK_PIPE_H_
#define SCENGEN_OUTPUT_BLOCK_PIPE_H_

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

// A block's bytes and where they go in the file.
struct FilledBlock {
  char* bytes = nullptr;
  size_t size = 0;
  bool positioned = false;  // at `offset`; else after the previous sequential block
  uint64_t offset = 0;
};

// A fixed set of equal blocks that circulate between one encoding thread
// and one writing thread. The encoder takes empty blocks and submits full
// ones; the writer takes the full ones in submission order and recycles
// them. Either side waits when it is ahead of the other; the memory is the
// set of blocks, however large the file.
class BlockPipe {
 public:
  // REQUIRES: blockCount >= 3 (two being filled, one on its way).
  BlockPipe(size_t blockCount, size_t blockSize);
  BlockPipe(const BlockPipe&) = delete;
  BlockPipe& operator=(const BlockPipe&) = delete;

  size_t blockSize() const { return blockSize_; }

  // Encoder side.
  // An empty block; waits while every block is full or being filled. Once
  // the pipe is cancelled, blocks come back at once and their bytes go nowhere.
  char* takeEmpty();
  // Queues a full block for the writer (a cancelled pipe recycles it).
  void submit(const FilledBlock& block);
  // No block follows: the writer's next() returns false once it has the rest.
  void close();
  // Whether the writer has given up; the encoder may stop early.
  bool cancelled() const;

  // Writer side.
  // The next full block, in submission order; waits for one. False once the
  // pipe is closed and every block submitted has been taken.
  bool next(FilledBlock& block);
  // Returns a taken block for the encoder to fill again.
  void recycle(char* bytes);
  // Gives up: the encoder's blocks go nowhere from now on and it never waits.
  // REQUIRES: every block taken with next() has been recycled.
  void cancel();

 private:
  const size_t blockSize_;
  std::vector<std::unique_ptr<char[]>> storage_;
  const size_t refillLevel_;  // empty blocks a waiting encoder waits for
  mutable std::mutex mutex_;
  std::condition_variable emptied_;  // the encoder waits on it
  std::condition_variable filled_;   // the writer waits on it
  std::vector<char*> empty_;         // guarded by mutex_
  std::deque<FilledBlock> full_;     // guarded by mutex_
  bool encoderWaiting_ = false;      // guarded by mutex_
  bool writerWaiting_ = false;       // guarded by mutex_
  bool closed_ = false;              // guarded by mutex_
  bool cancelled_ = false;           // guarded by mutex_
};

#endif  // SCENGEN_OUTPUT_BLOCK_PIPE_H_
