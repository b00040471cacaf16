#pragma once
// The main window as the chart and output controllers see it (no window until one is attached).
// It lives beside the wiring that attaches the window: the controllers know only IChartWindow.
#include "controllers/ChartWindow.h"

#include <QPointer>

class TForm1;

class TQXFormChartWindow : public IChartWindow {
 public:
  void Attach(TForm1* form);

  QMainWindow* Window() override;
  TQXChart* MainChart() override;
  TQXChart* CompareChart() override;
  TQXChart3D* MainChart3D() override;
  TQXCurveList* CurveList() override;
  TQXValueTable* Table() override;
  QComboBox* DataSetCombo() override;
  QAction* YAxisReduceButton() override;
  QAction* KeepTemplateButton() override;
  QAction* XAxisFlowButton() override;
  QComboBox* RefreshReductionCombo() override;
  std::string TemplatesDir() override;
  TQXChart* PageChart() override;
  TQXChart* ChartOfPage(int page) override;
  int PageIndex() override;
  void ShowTablePage() override;
  bool XAxisFlow(double& seconds) override;
  void SetXAxisFlow(bool on) override;
  Bytes DatasetComment() override;
  bool DatasetCommentEdited() override;
  void ShowDatasetComment(const Bytes& rtf) override;
  void ChartCleared(bool rebuilt) override;
  void SwitchDisplaysToChannel(int channel) override;
  void SetTableToChannel(int channel) override;
  void CurveHidden(TQXChart& chart, int series) override;
  void CompareCurveRemoved() override;
  std::string VersionText() override;

 private:
  QPointer<TForm1> form_;
};
