// The Akkumatik toolbox window: it shows the model's rules and status and hands the user's
// changes on. With QX_SCREENSHOT_DIR set to a folder, the window is saved there as a picture.
#include "Akkumatik_Toolbox.h"
#include "Session.h"
#include "ControlledDevices.h"
#include "DeviceUtils.h"
#include "HostServices.h"
#include "NumberFieldWalk.h"
#include "ProgramState.h"
#include "WindowShot.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct AkkumatikToolbox : ::testing::Test {
  TFakeHost host;
  QWidget owner;
  void SetUp() override {
    SetHost(&host);
    ActiveSession().State() = TQXState();
    RegisterControlledDevices();
    ActiveSession().CreateDevice(12, "Akkumatik");
  }
  void TearDown() override {
    ActiveSession().FreeDevice();
    SetHost(nullptr);
  }
};

TEST_F(AkkumatikToolbox, ShowsTheRulesAndPassesChangesOn) {
  TForm_Akkumatik_Toolbox w(&owner, ActiveSession(), nullptr);
  TQXAkkumatikRemote& r = w.Remote();
  // First start: channel 2, charging only.
  EXPECT_TRUE(w.FB_Kanal2->isChecked());
  EXPECT_EQ(w.FB_Programm->count(), 1);
  EXPECT_TRUE(w.GroupBox_Discharge->isHidden());
  EXPECT_EQ(w.FB_Zellenzahl->value(), 3);

  w.FB_Kanal1->setChecked(true);
  EXPECT_TRUE(r.Fields.Kanal1);
  EXPECT_EQ(w.FB_Programm->count(), 8);  // "LAGERN" for Li37
  r.UserSetAkkuTyp(1);
  EXPECT_EQ(w.FB_Programm->count(), 7);
  r.UserSetAkkuTyp(6);
  r.UserSetProgramm(4);
  EXPECT_EQ(w.FB_Programm->count(), 8);
  EXPECT_EQ(w.FB_Programm->currentText(), "(L)E+L");
  EXPECT_EQ(w.FB_LadeArt->count(), 2);
  EXPECT_TRUE(w.GroupBox_Discharge->isEnabled());
  EXPECT_TRUE(w.FB_Zyklenzahl->isEnabled());
  EXPECT_TRUE(w.FB_WriteAkkuSettings->isEnabled());
  // No firmware yet: the command buttons are off.
  EXPECT_FALSE(w.Button_START->isEnabled());

  auto* d = dynamic_cast<TQXAkkumatik*>(ActiveSession().Device());
  d->SWVersion = 122;
  d->SWVersionValid = true;
  r.FB_ShowSuccess("Start Kanal1", false);
  EXPECT_TRUE(w.Button_START->isEnabled());
  EXPECT_EQ(w.Label_FBStatus->text(), "Start Kanal1: Fehler!");
  w.resize(w.sizeHint());
  SaveWindowShot(&w, "TForm_Akkumatik_Toolbox");
}

// What a number field shows is what "Senden" and "START" judge at the click, before the field
// could correct itself on losing the focus: a text below the minimum, empty or no number is named
// with the field's limits, the press sends nothing and the field shows its value again; a number
// beyond the maximum stays as typed (no key is dropped) and the press names it, until Enter lowers
// it to the maximum, which "Senden" then takes.
TEST_F(AkkumatikToolbox, TheButtonsJudgeTheTextTheFieldShows) {
  TForm_Akkumatik_Toolbox w(&owner, ActiveSession(), nullptr);
  TQXAkkumatikRemote& r = w.Remote();
  auto* d = dynamic_cast<TQXAkkumatik*>(ActiveSession().Device());
  d->SWVersion = 122;
  d->SWVersionValid = true;
  r.EnableFBCommandButtons();
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  ASSERT_TRUE(w.Button_START->isEnabled());

  struct Case {
    const char* what;
    bool kanal1;
    int programm;  // the discharge field and the cycles count for "E+L"
    QSpinBox* TForm_Akkumatik_Toolbox::*field;
    int before;
    const char* typed;
    QPushButton* TForm_Akkumatik_Toolbox::*button;
    const char* named;
    bool kept;  // the field keeps the text typed
  } cases[] = {
      {"channel 2's charge current below 50, START", false, 0, &TForm_Akkumatik_Toolbox::FB_LadeStrom, 800, "5",
       &TForm_Akkumatik_Toolbox::Button_START, "\"Ladestrom (mA)\": 5 liegt außerhalb der Grenzen 50 bis 2600.", false},
      {"channel 1's charge current below 50, Senden", true, 0, &TForm_Akkumatik_Toolbox::FB_LadeStrom, 2500, "7",
       &TForm_Akkumatik_Toolbox::Button_Uebertragen, "\"Ladestrom (mA)\": 7 liegt außerhalb der Grenzen 50 bis 9950.", false},
      {"an emptied charge current", true, 0, &TForm_Akkumatik_Toolbox::FB_LadeStrom, 2500, "",
       &TForm_Akkumatik_Toolbox::Button_Uebertragen, "\"Ladestrom (mA)\": \"\" ist keine Zahl", false},
      {"a decimal capacity", true, 0, &TForm_Akkumatik_Toolbox::FB_Kapazitaet, 2000, "2,2",
       &TForm_Akkumatik_Toolbox::Button_Uebertragen, "\"Kapazität (mAh)\": 2,2 ist keine Zahl", false},
      {"a negative capacity", true, 0, &TForm_Akkumatik_Toolbox::FB_Kapazitaet, 2000, "-5",
       &TForm_Akkumatik_Toolbox::Button_START, "\"Kapazität (mAh)\": -5 liegt außerhalb der Grenzen 0 bis 65535.", false},
      {"a discharge current above 5000", true, 2, &TForm_Akkumatik_Toolbox::FB_EntladeStrom, 2000, "6000",
       &TForm_Akkumatik_Toolbox::Button_Uebertragen, "\"Entladestrom (mA)\": 6000 liegt außerhalb der Grenzen 50 bis 5000.", true},
      {"cycles above 9", true, 2, &TForm_Akkumatik_Toolbox::FB_Zyklenzahl, 3, "12",
       &TForm_Akkumatik_Toolbox::Button_START, "\"Zyklen\": 12 liegt außerhalb der Grenzen 0 bis 9.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    (c.kanal1 ? w.FB_Kanal1 : w.FB_Kanal2)->click();
    r.UserSetAkkuTyp(1);  // NIMH
    r.UserSetProgramm(c.programm);
    r.UserSetStromwahl(2);  // "FEST": the currents count
    QSpinBox* box = w.*c.field;
    ASSERT_TRUE(box->isEnabled());
    box->setValue(c.before);
    ASSERT_EQ(r.OutOfLimits(), "");
    number_walk::Type(box, QString::fromLatin1(c.typed));
    EXPECT_EQ(box->text(), QString::fromLatin1(c.typed)) << "a key was dropped";
    host.shown.clear();
    d->ClearCommandQueue();
    QTest::mouseClick(w.*c.button, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(d->QueuedCommands(), 0u) << "a command went out";
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_NE(host.shown[0].text.find(c.named), std::string::npos) << host.shown[0].text;
    EXPECT_EQ(box->text(), c.kept ? QString::fromLatin1(c.typed) : QString::number(c.before));
    host.shown.clear();
    box->setValue(c.before);
  }
  // Enter lowers the discharge current above 5000 to 5000, which goes out.
  QSpinBox* entlade = w.FB_EntladeStrom;
  r.UserSetProgramm(2);
  number_walk::Type(entlade, "6000");
  number_walk::Press(Qt::Key_Return);
  EXPECT_EQ(entlade->text(), "5000");
  EXPECT_EQ(r.Fields.EntladeStrom, 5000);
  r.UserSetNumber(r.Fields.Zyklenzahl, 3);
  d->ClearCommandQueue();
  QTest::mouseClick(w.Button_Uebertragen, Qt::LeftButton);
  EXPECT_TRUE(host.shown.empty()) << host.shown[0].text;  // not refused
  EXPECT_EQ(r.Params().EntladeStrom, 5000);
  d->ClearCommandQueue();
}

// A close whose write of the settings file fails says so, naming the file and the reason; the
// window's settings stay, and its next close writes them.
TEST_F(AkkumatikToolbox, AFailedWriteOfTheSettingsFileIsTold) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / "qx_akkumatik_window_write";
  fs::remove_all(root);
  fs::create_directories(root / "Geraete" / "Akkumatik_Settings.xml.tmp");
  ActiveSession().State().UserRoot = root.string();
  auto* w = new TForm_Akkumatik_Toolbox(&owner, ActiveSession(), nullptr);
  ASSERT_EQ(w->Remote().AddSetting("Lipo"), "");
  w->show();
  w->close();  // the user's close
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_NE(host.shown[0].text.find("Die Akkumatik-Settings konnten nicht gespeichert werden:"), std::string::npos);
  EXPECT_NE(host.shown[0].text.find((root / "Geraete" / "Akkumatik_Settings.xml").string()), std::string::npos)
      << host.shown[0].text;
  fs::remove(root / "Geraete" / "Akkumatik_Settings.xml.tmp");
  host.shown.clear();
  w->Form_Close();  // the release writes again
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(host.shown.empty());
  EXPECT_NE(ReadText(root / "Geraete" / "Akkumatik_Settings.xml").find("Lipo"), std::string::npos);
  fs::remove_all(root);
}

// A stored setting whose list index no list holds (a file edited by hand or from another version):
// chosen in the settings list, it is refused naming the list and the value, nothing of it loads, and
// "Senden" and "START" send what the window showed before.
TEST_F(AkkumatikToolbox, ASettingWithAnIndexNoListHoldsLoadsNothing) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / "qx_akkumatik_window_lists";
  fs::remove_all(root);
  fs::create_directories(root / "Geraete");
  {
    TQXAkkumatikSettings file;
    file.NewDocument();
    TQXAkkumatikFields typ8;
    typ8.AkkuTyp = 8;
    typ8.Kapazitaet = 1111;
    TQXAkkumatikFields stop7;
    stop7.AkkuTyp = 0;  // NICD: stop method and current mode count
    stop7.ChargeStopMode = 7;
    stop7.Stromwahl = 5;
    stop7.Kapazitaet = 2222;
    ASSERT_TRUE(file.Add("Typ acht", typ8));
    ASSERT_TRUE(file.Add("Stop sieben", stop7));
    ASSERT_TRUE(file.Save((root / "Geraete" / "Akkumatik_Settings.xml").string()));
  }
  ActiveSession().State().UserRoot = root.string();
  auto* w = new TForm_Akkumatik_Toolbox(&owner, ActiveSession(), nullptr);
  TQXAkkumatikRemote& r = w->Remote();
  auto* d = dynamic_cast<TQXAkkumatik*>(ActiveSession().Device());
  d->SWVersion = 122;
  d->SWVersionValid = true;
  r.EnableFBCommandButtons();
  w->show();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  const struct {
    const char* name;
    std::vector<const char*> named;
  } cases[] = {{"Typ acht", {"\"Akkutyp\" hat keinen Eintrag 8."}},
               {"Stop sieben", {"\"Abschaltung\" hat keinen Eintrag 7.", "\"Stromwahl\" hat keinen Eintrag 5."}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TQXAkkumatikFields before = r.Fields;
    const QString shown = w->FB_AkkuTyp->currentText();
    host.shown.clear();
    QTest::qWait(QApplication::keyboardInputInterval() + 50);  // a new search, not the last one's letters
    w->FB_SettingsComboBox->setFocus();
    QTest::keyClicks(w->FB_SettingsComboBox, QString::fromLatin1(c.name).left(1));  // the list finds it by its letter
    QCoreApplication::processEvents();
    ASSERT_EQ(host.shown.size(), 1u);
    for (const char* n : c.named) EXPECT_NE(host.shown[0].text.find(n), std::string::npos) << host.shown[0].text;
    EXPECT_EQ(r.Fields.AkkuTyp, before.AkkuTyp);
    EXPECT_EQ(r.Fields.Kapazitaet, before.Kapazitaet) << "part of the setting loaded";
    EXPECT_EQ(w->FB_AkkuTyp->currentText(), shown);
    EXPECT_NE(w->FB_SettingsComboBox->currentText(), QString::fromLatin1(c.name));
    host.shown.clear();
    for (QPushButton* button : {w->Button_Uebertragen, w->Button_START}) {
      d->ClearCommandQueue();
      QTest::mouseClick(button, Qt::LeftButton);
      EXPECT_TRUE(host.shown.empty()) << host.shown[0].text;
      const TQXAkkuParams p = r.Params();
      EXPECT_LT(p.AkkuTyp, TQXAkkumatikRemote::kAkkuTypen);
      EXPECT_LT(p.StopMode, TQXAkkumatikRemote::kStopModes);
      EXPECT_LT(p.Stromwahl, TQXAkkumatikRemote::kStromwahlen);
    }
    d->ClearCommandQueue();
  }
  w->Form_Close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  fs::remove_all(root);
}

}  // namespace
