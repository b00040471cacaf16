/*
 * Checks how live values turn into gauge ranges and captions, how the float panel and toolbox
 * windows keep their place, and how outside programs are found and started. The gauge and panel
 * tests call one function repeatedly on the same model, because ranges, minimum and maximum carry
 * over from call to call. The toolbox tests share a fixture with a settings file of its own and go
 * through saving, reloading and correcting a position. Number format and host are global state, so
 * each test that changes them puts them back.
 */
#include "HostServices.h"
#include "LiveHelpers.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The member initialiser copies all format settings before the constructor body changes the
// separator. Guards may be nested, since each one restores what it found.
struct DecimalGuard {
  TFormatSettings saved = FormatSettings();
  explicit DecimalGuard(char dec) { FormatSettings().DecimalSeparator = dec; }
  ~DecimalGuard() { FormatSettings() = saved; }
};

TGaugeModel Gauge(double lo, double hi) {
  TGaugeModel g;
  g.ScaleMin = lo;
  g.ScaleMax = hi;
  return g;
}

}  // namespace

TEST(SetGaugeValue, ScaleGrowsToTheNextStep) {
  struct Case {
    double lo, hi, v, wantLo, wantHi;
  };
  // Only the bound that the value passes moves, and it moves outwards to the next step: 15 takes
  // 10 to 20, and -45000 takes 0 to -50000. A value equal to a bound or inside the range changes
  // nothing.
  for (const Case& c : {
           Case{0, 0.001, 0.0042, 0, 0.005},
           Case{0, 10, 15, 0, 20},
           Case{0, 10, 10, 0, 10},
           Case{0, 10, 2000000, 0, 10},    // beyond the last step: unchanged
           Case{0, 10, 1000000, 0, 1000000},
           Case{0, 10, 999999, 0, 1000000},
           Case{0, 10, 0.0005, 0, 10},
           Case{0, 0.0001, 0.0005, 0, 0.001},
           Case{0, 10, 0.3, 0, 10},
           Case{0, 0.1, 0.3, 0, 0.3},       // exactly a step
           Case{0, 10, -3.5, -4, 10},
           Case{-1, 10, -0.5, -1, 10},
           Case{0, 10, -2000000, 0, 10},
           Case{0, 10, -45000, -50000, 10},
       }) {
    TGaugeModel g = Gauge(c.lo, c.hi);
    SetGaugeValue(g, c.v);
    EXPECT_DOUBLE_EQ(g.ScaleMin, c.wantLo) << c.v;
    EXPECT_DOUBLE_EQ(g.ScaleMax, c.wantHi) << c.v;
    // The value is stored even where the scale could not follow it, as with 2000000 on a range of
    // 0 to 10.
    EXPECT_DOUBLE_EQ(g.Value, c.v);
  }
}

TEST(SetGaugeValue, RangeNeverShrinks) {
  TGaugeModel g = Gauge(0, 10);
  // 150 raises the upper bound from 10 to 200, and the later 1 must not pull it back.
  SetGaugeValue(g, 150);
  SetGaugeValue(g, 1);
  EXPECT_DOUBLE_EQ(g.ScaleMax, 200);
  EXPECT_DOUBLE_EQ(g.Value, 1);
}

TEST(SetGaugeValue, CaptionDecimalsAndMinMax) {
  DecimalGuard dg('.');
  struct Case {
    double v;
    std::string want;
  };
  // The number of decimals follows the magnitude before rounding. 9.9999 is still below 10, so it
  // gets three decimals and reads 10.000, while 10.0 itself gets two. The sign does not count:
  // -12.5 is treated like 12.5.
  for (const Case& c : {Case{9.9999, "10.000"}, Case{10.0, "10.00"}, Case{99.999, "100.00"}, Case{100, "100.0"},
                        Case{999.99, "1000.0"}, Case{1000, "1000"}, Case{-12.5, "-12.50"},
                        Case{2000000, "2000000"}}) {
    TGaugeModel g = Gauge(0, 10);
    SetGaugeValue(g, c.v);
    // The minimum and maximum follow after the first blank, so only the leading number is
    // compared.
    EXPECT_EQ(g.Caption2.substr(0, g.Caption2.find(' ')), c.want) << c.v;
  }

  TGaugeModel g = Gauge(0, 10);
  SetGaugeValue(g, 0);
  SetGaugeValue(g, 12.5);
  SetGaugeValue(g, 12.3456);
  // The current value has two decimals, but the minimum and maximum are written with three. They
  // come from the earlier calls with 0 and 12.5, as 12.3456 lies between them.
  EXPECT_EQ(g.Caption2, "12.35 (min : 0.000) (max : 12.500)");
  {
    DecimalGuard comma(',');
    // The same value is set again because the caption text is built during the call, with the
    // separator in force at that moment.
    SetGaugeValue(g, 12.3456);
    EXPECT_EQ(g.Caption2, "12,35 (min : 0,000) (max : 12,500)");
  }
}

TEST(SetGaugeValue, ValuesThatAreNotNumbersAreIgnored) {
  TGaugeModel g = Gauge(0, 10);
  SetGaugeValue(g, 5);
  // Comparing the whole caption also shows that a rejected value does not reach the minimum or
  // maximum.
  const std::string caption = g.Caption2;
  SetGaugeValue(g, std::nan(""));
  SetGaugeValue(g, INFINITY);
  EXPECT_DOUBLE_EQ(g.Value, 5);
  EXPECT_DOUBLE_EQ(g.ScaleMax, 10);
  EXPECT_EQ(g.Caption2, caption);
}

TEST(SetFloatPanel, SizeOnlyWhenPositive) {
  LiveDisplays d;
  const unsigned rev = d.Revision;
  SetFloatPanel(d, 120, 60, "12.000 V\r\n1.500 A\r\n1234 mAh");
  EXPECT_EQ(d.FloatPanel.Width, 120);
  EXPECT_EQ(d.FloatPanel.Height, 60);
  EXPECT_EQ(d.FloatPanel.Text, "12.000 V\r\n1.500 A\r\n1234 mAh");
  EXPECT_GT(d.Revision, rev);
  // Negative and zero sizes both mean "keep the old size", while the text is replaced regardless.
  SetFloatPanel(d, -1, 0, "neu");
  EXPECT_EQ(d.FloatPanel.Width, 120);
  EXPECT_EQ(d.FloatPanel.Height, 60);
  EXPECT_EQ(d.FloatPanel.Text, "neu");
  // Width and height are judged separately: 0 keeps the width of 120, and 80 replaces the height
  // of 60.
  SetFloatPanel(d, 0, 80, "");
  EXPECT_EQ(d.FloatPanel.Width, 120);
  EXPECT_EQ(d.FloatPanel.Height, 80);
}

namespace {

struct ToolboxPositionTest : ::testing::Test {
  fs::path dir;
  std::unique_ptr<TOmniXML_INI> ini;
  ProgramSettings settings;
  const TWindowGeometry screen{0, 0, 1920, 1080};
  const std::string caption = "Lipo(Profi)Bal 8 / 14 - Toolbox";
  void SetUp() override {
    // The process id keeps test programs running at the same time apart. Tests within one process
    // share the name, so leftovers are removed first.
    dir = fs::temp_directory_path() / ("qx_toolpos_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ini = std::make_unique<TOmniXML_INI>((dir / "Settings.xml").string(), "Quorvix_Settings");
  }
  void TearDown() override { fs::remove_all(dir); }
};

}  // namespace

TEST_F(ToolboxPositionTest, SavedPositionComesBackAfterReload) {
  SaveToolboxPosition(*ini, caption, {300, 200, 400, 300}, true, 40);
  ASSERT_TRUE(ini->Save());
  // A second object reads the file, so the values must have reached the disk and not just the
  // memory of the first one.
  TOmniXML_INI again((dir / "Settings.xml").string(), "Quorvix_Settings");
  // The current place (10, 10) and slider position 5 differ from the saved values, so a fallback
  // to them would show.
  auto p = LoadToolboxPosition(again, settings, caption, {10, 10, 400, 300}, screen, 5);
  EXPECT_EQ(p.Geometry.Left, 300);
  EXPECT_EQ(p.Geometry.Top, 200);
  EXPECT_EQ(p.Geometry.Width, 400);
  EXPECT_TRUE(p.AlphaBlend);
  EXPECT_TRUE(p.SliderEnabled);
  EXPECT_EQ(p.SliderPosition, 40);
  EXPECT_TRUE(p.LabelEnabled);
  // Opacity is 255 minus the slider position, here 255 - 40 = 215.
  EXPECT_EQ(ToolboxOpacity(p.SliderPosition), 215);
}

TEST_F(ToolboxPositionTest, HiddenWindowStoresNothing) {
  SaveToolboxPosition(*ini, caption, {300, 200, 400, 300}, false, 40);
  EXPECT_FALSE(ini->SectionExists(caption));
}

TEST_F(ToolboxPositionTest, WithoutSectionTheWindowStaysAndTakesTheDialogTransparency) {
  // Without a section the general setting wins over the slider's current position: 17 is expected,
  // not 5.
  settings.AlphaBlendValue = 17;
  auto p = LoadToolboxPosition(*ini, settings, caption, {50, 60, 400, 300}, screen, 5);
  EXPECT_EQ(p.Geometry.Left, 50);
  EXPECT_EQ(p.Geometry.Top, 60);
  EXPECT_EQ(p.SliderPosition, 17);
  // No slider position stands for a window without a slider; the window is still blended.
  auto noSlider = LoadToolboxPosition(*ini, settings, caption, {50, 60, 400, 300}, screen, std::nullopt);
  EXPECT_TRUE(noSlider.AlphaBlend);
  EXPECT_FALSE(noSlider.SliderEnabled);
}

TEST_F(ToolboxPositionTest, TransparencyOffDisablesSliderAndLabel) {
  SaveToolboxPosition(*ini, caption, {300, 200, 400, 300}, true, 40);
  // The general switch overrides the saved position of 40.
  settings.AlphaBlendOnOff = false;
  auto p = LoadToolboxPosition(*ini, settings, caption, {0, 0, 400, 300}, screen, 5);
  EXPECT_FALSE(p.AlphaBlend);
  EXPECT_FALSE(p.SliderEnabled);
  EXPECT_EQ(p.SliderPosition, 0);
  EXPECT_FALSE(p.LabelEnabled);
  EXPECT_EQ(ToolboxOpacity(0), 255);
  // Positions above 255 are limited, so the opacity does not turn negative.
  EXPECT_EQ(ToolboxOpacity(300), 0);
}

TEST_F(ToolboxPositionTest, WindowOffTheScreenIsCentredAndItsTitleBarKeptOnIt) {
  struct Case {
    int left, top;
    bool off;
  };
  // At least 100 pixels of the width and 40 of the height must stay visible.
  for (const Case& c : {Case{5000, 100, true}, Case{1820, 100, false}, Case{1821, 100, true}, Case{100, 1040, false},
                        Case{100, 1041, true}, Case{-300, 100, false}, Case{-301, 100, true}, Case{100, -260, false},
                        Case{100, -261, true}}) {
    // Only the place is stored; the size of 400 by 300 comes from the geometry passed in. At Left
    // 1820 exactly 100 of 1920 pixels remain visible, at 1821 only 99. At Top -260 the lowest 40
    // of 300 rows remain.
    ini->WriteInteger(caption, "Left", c.left);
    ini->WriteInteger(caption, "Top", c.top);
    auto p = LoadToolboxPosition(*ini, settings, caption, {0, 0, 400, 300}, screen, std::nullopt);
    if (c.off) {
      // Both axes are centred even if only one was off: (5000, 100) becomes (760, 390).
      EXPECT_EQ(p.Geometry.Left, (1920 - 400) / 2) << c.left << "," << c.top;
      EXPECT_EQ(p.Geometry.Top, (1080 - 300) / 2);
    } else {
      // A title bar above the screen comes back onto it; the rest stays where it was.
      EXPECT_EQ(p.Geometry.Left, c.left);
      EXPECT_EQ(p.Geometry.Top, std::max(c.top, 0));
    }
  }
}

TEST_F(ToolboxPositionTest, BadStoredValuesKeepTheCurrentPosition) {
  ini->WriteString(caption, "Left", "links");
  ini->WriteString(caption, "Top", "");
  ini->WriteString(caption, "AlphaBlend", "viel");
  // The 9 must not show up: the general value applies when the section is missing, not when its
  // entry is unreadable.
  settings.AlphaBlendValue = 9;
  auto p = LoadToolboxPosition(*ini, settings, caption, {70, 80, 400, 300}, screen, 25);
  EXPECT_EQ(p.Geometry.Left, 70);
  EXPECT_EQ(p.Geometry.Top, 80);
  EXPECT_EQ(p.SliderPosition, 25) << "the slider stays where it is";
  // A section without the key (a window whose release stores only its place) leaves the slider.
  ini->WriteInteger("Hyperion_Emeter Toolbox", "Left", 70);
  EXPECT_EQ(LoadToolboxPosition(*ini, settings, "Hyperion_Emeter Toolbox", {70, 80, 400, 300}, screen, 100).SliderPosition,
            100);
}

TEST(OutsidePrograms, ProcessLookupAndStart) {
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  // readlink writes no terminating zero, so the string is built from the returned length.
  const std::string exe(self, static_cast<size_t>(n));
  const std::string base = exe.substr(exe.find_last_of('/') + 1);
  EXPECT_TRUE(IsProcessRunning(exe));
  EXPECT_TRUE(IsProcessRunning(base));
  // The lookup accepts a full path or a bare file name and ignores case.
  std::string upper = base;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(IsProcessRunning(upper));
  EXPECT_FALSE(IsProcessRunning("SmartInspectConsole.exe"));
  EXPECT_FALSE(IsProcessRunning(""));

  TFakeHost host;
  SetHost(&host);
  // The tick checked below covers both calls, so a failed start that still polled would push it
  // past 1000.
  EXPECT_FALSE(StartProcessAndWait("/nonexistent/SmartInspectConsole.exe", "", "."));
  EXPECT_TRUE(StartProcessAndWait("/bin/sleep", "2", "/"));
  EXPECT_EQ(host.tick, 1000);  // ten polls of 100 ms
  // The host lives on this stack frame, so the global pointer has to be cleared before the test
  // returns.
  SetHost(nullptr);
  StartSmartInspectConsole();  // nothing to start here; must simply return
}
