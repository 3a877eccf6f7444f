#include "output/block_pipe.h"

#include <cassert>

BlockPipe::BlockPipe(size_t blockCount, size_t blockSize) : blockSize_(blockSize) {
  assert(blockCount >= 3);
  for (size_t i = 0; i < blockCount; ++i) {
    storage_.emplace_back(new char[blockSize]);
    empty_.push_back(storage_.back().get());
  }
}

char* BlockPipe::takeEmpty() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !empty_.empty(); });
  char* bytes = empty_.back();
  empty_.pop_back();
  return bytes;
}

void BlockPipe::submit(const FilledBlock& block) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (cancelled_) {
      empty_.push_back(block.bytes);
    } else {
      full_.push_back(block);
    }
  }
  changed_.notify_all();
}

void BlockPipe::close() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

bool BlockPipe::cancelled() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return cancelled_;
}

bool BlockPipe::next(FilledBlock& block) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !full_.empty() || closed_; });
  if (full_.empty()) return false;
  block = full_.front();
  full_.pop_front();
  return true;
}

void BlockPipe::recycle(char* bytes) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    empty_.push_back(bytes);
  }
  changed_.notify_all();
}

void BlockPipe::cancel() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    cancelled_ = true;
    // The queued blocks will never be written: they go back to the encoder,
    // which holds at most two blocks, so takeEmpty() finds one at once from
    // now on (the writer recycles the block it holds before it cancels).
    for (const FilledBlock& block : full_) empty_.push_back(block.bytes);
    full_.clear();
  }
  changed_.notify_all();
}
