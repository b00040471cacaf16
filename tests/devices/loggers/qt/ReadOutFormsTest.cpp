// The read-out toolbox windows over their Qt-free protocols (UniTest 2, Picolario, DPR): the buttons
// follow the protocol's view, and the options are bound to the driver. QX_SCREENSHOT_DIR set: the
// windows are saved as PNGs.
#include "DPR_Protocol.h"
#include "DPR_Toolbox.h"
#include "DeviceUtils.h"
#include "FakeSerialPeer.h"
#include "LogStream.h"
#include "LoggerDevices.h"
#include "OmniXML_INI.h"
#include "Picolario.h"
#include "Picolario_Protocol.h"
#include "Picolario_Toolbox.h"
#include "ProgramSettings.h"
#include "Session.h"
#include "ShownNumbers.h"
#include "SysUtils.h"
#include "UniTest2.h"
#include "UniTest2_Protocol.h"
#include "UniTest2_Toolbox.h"
#include "WindowShot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <cstdio>
#include <filesystem>

namespace {

// Host, settings file, the device of the code and the peer on the toolbox port, all undone at the end.
struct FormRig {
  TFakeHost host;
  std::string file;
  std::unique_ptr<TFakeSerialPeer> peer;
  explicit FormRig(uint8_t type, std::function<void(const Bytes&)> deliver = [](const Bytes&) {}) {
    SetHost(&host);
    file = (std::filesystem::temp_directory_path() /
            ("qx_readoutform_" + std::to_string(::getpid()) + ".xml")).string();
    SettingsFile = std::make_unique<TOmniXML_INI>(file, "Quorvix_Settings");
    RegisterLoggerDevices();
    ActiveSession().CreateDevice(type, DeviceTypeToName(type));
    peer = std::make_unique<TFakeSerialPeer>(host, std::move(deliver));
    SetToolboxPort(peer.get());
    }
  ~FormRig() {
    SetToolboxPort(nullptr);
    peer.reset();
    ActiveSession().FreeDevice();
    SetHost(nullptr);
    SettingsFile.reset();
    std::remove(file.c_str());
  }
  // Shows the window, saves it when QX_SCREENSHOT_DIR is set, and releases it.
  static void ShootAndRelease(TQXToolboxFrame* f, const char* name) {
    f->Show();
    QApplication::processEvents();
    SaveWindowShot(f, name);
    f->CloseRelease();
    QApplication::processEvents();
  }
};

// A DPR logger of the type code on the toolbox port, the port open with recording: it answers the
// presence query, "F" with the firmware bytes and "V" with the settings answer given.
struct DPRRig : FormRig {
  TQXDPRProtocol protocol;
  DPRRig(uint8_t type, const Bytes& firmware, const Bytes& settings)
      : FormRig(type,
                [this](const Bytes& c) {
                  std::vector<Bytes> out;
                  protocol.Received(c, out);
                }),
        protocol(ActiveSession(), type <= 48 ? 1 : 2, type, host) {
    peer->script = [firmware, settings](const Bytes& w) {
      TFakeSerialPeer::Answers a;
      if (w == "??????????") a.push_back({"!"});
      if (w == "F") a.push_back({firmware});
      if (w == "V") a.push_back({settings});
      return a;
    };
    ActiveSession().State().PortStatus = 2;
  }
};

}  // namespace

TEST(UniTest2Form, ReadOutButtonAndOptions) {
  FormRig rig(11);
  TFakeHost& host = rig.host;
  TFakeSerialPeer* peer = rig.peer.get();
  ActiveSession().State().PortStatus = 0;
  {
    QWidget owner;
    TQXUniTest2Protocol protocol(ActiveSession(), host);
    auto* f = new TForm_UniTest2_Toolbox(&owner, ActiveSession(), &protocol, {});
    EXPECT_EQ(f->ButtonDatenspeicherAuslesen->text(), "Start Datenspeicher auslesen");
    f->ButtonDatenspeicherAuslesen->click();
    EXPECT_EQ(peer->written, (std::vector<Bytes>{"rl"}));
    EXPECT_EQ(f->ButtonDatenspeicherAuslesen->text(), "Stop Datenspeicher auslesen");
    EXPECT_FALSE(f->ButtonSchliessen && f->ButtonSchliessen->isEnabled());
    host.Advance(600);  // silent device: the read-out ends
    EXPECT_EQ(f->ButtonDatenspeicherAuslesen->text(), "Start Datenspeicher auslesen");
    EXPECT_EQ(host.shown.size(), 1u);

    auto* d = DeviceService<TQXUniTestII>(ActiveSession());
    ASSERT_NE(d, nullptr);
    d->Options.WaageDrehmoment = true;
    d->Options.AnzahlMotoren = 3;
    f->LeseVomDatensatz();
    EXPECT_TRUE(f->UniTest2Drehmomentmessung->isChecked());
    EXPECT_EQ(f->UniTest2AnzahlMotoren->value(), 3);
    f->resize(330, 420);
    FormRig::ShootAndRelease(f, "UniTest2Toolbox");
  }
}

TEST(PicolarioForm, StepsFollowTheProtocolAndSettingsBindToTheDriver) {
  TQXPicolarioProtocol* target = nullptr;
  FormRig rig(19, [&](const Bytes& c) {
    std::vector<Bytes> out;
    if (target) target->Received(c, out);
  });
  TFakeHost& host = rig.host;
  TFakeSerialPeer* peer = rig.peer.get();
  TQXPicolarioProtocol protocol(ActiveSession(), host);
  target = &protocol;
  peer->script = [](const Bytes& w) {
    return w == Bytes(1, '\xAA') ? TFakeSerialPeer::Answers{{Bytes("\xAA\x03\xAA\x03", 4)}} : TFakeSerialPeer::Answers{};
  };
  ActiveSession().State().PortStatus = 2;
  {
    QWidget owner;
    auto* f = new TForm_Picolario_Toolbox(&owner, ActiveSession(), &protocol, {});
    f->Picolario_AnzahlLogsLesen->click();
    host.Advance(100);
    EXPECT_EQ(f->FlugAnzahl->text(), "3");
    EXPECT_EQ(f->AufzeichnungCombo->count(), 3);
    f->AufzeichnungCombo->setCurrentIndex(2);
    f->Picolario_AufzeichnungLesen->click();
    EXPECT_EQ(peer->written.back(), Bytes("\xAA\x03", 2));
    EXPECT_FALSE(f->Picolario_AufzeichnungLesen->isEnabled());
    host.Advance(5000);  // silent: the read-out ends
    EXPECT_TRUE(f->Picolario_AufzeichnungLesen->isEnabled());

    f->Track_Range->setValue(125);
    EXPECT_EQ(f->Label8->text(), "12 Sek.");
    auto* d = DeviceService<TQXPicolario>(ActiveSession());
    ASSERT_NE(d, nullptr);
    d->Settings.Hoehenmass = 3;
    d->Settings.Hoehenberechnung = 2;
    f->LeseVomDatensatz();
    EXPECT_EQ(f->HoehenmassCombo->currentIndex(), 3);
    EXPECT_TRUE(f->HoeheUmXxVerringern->isChecked());
    f->resize(340, 520);
    FormRig::ShootAndRelease(f, "PicolarioToolbox");
  }
}

TEST(DPRForm, JobsAndSettingsPagesFollowTheProtocol) {
  Bytes settings(20, '\0');
  settings[2] = static_cast<char>(0x83);
  settings[6] = 4;
  settings[16] = 9;
  DPRRig rig(47, Bytes("\x01\x0C", 2), settings);
  {
    QWidget owner;
    auto* f = new TForm_DPR_Toolbox(&owner, ActiveSession(), &rig.protocol, 47, {});
    f->Button1->click();
    rig.host.Advance(100);
    EXPECT_EQ(f->Edit5->text(), "1.012");
    EXPECT_TRUE(f->Channels[4]->isChecked());
    EXPECT_EQ(f->DPR_Samples->value(), 10);
    EXPECT_EQ(f->DPR_SamplesShow->text(), "10");
    EXPECT_EQ(f->DPR_LogZeit->text(), "0:18:10");
    EXPECT_EQ(f->DPR_AlarmIShow->text().toStdString(), qxtest::Shown("0.49"));
    EXPECT_EQ(f->DPR_ImpulseShow, nullptr);
    EXPECT_TRUE(f->ButtonUebernehmen->isEnabled());  // version 1: on every page
    // The last channel clicked off comes back.
    f->Channels[1]->click();
    f->Channels[0]->click();
    EXPECT_TRUE(f->Channels[0]->isChecked());
    EXPECT_EQ(f->Channels[5], nullptr);
    f->resize(420, 460);
    f->PageControl1->setCurrentIndex(3);
    FormRig::ShootAndRelease(f, "DPRToolbox");
  }
}

// Version 2 on a 100 A logger: the displays beside the sliders show the logger's settings after a
// read and follow the sliders; both "Einstellungen setzen" buttons write, the links switch between
// the settings pages, and "Übernehmen" works only on its page.
TEST(DPRForm, SettingsDisplaysButtonsAndLinks) {
  Bytes settings(22, '\0');
  settings[2] = 0x13;                     // current, voltage, speed
  settings[4] = static_cast<char>(0x85);  // current trigger, 5 A
  settings[5] = 0x01;                     // over-current 408 - 4
  settings[6] = static_cast<char>(0x98);
  settings[7] = 0x01;  // under-voltage 300
  settings[8] = 0x2C;
  settings[10] = static_cast<char>(205);  // over-temperature 255 - 205
  settings[15] = 0x07;
  settings[16] = 9;  // 10 samples per second
  settings[17] = 3;  // 4 pulses per revolution
  DPRRig rig(50, Bytes("\x02\x01", 2), settings);
  TFakeHost& host = rig.host;
  TFakeSerialPeer* peer = rig.peer.get();
  const char separator = FormatSettings().DecimalSeparator;
  FormatSettings().DecimalSeparator = ',';
  {
    QWidget owner;
    auto* f = new TForm_DPR_Toolbox(&owner, ActiveSession(), &rig.protocol, 50, {});
    f->Button1->click();
    host.Advance(100);
    const std::pair<QLineEdit*, const char*> shown[] = {{f->DPR_SamplesShow, "10"},    {f->DPR_ImpulseShow, "4"},
                                                        {f->DPR_AlarmIShow, "100,00"}, {f->DPR_AlarmUShow, "9,88"},
                                                        {f->DPR_AlarmTShow, "24,4"},   {f->DPR_TriggerShow, "5 A"}};
    for (const auto& [edit, text] : shown) {
      EXPECT_EQ(edit->text(), text) << edit->objectName().toStdString();
      EXPECT_TRUE(edit->isReadOnly()) << edit->objectName().toStdString();
    }
    EXPECT_EQ(f->Label7->text(), "Strom Schwellwert (A)");
    f->DPR_TriggerDelayed->click();
    EXPECT_EQ(f->Label7->text(), "Verzögerungszeit (s)");
    EXPECT_EQ(f->DPR_TriggerShow->text(), "2 s");

    // The displays follow the sliders.
    f->DPR_Samples->setValue(25);
    f->DPR_AlarmUSet->setValue(911);
    f->DPR_AlarmTSet->setValue(0);
    f->DPR_ImpulseUPM->setValue(256);
    EXPECT_EQ(f->DPR_SamplesShow->text(), "25");
    EXPECT_EQ(f->DPR_AlarmUShow->text(), "30,01");
    EXPECT_EQ(f->DPR_AlarmTShow->text(), "6,0");
    EXPECT_EQ(f->DPR_ImpulseShow->text(), "256");

    // Version 2 applies the calculation options only from their page.
    EXPECT_FALSE(f->ButtonUebernehmen->isEnabled());
    f->PageControl1->setCurrentIndex(2);
    EXPECT_TRUE(f->ButtonUebernehmen->isEnabled());
    f->PageControl1->setCurrentIndex(3);
    EXPECT_FALSE(f->ButtonUebernehmen->isEnabled());
    emit f->DPR_NextSettings->linkActivated(QString());
    EXPECT_EQ(f->PageControl1->currentIndex(), 4);
    emit f->Label16->linkActivated(QString());
    EXPECT_EQ(f->PageControl1->currentIndex(), 3);

    // Each "Einstellungen setzen" writes "P" and then the block with the pulses shown.
    for (QPushButton* b : {f->ButtonSettingsI, f->ButtonSettings}) {
      f->DPR_ImpulseUPM->setValue(256);  // the read-back after a write shows the logger's 4 again
      peer->written.clear();
      b->click();
      host.Advance(100);
      ASSERT_GE(peer->written.size(), 2u);
      EXPECT_EQ(peer->written[0], "P");
      ASSERT_EQ(peer->written[1].size(), 21u);
      EXPECT_EQ(static_cast<uint8_t>(peer->written[1][17]), 255);
      host.Advance(1000);
    }
    FormRig::ShootAndRelease(f, "DPRV2Toolbox");
  }
  FormatSettings().DecimalSeparator = separator;
}

// "Einstellungen übernehmen" writes the four settings into the data set shown, also into one from
// an older file that has none yet while the controls equal the settings in force, and draws the
// data set again.
TEST(PicolarioForm, UseSettingsWritesTheShownDataSet) {
  FormRig rig(19);
  ActiveSession().CreateStreams();
  TQXLogMemoryStream& s = *ActiveSession().Stream(0);
  for (int i = 0; i < 2; ++i) s.DataSet.push_back(std::make_unique<TQXDataSet>());
  s.ShownDataSet = 1;
  auto param = [&](int set, const char* name) {
    std::string v = "<none>";
    StringListValue(s.DataSet[static_cast<size_t>(set)]->Parameters, name, v);
    return v;
  };
  int redraws = 0;
  {
    QWidget owner;
    auto* f = new TForm_Picolario_Toolbox(&owner, ActiveSession(), nullptr, [&] { ++redraws; });
    f->LeseVomDatensatz();
    f->ButtonEinstellungen->click();
    const std::pair<const char*, const char*> written[] = {
        {"Hoehenberechnung", "1"}, {"HoeheVerringerung", "100"}, {"Hoehenmass", "0"}, {"Glaettungsspanne", "120"}};
    for (const auto& [name, value] : written) {
      EXPECT_EQ(param(1, name), value) << name;
      EXPECT_EQ(param(0, name), "<none>") << name;
    }
    EXPECT_TRUE(s.Info.DataModified);
    EXPECT_EQ(redraws, 1);
    // A changed setting goes into the data set and the driver.
    f->HoehenmassCombo->setCurrentIndex(3);
    f->ButtonEinstellungen->click();
    EXPECT_EQ(param(1, "Hoehenmass"), "3");
    EXPECT_EQ(DeviceService<TQXPicolario>(ActiveSession())->Settings.Hoehenmass, 3);
    EXPECT_EQ(redraws, 2);
    f->CloseRelease();
    QApplication::processEvents();
  }
  ActiveSession().FreeStreams();
}
