// Languages: the dictionary in Language/, the "Sprache" menu switching every window at run time,
// the "IDS" messages, Qt's own buttons, and the English dictionary being complete.
#include "DeviceIniLoader.h"
#include "DevicePortLogic.h"
#include "DPS_Toolbox.h"
#include "DeviceRoot.h"
#include "FirstStartWizard.h"
#include "platform/ValueTable.h"
#include "platform/QXChart.h"
#include "HostServices.h"
#include "LiveRows.h"
#include "platform/LiveWidgets.h"
#include "Messages.h"
#include "ProgramWindowFixture.h"
#include "QXApp.h"
#include "QXMain.h"
#include "controllers/QXDesktopController.h"
#include "QXTranslator.h"
#include "SplashScreen.h"
#include "TranslationCheck.h"
#include "Session.h"

#include <QComboBox>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

const std::string kLanguageDir = QX_LANGUAGE_DIR;
const QString kTsFile = QString(QX_SOURCE_DIR) + "/data/Language/Quorvix_en.ts";

using qxtest::ReadTs;
using qxtest::ShownTexts;
using qxtest::Std;
using qxtest::TTsEntry;

QStringList GermanLeft(const QStringList& shown) { return qxtest::GermanLeft(shown, kTsFile); }

class LanguageWindowTest : public TProgramWindowFixture {
 protected:
  std::string FolderTag() const override { return "qx_language"; }
  void BeforeWindow() override {
    fs::create_directories(root / "Language");
    for (const auto& e : fs::directory_iterator(kLanguageDir))
      fs::copy_file(e.path(), root / "Language" / e.path().filename(), fs::copy_options::overwrite_existing);
  }
  void TearDown() override {
    SetProgramLanguage(kLanguageDir, 1);
    TProgramWindowFixture::TearDown();
  }
  QAction* LanguageEntry(int tag) { return form->findChild<QAction*>(QString("LangMenu%1").arg(tag)); }
};

}  // namespace

TEST_F(LanguageWindowTest, SpracheSwitchesEveryWindowAndBack) {
  form->FormActivate();
  app->SettingsDialogs().CreateGlobalSettings();
  app->CreateDeviceDialog();
  app->SettingsDialogs().CreateLoggingSettings();

  // The language menu lists both languages, German active.
  auto* sprache = form->findChild<QMenu*>("Datei_Sprache");
  ASSERT_NE(sprache, nullptr);
  QStringList entries;
  for (QAction* a : sprache->actions()) entries << a->text();
  EXPECT_EQ(entries, QStringList({"Deutsch", "English"}));
  ASSERT_NE(LanguageEntry(2), nullptr);
  EXPECT_TRUE(LanguageEntry(1)->isChecked());
  const QStringList germanTexts = ShownTexts(form);
  EXPECT_TRUE(germanTexts.contains("Sprache"));
  EXPECT_TRUE(germanTexts.contains("Einstellungen ..."));  // the settings dialog is walked too

  LanguageEntry(2)->trigger();
  EXPECT_EQ(ProgramLanguage(), 2);
  EXPECT_EQ(form->ActiveLanguage(), 2);
  EXPECT_TRUE(LanguageEntry(2)->isChecked());
  const QStringList english = ShownTexts(form);
  QStringList left = GermanLeft(english);
  EXPECT_EQ(Std(left), std::vector<std::string>());
  for (const char* t : {"File", "Language", "Program settings", "Live data", "Device dialog", "Settings ...",
                        "Receive log", "Measure one curve", "Device", "Choose device / port ...", "Close port",
                        "Open port, recording", "Google Earth export (KML)", "Port: closed"})
    EXPECT_TRUE(english.contains(t)) << t;
  EXPECT_EQ(IDS(7), "Quorvix is designed for at least 800*600 pixels.");
  // A picture of the English main window to look at, when asked for.
  if (const char* dir = std::getenv("QX_SCREENSHOT_DIR")) {
    form->resize(1280, 800);
    form->grab().save(QString(dir) + "/main_english.png");
  }
  EXPECT_EQ(TranslateText("TForm1", "Datensatz löschen"), "Delete data set");

  // A window made after the switch starts in English; the splash follows as well.
  TSplashScreenForm splash(root.string());
  EXPECT_EQ(Std(GermanLeft(ShownTexts(&splash))), std::vector<std::string>());

  // And back: every text German again, the stored language 1 at close.
  LanguageEntry(1)->trigger();
  QStringList back = ShownTexts(form), changed;
  for (int i = 0; i < std::max(back.size(), germanTexts.size()); ++i)
    if (back.value(i) != germanTexts.value(i)) changed << germanTexts.value(i) + " -> " + back.value(i);
  EXPECT_EQ(Std(changed), std::vector<std::string>());
  EXPECT_EQ(IDS(7), "Quorvix ist optimiert für min. 800*600 Pixel.");
}

// In English every message about the port calls it "port": opening one that is not there, opening
// with none chosen, and every text of the dictionary ("COM port" is the other system's word).
TEST_F(LanguageWindowTest, PortMessagesSayPortInEnglish) {
  form->FormActivate();
  app->CreateDeviceDialog();
  LanguageEntry(2)->trigger();
  QAction* record = form->findChild<QAction*>("Geraet_PortAufzeichnung");
  ASSERT_NE(record, nullptr);
  struct Case {
    const char* port;
    const char* caption;  // empty: not looked at
    const char* text;     // the message's first line
  };
  for (const Case& c : {Case{"/dev/qx_no_such_port", "", "The port cannot be opened!"},
                        Case{"", "Info: select device / port", "At least one of the following problems occurred:"}}) {
    SCOPED_TRACE(c.port);
    app->DeviceDialog()->show();  // open: the check does not open it modally
    ChooseSerialPort(c.port);
    host.shown.clear();
    record->trigger();
    EXPECT_EQ(Session().State().PortStatus, 0);
    ASSERT_FALSE(host.shown.empty());
    if (*c.caption) {
      EXPECT_EQ(host.shown[0].caption, c.caption);
    }
    EXPECT_EQ(host.shown[0].text.rfind(c.text, 0), 0u) << host.shown[0].text;
    EXPECT_EQ(QString::fromStdString(host.shown[0].text).contains(QRegularExpression("COM.?port", QRegularExpression::CaseInsensitiveOption)), false)
        << host.shown[0].text;
  }
  for (const TTsEntry& e : ReadTs(kTsFile))
    EXPECT_FALSE(e.Translation.contains(QRegularExpression("COM.?port", QRegularExpression::CaseInsensitiveOption)))
        << e.Translation.toStdString();
}

// The desktop templates the program ships are shown in the chosen language, switched at run time;
// their files keep their names, and a user's own template keeps the name it was saved under.
TEST_F(LanguageWindowTest, ShippedDesktopTemplatesAreNamedInTheLanguage) {
  const fs::path templates = root / "Templates Desktop";
  fs::create_directories(templates);
  for (const auto& e : fs::directory_iterator(fs::path(QX_SOURCE_DIR) / "data" / "Templates Desktop"))
    fs::copy_file(e.path(), templates / e.path().filename());
  fs::copy_file(templates / "Nur Grafik.qxd", templates / "Mein Flug.qxd");
  form->FormActivate();
  QComboBox* combo = form->Desktop().Combo();
  auto items = [combo] {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
  };
  ASSERT_EQ(items(), (QStringList{"< Work >", "Live Anzeige", "Mein Flug", "Nur Grafik"}));

  LanguageEntry(2)->trigger();
  EXPECT_EQ(items(), (QStringList{"< Work >", "Live display", "Mein Flug", "Chart only"}));
  EXPECT_EQ(Std(GermanLeft(items())), std::vector<std::string>());
  // Picked by its English name: the shipped file is loaded; the list refilled keeps the names.
  host.shown.clear();
  const int chartOnly = combo->findText("Chart only");
  combo->setCurrentIndex(chartOnly);
  emit combo->activated(chartOnly);
  EXPECT_TRUE(host.shown.empty());
  form->LoadDesktopsToCombo();
  EXPECT_EQ(items(), (QStringList{"< Work >", "Live display", "Mein Flug", "Chart only"}));
  EXPECT_EQ(combo->currentText(), "Chart only");
  // Deleted by its English name: the file of that template goes.
  form->Toolbar_DesktopLoeschenClick();
  EXPECT_FALSE(fs::exists(templates / "Nur Grafik.qxd"));
  EXPECT_TRUE(fs::exists(templates / "Live Anzeige.qxd"));
  EXPECT_EQ(items(), (QStringList{"< Work >", "Live display", "Mein Flug"}));

  LanguageEntry(1)->trigger();
  EXPECT_EQ(items(), (QStringList{"< Work >", "Live Anzeige", "Mein Flug"}));
}

TEST_F(LanguageWindowTest, LangTagChoosesTheLanguageAtStartAndIsStoredAtClose) {
  SettingsFile->WriteInteger("Language", "Lang Tag", 2);
  form->FormActivate();
  EXPECT_EQ(ProgramLanguage(), 2);
  EXPECT_TRUE(LanguageEntry(2)->isChecked());
  EXPECT_EQ(form->findChild<QMenu*>("Datei_Sprache")->title(), "Language");
  ASSERT_TRUE(form->FormClose());
  TOmniXML_INI settings((root / "Settings.xml").string(), "Quorvix_Settings");
  EXPECT_EQ(settings.ReadInteger("Language", "Lang Tag", 0), 2);
}

TEST(LanguageWizard, EnglishChoiceLeavesNoGermanText) {
  TStartWizard_Form wizard;
  wizard.StartWiz_Language->setCurrentIndex(1);
  wizard.StartWiz_LanguageChange();
  QStringList shown = ShownTexts(&wizard);
  // The four fixed prompts name the language choice in four languages on purpose.
  shown.removeAll("Bitte die Sprache auswählen");
  shown.removeAll("Deutsch");
  EXPECT_EQ(Std(GermanLeft(shown)), std::vector<std::string>());
}

TEST(LanguageQtDialogs, YesNoButtonsFollowTheLanguage) {
  SetProgramLanguage(kLanguageDir, 1);
  QMessageBox box(QMessageBox::Question, "Quorvix", "Datensatz löschen ?", QMessageBox::Yes | QMessageBox::No);
  if (box.button(QMessageBox::Yes)->text() == "&Yes")
    GTEST_SKIP() << "qtbase_de.qm not installed (Debian package qt6-translations-l10n)";
  EXPECT_EQ(box.button(QMessageBox::Yes)->text(), "&Ja");
  EXPECT_EQ(box.button(QMessageBox::No)->text(), "&Nein");

  SetProgramLanguage(kLanguageDir, 2);
  QMessageBox english(QMessageBox::Question, "Quorvix", "Delete the data set?", QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(english.button(QMessageBox::Yes)->text(), "&Yes");
  EXPECT_EQ(english.button(QMessageBox::No)->text(), "&No");
  SetProgramLanguage(kLanguageDir, 1);
}

// Messages of the window-free layers (core, receive) come out in the chosen language too.
TEST(LanguageMessages, CoreAndReceiveMessagesFollowTheLanguage) {
  TFakeHost host;
  SetHost(&host);
  const std::string missing = (fs::temp_directory_path() / "qx_lang_fehlt" / "Fehlt.ini").string();
  TDevicePortLogic logic(ActiveSession(), fs::temp_directory_path().string(), fs::temp_directory_path().string());
  struct Case {
    int lang;
    const char* iniMissing;
    const char* caption;
    const char* firstLine;
  };
  for (const Case& c : {Case{2, "Device INI file not found!", "Info: select device / port",
                             "At least one of the following problems occurred:"},
                        Case{1, "Geräte-Ini-Datei nicht gefunden!", "Info: Gerät / Com-Port wählen",
                             "Es ist mindestens eins der folgenden Probleme aufgetreten:"}}) {
    SCOPED_TRACE(c.lang);
    ASSERT_EQ(SetProgramLanguage(kLanguageDir, c.lang), c.lang);
    host.shown.clear();
    TQXDevice device;
    EXPECT_FALSE(LoadGeraeteIni(device, missing));
    EXPECT_TRUE(logic.CheckPortDeviceInCombo());
    ASSERT_EQ(host.shown.size(), 2u);
    EXPECT_EQ(host.shown[0].text, std::string(c.iniMissing) + "\n\r" + missing);
    EXPECT_EQ(host.shown[1].caption, c.caption);
    EXPECT_EQ(host.shown[1].text.rfind(c.firstLine, 0), 0u) << host.shown[1].text;
  }
  SetHost(nullptr);
}

TEST(LanguageFiles, AvailabilityAndFallback) {
  const auto both = AvailableLanguages(kLanguageDir);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].Name, "Deutsch");
  EXPECT_EQ(both[1].Name, "English");
  EXPECT_EQ(both[1].Tag, 2);
  // Without dictionary only German is offered, and asking for English stays German.
  const fs::path empty = fs::temp_directory_path() / ("qx_nolang_" + std::to_string(::getpid()));
  fs::create_directories(empty);
  EXPECT_EQ(AvailableLanguages(empty.string()).size(), 1u);
  EXPECT_EQ(SetProgramLanguage(empty.string(), 2), 1);
  EXPECT_EQ(IDS(8), "Es kann zu Darstellungsproblemen kommen !");
  fs::remove_all(empty);
}

// The shipped English dictionary has an English text for every entry, and for every message
// of the "IDS" table under its identifier.
TEST(LanguageFiles, EnglishDictionaryIsComplete) {
  const auto entries = ReadTs(kTsFile);
  ASSERT_FALSE(entries.empty());
  for (const auto& e : entries) {
    EXPECT_TRUE(e.Type.isEmpty()) << e.Type.toStdString() << ": " << e.Source.toStdString();
    EXPECT_FALSE(e.Translation.isEmpty()) << e.Source.toStdString();
  }
  std::map<QString, const TTsEntry*> ids;
  for (const auto& e : entries)
    if (e.Context == "IDS") ids[e.Comment] = &e;
  for (int n = 0; n < 1000; ++n) {
    const std::string german = IDS_German(n);
    if (german.empty()) continue;
    const QString id = QString("IDS_%1").arg(n);
    ASSERT_TRUE(ids.count(id)) << id.toStdString() << " has no English text";
    EXPECT_EQ(ids[id]->Source.toStdString(), german);
  }
}

// A toolbox window's title is made in the chosen language when the window opens.
TEST(LanguageToolboxTitles, DpsToolboxTitleFollowsTheLanguage) {
  QWidget owner;
  ASSERT_EQ(SetProgramLanguage(kLanguageDir, 2), 2);
  const QString english = TForm_DPS_Netzteile(&owner, ActiveSession(), nullptr).windowTitle();
  SetProgramLanguage(kLanguageDir, 1);
  EXPECT_EQ(english.toStdString(), "DPS Power Supply Toolbox");
  EXPECT_EQ(TForm_DPS_Netzteile(&owner, ActiveSession(), nullptr).windowTitle().toStdString(), "DPS Netzteil Toolbox");
}

// The names drivers write into the live grid are shown in the chosen language; values stay.
TEST(LanguageLiveGrid, DriverRowNamesFollowTheLanguage) {
  LiveDisplays live;
  TQXLiveBlock(live, {4.2, 1.5, 300, 6.3}, {"4.2 V", "1.5 A", "300 mAh"}, 6)
      .ChargerRows(12, 4.2, 1.5, 300, 6.3, "+")
      .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladezeit"), "5");
  TStringGridModel model(&live.LiveDatenGrid);
  auto column = [&](int col) {
    QStringList texts;
    for (int r = 0; r < model.rowCount(); ++r) texts << model.data(model.index(r, col), Qt::DisplayRole).toString();
    return texts;
  };
  // The grid's first row is its fixed row: the header.
  auto header = [&] { return model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(); };
  ASSERT_EQ(SetProgramLanguage(kLanguageDir, 2), 2);
  const QStringList english = QStringList(header()) + column(0), values = column(1);
  SetProgramLanguage(kLanguageDir, 1);
  EXPECT_EQ(Std(QStringList(header()) + column(0)),
            Std(QStringList({"Zeit", "Spannung", "Strom", "Ladung", "Leistung", "Ladezeit"})));
  EXPECT_EQ(Std(GermanLeft(english)), std::vector<std::string>());
  EXPECT_EQ(Std(english), Std(QStringList({"Time", "Voltage", "Current", "Charge", "Power", "Charge time"})));
  EXPECT_EQ(column(1), values);
}

// The names of the device files: shown and exported in the chosen language (curve names, axis
// titles, table headers), stored as the device file has them (the chart kept with a data set);
// a name a user made stays as it is.
TEST(LanguageDeviceFiles, NamesFollowTheLanguageWhereShownAndStayWhereStored) {
  ASSERT_EQ(SetProgramLanguage(kLanguageDir, 2), 2);
  struct Case {
    const char* stored;
    const char* shown;
  };
  for (const Case& c : {Case{"Strom", "Current"}, Case{"Zelle 10", "Cell 10"}, Case{"Zelle 2 [V]", "Cell 2 [V]"},
                        Case{"Höhe  [m]", "Altitude  [m]"}, Case{"Kapazität - Laden 2", "Capacity - Laden 2"},
                        Case{"Zeit", "Time"}, Case{"Datum, Zeit", "Date, time"}, Case{"Mein Sensor [V]", "Mein Sensor [V]"},
                        Case{"", ""}})
    EXPECT_EQ(DeviceFileText(c.stored), c.shown) << c.stored;

  TQXChart chart;
  TQXSeriesSettings curve;
  curve.Title = "Geschwindigkeit";
  chart.AddSeries(curve);
  TQXAxisSettings axis;
  axis.Title = "Geschwindigkeit  [km/h]";
  axis.TitleVisible = true;
  chart.AddAxis(axis);
  EXPECT_EQ(chart.SeriesName(0).toStdString(), "Speed");
  EXPECT_EQ(chart.plottable(0)->name().toStdString(), "Speed");
  EXPECT_EQ(chart.QcpAxis(0)->label().toStdString(), "Speed  [km/h]");
  EXPECT_EQ(chart.Series(0).Title, "Geschwindigkeit");  // what a data set's chart keeps
  EXPECT_EQ(chart.Axis(0).Title, "Geschwindigkeit  [km/h]");

  TQXValueTableModel table;
  table.SetColCount(2);
  table.SetHeader(0, "Zeit");
  table.SetHeader(1, "Eingangsspannung [V]");
  EXPECT_EQ(table.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(), "Input voltage [V]");
  EXPECT_EQ(table.CellText(0, 0), "Time");  // the export's header row
  EXPECT_EQ(table.Header(1), "Eingangsspannung [V]");

  // German again: the names as the device file has them, switched at run time.
  SetProgramLanguage(kLanguageDir, 1);
  QEvent change(QEvent::LanguageChange);
  QCoreApplication::sendEvent(&chart, &change);
  EXPECT_EQ(chart.plottable(0)->name().toStdString(), "Geschwindigkeit");
  EXPECT_EQ(chart.QcpAxis(0)->label().toStdString(), "Geschwindigkeit  [km/h]");
  EXPECT_EQ(table.CellText(1, 0), "Eingangsspannung [V]");
}
