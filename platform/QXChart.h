#pragma once
// The chart used for every drawn chart of the program: curves on stacked value axes, a time
// axis, tools by tag, images, and a versioned save format of its own.
#include "ChartSeries.h"
#include "Types.h"

#include <qcustomplot.h>

#include <cstdint>
#include <map>
#include <memory>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TQXTimeAxisTicker;

// Tool tags.
constexpr int32_t kToolTagCursor1 = 10000;
constexpr int32_t kToolTagCursor2 = 10001;
constexpr int32_t kToolTagSlopeLine = 10002;
constexpr int32_t kToolTagValueLabel = 10003;
constexpr int32_t kToolTagColorBand = 10100;
constexpr int32_t kToolTagFullScreen = 10200;
constexpr int32_t kToolTagBanner = 10300;  // the output banner, only while an output runs
constexpr int32_t kToolTagMarkerFirst = 20000;
constexpr int32_t kToolTagMarkerLast = 29999;
inline bool IsMarkerTag(int32_t tag) { return tag >= kToolTagMarkerFirst && tag <= kToolTagMarkerLast; }

// Colours are 0xRRGGBB.
inline QColor RgbColor(uint32_t c) {
  return QColor(static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF));
}
inline uint32_t ToRgb(const QColor& c) {
  return (static_cast<uint32_t>(c.red()) << 16) | (static_cast<uint32_t>(c.green()) << 8) | static_cast<uint32_t>(c.blue());
}

struct TQXAxisSettings {
  bool AutomaticMaximum = true;
  bool AutomaticMinimum = true;
  double Maximum = 0;
  double Minimum = 0;
  bool RoundMaximum = false;
  bool RoundMinimum = false;
  int32_t MaximumOffset = 0;  // pixels beyond the maximum
  int32_t MinimumOffset = 0;  // pixels beyond the minimum
  std::string ValueFormat = "#,##0.###";
  double Increment = 0;  // smallest step between labels, 0 = free
  int32_t LabelSeparation = 10;  // percent
  bool Inverted = false;
  bool Logarithmic = false;
  bool GridVisible = true;
  bool MinorGridVisible = false;
  uint32_t GridColor = 0xC0C0C0;
  std::string Title;
  bool TitleVisible = true;
  int32_t TitleAngle = 90;
  uint32_t TitleColor = 0x000000;
  uint32_t LineColor = 0x000000;
  int32_t LineWidth = 1;
  bool Visible = true;
  bool OtherSide = false;  // value axes: on the right
  int32_t Position = 0;    // pixels from the plot edge, 0 or negative (outwards)
  double StartPosition = 0;
  double EndPosition = 100;
  bool operator==(const TQXAxisSettings&) const = default;
};

enum class TQXSeriesOrder : uint8_t { ArrivalOrder = 0, SortedByX = 1 };

struct TQXSeriesSettings {
  std::string Title;
  uint32_t Color = 0xFF0000;
  int32_t LineWidth = 1;
  bool Active = true;
  int32_t VertAxis = -1;  // custom axis index; -1 = the chart's left axis
  bool Stairs = false;
  bool InvertedStairs = false;
  bool DrawAllPoints = false;
  TQXSeriesOrder Order = TQXSeriesOrder::ArrivalOrder;
  bool operator==(const TQXSeriesSettings&) const = default;
};

enum class TQXToolKind : uint8_t { Cursor = 1, Line = 2, Annotation = 3, ColorBand = 4, FullScreen = 5 };
enum class TQXCursorStyle : uint8_t { Vertical = 0, Horizontal = 1, Both = 2, Scope = 3 };

struct TQXToolSettings {
  int32_t Tag = 0;
  TQXToolKind Kind = TQXToolKind::Annotation;
  std::string Name;
  bool Active = true;
  TQXCursorStyle CursorStyle = TQXCursorStyle::Both;
  int32_t Series = -1;       // cursor and line: the curve whose axes they use; -1 = bottom/left axis
  double X1 = 0, Y1 = 0;     // cursor position, line start, band start (axis values)
  double X2 = 0, Y2 = 0;     // line end, band end
  int32_t Left = 0, Top = 0;  // annotation box, pixels of the chart
  bool CalloutVisible = false;
  int32_t CalloutX = 0, CalloutY = 0;  // arrow tip, pixels of the chart
  std::string Text;
  uint32_t PenColor = 0x000000;
  int32_t PenWidth = 1;
  bool PenVisible = true;
  uint32_t BrushColor = 0xFFFFFF;
  bool Transparent = false;
  uint32_t TextColor = 0x000000;
  // Annotation box size in pixels; 0 = fitted to the text. Not saved: only the output banner
  // sets it, and it never outlives the output.
  int32_t Width = 0, Height = 0;
  bool operator==(const TQXToolSettings&) const = default;
};

struct TQXChartLook {
  std::string Title = "TChart";
  bool TitleVisible = true;
  bool LegendVisible = true;
  bool View3D = false;
  uint32_t ChartColor = 0xFFFFFF;
  uint32_t BackWallColor = 0xFFFFFF;
  bool BackWallTransparent = true;
  bool BackWallFrameVisible = true;
  uint32_t BackWallFrameColor = 0x000000;
  uint32_t ZoomPenColor = 0x000000;
  int32_t ZoomPenWidth = 1;
  std::vector<uint32_t> Palette;  // empty: the built-in colours
  bool operator==(const TQXChartLook&) const = default;
};

struct TQXPoint {
  double X = 0;
  double Y = 0;
  bool operator==(const TQXPoint&) const = default;
};

// Everything that describes a chart, as saved and restored.
struct TQXChartDescription {
  TQXChartLook Look;
  TQXAxisSettings BottomAxis;
  TQXAxisSettings LeftAxis;
  std::vector<TQXAxisSettings> Axes;
  std::vector<TQXSeriesSettings> Series;
  std::vector<TQXToolSettings> Tools;
  bool HasData = false;
  std::vector<std::vector<TQXPoint>> Points;  // per series, in arrival order (with HasData)
  // Series indices in drawing order (first drawn first); empty: in series order.
  std::vector<int32_t> DrawOrder;
  // Size of the chart in pixels when it was saved (0: not known); the chart's pixel-placed
  // annotations were placed in it.
  int32_t StoredWidth = 0, StoredHeight = 0;
  bool operator==(const TQXChartDescription&) const = default;
};

// Wheel zoom of a plot rectangle around the mouse (mouse in pixels, delta in wheel units: +120 one
// step away from the user). +d shrinks each distance from the mouse to an edge by d * 0.045 %,
// -d widens it by d * 0.05 %; Ctrl only left/right, Shift only top/bottom, both about the centre.
// Nothing (nullopt) with Alt, outside the rectangle or for other key combinations.
std::optional<QRect> WheelZoomRect(const QRect& plot, QPoint mouse, int delta, Qt::KeyboardModifiers keys);

// Save format: "QXCHART", version, then the description. Text format is not distinguished.
Bytes SaveChartDescription(const TQXChartDescription& d);
// False (and d untouched) for bytes that are not a chart of ours or end early.
bool LoadChartDescription(const Bytes& bytes, TQXChartDescription& d);

class TQXChart : public QCustomPlot {
  Q_OBJECT
 public:
  explicit TQXChart(QWidget* parent = nullptr);
  ~TQXChart() override;

  // --- series
  int SeriesCount() const { return static_cast<int>(series_.size()); }
  int AddSeries(const TQXSeriesSettings& s);
  void RemoveAllSeries();
  // Removes one curve (tools bound to later curves keep their index; callers re-place them).
  void RemoveSeries(int i);
  // Drawing order of the curves (series indices, first drawn first; later ones lie on top). The
  // series indices themselves never change with it.
  const std::vector<int>& DrawOrder() const { return drawOrder_; }
  // False (order unchanged) unless `order` holds every series index once.
  bool SetDrawOrder(const std::vector<int>& order);
  // Moves a curve `by` places in the drawing order (clamped); false when nothing moved.
  bool MoveInDrawOrder(int series, int by);
  const TQXSeriesSettings& Series(int i) const;
  // The curve's title as shown: names from the device file in the active language.
  QString SeriesName(int i) const;
  void SetSeries(int i, const TQXSeriesSettings& s);
  // Points keep the order added (a series sorted by X puts each in its place) and come back
  // from Points bit for bit.
  void AddPoint(int series, double x, double y);
  void AddPoints(int series, const std::vector<double>& x, const std::vector<double>& y);
  void AddPoints(int series, const double* x, const double* y, size_t n);
  // The same points, which rows [row, row + n) of the columns xc and yc hold as their owner found
  // (a series that follows those rows only counts them).
  void AddPointsOfRows(int series, const TQXNumberColumn* xc, const TQXNumberColumn* yc, size_t row, const double* x,
                       const double* y, size_t n);
  void AddPoints(int series, QVector<QCPGraphData>&& points);
  // Room for more points in the series' storage, taken in one step (a replay knows how many come).
  void ReservePoints(int series, size_t more);
  // An empty series follows rows from firstRow on of columns their owner fills alongside (the
  // value table's time and value column): points equal to those rows take no storage of their
  // own (ChartSeries.h). Ignored for a series that holds points.
  void FollowColumns(int series, std::shared_ptr<const TQXNumberColumn> x, std::shared_ptr<const TQXNumberColumn> y,
                     size_t firstRow);
  void ClearSeries(int series);
  void ClearAllSeries();
  size_t PointCount(int series) const;
  std::vector<TQXPoint> Points(int series) const;
  // The series' drawing object (a TQXSeriesPlottable).
  QCPAbstractPlottable* SeriesPlottable(int series) const;
  // Colour of palette entry i (the chart's palette, else the built-in colours).
  uint32_t PaletteColor(int i) const;

  // --- axes
  int AxisCount() const { return static_cast<int>(axes_.size()); }
  int AddAxis(const TQXAxisSettings& a);
  void RemoveAllAxes();
  const TQXAxisSettings& Axis(int k) const;
  void SetAxis(int k, const TQXAxisSettings& a);
  const TQXAxisSettings& BottomAxis() const { return bottom_; }
  void SetBottomAxis(const TQXAxisSettings& a);
  const TQXAxisSettings& LeftAxis() const { return left_; }
  void SetLeftAxis(const TQXAxisSettings& a);
  QCPAxis* QcpAxis(int k) const;  // custom axis k; -1 = left axis
  QCPAxis* QcpBottomAxis() const { return xAxis; }
  // Current drawn range of custom axis k (-1 left axis).
  QCPRange AxisRange(int k) const;
  QCPRange BottomRange() const { return xAxis->range(); }
  // Custom axis k is drawn compact: its curves hold one value over the whole set, which is its
  // only label (as of the last range update).
  bool AxisCompact(int k) const;
  // Widest tick label plus outer tick length and label padding of custom axis k, as last drawn.
  int AxisLabelWidth(int k) const;
  // Room of axis k's title beside its labels (0 without a title), pixels.
  int AxisTitleWidth(int k) const;
  // Lays the custom axes out side by side (after a layout pass that measures the labels); they
  // take at most half of the chart's width, visible axes without room are left out (not drawn).
  void LayoutAxes();
  // Custom axis k is visible but was left out of the last layout for want of room.
  bool AxisLeftOut(int k) const;
  // Axes, ticks, labels and margins at the current ranges, without drawing.
  void LayOutWithoutDrawing();
  // Time labels on the bottom axis by a date-time pattern; an empty pattern gives plain numbers.
  void SetTimePattern(const std::string& pattern, TDateTime base);
  const std::string& TimePattern() const { return timePattern_; }
  // Flowing time axis: the bottom axis shows only the last seconds (0 = off).
  void SetBottomFlowSeconds(double seconds) { flowSeconds_ = seconds; }
  double BottomFlowSeconds() const { return flowSeconds_; }

  // --- look
  const TQXChartLook& Look() const { return look_; }
  void SetLook(const TQXChartLook& l);
  void SetTitle(const std::string& text, bool visible);

  // --- tools
  int ToolCount() const { return static_cast<int>(tools_.size()); }
  const TQXToolSettings& Tool(int i) const { return tools_[static_cast<size_t>(i)].s; }
  int FindTool(int32_t tag) const;  // index or -1 (first from the end)
  int AddTool(const TQXToolSettings& t);
  void SetTool(int i, const TQXToolSettings& t);
  void RemoveTool(int i);
  void ClearTools();

  // --- updates and drawing
  void BeginUpdate() { ++updateDepth_; }
  void EndUpdate();
  bool AutoRepaint() const { return autoRepaint_; }
  void SetAutoRepaint(bool on);
  // Applies the settings and redraws (at once, or queued while auto repaint is on).
  void Repaint(bool immediate = false);
  void UndoZoom();
  bool Zoomed() const { return zoomed_; }
  // Zooms to a rectangle of pixels: horizontally the bottom axis, vertically the left axis and
  // every visible curve axis.
  void ZoomToRect(const QRect& pixels, bool horizontal, bool vertical);
  // Pixels above the chart's contents (room for the output banner).
  // Cursor shown while a mouse button is down: 100 zoom, 101 X zoom, 102 Y zoom, 0 none of these.
  int ZoomCursorNumber() const { return zoomCursor_; }
  // Asked at a left mouse-down: a measuring mode is active (no zoom cursor then).
  std::function<bool()> MeasuringActive;
  int TopMargin() const { return topMargin_; }
  void SetTopMargin(int pixels);

  // --- images
  QPixmap ChartImage(int width, int height);
  bool SaveJpg(const QString& file, int width, int height, int quality = 90);
  bool SavePng(const QString& file, int width, int height);
  bool SaveBmp(const QString& file, int width, int height);
  // Draws the chart at width x height onto a painter (printing).
  void Render(QCPPainter& painter, int width, int height);

  // --- save and restore
  TQXChartDescription Describe(bool includeData) const;
  // Replaces the chart by the description (series, axes, tools, look and points).
  void ApplyDescription(const TQXChartDescription& d);
  // With the chart's size when it has one (see StoredWidth).
  Bytes SaveToBytes(bool includeData) const;
  // Size the last applied description was saved at; invalid when it did not say.
  QSize StoredSize() const { return storedSize_; }
  void ForgetStoredSize() { storedSize_ = QSize(); }
  // Draws a replot that waits for the event loop now, so that the next paint shows it.
  void FlushQueuedReplot();
  // Index of the annotation tool whose box (as last drawn) holds the pixel; -1 for none. The
  // last drawn lies on top and is found first.
  int AnnotationAt(const QPoint& pixel) const;
  // False, chart unchanged, when the bytes are no chart of ours.
  bool LoadFromBytes(const Bytes& bytes);

 signals:
  void ZoomChanged(bool on);
  // A left click (press and release in one place) on a visible axis; global mouse position.
  void AxisClicked(const QPoint& globalPos);

 protected:
  void changeEvent(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  struct SeriesImpl;
  struct AxisImpl;
  struct ToolImpl {
    TQXToolSettings s;
    std::vector<QCPAbstractItem*> items;
  };
  void ApplySeries(int i);
  void ApplyAxis(int k);
  // The widget's own resize handling.
  void ResizeTo(QResizeEvent* e);
  void ApplyAxisTo(QCPAxis* ax, const TQXAxisSettings& a, bool valueAxis);
  void ApplyLook();
  void ApplyTool(int i);
  void DeleteToolItems(ToolImpl& t);
  void UpdateRanges();
  void PlaceCompactTitles();
  void ApplyDrawOrder();
  QCPAxis* ValueAxisOf(int series) const;
  void OnSelectionZoom(const QRect& rect, QMouseEvent* e);
  // Replots once control returns to the event loop, unless a replot happens before.
  void QueueReplot();
  // Width of a label as the chart draws it; the same few labels are measured at every layout.
  int LabelWidth(const QFont& font, const QString& text) const;

  std::vector<std::unique_ptr<SeriesImpl>> series_;
  std::vector<std::unique_ptr<AxisImpl>> axes_;
  std::vector<ToolImpl> tools_;
  std::vector<int> drawOrder_;
  TQXAxisSettings bottom_;
  TQXAxisSettings left_;
  TQXChartLook look_;
  QCPTextElement* title_ = nullptr;
  QSharedPointer<TQXTimeAxisTicker> timeTicker_;
  std::string timePattern_;
  TDateTime timeBase_ = 0;
  double flowSeconds_ = 0;
  int updateDepth_ = 0;
  bool autoRepaint_ = true;
  bool replotQueued_ = false;
  bool zoomed_ = false;
  int axesWanted_ = 0;        // room all visible custom axes would take, as of the last layout
  bool axesLeftOut_ = false;  // the last layout left visible axes out
  bool panning_ = false;
  QPoint panStart_;
  bool panX_ = true, panY_ = true;
  int zoomCursor_ = 0;
  QPoint pressPos_;
  QPoint zoomStart_;
  Qt::KeyboardModifiers zoomKeys_;
  int topMargin_ = 4;
  QSize storedSize_;
  mutable QFont labelFont_;                 // the font of the widths kept
  mutable std::map<QString, int> labelWidths_;  // by text
};
