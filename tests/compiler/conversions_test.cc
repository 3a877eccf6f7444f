/*
 * Tests CLng, CInt and CByte. They round halves to even and throw RuntimeFailure when the rounded
 * value falls outside the 32-bit signed, 16-bit signed or 8-bit unsigned range. It also tests
 * lowBits8 and lowBits16, which keep only the low bits of an integer.
 */
#include "compiler/conversions.h"

#include <gtest/gtest.h>

#include <limits>

#include "compiler/runtime_failure.h"

TEST(ConversionsTest, RoundsHalvesToEven) {
  struct Case {
    double in;
    int32_t out;
  };
  // Only exact halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2. 2.5001 is
  // past the half and gives 3.
  const Case cases[] = {{2.5, 2},   {3.5, 4},   {-2.5, -2},  {-3.5, -4},  {0.5, 0},  {1.5, 2},
                        {22.5, 22}, {23.5, 24}, {2.4999, 2}, {2.5001, 3}, {-0.5, 0}, {4.5, 4}};
  for (const Case& c : cases) EXPECT_EQ(CLng(c.in), c.out) << c.in;
}

TEST(ConversionsTest, RangeLimits) {
  // Both ends of each range are allowed, and the range is checked on the rounded value.
  EXPECT_EQ(CLng(2147483647.0), 2147483647);
  EXPECT_EQ(CLng(-2147483648.0), INT32_MIN);
  EXPECT_EQ(CLng(2147483647.4), 2147483647);
  EXPECT_THROW(CLng(2147483647.5), RuntimeFailure);  // rounds to 2^31
  EXPECT_THROW(CLng(-2147483649.0), RuntimeFailure);
  EXPECT_EQ(CInt(32767.0), 32767);
  EXPECT_EQ(CInt(-32768.4), -32768);
  EXPECT_EQ(CInt(32766.5), 32766);
  EXPECT_THROW(CInt(32767.5), RuntimeFailure);  // 32768 after rounding
  EXPECT_THROW(CInt(-32769.0), RuntimeFailure);
  EXPECT_EQ(CByte(255.0), 255);
  EXPECT_EQ(CByte(-0.5), 0);  // -0 rounds to 0, inside the range
  EXPECT_EQ(CByte(254.5), 254);
  EXPECT_THROW(CByte(255.5), RuntimeFailure);
  EXPECT_THROW(CByte(256.0), RuntimeFailure);
  EXPECT_THROW(CByte(-1.0), RuntimeFailure);
  // NaN and infinity have no rounded value and fail like values out of range.
  EXPECT_THROW(CLng(std::numeric_limits<double>::quiet_NaN()), RuntimeFailure);
  EXPECT_THROW(CLng(std::numeric_limits<double>::infinity()), RuntimeFailure);
}

TEST(ConversionsTest, LowBitsStores) {
  // lowBits8 keeps the value modulo 256 as unsigned: -1 gives 255, 256 gives 0, 300 gives 44.
  // lowBits16 reads the low 16 bits as signed, so 40000 becomes 40000 - 65536 = -25536.
  EXPECT_EQ(lowBits8(-101 + 100), 255);
  EXPECT_EQ(lowBits8(156 + 100), 0);
  EXPECT_EQ(lowBits8(300), 44);
  EXPECT_EQ(lowBits16(65536 + 5), 5);
  EXPECT_EQ(lowBits16(40000), -25536);
  EXPECT_EQ(lowBits16(-1), -1);
}
