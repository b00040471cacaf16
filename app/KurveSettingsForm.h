#pragma once
// "Settings": the curve editor (tab "Kruve") and the axis editor of the curve's value axis (tab
// "Achse") for one curve of the curve list's chart. Made once at start-up; shown modally for each
// use; the editors exist only while it is shown. Closing (also with Esc) keeps the edits.
#include <QDialog>
#include <QPointer>

#include <functional>

class QComboBox;
class QTabWidget;
class TQXAxisEditor;
class TQXChart;
class TQXCurveList;
class TQXSeriesEditor;

class TKurveSettingsForm : public QDialog {
  Q_OBJECT
 public:
  explicit TKurveSettingsForm(QWidget* parent = nullptr);
  ~TKurveSettingsForm() override;

  // Run after the window closed: the value axes are laid out again.
  std::function<void()> OnAxesChanged;

  QTabWidget* cxPageControl1 = nullptr;
  // While shown: the curve choice and the two editors.
  QComboBox* Curves = nullptr;
  TQXSeriesEditor* SeriesEditor = nullptr;
  TQXAxisEditor* AxisEditor = nullptr;

  // Shows the editors for the curve selected in the list, on tab 0 ("Kruve") or 1 ("Achse");
  // nothing without a selected curve. Returns when the window was closed.
  void ShowForCurve(int tabIndex, TQXCurveList* list);
  // The axis editor follows the edited curve's value axis.
  void cxPageControl1Change();

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int result) override;

 private:
  // Writes the editors into the chart.
  void ApplySeries();
  void ApplyAxis();
  QPointer<TQXChart> chart_;
  int curve_ = -1;
  int axisCurve_ = -1;  // curve whose axis the axis editor shows
};
