// The ELV link: escaping both ways, matching answers to the pending request, the STX/ETX framer
// that joins split answers and drops cut, stray and oversized bytes, and the fixed clock text.
#include "ElvLink.h"
#include "Framing.h"
#include "ToolboxStatus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

Bytes B(const char* s, size_t n) { return Bytes(s, n); }

TEST(ElvLink, EscapesAndUnescapesAsTheLineWants) {
  struct Case {
    const char* name;
    Bytes line;
    Bytes frame;
  };
  const std::vector<Case> unescape = {
      {"plain", B("\x02m\x01\x41\x03", 5), B("\x02m\x01\x41\x03", 5)},
      {"stx", B("\x02m\x05\x12\x03", 5), B("\x02m\x02\x03", 4)},
      {"etx and escape", B("\x02m\x05\x13\x05\x15\x03", 7), B("\x02m\x03\x05\x03", 5)},
      {"unknown code vanishes", B("\x02m\x05\x41\x03", 5), B("\x02m\x03", 3)},
      {"escape second-last takes the end as code", B("\x02m\x05\x03", 4), B("\x02m\x03", 3)},
      {"lone escape before a known code at the end", B("\x02\x05\x13", 3), B("\x02\x03\x13", 3)},
      {"two bytes", B("\x02\x03", 2), B("\x02\x03", 2)},
      {"one byte", B("\x02", 1), B("\x02", 1)},
      {"empty", Bytes(), Bytes()},
  };
  for (const auto& c : unescape) EXPECT_EQ(ELVToNormal(c.line), c.frame) << c.name;

  EXPECT_EQ(NormalToELV(B("\x02p\x05\x03", 4)), B("\x02p\x05\x15\x03", 5));
  EXPECT_EQ(ElvCommandFrame(B("p\x05", 2)), B("\x02p\x05\x15\x03", 5));
  EXPECT_EQ(NormalToELV(Bytes("x")), Bytes("x"));

  // Every value escaped: never a bare 02h or 03h inside, and the round trip gives it back.
  Bytes all;
  for (int v = 0; v < 256; ++v) all += static_cast<char>(v);
  const Bytes frame = kElvStx + all + kElvEtx;
  const Bytes line = NormalToELV(frame);
  EXPECT_EQ(line.substr(1, line.size() - 2).find_first_of(Bytes("\x02\x03", 2)), Bytes::npos);
  EXPECT_EQ(ELVToNormal(line), frame);
}

TEST(ElvLink, MatchesOnlyTheTwoByteRequestPending) {
  const Bytes answer = B("\x02m\x01\x0e\x10\x03", 6);
  EXPECT_TRUE(IsCorrectReturnData(answer, B("m\x01", 2)));
  EXPECT_FALSE(IsCorrectReturnData(answer, B("m\x00", 2)));
  EXPECT_FALSE(IsCorrectReturnData(answer, B("m\x01\x00", 3)));  // a longer command
  EXPECT_FALSE(IsCorrectReturnData(answer, Bytes()));
  EXPECT_FALSE(IsCorrectReturnData(B("\x02m", 2), Bytes("m")));
  EXPECT_FALSE(IsCorrectReturnData(B("\x02\x04\x03", 3), B("m\x00", 2)));
  EXPECT_TRUE(IsElvNoDataAnswer(B("\x02\x04\x03", 3)));
}

TEST(ElvLink, FramerJoinsSplitAnswersAndDropsWhatCannotBeAFrame) {
  Bytes rest;
  std::vector<Bytes> frames;
  FrameStxEtx(B("\x02m\x00\x05", 4), rest, frames, 32);
  EXPECT_TRUE(frames.empty());
  FrameStxEtx(B("\x13\x41\x03\x02u", 5), rest, frames, 32);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], B("\x02m\x00\x05\x13\x41\x03", 7));
  EXPECT_EQ(rest, Bytes("\x02u"));

  // Garbage before a frame, a frame cut by the next STX, and two frames in one chunk.
  frames.clear();
  rest.clear();
  FrameStxEtx(B("xy\x02m\x01\x02\x04\x03\x02t\x03zz", 13), rest, frames, 32);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], B("\x02\x04\x03", 3));
  EXPECT_EQ(frames[1], B("\x02t\x03", 3));
  EXPECT_TRUE(rest.empty());

  // Endless bytes without an ETX never grow the rest past the bound.
  frames.clear();
  rest.clear();
  FrameStxEtx(kElvStx + Bytes(40, 'a'), rest, frames, 32);
  EXPECT_TRUE(rest.empty());
  for (int i = 0; i < 1000; ++i) FrameStxEtx(Bytes(100, 'a'), rest, frames, 32);
  EXPECT_TRUE(rest.empty());
  // A finished frame above the bound is dropped, the next one is taken.
  FrameStxEtx(kElvStx + Bytes(40, 'a') + kElvEtx + "\x02u\x03", rest, frames, 32);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], Bytes("\x02u\x03"));
}

TEST(ElvLink, ClockTextIsFixedAndToolboxStatusHasDefaults) {
  const TDateTime t = (13 * 3600 + 5 * 60 + 9) / 86400.0 + 45000;
  EXPECT_EQ(ClockText(t), "13:05:09");
  ClearToolboxProtocols();
  IToolboxStatus& s = ToolboxStatus(45);
  EXPECT_EQ(s.FirmwareMain(), 0);
  EXPECT_FALSE(s.Option("x"));
  s.SetStatusText(0, "Spannung", "1 V");  // goes nowhere
}

}  // namespace
