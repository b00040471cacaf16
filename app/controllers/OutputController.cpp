// TQXOutputController: the chart's outputs with their banner (clipboard, image files, e-mail,
// printing and preview), the value table's export files, printing and clipboard copy, the KML
// track, and the system and printer information of the log.
#include "OutputController.h"

#include "DateTime.h"
#include "DeviceUtils.h"
#include "Session.h"
#include "GPS_TChart_To_KML.h"
#include "HostServices.h"
#include "IniFile.h"
#include "Log.h"
#include "LogStream.h"
#include "Messages.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "platform/NumberField.h"
#include "platform/QXChart.h"
#include "platform/QtText.h"
#include "QxVersion.h"
#include "platform/Retranslate.h"
#include "SysInfo.h"
#include "SysUtils.h"
#include "platform/ValueTable.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <fmt/format.h>

#include <exception>
#include <filesystem>
#include <map>
#include <typeinfo>

namespace {

// The table's default title (HTML page, XLS sheet) in the active language; a title the user
// typed stays as it is.
const char* const kTableTitle = QT_TRANSLATE_NOOP("TableExport", "Quorvix Tabelle");
// kXlsSheetName serves as the stored mark for "default title" and is translated only when shown.
// Any other title passes through unchanged.
std::string ShownTableTitle(const std::string& title) {
  return title == kXlsSheetName ? S(QCoreApplication::translate("TableExport", kTableTitle)) : title;
}
// The way back from ShownTableTitle: a default title left untouched in the dialog is stored as
// kXlsSheetName again, not as its translation, so it still follows a later change of language.
std::string StoredTableTitle(const std::string& shown) {
  return shown == ShownTableTitle(kXlsSheetName) ? std::string(kXlsSheetName) : shown;
}

// The value table as the writers read it: row 0 the header.
class TValueTableSource : public ITableSource {
 public:
  // Keeps a reference and copies no cells, so the model must outlive the source and should not
  // change while a writer reads it.
  explicit TValueTableSource(const TQXValueTableModel& m) : m_(m) {}
  // One more than the data rows because of the header: 10 data rows give 11, and a table without
  // data still has 1.
  int RowCount() const override { return m_.DataRowCount() + 1; }
  int ColCount() const override { return m_.ColCount(); }
  std::string Cell(int col, int row) const override { return m_.CellText(col, row); }

 private:
  const TQXValueTableModel& m_;
};

// One table export. Button is both the object name of the menu entry and the key by which
// Datei_TabelleSpeichern finds the format; Ext is both the default file extension and the choice
// of the writer.
struct TExportFormat {
  const char* Button;
  const char* Caption;
  const char* Filter;
  const char* Ext;
};

// The order here is the order in both menus. The texts are only marked for translation and are
// translated where they are used. A further format also needs its own branch in
// Datei_TabelleSpeichern, since an extension not tested there ends up at the RTF writer.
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
  // Remembers the value found instead of assuming false, so a guard inside another one leaves the
  // flag set for the outer one.
  explicit TAnzeigeUnterdrueckenGuard(TQXState& state) : state_(state), prev_(state.AnzeigeUnterdruecken) {
    state_.AnzeigeUnterdruecken = true;
  }
  ~TAnzeigeUnterdrueckenGuard() { state_.AnzeigeUnterdruecken = prev_; }
  // A copy would write the old value back a second time, possibly while the export is still
  // running.
  TAnzeigeUnterdrueckenGuard(const TAnzeigeUnterdrueckenGuard&) = delete;
  TAnzeigeUnterdrueckenGuard& operator=(const TAnzeigeUnterdrueckenGuard&) = delete;

 private:
  TQXState& state_;
  bool prev_;
};

}  // namespace

namespace {
// The banner must fit into the top margin made for it: 18 of 20 leaves 2 free above the plot.
// Raising the height calls for raising kBannerTopMargin too.
constexpr int kBannerHeight = 18;
constexpr int kBannerTopMargin = 20;
constexpr int kNormalTopMargin = 4;
}  // namespace

// Only references are kept: the session and the window must outlive the controller. Widgets are
// asked of the window on each use, as they may be null.
TQXOutputController::TQXOutputController(TQXSession& session, IChartWindow& window, QObject* parent)
    : QObject(parent), session_(session), win_(window) {}

TQXOutputController::~TQXOutputController() = default;

// ---- menus

void TQXOutputController::AddKmlEntry(QMenu* datei, QAction* after) {
  if (!datei) return;
  // The entry belongs to the window when there is one, otherwise to the menu, and is deleted with
  // that owner.
  QObject* owner = win_.Window() ? static_cast<QObject*>(win_.Window()) : datei;
  kmlAction_ = TrText(new QAction(owner), "TQXApp", QT_TRANSLATE_NOOP("TQXApp", "Google Earth Export (KML)"));
  kmlAction_->setObjectName("Datei_ExportToKML");
  TQXDevice* dev = session_.Device();
  // Start state from the device known now; without a device the entry is disabled.
  // SetDeviceMenuStates adjusts it afterwards.
  kmlAction_->setEnabled(dev && dev->Constants.HasGPSData);
  const QList<QAction*> items = datei->actions();
  const qsizetype at = after ? items.indexOf(after) : -1;
  // Inserting before a null action appends. With `after` at position 2 of 5 the entry goes before
  // items[3]; when `after` is the last one, null or not in the menu, it goes to the end.
  datei->insertAction(at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr, kmlAction_);
  connect(kmlAction_, &QAction::triggered, this, [this] { Datei_ExportToKMLClick(); });
}

void TQXOutputController::SetDeviceMenuStates(bool, bool gpsData, bool) {
  // Of the three states only the GPS one matters here. The entry may not exist, as AddKmlEntry
  // returns early without a file menu.
  if (kmlAction_) kmlAction_->setEnabled(gpsData);
}

namespace {
// Makes one entry and inserts it before `before`, or at the end when that is null. The menu owns
// the action, while the receiver is the context of the connection: once the controller is gone,
// the entry no longer calls into it.
QAction* AddEntry(QObject* receiver, QWidget* menu, QAction* before, const char* text, const char* name,
                  std::function<void()> run) {
  auto* a = TrText(new QAction(menu), "TQXApp", text);
  a->setObjectName(name);
  QObject::connect(a, &QAction::triggered, receiver, std::move(run));
  menu->insertAction(before, a);
  return a;
}
}  // namespace

void TQXOutputController::AddFileMenuEntries(QMenu* datei, QAction* before) {
  if (!datei) return;
  // An action that is not in this menu is no valid position, so the entries are appended instead.
  // All of them go before the same action and therefore appear in the order of the calls below.
  if (before && !datei->actions().contains(before)) before = nullptr;
  AddEntry(this, datei, before, QT_TRANSLATE_NOOP("TQXApp", "Grafik Exportieren ..."), "Datei_GrafikExport",
           [this] { Datei_GrafikExportClick(); });
  AddEntry(this, datei, before, QT_TRANSLATE_NOOP("TQXApp", "Grafik als EMail senden ..."), "Datei_GrafikAlsEmail",
           [this] { Datei_GrafikAlsEmailClick(); });
  AddEntry(this, datei, before, QT_TRANSLATE_NOOP("TQXApp", "Grafik drucken"), "Datei_GrafikDrucken",
           [this] { Datei_GrafikDruckenClick(); });
  AddEntry(this, datei, before, QT_TRANSLATE_NOOP("TQXApp", "Grafik Druckvorschau"), "Datei_GrafikDruckenVorschau",
           [this] { Datei_GrafikDruckenVorschauClick(); });
  AddEntry(this, datei, before, QT_TRANSLATE_NOOP("TQXApp", "Tabelle drucken"), "Datei_TabelleDrucken",
           [this] { Datei_TabelleDruckenClick(); });
  AddEntry(this, datei, before, QT_TRANSLATE_NOOP("TQXApp", "Tabelle Druckvorschau"), "Datei_TabelleDruckvorschau",
           [this] { Datei_TabelleDruckvorschauClick(); });
  AddEntry(this, datei, before, QT_TRANSLATE_NOOP("TQXApp", "Tabellendruck"), "Datei_TabelleDruckEinrichten",
           [this] { Datei_TabelleDruckEinrichtenClick(); });
  AddEntry(this, datei, before, QT_TRANSLATE_NOOP("TQXApp", "Tabelle in Zwischenablage"), "dxBarButton21",
           [this] { dxBarButton21Click(); });
  // Closes the block against the entries that follow; without `before` it becomes the last item of
  // the menu.
  datei->insertSeparator(before);
}

void TQXOutputController::AddChartMenuEntries(QMenu* grafik) {
  if (!grafik) return;
  grafik->addSeparator();
  // Copying takes the chart of the page shown, whereas the print entry below is bound to the main
  // chart whatever page is open.
  AddEntry(this, grafik, nullptr, QT_TRANSLATE_NOOP("TQXApp", "Grafik kopieren"), "Grafik_Kopieren",
           [this] { Grafik_KopierenClick(); });
  AddEntry(this, grafik, nullptr, QT_TRANSLATE_NOOP("TQXApp", "Drucken"), "Grafik_Drucken", [this] { Grafik_DruckenClick(); });
}

void TQXOutputController::BuildTableExportMenus(QMenu* datei) {
  QMenu* exportMenu = nullptr;
  // Menu and table are independent: either may be missing, and the formats are then offered only
  // in the other one.
  if (datei) {
    exportMenu = new QMenu(datei);
    RetranslateOf(exportMenu)->Add([exportMenu] { exportMenu->setTitle(QCoreApplication::translate("TForm1", "Export")); });
    exportMenu->setObjectName("Datei_Export");
    const QList<QAction*> items = datei->actions();
    const qsizetype at = kmlAction_ ? items.indexOf(kmlAction_.data()) : -1;
    // The submenu goes directly behind the KML entry, which works only if AddKmlEntry ran before
    // on the same menu. Otherwise it is appended.
    datei->insertMenu(at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr, exportMenu);
  }
  TQXValueTable* table = win_.Table();
  if (table) {
    // With this policy Qt builds the context menu from the table's own actions, so the order of
    // the addAction calls is the order the user sees.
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
    // The click handlers take their own copy of the name. The text functions may keep a reference
    // to f, because it refers to an element of the static kFormats and not to a loop copy.
    const std::string button = f.Button;
    if (exportMenu) {
      QAction* a = exportMenu->addAction(QString());
      RetranslateOf(exportMenu)->Add([a, &f] { a->setText(QCoreApplication::translate("TForm1", f.Caption)); });
      a->setObjectName(f.Button);
      connect(a, &QAction::triggered, this, [this, button] { Datei_TabelleSpeichern(button); });
    }
    if (table) {
      auto* a = new QAction(table);
      RetranslateOf(table)->Add([a, &f] { a->setText(QCoreApplication::translate("TForm1", f.Caption)); });
      // The prefix keeps the object names of the context menu apart from those of the export menu,
      // so a search by name finds exactly one action.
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
    // Called after the loop over the formats, which puts this entry last in the submenu as well as
    // in the context menu.
    owner->addAction(a);
  };
  if (exportMenu) settingsEntry(exportMenu, "Tabelle_HTMLExportSettings");
  if (table) settingsEntry(table, "Popup_Tabelle_HTMLExportSettings");
}

// ---- banner

std::string TQXOutputController::ExportBannerText() {
  // The homepage always comes first; each part switched on in the settings follows after a "   |
  // ". With date and file name on and the time off, the text is homepage, date, file name.
  const ProgramSettings& g = session_.Settings();
  // Read once, so that date and time belong to the same moment even around midnight.
  const TDateTime now = HostNow();
  std::string text = kQxHomepage;
  if (g.CheckBox_GrafikExport_Datum)
    text += "   |   " + S(tr("Datum : ")) + FormatDateTime(FormatSettings().ShortDateFormat, now);
  if (g.CheckBox_GrafikExport_Uhrzeit)
    text += "   |   " + S(tr("Zeit : ")) + FormatDateTime(FormatSettings().LongTimeFormat, now);
  if (g.CheckBox_GrafikExport_Dateiname) {
    TQXDevice* dev = session_.Device();
    const TQXLogMemoryStream* s = dev ? session_.Stream(dev->CurrentChannel) : nullptr;
    // The name comes from the current channel of the current device. Without a device, a stream or
    // a file name the part is left out together with its separator. Without the full path
    // "/daten/reihe/lauf.dat" is shortened to "lauf.dat".
    if (s && !s->Info.FileName.empty())
      text += "   |   " + (g.CheckBox_GrafikExport_FullPath ? s->Info.FileName
                                                            : std::filesystem::path(s->Info.FileName).filename().string());
  }
  return text;
}

// Puts the banner into the chart itself, so every way of rendering it shows the banner. Each call
// needs a PostExport afterwards; WithBanner takes care of that pair.
void TQXOutputController::PreExport(TQXChart& chart) {
  PostExport(chart);  // never two banners
  TQXToolSettings t;
  t.Tag = kToolTagBanner;
  t.Kind = TQXToolKind::Annotation;
  t.Name = "Banner";
  t.Text = ExportBannerText();
  // Starting one to the left and being 4 wider than the chart puts the side edges outside the
  // picture: at a width of 800 the banner runs from -1 to 803.
  t.Left = -1;
  t.Top = 0;
  t.Width = chart.width() + 4;
  t.Height = kBannerHeight;
  chart.AddTool(t);
  chart.SetTopMargin(kBannerTopMargin);
}

// Looks the banner up again after each removal instead of keeping an index, and does no harm when
// there is none. The top margin is set to the fixed normal value, not to one remembered by
// PreExport.
void TQXOutputController::PostExport(TQXChart& chart) {
  // Exactly the banner: other annotations (markers, the measuring label) stay.
  for (int i = chart.FindTool(kToolTagBanner); i >= 0; i = chart.FindTool(kToolTagBanner)) chart.RemoveTool(i);
  chart.SetTopMargin(kNormalTopMargin);
}

// Runs one output with the banner in the chart and hands back its result. The output has to finish
// inside the call, as the banner is gone when this returns; work put off until later would draw
// the chart without it.
bool TQXOutputController::WithBanner(TQXChart& chart, const std::function<bool()>& output) {
  PreExport(chart);
  bool ok = false;
  // An exception from the output is passed on, but only after the banner was taken out; otherwise
  // it would stay in the chart on screen.
  try {
    ok = output();
  } catch (...) {
    PostExport(chart);
    throw;
  }
  PostExport(chart);
  return ok;
}

// ---- chart outputs

void TQXOutputController::Grafik_KopierenClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Grafik_KopierenClick");
  TQXChart* chart = win_.PageChart();
  if (!chart) return;
  // The picture has the size of the chart on screen. The result is of no interest here, so the
  // function simply returns true.
  WithBanner(*chart, [chart] {
    QApplication::clipboard()->setPixmap(chart->ChartImage(chart->width(), chart->height()));
    return true;
  });
}

void TQXOutputController::Datei_GrafikExportClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Datei_GrafikExportClick");
  TQXChart* chart = win_.PageChart();
  if (!chart) return;
  std::string file = Host().ChooseSaveFile(
      S(tr("Grafik Exportieren ...")), ExportFolder ? ExportFolder() : std::string(),
      S(tr("PNG-Bild") + "|*.png|" + tr("JPEG-Bild") + "|*.jpg;*.jpeg|" + tr("BMP-Bild") + "|*.bmp"), "");
  // An empty name means that the dialog was cancelled.
  if (file.empty()) return;
  QString suffix = QFileInfo(Q(file)).suffix().toLower();
  // The ending decides the format, in upper or lower case. An unknown one is kept as part of the
  // name: "kurve.v2" becomes "kurve.v2.png", while "KURVE.JPG" stays as typed and is written as
  // JPEG.
  if (suffix != "png" && suffix != "jpg" && suffix != "jpeg" && suffix != "bmp") {
    file += ".png";
    suffix = "png";
  }
  // Taken only now, since the name may just have received its ending; the writers and the message
  // below both use this path.
  const QString path = Q(file);
  const bool ok = WithBanner(*chart, [&] {
    const int w = chart->width(), h = chart->height();
    if (suffix == "png") return chart->SavePng(path, w, h);
    if (suffix == "bmp") return chart->SaveBmp(path, w, h);
    return chart->SaveJpg(path, w, h);
  });
  if (!ok) {
    SiUseractions->LogError("Grafik Export -> Datei kann nicht geschrieben werden : " + file);
    ShowMessageBox(TMsgKind::Error, S(tr("Datei kann nicht geschrieben werden:\n%1").arg(path)), "Quorvix", mbOK);
  }
}

std::string TQXOutputController::EmailFolder() {
  // The folder is made at the first e-mail and kept in the member, because the mail program may
  // read the attachment long after the click was handled. A failed attempt is not kept, so the
  // next click tries again.
  if (!emailDir_) {
    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/Quorvix-XXXXXX");
    if (!dir->isValid()) return {};
    emailDir_ = std::move(dir);  // owner-only, removed when the program ends
  }
  return S(emailDir_->path());
}

void TQXOutputController::Datei_GrafikAlsEmailClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Datei_GrafikAlsEmailClick");
  TQXChart* chart = win_.PageChart();
  if (!chart) return;
  const std::string folder = EmailFolder();
  if (folder.empty()) {
    SiUseractions->LogError("EMail -> kein temporärer Ordner");
    ShowMessageBox(TMsgKind::Error, S(tr("Es kann kein temporärer Ordner angelegt werden.")), "Quorvix", mbOK);
    return;
  }
  const QString file = Q(folder) + "/Quorvix_Grafik.jpg";
  // The picture must be complete on disk before the mail program is given its name.
  if (!WithBanner(*chart, [&] { return chart->SaveJpg(file, chart->width(), chart->height()); })) {
    ShowMessageBox(TMsgKind::Error, S(tr("Datei kann nicht geschrieben werden:\n%1").arg(file)), "Quorvix", mbOK);
    return;
  }
  const QString subject = tr("Quorvix Grafik im Anhang ...");
  // The arguments go over as a list without a shell, so blanks in the subject or the path need no
  // quoting. True means only that xdg-email was started, not that a mail was written or sent.
  const bool started = StartProcess ? StartProcess("xdg-email", {"--subject", subject, "--attach", file})
                                    : QProcess::startDetached("xdg-email", {"--subject", subject, "--attach", file});
  if (started) return;
  SiUseractions->LogWarning("EMail -> xdg-email nicht gestartet, mailto wird geöffnet");
  // The second way, a mailto address, carries the subject but not the file; hence the message
  // below that names the file to attach by hand.
  QUrl mail("mailto:");
  // The subject is encoded beforehand, "im Anhang" becoming "im%20Anhang", and StrictMode takes
  // the query as already encoded.
  mail.setQuery("subject=" + QString::fromUtf8(QUrl::toPercentEncoding(subject)), QUrl::StrictMode);
  if (OpenUrl) OpenUrl(mail);
  else QDesktopServices::openUrl(mail);
  ShowMessageBox(TMsgKind::Information,
                 S(tr("Bitte hängen Sie diese Datei an die E-Mail an:\n%1").arg(QDir::toNativeSeparators(file))),
                 "Quorvix", mbOK);
}

// Draws the chart on one page. It adds no banner, that is up to the caller, and returns false when
// the printer cannot be started.
bool TQXOutputController::PrintChart(TQXChart& chart, QPrinter& printer) {
  QCPPainter painter;
  if (!painter.begin(&printer)) return false;
  // Both modes are meant for output other than the screen: lines stay vectors, and no pixmaps
  // cached at screen resolution are drawn enlarged on the page.
  painter.setMode(QCPPainter::pmVectorized);
  painter.setMode(QCPPainter::pmNoCaching);
  // The chart at its size on screen, scaled onto the page with its proportions.
  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
  // At least 1 each, since the scale below divides by them.
  const int w = std::max(1, chart.width()), h = std::max(1, chart.height());
  // The smaller factor makes both directions fit: a chart of 800 x 400 on a page of 4000 x 6000
  // gives min(5, 15) = 5 and is drawn 4000 x 2000.
  const double scale = std::min(page.width() / w, page.height() / h);
  painter.scale(scale, scale);
  chart.Render(painter, w, h);
  // Ends the print job before success is reported.
  painter.end();
  return true;
}

namespace {
// The printer dialog or preview of the program; paint draws the pages.
bool RunPrintDialogDefault(QWidget* parent, QPrinter& printer, bool preview, const std::function<void(QPrinter&)>& paint) {
  // The preview asks for its pages again whenever it has to rebuild them, for example after a
  // change of the page format. paint can thus run several times and must leave no traces behind.
  if (preview) {
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QCoreApplication::translate("TQXApp", "Druck Vorschau"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* p) { paint(*p); });
    dialog.exec();
    // Says that the preview was shown, not that anything was printed.
    return true;
  }
  QPrintDialog dialog(&printer, parent);
  // After a cancel paint is not called at all, so the chart is not touched either.
  if (dialog.exec() != QDialog::Accepted) return false;
  paint(printer);
  return true;
}
}  // namespace

bool TQXOutputController::CheckPrinter() {
  // PrinterNames, when set, takes the place of the query to the system.
  const QStringList printers = PrinterNames ? PrinterNames() : QPrinterInfo::availablePrinterNames();
  if (!printers.isEmpty()) return true;
  // The system's print dialog refuses to open without one and says nothing.
  SiUseractions->LogWarning("Drucken -> Es ist kein (Standard-) Drucker vorhanden !");
  ShowMessageBox(TMsgKind::Information, S(tr("Es ist kein Drucker eingerichtet.")), "Quorvix", mbOK);
  return false;
}

bool TQXOutputController::ShowPrintDialog(bool preview, const std::function<void(QPrinter&)>& paint) {
  // Printing stops here without a printer, before Printer() loads the print system. The preview
  // goes on, as it can show its pages without one.
  if (!preview && !CheckPrinter()) return false;
  // The common way of all chart and table prints: RunPrintDialog, when set, replaces the dialogs
  // of Qt, and both work on the one printer of this controller.
  return RunPrintDialog ? RunPrintDialog(Printer(), preview, paint)
                        : RunPrintDialogDefault(win_.Window(), Printer(), preview, paint);
}

void TQXOutputController::Datei_GrafikDruckenClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Datei_GrafikDruckenClick");
  TQXChart* chart = win_.PageChart();
  if (!chart) return;
  // The banner is put in and taken out inside paint, hence only once the dialog was accepted. The
  // message comes after WithBanner, when the chart already has its normal look again.
  auto paint = [this, chart](QPrinter& p) {
    if (!WithBanner(*chart, [&] { return PrintChart(*chart, p); }))
      ShowMessageBox(TMsgKind::Error, S(tr("Der Drucker kann nicht gestartet werden.")), "Quorvix", mbOK);
  };
  ShowPrintDialog(false, paint);
}

void TQXOutputController::Datei_GrafikDruckenVorschauClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Datei_GrafikDruckenVorschauClick");
  TQXChart* chart = win_.PageChart();
  if (!chart) return;
  // The banner is added and removed for each rebuild of the preview. The result is not used, so a
  // failure brings no message here.
  auto paint = [this, chart](QPrinter& p) { WithBanner(*chart, [&] { return PrintChart(*chart, p); }); };
  ShowPrintDialog(true, paint);
}

void TQXOutputController::Grafik_DruckenClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Grafik_DruckenClick");
  TQXChart* chart = win_.MainChart();
  if (!chart) return;
  // Unlike Datei_GrafikDruckenClick this prints the main chart whatever page is shown, and without
  // the banner.
  auto paint = [this, chart](QPrinter& p) {
    if (!PrintChart(*chart, p))
      ShowMessageBox(TMsgKind::Error, S(tr("Der Drucker kann nicht gestartet werden.")), "Quorvix", mbOK);
  };
  ShowPrintDialog(false, paint);
}


// ---- printer and system information

void TQXOutputController::LogSystemInformation() {
  const QDateTime now = QDateTime::currentDateTime();
  const std::string exe = S(QCoreApplication::applicationFilePath());
  const QFileInfo exeInfo(QString::fromStdString(exe));
  // The heading is padded to 40 characters, so its 21 characters are followed by 19 blanks and the
  // date starts in column 41.
  SiCommon->LogMessage(fmt::format("{:<40}{} ({})", "Quorvix Debug Logging", S(now.toString("dd.MM.yyyy")),
                                   S(now.toString("HH:mm:ss"))));
  SiCommon->LogMessage("Quorvix Informationen");
  SiCommon->LogMessage("Version              : " + win_.VersionText());
  SiCommon->LogMessage("Compiled Version     : " + S(QCoreApplication::applicationVersion()));
  // The date logged here is the last change of the program file, read from the file system.
  SiCommon->LogMessage("Compiler Datum       : " + S(exeInfo.lastModified().toString("dd.MM.yyyy HH:mm:ss")));
  SiCommon->LogMessage("EXE Größe            : " + std::to_string(exeInfo.size()) + " Bytes");
  SiCommon->LogMessage("Programmverzeichnis  : " + S(exeInfo.absolutePath()));
  if (const QWidget* w = win_.Window())
    SiCommon->LogMessage("Fenstergrösse        : " + std::to_string(w->width()) + " * " + std::to_string(w->height()));
  TSysInfoExtra extra;
  extra.QtVersion = qVersion();
  // Without a primary screen the screen values keep the defaults of TSysInfoExtra.
  if (QScreen* sc = QGuiApplication::primaryScreen()) {
    extra.ScreenWidth = sc->size().width();
    extra.ScreenHeight = sc->size().height();
    extra.ColorDepth = sc->depth();
  }
  for (const std::string& line : GetSystemInfoBlock(extra)) SiCommon->LogMessage(line);
}

void TQXOutputController::LogPrinterInformation() {
  SiCommon->LogMessage("Drucker");
  const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
  // Returns before the default printer is asked for, so the log then holds just the heading and
  // the warning.
  if (printers.isEmpty()) {
    SiCommon->LogWarning("Es ist kein (Standard-) Drucker vorhanden !");
    return;
  }
  SiCommon->LogMessage("Anzahl Drucker       : " + std::to_string(printers.size()));
  SiCommon->LogMessage("Default Drucker      : " + S(QPrinterInfo::defaultPrinterName()));
  for (qsizetype i = 0; i < printers.size(); ++i)
    SiCommon->LogMessage("Druckerliste : " + std::to_string(i + 1) + ") " + S(printers[i].printerName()));
}

// The system's printers are asked for once, when printing first needs the printer: loading the
// print system is costly and the start does without it.
QPrinter& TQXOutputController::Printer() {
  // The log gets the list of printers once, at this first use and before the QPrinter is made.
  if (!printer_) {
    LogPrinterInformation();
    printer_ = std::make_unique<QPrinter>();
  }
  // The same object every time: the printer and the page settings chosen in one dialog are still
  // in force for the next print of a chart or the table.
  return *printer_;
}

void TQXOutputController::PrinterSetup() {
  // Nothing is painted here; the dialog only changes the settings of the shared printer, which
  // later prints start from.
  QPrintDialog dialog(&Printer(), win_.Window());
  dialog.setObjectName("PrinterSetupDialog");
  dialog.exec();
}

// ---- value table

QDialog* TQXOutputController::HTMLExportSettingsDialog() {
  // Builds the dialog without showing it. Running and deleting it is up to the caller, as
  // Tabelle_HTMLExportSettingsClick does.
  auto* dialog = new QDialog(win_.Window(), Qt::Tool);
  dialog->setObjectName("AdvGridHTMLSettingsDialog");
  SetNumberOfProgram(dialog);
  dialog->setWindowTitle(QCoreApplication::translate("TForm1", "HTML Export Einstellungen"));
  auto* form = new QFormLayout;
  // Shows the default title in the active language; the handler at the end turns it back with
  // StoredTableTitle.
  auto* title = new QLineEdit(Q(ShownTableTitle(htmlSettings_.Title)), dialog);
  title->setObjectName("HtmlTitle");
  auto* showTitle = new QCheckBox(QCoreApplication::translate("TForm1", "Titel über der Tabelle"), dialog);
  showTitle->setObjectName("HtmlShowTitle");
  showTitle->setChecked(htmlSettings_.ShowTitle);
  auto spin = [dialog](const char* name, int value) {
    // All three measures share the range 0 to 20 pixels, where 0 is allowed.
    QSpinBox* s = NumberSpin(dialog, 0, 20, value, name);
    s->setSuffix(" px");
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
  // The settings are written only on OK, all at once; Cancel leaves them as they were. The
  // pointers to the fields are copied into the handler and stay valid because the fields belong to
  // the dialog that sends the signal.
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

void TQXOutputController::Tabelle_HTMLExportSettingsClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Tabelle_HTMLExportSettingsClick");
  QDialog* d = HTMLExportSettingsDialog();
  // exec returns after the accepted handler has run, so the fields have been read before the
  // dialog is deleted with them.
  d->exec();
  delete d;
}

void TQXOutputController::ButtonTabelleUpdateClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.ButtonTabelleUpdateClick");
  if (RefreshTable) RefreshTable();
}

// Exports the table in the format of the given menu entry: propose a name, ask for the file, build
// the whole content in memory, then write it. An unknown entry name or a missing table ends it
// without a message.
void TQXOutputController::Datei_TabelleSpeichern(const std::string& buttonName) {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Datei_TabelleSpeichern");
  TQXValueTable* table = win_.Table();
  if (!table) return;
  const TExportFormat* format = nullptr;
  for (const TExportFormat& f : kFormats)
    if (buttonName == f.Button) format = &f;
  if (!format) return;
  win_.ShowTablePage();

  std::string recording;
  TQXDevice* dev = session_.Device();
  // The recording only supplies the proposed file name. Without a device the channel shown counts;
  // without a stream the name stays empty.
  if (TQXLogMemoryStream* s = session_.Stream(dev ? dev->CurrentChannel : session_.State().ShownChannel))
    recording = s->Info.FileName;
  QComboBox* combo = win_.DataSetCombo();
  // The text of the combo goes into the proposal only when it lists at least one data set.
  const bool hasSets = combo && combo->count() > 0;
  const std::string proposal =
      TableExportFileName(recording, hasSets, hasSets ? combo->currentText().toStdString() : std::string());

  const TQXValueTableModel& model = table->Model();
  // Tested before the dialog, so the user is not asked for a file that would have no content.
  if (model.IsEmpty()) {
    ShowMessageBox(TMsgKind::Information, S(tr("Tabelle hat keinen Inhalt!")), "Quorvix", mbOK);
    SiUseractions->LogMessage("Datei_TabelleSpeichern -> Tabelle hat keinen Inhalt!");
    return;
  }

  // Holds until the method ends, thus during the save dialog, which keeps handling events, and
  // while the writers read the model. Each return below gives the flag its old value back.
  TAnzeigeUnterdrueckenGuard guard(session_.State());
  std::string file = Host().ChooseSaveFile(S(QCoreApplication::translate("TForm1", format->Caption)),
                                           ExportFolder ? ExportFolder() : std::string(),
                                           S(QCoreApplication::translate("TForm1", format->Filter)), proposal);
  if (file.empty()) return;
  // Only a dot in the file name itself counts: "/daten/v1.2/werte" gets ".csv" although its folder
  // has a dot, while "werte.alt" is left alone. The format still follows the menu entry, not a
  // typed ending.
  const size_t slash = file.find_last_of("/\\");
  if (file.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos)
    file += std::string(".") + format->Ext;

  const TValueTableSource source(model);
  Bytes data;
  const std::string kind = format->Ext;
  if (kind == "xls") {
    std::error_code ec;
    // The variant with an error code does not throw; a path that cannot be examined counts as not
    // existing, and the question is skipped.
    if (std::filesystem::exists(file, ec) &&
        ShowMessageBox(TMsgKind::Confirmation, S(tr("Die Datei %1 existiert bereits. Überschreiben?").arg(Q(file))), "Quorvix",
                       mbYes | mbNo) != mrYes)
      return;
    try {
      // The sheet takes the default title in the active language; the title from the HTML settings
      // is not used here.
      TXlsResult xls = TableToXls(source, ShownTableTitle(kXlsSheetName), kXlsMaxRows);
      // A cut table is no failure: the user is told, and the file is still written with its first
      // kXlsMaxRows rows.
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
      // Nothing has been written at this point, so a file that already exists under this name
      // keeps its content.
      SiUseractions->LogError(std::string(typeid(e).name()) + " error raised (XLS Export), with message : " + e.what());
      return;
    }
  } else if (kind == "csv") {
    data = TableToCsv(source, ';');
  } else if (kind == "txt") {
    data = TableToText(source);
  } else if (kind == "html") {
    // Works on a copy, so that the translated title does not get into the stored settings, where
    // kXlsSheetName has to remain as the mark of the default.
    THtmlExportSettings html = htmlSettings_;
    html.Title = ShownTableTitle(html.Title);
    data = TableToHtml(source, html);
  } else {
    data = TableToRtf(source);
  }
  // The one place where all five formats reach the disk; the data is complete by now.
  if (!WriteFileAtomic(file, data)) {
    SiUseractions->LogError("Datei_TabelleSpeichern -> Datei kann nicht geschrieben werden : " + file);
    ShowMessageBox(TMsgKind::Error, S(tr("Datei kann nicht geschrieben werden:\n%1").arg(Q(file))), "Quorvix", mbOK);
  }
}

namespace {
// The main chart's series as the KML export reads them.
class TChartTrackSeries : public ITrackSeries {
 public:
  // Made for a single export: the points are copied at first use and not read again, so later
  // changes of the chart would go unnoticed.
  explicit TChartTrackSeries(const TQXChart& chart) : chart_(chart) {}
  int PointCount(int series) const override {
    // An index outside the chart's series, such as -1, counts as an empty series instead of
    // reaching the chart.
    return series >= 0 && series < chart_.SeriesCount() ? static_cast<int>(chart_.PointCount(series)) : 0;
  }
  double PointValue(int series, int i) const override {
    auto& pts = Cached(series);
    // Only the Y value is handed on, and 0 for a point outside the series.
    return i >= 0 && i < static_cast<int>(pts.size()) ? pts[static_cast<size_t>(i)].Y : 0;
  }

 private:
  const std::vector<TQXPoint>& Cached(int series) const {
    auto it = cache_.find(series);
    // Fetches a series as a whole at its first point. Without this each single value would ask the
    // chart for all the points again.
    if (it == cache_.end()) it = cache_.emplace(series, chart_.Points(series)).first;
    return it->second;
  }
  const TQXChart& chart_;
  // Mutable because the reading methods of ITrackSeries are const but fill the cache.
  mutable std::map<int, std::vector<TQXPoint>> cache_;
};
}  // namespace

void TQXOutputController::Datei_ExportToKMLClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Datei_ExportToKMLClick");
  TQXDevice* dev = session_.Device();
  // Asked again here although the menu entry is disabled for such devices, because the method can
  // also be called in other ways.
  if (!dev || !dev->Constants.HasGPSData) {
    ShowMessage(S(tr("No KML export for this device !")));
    return;
  }
  TQXChart* chart = win_.MainChart();
  if (!chart) return;
  // No point is read yet. The cache fills only once the export runs, hence after the save dialog,
  // with the points the chart has by then.
  TChartTrackSeries series(*chart);
  TKML_Export kml;
  kml.Chart = &series;
  // The device lists its GPS series in a fixed order: longitude, latitude, height, speed. Swapping
  // the first two would mirror the track.
  kml.LongitudeIndex = dev->Constants.GPSSeriesIndex[0];
  kml.LatitudeIndex = dev->Constants.GPSSeriesIndex[1];
  kml.HeightIndex = dev->Constants.GPSSeriesIndex[2];
  kml.SpeedIndex = dev->Constants.GPSSeriesIndex[3];
  std::string file =
      Host().ChooseSaveFile(S(tr("Google Earth Export (KML)")), ExportFolder ? ExportFolder() : std::string(),
                            S(tr("Google Earth *.kml|*.kml; *.KML")), "");
  if (file.empty()) return;
  const size_t slash = file.find_last_of("/\\");
  // The same rule as for the tables: the ending is added only when the name after the last slash
  // has no dot.
  if (file.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos) file += ".kml";
  kml.FileName = file;
  if (!kml.Export_KML())
    ShowMessageBox(TMsgKind::Error, S(tr("Datei kann nicht geschrieben werden:\n%1").arg(Q(file))), "Quorvix", mbOK);
}

// ---- table outputs

bool TQXOutputController::PrintTable(QPrinter& printer) {
  TQXValueTable* table = win_.Table();
  if (!table) return false;
  // Printing takes the way over the HTML writer, with the writer's own default settings and not
  // those of the HTML export dialog.
  const Bytes html = TableToHtml(TValueTableSource(table->Model()));
  QTextDocument doc;
  // The length is passed along, so the text need not end with a zero byte.
  doc.setHtml(QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size())));
  // The text document divides the table into pages by itself, following the page settings of the
  // printer.
  doc.print(&printer);
  return true;
}

void TQXOutputController::Datei_TabelleDruckenClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Datei_TabelleDruckenClick");
  // PrintTable asks the window for the table when the pages are drawn, so without a table the
  // dialog still opens but nothing is drawn.
  auto paint = [this](QPrinter& p) { PrintTable(p); };
  ShowPrintDialog(false, paint);
}

void TQXOutputController::Datei_TabelleDruckvorschauClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Datei_TabelleDruckvorschauClick");
  // Each rebuild of the preview converts the table anew and thus shows the rows it has at that
  // moment.
  auto paint = [this](QPrinter& p) { PrintTable(p); };
  ShowPrintDialog(true, paint);
}

void TQXOutputController::Datei_TabelleDruckEinrichtenClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Datei_TabelleDruckEinrichtenClick");
  // Changes the page settings of the shared printer, so they apply to chart prints as well as to
  // the table.
  QPageSetupDialog dialog(&Printer(), win_.Window());
  dialog.setObjectName("TablePrintSettingsDialog");
  dialog.exec();
}

void TQXOutputController::dxBarButton21Click() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.dxBarButton21Click");
  TQXValueTable* table = win_.Table();
  if (!table) return;
  // Row 0 of the source is the header, so the column names are copied along with the data.
  const TValueTableSource rows(table->Model());
  QString text;
  for (int r = 0; r < rows.RowCount(); ++r) {
    for (int c = 0; c < rows.ColCount(); ++c) {
      // Tabs stand between the cells only, while every row, the last one too, ends with a line
      // break: a row of two cells becomes "a", tab, "b", line break.
      if (c) text += '\t';
      text += Q(rows.Cell(c, r));
    }
    text += '\n';
  }
  QApplication::clipboard()->setText(text);
}
