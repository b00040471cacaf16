/*
 * Applies looks, templates, colours and scales to charts, and carries whole charts or single
 * curves to other charts, files and containers. A curve's VertAxis is resolved through one pair of
 * helpers, so a colour or range meant for a curve lands on the axis it draws on. Settings are
 * copied, changed and set back, which keeps the fields not touched, and changes in several steps
 * are bracketed by BeginUpdate and EndUpdate. Files and containers hold the same bytes, made by
 * SaveToBytes and read by LoadFromBytes.
 */
#include "ChartHelpers.h"

#include "ChartLayout.h"
#include "HostServices.h"
#include "IniFile.h"
#include "Log.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {
const char* BoolText(bool b) { return b ? "True" : "False"; }

// An id that is neither the bottom axis nor an existing custom axis falls back to the left axis.
TQXAxisSettings GetAxisById(const TQXChart& c, int id) {
  if (id == kChartAxisBottom) return c.BottomAxis();
  if (id >= 0 && id < c.AxisCount()) return c.Axis(id);
  return c.LeftAxis();
}
// Must resolve ids exactly as GetAxisById does; otherwise reading, changing and setting back would
// put one axis' settings on another.
void SetAxisById(TQXChart& c, int id, const TQXAxisSettings& a) {
  if (id == kChartAxisBottom)
    c.SetBottomAxis(a);
  else if (id >= 0 && id < c.AxisCount())
    c.SetAxis(id, a);
  else
    c.SetLeftAxis(a);
}
QCPAxis* QcpById(const TQXChart& c, int id) { return id == kChartAxisBottom ? c.QcpBottomAxis() : c.QcpAxis(id); }
}  // namespace

// A null title clears the text and hides it, while a pointer to an empty string leaves the title
// switched on with no text.
void SetDefaultChartLook(TQXChart& chart, const std::string* title, uint32_t backWallRgb) {
  chart.BeginUpdate();
  TQXChartLook l = chart.Look();
  // Emptied first so that a second call replaces the palette instead of lengthening it.
  l.Palette.clear();
  for (uint32_t c : DefaultChartPalette()) l.Palette.push_back(ColorRefToRgb(c));
  l.View3D = false;
  l.LegendVisible = false;
  l.ChartColor = 0xFFFFFF;
  l.BackWallColor = backWallRgb;
  l.BackWallTransparent = false;
  l.BackWallFrameVisible = true;
  l.BackWallFrameColor = 0x000000;
  l.Title = title ? *title : std::string();
  l.TitleVisible = title != nullptr;
  l.ZoomPenColor = 0x0000FF;
  l.ZoomPenWidth = 3;
  chart.SetLook(l);
  // Starts from the present settings, so the axis keeps its title and range.
  TQXAxisSettings b = chart.BottomAxis();
  b.LineWidth = 1;
  b.Increment = 1.0;
  b.LabelSeparation = 10;
  chart.SetBottomAxis(b);
  chart.EndUpdate();
}

// Applies a default-constructed description, which replaces what the chart was set to before.
void ResetChart(TQXChart& chart) { chart.ApplyDescription(TQXChartDescription{}); }

// Curves are paired by position. Different counts only bring up a message, and the copying goes on
// for the smaller number: a template of 5 curves and a chart of 3 change 3. The result is true in
// either case.
bool ApplyChartTemplate(const TQXChart& templ, TQXChart& target) {
  const int ts = templ.SeriesCount(), cs = target.SeriesCount();
  // Looks the text up under the same context that QT_TRANSLATE_NOOP marks it with; with another
  // context the translation would not be found.
  auto msg = [](const char* text) { return QCoreApplication::translate("ChartHelpers", text).toUtf8().toStdString(); };
  if (cs < ts)
    ShowMessageBox(TMsgKind::Information,
                   msg(QT_TRANSLATE_NOOP("ChartHelpers",
                                        "Die Kurvenanzahl in der Vorlage ist größer als die Kurvenanzahl in der Grafik. \r\n"
                                        "Es werden nur so viel wie nötig Kurvensettings übernommen. ")),
                   msg(QT_TRANSLATE_NOOP("ChartHelpers", "Kurven Anzahl nicht gleich ...")));
  else if (cs > ts)
    ShowMessageBox(TMsgKind::Information,
                   msg(QT_TRANSLATE_NOOP("ChartHelpers",
                                        "Die Kurvenanzahl in der Grafik ist größer als die Kurvenanzahl in der Vorlage. \r\n"
                                        "Nicht alle Kurven werden neue Einstellungen bekommen. ")),
                   msg(QT_TRANSLATE_NOOP("ChartHelpers", "Kurven Anzahl nicht gleich ...")));
  target.BeginUpdate();
  // chart-wide settings
  TQXChartLook l = target.Look();
  // Title text, palette, chart colour and zoom pen are not taken over, so the target keeps its
  // own.
  const TQXChartLook& tl = templ.Look();
  l.View3D = tl.View3D;
  l.LegendVisible = tl.LegendVisible;
  l.TitleVisible = tl.TitleVisible;
  l.BackWallColor = tl.BackWallColor;
  l.BackWallTransparent = tl.BackWallTransparent;
  l.BackWallFrameVisible = tl.BackWallFrameVisible;
  l.BackWallFrameColor = tl.BackWallFrameColor;
  target.SetLook(l);

  const int n = std::min(ts, cs);
  // the first n value axes: pens, grid, title and side
  for (int k = 0; k < n && k < templ.AxisCount() && k < target.AxisCount(); ++k) {
    // Paired by axis number here, without the range. The range follows in the curve loop, where
    // the axis is found through the curve.
    const TQXAxisSettings& src = templ.Axis(k);
    TQXAxisSettings a = target.Axis(k);
    a.LineColor = src.LineColor;
    a.LineWidth = src.LineWidth;
    a.GridVisible = src.GridVisible;
    a.GridColor = src.GridColor;
    a.MinorGridVisible = src.MinorGridVisible;
    a.Title = src.Title;
    a.TitleVisible = src.TitleVisible;
    a.TitleAngle = src.TitleAngle;
    a.TitleColor = src.TitleColor;
    a.OtherSide = src.OtherSide;
    target.SetAxis(k, a);
  }
  for (int i = 0; i < n; ++i) {
    const TQXSeriesSettings& src = templ.Series(i);
    // The target curve keeps its title and its VertAxis, which decides below which axis receives
    // the range.
    TQXSeriesSettings s = target.Series(i);
    s.Active = src.Active;
    s.Color = src.Color;
    s.LineWidth = src.LineWidth;
    s.Stairs = src.Stairs;
    s.InvertedStairs = src.InvertedStairs;
    target.SetSeries(i, s);
    // horizontal axis: grid
    TQXAxisSettings hb = target.BottomAxis();
    hb.GridVisible = templ.BottomAxis().GridVisible;
    hb.MinorGridVisible = templ.BottomAxis().MinorGridVisible;
    hb.GridColor = templ.BottomAxis().GridColor;
    target.SetBottomAxis(hb);
    // vertical axis: grid and range
    const TQXAxisSettings tv = GetAxisById(templ, src.VertAxis);
    // The two axes may have different numbers: with the template's curve on axis 0 and the
    // target's on axis 2, axis 2 gets the settings of axis 0. If several target curves share an
    // axis, the last one decides.
    TQXAxisSettings v = GetAxisById(target, s.VertAxis);
    v.GridVisible = tv.GridVisible;
    v.MinorGridVisible = tv.MinorGridVisible;
    v.GridColor = tv.GridColor;
    v.AutomaticMaximum = tv.AutomaticMaximum;
    // A fixed end is copied only when the template uses one; under automatic the target's stored
    // number stays.
    if (!tv.AutomaticMaximum) v.Maximum = tv.Maximum;
    v.AutomaticMinimum = tv.AutomaticMinimum;
    // Capped at the maximum so that the range cannot turn over: minimum 12 with maximum 10 becomes
    // 10.
    if (!tv.AutomaticMinimum) v.Minimum = tv.Minimum > tv.Maximum ? tv.Maximum : tv.Minimum;
    v.RoundMaximum = tv.RoundMaximum;
    v.RoundMinimum = tv.RoundMinimum;
    v.MaximumOffset = tv.MaximumOffset;
    v.MinimumOffset = tv.MinimumOffset;
    v.Inverted = tv.Inverted;
    v.Logarithmic = tv.Logarithmic;
    SetAxisById(target, s.VertAxis, v);
  }
  target.EndUpdate();
  target.Repaint();
  return true;
}

// Where several curves share an axis, the last of them gives the colour.
void SetAxisColorsFromSeries(TQXChart& chart) {
  chart.BeginUpdate();
  for (int i = 0; i < chart.SeriesCount(); ++i) {
    const int k = chart.Series(i).VertAxis;
    TQXAxisSettings a = GetAxisById(chart, k);
    a.TitleColor = a.LineColor = chart.Series(i).Color;
    SetAxisById(chart, k, a);
  }
  chart.EndUpdate();
}

// Reaches the axes through the curves, so an axis no curve draws on keeps its colour.
void SetAxisTitleColor(TQXChart& chart, uint32_t rgb) {
  chart.BeginUpdate();
  for (int i = 0; i < chart.SeriesCount(); ++i) {
    const int k = chart.Series(i).VertAxis;
    TQXAxisSettings a = GetAxisById(chart, k);
    a.TitleColor = rgb;
    SetAxisById(chart, k, a);
  }
  chart.EndUpdate();
}

bool IsAxisColorFromSeries(const TQXChart& chart) {
  int matches = 0;
  for (int i = 0; i < chart.SeriesCount(); ++i)
    if (chart.Series(i).Color == GetAxisById(chart, chart.Series(i).VertAxis).TitleColor) ++matches;
  // A chart with one curve needs that one match, a chart with more needs at least two: one match
  // among three curves gives false, two give true. Without curves the answer is false. Only the
  // title colour counts, not the line colour.
  return (chart.SeriesCount() == 1 && matches == 1) || matches > 1;
}

void EqualAxisScale(TQXChart& chart, int firstAxis, int secondAxis) {
  const QRect r = chart.axisRect()->rect();
  if (r.width() < 1 || r.height() < 1) return;
  // Equal values treat pixels as square, which holds when there is no screen or it reports no
  // physical size.
  double mmH = 1, mmV = 1;
  if (const QScreen* s = QGuiApplication::primaryScreen()) {
    const QSizeF mm = s->physicalSize();
    const QSize px = s->size();
    if (mm.width() > 0 && mm.height() > 0 && px.width() > 0 && px.height() > 0) {
      // Millimetres per pixel: a screen 480 mm and 1920 pixels wide gives 0.25.
      mmH = mm.width() / px.width();
      mmV = mm.height() / px.height();
    }
  }
  // Taken from the drawn axes rather than the settings, so axes with automatic ends have real
  // numbers here too.
  const QCPRange r1 = QcpById(chart, firstAxis)->range(), r2 = QcpById(chart, secondAxis)->range();
  TQXAxisRange a{r1.lower, r1.upper}, b{r2.lower, r2.upper};
  EqualAxisScaleRanges(a, b, r.width(), r.height(), mmH, mmV);
  auto set = [&](int id, const TQXAxisRange& nr, const QCPRange& old) {
    // An axis whose range came back unchanged is not written, so its automatic ends stay
    // automatic.
    if (nr.Min == old.lower && nr.Max == old.upper) return;
    TQXAxisSettings s = GetAxisById(chart, id);
    // Both ends are fixed and the offsets cleared, as automatic scaling or an offset would move
    // the axis away from the computed range.
    s.AutomaticMinimum = s.AutomaticMaximum = false;
    s.Minimum = nr.Min;
    s.Maximum = nr.Max;
    s.MinimumOffset = s.MaximumOffset = 0;
    SetAxisById(chart, id, s);
  };
  set(firstAxis, a, r1);
  set(secondAxis, b, r2);
}

bool SaveChartToFile(const TQXChart& chart, const std::string& path, bool includeData) {
  return WriteFileAtomic(path, chart.SaveToBytes(includeData));
}

bool LoadChartFromFile(TQXChart& chart, const std::string& path) {
  Bytes b;
  // An unreadable file returns before the chart is touched.
  if (!ReadFileBytes(path, b)) return false;
  return chart.LoadFromBytes(b);
}

void ChartToContainer(TQXChartContainer& container, const TQXChart& chart, bool includeData, bool textFormat) {
  // Stored beside the stream, which is what ContainerToChart restores the chart from; it does not
  // read these two flags.
  container.View3D = chart.Look().View3D ? 1 : 0;
  container.LegendVisible = chart.Look().LegendVisible ? 1 : 0;
  container.ChartStream = chart.SaveToBytes(includeData);
  SiCommon->LogMessage(std::string("Chart-View3D: ") + BoolText(container.View3D));
  SiCommon->LogMessage(std::string("Chart-LegendVisible: ") + BoolText(container.LegendVisible));
  SiCommon->LogStream("Chart in Container gesichert", container.ChartStream);
}

bool ContainerToChart(const TQXChartContainer& container, TQXChart& chart) {
  // The reset comes before the bytes are read, so after a false result the chart's former content
  // is gone as well.
  ResetChart(chart);
  SiCommon->LogMessage(std::string("Chart-View3D: ") + BoolText(chart.Look().View3D));
  SiCommon->LogMessage(std::string("Chart-LegendVisible: ") + BoolText(chart.Look().LegendVisible));
  SiCommon->LogStream("Chart aus Container laden", container.ChartStream);
  if (chart.LoadFromBytes(container.ChartStream)) return true;
  SiCommon->LogWarning("Chart aus Container nicht lesbar");
  return false;
}

// Returns the index of the new curve in the target, or -1 with the target unchanged when the
// source has no such curve.
int CopyCurve(const TQXChart& from, int series, TQXChart& to) {
  if (series < 0 || series >= from.SeriesCount()) return -1;
  TQXSeriesSettings s = from.Series(series);
  // The source's axis number belongs to the source chart and could name a different axis in the
  // target, so the copy goes on the left axis.
  s.VertAxis = kChartAxisLeft;
  const int i = to.AddSeries(s);
  std::vector<double> x, y;
  const std::vector<TQXPoint> pts = from.Points(series);
  x.reserve(pts.size());
  y.reserve(pts.size());
  for (const TQXPoint& p : pts) {
    x.push_back(p.X);
    y.push_back(p.Y);
  }
  to.AddPoints(i, x, y);
  // The left axis shows its scale once a curve draws on it.
  to.SetLeftAxis(to.LeftAxis());
  return i;
}
