// The main window's file commands over the program's hooks object.
#include "DeviceUtils.h"
#include "HostServices.h"
#include "LogStream.h"
#include "OmniXML_INI.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "QXApp.h"
#include "platform/QXChart.h"
#include "QXMain.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>

#include "ProgramWindowFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Exercises the main window's file commands against the program object behind it. Setup activates
// the form and stops a test early unless initialisation has finished. The tests push bytes
// straight into the receiver with ImportActive set, so no port is opened, and then check the
// stream, the files on disk and the window's actions. Answers to dialogs are queued on the host
// object, so they have to be in place before the command that asks for them.
class RecordingFilesWindowTest : public TProgramWindowFixture {
 protected:
  std::string FolderTag() const override { return "qx_recwin"; }
  void SetUp() override {
    TProgramWindowFixture::SetUp();
    form->FormActivate();
    ASSERT_TRUE(Session().State().InitialisierungBeendet);
  }
};

TEST_F(RecordingFilesWindowTest, FileMenuHoldsTheCommandsInclusiveNewAndTheCsvImport) {
  auto* datei = form->findChild<QMenu*>("Datei");
  ASSERT_NE(datei, nullptr);
  QStringList names;
  for (QAction* a : datei->actions()) names << a->objectName();
  for (const char* n : {"Datei_Neu", "Datei_Laden", "Datei_Speichern", "Datei_SpeichernAls",
                        "Datei_DeviceFileImportieren", "Datei_CSVFileImportieren"})
    EXPECT_TRUE(names.contains(n)) << n;
  EXPECT_TRUE(form->Datei_CSVFileImportieren->isVisible());
  EXPECT_TRUE(form->Datei_DeviceFileImportieren->isCheckable());
  // Compares addresses: the window has to work on the program's own file object, not on a second
  // one with separate state.
  EXPECT_EQ(form->Files, &app->Files());
}

TEST_F(RecordingFilesWindowTest, SaveAsAndReopenThroughTheHistoryButton) {
  TQXLogMemoryStream* s = Session().Stream(0);
  ASSERT_NE(s, nullptr);
  s->RecordEnabled = 1;
  app->Receiver().ImportActive = true;
  // Sized from the current device's values, so the block follows the device instead of a fixed
  // length.
  const Bytes t(static_cast<size_t>(Session().Device()->ClusterSize + Session().Device()->ClusterErweiterung), 'A');
  app->Receiver().DatenempfangAuswertung(t, 3);
  ASSERT_FALSE(s->Daten.empty());
  app->Receiver().ImportActive = false;
  const std::string file = (root / "Logs" / "Lauf.qxr").string();
  fs::create_directories(root / "Logs");
  host.fileAnswers = {file};
  form->Datei_SpeichernAlsClick();
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(form->DateiHistorie[0], file);
  EXPECT_EQ(form->Datei_Hist[0]->text().toStdString(), file);
  EXPECT_TRUE(form->Datei_Hist[0]->isVisible());

  // Changed data are offered for saving through the receive path's question; Yes saves.
  s->Info.SetDataModified(true);
  host.answers = {mrYes};
  EXPECT_TRUE(app->Ports().SaveChangedStreams(Session().Device(), 0));
  EXPECT_FALSE(s->Info.Modified);
  // The second save finds Lauf.qxr already there; the backup's name replaces the extension rather
  // than appending to it.
  EXPECT_TRUE(fs::exists(root / "Logs" / "Lauf.BAK"));

  // Emptied first, so that data found after the reopen can only have come from the file.
  LogStream_Clear(Session().Streams()[0]);
  // Lets redraws still pending from the steps above run before counting starts.
  QCoreApplication::processEvents();
  // The opened recording is drawn once, when the open is done.
  int replots = 0;
  // Declared after the counter and therefore destroyed before it, which ends the connection while
  // the captured reference is still valid.
  QObject guard;
  QObject::connect(form->MainChart, &QCustomPlot::afterReplot, &guard, [&replots] { ++replots; });
  form->Datei_Hist[0]->trigger();
  EXPECT_EQ(Session().Stream(0)->Info.FileName, file);
  EXPECT_FALSE(Session().Stream(0)->Daten.empty());
  EXPECT_GT(Session().Stream(0)->DataSetCount(), 0);
  // Still zero here because the redraw waits for the event loop.
  EXPECT_EQ(replots, 0);
  // Several passes, so that a surplus second redraw would have time to show up.
  for (int k = 0; k < 3; ++k) QCoreApplication::processEvents();
  EXPECT_EQ(replots, 1);
}

TEST_F(RecordingFilesWindowTest, RecordingArmsTheAutoSaveTimerOnlyWhenSwitchedOn) {
  Session().Stream(0)->RecordEnabled = 1;
  const Bytes t(static_cast<size_t>(Session().Device()->ClusterSize + Session().Device()->ClusterErweiterung), 'B');
  app->Receiver().ImportActive = true;
  app->Receiver().DatenempfangAuswertung(t, 3);
  EXPECT_FALSE(app->Files().Timer_AutoSpeichern().Enabled());
  Session().Settings().AutoSave_Use = true;
  app->Receiver().DatenempfangAuswertung(t, 3);
  app->Receiver().ImportActive = false;
  EXPECT_TRUE(app->Files().Timer_AutoSpeichern().Enabled());
  // Minutes become milliseconds: a setting of 5 would give 300000.
  EXPECT_EQ(app->Files().Timer_AutoSpeichern().Interval(), Session().Settings().AutoSave_Minutes * 60000);
}

}  // namespace
