#pragma once
// The measuring toolbar "Messfunktionen" of a main window and its two measuring objects: one on
// the main chart (values with the curves' units), one on the compare chart (values without).
// Only the chart of the page shown is measured on.
#include "QXMessen.h"

#include "ControllerGuard.h"

#include <QCoreApplication>

#include <functional>
#include <string>

class QDockWidget;
class QMainWindow;
class QTableWidget;
class QToolBar;
class TQXChart;

class TQXMeasuringController {
  // Its texts belong to the main window's dictionary.
  Q_DECLARE_TR_FUNCTIONS(TForm1)

 public:
  enum TChartInUse : int { MainChart = 0, CompareChart = 1, NoChart = -1 };

  // Puts the toolbar on `window`; the results go to `table` (shown in `tableDock` for "all
  // curves", which may be null); unitOf gives the unit of a main-chart curve.
  TQXMeasuringController(QMainWindow& window, QTableWidget* table, QDockWidget* tableDock, TQXChart* mainChart,
                         TQXChart* compareChart, std::function<std::string(int)> unitOf);

  QToolBar* Bar = nullptr;
  TMessenControls Controls;
  TQXMessen* Main = nullptr;
  TQXMessen* Compare = nullptr;

  // The chart measured on from now; the toolbar shows its measuring object.
  void Use(TChartInUse chart) { inUse_ = chart; }
  // The measuring object in use; null while no measured chart is shown.
  TQXMessen* Active() const;

  // Toolbar handlers.
  void ModeClick(QAction* button);
  void SeriesDropDown();
  void SeriesChange();
  void SeriesCloseUp();
  void PropertyClick();
  void CenterClick();
  // Ends measuring (before a chart rebuild, another data set or channel).
  void Off();
  // After a page switch: the buttons show the state of the object in use.
  void Refresh();

 private:
  QDockWidget* tableDock_;
  TChartInUse inUse_ = MainChart;
  TControllerGuard guard_;
};
