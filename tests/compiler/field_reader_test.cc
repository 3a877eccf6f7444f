/*
 * Tests FieldReader, which hands out the fields of a description text one at a time, cut at
 * commas, blanks between numbers and line ends. readText returns the raw field; readLong, readInt
 * and readByte parse a 32-bit, 16-bit or unsigned 8-bit number and throw RuntimeFailure on a bad
 * field or on a read past the end. fieldLine, fieldColumn and fieldLineText report where the last
 * field was found, and lineText gives any line with its line end stripped. Each test feeds a
 * literal text and checks the reads in order, so each read depends on the ones before it.
 */
#include "compiler/field_reader.h"

#include <gtest/gtest.h>

#include "compiler/runtime_failure.h"

TEST(FieldReaderTest, LeftoverFieldAfterSplitNumber) {
  // The comma inside "-4,5" ends the number at -4, so the "5" becomes a field of its own and is
  // handed out before the next keyword.
  FieldReader r("pendenza,  1250,   -4,5\r\npendenza,  1300,   2\r\n");
  EXPECT_EQ(r.readText(), "pendenza");
  EXPECT_EQ(r.readLong(), 1250);
  EXPECT_EQ(r.readLong(), -4);
  EXPECT_EQ(r.readText(), "5");  // read later as a keyword field
  EXPECT_EQ(r.readText(), "pendenza");
  // fieldLine gives the line of the field just read, here the second "pendenza".
  EXPECT_EQ(r.fieldLine(), 2);
  EXPECT_EQ(r.readLong(), 1300);
  EXPECT_EQ(r.readLong(), 2);
  EXPECT_TRUE(r.atEnd());
}

TEST(FieldReaderTest, EmptyNumberFieldsReadAsZero) {
  // An empty field between two commas, or blanks only, still counts as a field and parses as 0 for
  // both readLong and readInt.
  FieldReader r("indicatori_vmax,  1100,  105,  110,  125,  0,  ,  ,  ,  0\r\n");
  EXPECT_EQ(r.readText(), "indicatori_vmax");
  EXPECT_EQ(r.readLong(), 1100);
  EXPECT_EQ(r.readLong(), 105);
  EXPECT_EQ(r.readLong(), 110);
  EXPECT_EQ(r.readLong(), 125);
  EXPECT_EQ(r.readInt(), 0);
  EXPECT_EQ(r.readLong(), 0);
  EXPECT_EQ(r.readLong(), 0);
  EXPECT_EQ(r.readLong(), 0);
  EXPECT_EQ(r.readInt(), 0);
  EXPECT_TRUE(r.atEnd());
}

TEST(FieldReaderTest, BlankSeparatedNumbersAndTrailingBlank) {
  // With no commas, the runs of blanks between 18, 23 and 30 separate the numbers.
  FieldReader r("orologio,    18              23            30 \r\n[aderenze]\r\n");
  EXPECT_EQ(r.readText(), "orologio");
  EXPECT_EQ(r.readInt(), 18);
  EXPECT_EQ(r.readInt(), 23);
  EXPECT_EQ(r.readInt(), 30);
  EXPECT_EQ(r.readText(), "[aderenze]");  // the trailing blank and line end went with 30
  EXPECT_TRUE(r.atEnd());
}

TEST(FieldReaderTest, TextFieldsKeepInnerBlanksAndEndAtLineEnd) {
  // A text field runs to the next line end: the blanks inside the brackets are kept, and the line
  // has no comma left to cut it. The second line ends with a bare "\n".
  FieldReader r("cartello_indicatore,  10950,   (Cippo )(  Km  )(11+000)\nAurunca-Roccamonfina\n");
  EXPECT_EQ(r.readText(), "cartello_indicatore");
  EXPECT_EQ(r.readLong(), 10950);
  EXPECT_EQ(r.readText(), "(Cippo )(  Km  )(11+000)");
  EXPECT_EQ(r.readText(), "Aurunca-Roccamonfina");
  EXPECT_EQ(r.fieldLine(), 2);
  EXPECT_TRUE(r.atEnd());
}

TEST(FieldReaderTest, EndOfFileIsAfterTheLastCharacter) {
  // atEnd turns true only once the "\r\n" after the last field has been consumed, not as soon as
  // the last field is read.
  FieldReader withEnd("[fine]\r\n");
  EXPECT_FALSE(withEnd.atEnd());
  EXPECT_EQ(withEnd.readText(), "[fine]");
  EXPECT_TRUE(withEnd.atEnd());

  // With no final line end, ", 50" is still unread after 100, so atEnd stays false until 50 is
  // read.
  FieldReader noLineEnd("velocita, 100, 50");
  noLineEnd.readText();
  EXPECT_EQ(noLineEnd.readLong(), 100);
  EXPECT_FALSE(noLineEnd.atEnd());
  EXPECT_EQ(noLineEnd.readLong(), 50);
  EXPECT_TRUE(noLineEnd.atEnd());
  EXPECT_THROW(noLineEnd.readLong(), RuntimeFailure);  // past the end
  EXPECT_THROW(noLineEnd.readText(), RuntimeFailure);

  // An empty text is at its end before any read.
  FieldReader empty("");
  EXPECT_TRUE(empty.atEnd());
  EXPECT_THROW(empty.readText(), RuntimeFailure);
}

TEST(FieldReaderTest, NumberFieldsThatAreNoNumbers) {
  // Letters after digits, a decimal point, a lone sign, a sign before a line end and a hex prefix
  // each make readLong throw. A leading "+" followed by digits is accepted.
  const char* bad[] = {"abc,", "12a,", "1.5,", "-,", "+\r\n", "0x10,"};
  for (const char* text : bad) {
    FieldReader r(text);
    EXPECT_THROW(r.readLong(), RuntimeFailure) << text;
  }
  FieldReader plus("+7,");
  EXPECT_EQ(plus.readLong(), 7);
}

TEST(FieldReaderTest, WidthLimits) {
  // The widths are those of int32_t, int16_t and an unsigned byte, and the bounds themselves are
  // accepted.
  FieldReader r("2147483647, -2147483648, 32767, -32768, 255, 0,");
  EXPECT_EQ(r.readLong(), INT32_MAX);
  EXPECT_EQ(r.readLong(), INT32_MIN);
  EXPECT_EQ(r.readInt(), 32767);
  EXPECT_EQ(r.readInt(), -32768);
  EXPECT_EQ(r.readByte(), 255);
  EXPECT_EQ(r.readByte(), 0);

  // Each read below fails; the compile ends there, so each gets its own file.
  EXPECT_THROW(FieldReader("2147483648,").readLong(), RuntimeFailure);
  EXPECT_THROW(FieldReader("-2147483649,").readLong(), RuntimeFailure);
  EXPECT_THROW(FieldReader("99999999999999999999999,").readLong(), RuntimeFailure);
  EXPECT_THROW(FieldReader("32768,").readInt(), RuntimeFailure);
  EXPECT_THROW(FieldReader("256,").readByte(), RuntimeFailure);
  EXPECT_THROW(FieldReader("-1,").readByte(), RuntimeFailure);
}

TEST(FieldReaderTest, LineNumbersColumnsAndLineText) {
  // fieldColumn counts from 1 at the field's first non-blank character: two blanks put "lunghezza"
  // at 3, and 218000 starts after "," at 21 and four blanks, at 26. lineText(3) names the line
  // after the last line end, which is empty.
  FieldReader r("[generale]\r\n  lunghezza percorso,    218000\r\n");
  r.readText();
  EXPECT_EQ(r.readText(), "lunghezza percorso");
  EXPECT_EQ(r.fieldLine(), 2);
  EXPECT_EQ(r.fieldColumn(), 3);
  EXPECT_EQ(r.readLong(), 218000);
  EXPECT_EQ(r.fieldColumn(), 26);
  EXPECT_EQ(r.lineText(2), "  lunghezza percorso,    218000");
  EXPECT_EQ(r.lineText(3), "");
  EXPECT_EQ(r.fieldLineText(), "  lunghezza percorso,    218000");
  // The line of the last field, whatever the line ends.
  FieldReader mixed("a\nb, 1\rc, 2\r\nlast");
  // No field has been read yet, so there is no field line.
  EXPECT_EQ(mixed.fieldLineText(), "");
  EXPECT_EQ(mixed.readText(), "a");
  EXPECT_EQ(mixed.fieldLineText(), "a");
  EXPECT_EQ(mixed.readText(), "b");
  EXPECT_EQ(mixed.readLong(), 1);
  EXPECT_EQ(mixed.fieldLineText(), "b, 1");
  EXPECT_EQ(mixed.readText(), "c");
  EXPECT_EQ(mixed.readLong(), 2);
  EXPECT_EQ(mixed.fieldLineText(), "c, 2");
  EXPECT_EQ(mixed.readText(), "last");
  EXPECT_EQ(mixed.fieldLineText(), "last");
  EXPECT_EQ(mixed.fieldLineText(), mixed.lineText(mixed.fieldLine()));
}
