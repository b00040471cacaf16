#pragma once
// "Popup_Kurvenauswahl": the curve list's context menu. It acts on the curve selected in the list
// and on that curve's value axis; opening it (ChartListBoxPopupPopup) shows the curve's state.
#include <QColor>
#include <QMenu>
#include <QPointer>

#include <functional>
#include <map>
#include <optional>
#include <string>

class QActionGroup;
class QDoubleSpinBox;
class QSpinBox;
class TQXChart;
class TQXCurveList;

class TQXCurveMenu : public QMenu {
  Q_OBJECT
 public:
  explicit TQXCurveMenu(TQXCurveList* list, QWidget* parent = nullptr);

  // What the menu leaves to the main window.
  std::function<void()> ViewChanged;       // the shown chart's view changed
  std::function<void()> PlaceAxes;         // value axes placed again (main chart)
  std::function<bool()> OnChartPage;       // page "Grafik" shown
  std::function<bool()> OnComparePage;     // page "Kurvenvergleich" shown
  std::function<void(int)> ToCompare;      // "Übertrage in Kurvenvergleich"
  std::function<void(int)> DeleteCompare;  // "Kurve Löschen (Vergleich)"
  std::function<QColor(const QColor&)> ChooseColor;  // invalid: cancelled
  std::function<void()> EndValueWizard;    // "Endwerte Assistent..."
  std::function<void()> SimpleEditor;      // "Grafikeditor (einfach)"
  std::function<void()> ExtendedEditor;    // "Grafikeditor (erweitert)"
  // "Vorlage": the chart template commands, shown in this sub-menu.
  QMenu* Vorlage = nullptr;

  // The entry of a name ("Kurve_Aktiv", "Kurve_AchsEndwerteMaxAufNull", ...).
  QAction* Entry(const std::string& name) const;
  QDoubleSpinBox* Kurve_AchsEndwerteMaxSpin = nullptr;
  QDoubleSpinBox* Kurve_AchsEndwerteMinSpin = nullptr;
  QSpinBox* Kurve_AchsOffsetMax = nullptr;
  QSpinBox* Kurve_AchsOffsetMin = nullptr;

  // Opening: the entries show the selected curve's state (nothing changes without one).
  void ChartListBoxPopupPopup();
  // Opens at a global position when a curve is selected; false without one.
  bool PopupAt(const QPoint& globalPos);

  // The handlers (also for tests); they act on the list's selected curve.
  void Kurve_AktivClick();
  void Kurve_FarbeClick();
  void Kurve_LinienStaerkeClick(int width);
  void Kurve_GridXClick();
  void Kurve_GridYClick();
  void Kurve_DrawAllPointsClick();
  void Kurve_AchseInvertiertClick();
  void Kurve_AchseLogClick();
  void Kurve_AchsEndwerteAutoClick();
  void Kurve_AchsEndwerteMaxAutoClick();
  void Kurve_AchsEndwerteMinAutoClick();
  void Kurve_AchsEndwerteMaxAufNullClick();
  void Kurve_AchsEndwerteMinAufNullClick();
  void Kurve_AchsEndwerteRundenMaxClick();
  void Kurve_AchsEndwerteRundenMinClick();
  void Kurve_AchsOffsetResetClick();
  void Kurve_AchsWerteFormatClick(int tag);
  void Kurve_AchsPositionClick();

 private:
  void BuildLineEntries();
  void BuildAxisEndEntries();
  void BuildAxisOffsetEntries();
  void BuildAxisFormatEntries();
  void BuildToolEntries();
  TQXChart* Chart() const;
  int Curve() const;
  void Changed();
  void Place();
  QAction* Add(QMenu* menu, const char* text, const char* name, std::function<void()> run, bool checkable = false);
  // What the selected curve's axis holds (nothing without a curve).
  std::optional<double> Held(const std::function<double(int)>& of) const;
  // A number typed into "Max + / -", "Min + / - " of "Achse Endwerte" or "Achse Offset (Pixel)",
  // ended or stepped.
  void ApplyMax(double value);
  void ApplyMin(double value);
  void ApplyOffset(bool max, int value);

  QPointer<TQXCurveList> list_;
  std::map<std::string, QAction*> entries_;
};
