// Measuring cursors: values at a time, snapping, differences, slope, texts, mode states and
// cursor start positions.
#include "MessenLogic.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
// X 0..5, Y = 10, 12, 16, 22, 30, 40
std::vector<TMessPunkt> Curve() { return {{0, 10}, {1, 12}, {2, 16}, {3, 22}, {4, 30}, {5, 40}}; }

struct DotSeparator {
  TFormatSettings saved = FormatSettings();
  DotSeparator() { FormatSettings().DecimalSeparator = '.'; }
  ~DotSeparator() { FormatSettings() = saved; }
};
}  // namespace

TEST(MessenLogic, InterpolatesBetweenAndExtrapolatesBeyondTheEnds) {
  const auto c = Curve();
  struct Case { double x, y; } cases[] = {
      {1.5, 14},   // mean of the values at 1 and 2
      {1, 12},     // on a point
      {0, 10},     // first point
      {5, 40},     // last point
      {10, 90},    // beyond the last point along the last two: 40 + 5 * 10
      {-1, 8},     // before the first along the first two
      {4.25, 32.5},
  };
  for (const auto& k : cases) EXPECT_DOUBLE_EQ(InterpolateY(c, k.x), k.y) << "x=" << k.x;
}

TEST(MessenLogic, InterpolationEdgeCases) {
  EXPECT_EQ(InterpolateY({}, 3), 0);
  // a single point has no neighbour: its own value, no read before the start
  EXPECT_EQ(InterpolateY({{2, 7}}, 0), 7);
  EXPECT_EQ(InterpolateY({{2, 7}}, 5), 7);
  // two points on the same time give 0
  EXPECT_EQ(InterpolateY({{1, 3}, {1, 9}}, 1), 0);
  // NaN time does not crash
  (void)InterpolateY(Curve(), std::numeric_limits<double>::quiet_NaN());
}

TEST(MessenLogic, SnapsToTheNearestPointInTime) {
  const auto c = Curve();
  EXPECT_EQ(NearestPointIndex(c, 1.4), 1);
  EXPECT_EQ(NearestPointIndex(c, 1.6), 2);
  EXPECT_EQ(NearestPointIndex(c, 1.5), 1);  // the first of equals
  EXPECT_EQ(NearestPointIndex(c, -7), 0);
  EXPECT_EQ(NearestPointIndex(c, 99), 5);
  EXPECT_EQ(NearestPointIndex({}, 1), -1);
  EXPECT_EQ(NearestPointIndex({{std::nan(""), 1}, {3, 4}}, 2), 1);
}

TEST(MessenLogic, DifferenceAndSlope) {
  const TMessPunkt a{1, 12}, b{4, 30};
  const TMessDifferenz d = Differenz(a, b);
  EXPECT_DOUBLE_EQ(d.dX, 3);
  EXPECT_DOUBLE_EQ(d.dY, 18);
  double m = -1;
  ASSERT_TRUE(Steigung(a, b, m));
  EXPECT_DOUBLE_EQ(m, 6);
  // same height or same time: no slope, the old value stays
  m = 42;
  EXPECT_FALSE(Steigung({1, 5}, {3, 5}, m));
  EXPECT_FALSE(Steigung({2, 5}, {2, 9}, m));
  EXPECT_EQ(m, 42);
}

TEST(MessenLogic, ResultTexts) {
  DotSeparator dot;
  EXPECT_EQ(CursorLabelText(1.5, 14), "X: 1.50s Y:14.00");
  EXPECT_EQ(ZeitText(3), "  3.000s");
  EXPECT_EQ(WertText(-18.25), "-18.250");
  EXPECT_EQ(SteigungText(6), "6.000000 /s");
  EXPECT_EQ(TabellenWert(12.3456, true, "V"), "12.346 V");
  EXPECT_EQ(TabellenWert(12.3456, false, "V"), "12.346");
}

TEST(MessenLogic, ControlStatesPerMode) {
  struct Row {
    uint8_t mode;
    bool cursor2, kreuz, scope, follow, values, line, xVisible, yVisible;
    const char *xCap, *yCap;
  } rows[] = {
      {mmEineKurve, false, true, false, true, true, false, true, true, "X", "Y"},
      {mmAlleKurven, false, false, false, true, false, false, false, false, "X", "Y"},
      {mmDifferenz, true, true, false, false, false, false, true, true, "dX", "dY"},
      {mmSteigung, true, false, true, false, false, true, true, false, "m", "Y"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(int(r.mode));
    const TMessenZustand z = MessenZustand(r.mode);
    EXPECT_EQ(z.Cursor2, r.cursor2);
    EXPECT_EQ(z.Kreuz, r.kreuz);
    EXPECT_EQ(z.Scope, r.scope);
    EXPECT_EQ(z.FollowMouseEnabled, r.follow);
    EXPECT_EQ(z.CursorValuesEnabled, r.values);
    EXPECT_EQ(z.SteigLinieEnabled, r.line);
    EXPECT_TRUE(z.CenterEnabled && z.SnapEnabled && z.EditsEnabled);
    EXPECT_EQ(z.XEditVisible, r.xVisible);
    EXPECT_EQ(z.YEditVisible, r.yVisible);
    EXPECT_EQ(z.XCaption, r.xCap);
    EXPECT_EQ(z.YCaption, r.yCap);
  }
  // off and out of range: nothing offered
  for (uint8_t mode : {uint8_t(0), uint8_t(5), uint8_t(255)}) {
    const TMessenZustand z = MessenZustand(mode);
    EXPECT_FALSE(z.CenterEnabled || z.SnapEnabled || z.FollowMouseEnabled || z.Cursor2);
  }
}

TEST(MessenLogic, OptionsReleasedPerMode) {
  struct Row { uint8_t mode; bool snap, follow, values, line, center; } rows[] = {
      {mmAus, false, false, false, false, false},
      {mmEineKurve, true, true, true, false, true},
      {mmAlleKurven, true, true, false, false, true},
      {mmDifferenz, true, false, false, false, true},
      {mmSteigung, true, false, false, true, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(int(r.mode));
    const TMessenOptionen o = AngeboteneOptionen(r.mode);
    EXPECT_EQ(o.Snap, r.snap);
    EXPECT_EQ(o.FollowMouse, r.follow);
    EXPECT_EQ(o.CursorValues, r.values);
    EXPECT_EQ(o.SteigLinie, r.line);
    EXPECT_EQ(o.Center, r.center);
  }
}

TEST(MessenLogic, CenterPositions) {
  const TMessBereich x{100, 200}, y{0, 40};
  TMessPunkt c1{1, 1}, c2{2, 2};
  CenterPositions(mmEineKurve, x, y, c1, c2);
  EXPECT_EQ(c1, (TMessPunkt{150, 20}));
  EXPECT_EQ(c2, (TMessPunkt{2, 2}));
  CenterPositions(mmDifferenz, x, y, c1, c2);
  EXPECT_EQ(c1, (TMessPunkt{125, 30}));
  EXPECT_EQ(c2, (TMessPunkt{175, 10}));
  CenterPositions(mmSteigung, x, y, c1, c2);
  EXPECT_EQ(c1, (TMessPunkt{125, 10}));
  EXPECT_EQ(c2, (TMessPunkt{175, 30}));
}

TEST(MessenLogic, IntoViewSeparatesAndReturnsCursors) {
  const TMessBereich x{100, 200}, y{0, 40};
  // both at the same time position: 125 s and 175 s
  TMessPunkt c1{150, 5}, c2{150, 35};
  IntoView(mmDifferenz, x, y, true, true, c1, c2);
  EXPECT_EQ(c1, (TMessPunkt{125, 5}));
  EXPECT_EQ(c2, (TMessPunkt{175, 35}));
  // outside: to the middle; same height: difference mode puts cursor 1 above
  c1 = {500, -3};
  c2 = {120, 20};
  IntoView(mmDifferenz, x, y, true, true, c1, c2);
  EXPECT_EQ(c1, (TMessPunkt{150, 30}));
  EXPECT_EQ(c2, (TMessPunkt{120, 10}));
  c1 = {110, 20};
  c2 = {120, 20};
  IntoView(mmSteigung, x, y, true, true, c1, c2);
  EXPECT_EQ(c1.Y, 10);
  EXPECT_EQ(c2.Y, 30);
  // an inactive cursor is left alone; one cursor alone is not separated
  c1 = {std::nan(""), 20};
  c2 = {999, 999};
  IntoView(mmEineKurve, x, y, true, false, c1, c2);
  EXPECT_EQ(c1, (TMessPunkt{150, 20}));
  EXPECT_EQ(c2, (TMessPunkt{999, 999}));
}
