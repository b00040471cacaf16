#pragma once
// "Laufzeitberechnung": how long a curve of the visible chart stays at or above a threshold.
#include <QPointer>
#include <QWidget>

#include <functional>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class TQXChart;

class TForm_RuntimeCalc : public QWidget {
  Q_OBJECT
 public:
  // visibleChart: the chart of the page shown (main or compare chart), null on other pages.
  TForm_RuntimeCalc(std::function<TQXChart*()> visibleChart, QWidget* parent = nullptr);
  ~TForm_RuntimeCalc() override;

  QComboBox* Kurve = nullptr;
  QDoubleSpinBox* MinEdit = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* Button1 = nullptr;

  // Forgets the chosen curve and lists the curves of the visible chart.
  void FormShow();
  // The visible chart's curve at the chosen index; the threshold becomes its smallest value.
  void KurveSelect();
  void MinEditChange();
  void Button1Click() { Calculate(); }
  void Calculate();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  std::function<TQXChart*()> visibleChart_;
  QPointer<TQXChart> chart_;
  int curve_ = -1;
  double threshold_ = 0;  // the curve's exact minimum until the user sets a value
};
