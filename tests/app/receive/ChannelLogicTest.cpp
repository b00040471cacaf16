// Rules of the channel and data-set choice that need no window.
#include "ChannelLogic.h"
#include "RtfCodec.h"

#include <gtest/gtest.h>

namespace {

TEST(ChannelLogicTest, ArrowButtonsFollowIndexAndCount) {
  struct Case {
    int index, count;
    bool back, forward;
  } cases[] = {
      {-1, 0, false, false}, {-1, 3, false, false}, {0, 1, false, false}, {0, 3, false, true},
      {1, 3, true, true},    {2, 3, true, false},   {5, 3, true, false},
  };
  for (const Case& c : cases) {
    const TArrowState a = ArrowButtons(c.index, c.count);
    EXPECT_EQ(a.Back, c.back) << c.index << "/" << c.count;
    EXPECT_EQ(a.Forward, c.forward) << c.index << "/" << c.count;
  }
}

TEST(ChannelLogicTest, SwitchSkippedOnlyWhenNothingChanged) {
  TChannelSwitchMemory m;
  // The first switch after start runs even for the channel already shown.
  EXPECT_FALSE(ChannelSwitchSkipped(0, 0, 170, 1, m));
  m.ForcedSwitchPending = false;
  m.LastDeviceType = 170;
  EXPECT_TRUE(ChannelSwitchSkipped(0, 0, 170, 1, m));
  EXPECT_FALSE(ChannelSwitchSkipped(1, 0, 170, 1, m));   // another channel
  EXPECT_FALSE(ChannelSwitchSkipped(0, 0, 31, 1, m));    // another device type
  // Same channel and type, but the chart still belongs to channel 3 (device dialog reset the channel).
  EXPECT_FALSE(ChannelSwitchSkipped(0, 0, 170, 3, m));
}

TEST(ChannelLogicTest, ChartRebuiltForAnotherChannelOrAStaleChart) {
  EXPECT_FALSE(GrafikSwitchNeeded(0, 0, 1));
  EXPECT_FALSE(GrafikSwitchNeeded(2, 2, 3));
  EXPECT_TRUE(GrafikSwitchNeeded(1, 0, 1));
  EXPECT_TRUE(GrafikSwitchNeeded(0, 0, 3));  // device change while channel 3 was shown
}

TEST(ChannelLogicTest, SelectionAfterRefill) {
  EXPECT_EQ(SelectionAfterRefill(-1, 0), -1);
  EXPECT_EQ(SelectionAfterRefill(2, 0), -1);
  EXPECT_EQ(SelectionAfterRefill(-1, 3), 0);
  EXPECT_EQ(SelectionAfterRefill(1, 3), 1);
  EXPECT_EQ(SelectionAfterRefill(3, 3), 2);
  EXPECT_EQ(SelectionAfterRefill(9, 2), 1);
}

TEST(ChannelLogicTest, DataSetAfterChannelSwitch) {
  // The larger of the remembered and the refilled selection.
  EXPECT_EQ(DataSetAfterChannelSwitch(1, 0, false, true, 3), 1);
  EXPECT_EQ(DataSetAfterChannelSwitch(-1, 0, false, true, 3), 0);
  EXPECT_EQ(DataSetAfterChannelSwitch(0, 2, false, false, 3), 2);
  // Changed names and "always the newest": the last set.
  EXPECT_EQ(DataSetAfterChannelSwitch(0, 0, true, true, 3), 2);
  EXPECT_EQ(DataSetAfterChannelSwitch(0, 0, true, false, 3), 0);
  // Never beyond the list; nothing without sets.
  EXPECT_EQ(DataSetAfterChannelSwitch(7, 0, false, false, 3), 2);
  EXPECT_EQ(DataSetAfterChannelSwitch(-1, -1, true, true, 0), -1);
}

TEST(ChannelLogicTest, ShowNewestFollowsTheUserWhileRecording) {
  using C = TShowAktChange;
  struct Case {
    bool recording;
    int shown, sel, count;
    bool checked;
    C expected;
  } cases[] = {
      {true, 2, 1, 3, true, C::Uncheck},   // back to an older set
      {true, 2, 0, 3, true, C::Uncheck},
      {true, 0, 0, 3, true, C::None},      // shown 0: nothing older
      {true, 2, 1, 3, false, C::None},     // already unchecked
      {true, 1, 2, 3, false, C::Check},    // forward to the newest
      {true, 0, 1, 3, false, C::None},     // forward, but not to the newest
      {true, 2, 2, 3, false, C::None},     // the newest was shown already
      {true, -1, 0, 1, false, C::None},
      {false, 2, 1, 3, true, C::None},     // not recording
      {false, 1, 2, 3, false, C::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShowAktAfterDataSetChange(c.recording, c.shown, c.sel, c.count, c.checked), c.expected)
        << c.recording << " " << c.shown << " " << c.sel << " " << c.count << " " << c.checked;
}

TEST(ChannelLogicTest, ChannelListFromMaxKanal) {
  EXPECT_EQ(KanalListe(1), std::vector<std::string>{"Kanal 1"});
  EXPECT_EQ(KanalListe(3), (std::vector<std::string>{"Kanal 1", "Kanal 2", "Kanal 3"}));
  EXPECT_EQ(KanalListe(10).back(), "Kanal 10");
  // Out-of-range answers of a driver never give more than the ten channels, nor none.
  EXPECT_EQ(KanalListe(256).size(), 10u);
  EXPECT_EQ(KanalListe(0).size(), 1u);
  EXPECT_EQ(ChannelCountOf(0x82), 3);
  EXPECT_EQ(ChannelCountOf(0x7F), 10);
}

TEST(ChannelLogicTest, Caption) {
  EXPECT_EQ(CaptionText("V2.7.6", "", false, false), "Quorvix - V2.7.6");
  EXPECT_EQ(CaptionText("V2.7.6", "", true, false), "Quorvix - V2.7.6 *");
  EXPECT_EQ(CaptionText("V2.7.6", "/home/u/Logs/Akku 1.qxr", true, true),
            "Quorvix - V2.7.6 - Akku 1.qxr * (mode: ignore all changes)");
  EXPECT_EQ(CaptionText("V2.7.6", "C:\\Logs\\a.qxr", false, false), "Quorvix - V2.7.6 - a.qxr");
  EXPECT_EQ(ViewModifiedMark(true), "G");
  EXPECT_EQ(DataModifiedMark(true), "D");
  EXPECT_EQ(DataModifiedMark(false), "");
}

TQXDataInfo SampleInfo() {
  TQXDataInfo info;
  info.WertVorgaben.resize(3);
  info.WertVorgaben[0].Name = "Zeit";
  info.WertVorgaben[0].Einheit = "s";
  info.WertVorgaben[1].Name = "Spannung";
  info.WertVorgaben[1].Einheit = "V";
  info.WertVorgaben[1].MinWert = 0;
  info.WertVorgaben[1].MaxWert = 30;
  info.WertVorgaben[2].Name = "Zellen";
  info.WertVorgaben[2].MinWert = 1;
  info.WertVorgaben[2].MaxWert = 14;
  return info;
}

TEST(ChannelLogicTest, TableHeaders) {
  TQXDataInfo info = SampleInfo();
  auto h = TableHeaders(info, 3);
  ASSERT_EQ(h.size(), 3u);
  EXPECT_EQ(h[0].Text, "Zeit [s]");
  EXPECT_EQ(h[0].ExtraWidth, 75);
  EXPECT_EQ(h[1].Text, "Spannung [V]");
  EXPECT_EQ(h[1].ExtraWidth, 40);
  EXPECT_EQ(h[2].Text, "Zellen []");
  // More columns than descriptions: empty headers instead of reading past the list.
  h = TableHeaders(info, 4);
  EXPECT_EQ(h[3].Text, " []");
  // Cut to 255 characters (counted as characters, not bytes).
  info.WertVorgaben[1].Name = std::string(300, 'x');
  EXPECT_EQ(TableHeaders(info, 2)[1].Text, std::string(255, 'x'));
  info.WertVorgaben[1].Name = "";
  for (int i = 0; i < 300; ++i) info.WertVorgaben[1].Name += "\xC3\xA4";  // ä
  const std::string cut = TableHeaders(info, 2)[1].Text;
  EXPECT_EQ(cut.size(), 510u);
}

TEST(ChannelLogicTest, GaugeAndBigLetterTexts) {
  TQXDataInfo info = SampleInfo();
  info.GaugeWertNr = {1, 2, 0, 7};
  info.BigLetterWertNr = {1, 2, 0};
  TGaugeSetup g = GaugeSetupFor(info, 1);
  EXPECT_TRUE(g.Valid);
  EXPECT_EQ(g.Caption, "Spannung");
  EXPECT_EQ(g.Unit, "V");
  EXPECT_EQ(g.Max, 30);
  g = GaugeSetupFor(info, 2);
  EXPECT_EQ(g.Caption, "Zellen");
  EXPECT_EQ(g.Min, 1);
  EXPECT_EQ(g.Max, 14);
  EXPECT_TRUE(GaugeSetupFor(info, 3).Valid);  // value 0, the time base
  EXPECT_FALSE(GaugeSetupFor(info, 4).Valid);  // no description 7
  EXPECT_FALSE(GaugeSetupFor(info, 5).Valid);
  EXPECT_EQ(BigLetterTextFor(info, 1), "0 V");
  EXPECT_EQ(BigLetterTextFor(info, 2), "0");  // no unit
  EXPECT_EQ(BigLetterTextFor(info, 3), "0 s");
  info.BigLetterWertNr = {-4, 99, 1};
  EXPECT_EQ(BigLetterTextFor(info, 1), "0");
  EXPECT_EQ(BigLetterTextFor(info, 2), "0");
}

TEST(ChannelLogicTest, LivePageLayout) {
  const auto g = GaugeLayout(827, 633);
  EXPECT_EQ(g[0], (TRectPx{9, 15, 400, 300}));
  EXPECT_EQ(g[1], (TRectPx{418, 15, 400, 300}));
  EXPECT_EQ(g[2], (TRectPx{9, 324, 400, 300}));
  EXPECT_EQ(g[3], (TRectPx{418, 324, 400, 300}));
  // Halves round to even: (28 - 27) / 2 = 0.5 -> 0, (30 - 27) / 2 = 1.5 -> 2.
  EXPECT_EQ(GaugeLayout(28, 36)[0].Width, 0);
  EXPECT_EQ(GaugeLayout(30, 36)[0].Width, 2);
  const auto b = BigLetterLayout(618, 342);
  EXPECT_EQ(b[0], (TRectPx{9, 15, 600, 100}));
  EXPECT_EQ(b[1], (TRectPx{9, 124, 600, 100}));
  EXPECT_EQ(b[2], (TRectPx{9, 233, 600, 100}));
  // A page smaller than the margins gives empty rectangles, never negative sizes.
  EXPECT_EQ(GaugeLayout(0, 0)[3].Width, 0);
  EXPECT_EQ(BigLetterLayout(0, 0)[2].Height, 0);
}

TEST(ChannelLogicTest, CommentBytes) {
  const Bytes rtf = RtfFromLines({"erste Zeile", "zweite"});
  EXPECT_EQ(CommentTextForEditor(rtf), "erste Zeile\nzweite");
  EXPECT_EQ(CommentTextForEditor({}), "");
  // Unchanged: the stored bytes stay as they were (formatting is kept).
  EXPECT_EQ(CommentBytesFromEditor(rtf, false, "ignored"), rtf);
  const Bytes edited = CommentBytesFromEditor(rtf, true, "neu\nText");
  EXPECT_EQ(CommentTextForEditor(edited), "neu\nText");
  EXPECT_TRUE(CommentBytesFromEditor(rtf, true, "").empty());
  // Bytes that are not rich text show as text.
  EXPECT_EQ(CommentTextForEditor("plain"), "plain");
}

}  // namespace
