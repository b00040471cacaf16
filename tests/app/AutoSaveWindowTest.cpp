// AutoSave in the running window: a failure stays in the status bar until AutoSave works again,
// and the AutoSave file of a run that did not end is named at the first activation.
#include "DeviceUtils.h"
#include "HostServices.h"
#include "IniFile.h"
#include "LogStream.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "QXApp.h"
#include "QXMain.h"
#include "QxrFile.h"
#include "RecordTrailer.h"
#include "RecordingFiles.h"
#include "platform/StatusFaultLabel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStatusBar>

#include "ProgramWindowFixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class AutoSaveWindowTest : public TProgramWindowFixture {
 protected:
  std::string FolderTag() const override { return "qx_autosave"; }
  void SetUp() override {
    TProgramWindowFixture::SetUp();
    form->resize(1000, 700);
    form->FormActivate();
    ASSERT_TRUE(Session().State().InitialisierungBeendet);
  }
  void TearDown() override {
    SetRecordingWriteFaultHook({});
    if (Session().Stream(0)) Session().Stream(0)->Info.SetModified(false);
    TProgramWindowFixture::TearDown();
  }
  void Record(int n) {
    Session().Stream(0)->RecordEnabled = 1;
    const Bytes t(static_cast<size_t>(Session().Device()->ClusterSize + Session().Device()->ClusterErweiterung), 'A');
    app->Receiver().ImportActive = true;
    for (int i = 0; i < n; ++i) app->Receiver().DatenempfangAuswertung(t, 3);
    app->Receiver().ImportActive = false;
  }
  QLabel* FaultLabel() const { return form->findChild<QLabel*>("StatusAutoSaveFault"); }
};

TEST_F(AutoSaveWindowTest, AFailedAutoSaveStaysInTheStatusBarUntilOneSucceeds) {
  Record(3);
  SetRecordingWriteFaultHook([](const std::string& path, int64_t offset) {
    return path.find("QX_AutoSave_Tempfile_K1") != std::string::npos && offset >= 0 ? ENOSPC : 0;
  });
  ASSERT_TRUE(app->Files().AutoSave());  // written in the background
  app->Files().WaitAutoSave();
  QLabel* label = FaultLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(label->isHidden());
  EXPECT_TRUE(label->text().contains("Datenträger voll")) << label->text().toStdString();
  EXPECT_TRUE(label->text().contains(QString::fromStdString(AutoSaveTempFile(root.string(), 1))));
  EXPECT_TRUE(host.shown.empty());  // no box
  // Other status messages do not take it away.
  form->statusBar()->showMessage("Lade die Datei ...");
  EXPECT_FALSE(label->isHidden());
  // It keeps a readable place beside the other panels, also with a long path.
  QCoreApplication::processEvents();
  EXPECT_GE(label->width(), std::min(label->fontMetrics().horizontalAdvance(label->text()), form->width() / 3))
      << label->width();
  EXPECT_EQ(label->toolTip(), label->text());
  Screenshot(form, "autosave_fault");

  SetRecordingWriteFaultHook({});
  Record(1);
  ASSERT_TRUE(app->Files().AutoSave());
  app->Files().WaitAutoSave();
  EXPECT_TRUE(label->isHidden());
  TQXLogStreamSlot peek;
  ASSERT_TRUE(LogStream_PeekFile(AutoSaveTempFile(root.string(), 1), peek));
  EXPECT_EQ(LogStream_RecordCount(*peek), 4);
}

// A long path is shortened, never the reason, and the colour stays readable on the status bar in
// the light looks and in the dark one.
TEST_F(AutoSaveWindowTest, TheFaultKeepsItsReasonWholeAndReadableInEveryLook) {
  const fs::path deep = root / std::string(60, 'a') / std::string(60, 'b') / std::string(60, 'c');
  fs::create_directories(deep);
  const std::string file = (deep / "Ladung mit langem Namen.qxr").string();
  Record(3);
  Session().Stream(0)->Info.FileName = file;
  SetRecordingWriteFaultHook([](const std::string& path, int64_t offset) {
    return path.find("Ladung mit langem Namen") != std::string::npos && offset >= 0 ? ENOSPC : 0;
  });
  ASSERT_TRUE(app->Files().AutoSave());
  app->Files().WaitAutoSave();
  auto* label = form->findChild<TQXStatusFaultLabel*>("StatusAutoSaveFault");
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->Reason().contains("Datenträger voll")) << label->Reason().toStdString();
  EXPECT_EQ(label->Detail().toStdString(), file);
  EXPECT_TRUE(label->toolTip().contains(QString::fromStdString(file)));

  const struct {
    int style;
    const char* name;
  } looks[] = {{4, "dark"}, {0, "standard"}, {2, "office"}};
  for (const auto& look : looks) {
    SCOPED_TRACE(look.name);
    form->SetLayout(look.style);
    QCoreApplication::processEvents();
    ASSERT_EQ(form->width(), 1000);
    const QString shown = label->ShownText();
    EXPECT_TRUE(shown.startsWith(label->Reason() + ": ")) << shown.toStdString();
    EXPECT_LT(shown.size(), label->text().size()) << shown.toStdString();  // the path gave way
    EXPECT_TRUE(shown.endsWith(".qxr")) << shown.toStdString();
    EXPECT_GE(label->fontMetrics().horizontalAdvance(shown), label->fontMetrics().horizontalAdvance(label->Reason()));
    const QColor back = form->statusBar()->palette().color(QPalette::Window);
    EXPECT_EQ(back.lightness() < 80, look.style == 4) << back.name().toStdString();
    EXPECT_GE(ContrastRatio(label->TextColour(), back), kMinFaultContrast)
        << label->TextColour().name().toStdString() << " on " << back.name().toStdString();
    Screenshot(form, std::string("autosave_fault_") + look.name);
  }
}

// The user folder as a run of the program that was killed during a recording leaves it.
class KilledRunWindowTest : public AutoSaveWindowTest {
 protected:
  void BeforeWindow() override {
    TQXLogMemoryStream s;
    s.Info.DeviceName = "Testformat Lader";
    s.Info.ClusterSize = 44;
    s.Info.InfoLines = {"Kanal=1"};
    for (uint32_t i = 1; i <= 5; ++i) {
      Bytes r(44, static_cast<char>('0' + i));
      AppendRecordTrailer(r, 0, i);
      s.Daten += r;
    }
    LogStream_WriteHeader(s, nullptr, "V2.7.6", TQXPortSettings{});  // the device part from Info
    ASSERT_TRUE(LogStream_SaveToFile(s, AutoSaveTempFile(root.string(), 1)));
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    std::ofstream(RunMarkerFile(root.string())) << gone << "\n";
  }
};

TEST_F(KilledRunWindowTest, TheRecoveryFileIsNamedWithItsRecordsAndOpens) {
  std::string text;
  for (const auto& m : host.shown)
    if (m.text.find("nicht normal beendet") != std::string::npos) text = m.text;
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.find("Datensätze: 5"), std::string::npos) << text;
  std::string kept;
  for (const auto& e : fs::directory_iterator(root))
    if (e.path().filename().string().rfind("QX_AutoSave_Recovery_K1_", 0) == 0) kept = e.path().string();
  ASSERT_FALSE(kept.empty());
  EXPECT_NE(text.find(kept), std::string::npos);
  // Answered Yes (the fake host's first answer): the recording is open in channel 1, as a
  // recording not saved yet (the kept file is not written again).
  EXPECT_TRUE(Session().Stream(0)->Info.FileName.empty());
  EXPECT_TRUE(Session().Stream(0)->Info.Modified);
  EXPECT_EQ(Session().Stream(0)->Daten.size(), 5u * 52u);
  // This run has its own marker now.
  std::string marker;
  ASSERT_TRUE(ReadFileBytes(RunMarkerFile(root.string()), marker));
  EXPECT_EQ(marker, std::to_string(::getpid()) + "\n");
}

}  // namespace
