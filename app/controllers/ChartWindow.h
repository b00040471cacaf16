#pragma once
// The window the chart and output controllers work in: its chart widgets and the few calls they
// make into it. Every widget may be null (no window yet, or one without that widget).
#include "Types.h"

#include <string>

class QAction;
class QComboBox;
class QMainWindow;
class TQXChart;
class TQXChart3D;
class TQXCurveList;
class TQXValueTable;

class IChartWindow {
 public:
  virtual ~IChartWindow() = default;
  // Parent of dialogs and of the marker panel.
  virtual QMainWindow* Window() { return nullptr; }
  virtual TQXChart* MainChart() { return nullptr; }
  virtual TQXChart* CompareChart() { return nullptr; }
  virtual TQXChart3D* MainChart3D() { return nullptr; }
  virtual TQXCurveList* CurveList() { return nullptr; }
  virtual TQXValueTable* Table() { return nullptr; }
  // "Datensatz umschalten".
  virtual QComboBox* DataSetCombo() { return nullptr; }
  // "Achsenanzahl reduzieren", "Grafikvorlage beibehalten" (checkable), "Chart Refresh Reduction".
  virtual QAction* YAxisReduceButton() { return nullptr; }
  virtual QAction* KeepTemplateButton() { return nullptr; }
  // "X Achse fließend" (checkable).
  virtual QAction* XAxisFlowButton() { return nullptr; }
  virtual QComboBox* RefreshReductionCombo() { return nullptr; }
  virtual std::string TemplatesDir() { return {}; }
  // The chart of the page shown (null on pages without one); the chart of a page by its index.
  virtual TQXChart* PageChart() { return nullptr; }
  virtual TQXChart* ChartOfPage(int) { return nullptr; }
  virtual int PageIndex() { return 0; }
  virtual void ShowTablePage() {}
  virtual bool XAxisFlow(double&) { return false; }
  virtual void SetXAxisFlow(bool) {}
  // The data-set comment editor: its text as stored bytes, whether the user changed it since it
  // was filled, and filling it with a data set's comment (empty bytes: cleared).
  virtual Bytes DatasetComment() { return {}; }
  virtual bool DatasetCommentEdited() { return false; }
  virtual void ShowDatasetComment(const Bytes&) {}
  // The chart was cleared: the value label reads "letzte Werte ..." again; when it is rebuilt for a
  // channel, the live grid and the cell bars are emptied too.
  virtual void ChartCleared(bool rebuilt) {}
  virtual void SwitchDisplaysToChannel(int) {}
  virtual void SetTableToChannel(int) {}
  // Measuring: curve `series` of `chart` was hidden (its measuring ends); a curve of the compare
  // chart was removed (the compare measuring starts over).
  virtual void CurveHidden(TQXChart&, int) {}
  virtual void CompareCurveRemoved() {}
  virtual std::string VersionText() { return {}; }
};
