// The HID logger toolbox windows over their Qt-free protocols, with the logger on the fake HID
// device and the real receive path: the buttons send the protocol's reports, the answers fill the
// labels and status lines. QX_SCREENSHOT_DIR set: the windows are saved as PNGs.
#include "DeviceServices.h"
#include "ELV_GLOG1.h"
#include "ELV_GLOG1_Protocol.h"
#include "ELV_GLOG1_Toolbox.h"
#include "ELV_WTDL1.h"
#include "ELV_WTDL1_Protocol.h"
#include "ELV_WTDL1_Toolbox.h"
#include "FakeHidDevice.h"
#include "HidLoggerAnswers.h"
#include "IISI_Cockpit.h"
#include "IISI_Cockpit_Protocol.h"
#include "IISI_Cockpit_Toolbox.h"
#include "ProgramState.h"
#include "ReceiveHarness.h"
#include "Session.h"
#include "ShownNumbers.h"
#include "SysUtils.h"
#include "WindowShot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

namespace {

// Host, receive path of the type, the fake HID device as toolbox port, all undone at the end.
struct HidRig {
  // The device is built on this host, so the host is declared first and destroyed last.
  TFakeHost host;
  std::unique_ptr<TQXReceiveHarness> rx;
  std::unique_ptr<TFakeHidDevice> dev;
  // The answer callback captures this and looks up rx at the moment an answer arrives, so the rig
  // has to stay where it was built.
  explicit HidRig(uint8_t type) {
    SetHost(&host);
    rx = std::make_unique<TQXReceiveHarness>(type);
    dev = std::make_unique<TFakeHidDevice>(host, [this](const Bytes& c) { rx->Feed(c); });
    SetToolboxPort(dev.get());
  }
  // The port pointer is withdrawn before the device behind it is freed, and the host goes last.
  // Once rx is gone the answer callback has nothing to feed, so host time must not advance in
  // here.
  ~HidRig() {
    SetToolboxPort(nullptr);
    rx.reset();
    dev.reset();
    // The session outlives the rig. A test that stops in the middle of a fetch would otherwise
    // hand the held-back display on to the next test.
    ActiveSession().State().AnzeigeUnterdruecken = false;
    SetHost(nullptr);
  }
  // Ends the window's life in a test: the first event run lets it paint before the picture, the
  // second handles what closing queued while the owner still exists. The callers do not touch f
  // afterwards.
  static void ShootAndRelease(TQXToolboxFrame* f, const char* name) {
    f->Show();
    QApplication::processEvents();
    SaveWindowShot(f, name);
    f->CloseRelease();
    QApplication::processEvents();
  }
};

}  // namespace

TEST(WTDL1Form, ReadFillsTheLabelsAndTheTimeOutReachesTheStatusList) {
  HidRig rig(113);
  TQXWTDL1Toolbox protocol{ActiveSession()};
  RegisterToolboxProtocol(113, &protocol);
  rig.dev->script = [](const Bytes& w) {
    using A = TFakeSerialPeer::Answers;
    // The size check protects w[3]. The cast is needed because a signed char holding F2h is
    // negative and would never equal 0xF2.
    if (w.size() < 4 || static_cast<uint8_t>(w[2]) != 0xF2) return A{};
    switch (w[3]) {
      case 0x01: return A{{HidLoggerAnswer(0xA1, {0x12})}};
      case 0x09: return A{{HidLoggerAnswer(0xA3, {0x33, 0x07, 0x14, 0x05, 0x04, 0x13})}};
      case 0x08: return A{{HidLoggerAnswer(0xA4, {0x32, 0x01})}};
      default: return A{};
    }
  };
  {
    // The protocol outlives this block, the window does not, so what the window leaves in the
    // protocol can be checked after it.
    QWidget owner;
    auto* f = new TForm_ELV_WTDL1_Toolbox(&owner, ActiveSession(), &protocol);
    EXPECT_EQ(f->CommandCombo->currentIndex(), 1);
    EXPECT_EQ(f->CommandCombo->count(), 8);
    f->Button1->click();
    // The requests go out with the click; the answers arrive only when the fake clock moves.
    rig.host.Advance(50);
    ASSERT_EQ(rig.dev->reports.size(), 3u) << "the information requests only";
    EXPECT_EQ(f->LabelFirmware->text().toStdString(), qxtest::Shown("1.20"));
    EXPECT_EQ(f->LabelTime->text(), "05.04.2013 14:07:33");
    EXPECT_EQ(f->LabelPeriod->text(), "3sec Modus");
    EXPECT_TRUE(f->SendButton->isEnabled());
    EXPECT_EQ(f->CommandCombo->currentIndex(), 1) << "the selection stays";

    // A command the logger leaves unanswered: the time-out line, the button back, the port closed.
    f->CommandCombo->setCurrentIndex(4);
    f->SendButton->click();
    // The fifth byte is the bit complement of the fourth: 0x07 gives 0xF8.
    EXPECT_EQ(rig.dev->reports.back().substr(0, 5), Bytes("\x01\x03\xF2\x07\xF8", 5));
    rig.host.Advance(TQXWTDL1Toolbox::kTimeoutMs);
    // Comparing the whole text also shows that the information read before wrote no status line.
    EXPECT_EQ(f->WTDL1_Status->toPlainText(), "Timeout - Gerät nicht bereit / Device not ready");
    EXPECT_EQ(f->LabelAction->text(), "-");
    EXPECT_TRUE(f->SendButton->isEnabled());
    EXPECT_EQ(ActiveSession().State().PortStatus, 0);
    f->resize(380, 420);
    HidRig::ShootAndRelease(f, "WTDL1Toolbox");
  }
  // A callback left here would reach into a destroyed window at the protocol's next change.
  EXPECT_FALSE(protocol.Changed) << "the window leaves no callback behind";
  UnregisterToolboxProtocol(113, &protocol);
}

// No rig here: the window has to open and close with neither a protocol nor a toolbox port.
TEST(WTDL1Form, WithoutProtocolTheButtonsAreOff) {
  QWidget owner;
  auto* f = new TForm_ELV_WTDL1_Toolbox(&owner, ActiveSession(), nullptr);
  EXPECT_FALSE(f->SendButton->isEnabled());
  EXPECT_FALSE(f->Button1->isEnabled());
  f->CloseRelease();
  QApplication::processEvents();
}

TEST(GLOG1Form, ControlsDriveTheProtocolAndAnswersFillThePages) {
  HidRig rig(152);
  TQXGLOG1Toolbox protocol{ActiveSession()};
  RegisterToolboxProtocol(152, &protocol);
  Bytes info(57, '\0');
  info[0] = 0x02;
  info[2] = static_cast<char>(0xA3);
  // Shown as version 1.05, so the byte counts hundredths.
  info[16] = 105;
  info[17] = 4;  // 0.1 Hz
  info[18] = 2;  // 8 g
  info[19] = 100;
  info[22] = static_cast<char>(0x80);
  info[27] = 0x01;
  // Only the information request F2h 08h is answered. The report is captured by reference and read
  // when the request is sent.
  rig.dev->script = [&](const Bytes& w) {
    using A = TFakeSerialPeer::Answers;
    if (w.size() > 3 && static_cast<uint8_t>(w[2]) == 0xF2 && w[3] == 0x08) return A{{info}};
    return A{};
  };
  {
    QWidget owner;
    auto* f = new TForm_ELV_GLOG1_Toolbox(&owner, ActiveSession(), &protocol);
    EXPECT_EQ(f->Pages_GLOG1->count(), 3);
    f->Button1->click();
    rig.host.Advance(10);
    EXPECT_EQ(f->LabelFirmware->text().toStdString(), qxtest::Shown("1.05"));
    // The rate buttons count from 0 and the logger's codes from 1: code 4 checks button 3, and
    // button 1 below sends code 2. The range code 2 is the button index itself.
    EXPECT_TRUE(f->Herz[3]->isChecked());
    EXPECT_TRUE(f->Bereich[2]->isChecked());
    EXPECT_EQ(f->Offset[0]->value(), 100);
    EXPECT_EQ(f->Fact[0]->value(), 0x800);
    EXPECT_TRUE(f->MemStat->toPlainText().startsWith("Speicher Übersicht ..."));

    // The checked rate goes out with "Setzen".
    f->Herz[1]->setChecked(true);
    f->Set_Periode->click();
    EXPECT_EQ(rig.dev->reports.back().substr(0, 5), Bytes("\x01\x03\xF3\x02\xFD", 5));
    // The calibration page: the preview after the wait, with the slider positions.
    f->Pages_GLOG1->setCurrentIndex(1);
    // Changing the page only starts a wait; calibration mode is on once it has run out.
    rig.host.Advance(TQXGLOG1Toolbox::kCalibStartMs);
    EXPECT_TRUE(protocol.Calibrating());
    f->ResetCalib->click();
    // The reset replaces the 100 read from the logger, so the preview below is calculated with
    // 128.
    EXPECT_EQ(f->Offset[0]->value(), 128);
    Bytes data(57, '\0');
    data[0] = 0x02;
    data[2] = static_cast<char>(0xA7);
    data[3] = 0x20;  // X -512: -2 g
    // Fed straight into the receive path, so no host time has to pass. Y and Z stay zero; X at
    // -512 counts gives -2 g, that is 256 counts per g.
    rig.rx->Feed(data);
    EXPECT_EQ(f->Calib_Edit->text().toStdString(), Format("%1.3f x  %1.3f y  %1.3f z", {-2.0, 0.0, 0.0}));
    // Shown again: the tools page, calibration mode over.
    f->Show();
    EXPECT_EQ(f->Pages_GLOG1->currentIndex(), 0);
    EXPECT_FALSE(protocol.Calibrating());
    EXPECT_EQ(f->ButtonOK->text(), "OK");
    f->resize(520, 480);
    HidRig::ShootAndRelease(f, "GLOG1Toolbox");
  }
  EXPECT_FALSE(protocol.Changed);
  UnregisterToolboxProtocol(152, &protocol);
}

TEST(IISIForm, FetchDisablesTheButtonUntilTheTimeOut) {
  HidRig rig(153);
  TQXIISICockpitToolbox protocol{ActiveSession()};
  RegisterToolboxProtocol(153, &protocol);
  {
    QWidget owner;
    auto* f = new TForm_IISI_Cockpit_Toolbox(&owner, ActiveSession(), &protocol);
    // The device has no script, so the query stays unanswered and the fetch can only end by its
    // time-out.
    f->SendButton->click();
    EXPECT_FALSE(f->SendButton->isEnabled());
    EXPECT_TRUE(f->IISI_Status->toPlainText().endsWith("Get Device Query ..."));
    rig.host.Advance(TQXIISICockpitToolbox::kTimeoutMs);
    EXPECT_TRUE(f->SendButton->isEnabled());
    EXPECT_TRUE(f->IISI_Status->toPlainText().endsWith("Timeout - Device not ready"));
    HidRig::ShootAndRelease(f, "IISICockpitToolbox");
  }
  // The registration holds the address of a local object, so it is removed before the protocol
  // goes out of scope.
  UnregisterToolboxProtocol(153, &protocol);
}
