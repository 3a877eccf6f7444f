#include "output/block_pipe.h"

#include <cassert>

BlockPipe::BlockPipe(size_t blockCount, size_t blockSize) : blockSize_(blockSize), refillLevel_(blockCount / 2) {
  assert(blockCount >= 3);
  for (size_t i = 0; i < blockCount; ++i) {
    storage_.emplace_back(new char[blockSize]);
    empty_.push_back(storage_.back().get());
  }
}

char* BlockPipe::takeEmpty() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (empty_.empty()) {
    // Wait for several blocks, not one: each wake-up costs both threads a
    // system call, and the writer is the slower side on a long file.
    encoderWaiting_ = true;
    emptied_.wait(lock, [this] { return empty_.size() >= refillLevel_ || (cancelled_ && !empty_.empty()); });
    encoderWaiting_ = false;
  }
  char* bytes = empty_.back();
  empty_.pop_back();
  return bytes;
}

void BlockPipe::submit(const FilledBlock& block) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (cancelled_) {
    empty_.push_back(block.bytes);
    return;
  }
  full_.push_back(block);
  if (writerWaiting_) filled_.notify_one();
}

void BlockPipe::close() {
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = true;
  filled_.notify_one();
}

bool BlockPipe::cancelled() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return cancelled_;
}

bool BlockPipe::next(FilledBlock& block) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (full_.empty() && !closed_) {
    writerWaiting_ = true;
    filled_.wait(lock, [this] { return !full_.empty() || closed_; });
    writerWaiting_ = false;
  }
  if (full_.empty()) return false;
  block = full_.front();
  full_.pop_front();
  return true;
}

void BlockPipe::recycle(char* bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  empty_.push_back(bytes);
  if (encoderWaiting_ && empty_.size() >= refillLevel_) emptied_.notify_one();
}

void BlockPipe::cancel() {
  std::lock_guard<std::mutex> lock(mutex_);
  cancelled_ = true;
  // The queued blocks will never be written: they go back to the encoder,
  // which holds at most two blocks, so takeEmpty() finds one at once from
  // now on (the writer recycles the block it holds before it cancels).
  for (const FilledBlock& block : full_) empty_.push_back(block.bytes);
  full_.clear();
  emptied_.notify_one();
}
