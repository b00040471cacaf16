/*
 * Plots one curve of the main chart against another in a tool window of its own. The check button
 * fills both choices with the curves that have points; picking an entry draws as soon as both
 * choices are set, and the draw button does the same on demand. Each entry carries the index and
 * name its curve had when listed, and drawing compares them with the chart as it is now, so a
 * stale choice is refused instead of plotting some other curve. A main chart that has been
 * destroyed counts as one without curves.
 */
#include "Form_Analyse.h"

#include "platform/CurveAnalysis.h"
#include "HostServices.h"
#include "Log.h"
#include "platform/QXChart.h"
#include "platform/QtText.h"
#include "platform/Retranslate.h"
#include "platform/ToolboxPosition.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Item data of a choice besides its curve's index: the curve's name when it was listed.
constexpr int kCurveNameRole = Qt::UserRole + 1;
}  // namespace

TForm_Analyse::TForm_Analyse(TQXChart& mainChart, TCurveText curveText, QWidget* parent)
    : QWidget(parent, Qt::Tool), main_(&mainChart), curveText_(std::move(curveText)) {
  setObjectName("Form_Analyse");
  resize(640, 480);
  auto* top = new QHBoxLayout;
  auto* xLabel = new QLabel(this);
  ComboX = new QComboBox(this);
  ComboX->setObjectName("ComboX");
  auto* yLabel = new QLabel(this);
  ComboY = new QComboBox(this);
  ComboY->setObjectName("ComboY");
  CheckButton = new QPushButton(this);
  CheckButton->setObjectName("CheckButton");
  DrawButton = new QPushButton(this);
  DrawButton->setObjectName("DrawButton");
  Line = new QRadioButton(this);
  Line->setObjectName("Line");
  Line->setChecked(true);
  Dots = new QRadioButton(this);
  Dots->setObjectName("Dots");
  for (QComboBox* c : {ComboX, ComboY}) c->setMinimumContentsLength(14);
  top->addWidget(xLabel);
  top->addWidget(ComboX, 1);
  top->addWidget(yLabel);
  top->addWidget(ComboY, 1);
  top->addWidget(CheckButton);
  top->addWidget(DrawButton);
  top->addWidget(Line);
  top->addWidget(Dots);

  AnalyseChart = new QCustomPlot(this);
  AnalyseChart->setObjectName("AnalyseChart");
  // The plot's own axis rect sits in row 0 of the layout. The inserted row moves it down to row 1
  // and leaves cell (0, 0) free for the title, which could not be added to an occupied cell.
  AnalyseChart->plotLayout()->insertRow(0);
  auto* title = new QCPTextElement(AnalyseChart, QString(), QFont(font().family(), 11, QFont::Bold));
  AnalyseChart->plotLayout()->addElement(0, 0, title);
  AnalyseSeries = AnalyseChart->addGraph();
  AnalyseSeries->setPen(QPen(Qt::red, 1));
  auto* v = new QVBoxLayout(this);
  v->addLayout(top);
  v->addWidget(AnalyseChart, 1);

  // The local labels and the title are captured as pointers; the window and the plot own them. An
  // axis gets its general label only while nothing is chosen for it, because otherwise the label
  // is the name of the chosen curve.
  RetranslateOf(this)->Add([=, this] {
    setWindowTitle(tr("Analyse"));
    xLabel->setText(tr("X"));
    yLabel->setText(tr("Y"));
    CheckButton->setText(tr("Check"));
    DrawButton->setText(tr("Draw"));
    Line->setText(tr("Line"));
    Dots->setText(tr("Dots"));
    title->setText(tr("X-Y Analyse"));
    if (ComboX->currentText().isEmpty()) AnalyseChart->xAxis->setLabel(tr("X Achse"));
    if (ComboY->currentText().isEmpty()) AnalyseChart->yAxis->setLabel(tr("Y Achse"));
    AnalyseChart->replot();
  });

  connect(CheckButton, &QPushButton::clicked, this, [this] { CheckButtonClick(); });
  connect(DrawButton, &QPushButton::clicked, this, [this] { DrawButtonClick(); });
  // activated reports choices of the user only, so clearing and refilling the boxes in
  // CheckButtonClick starts no drawing.
  connect(ComboX, &QComboBox::activated, this, [this] { ComboXChange(); });
  connect(ComboY, &QComboBox::activated, this, [this] { ComboYChange(); });
  connect(Line, &QRadioButton::clicked, this, [this] { LineClick(); });
  connect(Dots, &QRadioButton::clicked, this, [this] { LineClick(); });
}

// Deleting a widget sends no close event, so the position is saved here as well as in closeEvent.
TForm_Analyse::~TForm_Analyse() { SaveToolboxPosition(this); }

void TForm_Analyse::showEvent(QShowEvent* e) {
  LoadToolboxPosition(this);
  QWidget::showEvent(e);
}

void TForm_Analyse::closeEvent(QCloseEvent* e) {
  SaveToolboxPosition(this);
  QWidget::closeEvent(e);
}

// An index outside the chart gives an empty text, which cannot equal the text of a named choice in
// ChosenCurve.
QString TForm_Analyse::CurveText(int curve) const {
  if (!main_ || curve < 0 || curve >= main_->SeriesCount()) return {};
  const QString text = curveText_ ? curveText_(curve) : QString();
  return text.isEmpty() ? main_->SeriesName(curve) : text;
}

void TForm_Analyse::CheckButtonClick() {
  ComboX->clear();
  ComboY->clear();
  if (!main_) return;
  for (int i = 0; i < main_->SeriesCount(); ++i)
    if (main_->PointCount(i) > 0) {
      const QString t = CurveText(i);
      for (QComboBox* c : {ComboX, ComboY}) {
        // The row in the box is not the curve's index once a curve without points is left out:
        // with curves 0, 1 and 2 and no points in 1, row 1 carries index 2.
        c->addItem(t, i);
        c->setItemData(c->count() - 1, main_->SeriesName(i), kCurveNameRole);
      }
    }
  // The first entry added to an empty box becomes the current one by itself; -1 takes that back,
  // so the user has to choose both curves.
  ComboX->setCurrentIndex(-1);
  ComboY->setCurrentIndex(-1);
}

void TForm_Analyse::ComboXChange() {
  AnalyseChart->xAxis->setLabel(ComboX->currentText());
  if (!ComboX->currentText().isEmpty() && !ComboY->currentText().isEmpty()) DrawButtonClick();
  else AnalyseChart->replot();
}

void TForm_Analyse::ComboYChange() {
  AnalyseChart->yAxis->setLabel(ComboY->currentText());
  if (!ComboX->currentText().isEmpty() && !ComboY->currentText().isEmpty()) DrawButtonClick();
  else AnalyseChart->replot();
}

int TForm_Analyse::ChosenCurve(const QComboBox* choice) const {
  if (!main_ || choice->currentIndex() < 0) return -1;
  bool ok = false;
  const int i = choice->currentData().toInt(&ok);
  // The text alone is not proof enough: curveText_ may give another curve the same text, so the
  // series name stored at listing must match as well.
  if (!ok || CurveText(i) != choice->currentText()) return -1;
  return main_->SeriesName(i) == choice->currentData(kCurveNameRole).toString() ? i : -1;
}

void TForm_Analyse::DrawButtonClick() {
  SiUseractions->LogMessage("Analyse - DrawButtonClick");
  // Emptied before the choices are tested, so a refused drawing leaves an empty plot and not the
  // previous pair of curves.
  AnalyseSeries->data()->clear();
  const int cx = ChosenCurve(ComboX);
  const int cy = ChosenCurve(ComboY);
  // Also when the main chart changed since "Check" and a choice names none of its curves.
  if (ComboX->currentText().isEmpty() || ComboY->currentText().isEmpty() || cx < 0 || cy < 0) {
    AnalyseChart->replot();
    ShowMessage(S(tr("Bitte bei X und Y ne Kurve wählen !")));
    return;
  }
  QVector<QCPGraphData> data;
  for (const TQXPoint& p : XYPairs(main_->Points(cx), main_->Points(cy))) data.append(QCPGraphData(p.X, p.Y));
  // false says the data is not sorted yet. The line therefore joins points by rising X and not in
  // measured order: (3, 1), (1, 2) is drawn from 1 to 3.
  AnalyseSeries->data()->set(data, false);  // kept sorted by X
  AnalyseChart->xAxis->setLabel(ComboX->currentText());
  AnalyseChart->yAxis->setLabel(ComboY->currentText());
  AnalyseChart->rescaleAxes();
  AnalyseChart->replot();
}

void TForm_Analyse::LineClick() {
  // Works on a copy of the current pen, so colour and width stay and only the style changes.
  QPen pen = AnalyseSeries->pen();
  pen.setStyle(Dots->isChecked() ? Qt::DotLine : Qt::SolidLine);
  AnalyseSeries->setPen(pen);
  AnalyseChart->replot();
}
