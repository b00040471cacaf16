// The ALC 7000 and HET 20 toolbox windows: what the command walk reports is shown, an answer sets
// only its own control, what the user changes reaches the walk or the driver, and closing ends
// the walk's timers. With
// QX_SCREENSHOT_DIR set to a folder, each window is also saved there as a picture.
#include "ALC7000_Toolbox.h"
#include "DefaultLocale.h"
#include "ElvLink.h"
#include "Session.h"
#include "DeviceUtils.h"
#include "ElvDevices.h"
#include "HET20.h"
#include "HET20_Toolbox.h"
#include "HostServices.h"
#include "ToolboxPort.h"
#include "WindowShot.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// An open port that keeps what is written.
struct TRecordingPort : IToolboxPort {
  std::vector<Bytes>* out = nullptr;
  bool Active() const override { return true; }
  bool Write(const Bytes& d) override {
    out->push_back(d);
    return true;
  }
  bool CommunicationError(std::string&) const override { return false; }
  int PortStatus() const override { return 2; }
  void SetPortStatus(int) override {}
  int ClusterSize() const override { return 0; }
  void SetClusterSize(int) override {}
  void SetDTR(bool) override {}
  void SetRTS(bool) override {}
  void SetEventChar(bool, char) override {}
  bool ChangeBaud(int) override { return true; }
  void SetAnzeigeUnterdruecken(bool) override {}
  void DatensatzLetztenNeuAnzeigen() override {}
};

struct ALC7000HET20Toolboxes : ::testing::Test {
  TFakeHost host;
  QWidget owner;
  void SetUp() override {
    SetHost(&host);
    RegisterElvDevices();
  }
  void TearDown() override {
    ActiveSession().FreeDevice();
    SetHost(nullptr);
  }
  static void Shot(QWidget* w, const char* name) {
    w->show();
    QApplication::processEvents();
    SaveWindowShot(w, name);
  }
};

TEST_F(ALC7000HET20Toolboxes, HET20OptionIsTheDrivers) {
  ActiveSession().CreateDevice(30, DeviceTypeToName(30));
  auto* d = dynamic_cast<TQXELV_HET20*>(ActiveSession().Device());
  ASSERT_NE(d, nullptr);
  auto* w = new TForm_ELV_HET20_Toolbox(&owner, ActiveSession());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("ELV HET 20 Toolbox"));
  EXPECT_TRUE(w->ELV_HET20_Startselect->isChecked());
  Shot(w, "elv_het20");
  w->ELV_HET20_Startselect->click();
  EXPECT_FALSE(d->Startselect);
  w->Button1->click();  // "Ok" hides the window
  EXPECT_FALSE(w->isVisible());
  w->ELV_HET20_Startselect->click();
  EXPECT_TRUE(d->Startselect);
  w->Form_Close();
}

TEST_F(ALC7000HET20Toolboxes, ALC7000PagesProgressAndClicks) {
  TQXALC7000Link link(host);
  std::vector<Bytes> written;
  TRecordingPort port;
  port.out = &written;
  SetToolboxPort(&port);
  auto* w = new TForm_ELV_ALC7000_Toolbox(&owner, ActiveSession(), &link);
  EXPECT_EQ(link.Sink(), w);
  EXPECT_EQ(w->PageControl1->count(), 4);
  EXPECT_EQ(w->Page(2).Ladestrom->maximum(), 1000);
  EXPECT_EQ(w->Page(1).Ladestrom->maximum(), 3500);
  // Showing starts the first read-out with the pages locked.
  Shot(w, "elv_alc7000");
  EXPECT_TRUE(link.AuslesenGestartet());
  EXPECT_FALSE(w->PageControl1->isEnabled());
  EXPECT_EQ(written.size(), 1u);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Kanalstatus abfragen K1"));
  EXPECT_EQ(w->StatusLabel->text(), QStringLiteral("33 / 68"));
  EXPECT_EQ(w->ProgressBar->value(), 32);
  // An answer to a read fills the page.
  link.Table().SetPosition(44);
  link.SendeSequenz();  // "u" of K1
  link.Decode_Parameter(Bytes("\x02\x09\x03", 3));
  EXPECT_EQ(w->Page(0).Zellen->value(), 9);
  // What the user sets goes into the commands.
  w->Page(3).Kapazitaet->setValue(99999);
  link.SetSendStrings();
  EXPECT_EQ(link.Entry(12 + 18).cmd, Bytes("K\x03\x27\x0F", 4));
  // The walk ends: title, progress and pages back.
  link.Table().SetPosition(TQXALC7000Link::kEntries - 1);
  link.SendeSequenz();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("ELV ALC 7000 Toolbox"));
  EXPECT_EQ(w->StatusLabel->text(), QStringLiteral("0 / 68"));
  EXPECT_TRUE(w->PageControl1->isEnabled());
  // An answer sets only its own control: the program answer leaves the capacity being typed.
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  QSpinBox* kapazitaet = w->Page(0).Kapazitaet;
  kapazitaet->setFocus();
  QTest::keyClick(kapazitaet, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(kapazitaet, Qt::Key_Backspace);
  link.Table().SetPosition(36);
  link.SendeSequenz();  // "f" of K1
  link.Decode_Parameter(Bytes("\x02\x01\x03", 3));
  EXPECT_EQ(w->Page(0).Funktion->currentIndex(), 1);
  EXPECT_EQ(kapazitaet->text(), "");
  QTest::keyClicks(kapazitaet, "1500");
  EXPECT_EQ(kapazitaet->text(), "1500");
  QTest::keyClick(kapazitaet, Qt::Key_Return);  // taken when the edit ends
  EXPECT_EQ(link.Page(0).Kapazitaet, 1500);
  // Closed on "Kanal 3" and shown again after the first read-out: the user's page stays.
  w->PageControl1->setCurrentIndex(2);
  w->close();
  const size_t sent = written.size();
  w->Show();
  EXPECT_EQ(w->PageControl1->currentIndex(), 2);
  EXPECT_EQ(written.size(), sent) << "no second read-out";
  // "Starte Kanal" sends the start and the poll runs until the window is released.
  written.clear();
  w->Page(1).Start->click();
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(written[0], Bytes("\x02\x41\x01\x01\x03", 5));
  EXPECT_TRUE(link.Polling());
  w->close();
  EXPECT_TRUE(link.Polling());  // hidden, the walk goes on
  link.Release();  // what the main window runs when it releases the window
  EXPECT_FALSE(link.Polling());
  w->Form_Close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  SetToolboxPort(nullptr);
}

// While channel 1 runs, its "Setzen" waits for the next cycle: the commands go out as built at the
// click, whatever is typed or clicked on other channels meanwhile; a second "Setzen" of the channel
// builds them anew. A program chosen and not yet set stays chosen over the cycle's answers and is
// what "Setzen" sends.
TEST_F(ALC7000HET20Toolboxes, ALC7000WaitingSetzenGoesOutAsSetAndAChoiceStaysUntilSet) {
  TQXALC7000Link link(host);
  std::vector<Bytes> written;
  TRecordingPort port;
  port.out = &written;
  SetToolboxPort(&port);
  auto* w = new TForm_ELV_ALC7000_Toolbox(&owner, ActiveSession(), &link);
  w->Show();
  // The first read-out ends; channel 1 is started and runs.
  auto endWalk = [&] {
    link.Table().SetPosition(TQXALC7000Link::kEntries - 1);
    link.SendeSequenz();
  };
  endWalk();
  w->Page(0).Start->click();
  endWalk();
  ASSERT_TRUE(link.Channel(0).Aktiv);
  // The next cycle's writes of channel 1, in the order they go out.
  auto cycle = [&] {
    written.clear();
    link.DatenHolenTimer();
    for (int i = 0; i < TQXALC7000Link::kEntries && !link.Table().Finished(); ++i) link.SendeSequenz();
    std::vector<Bytes> sets;
    for (const Bytes& f : written)
      for (int e = 8; e < 14; ++e)
        if (f == ElvCommandFrame(link.Entry(e).cmd)) sets.push_back(link.Entry(e).cmd);
    return sets;
  };
  const Bytes capacity1500("K\x00\x00\x96", 4), capacity1800("K\x00\x00\xB4", 4);

  w->Page(0).Kapazitaet->setValue(1500);
  w->Page(0).Setzen->click();
  EXPECT_EQ(link.Entry(12).cmd, capacity1500);
  w->Page(0).Kapazitaet->setValue(2);  // typed, not set
  w->Page(1).Auslesen->click();
  EXPECT_EQ(link.Entry(12).cmd, capacity1500) << "another click rebuilt the waiting write";
  std::vector<Bytes> sets = cycle();
  ASSERT_EQ(sets.size(), 6u);
  EXPECT_EQ(sets[4], capacity1500);

  // A second "Setzen" before the cycle sends the corrected value.
  w->Page(0).Kapazitaet->setValue(1500);
  w->Page(0).Setzen->click();
  w->Page(0).Kapazitaet->setValue(1800);
  w->Page(0).Setzen->click();
  sets = cycle();
  ASSERT_EQ(sets.size(), 6u);
  EXPECT_EQ(sets[4], capacity1800);

  // "Laden" chosen over "Entladen-Laden": the cycle's program answer leaves the choice.
  w->Page(0).Funktion->setCurrentIndex(2);
  w->Page(0).Setzen->click();
  cycle();
  w->Page(0).Funktion->setCurrentIndex(0);
  link.Table().SetPosition(36);
  link.SendeSequenz();  // "f" of K1
  link.Decode_Parameter(Bytes("\x02\x02\x03", 3));
  EXPECT_EQ(link.Channel(0).Programm, 2);
  EXPECT_EQ(w->Page(0).Funktion->currentIndex(), 0) << "the cycle put the program back";
  endWalk();
  w->Page(0).Setzen->click();
  sets = cycle();
  ASSERT_EQ(sets.size(), 6u);
  EXPECT_EQ(sets[0], Bytes("F\x00\x00", 3));
  // Once set, the answers fill the control again.
  link.Table().SetPosition(36);
  link.SendeSequenz();
  link.Decode_Parameter(Bytes("\x02\x01\x03", 3));
  EXPECT_EQ(w->Page(0).Funktion->currentIndex(), 1);

  // "Laden" chosen and set while a cycle runs: that cycle's program answer leaves the choice until
  // its write went out, and a second "Setzen" sends it.
  w->Page(0).Funktion->setCurrentIndex(0);
  w->Page(0).Setzen->click();
  link.Table().SetPosition(36);
  link.SendeSequenz();  // "f" of K1, the running cycle's
  link.Decode_Parameter(Bytes("\x02\x01\x03", 3));
  EXPECT_EQ(w->Page(0).Funktion->currentIndex(), 0) << "the cycle put the old program back";
  endWalk();
  w->Page(0).Setzen->click();
  sets = cycle();
  ASSERT_EQ(sets.size(), 6u);
  EXPECT_EQ(sets[0], Bytes("F\x00\x00", 3));
  // Written: the answers fill it again.
  link.Table().SetPosition(36);
  link.SendeSequenz();
  link.Decode_Parameter(Bytes("\x02\x01\x03", 3));
  EXPECT_EQ(w->Page(0).Funktion->currentIndex(), 1);

  // "5000" typed into the charge current (at most 3500): shown as typed, named when the edit ends,
  // the field back to its value; "Setzen" sends that value, never 500 or 5000.
  endWalk();
  QSpinBox* laden = w->Page(0).Ladestrom;
  laden->setValue(1200);
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  laden->setFocus();
  QTest::keyClick(laden, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(laden, "5000");
  EXPECT_EQ(laden->text(), "5000") << "a key was dropped";
  host.shown.clear();
  QTest::keyClick(laden, Qt::Key_Return);
  QCoreApplication::processEvents();
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].text, "Kanal 1, \"Ladestrom (mA)\": 5000 liegt außerhalb der Grenzen 1 bis 3500.");
  EXPECT_EQ(laden->value(), 1200);
  EXPECT_EQ(link.Page(0).Ladestrom, 1200);
  w->Page(0).Setzen->click();
  sets = cycle();
  ASSERT_EQ(sets.size(), 6u);
  EXPECT_EQ(sets[2], Bytes("I\x00\x04\xB0", 4));

  link.Release();
  w->Form_Close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  SetToolboxPort(nullptr);
}

}  // namespace

// Each number field of a channel page typed key by key as users type it, under the C and the
// German locale: the command built for "Setzen", decoded, carries the number typed (capacity in
// tens of mAh, currents in mA, cells); a number the charger cannot take is named and not taken.
TEST_F(ALC7000HET20Toolboxes, ALC7000FieldsReachTheCommandsAsTyped) {
  for (const char* name : {"C", "de_DE"}) {
    SCOPED_TRACE(name);
    qxtest::TDefaultLocale locale{QLocale(QString::fromLatin1(name))};
    const bool german = std::string(name) == "de_DE";
    TQXALC7000Link link(host);
    std::vector<Bytes> written;
    TRecordingPort port;
    port.out = &written;
    SetToolboxPort(&port);
    auto* w = new TForm_ELV_ALC7000_Toolbox(&owner, ActiveSession(), &link);
    w->show();
    link.Table().SetPosition(TQXALC7000Link::kEntries - 1);
    link.SendeSequenz();  // the first read-out ends: the pages are free
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    const struct {
      const char* field;
      const char* typed;
      int want;   // the value the command carries; -1: refused
      int entry;  // of channel 1
    } cases[] = {{"Kapazitaet", "1500", 150, 12},       {"Kapazitaet", german ? "2.200" : "2,200", 220, 12},
                 {"Kapazitaet", "+90", 9, 12},         {"Kapazitaet", "1505", -1, 12},
                 {"Ladestrom", "3500", 3500, 10},      {"Ladestrom", "3501", -1, 10},
                 {"Entladestrom", "1", 1, 11},         {"Zellen", "20", 20, 9},
                 {"Zellen", "21", -1, 9}};
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.field) + " " + c.typed);
      TForm_ELV_ALC7000_Toolbox::ChannelPage& p = w->Page(0);
      QSpinBox* field = std::string(c.field) == "Kapazitaet"  ? p.Kapazitaet
                        : std::string(c.field) == "Ladestrom" ? p.Ladestrom
                        : std::string(c.field) == "Entladestrom" ? p.Entladestrom
                                                                 : p.Zellen;
      field->setValue(field->minimum());
      field->setFocus();
      QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(field, QString::fromLatin1(c.typed));
      host.shown.clear();
      QTest::keyClick(field, Qt::Key_Return);
      QCoreApplication::processEvents();
      link.SetSendStrings();
      const Bytes cmd = link.Entry(c.entry).cmd;
      ASSERT_GE(cmd.size(), 3u);
      const int carried = cmd.size() >= 4 ? (static_cast<uint8_t>(cmd[2]) << 8) | static_cast<uint8_t>(cmd[3])
                                          : static_cast<uint8_t>(cmd[2]);
      if (c.want < 0) {
        EXPECT_EQ(host.shown.size(), 1u);
        EXPECT_NE(carried * (std::string(c.field) == "Kapazitaet" ? 10 : 1), std::atoi(c.typed)) << "taken";
      } else {
        EXPECT_TRUE(host.shown.empty()) << host.shown.front().text;
        EXPECT_EQ(carried, c.want);
      }
    }
    w->Form_Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetToolboxPort(nullptr);
  }
}
