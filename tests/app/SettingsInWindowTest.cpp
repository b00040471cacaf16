// The program settings as the main window shows and keeps them: display fonts and the label's
// colour from the first start on, the chart menu's buttons with their stored states, the settings
// dialog's web link and the object page when the dialog is left, and the one question before
// "Speichern unter" replaces a file.
#include "GlobalSettings_Form.h"
#include "LoggingSettings_Form.h"
#include "controllers/WebController.h"
#include "Messages.h"
#include "ProgramWindowFixture.h"
#include "QXObjekte.h"
#include "WebServer.h"
#include "platform/LiveWidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;

class SettingsInWindow : public TProgramWindowFixture {
 protected:
  std::string FolderTag() const override { return "qx_settings_window"; }
  // What Settings.xml holds at start.
  std::function<void(TOmniXML_INI&)> stored;
  void BeforeWindow() override {
    if (!stored) return;
    TOmniXML_INI ini((root / "Settings.xml").string(), "Quorvix_Settings");
    stored(ini);
    ini.Save();
  }
  void Start() {
    TProgramWindowFixture::SetUp();
    form->FormActivate();
    ASSERT_TRUE(QXState().InitialisierungBeendet);
  }
  void SetUp() override {}  // each test stores its settings first, then Start()
  TOmniXML_INI Closed() {
    form->close();
    return TOmniXML_INI((root / "Settings.xml").string(), "Quorvix_Settings");
  }
  TGlobalSettings* Dialog() {
    app->SettingsDialogs().CreateGlobalSettings();
    return app->SettingsDialogs().GlobalSettingsDialog();
  }
};

// The fonts chosen for the big digits and the chart value label, and the label's colour (a Windows
// colour value), are on the window from the start.
TEST_F(SettingsInWindow, DisplayFontsAndLabelColourReachTheWindowAtStart) {
  stored = [](TOmniXML_INI& ini) {
    ini.WriteString("Echtzeitanzeige", "DigitalFontName", "Courier");
    ini.WriteBool("Echtzeitanzeige", "DigitalFontfsBold", true);
    ini.WriteString("FloatPanelFont", "Fontname", "Courier");
    ini.WriteBool("FloatPanelFont", "FontfsItalic", true);
    ini.WriteInteger("FloatPanelFont", "FontSize", 13);
    ini.WriteInteger("FloatPanelFont", "FontColor", 0x0000FF);  // red
  };
  Start();
  for (size_t i = 0; i < form->Live().Digits.size(); ++i) {
    EXPECT_EQ(form->Live().Digits[i]->font().family(), "Courier") << i;
    EXPECT_TRUE(form->Live().Digits[i]->font().bold()) << i;
  }
  EXPECT_EQ(form->FloatPanel->font().family(), "Courier");
  EXPECT_TRUE(form->FloatPanel->font().italic());
  EXPECT_EQ(form->FloatPanel->font().pointSize(), 13);
  EXPECT_EQ(form->FloatPanel->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

// "Grafik Reduzierung" and "Messpausenausblendung" start as stored, show each click, and the
// program ends storing what they show.
class SettingsChartButtons : public SettingsInWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(SettingsChartButtons, StartAsStoredAndEndStoringTheirState) {
  const bool on = GetParam();
  stored = [on](TOmniXML_INI& ini) {
    ini.WriteBool("GrafikEinstellungen", "GrafikReduzierung", on);
    ini.WriteBool("GrafikEinstellungen", "Messpausenausblendung", on);
  };
  Start();
  QAction* reduce = form->GrafikReduzierung;
  QAction* pauses = form->GrafikMesspausenAusblendung;
  ASSERT_NE(pauses, nullptr);
  EXPECT_EQ(reduce->isChecked(), on);
  ASSERT_TRUE(pauses->isCheckable());
  EXPECT_EQ(pauses->isChecked(), on);
  EXPECT_TRUE(form->Popup_Grafik->actions().contains(pauses));

  reduce->trigger();
  pauses->trigger();
  EXPECT_EQ(reduce->isChecked(), !on);
  EXPECT_EQ(pauses->isChecked(), !on);
  EXPECT_EQ(GlobalSettings().Checkbox_MesspausenAusblendung, !on);
  EXPECT_EQ(QXState().Checkbox_MesspausenAusblendung, !on);

  const TOmniXML_INI ini = Closed();
  EXPECT_EQ(ini.ReadBool("GrafikEinstellungen", "GrafikReduzierung", on), !on);
  EXPECT_EQ(ini.ReadBool("GrafikEinstellungen", "Messpausenausblendung", on), !on);
}

INSTANTIATE_TEST_SUITE_P(Stored, SettingsChartButtons, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

// "OK" with the box of the settings dialog changed: the chart menu's entry shows it.
TEST_F(SettingsInWindow, MeasuringPauseEntryFollowsTheSettingsDialog) {
  Start();
  TGlobalSettings* dlg = Dialog();
  ASSERT_NE(dlg, nullptr);
  dlg->show();
  dlg->Checkbox_MesspausenAusblendung->setChecked(true);
  dlg->ButtonOKClick();
  EXPECT_TRUE(form->GrafikMesspausenAusblendung->isChecked());
}

// The web server's link: a click opens its address (after the settings are applied) only while
// the server runs.
TEST_F(SettingsInWindow, WebLinkOpensTheAddressWhileTheServerRuns) {
  Start();
  std::vector<std::string> opened;
  app->OpenUrl = [&](const QUrl& u) {
    opened.push_back(u.toString().toStdString());
    return true;
  };
  app->Web().StartWebServer("127.0.0.1", 0);
  ASSERT_TRUE(app->Web().WebServerRunning());
  const int port = app->Web().Server()->ActualPort();
  app->Web().StopWebServer();
  GlobalSettings().WebserverActive = true;
  GlobalSettings().WebserverIP = "127.0.0.1";
  GlobalSettings().WebserverPort = port;
  TGlobalSettings* dlg = Dialog();
  dlg->show();
  const std::string link = "http://127.0.0.1:" + std::to_string(port);
  ASSERT_EQ(dlg->CallWebside->text().toStdString(), link);
  EXPECT_EQ(dlg->CallWebside->cursor().shape(), Qt::PointingHandCursor);
  dlg->ListBox1Click(7);
  Screenshot(dlg, "web_page");

  struct Case {
    bool running;
    size_t opened;
  };
  for (const Case c : {Case{false, 0}, Case{true, 1}}) {
    SCOPED_TRACE(c.running ? "running" : "stopped");
    if (c.running) app->Web().StartWebServer("127.0.0.1", port);
    ASSERT_EQ(app->Web().WebServerRunning(), c.running);
    QTest::mouseClick(dlg->CallWebside, Qt::LeftButton);
    EXPECT_EQ(opened.size(), c.opened);
  }
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], link);
  EXPECT_TRUE(app->Web().WebServerRunning());
  app->Web().StopWebServer();
  dlg->reject();
}

// "Objektverwaltung verwenden" ticked, then the dialog left without "OK": the object page goes
// away again, however the dialog was left.
TEST_F(SettingsInWindow, LeavingTheDialogWithoutOkTakesTheObjectPageBack) {
  Start();
  TGlobalSettings* dlg = Dialog();
  ASSERT_NE(dlg, nullptr);
  const std::vector<std::pair<const char*, std::function<void()>>> ways = {
      {"Abbrechen", [dlg] { dlg->ButtonCancel->click(); }},
      {"Esc", [dlg] { QTest::keyClick(dlg, Qt::Key_Escape); }},
      {"close button", [dlg] { dlg->close(); }},
  };
  for (const auto& [way, leave] : ways) {
    SCOPED_TRACE(way);
    dlg->show();
    dlg->ObjektVerwVerwenden->setChecked(true);
    ASSERT_TRUE(form->MainPages->isTabVisible(pgObjekt));
    leave();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_FALSE(GlobalSettings().ObjektVerwVerwenden);
    EXPECT_FALSE(dlg->ObjektVerwVerwenden->isChecked());
    EXPECT_FALSE(form->MainPages->isTabVisible(pgObjekt));
    EXPECT_FALSE(form->Objekte->MenuObjekt->menuAction()->isVisible());
  }
}

// "Einstellungen ..." and a click on the status bar's connection panel open their dialogs over the
// window: the settings dialog is one for the whole run, the logging dialog works on the window's
// log folder.
TEST_F(SettingsInWindow, TheSettingsEntryAndTheConnectionPanelOpenTheirDialogs) {
  Start();
  std::vector<QWidget*> opened;
  QTimer closer;
  closer.callOnTimeout([&] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      opened.push_back(w);
      w->close();
    }
  });
  closer.start(20);
  auto* entry = form->findChild<QAction*>("Datei_GlobalSettings");
  ASSERT_NE(entry, nullptr);
  entry->trigger();
  entry->trigger();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], app->SettingsDialogs().GlobalSettingsDialog());
  EXPECT_EQ(opened[1], opened[0]);
  EXPECT_EQ(opened[0]->parentWidget(), form);

  ASSERT_NE(form->StatusBarConnect, nullptr);
  QTest::mouseClick(form->StatusBarConnect, Qt::LeftButton);
  ASSERT_EQ(opened.size(), 3u);
  auto* logging = qobject_cast<TLoggingSettings*>(opened[2]);
  ASSERT_NE(logging, nullptr);
  EXPECT_EQ(logging->LogFolder, form->DebugDir());
  EXPECT_EQ(logging->parentWidget(), form);
}

// "Speichern unter" onto an existing file asks once, the program's own question; the file chooser
// is told to ask nothing. OK replaces the file, Cancel keeps it; a new file is not asked about.
TEST_F(SettingsInWindow, SaveAsAsksOnceBeforeReplacingAFile) {
  Start();
  fs::create_directories(root / "Logs");
  struct Case {
    const char* name;
    bool exists;
    int answer;
    bool replaced;
  };
  for (const Case c : {Case{"da_ok.qxr", true, mrOk, true}, Case{"da_cancel.qxr", true, mrCancel, false},
                       Case{"neu.qxr", false, mrOk, true}}) {
    SCOPED_TRACE(c.name);
    const fs::path file = root / "Logs" / c.name;
    if (c.exists) std::ofstream(file, std::ios::binary) << "alt";
    host.fileAnswers = {file.string()};
    host.answers = {c.answer};
    host.shown.clear();
    host.lastSaveAskedOverwrite = true;
    form->Datei_SpeichernAls->trigger();
    EXPECT_FALSE(host.lastSaveAskedOverwrite);
    int questions = 0;
    for (const auto& s : host.shown) questions += s.text.find(IDS(143)) != std::string::npos;
    EXPECT_EQ(questions, c.exists ? 1 : 0);
    std::ifstream in(file, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content != "alt", c.replaced);
  }
}

}  // namespace
