// The read-out toolbox windows over their Qt-free protocols (UniTest 2, Picolario, DPR): the buttons
// follow the protocol's view, and the options are bound to the driver. QX_SCREENSHOT_DIR set: the
// windows are saved as PNGs.
#include "DPR_Protocol.h"
#include "DPR_Toolbox.h"
#include "DeviceUtils.h"
#include "FakeSerialPeer.h"
#include "LoggerDevices.h"
#include "OmniXML_INI.h"
#include "Picolario.h"
#include "Picolario_Protocol.h"
#include "Picolario_Toolbox.h"
#include "ProgramSettings.h"
#include "Session.h"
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
    CreateDeviceObject(type, DeviceTypeToName(type));
    peer = std::make_unique<TFakeSerialPeer>(host, std::move(deliver));
    SetToolboxPort(peer.get());
    }
  ~FormRig() {
    SetToolboxPort(nullptr);
    peer.reset();
    FreeCurrentDevice();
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

}  // namespace

TEST(UniTest2Form, ReadOutButtonAndOptions) {
  FormRig rig(11);
  TFakeHost& host = rig.host;
  TFakeSerialPeer* peer = rig.peer.get();
  QXState().PortStatus = 0;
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
  QXState().PortStatus = 2;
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
  TQXDPRProtocol* target = nullptr;
  FormRig rig(47, [&](const Bytes& c) {
    std::vector<Bytes> out;
    if (target) target->Received(c, out);
  });
  TFakeHost& host = rig.host;
  TFakeSerialPeer* peer = rig.peer.get();
  TQXDPRProtocol protocol(ActiveSession(), 1, 47, host);
  target = &protocol;
  peer->script = [](const Bytes& w) {
    TFakeSerialPeer::Answers a;
    if (w == "??????????") a.push_back({"!"});
    if (w == "F") a.push_back({Bytes("\x01\x0C", 2)});
    if (w == "V") {
      Bytes s(20, '\0');
      s[2] = static_cast<char>(0x83);
      s[6] = 4;
      s[16] = 9;
      a.push_back({s});
    }
    return a;
  };
  QXState().PortStatus = 2;
  {
    QWidget owner;
    auto* f = new TForm_DPR_Toolbox(&owner, ActiveSession(), &protocol, 47, {});
    f->Button1->click();
    host.Advance(100);
    EXPECT_EQ(f->Edit5->text(), "1.012");
    EXPECT_TRUE(f->Channels[4]->isChecked());
    EXPECT_EQ(f->DPR_Samples->value(), 10);
    EXPECT_EQ(f->DPR_LogZeit->text(), "0:18:10");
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
