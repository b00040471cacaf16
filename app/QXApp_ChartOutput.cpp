// TQXApp: the chart's outputs with their banner (clipboard, image files, e-mail, printing and
// preview), and the value table's printing, page set-up and clipboard copy.
#include "QXApp.h"

#include "DateTime.h"
#include "DeviceUtils.h"
#include "HostServices.h"
#include "Log.h"
#include "LogStream.h"
#include "ProgramSettings.h"
#include "QXChart.h"
#include "QXMain.h"
#include "QtText.h"
#include "QxVersion.h"
#include "SysUtils.h"
#include "TableExport.h"
#include "ValueTable.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>

#include <filesystem>

namespace {
constexpr int kBannerHeight = 18;
constexpr int kBannerTopMargin = 20;
constexpr int kNormalTopMargin = 4;

// The value table as the writers read it: row 0 the header.
class TTableRows : public ITableSource {
 public:
  explicit TTableRows(const TQXValueTableModel& m) : m_(m) {}
  int RowCount() const override { return m_.DataRowCount() + 1; }
  int ColCount() const override { return m_.ColCount(); }
  std::string Cell(int col, int row) const override { return m_.CellText(col, row); }

 private:
  const TQXValueTableModel& m_;
};
}  // namespace

// ---- banner

std::string TQXApp::ExportBannerText() {
  const ProgramSettings& g = GlobalSettings();
  const TDateTime now = HostNow();
  std::string text = kQxHomepage;
  if (g.CheckBox_GrafikExport_Datum)
    text += "   |   " + S(tr("Datum : ")) + FormatDateTime(FormatSettings().ShortDateFormat, now);
  if (g.CheckBox_GrafikExport_Uhrzeit)
    text += "   |   " + S(tr("Zeit : ")) + FormatDateTime(FormatSettings().LongTimeFormat, now);
  if (g.CheckBox_GrafikExport_Dateiname) {
    TQXDevice* dev = CurrentDevice();
    const TQXLogMemoryStream* s = dev ? ChannelStream(dev->CurrentChannel) : nullptr;
    if (s && !s->Info.FileName.empty())
      text += "   |   " + (g.CheckBox_GrafikExport_FullPath ? s->Info.FileName
                                                            : std::filesystem::path(s->Info.FileName).filename().string());
  }
  return text;
}

void TQXApp::PreExport(TQXChart& chart) {
  PostExport(chart);  // never two banners
  TQXToolSettings t;
  t.Tag = kToolTagBanner;
  t.Kind = TQXToolKind::Annotation;
  t.Name = "Banner";
  t.Text = ExportBannerText();
  t.Left = -1;
  t.Top = 0;
  t.Width = chart.width() + 4;
  t.Height = kBannerHeight;
  chart.AddTool(t);
  chart.SetTopMargin(kBannerTopMargin);
}

void TQXApp::PostExport(TQXChart& chart) {
  // Exactly the banner: other annotations (markers, the measuring label) stay.
  for (int i = chart.FindTool(kToolTagBanner); i >= 0; i = chart.FindTool(kToolTagBanner)) chart.RemoveTool(i);
  chart.SetTopMargin(kNormalTopMargin);
}

bool TQXApp::WithBanner(TQXChart& chart, const std::function<bool()>& output) {
  PreExport(chart);
  bool ok = false;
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

void TQXApp::Grafik_KopierenClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Grafik_KopierenClick");
  TQXChart* chart = ShownChart();
  if (!chart) return;
  WithBanner(*chart, [chart] {
    QApplication::clipboard()->setPixmap(chart->ChartImage(chart->width(), chart->height()));
    return true;
  });
}

void TQXApp::Datei_GrafikExportClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Datei_GrafikExportClick");
  TQXChart* chart = ShownChart();
  if (!chart) return;
  std::string file = Host().ChooseSaveFile(
      S(tr("Grafik Exportieren ...")), "",
      S(tr("PNG-Bild") + "|*.png|" + tr("JPEG-Bild") + "|*.jpg;*.jpeg|" + tr("BMP-Bild") + "|*.bmp"), "");
  if (file.empty()) return;
  QString suffix = QFileInfo(Q(file)).suffix().toLower();
  if (suffix != "png" && suffix != "jpg" && suffix != "jpeg" && suffix != "bmp") {
    file += ".png";
    suffix = "png";
  }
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

std::string TQXApp::EmailFolder() {
  if (!emailDir_) {
    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/Quorvix-XXXXXX");
    if (!dir->isValid()) return {};
    emailDir_ = std::move(dir);  // owner-only, removed when the program ends
  }
  return S(emailDir_->path());
}

void TQXApp::Datei_GrafikAlsEmailClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Datei_GrafikAlsEmailClick");
  TQXChart* chart = ShownChart();
  if (!chart) return;
  const std::string folder = EmailFolder();
  if (folder.empty()) {
    SiUseractions->LogError("EMail -> kein temporärer Ordner");
    ShowMessageBox(TMsgKind::Error, S(tr("Es kann kein temporärer Ordner angelegt werden.")), "Quorvix", mbOK);
    return;
  }
  const QString file = Q(folder) + "/Quorvix_Grafik.jpg";
  if (!WithBanner(*chart, [&] { return chart->SaveJpg(file, chart->width(), chart->height()); })) {
    ShowMessageBox(TMsgKind::Error, S(tr("Datei kann nicht geschrieben werden:\n%1").arg(file)), "Quorvix", mbOK);
    return;
  }
  const QString subject = tr("Quorvix Grafik im Anhang ...");
  const bool started = StartProcess ? StartProcess("xdg-email", {"--subject", subject, "--attach", file})
                                    : QProcess::startDetached("xdg-email", {"--subject", subject, "--attach", file});
  if (started) return;
  SiUseractions->LogWarning("EMail -> xdg-email nicht gestartet, mailto wird geöffnet");
  QUrl mail("mailto:");
  mail.setQuery("subject=" + QString::fromUtf8(QUrl::toPercentEncoding(subject)), QUrl::StrictMode);
  if (OpenUrl) OpenUrl(mail);
  else QDesktopServices::openUrl(mail);
  ShowMessageBox(TMsgKind::Information,
                 S(tr("Bitte hängen Sie diese Datei an die E-Mail an:\n%1").arg(QDir::toNativeSeparators(file))),
                 "Quorvix", mbOK);
}

bool TQXApp::PrintChart(TQXChart& chart, QPrinter& printer) {
  QCPPainter painter;
  if (!painter.begin(&printer)) return false;
  painter.setMode(QCPPainter::pmVectorized);
  painter.setMode(QCPPainter::pmNoCaching);
  // The chart at its size on screen, scaled onto the page with its proportions.
  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
  const int w = std::max(1, chart.width()), h = std::max(1, chart.height());
  const double scale = std::min(page.width() / w, page.height() / h);
  painter.scale(scale, scale);
  chart.Render(painter, w, h);
  painter.end();
  return true;
}

namespace {
// The printer dialog or preview of the program; paint draws the pages.
bool RunPrintDialogDefault(QWidget* parent, QPrinter& printer, bool preview, const std::function<void(QPrinter&)>& paint) {
  if (preview) {
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QCoreApplication::translate("TQXApp", "Druck Vorschau"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* p) { paint(*p); });
    dialog.exec();
    return true;
  }
  QPrintDialog dialog(&printer, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  paint(printer);
  return true;
}
}  // namespace

void TQXApp::Datei_GrafikDruckenClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Datei_GrafikDruckenClick");
  TQXChart* chart = ShownChart();
  if (!chart) return;
  auto paint = [this, chart](QPrinter& p) {
    if (!WithBanner(*chart, [&] { return PrintChart(*chart, p); }))
      ShowMessageBox(TMsgKind::Error, S(tr("Der Drucker kann nicht gestartet werden.")), "Quorvix", mbOK);
  };
  RunPrintDialog ? RunPrintDialog(Printer(), false, paint) : RunPrintDialogDefault(form_, Printer(), false, paint);
}

void TQXApp::Datei_GrafikDruckenVorschauClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Datei_GrafikDruckenVorschauClick");
  TQXChart* chart = ShownChart();
  if (!chart) return;
  auto paint = [this, chart](QPrinter& p) { WithBanner(*chart, [&] { return PrintChart(*chart, p); }); };
  RunPrintDialog ? RunPrintDialog(Printer(), true, paint) : RunPrintDialogDefault(form_, Printer(), true, paint);
}

void TQXApp::Grafik_DruckenClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Grafik_DruckenClick");
  if (!form_ || !form_->MainChart) return;
  TQXChart* chart = form_->MainChart;
  auto paint = [this, chart](QPrinter& p) {
    if (!PrintChart(*chart, p))
      ShowMessageBox(TMsgKind::Error, S(tr("Der Drucker kann nicht gestartet werden.")), "Quorvix", mbOK);
  };
  RunPrintDialog ? RunPrintDialog(Printer(), false, paint) : RunPrintDialogDefault(form_, Printer(), false, paint);
}

// ---- table outputs

bool TQXApp::PrintTable(QPrinter& printer) {
  if (!form_ || !form_->DatenTabelle) return false;
  const Bytes html = TableToHtml(TTableRows(form_->DatenTabelle->Model()));
  QTextDocument doc;
  doc.setHtml(QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size())));
  doc.print(&printer);
  return true;
}

void TQXApp::Datei_TabelleDruckenClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Datei_TabelleDruckenClick");
  auto paint = [this](QPrinter& p) { PrintTable(p); };
  RunPrintDialog ? RunPrintDialog(Printer(), false, paint) : RunPrintDialogDefault(form_, Printer(), false, paint);
}

void TQXApp::Datei_TabelleDruckvorschauClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Datei_TabelleDruckvorschauClick");
  auto paint = [this](QPrinter& p) { PrintTable(p); };
  RunPrintDialog ? RunPrintDialog(Printer(), true, paint) : RunPrintDialogDefault(form_, Printer(), true, paint);
}

void TQXApp::Datei_TabelleDruckEinrichtenClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Datei_TabelleDruckEinrichtenClick");
  QPageSetupDialog dialog(&Printer(), form_);
  dialog.setObjectName("TablePrintSettingsDialog");
  dialog.exec();
}

void TQXApp::dxBarButton21Click() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.dxBarButton21Click");
  if (!form_ || !form_->DatenTabelle) return;
  const TTableRows rows(form_->DatenTabelle->Model());
  QString text;
  for (int r = 0; r < rows.RowCount(); ++r) {
    for (int c = 0; c < rows.ColCount(); ++c) {
      if (c) text += '\t';
      text += Q(rows.Cell(c, r));
    }
    text += '\n';
  }
  QApplication::clipboard()->setText(text);
}
