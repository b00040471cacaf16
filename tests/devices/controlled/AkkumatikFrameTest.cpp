// The Akkumatik command frame.
#include "AkkumatikFrame.h"

#include <gtest/gtest.h>

// Pins down the command frame byte by byte: 02h, the command code as two characters, the payload,
// a check character and 03h.
TEST(AkkumatikFrame, FramesOfTheCommands) {
  struct Case {
    char code;
    Bytes payload;
    Bytes frame;
  } cases[] = {
      {'0', "", Bytes("\x02\x33\x30\x41\x03", 5)},
      {'D', "", Bytes("\x02" "44B\x03", 5)},
      {'H', "", Bytes("\x02" "48N\x03", 5)},
      {'A', "", Bytes("\x02" "41G\x03", 5)},
      {'B', "", Bytes("\x02" "42D\x03", 5)},
      {'1', "0500000000030034083408340800000100",
       Bytes("\x02" "31" "0500000000030034083408340800000100" "H\x03", 39)},
  };
  for (const Case& c : cases) EXPECT_EQ(AkkumatikFrame(c.code, c.payload), c.frame) << c.code;
  // A payload of another length is no frame.
  EXPECT_EQ(AkkumatikFrame('1', "123"), "");
  // Each nibble is added to '0', high one first: Ah gives ':' and Fh gives '?', not hex letters.
  EXPECT_EQ(AkkumatikByteToStr(0xAF), ":?");
  EXPECT_EQ(AkkumatikWordToStr(0x1234), "3412");  // low byte first
}
