#pragma once
// What leaves the program from the chart and the value table: the banner, clipboard, image
// files, e-mail, printing, the table's export files and the KML track. Works on the widgets of
// an IChartWindow.
#include "ChartWindow.h"
#include "DeviceChangeRoles.h"
#include "QXMainHooks.h"
#include "TableExport.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

class QAction;
class TQXSession;
class QDialog;
class QMenu;
class QPrinter;
class QTemporaryDir;
class QUrl;

// The window's output steps: system and printer information, the printer set-up.
class TQXOutputController : public QObject, public TWindowOutputHooks, public IDeviceMenuStates {
  // The texts keep the program's dictionary context.
  Q_DECLARE_TR_FUNCTIONS(TQXApp)

 public:
  TQXOutputController(TQXSession& session, IChartWindow& window, QObject* parent = nullptr);
  ~TQXOutputController() override;

  // "Tabelle aktualisieren" redraws the shown data set through this.
  std::function<void()> RefreshTable;
  // Starts a program without a shell; tests put a fake here.
  std::function<bool(const QString& program, const QStringList& args)> StartProcess;
  // Opens an address with the desktop; tests put a fake here.
  std::function<bool(const QUrl& url)> OpenUrl;
  // Runs a print dialog or preview; false: cancelled. Tests put a fake here.
  std::function<bool(QPrinter& printer, bool preview, const std::function<void(QPrinter&)>& paint)> RunPrintDialog;
  // The printers the system offers; tests put a fake here.
  std::function<QStringList()> PrinterNames;
  // The folder the export dialogs (table, image, KML) start in: the recordings' folder.
  std::function<std::string()> ExportFolder;

  // ---- menus
  // "Google Earth Export (KML)" after `after` in the file menu (at its end without it).
  void AddKmlEntry(QMenu* datei, QAction* after);
  // The export sub-menu after the KML entry, and the table's context menu.
  void BuildTableExportMenus(QMenu* datei);
  // The chart and table outputs of the file menu (before `before`, at its end without it) and
  // of the chart menu.
  void AddFileMenuEntries(QMenu* datei, QAction* before);
  void AddChartMenuEntries(QMenu* grafik);
  QAction* Datei_ExportToKML() const { return kmlAction_; }
  // The KML export enabled for a device with GPS data.
  void SetDeviceMenuStates(bool toolbox, bool gpsData, bool importGeraetedaten) override;

  // ---- chart outputs with their banner
  // Banner text: web address, then date, time and file name as the settings choose.
  std::string ExportBannerText();
  void PreExport(TQXChart& chart);
  void PostExport(TQXChart& chart);
  void Grafik_KopierenClick();
  void Datei_GrafikExportClick();
  void Datei_GrafikAlsEmailClick();
  void Datei_GrafikDruckenClick();
  void Datei_GrafikDruckenVorschauClick();
  // "Drucken" of the chart menu: the main chart without banner.
  void Grafik_DruckenClick();
  // Prints the chart onto the printer's page (no dialog); false when the printer cannot start.
  bool PrintChart(TQXChart& chart, QPrinter& printer);
  // The private folder of the e-mail picture (made on first use, removed with the controller).
  std::string EmailFolder();

  // ---- printer
  QPrinter& Printer();
  void PrinterSetup() override;
  // The print dialog (or preview) over the program's printer, or the fake above. Printing without
  // a printer says so and shows no dialog (the preview needs none).
  bool ShowPrintDialog(bool preview, const std::function<void(QPrinter&)>& paint);
  // False, told to the user, when the system offers no printer.
  bool CheckPrinter();
  void LogSystemInformation() override;

  // ---- value table
  void Datei_TabelleDruckenClick();
  void Datei_TabelleDruckvorschauClick();
  void Datei_TabelleDruckEinrichtenClick();
  bool PrintTable(QPrinter& printer);
  // "Tabelle in Zwischenablage": all cells, tab-separated, one line per row.
  void dxBarButton21Click();
  // "HTML Export Einstellungen": the dialog (OK keeps its values for "Tabelle als HTML...").
  QDialog* HTMLExportSettingsDialog();
  void Tabelle_HTMLExportSettingsClick();
  const THtmlExportSettings& HtmlExportSettings() const { return htmlSettings_; }
  // The five entries of the file menu's "Export" sub-menu and of the table's context menu; the
  // format follows from the entry's name ("Datei_TabelleSpeichernCSV", ...).
  void Datei_TabelleSpeichern(const std::string& buttonName);
  // "Tabelle aktualisieren" of the table's context menu.
  void ButtonTabelleUpdateClick();

  // ---- KML
  // "Google Earth Export (KML)": the track shown in the main chart as a KML file.
  void Datei_ExportToKMLClick();

 private:
  // Runs an output between PreExport and PostExport; the banner goes on every path.
  bool WithBanner(TQXChart& chart, const std::function<bool()>& output);
  void LogPrinterInformation();

  TQXSession& session_;
  IChartWindow& win_;
  QPointer<QAction> kmlAction_;
  std::unique_ptr<QPrinter> printer_;
  THtmlExportSettings htmlSettings_;
  std::unique_ptr<QTemporaryDir> emailDir_;
};
