// The pieces of the hex-telegram chargers: FF...CR framer, output split, command frame, status
// tables, pause counter and the lasting state.
#include "Framing.h"
#include "HexCharger.h"
#include "HostServices.h"
#include "ProgramState.h"
#include "Session.h"

#include <gtest/gtest.h>

namespace {

const Bytes kFF = "\f", kCR = "\r", kACK = "\x06", kNAK = "\x15";

std::vector<Bytes> FrameAll(const TQXHexFramer& f, Bytes& text, std::vector<Bytes>* side = nullptr) {
  std::vector<Bytes> out;
  for (Bytes t = f.Next(text, side); !t.empty(); t = f.Next(text, side)) out.push_back(t);
  return out;
}

}  // namespace

TEST(HexFramer, ResyncsAtFormFeedAndKeepsTheUnfinished) {
  struct Case {
    Bytes in;
    std::vector<Bytes> pieces;
    Bytes rest;
  };
  const Case cases[] = {
      {"\f12\r\f34\r", {"\f12\r", "\f34\r"}, ""},
      {"abc\f12\r", {"\f12\r"}, ""},           // text before a telegram only up to the FF
      {"abc\r\f12\r", {"\f12\r"}, ""},
      {"\f1\f12\r", {"\f12\r"}, ""},           // a second FF before the CR starts anew
      {"\f12\r\f3", {"\f12\r"}, "\f3"},        // the unfinished piece waits
      {"xyz", {}, ""},                         // no FF: nothing can become a telegram
      {"", {}, ""},
  };
  const TQXHexFramer f;
  for (const Case& c : cases) {
    Bytes text = c.in;
    EXPECT_EQ(FrameAll(f, text), c.pieces) << c.in;
    EXPECT_EQ(text, c.rest) << c.in;
  }
}

TEST(HexFramer, AckRemovalMinimumLengthAndSideChannel) {
  // Removal: 06h never reaches a piece; short pieces are dropped.
  const TQXHexFramer hyperion(TQXHexFraming{true, false, 5});
  Bytes text = "\f1\x06" "234\r\f1\r\f\x06" "9";
  EXPECT_EQ(FrameAll(hyperion, text), (std::vector<Bytes>{"\f1234\r"}));
  EXPECT_EQ(text, "\f9");

  // Side channel: lone ACK and NAK go aside in order, the other bytes stay.
  const TQXHexFramer udp(TQXHexFraming{false, true, 0});
  std::vector<Bytes> side;
  text = kACK + "\f0000" + kNAK;
  EXPECT_TRUE(FrameAll(udp, text, &side).empty());
  EXPECT_EQ(side, (std::vector<Bytes>{kACK, kNAK}));
  EXPECT_EQ(text, "\f0000");
  side.clear();
  text += "12\r" + kACK;
  EXPECT_EQ(FrameAll(udp, text, &side), (std::vector<Bytes>{"\f000012\r"}));
  EXPECT_EQ(side, (std::vector<Bytes>{kACK}));
  EXPECT_EQ(text, "");
}

TEST(HexFramer, GarbageNeitherHangsNorGrows) {
  const TQXHexFramer f(TQXHexFraming{true, true, 10});
  std::vector<Bytes> side;
  Bytes text;
  for (int i = 0; i < 2000; ++i) {
    text += static_cast<char>((i * 37) & 0xFF);
    if (i % 7 == 0) text += "\f";
    FrameAll(f, text, &side);
    ASSERT_LT(text.size(), 2000u);
  }
}

TEST(HexOutputs, SplitZeroesTheOtherStatusAndPutsTheCopyFirst) {
  Bytes t = "\f11AA22BB\r";
  Bytes rest = "REST";
  SplitOutputs(t, rest, {{1, 2}, {5, 2}});
  EXPECT_EQ(t, "\f11AA00BB\r");
  EXPECT_EQ(rest, "\f00AA22BB\rREST");

  // Three outputs, in the order given.
  Bytes u = "\f112233\r";
  Bytes r;
  SplitOutputs(u, r, {{5, 2}, {1, 2}, {3, 2}});
  EXPECT_EQ(u, "\f000033\r");
  EXPECT_EQ(r, "\f110000\r" "\f002200\r");
  // A field reaching past the end is clipped.
  Bytes shortOne = "ab";
  ZeroStatusDigits(shortOne, {1, 5});
  EXPECT_EQ(shortOne, "a0");
}

TEST(HexCommand, CreateDataSumsThePayload) {
  EXPECT_EQ(CreateData("A700"), "\fA70000D8\r");
  EXPECT_EQ(CreateData("C000"), "\fC00000D3\r");
  EXPECT_EQ(CreateData(""), "\f0000\r");
  // Sums beyond 16 bits get a fifth digit instead of being cut.
  EXPECT_EQ(CreateData(std::string(600, '\xFF')), "\f" + std::string(600, '\xFF') + "255A8\r");
}

TEST(HexStatus, TablesAndPauseCounter) {
  const TQXStatusTable t({1, 2, 7}, {1, 2});
  EXPECT_TRUE(t.Active(7));
  EXPECT_FALSE(t.Recorded(7));
  EXPECT_FALSE(t.Active(255));

  const TQXPauseSettings on{true, 2};
  struct Step {
    bool store;
    int32_t index;
    double current;
    bool replaced;
  };
  // Without reset at the first record: nothing before the first pause; a pause and one more.
  TQXPauseCounter free;
  const Step steps[] = {{true, 0, 1.0, false}, {true, 1, 1.0, false}, {false, -1, 0.01, false},
                        {true, 2, 0.01, true}, {true, 3, 1.0, true},  {true, 4, 1.0, false},
                        {true, 0, 0.01, false}, {true, 1, 1.0, true}};
  for (const Step& s : steps) EXPECT_EQ(free.Step(s.store, s.index, s.current, 0.05, on), s.replaced) << s.index;

  // With reset at the first record the count of an earlier data set does not carry over.
  TQXPauseCounter reset{TQXPauseCounter::kNoPause, true};
  EXPECT_FALSE(reset.Step(true, 5, 0.01, 0.05, TQXPauseSettings{}));  // box off
  EXPECT_FALSE(reset.Step(true, 0, 1.0, 0.05, on));
  EXPECT_FALSE(reset.Step(true, 1, 1.0, 0.05, on));
}

TEST(HexStatus, LastingStateOutlivesAndResets) {
  struct S {
    int x = 1;
  };
  LastingState<S>().x = 5;
  EXPECT_EQ(LastingState<S>().x, 5);
  ResetLastingState<S>();
  EXPECT_EQ(LastingState<S>().x, 1);
}

TEST(HexCounter, SevenSecondWindowAndFixedPrefix) {
  TFakeHost host;
  SetHost(&host);
  ActiveSession().State() = TQXState();
  EXPECT_EQ(CountTelegram(ActiveSession().State(), 1, 7000, 1, 0), "     0");
  host.Advance(7000);
  EXPECT_EQ(CountTelegram(ActiveSession().State(), 1, 7000, 1, 0), "     1");
  host.Advance(7001);
  EXPECT_EQ(CountTelegram(ActiveSession().State(), 1, 7000, 1, 0), "     0");
  EXPECT_EQ(CounterText(0), "     0");
  EXPECT_EQ(CounterText(1234567), "1234567");
  SetHost(nullptr);
}

TEST(HexFixedFramer, WholePiecesFromTheFormFeedAndResync) {
  const TQXFixedHexFramer framer(8);
  const Bytes a = "\f123456\r", b = "\fABCDEF\r";
  struct Case {
    Bytes text;
    std::vector<Bytes> pieces;
    Bytes left;
  };
  const Case cases[] = {
      {a + b, {a, b}, ""},
      {"xyz" + a, {a}, ""},                   // stray bytes cost only themselves
      {a.substr(0, 5) + b, {b}, ""},          // a piece cut short by the next FF
      {a + b.substr(0, 3), {a}, b.substr(0, 3)},  // an unfinished piece waits
      {"\f1234567", {"\f1234567"}, ""},       // taken whole; validity judges the end
      {"no form feed", {}, ""},
  };
  for (const Case& c : cases) {
    Bytes text = c.text;
    std::vector<Bytes> got;
    for (Bytes t = framer.Next(text); !t.empty(); t = framer.Next(text)) got.push_back(t);
    EXPECT_EQ(got, c.pieces) << c.text;
    EXPECT_EQ(text, c.left) << c.text;
  }
}

TEST(HexOutputs, CascadeOnePerActiveOutputInOrder) {
  const std::vector<TQXStatusField> fields = {{1, 2}, {3, 2}, {5, 2}};
  auto active = [](uint8_t s) { return s == 1 || s == 2; };
  EXPECT_EQ(CascadeOutputs("\f010201\r", fields, active), (std::vector<Bytes>{"\f010000\r", "\f000200\r", "\f000001\r"}));
  // Inactive outputs keep their status; none active gives nothing.
  EXPECT_EQ(CascadeOutputs("\f010301\r", fields, active), (std::vector<Bytes>{"\f010300\r", "\f000301\r"}));
  EXPECT_TRUE(CascadeOutputs("\f030405\r", fields, active).empty());
  EXPECT_TRUE(CascadeOutputs("\f0", fields, active).empty());
}

TEST(HexCounter, OwnCounterPrefixAndSeconds) {
  TFakeHost host;
  SetHost(&host);
  TQXOwnCounter k;
  EXPECT_EQ(k.Step(5000, 1), "     1");
  host.Advance(5000);
  EXPECT_EQ(k.Step(5000, 1), "     2");
  host.Advance(5001);
  EXPECT_EQ(k.Step(5000, 1), "     1");
  k.Zaehler = 999999;
  const Bytes big = k.Step(5000, 1) + "\f00\r";
  bool ok = false;
  EXPECT_EQ(PrefixCounter(big, &ok), 1000000);
  EXPECT_TRUE(ok);
  EXPECT_EQ(PrefixCounter("\f00\r", &ok), 0);
  EXPECT_FALSE(ok);
  EXPECT_EQ(PrefixCounter("  ab \f00\r", &ok), 0);
  EXPECT_FALSE(ok);
  // Counter times time step beyond 32 bits.
  EXPECT_DOUBLE_EQ(CounterSeconds(4000000000u, 1000), 4000000000.0);
  SetHost(nullptr);
}
