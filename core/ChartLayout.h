#pragma once
// Window-independent decisions of the main chart: which value axis each curve uses, which axes
// are shown and titled, where the axes sit side by side, and when they must be laid out again.
#include "DeviceRoot.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What the axis decisions need to know of one curve (curve i shows value i + 1).
struct TQXCurveAxisInfo {
  std::string Name;
  std::string Einheit;
  std::string OneAxisName;  // empty: the value has no shared axis
  int16_t OneAxisGroup = -1;
  bool Active = true;
  // False when the data set shown gives the curve no value at all (no record carries a valid
  // element for it, such as a cell the charger does not have): its axis is not shown, in either mode.
  bool HasValue = true;
  uint32_t Color = 0;  // 0xRRGGBB of the curve's pen
};

// The curve draws something, so that an axis of its own (or a share in a group's axis) is due.
inline bool CurveShowsAxis(const TQXCurveAxisInfo& c) { return c.Active && c.HasValue; }

// Curve descriptions for a channel with elementCount values (element 0 is the time, so
// elementCount - 1 curves); missing descriptions give empty names.
std::vector<TQXCurveAxisInfo> CurveAxisInfos(const TQXDataInfo& info, int32_t elementCount);

// Axis title of a value: name, two blanks, "[", unit, "]".
std::string CurveAxisTitle(const std::string& name, const std::string& einheit);
// A curve in a list to choose from: its axis title, or its name alone when it has no unit.
std::string CurveChoiceTitle(const std::string& name, const std::string& einheit);

// Custom axis of curve i (0-based) starts on the other (right) side when value i + 1 is even.
inline bool CurveAxisStartsRight(int curveIndex) { return (curveIndex + 1) % 2 == 0; }

// State of the custom value axes as the grouping routines change it.
struct TQXAxisPlanAxis {
  bool Visible = true;
  bool TitleVisible = true;
  std::string Title;
  uint32_t LineColor = 0;
  bool Rescale = false;  // the range is to be recomputed from the series
};

struct TQXAxisPlan {
  std::vector<int> CurveAxis;         // per curve: index of the custom axis it uses
  std::vector<TQXAxisPlanAxis> Axes;  // custom axis k was built for curve k
  // One axis per curve, each curve on its own axis.
  static TQXAxisPlan ForCurves(const std::vector<TQXCurveAxisInfo>& curves);
};

// Assigns curves to axes and titles them (normal mode: one axis per curve; reduced mode: curves of
// one "OneAxisGroup" share the axis of the curve that carries the group's "OneAxisName"). Where
// the Part asks whether a curve is active, both routines ask CurveShowsAxis: a curve without value
// counts as not active for its axis.
void PlanAxisReduceY(TQXAxisPlan& plan, const std::vector<TQXCurveAxisInfo>& curves, bool reduced);
// Axis visibility before the layout.
void PlanAxisVisibility(TQXAxisPlan& plan, const std::vector<TQXCurveAxisInfo>& curves, bool reduced);

// Side-by-side layout of the custom axes.
struct TQXAxisLayoutInput {
  bool Visible = true;
  bool OtherSide = false;  // right side
  int LabelWidth = 0;      // widest label plus tick length, pixels
  int TitleWidth = 0;      // room of the rotated title beside the labels (0: no title), pixels
  // Compact (one value): its title stands in the same column as its one label, away from it.
  bool Compact = false;
};
struct TQXAxisLayout {
  std::vector<int> Position;  // pixels from the plot edge, 0 or negative (outwards)
  std::vector<bool> Placed;   // false for hidden axes and those left out, which keep their position
  std::vector<bool> LeftOut;  // visible, but no room for it: not drawn
  int LeftMargin = 5;
  int RightMargin = 5;
  int Wanted = 10;  // both margins with every visible axis placed
};
constexpr int kAxisGapPixels = 22;
constexpr int kCompactAxisGapPixels = 8;
constexpr int kAxisMinWidth = 20;  // axes with labels of 13 pixels or less count this wide
// The axes side by side, in order. With the chart's width (chartWidth > 0) both margins together
// take at most half of it: from the first axis on that does not fit, the visible axes are left
// out of the layout, so that the plot keeps at least half of the chart however many axes there
// are (a device with forty values); their curves are drawn on their own scales without an axis.
TQXAxisLayout LayoutValueAxes(const std::vector<TQXAxisLayoutInput>& axes, int chartWidth = 0);

// The remembered axis widths, one entry per curve (it grows with the curves).
using TQXAxisWidthMemory = std::vector<int>;
// True when the axes must be laid out again: a curve whose width differs from its remembered
// entry, or that has none yet. The memory takes all widths afterwards.
bool AxisWidthChanged(TQXAxisWidthMemory& memory, const std::vector<int>& widths);

// Widens one of two axis ranges so that both show the same scale on screen.
struct TQXAxisRange {
  double Min = 0;
  double Max = 0;
};
void EqualAxisScaleRanges(TQXAxisRange& first, TQXAxisRange& second, int chartWidthPx, int chartHeightPx,
                          double mmPerPixelH, double mmPerPixelV);

// Template file of the main chart: folder, "/", device name, "_K", the channel number (1-based),
// and ".qxt_ra" with reduced axes, else ".qxt"; "\" in the name separates the sub-folder. A name
// that IsSafeDeviceName refuses gives "" (no template).
std::string ChartTemplateFileName(const std::string& folder, const std::string& deviceName, int grafikKanal,
                                  bool reduced);
