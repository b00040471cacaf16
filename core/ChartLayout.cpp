/*
 * Plans the value axes of a chart as plain data, without touching a window. CurveAxisInfos
 * describes the curves, ForCurves gives each its own axis, PlanAxisReduceY then moves grouped
 * curves onto shared axes, and PlanAxisVisibility, which relies on that assignment, decides what
 * is shown. LayoutValueAxes turns measured widths into positions and margins. The plan is changed
 * in place and carries over from call to call.
 */
#include "ChartLayout.h"

#include "DeviceIniLoader.h"
#include "SysUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::vector<TQXCurveAxisInfo> CurveAxisInfos(const TQXDataInfo& info, int32_t elementCount) {
  std::vector<TQXCurveAxisInfo> curves;
  // Value i becomes curve i - 1. With elementCount 5 and three descriptions, four curves result,
  // and those of values 3 and 4 keep empty names and group -1.
  for (int32_t i = 1; i < elementCount; ++i) {
    TQXCurveAxisInfo c;
    if (static_cast<size_t>(i) < info.WertVorgaben.size()) {
      const auto& w = info.WertVorgaben[static_cast<size_t>(i)];
      c.Name = w.Name;
      c.Einheit = w.Einheit;
      c.OneAxisName = w.OneAxisName;
      c.OneAxisGroup = w.OneAxisGroup;
    }
    curves.push_back(std::move(c));
  }
  return curves;
}

std::string CurveAxisTitle(const std::string& name, const std::string& einheit) {
  return name + "  [" + einheit + "]";
}

std::string CurveChoiceTitle(const std::string& name, const std::string& einheit) {
  return einheit.empty() ? name : CurveAxisTitle(name, einheit);
}

TQXAxisPlan TQXAxisPlan::ForCurves(const std::vector<TQXCurveAxisInfo>& curves) {
  TQXAxisPlan p;
  for (size_t i = 0; i < curves.size(); ++i) {
    p.CurveAxis.push_back(static_cast<int>(i));
    TQXAxisPlanAxis a;
    a.Title = CurveAxisTitle(curves[i].Name, curves[i].Einheit);
    a.LineColor = curves[i].Color;
    p.Axes.push_back(std::move(a));
  }
  return p;
}

namespace {
// Curves new to the plan start on their own axis, while known ones keep their assignment. Axes
// only grows, so a plan with more axes than curves keeps the surplus.
void FitPlan(TQXAxisPlan& plan, size_t n) {
  const size_t old = plan.CurveAxis.size();
  plan.CurveAxis.resize(n);
  for (size_t i = old; i < n; ++i) plan.CurveAxis[i] = static_cast<int>(i);
  if (plan.Axes.size() < n) plan.Axes.resize(n);
}
TQXAxisPlanAxis* AxisAt(TQXAxisPlan& plan, int k) {
  return k >= 0 && static_cast<size_t>(k) < plan.Axes.size() ? &plan.Axes[static_cast<size_t>(k)] : nullptr;
}
}  // namespace

void PlanAxisReduceY(TQXAxisPlan& plan, const std::vector<TQXCurveAxisInfo>& curves, bool reduced) {
  const int s = static_cast<int>(curves.size());
  FitPlan(plan, curves.size());
  // Normal mode undoes an earlier reduction: each curve returns to its own axis and gets back its
  // title and colour, which a shared axis had overwritten.
  if (!reduced) {
    for (int i = 0; i < s; ++i) {
      plan.CurveAxis[i] = i;
      auto& a = plan.Axes[i];
      a.Title = CurveAxisTitle(curves[i].Name, curves[i].Einheit);
      a.Visible = CurveShowsAxis(curves[i]);
      a.LineColor = curves[i].Color;
    }
    return;
  }
  for (int i = 0; i < s; ++i) {
    if (curves[i].OneAxisName.empty()) continue;
    const int16_t g = curves[i].OneAxisGroup;
    // Read before the group is moved. If two curves of a group carry a name, the first pass puts
    // both on the first one's axis, and the second pass finds that axis here and gives it the
    // later name.
    const int shared = plan.CurveAxis[i];
    bool any = false;
    // Example: curves 0 to 2 form a group and curve 0 carries the name. Going down from 2, curves
    // 2 and 1 have their own axes hidden and move to axis 0. At curve 0 `any` has seen all three,
    // so axis 0 shows if one of them does.
    for (int j = s - 1; j >= 0; --j) {
      if (curves[j].OneAxisGroup != g) continue;
      if (curves[j].OneAxisName.empty()) plan.Axes[j].Visible = false;
      plan.CurveAxis[j] = shared;
      if (CurveShowsAxis(curves[j])) any = true;
      if (!curves[j].OneAxisName.empty()) {
        if (auto* a = AxisAt(plan, shared)) {
          a->Title = curves[i].OneAxisName;
          a->TitleVisible = true;
          a->LineColor = 0x000000;
          a->Visible = any;
        }
      }
    }
  }
}

void PlanAxisVisibility(TQXAxisPlan& plan, const std::vector<TQXCurveAxisInfo>& curves, bool reduced) {
  const int s = static_cast<int>(curves.size());
  FitPlan(plan, curves.size());
  for (int i = 0; i < s; ++i) {
    if (!reduced) {
      plan.CurveAxis[i] = i;
      plan.Axes[i].Visible = plan.Axes[i].TitleVisible = CurveShowsAxis(curves[i]);
      continue;
    }
    const int16_t g = curves[i].OneAxisGroup;
    if (!curves[i].OneAxisName.empty()) {
      bool any = false;
      // Going down from the last curve lets `any` collect the unnamed members before the named
      // curve in front of them sets the visibility of the shared axis.
      for (int j = s - 1; j >= 0; --j) {
        if (curves[j].OneAxisGroup != g) continue;
        if (curves[j].OneAxisName.empty()) {
          if (CurveShowsAxis(curves[j])) any = true;
        } else if (auto* a = AxisAt(plan, plan.CurveAxis[j])) {
          a->Visible = any || CurveShowsAxis(curves[j]);
        }
      }
    } else if (g == -1) {
      // Only a curve outside any group is handled here. An unnamed member of a group is passed
      // over, as its own axis was already hidden when the curve was moved to the shared one.
      plan.CurveAxis[i] = i;
      plan.Axes[i].Visible = plan.Axes[i].TitleVisible = CurveShowsAxis(curves[i]);
      plan.Axes[i].Rescale = true;
    }
  }
}

namespace {
// Room of one axis beside the plot: its labels, its title beyond them and the gap to the next.
int AxisStep(const TQXAxisLayoutInput& a) {
  // One label low on the axis, the title beside the line: the wider of the two.
  if (a.Compact) return std::max(a.LabelWidth, a.TitleWidth) + kCompactAxisGapPixels;
  // Example: labels of 10 pixels count as 20. A title of 30 needs 36 with its spacing, 14 more
  // than the gap of 22, so the step is 20 + 14 + 22 = 56. A title of up to 16 pixels fits into the
  // gap and costs nothing.
  int w = a.LabelWidth;
  if (w <= 13) w = kAxisMinWidth;
  // The title sits beyond the labels: the next axis (and the margin) starts after it.
  w += std::max(kAxisGapPixels, a.TitleWidth + 6) - kAxisGapPixels;
  return w + kAxisGapPixels;
}
}  // namespace

TQXAxisLayout LayoutValueAxes(const std::vector<TQXAxisLayoutInput>& axes, int chartWidth) {
  TQXAxisLayout out;
  out.Position.assign(axes.size(), 0);
  out.Placed.assign(axes.size(), false);
  out.LeftOut.assign(axes.size(), false);
  // Laid side by side, forty axes took more than the chart's width: the plot got a negative width
  // and the time axis ran backwards. Axes that do not fit are left out rather than drawn
  // narrower, which would leave their labels and titles unreadable; the first ones in curve order
  // stay, and a curve switched off makes room for the next.
  const int room = chartWidth > 0 ? chartWidth / 2 : std::numeric_limits<int>::max();
  int leftOffset = 0, rightOffset = 0, leftSum = 0, rightSum = 0, wantedLeft = 0, wantedRight = 0;
  bool full = false;
  for (size_t k = 0; k < axes.size(); ++k) {
    if (!axes[k].Visible) continue;
    const int step = AxisStep(axes[k]);
    (axes[k].OtherSide ? wantedRight : wantedLeft) += step;
    // Trial sums for both sides; they become the real ones only if the axis fits. The wanted
    // widths have already grown by then, so Wanted also counts the axes left out.
    const int left = axes[k].OtherSide ? leftSum : leftSum + step;
    const int right = axes[k].OtherSide ? rightSum + step : rightSum;
    // `full` stays set, so a narrower axis further on cannot slip in out of order. Example: chart
    // width 200 gives room 100; of three left axes with step 42 the first two need 84 + 5 = 89 and
    // stand at 0 and -42, the third would need 131 and is left out.
    full = full || std::max(left, 5) + std::max(right, 5) > room;
    if (full) {
      out.LeftOut[k] = true;
      continue;
    }
    out.Placed[k] = true;
    if (axes[k].OtherSide) {
      out.Position[k] = rightOffset;
      rightOffset -= step;
    } else {
      out.Position[k] = leftOffset;
      leftOffset -= step;
    }
    leftSum = left;
    rightSum = right;
  }
  out.LeftMargin = std::max(leftSum, 5);
  out.RightMargin = std::max(rightSum, 5);
  out.Wanted = std::max(wantedLeft, 5) + std::max(wantedRight, 5);
  return out;
}

bool AxisWidthChanged(TQXAxisWidthMemory& memory, const std::vector<int>& widths) {
  if (memory.size() < widths.size()) memory.resize(widths.size(), 0);
  bool changed = false;
  // A remembered 0 means no width yet, so a curve measured at 0 pixels reports a change on each
  // call. The search stops at the first difference, but the copy below still stores all widths.
  for (size_t i = 0; i < widths.size() && !changed; ++i)
    if (memory[i] == 0 || memory[i] != widths[i]) changed = true;
  std::copy(widths.begin(), widths.end(), memory.begin());
  return changed;
}

void EqualAxisScaleRanges(TQXAxisRange& first, TQXAxisRange& second, int chartWidthPx, int chartHeightPx,
                          double mmPerPixelH, double mmPerPixelV) {
  if (chartWidthPx < 1 || chartHeightPx < 1) return;
  // Without usable pixel sizes (zero, negative or NaN) pixels count as square.
  if (!(mmPerPixelH > 0) || !(mmPerPixelV > 0)) mmPerPixelH = mmPerPixelV = 1.0;
  const double r1 = first.Max - first.Min, r2 = second.Max - second.Min;
  // `first` runs along the height and `second` along the width; d and e are their units per pixel,
  // and the finer one is widened about its centre. Example: 0 to 10 over 100 pixels of height and
  // 0 to 50 over 100 of width give e = 0.1 and d = 0.5, so widen is 20 and `first` becomes -20 to
  // 30. If either range is empty, both stay as they are.
  const double d = r2 / chartWidthPx;
  const double e = r1 / chartHeightPx * (mmPerPixelH / mmPerPixelV);
  if (!std::isfinite(d) || !std::isfinite(e)) return;
  if (d > e && e != 0) {
    const double widen = (d * r1 / e - r1) / 2;
    first.Min -= widen;
    first.Max += widen;
  } else if (d < e && d != 0) {
    const double widen = (r2 * e / d - r2) / 2;
    second.Min -= widen;
    second.Max += widen;
  }
}

std::string ChartTemplateFileName(const std::string& folder, const std::string& deviceName, int grafikKanal,
                                  bool reduced) {
  // Tested before the path is built, because a "\" in the name becomes a "/" and so selects a
  // folder: "A\B" on channel 2 in folder "T" gives "T/A/B_K2.qxt".
  if (!IsSafeDeviceName(deviceName)) return {};
  std::string dir = folder;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + StringReplaceAll(deviceName, "\\", "/") + "_K" + std::to_string(grafikKanal) +
         (reduced ? ".qxt_ra" : ".qxt");
}
