#pragma once
// "X-Y Darstellung": one curve of the main chart plotted against another.
#include <QPointer>
#include <QWidget>

#include <functional>

class QComboBox;
class QCustomPlot;
class QCPGraph;
class QPushButton;
class QRadioButton;
class TQXChart;

class TForm_Analyse : public QWidget {
  Q_OBJECT
 public:
  // curveText names curve i of the main chart for the choices (its name and unit); empty or
  // without an answer, the curve's name.
  using TCurveText = std::function<QString(int curve)>;
  TForm_Analyse(TQXChart& mainChart, TCurveText curveText = {}, QWidget* parent = nullptr);
  ~TForm_Analyse() override;

  QComboBox* ComboX = nullptr;
  QComboBox* ComboY = nullptr;
  QPushButton* CheckButton = nullptr;
  QPushButton* DrawButton = nullptr;
  QRadioButton* Line = nullptr;
  QRadioButton* Dots = nullptr;
  QCustomPlot* AnalyseChart = nullptr;
  QCPGraph* AnalyseSeries = nullptr;

  // Both choices refilled with the main chart's curves that have points, one entry per curve
  // (curves that share a value axis each keep their own entry).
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
  QString CurveText(int curve) const;
  // The curve a choice names; -1 for none, also when the main chart changed since "Check" and the
  // curve at that place is another one now.
  int ChosenCurve(const QComboBox* choice) const;
  QPointer<TQXChart> main_;
  TCurveText curveText_;
};
