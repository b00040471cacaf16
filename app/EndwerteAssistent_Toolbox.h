#pragma once
// "Endwerte Assistent": sets the value axis ends of several curves of the main chart at once,
// the same for every curve or stepping from curve to curve.
#include <QDialog>
#include <QPointer>

#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class TQXChart;

class TEndwerteAssistent_Toolbox : public QDialog {
  Q_OBJECT
 public:
  explicit TEndwerteAssistent_Toolbox(QWidget* parent = nullptr);
  // The chart whose curves are offered (the main chart).
  void SetChart(TQXChart* chart) { chart_ = chart; }
  std::function<void()> ViewChanged;

  void FormShow();
  void Button1Click();  // "Übernehmen"
  void CheckListBox1ClickCheck();
  void WertChange();
  void SetMaxClick();
  void SetMinClick();
  void TypChangeClick();

  QListWidget* CheckListBox1 = nullptr;
  QRadioButton* TypGleich = nullptr;
  QRadioButton* TypInkrementell = nullptr;
  QCheckBox* SetMax = nullptr;
  QDoubleSpinBox* MaxWert = nullptr;
  QDoubleSpinBox* MaxIncrement = nullptr;
  QLabel* MaxIncrementLabel = nullptr;
  QCheckBox* MaxDirection = nullptr;
  QLabel* MaxBereich = nullptr;
  QCheckBox* SetMin = nullptr;
  QDoubleSpinBox* MinWert = nullptr;
  QDoubleSpinBox* MinIncrement = nullptr;
  QLabel* MinIncrementLabel = nullptr;
  QCheckBox* MinDirection = nullptr;
  QLabel* MinBereich = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  std::vector<int> CheckedCurves() const;
  QPointer<TQXChart> chart_;
};
