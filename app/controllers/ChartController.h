#pragma once
// The main chart of the shown data set: redraws, axis reduction, chart templates and editors, the
// curve list, the compare chart, the markers and the analysis windows. Works on the widgets of an
// IChartWindow; runs the data-set update and the display routine with the owners of their steps.
#include "ChartWindow.h"
#include "DatasetDisplay.h"
#include "DeviceChangeRoles.h"
#include "QXMainHooks.h"
#include "ReceiveHooks.h"
#include "RecordingFiles.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <map>
#include <memory>
#include <string>

class IDataSetToolbox;
class TQXLogMemoryStream;
class TQXSession;
struct TQXChartLook;
class QMenu;
class QToolBar;
class TForm_Analyse;
class TForm_RuntimeCalc;
class TKurveSettingsForm;
class TQXDisplayChart;
class TQXMarkers;

// The receive path's chart role (the records of the shown data set and its stored chart), the
// window's chart steps and those of a device change, of the recording files and of the data-set
// update and the display routine.
class TQXChartController : public QObject,
                           public IReceiveChart,
                           public TWindowChartHooks,
                           public IDeviceChartSteps,
                           public IDataSetChartSteps,
                           public IRecordingChartSteps {
  // The texts keep the program's dictionary context.
  Q_DECLARE_TR_FUNCTIONS(TQXApp)

 public:
  TQXChartController(TQXSession& session, IChartWindow& window, QObject* parent = nullptr);
  ~TQXChartController() override;

  // ---- axis reduction and refresh
  // The window's button; without a window the setting.
  bool YAxisReduceDown() override;
  void SetYAxisReduceButton(bool down) override;
  void PlaceQXAxisReduceY(int channel) override;
  void Grafik_YAxisReduceClick() override;
  int ChartRefreshReduction() override;
  // The chart template of the current device for a channel (0-based); empty: none may exist.
  std::string ChartTemplateFile(int channel);

  // ---- the shown data set
  // Full redraw of the shown data set (chart and table) and the records added since.
  void GrafikNeuanzeige() override;
  // The value table follows the shown data set with the chart.
  void TabelleUpdate() override;
  void ShowNewRecords(int channel) override;
  void CreateNewChartSeries(int mode = 0) override;
  // Clears or rebuilds the main chart for a channel with the chart layer's series builder.
  void GrafikClear(int channel, bool rebuild) override;
  void Add3DPoint(double x, double y, double z, int colour) override;
  void SetDefaultChartLook() override;
  // Redraws the data set in display: from its stored chart, or replayed into the chart as built.
  void Grafik_ChartUpdate();
  // Bottom-axis labels of the main chart: the shown data set's date-time format and reference
  // time (now when it has none), or the device's format and now without a shown data set.
  void SetXAxisTimePattern();
  // Re-reads the display settings of the device's INI image (Telemask, CSV import).
  void LoadGeraeteMemIni() override;
  // Toolboxes that show options kept in data sets; those whose descriptor gives a redraw order
  // read them back after every redraw.
  void RegisterDataSetToolbox(const std::string& className, IDataSetToolbox* toolbox);
  void ToolboxenLeseVomDatensatz();
  // Index of the data set shown for a channel (0..9), or for the current channel; -1: none.
  int Get_DataSetIndex_InDisplay(int channel);
  int Get_DataSetIndex_InDisplay();
  // After every view change of the main chart; after a change of its points (data tools).
  // Splits the stream's new records into data sets, each step asked of its owner (Roles()).
  void DatensatzUpdate(TQXLogMemoryStream& stream) override;
  // The owners of the steps of the data-set update and the display routine: this controller for
  // the chart; the toolbox windows, the window (once attached) and the live outputs as the
  // program wires them.
  TDataSetRoles& Roles() { return roles_; }
  void TeeView_SetModified(bool on);
  void TeeData_SetModified(bool on);
  // Comment and axis reduction always; the chart when its view changed, with its points while
  // DataChanged is set.
  void SaveShownChartToDataSet() override;
  // A recording opened: the kept template and the X axis flow are released (it is shown whole).
  void ReleaseChartTemplateKeep() override;
  void ReleaseXAxisFlow() override;
  void CheckAxisWidth() override;
  void RepaintChart() override;
  void SetChartAutoRepaint(bool on) override;
  // The chart of the page shown for chart commands: main chart (page 0); null on other pages.
  TQXChart* ShownChart();

  // ---- chart templates and editors
  // "Grafikvorlage speichern": the template of the device and channel (asks before replacing).
  void SaveGrafikTemplate();
  // "Grafikvorlage Speichern unter...", "Grafikvorlage laden...".
  void Tools_ChartTemplateSpeichernUnterClick();
  void Tools_ChartTemplateLadenClick();
  // Applies a template file to the main chart; an unreadable file is refused by name.
  bool LoadChartTemplate(const std::string& file);
  // "Grafikeditor (erweitert)" (after a warning), "Überschrift anpassen...", "Datensatz neu berechnen".
  void ButtonChartEditorClick();
  void Grafik_TitelChangeClick();
  void dxBarButtonDatensatzNeuBerechnenClick();
  // The chart menu's template and editor entries, the toolbar's "Vorlage", and the chart's and
  // the curve list's events.
  void BuildChartMenus(QMenu* grafik, QToolBar* bar);

  // ---- curve list and compare chart
  // The curve list follows the chart of the page.
  void BindChartListBox(int page) override;
  void ChartListBoxChangeColor(int series);
  void ChartListBoxChangeActive(int series, bool on);
  void ChartListBoxDblClickSeries(int series);
  // "Übertrage in Kurvenvergleich" copies curve `series` of the main chart (settings and points,
  // on the compare chart's left axis, the title followed by " - " and the shown data set's name)
  // and gives its index there, -1 when there is no such curve; "Kurve Löschen (Vergleich)"
  // removes curve `series` of the compare chart and ends its measuring.
  int Kurve_InKurvenvergleich(int series);
  void Kurve_InKurvenvergleichLoeschen(int series);

  // ---- markers and analysis windows
  // The marker panel and the analysis entries of the tools menu.
  void AttachMarkersAndAnalysis(QMenu* tools);
  TQXMarkers* Markers() const;
  void FindAnnotations() override;
  void DeleteAnnotations() override;
  void SetAnnoPos() override;
  int FillAnnoArray();
  // Around a full redraw of the shown data set: its markers are freed before; after it the
  // restored markers are listed, anchored and placed (scaled once by the stored chart size).
  void MarkersBeforeRedraw();
  void MarkersAfterRedraw();
  // The main chart was built anew (template markers listed, old anchors dropped).
  void MarkersChartRebuilt();
  // The curve settings window: made at start-up, shown for the curve list's selected curve.
  void CreateKurveSettings();
  TKurveSettingsForm* KurveSettings() const;
  void ShowKurveSettings(int tabIndex);
  // "X-Y Darstellung", "Laufzeitberechnung": made on first use, shown modelessly.
  TForm_Analyse* XYAnalyse();
  TForm_RuntimeCalc* RuntimeCalc();
  void Tools_XYAnalyseClick();
  void Tools_RunTimeCalcClick();

 private:
  void PlaceAxesOfCurrentChannel(TQXChart& chart);

  TQXSession& session_;
  IChartWindow& win_;
  TDataSetRoles roles_;
  std::unique_ptr<TQXDisplayChart> chartDisplay_;
  std::map<std::string, IDataSetToolbox*> dataSetToolboxes_;
  // The data set whose look the chart shows (drawn last; none after a rebuild).
  const TQXLogMemoryStream* lookStream_ = nullptr;
  int lookSet_ = -1;
  // The look of the chart as last rebuilt (default look and chart template): what another data
  // set without a stored chart starts from.
  std::unique_ptr<TQXChartLook> freshLook_;
  QPointer<TQXMarkers> markers_;
  QPointer<TKurveSettingsForm> kurveSettings_;
  QPointer<TForm_Analyse> xyAnalyse_;
  QPointer<TForm_RuntimeCalc> runtimeCalc_;
};
