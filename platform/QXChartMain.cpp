/*
 * Builds the chart's curves and value axes from a data set's description and places the axes anew
 * when their labels or the curves with values change. Each placement copies the chart's state into
 * a plan, lets a planning function alter it and writes the differences back. PlaceQXAxis then lays
 * the axes out and notes label widths and curves with values in two memories shared by all charts
 * passed in. CheckAxisWidth compares against these to decide whether to place again.
 */
#include "QXChartMain.h"

#include "ChartHelpers.h"
#include "Log.h"

#include <filesystem>

TQXAxisWidthMemory& ChartAxisWidthMemory() {
  static TQXAxisWidthMemory memory{};
  return memory;
}

// Point counts of 5, 0 and 2 give true, false, true; when no curve has a point, all count as
// having a value.
std::vector<bool> ChartCurvesWithValue(const TQXChart& chart) {
  std::vector<bool> with(static_cast<size_t>(chart.SeriesCount()), true);
  bool anyPoint = false;
  for (int i = 0; i < chart.SeriesCount() && !anyPoint; ++i) anyPoint = chart.PointCount(i) > 0;
  if (anyPoint)
    for (int i = 0; i < chart.SeriesCount(); ++i) with[static_cast<size_t>(i)] = chart.PointCount(i) > 0;
  return with;
}

// Empty until the first placement, so until then it differs from the state of any chart with
// curves.
std::vector<bool>& ChartCurvesWithValueMemory() {
  static std::vector<bool> memory;
  return memory;
}

// Active state, colour and presence of values come from the chart itself, so that changes made
// there since its creation count in the plan.
std::vector<TQXCurveAxisInfo> ChartCurveInfos(const TQXChart& chart, const TQXDataInfo& info) {
  std::vector<TQXCurveAxisInfo> curves = CurveAxisInfos(info, chart.SeriesCount() + 1);
  const std::vector<bool> withValue = ChartCurvesWithValue(chart);
  for (int i = 0; i < chart.SeriesCount(); ++i) {
    curves[static_cast<size_t>(i)].Active = chart.Series(i).Active;
    curves[static_cast<size_t>(i)].HasValue = withValue[static_cast<size_t>(i)];
    curves[static_cast<size_t>(i)].Color = chart.Series(i).Color;
  }
  return curves;
}

namespace {
TQXAxisPlan PlanFromChart(const TQXChart& chart) {
  TQXAxisPlan p;
  for (int i = 0; i < chart.SeriesCount(); ++i) p.CurveAxis.push_back(chart.Series(i).VertAxis);
  for (int k = 0; k < chart.AxisCount(); ++k) {
    const auto& a = chart.Axis(k);
    p.Axes.push_back({a.Visible, a.TitleVisible, a.Title, a.LineColor, false});
  }
  return p;
}

void PlanToChart(const TQXAxisPlan& p, TQXChart& chart) {
  for (int k = 0; k < chart.AxisCount() && static_cast<size_t>(k) < p.Axes.size(); ++k) {
    TQXAxisSettings a = chart.Axis(k);
    const auto& pa = p.Axes[static_cast<size_t>(k)];
    a.Visible = pa.Visible;
    a.TitleVisible = pa.TitleVisible;
    a.Title = pa.Title;
    a.LineColor = pa.LineColor;
    if (!(a == chart.Axis(k))) chart.SetAxis(k, a);
  }
  for (int i = 0; i < chart.SeriesCount() && static_cast<size_t>(i) < p.CurveAxis.size(); ++i) {
    const int k = p.CurveAxis[static_cast<size_t>(i)];
    // An axis index past the chart's axes leaves the curve where it is; -1 passes the test and
    // means the left axis.
    if (chart.Series(i).VertAxis != k && k < chart.AxisCount()) {
      TQXSeriesSettings s = chart.Series(i);
      s.VertAxis = k;
      chart.SetSeries(i, s);
    }
  }
}

// One width per curve, not per axis: curves that share an axis repeat its width.
std::vector<int> MeasuredWidths(const TQXChart& chart) {
  std::vector<int> w;
  for (int i = 0; i < chart.SeriesCount(); ++i) w.push_back(chart.AxisLabelWidth(chart.Series(i).VertAxis));
  return w;
}
}  // namespace

void CreateNewChartSeries(TQXChart& chart, int channel, const TQXDataInfo& info, int32_t elementCount, bool reduced,
                          const std::string& templateFile) {
  SiMethode->LogMessage("CreateNewChartSeries Kanal : " + std::to_string(channel + 1));
  chart.BeginUpdate();
  chart.RemoveAllSeries();
  chart.RemoveAllAxes();
  chart.ClearTools();
  const auto curves = CurveAxisInfos(info, elementCount);
  for (size_t n = 0; n < curves.size(); ++n) {
    // Counts from 1, so the first curve's axis goes left, the second's right, and so on in turn.
    const int i = static_cast<int>(n) + 1;
    TQXSeriesSettings s;
    s.Title = curves[n].Name;
    s.Color = chart.PaletteColor(static_cast<int>(n));
    s.Order = TQXSeriesOrder::ArrivalOrder;
    TQXAxisSettings a;
    a.OtherSide = i % 2 == 0;
    a.LineColor = s.Color;
    a.GridVisible = false;
    a.TitleAngle = 90;
    a.Title = CurveAxisTitle(curves[n].Name, curves[n].Einheit);
    a.AutomaticMaximum = true;
    a.Minimum = 0;
    a.MaximumOffset = 5;
    a.ValueFormat = "#,##0.###";
    // The format shows at most three decimals, so a smaller step could give neighbouring labels
    // the same text.
    a.Increment = 0.001;
    a.LabelSeparation = 10;
    s.VertAxis = chart.AddAxis(a);
    chart.AddSeries(s);
  }
  PlaceQXAxisReduceY(chart, info, reduced);
  if (!templateFile.empty()) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(templateFile, ec)) {
      ResetChart(chart);
      SiMethode->LogMessage("Grafiktemplate wird aus Datei geladen " + templateFile);
      if (!LoadChartFromFile(chart, templateFile)) SiMethode->LogWarning("Grafiktemplate nicht lesbar: " + templateFile);
    }
  }
  chart.EndUpdate();
  // Placed again once the update is closed, as a template may have brought other curves and axes.
  PlaceQXAxis(chart, info, reduced);
  SiMethode->LogMessage("CreateNewChartSeries Kanal : " + std::to_string(channel + 1));
}

void PlaceQXAxisReduceY(TQXChart& chart, const TQXDataInfo& info, bool reduced) {
  if (chart.SeriesCount() == 0) return;
  TQXAxisPlan plan = PlanFromChart(chart);
  PlanAxisReduceY(plan, ChartCurveInfos(chart, info), reduced);
  chart.BeginUpdate();
  // PlaceQXAxis below starts from a fresh plan read from the chart, so this one has to be written
  // back first.
  PlanToChart(plan, chart);
  chart.EndUpdate();
  PlaceQXAxis(chart, info, reduced);
}

void PlaceQXAxis(TQXChart& chart, const TQXDataInfo& info, bool reduced) {
  if (chart.SeriesCount() == 0) return;
  TQXAxisPlan plan = PlanFromChart(chart);
  const std::vector<TQXCurveAxisInfo> curves = ChartCurveInfos(chart, info);
  PlanAxisVisibility(plan, curves, reduced);
  auto& withValue = ChartCurvesWithValueMemory();
  withValue.clear();
  for (const auto& c : curves) withValue.push_back(c.HasValue);
  chart.BeginUpdate();
  PlanToChart(plan, chart);
  chart.EndUpdate();
  // The widths measured next are those of the last layout, so this has to come before them.
  chart.LayoutAxes();
  AxisWidthChanged(ChartAxisWidthMemory(), MeasuredWidths(chart));
}

bool CheckAxisWidth(TQXChart& chart, const TQXDataInfo& info, bool reduced) {
  if (chart.SeriesCount() == 0) return false;
  // The labels as the points shown now make them, not as the last drawing left them.
  chart.LayOutWithoutDrawing();
  // Both comparisons are made before either is tested, so the width memory is consulted even when
  // the curves with values alone would force a placement.
  const bool widths = AxisWidthChanged(ChartAxisWidthMemory(), MeasuredWidths(chart));
  // The points shown may have given a curve its first value (or the data set none at all).
  const bool values = ChartCurvesWithValue(chart) != ChartCurvesWithValueMemory();
  if (!widths && !values) return false;
  SiMethode->LogMessage("PlaceAxis NEU");
  PlaceQXAxis(chart, info, reduced);
  return true;
}

// Removes the points but keeps curves and axes. With no points left all curves count as having a
// value, so the next CheckAxisWidth places again if one had none before.
void ClearChartSeries(TQXChart& chart, int channel) {
  SiMethode->LogMessage("ClearChartSeries Kanal : " + std::to_string(channel + 1));
  chart.ClearAllSeries();
  chart.Repaint();
}
