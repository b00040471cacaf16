#pragma once
// "Chartdaten Manipulation": deletes a time range from all curves, clamps a curve between a minimum
// and a maximum, or replaces a peak of a curve by a straight line. The range is the selection band
// on the main chart, whose edges are dragged with the mouse.
#include <QDialog>
#include <QPointer>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QTabWidget;
class TQXChart;

class TDatenManipulieren_Toolbox : public QDialog {
  Q_OBJECT
 public:
  explicit TDatenManipulieren_Toolbox(QWidget* parent = nullptr);
  void SetChart(TQXChart* chart) { chart_ = chart; }
  std::function<void()> DataChanged;     // the chart data changed
  std::function<void()> PlaceMarkers;    // markers re-placed after a change

  void FormShow();
  void LoeschenAktivierenClick();
  void PeakFilterAktivierenClick();
  void LoeschenStartenClick();
  void MinMaxSelectSelect();
  void MinMaxBegrenzenClick();
  void PeakSelectSelect();
  void PeakFilternClick();

  QTabWidget* Pages = nullptr;
  QCheckBox* LoeschenAktivieren = nullptr;
  QPushButton* LoeschenStarten = nullptr;
  QComboBox* MinMaxSelect = nullptr;
  QDoubleSpinBox* MinEdit = nullptr;
  QDoubleSpinBox* MaxEdit = nullptr;
  QPushButton* MinMaxBegrenzen = nullptr;
  QComboBox* PeakSelect = nullptr;
  QCheckBox* PeakFilterAktivieren = nullptr;
  QPushButton* PeakFiltern = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void SwitchBand(bool on);
  void AfterChange();
  QPointer<TQXChart> chart_;
};
