// The ALM command frames, the answer kinds and the settings script.
#include "AlmCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace alm;

// Capacity is sent in steps of 10 mAh, rounded down and kept within 0 to 5999: 59999 gives 5999,
// 99999 is cut to 5999 and -5 becomes 0. Text without the leading 01h unframes to an empty string.
TEST(AlmCodec, FramesAndCapacity) {
  EXPECT_EQ(Frame("P100,6"), std::string("\x01P100,6\x04"));
  EXPECT_EQ(Unframe(Frame("w")), "w");
  EXPECT_EQ(Unframe("w\x04"), "");
  EXPECT_EQ(CapacityCommand(1000, 6), "P100,6");
  EXPECT_EQ(CapacityCommand(59999, 20), "P5999,20");
  EXPECT_EQ(CapacityCommand(99999, 1), "P5999,1");
  EXPECT_EQ(CapacityCommand(-5, 1), "P0,1");
}

TEST(AlmCodec, AnswerKinds) {
  // 18 characters, so a mode in front makes the 19 of a data answer. Letters in place of digits
  // show that Classify goes by the layout and does not check the numbers.
  const std::string data = "vvvvv,iiiii,ccccc\x03";
  struct Case {
    Bytes chunk;
    TAnswer kind;
    int channel;
  } cases[] = {
      {"2\x03", TAnswer::Channel, 2}, {"1x", TAnswer::Channel, 1},     {"3\x03", TAnswer::Other, 0},
      {"2", TAnswer::Other, 0},       {"2ab", TAnswer::Other, 0},      {"L" + data, TAnswer::Data, 0},
      {"E" + data, TAnswer::Data, 0}, {" " + data, TAnswer::Voltage, 0}, {"L" + data.substr(1), TAnswer::Other, 0},
      {"X" + data, TAnswer::Other, 0}, {"", TAnswer::Other, 0},
  };
  for (const auto& c : cases) {
    // A channel answer is exactly two bytes starting with 1 or 2. The second byte is not checked,
    // so 1x passes, and ChannelOf gives 0 for all other kinds.
    EXPECT_EQ(Classify(c.chunk), c.kind) << c.chunk;
    EXPECT_EQ(ChannelOf(c.chunk), c.channel) << c.chunk;
  }
}

TEST(AlmCodec, SettingsScriptWaitsBetweenCommands) {
  TSettings s;
  auto script = SettingsScript(s);
  ASSERT_EQ(script.size(), 4u);
  EXPECT_EQ(script[0].bytes, Frame("FL"));
  EXPECT_EQ(script[1].bytes, Frame("P100,6"));
  EXPECT_EQ(script[2].bytes, Frame("TN"));
  EXPECT_EQ(script[3].bytes, Frame("IC20"));
  // The pause belongs to the command before it, so the last one has none.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(script[i].pauseMs, kSettingsPauseMs);
  EXPECT_EQ(script[3].pauseMs, 0);

  // Manual currents: one "IM" on the 700x/7010, "IL" then 500 ms then "IE" on the 9010.
  s = TSettings{6, 2500, 12, 2, 4, 800, 1200, false};
  // 2500 mAh becomes P250. The single IM carries the charge current of 800, and the 1200 is not
  // sent.
  EXPECT_EQ(SettingsCommands(s), (std::vector<std::string>{"FZ", "P250,12", "TL", "IM800"}));
  s.SeparateCurrents = true;
  script = SettingsScript(s);
  ASSERT_EQ(script.size(), 5u);
  EXPECT_EQ(script[3].bytes, Frame("IL800"));
  EXPECT_EQ(script[3].pauseMs, kCurrentPauseMs);
  EXPECT_EQ(script[4].bytes, Frame("IE1200"));
  s.Current = 5;
  // Choice 5 sends IS alone, although SeparateCurrents is still set.
  EXPECT_EQ(SettingsCommands(s).back(), "IS");
  // An item outside a list sends no command for it.
  s = TSettings{};
  s.Function = 9;
  s.BatteryType = -1;
  EXPECT_EQ(SettingsCommands(s), (std::vector<std::string>{"P100,6", "IC20"}));
}
