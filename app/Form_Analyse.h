#pragma once
// "X-Y Darstellung": one curve of the main chart plotted against another.
#include <QPointer>
#include <QWidget>

class QComboBox;
class QCustomPlot;
class QCPGraph;
class QPushButton;
class QRadioButton;
class TQXChart;

class TForm_Analyse : public QWidget {
  Q_OBJECT
 public:
  TForm_Analyse(TQXChart& mainChart, QWidget* parent = nullptr);
  ~TForm_Analyse() override;

  QComboBox* ComboX = nullptr;
  QComboBox* ComboY = nullptr;
  QPushButton* CheckButton = nullptr;
  QPushButton* DrawButton = nullptr;
  QRadioButton* Line = nullptr;
  QRadioButton* Dots = nullptr;
  QCustomPlot* AnalyseChart = nullptr;
  QCPGraph* AnalyseSeries = nullptr;

  // Both choices refilled with the value-axis titles of the main chart's curves that have points.
  void CheckButtonClick();
  void ComboXChange();
  void ComboYChange();
  // Plots the chosen curves; refuses without two curves of the main chart chosen.
  void DrawButtonClick();
  // Solid line with "Line", dotted with "Dots".
  void LineClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  // The first curve whose value axis carries the title; -1 for none.
  int CurveByAxisTitle(const QString& title) const;
  QPointer<TQXChart> main_;
};
