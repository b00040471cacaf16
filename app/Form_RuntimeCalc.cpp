/*
 * Works out how long a curve of the chart on view stays at or above a threshold and shows the
 * result as a time text. Showing the window lists that chart's curves with none chosen. Choosing
 * one stores chart and index, takes the curve's minimum as threshold and calculates; a new
 * threshold or the button calculates again from the stored values. The stored chart stays in use
 * when another page comes into view, until a curve is chosen or the window is shown again.
 */
#include "Form_RuntimeCalc.h"

#include "platform/CurveAnalysis.h"
#include "Log.h"
#include "platform/NumberField.h"
#include "platform/QXChart.h"
#include "platform/QtText.h"
#include "platform/Retranslate.h"
#include "SysUtils.h"
#include "platform/ToolboxPosition.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <exception>
#include <typeinfo>

TForm_RuntimeCalc::TForm_RuntimeCalc(std::function<TQXChart*()> visibleChart, QWidget* parent)
    : QWidget(parent, Qt::Tool), visibleChart_(std::move(visibleChart)) {
  setObjectName("Form_RuntimeCalc");
  auto* step1 = new QLabel(this);
  Kurve = new QComboBox(this);
  Kurve->setObjectName("Kurve");
  auto* step2 = new QLabel(this);
  step2->setWordWrap(true);
  auto* minCaption = new QLabel(this);
  MinEdit = NumberDoubleSpin(this, -1e9, 1e9, 3, 0, "MinEdit");
  MinEdit->setSingleStep(0.1);
  SetNumberOfProgram(this);
  auto* step3 = new QLabel(this);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setReadOnly(true);
  Button1 = new QPushButton(this);
  Button1->setObjectName("Button1");
  auto* v = new QVBoxLayout(this);
  v->addWidget(step1);
  v->addWidget(Kurve);
  v->addWidget(step2);
  auto* row = new QHBoxLayout;
  row->addWidget(minCaption);
  row->addWidget(MinEdit, 1);
  v->addLayout(row);
  v->addWidget(step3);
  v->addWidget(Edit1);
  v->addWidget(Button1);
  v->addStretch();
  resize(300, 260);
  RetranslateOf(this)->Add([=, this] {
    setWindowTitle(tr("Laufzeit Berechnung"));
    step1->setText(tr("1) Eine Kurve auswählen"));
    step2->setText(tr("2) Den Schwellwert einstellen. Alle Werte < dem Schwellwert        werden nicht mit gewertet. "));
    minCaption->setText(tr("Schwellwert"));
    step3->setText(tr("3) Ergebnis "));
    Button1->setText(tr("Berechnen"));
  });
  connect(Kurve, &QComboBox::activated, this, [this] { KurveSelect(); });
  connect(MinEdit, &QDoubleSpinBox::valueChanged, this, [this] { MinEditChange(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

TForm_RuntimeCalc::~TForm_RuntimeCalc() { SaveToolboxPosition(this); }

void TForm_RuntimeCalc::showEvent(QShowEvent* e) {
  LoadToolboxPosition(this);
  FormShow();
  QWidget::showEvent(e);
}

void TForm_RuntimeCalc::closeEvent(QCloseEvent* e) {
  SaveToolboxPosition(this);
  QWidget::closeEvent(e);
}

void TForm_RuntimeCalc::FormShow() {
  // Forgotten before anything can return or throw, so Calculate finds no curve until the user
  // picks one.
  chart_ = nullptr;
  curve_ = -1;
  Kurve->clear();
  Edit1->clear();
  try {
    TQXChart* chart = visibleChart_ ? visibleChart_() : nullptr;
    if (!chart) return;
    for (int i = 0; i < chart->SeriesCount(); ++i) Kurve->addItem(chart->SeriesName(i));
  } catch (const std::exception& e) {
    SiMethode->LogError(std::string("RuntimeCalc.FormShow ") + typeid(e).name() + "  " + e.what());
  }
  // The first entry added became current by itself; without this the box would show a curve that
  // KurveSelect never took over.
  Kurve->setCurrentIndex(-1);
}

void TForm_RuntimeCalc::KurveSelect() {
  TQXChart* chart = visibleChart_ ? visibleChart_() : nullptr;
  const int i = Kurve->currentIndex();
  if (!chart || i < 0 || i >= chart->SeriesCount()) return;
  chart_ = chart;
  curve_ = i;
  {
    // setValue would otherwise call MinEditChange, which replaces the exact minimum by the rounded
    // value of the field. If 1.2346 were rounded up to 1.235, the lowest points of the curve would
    // fall below the threshold and drop out of the result.
    const QSignalBlocker quiet(MinEdit);
    threshold_ = CurveMinimum(chart->Points(i));
    MinEdit->setValue(threshold_);
  }
  Calculate();
}

void TForm_RuntimeCalc::MinEditChange() {
  threshold_ = MinEdit->value();
  Calculate();
}

void TForm_RuntimeCalc::Calculate() {
  // The guarded pointer turns null when the chart is destroyed, and the chart may have lost curves
  // since the choice; in both cases there is nothing to read.
  if (!chart_ || curve_ < 0 || curve_ >= chart_->SeriesCount()) return;
  const std::optional<int64_t> s = RuntimeSeconds(chart_->Points(curve_), threshold_);
  if (!s) return;
  Edit1->setText(Q(RuntimeText(*s, FormatSettings().TimeSeparator)));
}
