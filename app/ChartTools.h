#pragma once
// The curve list's menu, the chart editing tools (end-value wizard, data table editor, data
// manipulation) and the X-axis time tool of the main window, with their entries in the chart
// menus. Made once with the chart menus; the windows on first use, then kept.
#include <QObject>
#include <QPointer>

class TForm1;
class TQXDataSet;
class TQXSession;
class TQXChartController;
class TQXCurveMenu;
class TEndwerteAssistent_Toolbox;
class TDatenTabelleEdit_Toolbox;
class TDatenManipulieren_Toolbox;
class TXAchse_ZeitDatum_Toolbox;

class TQXChartTools : public QObject {
  Q_OBJECT
 public:
  // Adds the entries to the window's chart menus and the menu to its curve list; the tools work on
  // the session's current device and its shown channel.
  TQXChartTools(TQXSession& session, TQXChartController& chart, TForm1& form);
  // The tools of a chart controller (null before its chart menus exist).
  static TQXChartTools* Of(const TQXChartController& chart);

  // "Popup_Kurvenauswahl".
  TQXCurveMenu* CurveMenu() const;
  TEndwerteAssistent_Toolbox* EndwerteAssistent();
  TDatenTabelleEdit_Toolbox* DatenTabelleEdit();
  TDatenManipulieren_Toolbox* DatenManipulieren();
  TXAchse_ZeitDatum_Toolbox* XAchseZeitDatum();
  // "Endwerte Assistent..." and "Datentabelle editieren..." (modal), "Daten manipulieren..."
  // (modeless), "Zeitformat der X Achse" (modeless, with the shown data set's or the device's values).
  void Grafik_EndwerteAssistentClick();
  void Grafik_EditDataTableClick();
  void dxBarButton1Click();
  void Grafik_ZeitFormatXAchseClick();

 private:
  // The data set the chart shows on the current device's channel; null when there is none.
  TQXDataSet* ShownDataSet() const;

  TQXSession& session_;
  TQXChartController& chart_;
  QPointer<TForm1> form_;
  QPointer<TQXCurveMenu> curveMenu_;
  QPointer<TEndwerteAssistent_Toolbox> endwerteAssistent_;
  QPointer<TDatenTabelleEdit_Toolbox> datenTabelleEdit_;
  QPointer<TDatenManipulieren_Toolbox> datenManipulieren_;
  QPointer<TXAchse_ZeitDatum_Toolbox> xAchseZeitDatum_;
};
