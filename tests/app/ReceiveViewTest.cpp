// The receive view, the debug view and the tools menu of the main window: receive lines through
// the receive path, the line limits, log entries from other threads, clearing, copying and the
// folder entries.
#include "HostServices.h"
#include "Log.h"
#include "OmniXML_INI.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "QXApp.h"
#include "QXMain.h"
#include "ReceiveView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QSpinBox>
#include <QTest>

#include "ProgramWindowFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Copies the lines out, so a test can go on comparing the result after the view has taken or
// trimmed more.
QStringList Lines(const TViewLines& l) {
  QStringList out;
  for (int i = 0; i < l.Count(); ++i) out << l.Line(i);
  return out;
}

// Runs the receive and debug views inside the real main window. Received data and log entries wait
// in the views until FlushPending or the event loop moves them into the lists.
class ReceiveViewTest : public TProgramWindowFixture {
 protected:
  std::string FolderTag() const override { return "qx_rxview"; }
  void SetUp() override {
    TProgramWindowFixture::SetUp();
    // The views look at whether their panel is visible, so the window must really be on screen
    // before a test starts.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    form->FormActivate();
    views = app->LogViews();
    ASSERT_TRUE(views);
  }
  void TearDown() override {
    // Logging is global; it is switched off before the base class takes down the window that shows
    // the entries.
    Si().Enabled = false;
    TProgramWindowFixture::TearDown();
  }

  void Receive(const std::string& chunk) {
    // The rest is new for every call, so nothing is carried from one chunk to the next and each
    // call stands for itself.
    Bytes data = chunk, rest;
    app->Receiver().HandleDataString(data, rest);
  }
  void ShowDebugView() {
    // A dock hidden behind another tab counts as not visible until it is raised and the events are
    // processed. The ASSERT below leaves just this helper on failure, not the calling test.
    views->DockDebugLogging->raise();
    QCoreApplication::processEvents();
    ASSERT_TRUE(views->DockDebugLogging->isVisible());
  }
  // Runs the event loop until the debug view holds a line containing text (bounded).
  bool WaitForDebugLine(const QString& text) {
    QElapsedTimer t;
    t.start();
    // Each round handles events for up to 20 ms and then searches the whole list. A line that the
    // limit trims between two looks is missed, so wait for the last entry logged.
    while (t.elapsed() < 5000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      for (const QString& l : Lines(*views->DebugListe))
        if (l.contains(text)) return true;
    }
    return false;
  }

  // Turns null by itself when the views are destroyed with the window.
  QPointer<TQXLogViews> views;
};

}  // namespace

TEST_F(ReceiveViewTest, ReceivedChunksGiveLinesByButtonsOnlyWhileThePanelIsShown) {
  struct Case {
    bool ascii, hex, shown;
    QStringList expected;
  };
  // Both lines come from the bytes 41 0D E4. The ASCII line writes the control character as <CR>
  // and the Windows-1252 byte E4 as ä, which is C3 A4 in UTF-8; the hex line shows the raw bytes.
  const QStringList both{"12:00:00,000 [A] A<CR>\xC3\xA4", "12:00:00,000 [H] 410DE4"};
  const Case cases[] = {
      {true, false, true, {both[0]}},
      {false, true, true, {both[1]}},
      {true, true, true, both},
      {false, false, true, {}},
      {true, true, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ascii << c.hex << c.shown);
    // Empties the list left by the previous case, so that cases expecting no lines can tell.
    views->EmpfangsanzeigeLoeschenClick();
    views->EmpfangsanzeigeMaxZeilen->setValue(10);
    views->EmpfangsanzeigeASCII->setChecked(c.ascii);
    views->EmpfangsanzeigeHEX->setChecked(c.hex);
    views->DockSerialLogging->setVisible(c.shown);
    if (c.shown) views->DockSerialLogging->raise();
    // Lets the change of visibility take effect before the chunk arrives, since a hidden panel
    // takes no lines even with both buttons down.
    QCoreApplication::processEvents();
    // A Windows-1252 byte from the device shows as its character.
    Receive(std::string("A\r\xE4"));
    // Moves the waiting chunks into the list now instead of whenever the event loop gets to it.
    views->FlushPending();
    EXPECT_EQ(Lines(*views->EmpfangsListe), c.expected);
  }
}

TEST_F(ReceiveViewTest, TheLineLimitKeepsTheNewestLinesAndTheViewFollowsThem) {
  // With hex off a chunk gives a single line, so the limit can be counted in chunks: of T1 to T11,
  // ten remain and T1 drops out.
  views->EmpfangsanzeigeHEX->setChecked(false);
  ASSERT_EQ(views->EmpfangsanzeigeMaxZeilen->value(), 10);
  for (int i = 1; i <= 11; ++i) {
    Receive("T" + std::to_string(i));
    views->FlushPending();
  }
  QStringList l = Lines(*views->EmpfangsListe);
  ASSERT_EQ(l.size(), 10);
  EXPECT_TRUE(l.front().endsWith("[A] T2"));
  EXPECT_TRUE(l.back().endsWith("[A] T11"));
  // After each batch the newest line is current and selected, which keeps the view scrolled to the
  // end.
  EXPECT_EQ(views->EmpfangsListBox->currentIndex().row(), 9);
  EXPECT_TRUE(views->EmpfangsListBox->selectionModel()->isRowSelected(9, {}));
  // The virtual list: outside the list an empty line; a search answers the index.
  EXPECT_EQ(views->EmpfangsListe->Line(10), QString());
  EXPECT_EQ(views->EmpfangsListe->IndexOf(l[3]), 3);

  // Lowering the limit trims at the next new line, not at once.
  views->EmpfangsanzeigeMaxZeilen->setValue(3);
  EXPECT_EQ(views->EmpfangsListe->Count(), 10);
  Receive("T12");
  views->FlushPending();
  l = Lines(*views->EmpfangsListe);
  ASSERT_EQ(l.size(), 3);
  EXPECT_TRUE(l.back().endsWith("T12"));

  // A burst far above the limit costs one batch and keeps only the newest lines.
  for (int i = 0; i < 5000; ++i) Receive("B" + std::to_string(i));
  views->FlushPending();
  l = Lines(*views->EmpfangsListe);
  ASSERT_EQ(l.size(), 3);
  EXPECT_TRUE(l[0].endsWith("B4997"));
  EXPECT_TRUE(l[2].endsWith("B4999"));

  // Lines arrive by themselves through the event loop as well.
  Receive("Z");
  QTRY_VERIFY_WITH_TIMEOUT(views->EmpfangsListe->Line(2).endsWith("[A] Z"), 5000);
}

TEST_F(ReceiveViewTest, WaitingChunksKeepTheirReceiveTimeUntilTheViewTakesThem) {
  views->EmpfangsanzeigeLoeschenClick();
  views->EmpfangsanzeigeHEX->setChecked(true);
  views->EmpfangsanzeigeMaxZeilen->setValue(3);
  Receive("old");  // pushed out by the newer chunks before the view takes them
  // Times are fractions of a day, so 1.0 / 86400 is one second.
  host.now += 1.0 / 86400;
  Receive("a");
  host.now += 1.5 / 86400;
  Receive("b");
  host.now += 10.0 / 86400;  // the view takes them later
  views->FlushPending();
  // Three chunks with two lines each make six, and the limit of 3 leaves the hex line of "a" and
  // both lines of "b". The times are those of arrival, 1 s and 1 + 1.5 s after noon; the 10 s
  // before the flush appear nowhere.
  EXPECT_EQ(Lines(*views->EmpfangsListe),
            (QStringList{"12:00:01,000 [H] 61", "12:00:02,500 [A] b", "12:00:02,500 [H] 62"}));
}

TEST_F(ReceiveViewTest, ClearingCopyingAndSelectingAll) {
  // ASCII alone is down by default.
  for (const char* s : {"one", "two", "three"}) Receive(s);
  views->FlushPending();
  ASSERT_EQ(views->EmpfangsListe->Count(), 3);

  views->EmpfangsListBox->clearSelection();
  // Text put there beforehand shows that copying with nothing selected empties the clipboard and
  // does not leave it alone.
  QApplication::clipboard()->setText("old");
  views->EmpfangsanzeigeKopierenClick();
  EXPECT_EQ(QApplication::clipboard()->text(), QString());

  views->EmpfangsanzeigeAllesMarkierenClick();
  views->EmpfangsanzeigeKopierenClick();
  EXPECT_EQ(QApplication::clipboard()->text(),
            "12:00:00,000 [A] one\r\n12:00:00,000 [A] two\r\n12:00:00,000 [A] three\r\n");

  // Lines still waiting for the next batch go with the cleared ones.
  Receive("four");
  views->EmpfangsanzeigeLoeschenClick();
  views->FlushPending();
  EXPECT_EQ(views->EmpfangsListe->Count(), 0);
  // The list box has its own model over the list, so its row count must be reset too, not just the
  // list.
  EXPECT_EQ(views->EmpfangsListBox->model()->rowCount(), 0);
}

TEST_F(ReceiveViewTest, LogEntriesOfOtherThreadsReachTheShownDebugView) {
  ShowDebugView();
  Si().Enabled = true;
  std::thread worker([] {
    for (int i = 0; i < 2000; ++i) SiCommon->LogMessage("Worker " + std::to_string(i));
    SiMethode->LogMessage("Routine entry");
    SiCommon->LogMessage("Worker done");
  });
  // Joined before any event is processed, so all entries wait while the main thread stands still
  // and reach the list afterwards.
  worker.join();
  ASSERT_TRUE(WaitForDebugLine("Worker done"));
  const QStringList l = Lines(*views->DebugListe);
  // Bounded by the limit (500), newest kept, the "Methode" session never listed.
  EXPECT_EQ(l.size(), 500);
  EXPECT_TRUE(l.back().endsWith("[              Common] M Worker done")) << l.back().toStdString();
  // The worker lists 2000 numbered entries and "Worker done", 2001 in all. The newest 500 are that
  // last one and 499 numbered ones, so the first is 2000 - 499 = 1501.
  EXPECT_TRUE(l.front().endsWith("Worker 1501")) << l.front().toStdString();
  for (const QString& line : l) EXPECT_FALSE(line.contains("Routine entry"));

  views->DebugLoggingLoeschenClick();
  EXPECT_EQ(views->DebugListe->Count(), 0);

  // The limit control: lower bound 10.
  views->DebugLoggingMaxZeilen->setValue(1);
  EXPECT_EQ(views->DebugMaxZeilen, 10);
}

TEST_F(ReceiveViewTest, AfterStartTheHiddenDebugViewTakesNoEntries) {
  // Precondition of the test: the rule that a hidden view takes nothing is checked here for the
  // time after start-up.
  ASSERT_TRUE(Session().State().InitialisierungBeendet);
  views->DockDebugLogging->hide();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  ASSERT_FALSE(views->DockDebugLogging->isVisible());
  views->DebugLoggingLoeschenClick();
  Si().Enabled = true;
  SiCommon->LogMessage("hidden entry");
  // The entry is turned away at the sink and not collected for later.
  EXPECT_FALSE(views->DebugSink().Accept);
  // Without the flush an empty list could simply mean that the batch had not been taken yet.
  views->FlushPending();
  EXPECT_EQ(views->DebugListe->Count(), 0);

  views->DockDebugLogging->show();
  ShowDebugView();
  SiCommon->LogMessage("shown entry");
  EXPECT_TRUE(WaitForDebugLine("shown entry"));
  // Exactly one line: the entry logged while the view was hidden is not delivered afterwards.
  EXPECT_EQ(views->DebugListe->Count(), 1);
}

TEST_F(ReceiveViewTest, ToolsMenuOpensTheFoldersAndReportsAMissingLogPath) {
  std::vector<std::string> opened;
  // Replaces the opening of a folder by recording its path, so it must be set before any entry is
  // triggered.
  views->OpenFolder = [&](const std::string& f) { opened.push_back(f); };
  QMenu* tools = views->Tools;
  ASSERT_TRUE(tools);
  QStringList captions;
  for (QAction* a : tools->actions())
    if (!a->isSeparator()) captions << a->text();
  EXPECT_EQ(captions, QStringList({"CleanUp starten", "MemINI betrachten", "öffne Userverzeichnis",
                                   "öffne Geräte Verzeichnis", "öffne Debug Verzeichnis",
                                   "öffne Templates Desktop Verzeichnis", "öffne Templates Grafik Verzeichnis",
                                   "öffne Log Verzeichnis", "X-Y Darstellung", "Laufzeitberechnung"}));
  // Entries that carry data are the fixed folders below the user root. The log folder follows
  // separately, because its path comes from the settings.
  for (QAction* a : tools->actions())
    if (a->data().isValid()) a->trigger();
  const std::string r = form->UserRootPath();
  EXPECT_EQ(opened, (std::vector<std::string>{r, r + "/Geraete", r + "/Debug", r + "/Templates Desktop",
                                              r + "/Templates Grafik"}));

  opened.clear();
  // An empty path and one that does not exist are treated alike: one message, and no folder is
  // opened.
  for (const std::string& path : {std::string(), (root / "missing").string()}) {
    Session().Settings().PfadLogDateien = path;
    host.shown.clear();
    views->OpenLogVerzeichnis->trigger();
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, "Kein Default Pfad gesetzt!");
  }
  EXPECT_TRUE(opened.empty());
  Session().Settings().PfadLogDateien = root.string();
  views->OpenLogVerzeichnis->trigger();
  EXPECT_EQ(opened, std::vector<std::string>{root.string()});

  // Without a clean-up description beside the program there is nothing to run.
  EXPECT_FALSE(views->Tools_CleanUp->isEnabled());
}

TEST_F(ReceiveViewTest, CleanUpAsksWithWhatItRemovesAndRunsOnlyOnYes) {
  namespace fs = std::filesystem;
  // Not created here, so it has to be in place from the fixture. The check after the "no" confirms
  // that it was there to be removed.
  const fs::path ini = root / "Geraete" / "Testformat Lader.ini";
  fs::create_directories(root / "Templates Desktop");
  // Lies in a folder that the description leaves switched off (0), so it has to survive the run.
  std::ofstream(root / "Templates Desktop" / "Mine.qxd") << "x";
  std::ofstream(fs::path(cfg.ProgramDir) / "CleanUp.xml")
      << "<CleanUp><Version>3</Version><EmptyDir_Device>1</EmptyDir_Device>"
         "<EmptyDir_DesktopTemplates>0</EmptyDir_DesktopTemplates></CleanUp>";

  // Answers the question with no. One message, the question itself, must then be the only thing
  // that happens.
  host.answers = {mrNo};
  host.shown.clear();
  views->CleanUpStartenClick();
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_NE(host.shown[0].text.find("Geräte Verzeichnis leeren (*.INI, *.JPG)"), std::string::npos);
  // The question lists just the folders switched on in CleanUp.xml, so the desktop templates must
  // not appear in it.
  EXPECT_EQ(host.shown[0].text.find("Templates Desktop Verzeichnis"), std::string::npos);
  EXPECT_TRUE(fs::exists(ini));

  host.answers = {mrYes};
  host.shown.clear();
  views->CleanUpStartenClick();
  EXPECT_FALSE(fs::exists(ini));
  EXPECT_TRUE(fs::exists(root / "Templates Desktop" / "Mine.qxd"));
  // The question and the closing report; after "no" there was just the question.
  ASSERT_EQ(host.shown.size(), 2u);
  EXPECT_EQ(host.shown[1].text, "CleanUp wurde ausgeführt.");
}

TEST(DebugLine, FormatMarksAndIndentation) {
  struct Case {
    TSiEntryKind kind;
    TSiLevel level;
    std::string session, title, expected;
  };
  // Read from top to bottom, since the indentation carries over. Entering Open prints its line
  // first and then adds "..", so "w" is indented once and "e" inside Inner twice. Leaving takes
  // the ".." away before printing, which puts "< Inner" level with "> Inner". The mark comes from
  // the level, except for enter, leave and value entries, where the kind decides; Verbose has
  // none.
  const Case cases[] = {
      {TSiEntryKind::Text, TSiLevel::Message, "Common", "Start", "[              Common] M Start"},
      {TSiEntryKind::EnterMethod, TSiLevel::Debug, "Device", "Open", "[              Device] > Open"},
      {TSiEntryKind::Text, TSiLevel::Warning, "Device", "w\r\n", "[              Device] W ..w<CR><LF>"},
      {TSiEntryKind::EnterMethod, TSiLevel::Debug, "Device", "Inner", "[              Device] > ..Inner"},
      {TSiEntryKind::Text, TSiLevel::Error, "Device", "e", "[              Device] E ....e"},
      {TSiEntryKind::LeaveMethod, TSiLevel::Debug, "Device", "Inner", "[              Device] < ..Inner"},
      {TSiEntryKind::Text, TSiLevel::Debug, "Device", "d", "[              Device] D ..d"},
      {TSiEntryKind::LeaveMethod, TSiLevel::Debug, "Device", "Open", "[              Device] < Open"},
      {TSiEntryKind::Text, TSiLevel::Fatal, "Common", "f", "[              Common] F f"},
      {TSiEntryKind::Text, TSiLevel::Verbose, "Common", "v", "[              Common]   v"},
      {TSiEntryKind::Value, TSiLevel::Debug, "Common", "x", "[              Common]   x"},
      // An unmatched leave does not underflow; a long session name is not cut.
      {TSiEntryKind::LeaveMethod, TSiLevel::Debug, "AVeryLongSessionName12", "y", "[AVeryLongSessionName12] < y"},
  };
  // One string for the whole run, kept by the caller and changed by BuildLine. Both sessions share
  // it.
  std::string indent;
  for (const Case& c : cases) {
    TSiLogEntry e;
    // 45000.5 is noon of a day; adding 1 h 2 min 3.5 s gives the 13:02:03,500 expected in front of
    // every line.
    e.Time = 45000.5 + (1.0 * 3600 + 2 * 60 + 3.5) / 86400.0;
    e.Kind = c.kind;
    e.Level = c.level;
    e.Session = c.session;
    e.Title = c.title;
    EXPECT_EQ(TDebugLogSink::BuildLine(e, indent), "13:02:03,500 " + c.expected);
  }
  EXPECT_EQ(indent, "");
}
