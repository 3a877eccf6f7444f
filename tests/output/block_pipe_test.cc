#include "output/block_pipe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

TEST(BlockPipeTest, BlocksArriveInOrderWithTheirBytes) {
  // Far more blocks than the pipe holds, so that both sides wait on each
  // other many times; each block carries its number in its bytes.
  constexpr size_t kBlocks = 500;
  BlockPipe pipe(3, 16);
  std::thread encoder([&pipe] {
    for (size_t i = 0; i < kBlocks; ++i) {
      char* bytes = pipe.takeEmpty();
      const std::string text = std::to_string(i);
      std::memcpy(bytes, text.data(), text.size());
      pipe.submit(FilledBlock{bytes, text.size(), i % 2 == 1, i * 100});
    }
    pipe.close();
  });
  std::vector<std::string> got;
  FilledBlock block;
  while (pipe.next(block)) {
    EXPECT_EQ(block.positioned, got.size() % 2 == 1);
    EXPECT_EQ(block.offset, got.size() * 100);
    got.emplace_back(block.bytes, block.size);
    pipe.recycle(block.bytes);
  }
  encoder.join();
  ASSERT_EQ(got.size(), kBlocks);
  for (size_t i = 0; i < kBlocks; ++i) EXPECT_EQ(got[i], std::to_string(i));
}

TEST(BlockPipeTest, CancelReleasesAnEncoderWaitingForABlock) {
  // The writer stops taking blocks (its sink failed) while the encoder waits
  // for an empty one: the encoder must be let go and never wait again, or
  // joining it would hang the run.
  BlockPipe pipe(3, 8);
  std::thread encoder([&pipe] {
    char* held = pipe.takeEmpty();
    for (int i = 0; i < 1000 && !pipe.cancelled(); ++i) {
      pipe.submit(FilledBlock{held, 8, false, 0});
      held = pipe.takeEmpty();
    }
    // Once cancelled, blocks keep coming back at once.
    for (int i = 0; i < 10; ++i) {
      pipe.submit(FilledBlock{held, 8, false, 0});
      held = pipe.takeEmpty();
    }
    pipe.close();
  });
  FilledBlock block;
  ASSERT_TRUE(pipe.next(block));
  pipe.recycle(block.bytes);
  // Give the encoder time to fill the pipe and wait.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  pipe.cancel();
  encoder.join();
  EXPECT_TRUE(pipe.cancelled());
  EXPECT_FALSE(pipe.next(block));
}
