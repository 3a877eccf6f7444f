/*
 * Checks that WaitIndicator prints "Attendere" at once for a terminal and erases it only once with
 * a carriage return, spaces and a carriage return. Otherwise it writes nothing.
 */
#include "app/wait_indicator.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(WaitIndicatorTest, ShownWhileTheRunWorksAndErasedAtTheEnd) {
  std::ostringstream out;
  {
    WaitIndicator wait(out, true);
    EXPECT_EQ(out.str(), "Attendere");
    wait.erase();
    wait.erase();  // once only
  }
  EXPECT_EQ(out.str(), "Attendere\r         \r");
}

TEST(WaitIndicatorTest, NothingWhenNotATerminal) {
  std::ostringstream out;
  { WaitIndicator wait(out, false); }
  EXPECT_EQ(out.str(), "");
}
