// A user's new recording with the Akkumatik, never saved: "Speichern" and Ctrl+S ask for a file
// name as "Speichern unter" does and save into it. "Grafik drucken" without a printer says so and
// opens nothing; with one, the printed chart's banner names the program's one address.
#include "AkkumatikLines.h"
#include "Akkumatik.h"
#include "QxVersion.h"
#include "SessionFixture.h"
#include "Session.h"
#include "UpdateCheck.h"
#include "controllers/OutputController.h"

#include <QPrinter>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class SessionSaveAndPrint : public TSessionFixture {
 protected:
  std::string FolderTag() const override { return "qx_session_save_print"; }
  std::vector<std::string> DeviceFiles() const override { return {"Akkumatik"}; }
  void SetUp() override {
    TSessionFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_FALSE(pty.name.empty()) << "openpty failed";
    ChooseDevice("Akkumatik");
  }
  // A new recording of channel 1 (the port closed afterwards): changed, without a file name.
  void RecordNew(int lines) {
    StartRecording(pty.name);
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(AnswerAkkumatikFirmware(pty));
    Bytes text;
    for (int i = 1; i <= lines; ++i) text += AkkumatikLine122('1', i);
    ASSERT_TRUE(pty.Send(text));
    ASSERT_TRUE(WaitRecords(0, lines, 100));
    StopRecording();
  }
  TQXLogMemoryStream& Channel1() const { return *ActiveSession().Stream(0); }

  PtyPair pty;
};

}  // namespace

TEST_F(SessionSaveAndPrint, SpeichernAndCtrlSSaveANewRecordingUnderTheNameAskedFor) {
  struct Case {
    const char* how;
    std::function<void()> save;
  };
  const Case cases[] = {
      {"menu entry Speichern", [this] { Trigger("Datei_Speichern"); }},
      {"Ctrl+S",
       [this] {
         form->activateWindow();
         ASSERT_TRUE(QTest::qWaitForWindowActive(form));
         QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    if (!Channel1().Daten.empty()) Trigger("Datei_Neu");  // the saved one leaves: a new recording
    ASSERT_TRUE(Channel1().Info.FileName.empty());
    ASSERT_NO_FATAL_FAILURE(RecordNew(4));
    ASSERT_TRUE(Channel1().Info.Modified);
    const std::string file = (root / "Logs" / ("neu" + std::to_string(++n) + ".qxr")).string();
    fs::create_directories(root / "Logs");
    host.fileAnswers = {file};
    c.save();
    EXPECT_TRUE(host.fileAnswers.empty()) << "no file name was asked for";
    host.fileAnswers.clear();
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(Channel1().Info.FileName, file);
    EXPECT_FALSE(Channel1().Info.Modified);
    EXPECT_EQ(form->DateiHistorie[0], file);
    TQXLogStreamSlot saved;
    ASSERT_TRUE(LogStream_PeekFile(file, saved));
    EXPECT_EQ(LogStream_RecordCount(*saved), RecordCount(Channel1()));
  }
}

TEST_F(SessionSaveAndPrint, PrintingWithoutAPrinterSaysSoWithOneTheBannerNamesTheProgramsAddress) {
  ASSERT_NO_FATAL_FAILURE(RecordNew(5));
  ShowPage(pgGrafik);
  PickDataSet(0);
  ASSERT_TRUE(ChartShowsData());
  TQXOutputController& output = app->Output();
  const std::string pdf = (root / "grafik.pdf").string();
  int dialogs = 0;
  output.RunPrintDialog = [&](QPrinter& p, bool, const std::function<void(QPrinter&)>& paint) {
    ++dialogs;
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString::fromStdString(pdf));
    paint(p);
    return true;
  };
  std::string banner;
  // Laid out for every paint, also onto the printer without a replot.
  QObject::connect(&Chart(), &QCustomPlot::afterLayout, form, [&] {
    if (const int i = Chart().FindTool(kToolTagBanner); i >= 0) banner = Chart().Tool(i).Text;
  });

  output.PrinterNames = [] { return QStringList{}; };
  host.shown.clear();
  Trigger("Datei_GrafikDrucken");
  EXPECT_EQ(dialogs, 0);
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_NE(host.shown[0].text.find("kein Drucker"), std::string::npos) << host.shown[0].text;
  EXPECT_FALSE(fs::exists(pdf));

  output.PrinterNames = [] { return QStringList{"Testdrucker"}; };
  host.shown.clear();
  Trigger("Datei_GrafikDrucken");
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(host.shown.empty());
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_GT(fs::file_size(pdf), 1000u);
  // The page's banner begins with the address the splash window and the help menu name, on the
  // domain the program's update check talks to; no placeholder.
  ASSERT_FALSE(banner.empty()) << "no banner on the printed chart";
  EXPECT_EQ(banner.rfind(kQxHomepage, 0), 0u) << banner;
  const QUrl address(QString::fromUtf8(kQxHomepage));
  const std::string updateDomain = UpdateServer.substr(UpdateServer.find('.') + 1);
  EXPECT_EQ(address.host().toStdString(), updateDomain);
  EXPECT_EQ(banner.find("example."), std::string::npos) << banner;
}
