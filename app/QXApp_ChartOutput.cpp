// TQXApp: the chart's outputs with their banner (clipboard, image files, e-mail, printing and
// preview).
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

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <filesystem>

namespace {
// Puts a chart on the clipboard, into an image file, into an e-mail or on paper, with a line of
// text above the plot for the time of the output. The click handlers fetch a chart and hand their
// output as a function to WithBanner, which calls PreExport, runs the function and calls
// PostExport; Grafik_DruckenClick alone prints without the banner. The banner is a tool on the
// live chart, found again by its tag kToolTagBanner, so it has to be taken off after each output.
// Printing runs through ShowPrintDialog, which calls back a paint function that ends in
// PrintChart. The e-mail path first saves a JPEG into a temporary folder held in emailDir_ and
// then starts the mail program.
constexpr int kBannerHeight = 18;
// Has to stay above kBannerHeight: 20 against 18 leaves 2 between the banner and the plot.
constexpr int kBannerTopMargin = 20;
constexpr int kNormalTopMargin = 4;
}  // namespace

// ---- banner

std::string TQXApp::ExportBannerText() {
  const ProgramSettings& g = GlobalSettings();
  // Read once, so date and time in one banner belong to the same moment.
  const TDateTime now = HostNow();
  std::string text = kQxHomepage;
  if (g.CheckBox_GrafikExport_Datum)
    text += "   |   " + S(tr("Datum : ")) + FormatDateTime(FormatSettings().ShortDateFormat, now);
  if (g.CheckBox_GrafikExport_Uhrzeit)
    text += "   |   " + S(tr("Zeit : ")) + FormatDateTime(FormatSettings().LongTimeFormat, now);
  if (g.CheckBox_GrafikExport_Dateiname) {
    TQXDevice* dev = CurrentDevice();
    const TQXLogMemoryStream* s = dev ? ChannelStream(dev->CurrentChannel) : nullptr;
    // Without a device, a stream or a file name the part is left out together with its separator.
    if (s && !s->Info.FileName.empty())
      text += "   |   " + (g.CheckBox_GrafikExport_FullPath ? s->Info.FileName
                                                            : std::filesystem::path(s->Info.FileName).filename().string());
  }
  return text;
}

// Changes the chart itself, not a copy, so a call needs a PostExport after it; WithBanner pairs
// the two.
void TQXApp::PreExport(TQXChart& chart) {
  PostExport(chart);  // never two banners
  TQXToolSettings t;
  t.Tag = kToolTagBanner;
  t.Kind = TQXToolKind::Annotation;
  t.Name = "Banner";
  t.Text = ExportBannerText();
  // Starts left of the chart and ends right of it: for a chart 800 wide the banner runs from -1 to
  // 803.
  t.Left = -1;
  t.Top = 0;
  t.Width = chart.width() + 4;
  t.Height = kBannerHeight;
  chart.AddTool(t);
  chart.SetTopMargin(kBannerTopMargin);
}

// Does nothing to the tools when no banner is there, which lets PreExport call it first. The
// margin goes back to the fixed kNormalTopMargin, not to a remembered value.
void TQXApp::PostExport(TQXChart& chart) {
  // Exactly the banner: other annotations (markers, the measuring label) stay.
  for (int i = chart.FindTool(kToolTagBanner); i >= 0; i = chart.FindTool(kToolTagBanner)) chart.RemoveTool(i);
  chart.SetTopMargin(kNormalTopMargin);
}

// The result is that of output, unchanged. The image has to be made inside output, since the
// banner is gone when this returns.
bool TQXApp::WithBanner(TQXChart& chart, const std::function<bool()>& output) {
  PreExport(chart);
  bool ok = false;
  try {
    ok = output();
  } catch (...) {
    // An exception from the output must not leave the banner on the screen; the caller still gets
    // the exception.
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
  // The suffix of the name picks the format, not the filter chosen in the dialog. "Bild.JPG"
  // counts as jpg through toLower, while "messung.v2" has an unknown suffix and becomes
  // "messung.v2.png".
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

// Creates the folder on first use and returns the same one afterwards. A failed attempt is not
// stored, so the next call tries again; the caller sees the failure as an empty string.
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
  // The name is fixed, so a further e-mail in the same run uses the same path again.
  const QString file = Q(folder) + "/Quorvix_Grafik.jpg";
  if (!WithBanner(*chart, [&] { return chart->SaveJpg(file, chart->width(), chart->height()); })) {
    ShowMessageBox(TMsgKind::Error, S(tr("Datei kann nicht geschrieben werden:\n%1").arg(file)), "Quorvix", mbOK);
    return;
  }
  const QString subject = tr("Quorvix Grafik im Anhang ...");
  const bool started = StartProcess ? StartProcess("xdg-email", {"--subject", subject, "--attach", file})
                                    : QProcess::startDetached("xdg-email", {"--subject", subject, "--attach", file});
  // A started process is all that is known here; what the mail program does with the file is not
  // checked.
  if (started) return;
  SiUseractions->LogWarning("EMail -> xdg-email nicht gestartet, mailto wird geöffnet");
  QUrl mail("mailto:");
  // The subject is encoded beforehand, so a space becomes %20 and an & in a translation cannot
  // split the query; StrictMode takes the text as already encoded. A mailto address carries no
  // attachment here, hence the message with the path below.
  mail.setQuery("subject=" + QString::fromUtf8(QUrl::toPercentEncoding(subject)), QUrl::StrictMode);
  if (OpenUrl) OpenUrl(mail);
  else QDesktopServices::openUrl(mail);
  ShowMessageBox(TMsgKind::Information,
                 S(tr("Bitte hängen Sie diese Datei an die E-Mail an:\n%1").arg(QDir::toNativeSeparators(file))),
                 "Quorvix", mbOK);
}

// Returns false only when the painter cannot start on the printer, and the callers turn that into
// their message.
bool TQXApp::PrintChart(TQXChart& chart, QPrinter& printer) {
  QCPPainter painter;
  if (!painter.begin(&printer)) return false;
  painter.setMode(QCPPainter::pmVectorized);
  painter.setMode(QCPPainter::pmNoCaching);
  // The chart at its size on screen, scaled onto the page with its proportions.
  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
  // A chart without width or height would otherwise divide by zero in the scale.
  const int w = std::max(1, chart.width()), h = std::max(1, chart.height());
  // The smaller factor wins so that both sides fit: a chart of 800 x 400 on a page of 4000 x 6000
  // gives 5 and 15, so it is drawn with 5 as 4000 x 2000.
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
    // The preview asks for its pages whenever it needs them, possibly several times, so paint must
    // be repeatable. Capturing paint by reference works because exec returns before this function
    // does.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* p) { paint(*p); });
    dialog.exec();
    return true;
  }
  QPrintDialog dialog(&printer, parent);
  // On cancel paint is not called, so nothing is drawn.
  if (dialog.exec() != QDialog::Accepted) return false;
  paint(printer);
  return true;
}
}  // namespace

// RunPrintDialog, when set, takes the place of the real dialogs. Both ways get the same Printer().
bool TQXApp::ShowPrintDialog(bool preview, const std::function<void(QPrinter&)>& paint) {
  return RunPrintDialog ? RunPrintDialog(Printer(), preview, paint)
                        : RunPrintDialogDefault(form_, Printer(), preview, paint);
}

void TQXApp::Datei_GrafikDruckenClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Datei_GrafikDruckenClick");
  TQXChart* chart = ShownChart();
  if (!chart) return;
  // The banner goes on inside paint, not around the dialog: the chart on screen stays unchanged
  // while the user chooses, and a cancel never touches it.
  auto paint = [this, chart](QPrinter& p) {
    if (!WithBanner(*chart, [&] { return PrintChart(*chart, p); }))
      ShowMessageBox(TMsgKind::Error, S(tr("Der Drucker kann nicht gestartet werden.")), "Quorvix", mbOK);
  };
  ShowPrintDialog(false, paint);
}

void TQXApp::Datei_GrafikDruckenVorschauClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Datei_GrafikDruckenVorschauClick");
  TQXChart* chart = ShownChart();
  if (!chart) return;
  // The result is dropped, because a message box would come up again with each repaint of the
  // preview.
  auto paint = [this, chart](QPrinter& p) { WithBanner(*chart, [&] { return PrintChart(*chart, p); }); };
  ShowPrintDialog(true, paint);
}

void TQXApp::Grafik_DruckenClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Grafik_DruckenClick");
  if (!form_ || !form_->MainChart) return;
  // Takes the main chart directly instead of asking ShownChart.
  TQXChart* chart = form_->MainChart;
  auto paint = [this, chart](QPrinter& p) {
    if (!PrintChart(*chart, p))
      ShowMessageBox(TMsgKind::Error, S(tr("Der Drucker kann nicht gestartet werden.")), "Quorvix", mbOK);
  };
  ShowPrintDialog(false, paint);
}

