/*
 * Creates, numbers, finds and deletes a chart's text markers, and keeps them in place by turning
 * box and arrow pixels into axis values and back. MarkerAnchors reads the values before the axes
 * change, PlaceMarkers sets the pixels afterwards. Both go through MarkerTools and the same pair
 * of axes, so anchor j fits marker j as long as no marker is added or removed between the two
 * calls.
 */
#include "ChartMarkers.h"

#include "Log.h"
#include "SysUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::vector<int> MarkerTools(const TQXChart& chart) {
  std::vector<int> out;
  for (int i = 0; i < chart.ToolCount(); ++i)
    if (IsMarker(chart.Tool(i))) out.push_back(i);
  return out;
}

int FindMarker(const TQXChart& chart, int number) {
  const int32_t tag = MarkerTag(number);
  for (int i : MarkerTools(chart))
    if (chart.Tool(i).Tag == tag) return i;
  return -1;
}

// Counts on from the highest tag in use, so gaps left by deleted markers are not filled: with
// 20000 and 20004 the next is 20005. The result 0 is no marker tag; test for it before making a
// tool.
int32_t NextMarkerTag(const TQXChart& chart) {
  int32_t highest = kMarkerTagBase;
  for (int i : MarkerTools(chart)) highest = std::max(highest, chart.Tool(i).Tag);
  return highest >= kToolTagMarkerLast ? 0 : highest + 1;
}

std::string MarkerText(int number, const std::string& time, const std::string& date) {
  return "Marker " + std::to_string(number) + "\r\n" + time + "\r\n" + date;
}

TQXToolSettings NewMarkerTool(int32_t tag, const std::string& text) {
  TQXToolSettings t;
  t.Tag = tag;
  t.Kind = TQXToolKind::Annotation;
  t.Name = "Bemerkung_" + std::to_string(tag);
  t.Text = text;
  t.Left = 10;  // the default place of a new box
  t.Top = 10;
  SetMarkerHighlight(t, false);
  return t;
}

void SetMarkerHighlight(TQXToolSettings& t, bool selected) {
  t.PenVisible = true;
  t.PenColor = selected ? 0xFF0000 : 0x000000;
  t.PenWidth = selected ? 3 : 1;
}

int DeleteAllMarkers(TQXChart& chart) {
  const std::vector<int> markers = MarkerTools(chart);
  chart.BeginUpdate();
  // Highest index first: the indices were collected beforehand, and a removal must not shift those
  // still to come.
  for (auto it = markers.rbegin(); it != markers.rend(); ++it) chart.RemoveTool(*it);
  chart.EndUpdate();
  return static_cast<int>(markers.size());
}

QCPAxis* MarkerYAxis(const TQXChart& chart) {
  // QcpAxis gives the left axis for an index it does not have.
  return chart.QcpAxis(chart.AxisCount() > 0 ? 0 : -1);
}

namespace {
std::string Value(double v) { return Format("%5.2f", {v}); }
// Pixel of a value, as whole pixels; a value off every scale stays where the chart is.
int Pixel(QCPAxis* axis, double value) {
  const double p = axis->coordToPixel(value);
  // NaN would pass the clamp and has no whole-number value. Finite pixels are rounded, halves away
  // from zero: 12.5 gives 13, and 40000 is held at 32767.
  if (!std::isfinite(p)) return 0;
  return static_cast<int>(std::lround(std::clamp(p, -32767.0, 32767.0)));
}
// Multiplies before dividing, since 800 / 600 alone would be cut to 1: pixel 101 at width 800,
// stored 600, gives 80800 / 600 = 134. The 64-bit product cannot overflow; stored must not be 0.
int Scaled(int pixel, int current, int stored) {
  return static_cast<int>(static_cast<int64_t>(pixel) * current / stored);
}
}  // namespace

std::vector<TAnnotationPos> MarkerAnchors(const TQXChart& chart) {
  std::vector<TAnnotationPos> out;
  QCPAxis* x = chart.QcpBottomAxis();
  QCPAxis* y = MarkerYAxis(chart);
  for (int i : MarkerTools(chart)) {
    const TQXToolSettings& t = chart.Tool(i);
    TAnnotationPos a;
    a.ToolPosX = x->pixelToCoord(t.Left);
    a.ToolPosY = y->pixelToCoord(t.Top);
    if (t.CalloutVisible) {
      a.PosPointX = x->pixelToCoord(t.CalloutX);
      a.PosPointY = y->pixelToCoord(t.CalloutY);
    }
    SiMethode->LogDebug("FillAnnoArray - " + std::to_string(i) + " ToolPosX : " + Value(a.ToolPosX) +
                        " ToolPosY : " + Value(a.ToolPosY) + " PosPointX : " + Value(a.PosPointX) +
                        " PosPointY : " + Value(a.PosPointY));
    out.push_back(a);
  }
  return out;
}

void PlaceMarkers(TQXChart& chart, const std::vector<TAnnotationPos>& anchors, int storedWidth, int storedHeight) {
  if (anchors.empty()) return;
  QCPAxis* x = chart.QcpBottomAxis();
  QCPAxis* y = MarkerYAxis(chart);
  // Both sizes must be above 0, which also keeps 0 out of the divisions in Scaled.
  const bool scale = storedWidth > 0 && storedHeight > 0;
  const std::vector<int> markers = MarkerTools(chart);
  chart.BeginUpdate();
  for (size_t j = 0; j < markers.size() && j < anchors.size(); ++j) {
    TQXToolSettings t = chart.Tool(markers[j]);
    const TAnnotationPos& a = anchors[j];
    int left = Pixel(x, a.ToolPosX), top = Pixel(y, a.ToolPosY);
    int tipX = Pixel(x, a.PosPointX), tipY = Pixel(y, a.PosPointY);
    if (scale) {
      left = Scaled(left, chart.width(), storedWidth);
      tipX = Scaled(tipX, chart.width(), storedWidth);
      top = Scaled(top, chart.height(), storedHeight);
      tipY = Scaled(tipY, chart.height(), storedHeight);
    }
    t.Left = left;
    t.Top = top;
    if (t.CalloutVisible) {
      t.CalloutX = tipX;
      t.CalloutY = tipY;
    }
    SiMethode->LogDebug("SetAnno - " + std::to_string(markers[j]) + " PosPointX : " + std::to_string(t.CalloutX) +
                        " PosPointY : " + std::to_string(t.CalloutY));
    SiMethode->LogDebug("SetAnnoPOSI - Axes.Bottom PointX : " + Value(a.PosPointX) +
                        " CustomAxes[0] PointY : " + Value(a.PosPointY));
    // t is a copy, so a marker that did not move is recognised here and SetTool is not called for
    // it.
    if (!(t == chart.Tool(markers[j]))) chart.SetTool(markers[j], t);
  }
  chart.EndUpdate();
}
