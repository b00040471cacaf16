/*
 * Edits a chart's curves, axes and title in widgets, leaving the chart alone until Apply. The
 * curve and axis editors keep the whole settings struct they were given and overlay just the
 * fields they have widgets for. The chart editor holds copies of the settings in two vectors and
 * shares one editor widget among all rows of a list: a row change stores the old row's input, then
 * loads the new row. Apply runs the same two steps for the rows on display before it writes, and
 * the title editor writes its own fields directly.
 */
#include "ChartEditors.h"

#include "NumberField.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <limits>

namespace {
QDoubleSpinBox* ValueBox(QWidget* parent, const char* name) { return NumberDoubleSpin(parent, -1e9, 1e9, 3, 0, name); }
}  // namespace

// ---- one curve

TQXSeriesEditor::TQXSeriesEditor(QWidget* parent) : QWidget(parent) {
  auto* form = new QFormLayout(this);
  title_ = new QLineEdit(this);
  title_->setObjectName("SeriesTitle");
  color_ = new QPushButton(this);
  color_->setObjectName("SeriesColor");
  SetNumberOfProgram(this);
  width_ = NumberSpin(this, 1, 10, 1, "SeriesWidth");
  active_ = new QCheckBox(tr("Linie aktiv"), this);
  active_->setObjectName("SeriesActive");
  stairs_ = new QCheckBox(tr("Treppenstufen"), this);
  allPoints_ = new QCheckBox(tr("Alle Punkte zeichnen"), this);
  form->addRow(tr("Titel"), title_);
  form->addRow(tr("Farbe"), color_);
  form->addRow(tr("Stärke"), width_);
  form->addRow(active_);
  form->addRow(stairs_);
  form->addRow(allPoints_);
  // The colour lives in s_, not in a widget, which is why Settings has no line for it. Cancelling
  // the colour dialog returns an invalid colour and leaves the old one in place.
  connect(color_, &QPushButton::clicked, this, [this] {
    const QColor c = QColorDialog::getColor(RgbColor(s_.Color), this, tr("Farbe"));
    if (!c.isValid()) return;
    s_.Color = ToRgb(c);
    ShowColor();
  });
}

// Has to run after each change of s_.Color, as the button shows the colour both as its text and as
// its background.
void TQXSeriesEditor::ShowColor() {
  color_->setText(RgbColor(s_.Color).name());
  color_->setStyleSheet(QString("background-color: %1").arg(RgbColor(s_.Color).name()));
}

void TQXSeriesEditor::SetSettings(const TQXSeriesSettings& s) {
  // Kept whole as the base for Settings, which changes only the fields that have a widget.
  s_ = s;
  title_->setText(QString::fromStdString(s.Title));
  width_->setValue(s.LineWidth);
  active_->setChecked(s.Active);
  stairs_->setChecked(s.Stairs);
  allPoints_->setChecked(s.DrawAllPoints);
  ShowColor();
}

TQXSeriesSettings TQXSeriesEditor::Settings() const {
  // Starting from the stored copy carries through what cannot be edited here, such as the curve's
  // VertAxis; an empty struct would reset it.
  TQXSeriesSettings s = s_;
  s.Title = title_->text().toStdString();
  s.LineWidth = width_->value();
  s.Active = active_->isChecked();
  s.Stairs = stairs_->isChecked();
  s.DrawAllPoints = allPoints_->isChecked();
  return s;
}

// ---- one axis

TQXAxisEditor::TQXAxisEditor(QWidget* parent) : QWidget(parent) {
  auto* form = new QFormLayout(this);
  title_ = new QLineEdit(this);
  title_->setObjectName("AxisTitle");
  autoMax_ = new QCheckBox(tr("Auto Maximum"), this);
  autoMax_->setObjectName("AxisAutoMax");
  autoMin_ = new QCheckBox(tr("Auto Minimum"), this);
  autoMin_->setObjectName("AxisAutoMin");
  SetNumberOfProgram(this);
  max_ = ValueBox(this, "AxisMax");
  min_ = ValueBox(this, "AxisMin");
  inverted_ = new QCheckBox(tr("Achse Invertiert"), this);
  log_ = new QCheckBox(tr("Achse Logarithmisch"), this);
  grid_ = new QCheckBox(tr("Gitter"), this);
  otherSide_ = new QCheckBox(tr("Achse Links / Rechts"), this);
  form->addRow(tr("Titel"), title_);
  form->addRow(autoMax_);
  form->addRow(tr("Maximum"), max_);
  form->addRow(autoMin_);
  form->addRow(tr("Minimum"), min_);
  form->addRow(inverted_);
  form->addRow(log_);
  form->addRow(grid_);
  form->addRow(otherSide_);
  // A fixed end can be typed only while its automatic box is off.
  connect(autoMax_, &QCheckBox::toggled, max_, [this](bool on) { max_->setEnabled(!on); });
  connect(autoMin_, &QCheckBox::toggled, min_, [this](bool on) { min_->setEnabled(!on); });
}

void TQXAxisEditor::SetSettings(const TQXAxisSettings& a) {
  a_ = a;
  title_->setText(QString::fromStdString(a.Title));
  autoMax_->setChecked(a.AutomaticMaximum);
  autoMin_->setChecked(a.AutomaticMinimum);
  max_->setValue(a.Maximum);
  min_->setValue(a.Minimum);
  // Set directly because toggled fires only on a change: loading an axis with a fixed maximum into
  // a box that is already unchecked would send no signal.
  max_->setEnabled(!a.AutomaticMaximum);
  min_->setEnabled(!a.AutomaticMinimum);
  inverted_->setChecked(a.Inverted);
  log_->setChecked(a.Logarithmic);
  grid_->setChecked(a.GridVisible);
  otherSide_->setChecked(a.OtherSide);
}

TQXAxisSettings TQXAxisEditor::Settings() const {
  TQXAxisSettings a = a_;
  a.Title = title_->text().toStdString();
  a.AutomaticMaximum = autoMax_->isChecked();
  a.AutomaticMinimum = autoMin_->isChecked();
  // Read even while the field is disabled, so the number stays in the settings next to the
  // automatic flag and is there again when automatic is switched off.
  a.Maximum = max_->value();
  a.Minimum = min_->value();
  a.Inverted = inverted_->isChecked();
  a.Logarithmic = log_->isChecked();
  a.GridVisible = grid_->isChecked();
  a.OtherSide = otherSide_->isChecked();
  return a;
}

// ---- title

TQXTitleEditor::TQXTitleEditor(TQXChart& chart, QWidget* parent) : QWidget(parent), chart_(chart) {
  auto* form = new QFormLayout(this);
  text_ = new QLineEdit(QString::fromStdString(chart.Look().Title), this);
  text_->setObjectName("TitleText");
  visible_ = new QCheckBox(tr("Sichtbar"), this);
  visible_->setObjectName("TitleVisible");
  visible_->setChecked(chart.Look().TitleVisible);
  form->addRow(tr("Überschrift"), text_);
  form->addRow(visible_);
}

void TQXTitleEditor::Apply() { chart_.SetTitle(text_->text().toStdString(), visible_->isChecked()); }

// ---- the chart editor

TQXChartEditor::TQXChartEditor(TQXChart& chart, QWidget* parent) : QDialog(parent), chart_(chart) {
  setObjectName("ChartEditor1");
  setWindowTitle(tr("Grafikeditor"));
  resize(560, 420);
  // From here on the dialog works on these copies, with entry i belonging to curve i of the chart.
  for (int i = 0; i < chart.SeriesCount(); ++i) series_.push_back(chart.Series(i));
  for (int k = 0; k < chart.AxisCount(); ++k) axes_.push_back(chart.Axis(k));
  // The bottom axis goes last, so entry k is custom axis k and axes_.back() is the bottom axis. It
  // also means the vector is never empty.
  axes_.push_back(chart.BottomAxis());

  auto* tabs = new QTabWidget(this);
  auto* seriesPage = new QWidget(tabs);
  auto* sl = new QHBoxLayout(seriesPage);
  seriesList_ = new QListWidget(seriesPage);
  seriesList_->setObjectName("SeriesList");
  for (const auto& s : series_) seriesList_->addItem(QString::fromStdString(s.Title));
  seriesEditor_ = new TQXSeriesEditor(seriesPage);
  sl->addWidget(seriesList_, 1);
  sl->addWidget(seriesEditor_, 2);
  tabs->addTab(seriesPage, tr("Kurven"));

  auto* axisPage = new QWidget(tabs);
  auto* al = new QHBoxLayout(axisPage);
  axisList_ = new QListWidget(axisPage);
  axisList_->setObjectName("AxisList");
  for (int k = 0; k < chart.AxisCount(); ++k) {
    const std::string& t = axes_[static_cast<size_t>(k)].Title;
    // Rows must follow the order of axes_, since PickAxis uses the row as index. An axis without a
    // title gets a number counted from 1, so k = 0 shows as 1.
    axisList_->addItem(t.empty() ? tr("Achse %1").arg(k + 1) : QString::fromStdString(t));
  }
  axisList_->addItem(tr("X Achse"));
  axisEditor_ = new TQXAxisEditor(axisPage);
  al->addWidget(axisList_, 1);
  al->addWidget(axisEditor_, 2);
  tabs->addTab(axisPage, tr("Achsen"));

  title_ = new TQXTitleEditor(chart, tabs);
  tabs->addTab(title_, tr("Titel"));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // OK writes the copies before closing; Cancel just closes, and the copies go with the dialog.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    Apply();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  layout->addWidget(buttons);

  // Connected before the first row is selected below: that selection moves the row from -1 to 0,
  // and its signal is what fills the editors.
  connect(seriesList_, &QListWidget::currentRowChanged, this, [this](int row) { PickSeries(row); });
  connect(axisList_, &QListWidget::currentRowChanged, this, [this](int row) { PickAxis(row); });
  // Without curves there is no row to load, so the editor stays disabled and seriesRow_ stays -1.
  // The axis list needs no such check, as it has at least the bottom axis.
  seriesEditor_->setEnabled(!series_.empty());
  if (!series_.empty()) seriesList_->setCurrentRow(0);
  axisList_->setCurrentRow(0);
}

// Going from row 0 to row 2 stores the widgets in series_[0] and then loads series_[2]; the other
// way round the edits of row 0 would be overwritten. At the first call seriesRow_ is -1 and
// nothing is stored.
void TQXChartEditor::PickSeries(int row) {
  if (seriesRow_ >= 0 && seriesRow_ < static_cast<int>(series_.size()))
    series_[static_cast<size_t>(seriesRow_)] = seriesEditor_->Settings();
  seriesRow_ = row;
  if (row >= 0 && row < static_cast<int>(series_.size())) seriesEditor_->SetSettings(series_[static_cast<size_t>(row)]);
}

void TQXChartEditor::PickAxis(int row) {
  if (axisRow_ >= 0 && axisRow_ < static_cast<int>(axes_.size()))
    axes_[static_cast<size_t>(axisRow_)] = axisEditor_->Settings();
  axisRow_ = row;
  if (row >= 0 && row < static_cast<int>(axes_.size())) axisEditor_->SetSettings(axes_[static_cast<size_t>(row)]);
}

void TQXChartEditor::Apply() {
  // Picking the current row again stores what its widgets hold. Without it, edits made since the
  // last row change would not reach the chart.
  PickSeries(seriesRow_);
  PickAxis(axisRow_);
  chart_.BeginUpdate();
  // Bounded by both counts, in case the chart's number of curves has changed since the dialog was
  // built. Curves whose settings are equal are not written.
  for (int i = 0; i < chart_.SeriesCount() && i < static_cast<int>(series_.size()); ++i)
    if (!(chart_.Series(i) == series_[static_cast<size_t>(i)])) chart_.SetSeries(i, series_[static_cast<size_t>(i)]);
  // The last entry is left out because it is the bottom axis: two custom axes make three entries,
  // and k stops at 1.
  for (int k = 0; k < chart_.AxisCount() && k < static_cast<int>(axes_.size()) - 1; ++k)
    if (!(chart_.Axis(k) == axes_[static_cast<size_t>(k)])) chart_.SetAxis(k, axes_[static_cast<size_t>(k)]);
  chart_.SetBottomAxis(axes_.back());
  title_->Apply();
  chart_.EndUpdate();
}
