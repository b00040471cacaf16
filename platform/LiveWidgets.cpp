/*
 * Shows live values from models that the widgets only read, through plain pointers, so each model
 * has to outlive its widget. The gauge and the big digits read their model while painting, so
 * refreshing them is just a repaint. The grid model and the cell bars instead remember what they
 * last showed, and their Refresh returns early when nothing changed. Captions pass through
 * LiveText on the way to the screen, while value texts are shown as the model holds them.
 */
#include "LiveWidgets.h"
#include "DesktopNumbers.h"
#include "DeviceIniLoader.h"
#include "QtText.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <qcustomplot.h>

#include <algorithm>

QString LiveText(const std::string& s) {
  if (s.empty()) return QString();
  // translate gives the source text back when it finds no entry, so an unchanged result counts as
  // a miss and the device file's texts are tried next.
  const QString shown = QCoreApplication::translate("LiveDaten", s.c_str());
  // A caption from the device file (a gauge's value name) is translated as the device file's texts.
  return shown != QString::fromUtf8(s.c_str()) ? shown : QString::fromStdString(DeviceFileText(s));
}

TGaugeWidget::TGaugeWidget(const TGaugeModel* model, QWidget* parent) : QWidget(parent), model_(model) {
  setMinimumSize(120, 100);
}

void TGaugeWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const TGaugeModel& m = *model_;
  const QRectF r = rect().adjusted(6, 6, -6, -6);
  p.fillRect(rect(), palette().window());
  if (!m.Visible) return;
  // The arc reaches half its radius below the centre; the two caption lines sit below the centre,
  // between the arc's ends, so the radius leaves room for both inside the widget.
  const double lineH = QFontMetricsF(font()).height() + 2;
  // The tightest of three limits wins. At 220 by 180 with a line height of 18, r is 208 by 168 and
  // the limits are 104, 112 and about 98, so the caption lines decide. The floor of 10 keeps the
  // radius positive in a tiny widget.
  const double radius =
      std::max(10.0, std::min({r.width() / 2, r.height() / 1.5, (r.height() - 2 * lineH - 4) / 1.3}));
  const QPointF c(r.center().x(), r.top() + radius);

  // Scale from 210 to -30 degrees.
  const double start = 210, span = -240;
  // An empty or reversed scale is widened to one unit, so angleOf never divides by zero: 0 to 0
  // becomes 0 to 1.
  const double lo = m.ScaleMin, hi = m.ScaleMax > m.ScaleMin ? m.ScaleMax : m.ScaleMin + 1;
  // Values off the scale stop at its ends. Half scale gives 210 - 120 = 90 degrees, which is
  // straight up.
  auto angleOf = [&](double v) {
    double f = std::clamp((v - lo) / (hi - lo), 0.0, 1.0);
    return qDegreesToRadians(start + span * f);
  };
  p.setPen(QPen(palette().text().color(), 2));
  QRectF arc(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
  // drawArc counts in sixteenths of a degree, and a negative span runs clockwise.
  p.drawArc(arc, static_cast<int>(start * 16), static_cast<int>(span * 16));
  QFont f = font();
  f.setPointSizeF(std::clamp(radius / 11, 6.0, 12.0));
  p.setFont(f);
  // Eleven ticks, 24 degrees apart; those at 0, 5 and 10 are longer and carry the scale's start,
  // middle and end values. The sine is subtracted because y grows downwards on the screen.
  for (int i = 0; i <= 10; ++i) {
    const double a = qDegreesToRadians(start + span * i / 10.0);
    const double inner = i % 5 == 0 ? radius * 0.82 : radius * 0.9;
    p.drawLine(QPointF(c.x() + inner * std::cos(a), c.y() - inner * std::sin(a)),
               QPointF(c.x() + radius * std::cos(a), c.y() - radius * std::sin(a)));
    if (i % 5 == 0) {
      const double v = lo + (hi - lo) * i / 10.0;
      const QPointF t(c.x() + radius * 0.65 * std::cos(a), c.y() - radius * 0.65 * std::sin(a));
      p.drawText(QRectF(t.x() - 30, t.y() - 8, 60, 16), Qt::AlignCenter, ShownNumber(v, 'g', 4));
    }
  }
  // Tracked minimum and maximum as small marks.
  if (m.TrackMinMax && m.MinMaxValid) {
    for (auto [v, col] : {std::pair{m.MinTracked, QColor(Qt::blue)}, std::pair{m.MaxTracked, QColor(Qt::red)}}) {
      const double a = angleOf(v);
      p.setPen(QPen(col, 3));
      p.drawLine(QPointF(c.x() + radius * 0.92 * std::cos(a), c.y() - radius * 0.92 * std::sin(a)),
                 QPointF(c.x() + radius * 1.04 * std::cos(a), c.y() - radius * 1.04 * std::sin(a)));
    }
  }
  const double a = angleOf(m.Value);
  p.setPen(QPen(QColor(200, 0, 0), 3));
  p.drawLine(c, QPointF(c.x() + radius * 0.85 * std::cos(a), c.y() - radius * 0.85 * std::sin(a)));
  p.setBrush(palette().text());
  p.drawEllipse(c, 4, 4);
  p.setPen(palette().text().color());
  // lineH was measured with the widget's own font, so the captions need it back after the scale's
  // font.
  p.setFont(font());
  // The radius formula already leaves this room; the bottom limit only takes effect when the
  // radius was raised to its floor of 10.
  const double textTop = std::min(c.y() + radius * 0.3 + 4, r.bottom() - 2 * lineH);
  p.drawText(QRectF(r.left(), textTop, r.width(), lineH), Qt::AlignCenter, LiveText(m.Caption));
  p.drawText(QRectF(r.left(), textTop + lineH, r.width(), lineH), Qt::AlignCenter, Q(m.Caption2));
}

TBigDigitWidget::TBigDigitWidget(const TBigDigitModel* model, QWidget* parent) : QWidget(parent), model_(model) {
  setMinimumSize(120, 50);
}

void TBigDigitWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  if (!model_->Visible) return;
  QFont cap = font();
  p.setPen(QColor(160, 160, 160));
  p.setFont(cap);
  const int capH = QFontMetrics(cap).height() + 4;
  p.drawText(rect().adjusted(6, 2, -6, 0), Qt::AlignLeft | Qt::AlignTop, LiveText(model_->Caption));
  QFont big = font();
  big.setBold(true);
  // The digits fill the height left under the caption: 110 high with a capH of 20 gives 82 pixels.
  // The floor keeps the size valid when the widget is very low.
  big.setPixelSize(std::max(10, height() - capH - 8));
  p.setFont(big);
  p.setPen(QColor(0, 230, 0));
  p.drawText(rect().adjusted(6, capH, -6, -4), Qt::AlignRight | Qt::AlignVCenter, Q(model_->Text));
}

TStringGridModel::TStringGridModel(const TStringGrid* grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {
  Refresh();
}

int TStringGridModel::rowCount(const QModelIndex& parent) const {
  // Fixed rows serve as the header and are not counted: 10 grid rows with 1 fixed give 9. The
  // count uses the remembered rows_, so the view sees a new size only through the reset in
  // Refresh.
  return parent.isValid() ? 0 : std::max(0, rows_ - grid_->FixedRows);
}

int TStringGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

QVariant TStringGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::FontRole || role == Qt::ForegroundRole) {
    // Model rows start behind the fixed rows: with one fixed row, model row 0 is grid row 1. The
    // text lookup below uses the same shift.
    const TCellStyle style = grid_->CellStyle(index.column(), index.row() + grid_->FixedRows);
    if (role == Qt::FontRole && style == TCellStyle::Bold) {
      QFont f;
      f.setBold(true);
      return f;
    }
    if (role == Qt::ForegroundRole && style == TCellStyle::Grey) return QColor(128, 128, 128);
    return {};
  }
  if (role != Qt::DisplayRole) return {};
  const std::string& cell = grid_->Cell(index.column(), index.row() + grid_->FixedRows);
  return index.column() == 0 ? LiveText(cell) : Q(cell);
}

QVariant TStringGridModel::headerData(int section, Qt::Orientation o, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Column titles come from grid row 0 even when several rows are fixed; without fixed rows the
  // columns are numbered from 1.
  if (o == Qt::Horizontal) return grid_->FixedRows > 0 ? LiveText(grid_->Cell(section, 0)) : QVariant(section + 1);
  return section + 1;
}

void TStringGridModel::Refresh() {
  if (grid_->Revision() == seen_) return;
  seen_ = grid_->Revision();
  if (grid_->RowCount() != rows_ || grid_->ColCount() != cols_) {
    // The remembered size may change only between begin and end, because views drop their indexes
    // and ask for the counts again at the end. With an unchanged size the other branch just
    // announces new contents, which keeps selection and scroll position.
    beginResetModel();
    rows_ = grid_->RowCount();
    cols_ = grid_->ColCount();
    endResetModel();
  } else if (rowCount() > 0 && cols_ > 0) {
    emit dataChanged(index(0, 0), index(rowCount() - 1, cols_ - 1));
    // The titles are grid cells too, so a new revision may have changed them.
    emit headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
  }
}

namespace {
// Value axis labels with a fixed number of places and a unit.
class TUnitTicker : public QCPAxisTickerFixed {
 public:
  int Decimals = 1;
  QString Unit;

 protected:
  // Replaces the library's own label formatting, so the axis' locale, format and precision have no
  // effect here.
  QString getTickLabel(double tick, const QLocale&, QChar, int) override {
    return ShownNumber(tick, 'f', Decimals) + Unit;
  }
};

const char* const kCellTitleEmpty = "Min:  |  Max:\nDiff:  |  Averg:";
}  // namespace

// For 3.2, 3.4 and 3.6 the lines give Min 3.2, Max 3.6, Diff 0.4 and Averg 3.4, each to three
// places. Without values both lines are left untouched.
bool CellStatisticsTitle(const std::vector<double>& values, QString& line1, QString& line2) {
  if (values.empty()) return false;
  double lo = values[0], hi = values[0], sum = 0;
  for (double v : values) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    sum += v;
  }
  const auto f = [](double v) { return ShownNumber(v, 'f', 3); };
  line1 = "Min: " + f(lo) + "  |  Max: " + f(hi);
  line2 = "Diff: " + f(hi - lo) + "  |  Averg: " + f(sum / static_cast<double>(values.size()));
  return true;
}

TCellBarsWidget::TCellBarsWidget(const TCellBarsModel* model, QWidget* parent)
    : QWidget(parent), model_(model), plot_(new QCustomPlot(this)), bars_(new QCPBars(plot_->xAxis, plot_->yAxis)) {
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(plot_);
  // The new row pushes the plot area down to row 1 and puts the title at 0, 0, where Refresh and
  // TitleText look for it.
  plot_->plotLayout()->insertRow(0);
  auto* title = new QCPTextElement(plot_, kCellTitleEmpty, QFont(font().family(), 9));
  title->setTextFlags(Qt::AlignRight);
  plot_->plotLayout()->addElement(0, 0, title);
  bars_->setBrush(QColor(60, 140, 220));
  bars_->setWidthType(QCPBars::wtPlotCoords);
  bars_->setWidth(0.75);
  SetAxis(axisMin_, axisMax_, decimals_, unit_);
  Refresh();
}

void TCellBarsWidget::Refresh() {
  const auto& m = *model_;
  // plotted_ forces the first pass through, even when the model still equals the
  // default-constructed shown_.
  if (plotted_ && m.Values == shown_.Values && m.Labels == shown_.Labels && m.Title == shown_.Title &&
      m.Min == shown_.Min && m.Max == shown_.Max && m.Resets == shown_.Resets)
    return;
  // Has to be worked out before shown_ is overwritten, or the two counters would always match.
  const bool reset = m.Resets != shown_.Resets;
  shown_ = m;
  plotted_ = true;
  QVector<double> keys, values;
  QVector<double> ticks;
  QVector<QString> labels;
  for (size_t i = 0; i < m.Values.size(); ++i) {
    keys << static_cast<double>(i + 1);
    values << m.Values[i];
    ticks << static_cast<double>(i + 1);
    // A cell without a label of its own shows its number, counted from 1 like the bar positions.
    labels << (i < m.Labels.size() ? Q(m.Labels[i]) : QString::number(i + 1));
  }
  bars_->setData(keys, values);
  auto ticker = QSharedPointer<QCPAxisTickerText>::create();
  ticker->addTicks(ticks, labels);
  plot_->xAxis->setTicker(ticker);
  // Bars stand at 1, 2, 3 and so on, so 12 cells give 0.4 to 12.6; an empty display keeps the room
  // of one bar.
  plot_->xAxis->setRange(0.4, std::max<double>(1, static_cast<double>(m.Values.size())) + 0.6);
  // The model's range counts only when Max lies above Min; otherwise the ends given to SetAxis
  // apply. SetAxis follows the same rule.
  plot_->yAxis->setRange(m.Max > m.Min ? m.Min : axisMin_, m.Max > m.Min ? m.Max : axisMax_);
  // Without bars the title stays as it is, unless the display was emptied for another device.
  QString line1, line2;
  if (auto* t = qobject_cast<QCPTextElement*>(plot_->plotLayout()->element(0, 0))) {
    if (CellStatisticsTitle(m.Values, line1, line2)) t->setText(line1 + "\n" + line2);
    else if (reset) t->setText(kCellTitleEmpty);
  }
  // Queued, so several requests before the next event loop pass end in one drawing.
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

void TCellBarsWidget::SetAxis(double min, double max, int decimals, const QString& unit) {
  axisMin_ = min;
  axisMax_ = max;
  decimals_ = decimals;
  unit_ = unit;
  auto ticker = QSharedPointer<TUnitTicker>::create();
  ticker->Decimals = decimals;
  ticker->Unit = unit;
  // 0.1 steps, thinned out to keep about 50 pixels between labels.
  ticker->setTickStep(decimals > 0 ? 0.1 : 1.0);
  // The step may grow only to whole multiples of 0.1 or 1, so the labels stay exact at the chosen
  // places. A plot 300 pixels high asks for about 6 ticks.
  ticker->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
  ticker->setTickCount(std::max(2, plot_->height() / 50));
  plot_->yAxis->setTicker(ticker);
  const auto& m = *model_;
  plot_->yAxis->setRange(m.Max > m.Min ? m.Min : min, m.Max > m.Min ? m.Max : max);
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

QString TCellBarsWidget::AxisLabel(double value) const {
  return ShownNumber(value, 'f', decimals_) + unit_;
}

QString TCellBarsWidget::TitleText() const {
  if (auto* t = qobject_cast<QCPTextElement*>(plot_->plotLayout()->element(0, 0))) return t->text();
  return {};
}
