// The chart's outputs and their banner (image file, clipboard, e-mail, printing) and the value
// table's printing and clipboard copy, with the program's hooks object.
#include "platform/ChartHelpers.h"
#include "DeviceUtils.h"
#include "HostServices.h"
#include "LogStream.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "QXApp.h"
#include "platform/QXChart.h"
#include "platform/QXChartMain.h"
#include "QXMain.h"
#include "QxVersion.h"
#include "SysUtils.h"
#include "DateTime.h"
#include "platform/ValueTable.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QTabWidget>
#include <QUrl>

#include "ProgramWindowFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class ChartOutputTest : public TProgramWindowFixture {
 protected:
  std::string FolderTag() const override { return "qx_chartout"; }
  void SetUp() override {
    TProgramWindowFixture::SetUp();
    form->FormActivate();
    TQXDataInfo info;
    // Entry 0 keeps its defaults. The names sit at 1 and 2 while the points below go to curves 0
    // and 1, so a curve's index is one less than its entry's.
    info.WertVorgaben.resize(3);
    info.WertVorgaben[1].Name = "Spannung";
    info.WertVorgaben[2].Name = "Strom";
    ::CreateNewChartSeries(*form->MainChart, 0, info, 3, false);
    for (int i = 0; i < 20; ++i) {
      form->MainChart->AddPoint(0, i, 10 + i % 5);
      form->MainChart->AddPoint(1, i, 2 + i % 3);
    }
    // A fixed size keeps the dark pixel counts comparable, since the number found in the top rows
    // grows with the width.
    form->MainChart->resize(700, 400);
    form->MainChart->Repaint(true);
    form->SwitchView(pgGrafik);
    // With all four parts off the banner text is the bare homepage, the starting point the text
    // test builds on.
    Session().Settings().CheckBox_GrafikExport_Datum = false;
    Session().Settings().CheckBox_GrafikExport_Uhrzeit = false;
    Session().Settings().CheckBox_GrafikExport_Dateiname = false;
    Session().Settings().CheckBox_GrafikExport_FullPath = false;
    // One made-up printer name keeps the print commands independent of the printers installed on
    // the machine.
    app->Output().PrinterNames = [] { return QStringList{"Testdrucker"}; };
  }
  // After every output: no banner, the normal top margin.
  void ExpectNoBanner() {
    EXPECT_EQ(form->MainChart->FindTool(kToolTagBanner), -1);
    // Checked besides the tool: a margin left widened would keep the plot shifted even with the
    // banner gone.
    EXPECT_EQ(form->MainChart->TopMargin(), 4);
  }
  // Dark pixels of an image's top rows.
  static int DarkPixelsOnTop(const QImage& img, int rows) {
    int n = 0;
    // The second condition lets an image with fewer rows than asked be counted to its end.
    for (int y = 0; y < rows && y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (qGray(img.pixel(x, y)) < 100) ++n;
    return n;
  }
};

TEST_F(ChartOutputTest, BannerTextFollowsTheExportSettings) {
  EXPECT_EQ(app->Output().ExportBannerText(), kQxHomepage);

  // The clock is fixed before the expected texts are formatted, and both use the program's own
  // format settings, so the comparison holds for any date format.
  host.now = EncodeDateTime(2026, 5, 17, 14, 30, 5);
  const std::string date = FormatDateTime(FormatSettings().ShortDateFormat, host.now);
  const std::string time = FormatDateTime(FormatSettings().LongTimeFormat, host.now);
  Session().Settings().CheckBox_GrafikExport_Datum = true;
  Session().Settings().CheckBox_GrafikExport_Uhrzeit = true;
  Session().Settings().CheckBox_GrafikExport_Dateiname = true;
  const std::string head = std::string(kQxHomepage) + "   |   Datum : " + date + "   |   Zeit : " + time;
  // Not saved yet: no file part.
  EXPECT_EQ(app->Output().ExportBannerText(), head);
  const std::string file = (root / "Logs" / "Flug1.qxr").string();
  // Only the name is set; no such file is created, because the banner needs nothing but the path.
  Session().Stream(Session().Device()->CurrentChannel)->Info.FileName = file;
  EXPECT_EQ(app->Output().ExportBannerText(), head + "   |   Flug1.qxr");
  // The full path takes the place of the bare name, it is not added behind it.
  Session().Settings().CheckBox_GrafikExport_FullPath = true;
  EXPECT_EQ(app->Output().ExportBannerText(), head + "   |   " + file);
}

TEST_F(ChartOutputTest, ExportedPngCarriesTheBannerOnTopAndTheChartLosesItAfterwards) {
  // A measuring label on the chart is no banner and stays.
  TQXToolSettings label;
  label.Tag = kToolTagValueLabel;
  label.Kind = TQXToolKind::Annotation;
  label.Text = "Messwert";
  form->MainChart->AddTool(label);

  // The name has no extension on purpose: the export is expected to add ".png" itself.
  const std::string file = (root / "grafik").string();
  host.fileAnswers = {file};
  app->Output().Datei_GrafikExportClick();
  ASSERT_TRUE(fs::exists(file + ".png"));
  const QImage exported(QString::fromStdString(file + ".png"));
  ASSERT_FALSE(exported.isNull());
  QDir().mkpath(QStringLiteral(QX_BINARY_DIR "/screenshots"));
  exported.save(QStringLiteral(QX_BINARY_DIR "/screenshots/ChartOutputTest_ExportedPng.png"));
  // Taken after the export, so it is the same chart at the same size without the banner. The plot
  // frame counts in both pictures and the difference is the banner's.
  const QImage plain = form->MainChart->ChartImage(form->MainChart->width(), form->MainChart->height()).toImage();
  EXPECT_EQ(exported.size(), plain.size());
  // Frame and text of the banner fill the top 20 pixels; without it only the plot frame is there.
  EXPECT_GT(DarkPixelsOnTop(exported, 20), DarkPixelsOnTop(plain, 20) + 500);
  ExpectNoBanner();
  EXPECT_NE(form->MainChart->FindTool(kToolTagValueLabel), -1);
  Screenshot(form->MainChart, "ChartAfterExport");

  // The other formats by their extension.
  for (const char* ext : {".jpg", ".bmp"}) {
    host.fileAnswers = {file + ext};
    app->Output().Datei_GrafikExportClick();
    EXPECT_FALSE(QImage(QString::fromStdString(file + ext)).isNull()) << ext;
  }
}

TEST_F(ChartOutputTest, EveryOutputRemovesItsBannerEvenWhenItFails) {
  // A file that cannot be written: reported, banner gone.
  host.fileAnswers = {(root / "fehlt" / "ordner" / "grafik.png").string()};
  app->Output().Datei_GrafikExportClick();
  // Fatal on purpose, as the next line reads the first message.
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_NE(host.shown[0].text.find("grafik.png"), std::string::npos);
  ExpectNoBanner();

  app->Output().Grafik_KopierenClick();
  EXPECT_FALSE(QApplication::clipboard()->pixmap().isNull());
  ExpectNoBanner();

  // A printer that does not start.
  app->Output().RunPrintDialog = [](QPrinter& p, bool, const std::function<void(QPrinter&)>& paint) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName("/nonexistent-folder/x.pdf");
    // Painting starts as after an accepted dialog, and the hook still returns true, so the failure
    // has to be noticed while painting and not from the dialog's result.
    paint(p);
    return true;
  };
  // The message of the failed export is dropped, so the count below covers printing alone.
  host.shown.clear();
  app->Output().Datei_GrafikDruckenClick();
  EXPECT_EQ(host.shown.size(), 1u);
  ExpectNoBanner();

  // On the table page the chart commands do nothing.
  form->SwitchView(pgTabelle);
  host.fileAnswers = {(root / "nie.png").string()};
  app->Output().Datei_GrafikExportClick();
  EXPECT_FALSE(fs::exists(root / "nie.png"));
  // The answer is still waiting, so the command did not even ask for a file name.
  EXPECT_EQ(host.fileAnswers.size(), 1u);
}

TEST_F(ChartOutputTest, PrintingWritesAPdfThroughThePrinter) {
  const std::string pdf = (root / "druck.pdf").string();
  bool bannerWhilePrinting = false;
  app->Output().RunPrintDialog = [&](QPrinter& p, bool preview, const std::function<void(QPrinter&)>& paint) {
    EXPECT_FALSE(preview);
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString::fromStdString(pdf));
    // Reset for each job, so the flag tells of the latest print only.
    bannerWhilePrinting = false;
    paint(p);
    return true;
  };
  // Watch the chart while the page is drawn.
  QObject::connect(form->MainChart, &QCustomPlot::beforeReplot, form, [&] {
    // A hit in one replot must survive later replots without a banner, hence the or.
    bannerWhilePrinting |= form->MainChart->FindTool(kToolTagBanner) >= 0;
  });
  app->Output().Datei_GrafikDruckenClick();
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_GT(fs::file_size(pdf), 1000u);
  std::ifstream in(pdf, std::ios::binary);
  // Four bytes are read into five zeroed ones, so the text is always terminated and a failed read
  // compares as empty.
  char magic[5] = {};
  in.read(magic, 4);
  EXPECT_STREQ(magic, "%PDF");
  ExpectNoBanner();

  // "Drucken" of the chart menu prints without banner.
  fs::remove(pdf);
  // The old PDF was removed first, so finding one proves that this command printed.
  app->Output().Grafik_DruckenClick();
  EXPECT_TRUE(fs::exists(pdf));
  EXPECT_FALSE(bannerWhilePrinting);

  // The table.
  form->DatenTabelle->Model().SetColCount(2);
  form->DatenTabelle->Model().SetHeader(0, "Zeit");
  form->DatenTabelle->Model().SetHeader(1, "Spannung");
  fs::remove(pdf);
  // Goes through the same dialog hook, hence the same PDF path.
  app->Output().Datei_TabelleDruckenClick();
  EXPECT_TRUE(fs::exists(pdf));
}

TEST_F(ChartOutputTest, EmailStartsTheDesktopMailerWithAPictureInAPrivateFolder) {
  QString program;
  QStringList args;
  app->StartProcess = [&](const QString& p, const QStringList& a) {
    program = p;
    args = a;
    return true;
  };
  app->Output().Datei_GrafikAlsEmailClick();
  EXPECT_EQ(program, "xdg-email");
  ASSERT_EQ(args.size(), 4);
  EXPECT_EQ(args[0], "--subject");
  EXPECT_EQ(args[1], "Quorvix Grafik im Anhang ...");
  EXPECT_EQ(args[2], "--attach");
  const QFileInfo picture(args[3]);
  // The picture must outlive the command, because the mailer reads it after being started.
  EXPECT_TRUE(picture.exists());
  EXPECT_FALSE(QImage(args[3]).isNull());
  // Not the shared temporary folder itself, and the folder is the user's alone.
  EXPECT_NE(picture.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
  const QFile::Permissions perms = QFileInfo(picture.absolutePath()).permissions();
  EXPECT_FALSE(perms & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther));
  EXPECT_TRUE(host.shown.empty());
  ExpectNoBanner();

  // No mailer: a mailto address opens and a message names the file.
  QUrl opened;
  // Returning false stands for a mailer that could not be started.
  app->StartProcess = [](const QString&, const QStringList&) { return false; };
  app->OpenUrl = [&](const QUrl& u) {
    opened = u;
    return true;
  };
  app->Output().Datei_GrafikAlsEmailClick();
  EXPECT_EQ(opened.scheme(), "mailto");
  EXPECT_EQ(opened.query(QUrl::FullyDecoded), "subject=Quorvix Grafik im Anhang ...");
  ASSERT_EQ(host.shown.size(), 1u);
  // The new hook leaves args alone, so args[3] is still the first mail's path; the check expects
  // the second mail to use the same file.
  EXPECT_NE(host.shown[0].text.find(QDir::toNativeSeparators(args[3]).toStdString()), std::string::npos);
  ExpectNoBanner();
}

TEST_F(ChartOutputTest, TableToTheClipboardTabSeparated) {
  TQXValueTableModel& m = form->DatenTabelle->Model();
  m.SetColCount(2);
  m.SetHeader(0, "Zeit");
  m.SetHeader(1, "Spannung");
  app->Output().dxBarButton21Click();
  // There are no data rows, so only the header line comes: a tab between the columns, none after
  // the last, and a line feed at the end.
  EXPECT_EQ(QApplication::clipboard()->text(), "Zeit\tSpannung\n");
}

}  // namespace
