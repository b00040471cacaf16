// Cutting "$" lines from a receive buffer.
#include "DollarLine.h"
#include "HostServices.h"

#include <gtest/gtest.h>

#include <string>

// Feeds hand-written receive buffers through the "$" line cutter, the checksum check and the line
// counter. FrameDollarLines appends complete lines to a list and leaves the unfinished end in a
// rest buffer, which the caller hands back with the next chunk; CutDollarLine takes one line out
// of a buffer per call. The counter test writes counted lines and reads them back, on a fake host
// whose clock it moves by hand.
TEST(DollarLine, CutsLinesFromTheirDollarAndDropsLinesWithoutOne) {
  struct Case {
    const char* name;
    Bytes buffer;
    // In order: the bytes the buffer must hold before a line is cut, the length a line is
    // shortened to, and the line end; 0 switches off the first two. With {20, 0, '\n'} the 5 bytes
    // "$2;b\n" stay in the rest.
    TQXDollarLineCut cut;
    std::vector<Bytes> lines;
    Bytes rest;
    // Counts complete lines without "$", empty ones too: "junk\r\n\n" gives 2. Text in front of a
    // "$" in the same line goes uncounted.
    size_t dropped;
  };
  const Case cases[] = {
      {"two lines in one chunk", "$1;a\r\n$1;b\r\n", {}, {"$1;a\r\n", "$1;b\r\n"}, "", 0},
      {"text in front of the $ is dropped", "xx$1;a\r\n", {}, {"$1;a\r\n"}, "", 0},
      {"a line without $ does not stop the lines behind it", "junk\r\n\n$1;a\r\n$1", {},
       {"$1;a\r\n"}, "$1", 2},
      {"only lines without $", "a\nb\n", {}, {}, "", 2},
      {"an incomplete line waits", "$1;a", {}, {}, "$1;a", 0},
      {"a $ behind the line end belongs to the next line", "ab\n$c\n", {}, {"$c\n"}, "", 1},
      {"the minimum holds back a short buffer", "$1;a\n", {20, 0, '\n'}, {}, "$1;a\n", 0},
      {"the minimum counts what remains after each line", "$1;aaaaaaaaaaaaaaaaaa\n$2;b\n", {20, 0, '\n'},
       {"$1;aaaaaaaaaaaaaaaaaa\n"}, "$2;b\n", 0},
      {"a long line keeps its first characters", "$123456789\n$1\n", {0, 5, '\n'}, {"$1234", "$1\n"}, "", 0},
      {"a $ beyond the kept length counts as none", "0123456$\n$1\n", {0, 5, '\n'}, {"$1\n"}, "", 1},
      {"another line end", "$a\r$b", {0, 0, '\r'}, {"$a\r"}, "$b", 0},
  };
  for (const Case& c : cases) {
    Bytes rest;
    std::vector<Bytes> lines;
    size_t dropped = 0;
    FrameDollarLines(c.buffer, rest, lines, c.cut, &dropped);
    EXPECT_EQ(lines, c.lines) << c.name;
    EXPECT_EQ(rest, c.rest) << c.name;
    EXPECT_EQ(dropped, c.dropped) << c.name;
  }
}

TEST(DollarLine, LinesSplitOverChunksJoinAndTheBufferDoesNotGrowWithJunk) {
  Bytes rest;
  std::vector<Bytes> lines;
  FrameDollarLines("$1;1", rest, lines);
  // This chunk ends between CR and LF, so the line is complete only with the first byte of the
  // next one.
  FrameDollarLines("2;3\r", rest, lines);
  FrameDollarLines("\nnoise\n$2", rest, lines);
  EXPECT_EQ(lines, (std::vector<Bytes>{"$1;12;3\r\n"}));
  EXPECT_EQ(rest, "$2");

  // Many complete lines without "$" leave nothing behind.
  Bytes junk;
  for (int i = 0; i < 10000; ++i) junk += "garbage line\n";
  rest.clear();
  lines.clear();
  size_t dropped = 0;
  FrameDollarLines(junk, rest, lines, {}, &dropped);
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(rest.empty());
  EXPECT_EQ(dropped, 10000u);

  // One cut at a time returns the lines in order.
  Bytes buf = "$a\nx\n$b\n";
  EXPECT_EQ(CutDollarLine(buf), "$a\n");
  EXPECT_EQ(CutDollarLine(buf), "$b\n");
  EXPECT_EQ(CutDollarLine(buf), "");
  EXPECT_EQ(buf, "");
}

// "$1;" is 24h ^ 31h ^ 3Bh = 2Eh (46).
TEST(DollarLine, ChecksumFieldFormsAndValues) {
  struct Case {
    Bytes line;
    TQXDollarSumField field;
    // Form and value are judged apart: "4F" is a valid two-character field but no match for 46,
    // while "1046" already fails the form of one to three digits.
    bool formatOk, matches;
  };
  using F = TQXDollarSumField;
  const Case cases[] = {
      {"$1;46\r\n", F::Digits1To3, true, true},    {"$1;046\r\n", F::Digits1To3, true, true},
      {"$1;1046\r\n", F::Digits1To3, false, false}, {"$1;47\r\n", F::Digits1To3, true, false},
      {"$1;\r\n", F::Digits1To3, false, false},     {"$1; 46\r\n", F::Digits1To3, false, false},
      {"$1;46\r\n", F::TwoHexOrBlank, true, true},  {"$1;4F\r\n", F::TwoHexOrBlank, true, false},
      {"$1;046\r\n", F::TwoHexOrBlank, false, false}, {"$1;6\r\n", F::TwoHexOrBlank, false, false},
      {"$1;  \r\n", F::TwoHexOrBlank, true, false}, {"$1;4 \r\n", F::TwoHexOrBlank, true, false},
      {"$1;46", F::Digits1To3, false, false},       {"", F::Digits1To3, false, false},
  };
  for (const Case& c : cases) {
    const TQXDollarSum s = CheckDollarSum(c.line, 0, c.field);
    EXPECT_EQ(s.formatOk, c.formatOk) << c.line;
    EXPECT_EQ(s.matches, c.matches) << c.line;
  }
  // " 7" reads as 7: "$;" is 24h ^ 3Bh = 1Fh (31); "$2;" is 24h ^ 32h ^ 3Bh = 2Dh (45).
  EXPECT_TRUE(CheckDollarSum("     0;$;31\r\n", 7, TQXDollarSumField::TwoHexOrBlank).matches);
  EXPECT_EQ(CheckDollarSum("$2;10\r\n", 0, TQXDollarSumField::TwoHexOrBlank).computed, 45);
  EXPECT_FALSE(CheckDollarSum("$2;10\r\n", 0, TQXDollarSumField::TwoHexOrBlank).matches);
}

TEST(DollarLine, LineCounterStepsWithinItsWindowAndReadsBackAnyWidth) {
  TFakeHost host;
  SetHost(&host);
  // The start time counts as the last line, so the first prefix is already a step, 0 + 2, and not
  // the reset value. A gap of exactly 8000 ms still steps; 8001 goes back to 0.
  TQXLineCounter counter(8000, 2, 0, HostNow());
  struct Step {
    int gapMs;
    const char* want;
  };
  const Step steps[] = {{0, "     2;$a"}, {8000, "     4;$a"}, {8001, "     0;$a"}, {1, "     2;$a"}};
  for (const Step& s : steps) {
    host.Advance(s.gapMs);
    EXPECT_EQ(counter.Prefix("$a"), s.want);
  }
  // Seven digits still read, up to the ";".
  counter.Reset(9999998);
  // 9999998 + 2 has eight digits, so the six-wide field grows and the "$" moves from index 7 to 9.
  const Bytes wide = counter.Prefix("$1;x\r\n");
  EXPECT_EQ(wide, "10000000;$1;x\r\n");
  const TQXCountedLine r = ReadCountedLine(wide);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.counter, 10000000);
  EXPECT_EQ(r.dollar, 9u);
  const TQXCountedLine six = ReadCountedLine("    14;$1;2\r\n");
  EXPECT_TRUE(six.ok);
  EXPECT_EQ(six.counter, 14);
  EXPECT_EQ(six.dollar, 7u);
  for (const char* bad : {"$1;2\r\n", "  1x;$1\r\n", "     1;1\r\n", "1234567890123;$"})
    EXPECT_FALSE(ReadCountedLine(bad).ok) << bad;
  // The host is a local of this test, so it is taken out before it is destroyed.
  SetHost(nullptr);
}
