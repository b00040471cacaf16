// Axis grouping, side-by-side layout and width tracking of the main chart (no Qt needed).
#include "ChartLayout.h"

#include <gtest/gtest.h>

namespace {
TQXCurveAxisInfo LayoutCurve(const std::string& name, const std::string& unit, const std::string& oneAxis = {},
                       int16_t group = -1, bool active = true) {
  TQXCurveAxisInfo c;
  c.Name = name;
  c.Einheit = unit;
  c.OneAxisName = oneAxis;
  c.OneAxisGroup = group;
  c.Active = active;
  c.Color = 0x112233;
  return c;
}
}  // namespace

TEST(ChartLayout, CurvesFollowTheChannelsValueDescriptions) {
  TQXDataInfo info;
  info.WertVorgaben.resize(4);
  info.WertVorgaben[1].Name = "Spannung";
  info.WertVorgaben[1].Einheit = "V";
  info.WertVorgaben[3].OneAxisName = "Temperaturen";
  info.WertVorgaben[3].OneAxisGroup = 2;
  const auto c = CurveAxisInfos(info, 5);  // one more value than described
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(CurveAxisTitle(c[0].Name, c[0].Einheit), "Spannung  [V]");
  EXPECT_EQ(c[2].OneAxisName, "Temperaturen");
  EXPECT_EQ(c[2].OneAxisGroup, 2);
  EXPECT_EQ(c[3].Name, "");
  EXPECT_TRUE(CurveAxisInfos(info, 0).empty());
  // odd values on the left, even ones on the right
  EXPECT_FALSE(CurveAxisStartsRight(0));
  EXPECT_TRUE(CurveAxisStartsRight(1));
  EXPECT_FALSE(CurveAxisStartsRight(2));
}

TEST(ChartLayout, ThreeAxesSitSideBySideWithGapsAndMinimumWidth) {
  // axes 1 and 3 left, axis 2 right; axis 3's narrow labels count 20 pixels
  const auto l = LayoutValueAxes({{true, false, 30}, {true, true, 41}, {true, false, 13}});
  EXPECT_EQ(l.Position, (std::vector<int>{0, 0, -52}));
  EXPECT_EQ(l.LeftMargin, 30 + 22 + 20 + 22);
  EXPECT_EQ(l.RightMargin, 41 + 22);
  // hidden axes take no room and keep their place; no axes give margins of 5
  const auto h = LayoutValueAxes({{false, false, 30}, {true, false, 14}});
  EXPECT_FALSE(h.Placed[0]);
  EXPECT_EQ(h.Position[1], 0);
  EXPECT_EQ(h.LeftMargin, 36);
  EXPECT_EQ(h.RightMargin, 5);
  EXPECT_EQ(LayoutValueAxes({}).LeftMargin, 5);
}

// Forty axes, by turns left and right, each 40 pixels of labels (62 with the gap): the margins
// take at most half of the chart's width; from the first axis that does not fit on, the visible
// axes are left out in order. Hidden axes are neither placed nor left out.
TEST(ChartLayout, AxesBeyondHalfTheChartsWidthAreLeftOut) {
  std::vector<TQXAxisLayoutInput> forty;
  for (int k = 0; k < 40; ++k) forty.push_back({k != 3, k % 2 == 1, 40});
  const struct {
    int width;
    int placed;  // the first visible axes placed
  } cases[] = {{0, 39}, {1000, 8}, {1600, 12}, {200, 1}, {60, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    const TQXAxisLayout l = LayoutValueAxes(forty, c.width);
    if (c.width > 0) {
      EXPECT_LE(l.LeftMargin + l.RightMargin, c.width / 2);
    }
    EXPECT_EQ(l.Wanted, 20 * 62 + 19 * 62);
    int placed = 0;
    for (int k = 0; k < 40; ++k) {
      const bool visible = k != 3;
      const int before = placed;
      EXPECT_EQ(l.Placed[k], visible && before < c.placed) << k;
      EXPECT_EQ(l.LeftOut[k], visible && before >= c.placed) << k;
      if (l.Placed[k]) ++placed;
    }
    EXPECT_EQ(placed, c.placed);
  }
  // The placed ones keep the places they have without the limit.
  const TQXAxisLayout all = LayoutValueAxes(forty), some = LayoutValueAxes(forty, 1000);
  for (int k = 0; k < 40; ++k)
    if (some.Placed[k]) {
      EXPECT_EQ(some.Position[k], all.Position[k]) << k;
    }
}

TEST(ChartLayout, ReducedModeSharesTheNamedAxisOfAGroup) {
  // value 1 alone, values 2 and 3 in group 4 with value 2 naming the shared axis
  std::vector<TQXCurveAxisInfo> curves = {LayoutCurve("Spannung", "V"), LayoutCurve("Temp 1", "°C", "Temperatur", 4),
                                          LayoutCurve("Temp 2", "°C", "", 4)};
  auto plan = TQXAxisPlan::ForCurves(curves);
  PlanAxisReduceY(plan, curves, true);
  PlanAxisVisibility(plan, curves, true);
  EXPECT_EQ(plan.CurveAxis, (std::vector<int>{0, 1, 1}));
  EXPECT_EQ(plan.Axes[1].Title, "Temperatur");
  EXPECT_EQ(plan.Axes[1].LineColor, 0x000000u);
  EXPECT_TRUE(plan.Axes[1].Visible);
  EXPECT_FALSE(plan.Axes[2].Visible);
  EXPECT_TRUE(plan.Axes[0].Visible);
  EXPECT_EQ(plan.Axes[0].Title, "Spannung  [V]");

  // back to normal mode: each curve on its own axis, coloured after it
  PlanAxisReduceY(plan, curves, false);
  PlanAxisVisibility(plan, curves, false);
  EXPECT_EQ(plan.CurveAxis, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(plan.Axes[2].Visible);
  EXPECT_EQ(plan.Axes[1].Title, "Temp 1  [°C]");
  EXPECT_EQ(plan.Axes[1].LineColor, 0x112233u);
}

TEST(ChartLayout, SharedAxisHiddenWhenNoCurveOfTheGroupIsActive) {
  std::vector<TQXCurveAxisInfo> curves = {LayoutCurve("A", "V", "Gruppe", 1, false), LayoutCurve("B", "V", "", 1, false)};
  auto plan = TQXAxisPlan::ForCurves(curves);
  PlanAxisReduceY(plan, curves, true);
  PlanAxisVisibility(plan, curves, true);
  EXPECT_FALSE(plan.Axes[0].Visible);
  curves[1].Active = true;  // one active member shows the shared axis
  PlanAxisVisibility(plan, curves, true);
  EXPECT_TRUE(plan.Axes[0].Visible);
  // inactive curves in normal mode hide their axis and title
  PlanAxisVisibility(plan, {LayoutCurve("A", "V", "", -1, false), LayoutCurve("B", "V")}, false);
  EXPECT_FALSE(plan.Axes[0].Visible);
  EXPECT_FALSE(plan.Axes[0].TitleVisible);
}

TEST(ChartLayout, CurvesWithoutValueGetNoAxisInEitherMode) {
  // Values 2 and 3 share the "Zellen" axis of value 2; value 3 and value 4 carry no value.
  std::vector<TQXCurveAxisInfo> curves = {LayoutCurve("Strom", "A"), LayoutCurve("Zelle 1", "V", "Zellen", 2),
                                          LayoutCurve("Zelle 2", "V", "", 2), LayoutCurve("Balance", "mV")};
  curves[2].HasValue = curves[3].HasValue = false;
  auto plan = TQXAxisPlan::ForCurves(curves);
  PlanAxisReduceY(plan, curves, true);
  PlanAxisVisibility(plan, curves, true);
  EXPECT_EQ(plan.CurveAxis, (std::vector<int>{0, 1, 1, 3}));
  EXPECT_TRUE(plan.Axes[0].Visible);
  EXPECT_TRUE(plan.Axes[1].Visible);  // the shared axis stays for the member with values
  EXPECT_FALSE(plan.Axes[2].Visible);
  EXPECT_FALSE(plan.Axes[3].Visible);
  // A group whose members all carry no value shows no axis.
  curves[1].HasValue = false;
  PlanAxisVisibility(plan, curves, true);
  EXPECT_FALSE(plan.Axes[1].Visible);
  // One axis per curve: only the curves with values keep theirs, real zeros included.
  curves[1].HasValue = true;
  PlanAxisReduceY(plan, curves, false);
  PlanAxisVisibility(plan, curves, false);
  EXPECT_EQ(plan.CurveAxis, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(plan.Axes[0].Visible);
  EXPECT_TRUE(plan.Axes[1].Visible);
  EXPECT_FALSE(plan.Axes[2].Visible);
  EXPECT_FALSE(plan.Axes[2].TitleVisible);
  EXPECT_FALSE(plan.Axes[3].Visible);
}

TEST(ChartLayout, AxisWidthMemoryAsksForALayoutOnlyOnChange) {
  TQXAxisWidthMemory m{};
  EXPECT_TRUE(AxisWidthChanged(m, {30, 40}));  // nothing remembered yet
  EXPECT_FALSE(AxisWidthChanged(m, {30, 40}));
  EXPECT_TRUE(AxisWidthChanged(m, {30, 47}));
  EXPECT_EQ(m[1], 47);
  // Curves beyond the 51st are tracked as well.
  std::vector<int> many(60, 25);
  EXPECT_TRUE(AxisWidthChanged(m, many));
  EXPECT_FALSE(AxisWidthChanged(m, many));
  many[55] = 99;
  EXPECT_TRUE(AxisWidthChanged(m, many));
  EXPECT_EQ(m[55], 99);
}

TEST(ChartLayout, EqualAxisScale) {
  // already equal: 100 units on 100 pixels each way
  TQXAxisRange a{0, 100}, b{0, 200};
  EqualAxisScaleRanges(a, b, 200, 100, 1, 1);
  EXPECT_DOUBLE_EQ(a.Min, 0);
  EXPECT_DOUBLE_EQ(a.Max, 100);
  EXPECT_DOUBLE_EQ(b.Max, 200);
  // second axis coarser: the first widens on both sides
  TQXAxisRange c{0, 100}, d{0, 400};
  EqualAxisScaleRanges(c, d, 200, 100, 1, 1);
  EXPECT_DOUBLE_EQ(c.Min, -50);
  EXPECT_DOUBLE_EQ(c.Max, 150);
  EXPECT_DOUBLE_EQ(d.Max, 400);
  // no area: nothing
  TQXAxisRange e{0, 1}, f{0, 9};
  EqualAxisScaleRanges(e, f, 0, 100, 1, 1);
  EXPECT_DOUBLE_EQ(e.Max, 1);
}

TEST(ChartLayout, TemplateFileNames) {
  EXPECT_EQ(ChartTemplateFileName("/u/Templates Grafik", "Testformat Lader", 2, true),
            "/u/Templates Grafik/Testformat Lader_K2.qxt_ra");
  EXPECT_EQ(ChartTemplateFileName("/u/T/", "X", 10, false), "/u/T/X_K10.qxt");
  // Telemask and CSV devices keep their templates in that sub-folder.
  EXPECT_EQ(ChartTemplateFileName("/u/T", "Telemask\\Segler", 1, false), "/u/T/Telemask/Segler_K1.qxt");
  EXPECT_EQ(ChartTemplateFileName("/u/T", "CSV Import\\test", 1, true), "/u/T/CSV Import/test_K1.qxt_ra");
  // Any other name gives no template file.
  for (const char* bad : {"", "..", ".", "../../etc/passwd", "Telemask\\..", "Telemask\\", "Telemask\\a\\b",
                          "Other\\x", "a/b", "/abs", "CSV Import\\x/y"})
    EXPECT_EQ(ChartTemplateFileName("/u/T", bad, 1, false), "") << bad;
}
