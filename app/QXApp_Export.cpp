// TQXApp: the value table's export to CSV, text, HTML, RTF and XLS files and the table's refresh
// command (the files are made by the writers of TableExport and written atomically), the table's
// printing, page set-up and clipboard copy, and the KML export of the track shown in the main chart.
#include "DeviceUtils.h"
#include "GPS_TChart_To_KML.h"
#include "QtText.h"
#include "HostServices.h"
#include "IniFile.h"
#include "Log.h"
#include "LogStream.h"
#include "Messages.h"
#include "ProgramState.h"
#include "QXChart.h"
#include "QXApp.h"
#include "Retranslate.h"
#include "QXMain.h"
#include "TableExport.h"
#include "ValueTable.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QApplication>
#include <QClipboard>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QCoreApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>

#include <exception>
#include <filesystem>
#include <map>
#include <typeinfo>

namespace {

// The table's default title (HTML page, XLS sheet) in the active language; a title the user
// typed stays as it is.
const char* const kTableTitle = QT_TRANSLATE_NOOP("TableExport", "Quorvix Tabelle");
// The stored value kXlsSheetName stands for "default title" and is translated only for display and
// output, so the title follows a change of language.
std::string ShownTableTitle(const std::string& title) {
  return title == kXlsSheetName ? S(QCoreApplication::translate("TableExport", kTableTitle)) : title;
}
// The way back from ShownTableTitle: an untouched default is stored as kXlsSheetName again, not as
// its translation. Without this, pressing OK once would freeze the title in the language of that
// moment.
std::string StoredTableTitle(const std::string& shown) {
  return shown == ShownTableTitle(kXlsSheetName) ? std::string(kXlsSheetName) : shown;
}

// The value table as the writers read it: row 0 the header.
class TValueTableSource : public ITableSource {
 public:
  // Keeps a reference and copies nothing, so the model has to outlive the source and the cells are
  // read as they are at that time.
  explicit TValueTableSource(const TQXValueTableModel& m) : m_(m) {}
  // The header counts as a row: 3 data rows give 4, numbered 0 to 3.
  int RowCount() const override { return m_.DataRowCount() + 1; }
  int ColCount() const override { return m_.ColCount(); }
  std::string Cell(int col, int row) const override { return m_.CellText(col, row); }

 private:
  const TQXValueTableModel& m_;
};

// One export format. Button is the object name of the menu entry and the key
// Datei_TabelleSpeichern looks up; Ext is the suffix added to a bare name and also selects the
// writer. Caption and Filter hold the untranslated text and are translated where they are used.
struct TExportFormat {
  const char* Button;
  const char* Caption;
  const char* Filter;
  const char* Ext;
};

// The order here is the order in both menus. A new format also needs its own branch in
// Datei_TabelleSpeichern, because the last branch there writes RTF for whatever is left.
constexpr TExportFormat kFormats[] = {
    {"Datei_TabelleSpeichernCSV", QT_TRANSLATE_NOOP("TForm1", "Tabelle als CSV..."),
     QT_TRANSLATE_NOOP("TForm1", "CSV-Datei|*.csv;*.CSV"), "csv"},
    {"Datei_TabelleSpeichernASCII", QT_TRANSLATE_NOOP("TForm1", "Tabelle als ASCII..."),
     QT_TRANSLATE_NOOP("TForm1", "ASCII-Datei|*.txt;*.TXT"), "txt"},
    {"Datei_TabelleSpeichernHTML", QT_TRANSLATE_NOOP("TForm1", "Tabelle als HTML..."),
     QT_TRANSLATE_NOOP("TForm1", "HTML-Datei|*.html;*.HTML"), "html"},
    {"Datei_TabelleSpeichernRTF", QT_TRANSLATE_NOOP("TForm1", "Tabelle als RTF..."),
     QT_TRANSLATE_NOOP("TForm1", "RTF-Datei|*.rtf;*.RTF"), "rtf"},
    {"Datei_TabelleSpeichernXLS", QT_TRANSLATE_NOOP("TForm1", "Tabelle als XLS (Excel)..."),
     QT_TRANSLATE_NOOP("TForm1", "XLS-Datei|*.xls;*.XLS"), "xls"},
};

// Sets AnzeigeUnterdruecken while an export runs and gives it back its value afterwards.
class TAnzeigeUnterdrueckenGuard {
 public:
  // Remembers the earlier value instead of assuming false, so an export started while the flag is
  // already set leaves it set.
  TAnzeigeUnterdrueckenGuard() : prev_(QXState().AnzeigeUnterdruecken) { QXState().AnzeigeUnterdruecken = true; }
  ~TAnzeigeUnterdrueckenGuard() { QXState().AnzeigeUnterdruecken = prev_; }
  // A copy would write the old value back a second time, possibly while the export still runs.
  TAnzeigeUnterdrueckenGuard(const TAnzeigeUnterdrueckenGuard&) = delete;
  TAnzeigeUnterdrueckenGuard& operator=(const TAnzeigeUnterdrueckenGuard&) = delete;

 private:
  bool prev_;
};

}  // namespace

// Fills two menus from kFormats, the submenu in "Datei" and the context menu of the table. Either
// may be missing, and the other is still built.
void TQXApp::BuildTableExportMenus() {
  if (!form_) return;
  QMenu* datei = form_->findChild<QMenu*>("Datei");
  QMenu* exportMenu = nullptr;
  if (datei) {
    exportMenu = new QMenu(datei);
    RetranslateOf(exportMenu)->Add([exportMenu] { exportMenu->setTitle(QCoreApplication::translate("TForm1", "Export")); });
    exportMenu->setObjectName("Datei_Export");
    const QList<QAction*> items = datei->actions();
    // Without a KML entry, or when it is not in this menu, the index is -1 and the submenu goes to
    // the end.
    const qsizetype at = kmlAction_ ? items.indexOf(kmlAction_.data()) : -1;
    // insertMenu places it before the given action: with the KML entry at 4 of 9 entries that is
    // items[5]. If the KML entry is the last one there is no successor, and null appends. The KML
    // entry has to be in the menu before this runs.
    datei->insertMenu(at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr, exportMenu);
  }
  TQXValueTable* table = form_->DatenTabelle;
  if (table) {
    // With this policy Qt shows the table's own actions as its context menu, so the order of the
    // addAction calls is the order on screen.
    table->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* update = new QAction(table);
    RetranslateOf(table)->Add([update] { update->setText(QCoreApplication::translate("TForm1", "Tabelle aktualisieren")); });
    update->setObjectName("Tabelle_Aktualisieren");
    connect(update, &QAction::triggered, this, [this] { ButtonTabelleUpdateClick(); });
    table->addAction(update);
    auto* sep = new QAction(table);
    sep->setSeparator(true);
    table->addAction(sep);
  }
  for (const TExportFormat& f : kFormats) {
    // The handlers get their own copy of the name, as they run long after the loop has ended.
    const std::string button = f.Button;
    if (exportMenu) {
      QAction* a = exportMenu->addAction(QString());
      // Holding f by reference is sound because it points into kFormats, which lasts as long as
      // the program.
      RetranslateOf(exportMenu)->Add([a, &f] { a->setText(QCoreApplication::translate("TForm1", f.Caption)); });
      a->setObjectName(f.Button);
      connect(a, &QAction::triggered, this, [this, button] { Datei_TabelleSpeichern(button); });
    }
    if (table) {
      auto* a = new QAction(table);
      RetranslateOf(table)->Add([a, &f] { a->setText(QCoreApplication::translate("TForm1", f.Caption)); });
      // The prefix keeps the object name apart from that of the entry in "Datei". The handler
      // still passes the name without prefix, since only that one is found in kFormats.
      a->setObjectName(QString("Popup_") + f.Button);
      connect(a, &QAction::triggered, this, [this, button] { Datei_TabelleSpeichern(button); });
      table->addAction(a);
    }
  }
  // "HTML Export Einstellungen" after the formats, in both menus.
  auto settingsEntry = [this](QWidget* owner, const char* name) {
    auto* a = new QAction(owner);
    RetranslateOf(owner)->Add([a] { a->setText(QCoreApplication::translate("TForm1", "HTML Export Einstellungen")); });
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [this] { Tabelle_HTMLExportSettingsClick(); });
    owner->addAction(a);
  };
  if (exportMenu) settingsEntry(exportMenu, "Tabelle_HTMLExportSettings");
  if (table) settingsEntry(table, "Popup_Tabelle_HTMLExportSettings");
}

// Builds the dialog filled from htmlSettings_ but does not show it; the caller runs and deletes
// it. The settings are written only when the dialog is accepted, so a cancel leaves them as they
// were.
QDialog* TQXApp::HTMLExportSettingsDialog() {
  auto* dialog = new QDialog(form_, Qt::Tool);
  dialog->setObjectName("AdvGridHTMLSettingsDialog");
  dialog->setWindowTitle(QCoreApplication::translate("TForm1", "HTML Export Einstellungen"));
  auto* form = new QFormLayout;
  auto* title = new QLineEdit(Q(ShownTableTitle(htmlSettings_.Title)), dialog);
  title->setObjectName("HtmlTitle");
  auto* showTitle = new QCheckBox(QCoreApplication::translate("TForm1", "Titel über der Tabelle"), dialog);
  showTitle->setObjectName("HtmlShowTitle");
  showTitle->setChecked(htmlSettings_.ShowTitle);
  auto spin = [dialog](const char* name, int value) {
    auto* s = new QSpinBox(dialog);
    s->setObjectName(name);
    // The spin box limits the value to this range: a stored 25 would appear as 20, and OK would
    // then store 20.
    s->setRange(0, 20);
    s->setSuffix(" px");
    s->setValue(value);
    return s;
  };
  QSpinBox* border = spin("HtmlBorder", htmlSettings_.Border);
  QSpinBox* spacing = spin("HtmlCellSpacing", htmlSettings_.CellSpacing);
  QSpinBox* padding = spin("HtmlCellPadding", htmlSettings_.CellPadding);
  auto* header = new QCheckBox(QCoreApplication::translate("TForm1", "Erste Zeile als Kopfzeile"), dialog);
  header->setObjectName("HtmlHeaderCells");
  header->setChecked(htmlSettings_.HeaderCells);
  form->addRow(QCoreApplication::translate("TForm1", "Titel"), title);
  form->addRow(QString(), showTitle);
  form->addRow(QCoreApplication::translate("TForm1", "Rahmenbreite"), border);
  form->addRow(QCoreApplication::translate("TForm1", "Zellenabstand"), spacing);
  form->addRow(QCoreApplication::translate("TForm1", "Zellenrand innen"), padding);
  form->addRow(QString(), header);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(dialog);
  layout->addLayout(form);
  layout->addWidget(buttons);
  // The field pointers are captured by value. The fields belong to the dialog, so they still exist
  // when it reports its acceptance.
  connect(dialog, &QDialog::accepted, this, [=, this] {
    htmlSettings_.Title = StoredTableTitle(S(title->text()));
    htmlSettings_.ShowTitle = showTitle->isChecked();
    htmlSettings_.Border = border->value();
    htmlSettings_.CellSpacing = spacing->value();
    htmlSettings_.CellPadding = padding->value();
    htmlSettings_.HeaderCells = header->isChecked();
  });
  return dialog;
}

void TQXApp::Tabelle_HTMLExportSettingsClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Tabelle_HTMLExportSettingsClick");
  QDialog* d = HTMLExportSettingsDialog();
  d->exec();
  // The dialog is a child of the window and would otherwise stay in memory until the window goes,
  // one more for each call.
  delete d;
}

void TQXApp::ButtonTabelleUpdateClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.ButtonTabelleUpdateClick");
  TabelleUpdate();
}

// Finds the format by the entry's name, builds the whole file in memory and writes it in one step
// at the end. Each early return, from an unknown name to a failed XLS conversion, therefore comes
// before the target file is touched.
void TQXApp::Datei_TabelleSpeichern(const std::string& buttonName) {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Datei_TabelleSpeichern");
  if (!form_ || !form_->DatenTabelle) return;
  const TExportFormat* format = nullptr;
  for (const TExportFormat& f : kFormats)
    if (buttonName == f.Button) format = &f;
  if (!format) return;
  // Comes before the check for content and before the file dialog, so the table page is shown even
  // if the export is then given up.
  form_->SwitchView(pgTabelle);
  form_->ResetMenuButtons();

  std::string recording;
  TQXDevice* dev = CurrentDevice();
  // Without a device the channel last shown is used. If there is no stream either, the recording
  // name stays empty for the proposal.
  if (TQXLogMemoryStream* s = ChannelStream(dev ? dev->CurrentChannel : QXState().ShownChannel))
    recording = s->Info.FileName;
  QComboBox* combo = form_->DatensatzCombo;
  // The text of the data set box enters the proposed name only if the box has entries.
  const bool hasSets = combo && combo->count() > 0;
  const std::string proposal =
      TableExportFileName(recording, hasSets, hasSets ? combo->currentText().toStdString() : std::string());

  const TQXValueTableModel& model = form_->DatenTabelle->Model();
  if (model.IsEmpty()) {
    ShowMessageBox(TMsgKind::Information, S(tr("Tabelle hat keinen Inhalt!")), "Quorvix", mbOK);
    SiUseractions->LogMessage("Datei_TabelleSpeichern -> Tabelle hat keinen Inhalt!");
    return;
  }

  // Lives to the end of the function, so the flag is given back on each return below and also when
  // something throws.
  TAnzeigeUnterdrueckenGuard guard;
  std::string file = Host().ChooseSaveFile(S(QCoreApplication::translate("TForm1", format->Caption)), "", S(QCoreApplication::translate("TForm1", format->Filter)), proposal);
  if (file.empty()) return;
  const size_t slash = file.find_last_of("/\\");
  // Looks for a dot only behind the last separator. In "/data/v1.2/log" the separator is at 10 and
  // the search starts at 11, so the dot of the folder does not count and the suffix is added;
  // "log.1" has a dot and stays as it is.
  if (file.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos)
    file += std::string(".") + format->Ext;

  const TValueTableSource source(model);
  Bytes data;
  const std::string kind = format->Ext;
  if (kind == "xls") {
    std::error_code ec;
    // With the error code exists does not throw; if the check fails, the file counts as not there.
    // Any answer but Yes, including closing the box, ends the export.
    if (std::filesystem::exists(file, ec) &&
        ShowMessageBox(TMsgKind::Confirmation, S(tr("Die Datei %1 existiert bereits. Überschreiben?").arg(Q(file))), "Quorvix",
                       mbYes | mbNo) != mrYes)
      return;
    try {
      TXlsResult xls = TableToXls(source, ShownTableTitle(kXlsSheetName), kXlsMaxRows);
      // Only a notice: the shortened table is still saved.
      if (xls.RowsCut) {
        SiUseractions->LogWarning("Datei_TabelleSpeichern -> XLS Export auf " + std::to_string(kXlsMaxRows) +
                                  " Zeilen gekürzt");
        ShowMessageBox(TMsgKind::Information,
                       S(tr("Die Tabelle hat mehr als %1 Zeilen. Die XLS-Datei enthält nur die ersten %1 Zeilen.")
                             .arg(kXlsMaxRows)),
                       "Quorvix", mbOK);
      }
      data = std::move(xls.Data);
    } catch (const std::exception& e) {
      // The error ends in the log, and returning here keeps an existing file as it was.
      SiUseractions->LogError(std::string(typeid(e).name()) + " error raised (XLS Export), with message : " + e.what());
      return;
    }
  } else if (kind == "csv") {
    data = TableToCsv(source, ';');
  } else if (kind == "txt") {
    data = TableToText(source);
  } else if (kind == "html") {
    // Works on a copy, so the translated title goes into the page while htmlSettings_ keeps the
    // stored form.
    THtmlExportSettings html = htmlSettings_;
    html.Title = ShownTableTitle(html.Title);
    data = TableToHtml(source, html);
  } else {
    data = TableToRtf(source);
  }
  // Shared by the formats; only here does the export write to the target.
  if (!WriteFileAtomic(file, data)) {
    SiUseractions->LogError("Datei_TabelleSpeichern -> Datei kann nicht geschrieben werden : " + file);
    ShowMessageBox(TMsgKind::Error, S(tr("Datei kann nicht geschrieben werden:\n%1").arg(Q(file))), "Quorvix", mbOK);
  }
}

namespace {
// The main chart's series as the KML export reads them.
class TChartTrackSeries : public ITrackSeries {
 public:
  // Keeps a reference, so the chart has to outlive this object.
  explicit TChartTrackSeries(const TQXChart& chart) : chart_(chart) {}
  // An index outside the chart's series gives 0 points instead of reaching into the chart.
  int PointCount(int series) const override {
    return series >= 0 && series < chart_.SeriesCount() ? static_cast<int>(chart_.PointCount(series)) : 0;
  }
  // A point index out of range gives 0. The series index is not checked here; PointCount tells
  // whether a series has points.
  double PointValue(int series, int i) const override {
    auto& pts = Cached(series);
    return i >= 0 && i < static_cast<int>(pts.size()) ? pts[static_cast<size_t>(i)].Y : 0;
  }

 private:
  // Fetches the points of a series at the first read and answers later reads from the map, so a
  // long track is not fetched again for each point. The chart's later changes do not show up, so
  // each export makes a new object. References into the map stay valid when further series are
  // added.
  const std::vector<TQXPoint>& Cached(int series) const {
    auto it = cache_.find(series);
    if (it == cache_.end()) it = cache_.emplace(series, chart_.Points(series)).first;
    return it->second;
  }
  const TQXChart& chart_;
  // Mutable because the const read functions fill it.
  mutable std::map<int, std::vector<TQXPoint>> cache_;
};
}  // namespace

// Needs a device with GPS data and the main chart. The device tells which series hold the track,
// and the values come from the chart.
void TQXApp::Datei_ExportToKMLClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Datei_ExportToKMLClick");
  TQXDevice* dev = CurrentDevice();
  if (!dev || !dev->HasGPSData()) {
    ShowMessage(S(tr("No KML export for this device !")));
    return;
  }
  if (!form_ || !form_->MainChart) return;
  TChartTrackSeries series(*form_->MainChart);
  TKML_Export kml;
  // Only a pointer is handed over; series is declared before kml and so outlives it.
  kml.Chart = &series;
  // The argument chooses the quantity: 0 longitude, 1 latitude, 2 height, 3 speed. Longitude comes
  // first, so mixing up 0 and 1 would swap the coordinates.
  kml.LongitudeIndex = dev->GetGPSSeriesIndex(0);
  kml.LatitudeIndex = dev->GetGPSSeriesIndex(1);
  kml.HeightIndex = dev->GetGPSSeriesIndex(2);
  kml.SpeedIndex = dev->GetGPSSeriesIndex(3);
  std::string file = Host().ChooseSaveFile(S(tr("Google Earth Export (KML)")), "",
                                           S(tr("Google Earth *.kml|*.kml; *.KML")), "");
  if (file.empty()) return;
  const size_t slash = file.find_last_of("/\\");
  // Same rule as in the table export: a dot in a folder name does not count as a suffix.
  if (file.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos) file += ".kml";
  kml.FileName = file;
  if (!kml.Export_KML())
    ShowMessageBox(TMsgKind::Error, S(tr("Datei kann nicht geschrieben werden:\n%1").arg(Q(file))), "Quorvix", mbOK);
}

// Each entry is set on its own, and those not built yet are passed over.
void TQXApp::SetDeviceMenuStates(bool toolbox, bool gpsData, bool importGeraetedaten) {
  if (kmlAction_) kmlAction_->setEnabled(gpsData);
  SetToolboxActionState(toolbox);
  if (form_ && form_->Datei_DeviceFileImportieren) form_->Datei_DeviceFileImportieren->setEnabled(importGeraetedaten);
}

// The tool tip follows the current device and not the parameter, so the call has to come after a
// change of device.
void TQXApp::SetToolboxActionState(bool enabled) {
  if (!toolboxAction_) return;
  toolboxAction_->setEnabled(enabled);
  TQXDevice* dev = CurrentDevice();
  const std::string why = dev && dev->HasToolbox() ? dev->ToolboxDisabledReason() : std::string();
  // An empty text removes an old reason; Qt then falls back to the action's own text.
  toolboxAction_->setToolTip(why.empty() ? QString() : Q(TranslateText("ToolboxReason", why)));
}

// ---- table outputs

bool TQXApp::PrintTable(QPrinter& printer) {
  if (!form_ || !form_->DatenTabelle) return false;
  // Called without settings, so the choices made for the HTML export do not affect the print.
  const Bytes html = TableToHtml(TValueTableSource(form_->DatenTabelle->Model()));
  QTextDocument doc;
  doc.setHtml(QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size())));
  // The document lays the table out for the printer's page and breaks it into pages itself.
  doc.print(&printer);
  return true;
}

void TQXApp::Datei_TabelleDruckenClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Datei_TabelleDruckenClick");
  // Without a window or table PrintTable draws nothing, and its result is not used here.
  auto paint = [this](QPrinter& p) { PrintTable(p); };
  ShowPrintDialog(false, paint);
}

void TQXApp::Datei_TabelleDruckvorschauClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Datei_TabelleDruckvorschauClick");
  auto paint = [this](QPrinter& p) { PrintTable(p); };
  ShowPrintDialog(true, paint);
}

void TQXApp::Datei_TabelleDruckEinrichtenClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Datei_TabelleDruckEinrichtenClick");
  // Works on the same Printer() as the print dialogs, so the chosen page set-up also holds for the
  // chart's prints. The dialog writes the choice into the printer itself, which is why the result
  // of exec is not needed.
  QPageSetupDialog dialog(&Printer(), form_);
  dialog.setObjectName("TablePrintSettingsDialog");
  dialog.exec();
}

// Copies the table as plain text, header included, with tabs between cells and a line end after
// each row. Two columns with one data row give "A\tB\n1\t2\n".
void TQXApp::dxBarButton21Click() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.dxBarButton21Click");
  if (!form_ || !form_->DatenTabelle) return;
  const TValueTableSource rows(form_->DatenTabelle->Model());
  QString text;
  for (int r = 0; r < rows.RowCount(); ++r) {
    for (int c = 0; c < rows.ColCount(); ++c) {
      // Goes before each cell but the first, so no row ends in a tab.
      if (c) text += '\t';
      text += Q(rows.Cell(c, r));
    }
    text += '\n';
  }
  QApplication::clipboard()->setText(text);
}
