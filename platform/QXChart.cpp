/*
 * Draws curves over one bottom axis and several value axes on top of QCustomPlot, with marking
 * tools, zooming, picture export, and saving and restoring. The settings structs are the source: a
 * setter stores its struct, and an Apply method carries it over to the QCustomPlot objects. Points
 * go into a store per series that the plottable reads through a pointer, with running extremes
 * tracked beside it; UpdateRanges turns those into axis ranges unless zoomed_ holds the user's
 * view. Repaint computes the ranges at once and queues a single replot, held back while an update
 * block is open. Adding points repaints nothing, so the caller asks for it after a batch. Series,
 * axes and tools are addressed by index, and removing a series or tool moves the later ones down.
 */
#include "QXChart.h"

#include "DeviceIniLoader.h"

#include "ChartLayout.h"
#include "QXChartTickers.h"
#include "TimeAxisTicker.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
QColor Rgb(uint32_t c) { return RgbColor(c); }
// Start value of the extremes: a minimum of +inf and a maximum of -inf give way to the first
// finite value, and minimum > maximum means there was none.
constexpr double kInf = std::numeric_limits<double>::infinity();
// Room between an axis's tick labels and its title, pixels.
constexpr int kTitlePadding = 5;
// A compact axis's value sits this far up its axis (a share of the height), below its title.
constexpr double kCompactValueHeight = 0.1;

// Labels whose widths are kept; beyond that the memory starts again.
constexpr int kMaxKeptLabelWidths = 4096;

// Colours of series without a palette of their own.
const uint32_t kBuiltInColors[] = {0x0000FF, 0xFF0000, 0x00FF00, 0xFFFF00, 0xFF00FF, 0x00FFFF,
                                   0xCC0000, 0x0000CC, 0x00CC00, 0xCCCC00, 0xCC00CC, 0x00CCCC};

// "\r\n" has to go first: replacing single "\r" before it would turn one line end into two.
QString ToolText(const std::string& s) {
  QString t = QString::fromStdString(s);
  t.replace("\r\n", "\n");
  t.replace('\r', '\n');
  return t;
}

// Rounds an automatic end value outwards to a tidy step.
double RoundOut(double v, double range, bool up) {
  // Written as !(range > 0) so that a NaN range is caught along with zero and negative ones, for
  // which the logarithm below gives no step.
  if (!(range > 0) || !std::isfinite(v)) return v;
  // The step is a tenth of the range's power of ten: a range of 250 gives 10, so 243 rounds up to
  // 250 and down to 240.
  const double step = std::pow(10.0, std::floor(std::log10(range)) - 1);
  return up ? std::ceil(v / step) * step : std::floor(v / step) * step;
}
}  // namespace

// One curve with its points. The plottable holds a pointer to `store`, so the struct is kept
// behind a unique_ptr: its address stays the same when series_ grows or loses an entry.
struct TQXChart::SeriesImpl {
  TQXSeriesSettings s;
  TQXSeriesStore store;
  // Owned by the chart, where removePlottable deletes it; that comes before this struct goes,
  // because the plottable reads `store`.
  TQXSeriesPlottable* plot = nullptr;
  // Extremes of the finite values added since the last ResetTrack; adding can only widen them.
  double minX = kInf, maxX = -kInf, minY = kInf, maxY = -kInf;
  QCPAbstractPlottable* P() const { return plot; }
  // Judges x and y apart: the point (5, NaN) widens the x extremes and leaves those of y alone.
  void Track(double x, double y) {
    if (std::isfinite(x)) {
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
    }
    if (std::isfinite(y)) {
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  void Track(const double* x, const double* y, size_t n) {
    // Lowest and highest first with NaN passed over; only when one is infinite are the points
    // taken one by one.
    double lx = kInf, hx = -kInf, ly = kInf, hy = -kInf;
    // A comparison with NaN is false and keeps the running value: 3, NaN, 1 ends with lowest 1 and
    // highest 3.
    for (size_t i = 0; i < n; ++i) {
      lx = x[i] < lx ? x[i] : lx;
      hx = x[i] > hx ? x[i] : hx;
      ly = y[i] < ly ? y[i] : ly;
      hy = y[i] > hy ? y[i] : hy;
    }
    const bool any = lx <= hx || ly <= hy;
    // An infinity hides the finite extreme behind it: 1, inf, 4 gives a highest of inf although 4
    // is wanted. The slower pass through the single-point Track leaves the infinity out.
    if ((lx <= hx && !(std::isfinite(lx) && std::isfinite(hx))) || (ly <= hy && !(std::isfinite(ly) && std::isfinite(hy)))) {
      for (size_t i = 0; i < n; ++i) Track(x[i], y[i]);
      return;
    }
    if (!any) return;
    if (lx <= hx) {
      minX = std::min(minX, lx);
      maxX = std::max(maxX, hx);
    }
    if (ly <= hy) {
      minY = std::min(minY, ly);
      maxY = std::max(maxY, hy);
    }
  }
  // Belongs with emptying the store; otherwise the automatic axis ends would still span the points
  // removed.
  void ResetTrack() {
    minX = minY = kInf;
    maxX = maxY = -kInf;
  }
};

// One value axis beyond the standard left one. LayoutAxes writes the positions it finds back into
// `s`, so Axis and Describe report the axis as laid out. Both tickers are kept, and ApplyAxis
// picks one by the Logarithmic setting.
struct TQXChart::AxisImpl {
  TQXAxisSettings s;
  QCPAxis* axis = nullptr;
  // The side the QCPAxis was created on; where it differs from s.OtherSide, ApplyAxis has to
  // replace the axis.
  bool onRight = false;
  bool leftOut = false;  // visible, but the layout had no room for it
  QSharedPointer<TQXValueAxisTicker> ticker{new TQXValueAxisTicker};
  QSharedPointer<TQXLogAxisTicker> logTicker{new TQXLogAxisTicker};
};

TQXChart::TQXChart(QWidget* parent) : QCustomPlot(parent) {
  setNoAntialiasingOnDrag(true);
  setPlottingHint(QCP::phFastPolylines, true);
  setPlottingHint(QCP::phCacheLabels, true);
  // Must exist before the bottom axis is applied below, as ApplyAxisTo sets the minimum step on
  // it.
  timeTicker_.reset(new TQXTimeAxisTicker);
  xAxis->setTicker(timeTicker_);
  // left axis, top and right frame lines
  for (QCPAxis* a : {yAxis, xAxis2, yAxis2}) a->setVisible(true);
  xAxis2->setTicks(false);
  xAxis2->setTickLabels(false);
  yAxis2->setTicks(false);
  yAxis2->setTickLabels(false);
  // Rectangle zoom is ours: it reaches every curve axis, not only the standard ones.
  setSelectionRectMode(QCP::srmCustom);
  // Nothing but the zoom rectangle lies above the curves: without a buffer of its own for it
  // every paint composes one picture instead of two of the chart's full size.
  if (QCPLayer* overlay = layer(QStringLiteral("overlay"))) overlay->setMode(QCPLayer::lmLogical);
  connect(selectionRect(), &QCPSelectionRect::accepted, this,
          [this](const QRect& rect, QMouseEvent* e) { OnSelectionZoom(rect, e); });
  // A replot done before a queued one comes due takes its place.
  connect(this, &QCustomPlot::beforeReplot, this, [this] {
    // The timer started by QueueReplot finds the flag cleared and does nothing. The titles are
    // placed here because the layout follows this signal, so the new padding counts in the same
    // picture.
    replotQueued_ = false;
    PlaceCompactTitles();
  });
  plotLayout()->setMargins(QMargins(0, topMargin_, 0, 0));
  // Set ahead of ApplyLook, which already styles the left axis from left_.
  left_.GridVisible = false;
  ApplyLook();
  ApplyAxisTo(xAxis, bottom_, false);
  ApplyAxisTo(yAxis, left_, true);
}

// Defined here, where SeriesImpl and AxisImpl are complete types, as deleting them through
// unique_ptr requires.
TQXChart::~TQXChart() = default;

// Indexes beyond the palette start over: of the 12 built-in colours, index 12 takes the first
// again.
uint32_t TQXChart::PaletteColor(int i) const {
  if (!look_.Palette.empty()) return look_.Palette[static_cast<size_t>(i) % look_.Palette.size()];
  return kBuiltInColors[static_cast<size_t>(i) % std::size(kBuiltInColors)];
}

// ---------------------------------------------------------------------------------------------
// series

QCPAxis* TQXChart::ValueAxisOf(int series) const {
  // -1, or an index with no axis behind it, means the standard left axis.
  const int k = series_[static_cast<size_t>(series)]->s.VertAxis;
  return k >= 0 && k < AxisCount() ? axes_[static_cast<size_t>(k)]->axis : yAxis;
}

// Returns the index of the new series. An axis index not present yet falls back to -1, the left
// axis, so axes are added before the series that use them.
int TQXChart::AddSeries(const TQXSeriesSettings& s) {
  auto impl = std::make_unique<SeriesImpl>();
  impl->s = s;
  if (impl->s.VertAxis >= AxisCount()) impl->s.VertAxis = -1;
  // Constructing the plottable on the axes registers it with the chart. The pointer to the store
  // stays good after the move below, which moves the unique_ptr and not the struct.
  impl->plot = new TQXSeriesPlottable(xAxis, yAxis, &impl->store);
  series_.push_back(std::move(impl));
  // The newest series goes to the end of the drawing order, on top of the others.
  drawOrder_.push_back(SeriesCount() - 1);
  ApplySeries(SeriesCount() - 1);
  return SeriesCount() - 1;
}

void TQXChart::RemoveAllSeries() {
  // The plottables go before their stores, which they point to.
  for (auto& s : series_) removePlottable(s->P());
  series_.clear();
  drawOrder_.clear();
}

void TQXChart::RemoveSeries(int i) {
  if (i < 0 || i >= SeriesCount()) return;
  removePlottable(series_[static_cast<size_t>(i)]->P());
  series_.erase(series_.begin() + i);
  // drawOrder_ holds series indexes, so those above the removed one move down: {2, 0, 1} without
  // series 0 becomes {2, 1} and then {1, 0}.
  std::erase(drawOrder_, i);
  for (int& k : drawOrder_)
    if (k > i) --k;
  if (autoRepaint_ && updateDepth_ == 0) Repaint();
}

// Takes an order only if it names each series exactly once; with three series {0, 2, 2} is refused
// and the old order stays. The last one named is drawn on top.
bool TQXChart::SetDrawOrder(const std::vector<int>& order) {
  if (order.size() != series_.size()) return false;
  std::vector<bool> seen(series_.size(), false);
  for (int k : order) {
    if (k < 0 || k >= SeriesCount() || seen[static_cast<size_t>(k)]) return false;
    seen[static_cast<size_t>(k)] = true;
  }
  drawOrder_ = order;
  ApplyDrawOrder();
  if (autoRepaint_ && updateDepth_ == 0) Repaint();
  return true;
}

// Moves a series up (positive) or down in the drawing order: in {0, 1, 2, 3}, series 1 moved by 2
// gives {0, 2, 3, 1}. False for an unknown series or when it already stands at the end it is moved
// towards.
bool TQXChart::MoveInDrawOrder(int series, int by) {
  const auto it = std::find(drawOrder_.begin(), drawOrder_.end(), series);
  if (it == drawOrder_.end()) return false;
  const int from = static_cast<int>(it - drawOrder_.begin());
  // Clamped, so a large step means right to the top or the bottom.
  const int to = std::clamp(from + by, 0, SeriesCount() - 1);
  if (to == from) return false;
  std::vector<int> order = drawOrder_;
  order.erase(order.begin() + from);
  order.insert(order.begin() + to, series);
  return SetDrawOrder(order);
}

void TQXChart::ApplyDrawOrder() {
  // Moving a plottable onto its own layer puts it on top: in order, each goes on top once.
  for (int k : drawOrder_) {
    QCPAbstractPlottable* p = series_[static_cast<size_t>(k)]->P();
    p->setLayer(p->layer());
  }
}

// A wrong index throws std::out_of_range here, unlike the point methods, which ignore it.
const TQXSeriesSettings& TQXChart::Series(int i) const { return series_.at(static_cast<size_t>(i))->s; }

QString TQXChart::SeriesName(int i) const { return QString::fromStdString(DeviceFileText(Series(i).Title)); }

void TQXChart::changeEvent(QEvent* e) {
  // Curve names and axis titles from the device file follow the language.
  if (e->type() == QEvent::LanguageChange) {
    // The plottables and axes hold texts already resolved, so the names and titles are fetched
    // again from the settings. Ranges do not depend on the language, hence a plain replot without
    // UpdateRanges.
    for (int i = 0; i < SeriesCount(); ++i) ApplySeries(i);
    ApplyAxisTo(xAxis, bottom_, false);
    ApplyAxisTo(yAxis, left_, true);
    for (int k = 0; k < static_cast<int>(axes_.size()); ++k) ApplyAxis(k);
    replot();
  }
  QCustomPlot::changeEvent(e);
}

void TQXChart::SetSeries(int i, const TQXSeriesSettings& s) {
  auto& impl = *series_.at(static_cast<size_t>(i));
  impl.s = s;
  // An index without an axis is stored as -1, so the settings read back name the axis the curve
  // really uses.
  if (impl.s.VertAxis >= AxisCount() || impl.s.VertAxis < -1) impl.s.VertAxis = -1;
  ApplySeries(i);
  if (autoRepaint_ && updateDepth_ == 0) Repaint();
}

// Carries the settings of one series over to its plottable and leaves the repaint to the caller,
// so a loop over several series costs one picture.
void TQXChart::ApplySeries(int i) {
  auto& s = *series_[static_cast<size_t>(i)];
  QCPAbstractPlottable* p = s.P();
  p->setName(QString::fromStdString(DeviceFileText(s.s.Title)));
  QPen pen(Rgb(s.s.Color), std::max(1, s.s.LineWidth));
  p->setPen(pen);
  p->setVisible(s.s.Active);
  p->setKeyAxis(xAxis);
  p->setValueAxis(ValueAxisOf(i));
  // Stairs wins when both stair settings are on.
  s.plot->SetLine(s.s.Stairs ? TQXSeriesPlottable::Line::StepLeft
                   : s.s.InvertedStairs ? TQXSeriesPlottable::Line::StepRight : TQXSeriesPlottable::Line::Plain);
  s.plot->SetAdaptiveSampling(!s.s.DrawAllPoints);
}

// An unknown series is ignored. Point and extremes are updated together, as UpdateRanges reads the
// extremes and never goes through the points.
void TQXChart::AddPoint(int series, double x, double y) {
  if (series < 0 || series >= SeriesCount()) return;
  auto& s = *series_[static_cast<size_t>(series)];
  if (s.s.Order == TQXSeriesOrder::SortedByX)
    s.store.InsertSorted(x, y);
  else
    s.store.Append(x, y);
  s.Track(x, y);
}

void TQXChart::AddPoints(int series, const std::vector<double>& x, const std::vector<double>& y) {
  // Of two columns with different lengths, the surplus of the longer one is left out.
  AddPoints(series, x.data(), y.data(), std::min(x.size(), y.size()));
}

void TQXChart::AddPoints(int series, const double* x, const double* y, size_t n) {
  if (series < 0 || series >= SeriesCount() || n == 0) return;
  auto& s = *series_[static_cast<size_t>(series)];
  if (s.s.Order == TQXSeriesOrder::SortedByX) {
    // Sorted points go in one by one, since each may belong anywhere among those held.
    for (size_t i = 0; i < n; ++i) s.store.InsertSorted(x[i], y[i]);
  } else {
    s.store.Append(x, y, n);
  }
  s.Track(x, y, n);
}

void TQXChart::AddPoints(int series, QVector<QCPGraphData>&& points) {
  // Takes over the caller's vector, whose memory goes when this returns; const keeps the loop from
  // detaching a shared copy.
  const QVector<QCPGraphData> data = std::move(points);
  for (const QCPGraphData& p : data) AddPoint(series, p.key, p.value);
}

void TQXChart::AddPointsOfRows(int series, const TQXNumberColumn* xc, const TQXNumberColumn* yc, size_t row,
                               const double* x, const double* y, size_t n) {
  if (series < 0 || series >= SeriesCount() || n == 0) return;
  auto& s = *series_[static_cast<size_t>(series)];
  // A sorted series need not keep its points in row order, so it gets the bare values without
  // their columns and row.
  if (s.s.Order == TQXSeriesOrder::SortedByX) {
    AddPoints(series, x, y, n);
    return;
  }
  // The store gets the columns and the first row along with the values; the extremes are tracked
  // from the values as in AddPoints.
  s.store.AppendHeld(xc, yc, row, x, y, n);
  s.Track(x, y, n);
}

void TQXChart::ReservePoints(int series, size_t more) {
  if (series < 0 || series >= SeriesCount() || more == 0) return;
  series_[static_cast<size_t>(series)]->store.Reserve(more);
}

void TQXChart::FollowColumns(int series, std::shared_ptr<const TQXNumberColumn> x,
                             std::shared_ptr<const TQXNumberColumn> y, size_t firstRow) {
  if (series < 0 || series >= SeriesCount()) return;
  auto& s = *series_[static_cast<size_t>(series)];
  // Takes effect only while the series is empty, so it is called before the first point or after
  // ClearSeries; later calls change nothing.
  if (s.store.Size() == 0) s.store.Follow(std::move(x), std::move(y), firstRow);
}

// Points and extremes go, while the settings, the plottable and the place in the drawing order
// stay.
void TQXChart::ClearSeries(int series) {
  if (series < 0 || series >= SeriesCount()) return;
  auto& s = *series_[static_cast<size_t>(series)];
  s.store.Clear();
  s.ResetTrack();
}

void TQXChart::ClearAllSeries() {
  for (int i = SeriesCount() - 1; i >= 0; --i) ClearSeries(i);
}

size_t TQXChart::PointCount(int series) const {
  if (series < 0 || series >= SeriesCount()) return 0;
  return series_[static_cast<size_t>(series)]->store.Size();
}

// Returns a copy, which later additions do not change; an unknown series gives an empty list.
std::vector<TQXPoint> TQXChart::Points(int series) const {
  std::vector<TQXPoint> pts;
  if (series < 0 || series >= SeriesCount()) return pts;
  const TQXSeriesStore& st = series_[static_cast<size_t>(series)]->store;
  pts.reserve(st.Size());
  for (size_t i = 0; i < st.Size(); ++i) pts.push_back({st.X(i), st.Y(i)});
  return pts;
}

QCPAbstractPlottable* TQXChart::SeriesPlottable(int series) const {
  if (series < 0 || series >= SeriesCount()) return nullptr;
  return series_[static_cast<size_t>(series)]->P();
}

// ---------------------------------------------------------------------------------------------
// axes

int TQXChart::AddAxis(const TQXAxisSettings& a) {
  auto impl = std::make_unique<AxisImpl>();
  impl->s = a;
  // Has to match the side used below, or ApplyAxis would replace the new axis at once.
  impl->onRight = a.OtherSide;
  impl->axis = axisRect()->addAxis(a.OtherSide ? QCPAxis::atRight : QCPAxis::atLeft);
  // QCustomPlot puts half-bar ends on an axis added beside another one; these two calls take them
  // off.
  impl->axis->setLowerEnding(QCPLineEnding::esNone);
  impl->axis->setUpperEnding(QCPLineEnding::esNone);
  axes_.push_back(std::move(impl));
  ApplyAxis(AxisCount() - 1);
  return AxisCount() - 1;
}

// Curves change to the left axis before their own axes are deleted, in the settings as well as in
// the plottables.
void TQXChart::RemoveAllAxes() {
  for (auto& s : series_) s->s.VertAxis = -1;
  for (int i = 0; i < SeriesCount(); ++i) series_[static_cast<size_t>(i)]->P()->setValueAxis(yAxis);
  for (auto& a : axes_) axisRect()->removeAxis(a->axis);
  axes_.clear();
  // Runs once axes_ is empty: ValueAxisOf then gives the left axis, on which the tools of a series
  // are built anew.
  for (int i = 0; i < ToolCount(); ++i) ApplyTool(i);
}

const TQXAxisSettings& TQXChart::Axis(int k) const { return axes_.at(static_cast<size_t>(k))->s; }

void TQXChart::SetAxis(int k, const TQXAxisSettings& a) {
  axes_.at(static_cast<size_t>(k))->s = a;
  ApplyAxis(k);
  if (autoRepaint_ && updateDepth_ == 0) Repaint();
}

void TQXChart::SetBottomAxis(const TQXAxisSettings& a) {
  bottom_ = a;
  ApplyAxisTo(xAxis, bottom_, false);
  if (autoRepaint_ && updateDepth_ == 0) Repaint();
}

void TQXChart::SetLeftAxis(const TQXAxisSettings& a) {
  left_ = a;
  ApplyAxisTo(yAxis, left_, true);
  if (autoRepaint_ && updateDepth_ == 0) Repaint();
}

// An index outside the added axes, -1 included, stands for the left axis; AxisRange and the width
// methods inherit this.
QCPAxis* TQXChart::QcpAxis(int k) const {
  if (k >= 0 && k < AxisCount()) return axes_[static_cast<size_t>(k)]->axis;
  return yAxis;
}

QCPRange TQXChart::AxisRange(int k) const { return QcpAxis(k)->range(); }

bool TQXChart::AxisLeftOut(int k) const {
  return k >= 0 && k < AxisCount() && axes_[static_cast<size_t>(k)]->leftOut;
}

// Goes by what the last UpdateRanges found: the ticker holds a single value only while the curves
// of the axis are constant.
bool TQXChart::AxisCompact(int k) const {
  return k >= 0 && k < AxisCount() && axes_[static_cast<size_t>(k)]->ticker->SingleValue().has_value() &&
         !axes_[static_cast<size_t>(k)]->s.Logarithmic;
}

// Brings one added axis in line with its settings, replacing the QCPAxis when it has to change
// sides.
void TQXChart::ApplyAxis(int k) {
  auto& a = *axes_[static_cast<size_t>(k)];
  if (a.onRight != a.s.OtherSide) {
    // An axis cannot change sides: a new one takes its place.
    QCPAxis* old = a.axis;
    a.axis = axisRect()->addAxis(a.s.OtherSide ? QCPAxis::atRight : QCPAxis::atLeft);
    a.axis->setLowerEnding(QCPLineEnding::esNone);
    a.axis->setUpperEnding(QCPLineEnding::esNone);
    // Keeps the view, a zoomed one too, across the change of sides.
    a.axis->setRange(old->range());
    a.onRight = a.s.OtherSide;
    // The curves move over before the old axis is deleted, so that none is left without a value
    // axis.
    for (auto& s : series_)
      if (s->P()->valueAxis() == old) s->P()->setValueAxis(a.axis);
    axisRect()->removeAxis(old);
    // Tool items are placed on an axis as well; a.axis already names the new one, so building them
    // again puts them there.
    for (int i = 0; i < ToolCount(); ++i) ApplyTool(i);
  }
  // Both tickers get the format, so the one not in use is ready when the scale changes.
  a.ticker->SetFormat(a.s.ValueFormat, a.s.Increment);
  a.logTicker->SetFormat(a.s.ValueFormat);
  if (a.s.Logarithmic)
    a.axis->setTicker(a.logTicker);
  else
    a.axis->setTicker(a.ticker);
  ApplyAxisTo(a.axis, a.s, true);
  // ApplyAxisTo shows the axis by its settings alone; one the layout had no room for stays hidden
  // until LayoutAxes decides again.
  if (a.leftOut) a.axis->setVisible(false);
  // The axis may be new or replaced, so the lists of axes that drag and zoom are built again.
  QList<QCPAxis*> vertical{yAxis};
  for (auto& x : axes_) vertical.append(x->axis);
  axisRect()->setRangeZoomAxes({xAxis}, vertical);
  axisRect()->setRangeDragAxes({xAxis}, vertical);
}

void TQXChart::ApplyAxisTo(QCPAxis* ax, const TQXAxisSettings& a, bool valueAxis) {
  ax->setVisible(a.Visible);
  const QPen line(Rgb(a.LineColor), std::max(1, a.LineWidth));
  ax->setBasePen(line);
  ax->setTickPen(line);
  ax->setSubTickPen(line);
  ax->setLabel(a.TitleVisible ? QString::fromStdString(DeviceFileText(a.Title)) : QString());
  ax->setLabelColor(Rgb(a.TitleColor));
  ax->setTickLabelPadding(2);
  ax->setLabelPadding(kTitlePadding);
  ax->grid()->setVisible(a.GridVisible);
  ax->grid()->setSubGridVisible(a.MinorGridVisible);
  ax->grid()->setPen(QPen(Rgb(a.GridColor), 0, Qt::DotLine));
  ax->setRangeReversed(a.Inverted);
  ax->setScaleType(a.Logarithmic ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
  // Position counts outwards as a negative number of pixels: -40 becomes an offset of 40, and a
  // positive one becomes 0. The left axis keeps its place at the plot.
  if (valueAxis && ax != yAxis) ax->setOffset(std::max(0, -a.Position));
  if (ax == yAxis) {
    // The left axis is the back wall's frame unless a curve draws on it.
    bool used = false;
    for (auto& s : series_) used = used || s->s.VertAxis < 0;
    // `used` is judged when this runs, so the left axis is applied again once the series are
    // there; see ApplyDescription.
    ax->setTicks(used);
    ax->setTickLabels(used);
    ax->setVisible(a.Visible || look_.BackWallFrameVisible);
    if (!used && look_.BackWallFrameVisible) ax->setBasePen(QPen(Rgb(look_.BackWallFrameColor), 1));
  }
  // On the time axis the increment is the smallest step allowed between ticks.
  if (ax == xAxis) timeTicker_->SetMinimumStep(a.Increment);
}

int TQXChart::LabelWidth(const QFont& font, const QString& text) const {
  // The kept widths hold for one font; another font, or a full memory, starts them again.
  if (!(font == labelFont_) || labelWidths_.size() >= kMaxKeptLabelWidths) {
    labelWidths_.clear();
    labelFont_ = font;
  }
  if (const auto it = labelWidths_.find(text); it != labelWidths_.end()) return it->second;
  const QFontMetrics fm(font);
  // The larger of advance and bounding box counts, so that ink reaching past the advance has room
  // too.
  const int w = std::max(fm.horizontalAdvance(text), fm.boundingRect(0, 0, 0, 0, Qt::TextDontClip, text).width());
  labelWidths_.emplace(text, w);
  return w;
}

// Uses the tick labels of the last layout, so LayOutWithoutDrawing has to run first after a change
// of range. A widest label of 34 pixels with no outer tick and a padding of 2 gives 36.
int TQXChart::AxisLabelWidth(int k) const {
  QCPAxis* ax = QcpAxis(k);
  const QFont font = ax->tickLabelFont();
  int w = 0;
  for (const QString& s : ax->tickVectorLabels()) w = std::max(w, LabelWidth(font, s));
  return w + ax->tickLengthOut() + (w > 0 ? ax->tickLabelPadding() : 0);
}

int TQXChart::AxisTitleWidth(int k) const {
  QCPAxis* ax = QcpAxis(k);
  if (ax->label().isEmpty()) return 0;
  // The title runs along its axis, so its text height takes up width: two lines of 14 pixels and
  // the padding of 5 make 33.
  return QFontMetrics(ax->labelFont()).height() * (static_cast<int>(ax->label().count('\n')) + 1) + kTitlePadding;
}

// The order matters: the ranges decide which axes are compact, that decides the title padding, and
// the layout then works out ticks and margins with both.
void TQXChart::LayOutWithoutDrawing() {
  UpdateRanges();
  PlaceCompactTitles();
  updateLayout();
}

void TQXChart::PlaceCompactTitles() {
  // The title of a compact axis stands beside the axis line, in the column of its one label
  // (which sits low on the axis, away from the title); with the value out of view (a zoom) it
  // stands where the label would.
  for (auto& a : axes_) {
    const std::optional<double>& v = a->ticker->SingleValue();
    int padding = kTitlePadding;
    // The title is drawn back over the column of the label: with a label of 30 pixels and its
    // padding of 2, the padding becomes 5 - 32 = -27.
    if (v && a->axis->range().contains(*v))
      padding -= LabelWidth(a->axis->tickLabelFont(), FormatAxisSingleValue(a->s.ValueFormat, *v)) +
                 a->axis->tickLabelPadding();
    if (a->axis->labelPadding() != padding) a->axis->setLabelPadding(padding);
  }
}

// Measures the axes, has LayoutValueAxes distribute them over the width, then writes positions,
// visibility and side margins back. An axis that was not placed keeps its stored position.
void TQXChart::LayoutAxes() {
  if (axes_.empty()) return;
  LayOutWithoutDrawing();  // tick labels and their widths
  std::vector<TQXAxisLayoutInput> in;
  for (int k = 0; k < AxisCount(); ++k) {
    const auto& a = axes_[static_cast<size_t>(k)]->s;
    in.push_back({a.Visible, a.OtherSide, AxisLabelWidth(k), AxisTitleWidth(k), AxisCompact(k)});
  }
  const TQXAxisLayout layout = LayoutValueAxes(in, width());
  axesWanted_ = layout.Wanted;
  axesLeftOut_ = false;
  for (int k = 0; k < AxisCount(); ++k) {
    auto& a = *axes_[static_cast<size_t>(k)];
    a.leftOut = layout.LeftOut[static_cast<size_t>(k)];
    axesLeftOut_ = axesLeftOut_ || a.leftOut;
    a.axis->setVisible(a.s.Visible && !a.leftOut);
    if (!layout.Placed[static_cast<size_t>(k)]) continue;
    // A placed axis takes the full height. The position goes into the settings, so it is saved
    // with the chart and survives the next ApplyAxis.
    a.s.StartPosition = 0;
    a.s.EndPosition = 100;
    a.s.Position = layout.Position[static_cast<size_t>(k)];
    a.axis->setOffset(-a.s.Position);
  }
  // The side margins come from the layout; left automatic, QCustomPlot would overwrite those set
  // next.
  axisRect()->setAutoMargins(QCP::msTop | QCP::msBottom);
  axisRect()->setMargins(QMargins(layout.LeftMargin, 0, layout.RightMargin, 0));
  // Only the picture is missing: the ranges were updated at the start, so Repaint is not needed.
  if (autoRepaint_ && updateDepth_ == 0) QueueReplot();
}

void TQXChart::SetTimePattern(const std::string& pattern, TDateTime base) {
  timePattern_ = pattern;
  timeBase_ = base;
  timeTicker_->SetPattern(pattern, base);
  if (autoRepaint_ && updateDepth_ == 0) Repaint();
}

// Sets the axis ranges from settings and tracked extremes. While zoomed_ is set it does nothing,
// so new points do not disturb the user's view.
void TQXChart::UpdateRanges() {
  if (zoomed_) return;
  // Before the first layout the plot area has no height; the widget's height less 40 stands in for
  // it.
  const int h = std::max(1, axisRect()->height() > 0 ? axisRect()->height() : height() - 40);
  // Sets one axis: a fixed end comes from the settings, an automatic one from lo or hi, the
  // extremes of the curves.
  auto fit = [&](QCPAxis* ax, const TQXAxisSettings& a, double lo, double hi, int pixels) {
    double mn = a.AutomaticMinimum ? lo : a.Minimum;
    double mx = a.AutomaticMaximum ? hi : a.Maximum;
    // With no points lo and hi are infinite: two automatic ends give 0..1, and a fixed maximum of
    // 10 gives 9..10.
    if (a.AutomaticMinimum && !std::isfinite(mn)) mn = std::isfinite(mx) ? mx - 1 : 0;
    if (a.AutomaticMaximum && !std::isfinite(mx)) mx = mn + 1;
    // A fixed end that is no finite number leaves the axis at its present range.
    if (!std::isfinite(mn) || !std::isfinite(mx)) return;
    // The maximum is rounded first, and the minimum then uses the widened range: 2.34..9.87 has
    // the step 0.1 and becomes 2.3..9.9.
    if (a.AutomaticMaximum && a.RoundMaximum) mx = RoundOut(mx, mx - mn, true);
    if (a.AutomaticMinimum && a.RoundMinimum) mn = RoundOut(mn, mx - mn, false);
    if (a.Logarithmic) {
      // A logarithmic axis cannot reach zero or below: 0..500 becomes 0.5..500.
      if (mx <= 0) mx = 1;
      if (mn <= 0) mn = mx / 1000;
    }
    double span = mx - mn;
    // A single value would leave no range to draw: 7..7 becomes 6..8. A fixed end is not moved for
    // this.
    if (span == 0 && a.AutomaticMinimum && a.AutomaticMaximum) {
      mn -= 1;
      mx += 1;
      span = 2;
    }
    if (!a.Logarithmic && pixels > 0) {
      // The offsets are pixels turned into axis units: 10 pixels on a span of 100 over 500 pixels
      // lower the minimum by 2.
      mn -= a.MinimumOffset * span / pixels;
      mx += a.MaximumOffset * span / pixels;
    }
    ax->setRange(mn, mx);
  };
  double x0 = kInf, x1 = -kInf;
  // Hidden curves and those without points do not count for the range.
  for (auto& s : series_)
    if (s->s.Active && s->store.Size()) {
      x0 = std::min(x0, s->minX);
      x1 = std::max(x1, s->maxX);
    }
  fit(xAxis, bottom_, x0, x1, std::max(1, axisRect()->width()));
  // Only the last flowSeconds_ stay in view: 0..600 with 60 shows 540..600.
  if (flowSeconds_ > 0) xAxis->setRangeLower(xAxis->range().upper - flowSeconds_);
  // Fits one value axis to the curves that name it; k = -1 is the left axis, which has no ticker
  // for a single value and is never compact.
  auto valueFit = [&](QCPAxis* ax, const TQXAxisSettings& a, int k) {
    double y0 = kInf, y1 = -kInf;
    for (auto& s : series_)
      if (s->s.Active && s->store.Size() && s->s.VertAxis == k) {
        y0 = std::min(y0, s->minY);
        y1 = std::max(y1, s->maxY);
      }
    // The curves of a custom axis that hold one value over the whole set get a compact axis:
    // one tick at that value (the arithmetic's noise goes), low on the axis, and the title in the
    // same column as that one label, beside the axis line.
    const bool compact =
        k >= 0 && a.AutomaticMinimum && a.AutomaticMaximum && !a.Logarithmic && ValuesConstant(y0, y1);
    // No curve with a finite value on this axis: it counts as 0..0, which a linear fit with
    // automatic ends widens to -1..1.
    if (y0 > y1) y0 = y1 = 0;
    if (compact) {
      const double v = y0 + (y1 - y0) / 2;
      // The span is 2 with the value a tenth of it up: v = 20 gives 19.8..21.8 before rounding and
      // offsets.
      fit(ax, a, v - 2 * kCompactValueHeight, v + 2 * (1 - kCompactValueHeight), h);
      axes_[static_cast<size_t>(k)]->ticker->SetSingleValue(v);
      return;
    }
    fit(ax, a, y0, y1, h);
    // Clears the value of an earlier constant stretch, or the axis would keep its single tick and
    // the drawn-in title.
    if (k >= 0) axes_[static_cast<size_t>(k)]->ticker->SetSingleValue(std::nullopt);
  };
  valueFit(yAxis, left_, -1);
  for (int k = 0; k < AxisCount(); ++k) valueFit(axes_[static_cast<size_t>(k)]->axis, axes_[static_cast<size_t>(k)]->s, k);
}

// ---------------------------------------------------------------------------------------------
// look

void TQXChart::SetLook(const TQXChartLook& l) {
  look_ = l;
  ApplyLook();
  if (autoRepaint_ && updateDepth_ == 0) Repaint();
}

void TQXChart::SetTitle(const std::string& text, bool visible) {
  look_.Title = text;
  look_.TitleVisible = visible;
  ApplyLook();
  if (autoRepaint_ && updateDepth_ == 0) Repaint();
}

void TQXChart::ApplyLook() {
  setBackground(QBrush(Rgb(look_.ChartColor)));
  axisRect()->setBackground(look_.BackWallTransparent ? QBrush(Qt::NoBrush) : QBrush(Rgb(look_.BackWallColor)));
  const QPen frame(Rgb(look_.BackWallFrameColor), 1);
  for (QCPAxis* a : {xAxis2, yAxis2}) {
    a->setVisible(look_.BackWallFrameVisible);
    a->setBasePen(frame);
  }
  // The left axis doubles as the frame's left line, so its pen and visibility depend on the look.
  ApplyAxisTo(yAxis, left_, true);
  legend->setVisible(look_.LegendVisible);
  const bool showTitle = look_.TitleVisible && !look_.Title.empty();
  if (showTitle) {
    if (!title_) {
      // The new row 0 pushes the plot down and leaves a cell for the title.
      plotLayout()->insertRow(0);
      title_ = new QCPTextElement(this, QString(), QFont(font().family(), 11, QFont::Bold));
      plotLayout()->addElement(0, 0, title_);
    }
    title_->setText(QString::fromStdString(look_.Title));
  } else if (title_) {
    // remove deletes the element, hence the null pointer below; simplify drops the empty row,
    // which would otherwise stay behind each time the title is switched off.
    plotLayout()->remove(title_);
    plotLayout()->simplify();
    title_ = nullptr;
  }
  selectionRect()->setPen(QPen(Rgb(look_.ZoomPenColor), std::max(1, look_.ZoomPenWidth)));
}

// ---------------------------------------------------------------------------------------------
// tools

int TQXChart::FindTool(int32_t tag) const {
  // Searched from the end, so the tool added last wins when several share a tag; -1 if there is
  // none.
  for (int i = ToolCount() - 1; i >= 0; --i)
    if (tools_[static_cast<size_t>(i)].s.Tag == tag) return i;
  return -1;
}

int TQXChart::AddTool(const TQXToolSettings& t) {
  tools_.push_back({t, {}});
  ApplyTool(ToolCount() - 1);
  if (autoRepaint_ && updateDepth_ == 0) Repaint();
  return ToolCount() - 1;
}

void TQXChart::SetTool(int i, const TQXToolSettings& t) {
  tools_.at(static_cast<size_t>(i)).s = t;
  ApplyTool(i);
  if (autoRepaint_ && updateDepth_ == 0) Repaint();
}

// removeItem deletes the item, which the chart owns; the list holds plain pointers and is emptied
// with it.
void TQXChart::DeleteToolItems(ToolImpl& t) {
  for (QCPAbstractItem* it : t.items) removeItem(it);
  t.items.clear();
}

void TQXChart::RemoveTool(int i) {
  if (i < 0 || i >= ToolCount()) return;
  DeleteToolItems(tools_[static_cast<size_t>(i)]);
  tools_.erase(tools_.begin() + i);
  if (autoRepaint_ && updateDepth_ == 0) Repaint();
}

void TQXChart::ClearTools() {
  for (auto& t : tools_) DeleteToolItems(t);
  tools_.clear();
}

// Builds the items of one tool from scratch out of its settings, so it can be called again
// whenever the settings or the axes beneath it change.
void TQXChart::ApplyTool(int i) {
  auto& tool = tools_[static_cast<size_t>(i)];
  DeleteToolItems(tool);
  const auto& t = tool.s;
  // A tool that names no existing series is placed on the left axis.
  QCPAxis* vAxis = t.Series >= 0 && t.Series < SeriesCount() ? ValueAxisOf(t.Series) : yAxis;
  const QPen pen = t.PenVisible ? QPen(Rgb(t.PenColor), std::max(1, t.PenWidth)) : QPen(Qt::NoPen);
  auto place = [&](QCPItemPosition* p, double x, double y) {
    p->setAxes(xAxis, vAxis);
    p->setCoords(x, y);
  };
  switch (t.Kind) {
    case TQXToolKind::Cursor: {
      if (t.CursorStyle == TQXCursorStyle::Scope) {
        auto* tr = new QCPItemTracer(this);
        tr->position->setAxes(xAxis, vAxis);
        tr->position->setCoords(t.X1, t.Y1);
        tr->setStyle(QCPItemTracer::tsSquare);
        tr->setSize(20);
        tr->setPen(pen);
        tool.items.push_back(tr);
        break;
      }
      // A vertical line at X1 unless the style is Horizontal, and below a horizontal one at Y1
      // unless it is Vertical: any other style gets both, a crosshair. The two points merely fix
      // the direction, as a straight line has no ends.
      if (t.CursorStyle != TQXCursorStyle::Horizontal) {
        auto* l = new QCPItemStraightLine(this);
        place(l->point1, t.X1, 0);
        place(l->point2, t.X1, 1);
        l->setPen(pen);
        tool.items.push_back(l);
      }
      if (t.CursorStyle != TQXCursorStyle::Vertical) {
        auto* l = new QCPItemStraightLine(this);
        place(l->point1, 0, t.Y1);
        place(l->point2, 1, t.Y1);
        l->setPen(pen);
        tool.items.push_back(l);
      }
      break;
    }
    case TQXToolKind::Line: {
      auto* l = new QCPItemLine(this);
      place(l->start, t.X1, t.Y1);
      place(l->end, t.X2, t.Y2);
      l->setPen(pen);
      tool.items.push_back(l);
      break;
    }
    case TQXToolKind::ColorBand: {
      auto* r = new QCPItemRect(this);
      // x is in axis units and y a share of the plot's height, 0 at the top and 1 at the bottom,
      // so the band moves with the bottom axis and fills the height at any zoom.
      r->topLeft->setTypeX(QCPItemPosition::ptPlotCoords);
      r->topLeft->setTypeY(QCPItemPosition::ptAxisRectRatio);
      r->bottomRight->setTypeX(QCPItemPosition::ptPlotCoords);
      r->bottomRight->setTypeY(QCPItemPosition::ptAxisRectRatio);
      r->topLeft->setAxes(xAxis, vAxis);
      r->bottomRight->setAxes(xAxis, vAxis);
      r->topLeft->setAxisRect(axisRect());
      r->bottomRight->setAxisRect(axisRect());
      // X1 and X2 may come in either order.
      r->topLeft->setCoords(std::min(t.X1, t.X2), 0);
      r->bottomRight->setCoords(std::max(t.X1, t.X2), 1);
      QColor c = Rgb(t.BrushColor);
      c.setAlpha(t.Transparent ? 0 : 110);
      r->setBrush(QBrush(c));
      r->setPen(pen);
      // Below the curves, which stay readable over the band.
      r->setLayer("grid");
      tool.items.push_back(r);
      break;
    }
    case TQXToolKind::Annotation: {
      auto* tx = new QCPItemText(this);
      // Placed in pixels of the chart, an annotation may stand outside the plot area, where
      // clipping would cut it off.
      tx->setClipToAxisRect(false);
      tx->position->setType(QCPItemPosition::ptAbsolute);
      tx->position->setCoords(t.Left, t.Top);
      tx->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
      tx->setTextAlignment(Qt::AlignLeft);
      tx->setText(ToolText(t.Text));
      tx->setColor(Rgb(t.TextColor));
      tx->setPen(pen);
      tx->setBrush(t.Transparent ? QBrush(Qt::NoBrush) : QBrush(Rgb(t.BrushColor)));
      tx->setPadding(QMargins(3, 2, 3, 2));
      if (t.Width > 0 || t.Height > 0) {
        // A fixed box: the padding takes up what the text leaves.
        const QRect text = QFontMetrics(tx->font()).boundingRect(0, 0, 0, 0, Qt::TextDontClip | Qt::AlignLeft,
                                                                 tx->text());
        // A width of 120 with a text of 50 gives a right padding of 67: 3 + 50 + 67 = 120. A text
        // larger than the box gets no padding on that side and makes the box grow.
        tx->setPadding(QMargins(3, 2, t.Width > 0 ? std::max(0, t.Width - 3 - text.width()) : 3,
                                t.Height > 0 ? std::max(0, t.Height - 2 - text.height()) : 2));
      }
      // The text has to be the first item, as AnnotationAt takes items.front() for the box.
      tool.items.push_back(tx);
      if (t.CalloutVisible) {
        auto* arrow = new QCPItemLine(this);
        arrow->setClipToAxisRect(false);
        // The arrow starts at the box itself, wherever that ends up; only its tip has a pixel
        // position of its own.
        arrow->start->setParentAnchor(tx->bottom);
        arrow->end->setType(QCPItemPosition::ptAbsolute);
        arrow->end->setCoords(t.CalloutX, t.CalloutY);
        arrow->setHead(QCPLineEnding::esSpikeArrow);
        arrow->setPen(QPen(Qt::black, 1));
        tool.items.push_back(arrow);
      }
      break;
    }
    case TQXToolKind::FullScreen:
      break;
  }
  // An inactive tool keeps its items, merely hidden.
  for (QCPAbstractItem* it : tool.items) it->setVisible(t.Active);
}

// ---------------------------------------------------------------------------------------------
// updates and drawing

void TQXChart::EndUpdate() {
  // Update blocks nest: the repaint comes when the outermost one ends. A surplus call does not
  // take the depth below zero.
  if (updateDepth_ > 0) --updateDepth_;
  if (updateDepth_ == 0 && autoRepaint_) Repaint();
}

void TQXChart::SetAutoRepaint(bool on) { autoRepaint_ = on; }

// Several changes within one event end in one picture. The timer belongs to the chart, so it does
// not fire once the chart is gone.
void TQXChart::QueueReplot() {
  if (replotQueued_) return;
  replotQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    if (replotQueued_) replot();
  });
}

void TQXChart::FlushQueuedReplot() {
  // Draws the buffers now and leaves the refresh of the screen to the event loop.
  if (replotQueued_) replot(rpQueuedRefresh);
}

void TQXChart::resizeEvent(QResizeEvent* e) {
  ResizeTo(e);
  // The axes take at most half of the width: laid out again when that leaves out other axes now.
  const int w = e->size().width();
  // Wanted axes of 500 pixels no longer fit half of a width of 900, though they did at 1100. With
  // axes left out, a wider chart may have room for them again.
  if (w != e->oldSize().width() && (axesLeftOut_ || 2 * axesWanted_ > w)) LayoutAxes();
}

void TQXChart::ResizeTo(QResizeEvent* e) {
  // While the window holds its updates back (a desktop layout being put in place lays it out once
  // per panel) nothing of the chart is shown: one replot at the last size does for all.
  if (!updatesEnabled()) {
    setViewport(rect());
    QueueReplot();
    return;
  }
  // A replot already on its way draws at the new size as well; the layout follows at once, so
  // that positions on the chart are right in the meantime.
  if (replotQueued_) {
    setViewport(rect());
    updateLayout();
    return;
  }
  QCustomPlot::resizeEvent(e);
}

// The replot clears replotQueued_ before it draws, so the further paint it asks for finds nothing
// queued and does not start another.
void TQXChart::paintEvent(QPaintEvent* e) {
  // Never shows buffers of an older size or content when the queued replot comes later.
  if (replotQueued_) replot(rpQueuedRefresh);
  QCustomPlot::paintEvent(e);
}

void TQXChart::Repaint(bool immediate) {
  // An immediate repaint goes through even inside an update block.
  if (updateDepth_ > 0 && !immediate) return;
  UpdateRanges();
  if (immediate)
    replot(rpImmediateRefresh);
  else
    QueueReplot();
}

void TQXChart::UndoZoom() {
  const bool was = zoomed_;
  // Cleared before UpdateRanges, which would otherwise return without touching the zoomed ranges.
  zoomed_ = false;
  UpdateRanges();
  if (was) emit ZoomChanged(false);
  if (autoRepaint_ && updateDepth_ == 0) QueueReplot();
}

void TQXChart::SetTopMargin(int pixels) {
  topMargin_ = std::max(0, pixels);
  plotLayout()->setMargins(QMargins(0, topMargin_, 0, 0));
  if (autoRepaint_ && updateDepth_ == 0) QueueReplot();
}

// Makes the given pixel rectangle the new view of the directions chosen. A rectangle with no
// extent in such a direction changes nothing.
void TQXChart::ZoomToRect(const QRect& pixels, bool horizontal, bool vertical) {
  if (!horizontal && !vertical) return;
  const QRect r = pixels.normalized();
  if (r.width() < 1 && horizontal) return;
  if (r.height() < 1 && vertical) return;
  if (horizontal) xAxis->setRange(xAxis->pixelToCoord(r.left()), xAxis->pixelToCoord(r.right()));
  if (vertical) {
    // Pixels count downwards, so the bottom edge gives the lower end. Both ends are worked out
    // before setRange changes the scale they are read from.
    auto zoom = [&](QCPAxis* a) { a->setRange(a->pixelToCoord(r.bottom()), a->pixelToCoord(r.top())); };
    zoom(yAxis);
    // Axes the layout left out are zoomed along, so they match the others when they come back;
    // those hidden by their settings are not.
    for (const auto& a : axes_)
      if (a->s.Visible && (a->axis->visible() || a->leftOut)) zoom(a->axis);
  }
  // Holds the ranges until UndoZoom or a newly applied description.
  zoomed_ = true;
  QueueReplot();
  emit ZoomChanged(true);
}

void TQXChart::OnSelectionZoom(const QRect& rect, QMouseEvent* e) {
  // Drawn from bottom/right to top/left: back to the whole chart.
  const QPoint end = e ? e->pos() : rect.bottomRight();
  // Both directions have to run backwards; a drag to the top right still zooms.
  if (end.x() < zoomStart_.x() && end.y() < zoomStart_.y()) {
    UndoZoom();
    return;
  }
  // The keys held at the press count, not those at the release. Ctrl alone zooms sideways, Shift
  // alone up and down, both or none in both directions.
  const bool ctrl = zoomKeys_.testFlag(Qt::ControlModifier), shift = zoomKeys_.testFlag(Qt::ShiftModifier);
  ZoomToRect(rect, !(shift && !ctrl), !(ctrl && !shift));
}

void TQXChart::wheelEvent(QWheelEvent* e) {
  const QRect plot = axisRect()->rect();
  const std::optional<QRect> r = WheelZoomRect(plot, e->position().toPoint(), e->angleDelta().y(), e->modifiers());
  if (!r) {
    // An event not used for zooming is passed on to the parent widget.
    e->ignore();
    return;
  }
  const bool ctrl = e->modifiers().testFlag(Qt::ControlModifier), shift = e->modifiers().testFlag(Qt::ShiftModifier);
  ZoomToRect(*r, !(shift && !ctrl), !(ctrl && !shift));
  e->accept();
}

// The pixel rectangle a wheel step makes the new view; turned back, it is larger than the plot and
// so zooms out. Nothing for a pointer outside the plot, a held Alt or another foreign modifier.
std::optional<QRect> WheelZoomRect(const QRect& plot, QPoint mouse, int delta, Qt::KeyboardModifiers keys) {
  if (keys.testFlag(Qt::AltModifier) || delta == 0 || !plot.contains(mouse)) return std::nullopt;
  const bool ctrl = keys.testFlag(Qt::ControlModifier), shift = keys.testFlag(Qt::ShiftModifier);
  if ((keys & ~(Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier)) != Qt::NoModifier) return std::nullopt;
  // A step of 120 gives 0.054 inwards and 0.06 outwards: 0.946 * 1.06 is about 1.003, so one step
  // in and one out nearly cancel.
  const double f = (delta > 0 ? delta * 0.045 : delta * 0.05) / 100.0;
  int l = plot.left(), t = plot.top(), r = plot.right(), b = plot.bottom();
  auto shift_ = [f](int distance) { return static_cast<int>(std::lround(distance * f)); };
  // Both keys zoom about the middle: the sides move by equal amounts, wherever the pointer is.
  if (ctrl && shift) {
    const int dx = shift_(r - l), dy = shift_(b - t);
    l += dx;
    r -= dx;
    t += dy;
    b -= dy;
  } else {
    // Each side moves by its own distance to the pointer, which keeps the point under it in place:
    // 200 pixels from the left and 800 from the right, a step of 120 moves the sides by 11 and 43.
    if (!shift) {
      l += shift_(mouse.x() - l);
      r -= shift_(r - mouse.x());
    }
    if (!ctrl) {
      t += shift_(mouse.y() - t);
      b -= shift_(b - mouse.y());
    }
  }
  // A very large step can make the sides meet or cross; no range can be made of that.
  if (r <= l || b <= t) return std::nullopt;
  return QRect(QPoint(l, t), QPoint(r, b));
}

namespace {
// The zoom cursors: a magnifier, with "X" or "Y" for the one-axis zooms.
QCursor ZoomCursor(int number) {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 2));
  p.setBrush(QColor(255, 255, 255, 200));
  p.drawEllipse(QRectF(2, 2, 17, 17));
  p.setPen(QPen(Qt::black, 3));
  p.drawLine(QPointF(17, 17), QPointF(28, 28));
  p.setPen(Qt::black);
  QFont f = p.font();
  f.setPixelSize(11);
  f.setBold(true);
  p.setFont(f);
  const char* mark = number == 101 ? "X" : number == 102 ? "Y" : "+";
  p.drawText(QRectF(2, 2, 17, 17), Qt::AlignCenter, QString::fromLatin1(mark));
  // Painting has to end before the pixmap is handed to the cursor. The hot spot (10, 10) lies in
  // the middle of the lens.
  p.end();
  return QCursor(pm, 10, 10);
}
}  // namespace

void TQXChart::mousePressEvent(QMouseEvent* e) {
  const bool ctrl = e->modifiers().testFlag(Qt::ControlModifier), shift = e->modifiers().testFlag(Qt::ShiftModifier);
  pressPos_ = e->pos();
  if (e->button() == Qt::LeftButton) {
    zoomStart_ = e->pos();
    // Kept for OnSelectionZoom, which runs at the release, when the keys may be up already.
    zoomKeys_ = e->modifiers();
    zoomCursor_ = 0;
    // While a measurement is active a plain press keeps its cursor; the callback may be unset,
    // which counts as no measurement.
    if (!(MeasuringActive && MeasuringActive())) zoomCursor_ = 100;
    if (ctrl) zoomCursor_ = 101;
    if (shift) zoomCursor_ = 102;
    if (zoomCursor_) setCursor(ZoomCursor(zoomCursor_));
  }
  if (e->button() == Qt::MiddleButton) {
    // Ctrl pans only sideways, Shift only up and down, both keys or none both ways.
    panX_ = !shift || ctrl;
    panY_ = !ctrl || shift;
    setCursor(panX_ && panY_ ? Qt::SizeAllCursor : panX_ ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    panning_ = true;
    panStart_ = e->pos();
    e->accept();
    return;
  }
  QCustomPlot::mousePressEvent(e);
}

void TQXChart::mouseMoveEvent(QMouseEvent* e) {
  if (panning_) {
    // scrolling with the middle mouse button moves the axes with the pointer
    const QPoint p = e->pos();
    if (panX_) xAxis->moveRange(xAxis->pixelToCoord(panStart_.x()) - xAxis->pixelToCoord(p.x()));
    if (panY_)
      for (QCPAxis* a : axisRect()->axes(QCPAxis::atLeft | QCPAxis::atRight))
        if (a != yAxis2) a->moveRange(a->pixelToCoord(panStart_.y()) - a->pixelToCoord(p.y()));
    // The next move counts from here, since the ranges that turn pixels into values have just
    // changed.
    panStart_ = p;
    // Panning counts as a zoom, so that UpdateRanges does not pull the view back; the signal is
    // sent for the first move only.
    if (!zoomed_) {
      zoomed_ = true;
      emit ZoomChanged(true);
    }
    QueueReplot();
    return;
  }
  QCustomPlot::mouseMoveEvent(e);
}

void TQXChart::mouseReleaseEvent(QMouseEvent* e) {
  zoomCursor_ = 0;
  unsetCursor();
  if (panning_ && e->button() == Qt::MiddleButton) {
    panning_ = false;
    return;
  }
  // Goes first, as QCustomPlot finishes the zoom rectangle in it.
  QCustomPlot::mouseReleaseEvent(e);
  // A press that moved no more than 2 pixels, both directions added, is a click; (1, 1) still
  // counts, (2, 1) is a drag. selectTest below gives a negative number where the axis was not hit.
  if (e->button() != Qt::LeftButton || (e->pos() - pressPos_).manhattanLength() > 2) return;
  for (QCPAxis* a : axisRect()->axes())
    if (a->visible() && a->selectTest(e->pos(), false) >= 0) {
      emit AxisClicked(mapToGlobal(e->pos()));
      return;
    }
}

// ---------------------------------------------------------------------------------------------
// images

QPixmap TQXChart::ChartImage(int width, int height) {
  // Points may have come in since the last repaint, so the pictures and Render update the ranges
  // themselves; a zoomed view is drawn as it stands.
  UpdateRanges();
  return toPixmap(width, height);
}

bool TQXChart::SaveJpg(const QString& file, int width, int height, int quality) {
  UpdateRanges();
  return saveJpg(file, width, height, 1.0, quality);
}

bool TQXChart::SavePng(const QString& file, int width, int height) {
  UpdateRanges();
  return savePng(file, width, height);
}

bool TQXChart::SaveBmp(const QString& file, int width, int height) {
  UpdateRanges();
  return saveBmp(file, width, height);
}

void TQXChart::Render(QCPPainter& painter, int width, int height) {
  UpdateRanges();
  toPainter(&painter, width, height);
}

// ---------------------------------------------------------------------------------------------
// save and restore

TQXChartDescription TQXChart::Describe(bool includeData) const {
  TQXChartDescription d;
  d.Look = look_;
  d.BottomAxis = bottom_;
  d.LeftAxis = left_;
  for (const auto& a : axes_) d.Axes.push_back(a->s);
  for (const auto& s : series_) d.Series.push_back(s->s);
  for (const auto& t : tools_) d.Tools.push_back(t.s);
  d.DrawOrder.assign(drawOrder_.begin(), drawOrder_.end());
  d.HasData = includeData;
  // The lists of points run parallel to Series, an empty one included, so that ApplyDescription
  // can match them by index.
  if (includeData)
    for (int i = 0; i < SeriesCount(); ++i) d.Points.push_back(Points(i));
  return d;
}

// Replaces the whole chart by the description. The order carries it: axes before the series that
// name them, series before the tools placed on their axes, points and drawing order last. The
// update block keeps half-built states off the screen.
void TQXChart::ApplyDescription(const TQXChartDescription& d) {
  BeginUpdate();
  // The tools go first, since RemoveAllAxes would otherwise build the remaining ones again.
  ClearTools();
  RemoveAllSeries();
  RemoveAllAxes();
  // Without this the ranges of an earlier zoom would stay on the new curves.
  zoomed_ = false;
  look_ = d.Look;
  bottom_ = d.BottomAxis;
  left_ = d.LeftAxis;
  ApplyLook();
  ApplyAxisTo(xAxis, bottom_, false);
  for (const auto& a : d.Axes) AddAxis(a);
  for (const auto& s : d.Series) AddSeries(s);
  // Applied again now that the series are known: the left axis has ticks only when one of them
  // draws on it.
  ApplyAxisTo(yAxis, left_, true);
  for (const auto& t : d.Tools) {
    tools_.push_back({t, {}});
    ApplyTool(ToolCount() - 1);
  }
  if (d.HasData)
    for (size_t i = 0; i < d.Points.size() && i < series_.size(); ++i) {
      std::vector<double> x, y;
      x.reserve(d.Points[i].size());
      y.reserve(d.Points[i].size());
      for (const auto& p : d.Points[i]) {
        x.push_back(p.X);
        y.push_back(p.Y);
      }
      AddPoints(static_cast<int>(i), x, y);
    }
  // An order that does not fit the series is refused, and they stay in the order added.
  if (!d.DrawOrder.empty()) SetDrawOrder(std::vector<int>(d.DrawOrder.begin(), d.DrawOrder.end()));
  storedSize_ = d.StoredWidth > 0 && d.StoredHeight > 0 ? QSize(d.StoredWidth, d.StoredHeight) : QSize();
  // Margins follow the stored axis positions.
  if (!axes_.empty()) {
    // the outermost axis on each side plus room for its labels and title
    int l = 0, r = 0;
    for (const auto& a : axes_)
      if (a->s.Visible) {
        int& m = a->s.OtherSide ? r : l;
        // An axis at position -80 asks for a margin of 140 on its side, and the outermost one
        // decides.
        m = std::max(m, -a->s.Position + 60);
      }
    axisRect()->setAutoMargins(QCP::msTop | QCP::msBottom);
    axisRect()->setMargins(QMargins(std::max(l, 5), 0, std::max(r, 5), 0));
  } else {
    axisRect()->setAutoMargins(QCP::msAll);
  }
  EndUpdate();
}

Bytes TQXChart::SaveToBytes(bool includeData) const {
  TQXChartDescription d = Describe(includeData);
  // A chart never laid out has no size of its own to tell.
  if (testAttribute(Qt::WA_Resized) || isVisible()) {
    d.StoredWidth = std::clamp(width(), 0, 32767);
    d.StoredHeight = std::clamp(height(), 0, 32767);
  }
  return SaveChartDescription(d);
}

// The index of the annotation under the pixel, or -1. Searched from the last added, which lies on
// top; inactive ones cannot be hit.
int TQXChart::AnnotationAt(const QPoint& pixel) const {
  for (int i = ToolCount() - 1; i >= 0; --i) {
    const ToolImpl& t = tools_[static_cast<size_t>(i)];
    if (t.s.Kind != TQXToolKind::Annotation || !t.s.Active || t.items.empty()) continue;
    const auto* tx = qobject_cast<const QCPItemText*>(t.items.front());
    if (!tx) continue;
    const QRectF box(tx->topLeft->pixelPosition(), tx->bottomRight->pixelPosition());
    if (box.normalized().contains(QPointF(pixel))) return i;
  }
  return -1;
}

bool TQXChart::LoadFromBytes(const Bytes& bytes) {
  // Read into a description of its own first, so bytes that cannot be read leave the chart as it
  // was.
  TQXChartDescription d;
  if (!LoadChartDescription(bytes, d)) return false;
  ApplyDescription(d);
  return true;
}
