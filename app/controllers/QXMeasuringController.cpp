// The measuring toolbar of a main window and its measuring objects.
#include "QXMeasuringController.h"

#include "Log.h"
#include "platform/QXChart.h"
#include "platform/Retranslate.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QSignalBlocker>
#include <QToolBar>

namespace {
// Titles of the chart's shown curves with their series index.
std::vector<std::pair<QString, int>> ShownCurves(const TQXChart* chart) {
  // Hidden curves are skipped, so a row in the list is not a series index. With series 0 and 2
  // shown, row 1 stands for series 2, which is why the index travels with the title.
  std::vector<std::pair<QString, int>> out;
  if (!chart) return out;
  for (int i = 0; i < chart->SeriesCount(); ++i)
    if (chart->Series(i).Active) out.emplace_back(chart->SeriesName(i), i);
  return out;
}

// Returns -1 for a hidden or unknown title and for a null chart. If two shown curves share a
// title, the first one is taken.
int CurveByTitle(const TQXChart* chart, const QString& title) {
  for (const auto& [t, i] : ShownCurves(chart))
    if (t == title) return i;
  return -1;
}
}  // namespace

TQXMeasuringController::TQXMeasuringController(QMainWindow& window, QTableWidget* table, QDockWidget* tableDock,
                                               TQXChart* mainChart, TQXChart* compareChart,
                                               std::function<std::string(int)> unitOf)
    : tableDock_(tableDock) {
  Bar = new QToolBar(&window);
  QToolBar* bar = Bar;
  RetranslateOf(Bar)->Add([bar] { bar->setWindowTitle(tr("Messfunktionen")); });
  Bar->setObjectName("MessBar");
  // One set of controls serves both measuring objects; the handlers use Active() to decide which
  // of them a click is meant for.
  Controls = BuildMessenControls(*Bar, table);
  window.addToolBar(Qt::TopToolBarArea, Bar);
  Main = new TQXMessen(Controls, &window);
  Main->SetChart(mainChart);
  Main->UnitOf = std::move(unitOf);
  Main->Stop();
  Main->Reset();
  // The compare chart has its own measuring object; its values carry no unit.
  Compare = new TQXMessen(Controls, &window);
  Compare->SetChart(compareChart);
  Compare->Stop();
  Compare->Reset();
  // A chart may be null and is then skipped. The callback reads Mode at the time of the call, so
  // it follows later mode changes.
  for (TQXMessen* m : {Main, Compare})
    if (TQXChart* chart = m->Chart()) chart->MeasuringActive = [m] { return m->Mode != mmAus; };
  auto& c = Controls;
  c.MessenSeries->OnDropDown = guard_.Guard([this] { SeriesDropDown(); });
  c.MessenSeries->OnCloseUp = guard_.Guard([this] { SeriesCloseUp(); });
  QObject::connect(c.MessenSeries, &QComboBox::textActivated, guard_.Context(), [this](const QString&) { SeriesChange(); });
  // The action is passed along because ModeClick reads the mode from its data and on or off from
  // its checked state.
  for (QAction* a : c.Messen) QObject::connect(a, &QAction::triggered, guard_.Context(), [this, a] { ModeClick(a); });
  for (QAction* a : {c.MessenSnap, c.MessenFollowMouse, c.MessenCursorValues, c.MessenSteigLinie})
    QObject::connect(a, &QAction::triggered, guard_.Context(), [this] { PropertyClick(); });
  QObject::connect(c.MessenCenter, &QAction::triggered, guard_.Context(), [this] { CenterClick(); });
}

// Null when neither chart is in use, so each caller has to check the result.
TQXMessen* TQXMeasuringController::Active() const {
  if (inUse_ == MainChart) return Main;
  return inUse_ == CompareChart ? Compare : nullptr;
}

void TQXMeasuringController::SeriesDropDown() {
  TQXMessen* m = Active();
  if (!m) return;
  auto* combo = Controls.MessenSeries;
  const QString keep = combo->currentText();
  const QSignalBlocker block(combo);
  combo->clear();
  const auto curves = ShownCurves(m->Chart());
  for (const auto& [t, i] : curves) combo->addItem(t);
  if (curves.empty()) {
    m->PrepareTools();
    m->Stop();
    m->Reset();
    return;
  }
  // If the curve shown before is now hidden, findText gives -1 and the box shows no selection.
  combo->setCurrentIndex(combo->findText(keep));
}

void TQXMeasuringController::SeriesChange() {
  TQXMessen* m = Active();
  if (!m) return;
  // A measuring object without a chart of its own takes over the main one's.
  if (!m->Chart()) m->SetChart(Main->Chart());
  const int curve = CurveByTitle(m->Chart(), Controls.MessenSeries->currentText());
  if (curve < 0) return;
  // Set first, so that both calls below already run with the new curve.
  m->Curve = curve;
  m->PrepareTools();
  m->CursorsIntoView();
}

void TQXMeasuringController::SeriesCloseUp() {
  TQXMessen* m = Active();
  // The stored index is checked against the present series count, since it may point past the end
  // once the chart holds fewer series.
  if (!m || !m->Chart() || m->Curve < 0 || m->Curve >= m->Chart()->SeriesCount()) return;
  auto* combo = Controls.MessenSeries;
  const QSignalBlocker block(combo);
  combo->setCurrentIndex(combo->findText(m->Chart()->SeriesName(m->Curve)));
}

void TQXMeasuringController::ModeClick(QAction* button) {
  TQXMessen* m = Active();
  if (!m || !button) return;
  SiUseractions->LogMessage("QXMain - procedure TForm1.MessenClick : " + button->objectName().toStdString());
  m->Mode = static_cast<uint8_t>(button->data().toInt());
  // The buttons exclude each other by hand, which lets a second click on the active one switch
  // measuring off. setChecked does not emit triggered, so this does not call itself.
  for (QAction* a : Controls.Messen)
    if (a != button) a->setChecked(false);
  if (!button->isChecked()) {
    m->Stop();
    return;
  }
  auto* combo = Controls.MessenSeries;
  // The list is rebuilt only when no curve is selected yet, as after Off(), which sets Curve to
  // -1.
  if (combo->currentText().isEmpty() || m->Curve < 0) {
    const QSignalBlocker block(combo);
    combo->clear();
    const auto curves = ShownCurves(m->Chart());
    for (const auto& [t, i] : curves) combo->addItem(t);
    if (curves.empty()) {
      // nothing to measure: the mode does not start
      m->Stop();
      return;
    }
    const int keep = m->Curve >= 0 ? combo->findText(m->Chart()->SeriesName(m->Curve)) : -1;
    combo->setCurrentIndex(keep >= 0 ? keep : 0);
    // The fallback takes the series index of the first shown curve, not its row: with series 0
    // hidden and 1 shown, row 0 means Curve 1.
    m->Curve = keep >= 0 ? m->Curve : curves.front().second;
  }
  if (m->Mode == mmAlleKurven && tableDock_ && tableDock_->isHidden()) tableDock_->show();
  m->PrepareTools();
  m->StartMode();
  m->CursorsIntoView();
}

void TQXMeasuringController::PropertyClick() {
  if (TQXMessen* m = Active()) m->ApplyOptions();
}

void TQXMeasuringController::CenterClick() {
  if (TQXMessen* m = Active()) m->CenterCursors();
}

void TQXMeasuringController::Off() {
  TQXMessen* m = Active();
  // A negative Curve counts as already off, so a repeated call does nothing.
  if (!m || m->Curve < 0) return;
  m->Curve = -1;
  m->PrepareTools();
  m->Reset();
  m->Stop();
  for (QAction* a : Controls.Messen) a->setChecked(false);
}

void TQXMeasuringController::Refresh() {
  if (TQXMessen* m = Active()) m->SyncButtons();
}
