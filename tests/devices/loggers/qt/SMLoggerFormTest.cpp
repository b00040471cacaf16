// The UniLog and LipoWatch toolbox windows over their engines: the engine's view reaches the
// buttons, a settings change marks "Setzen !", the settings page is written into the frame, and
// options are kept in the data set. QX_SCREENSHOT_DIR set: each page is saved as a PNG.
#include "DeviceUtils.h"
#include "Session.h"
#include "FakeSerialPeer.h"
#include "LipoWatch.h"
#include "LipoWatch_Toolbox.h"
#include "LoggerDevices.h"
#include "OmniXML_INI.h"
#include "ProgramSettings.h"
#include "ShownNumbers.h"
#include "SMLoggerKit.h"
#include "UniLog_Toolbox.h"
#include "WindowShot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

struct FormFixture : ::testing::Test {
  TFakeHost host;
  QWidget owner;
  std::string file;
  std::unique_ptr<TFakeSerialPeer> peer;
  void SetUp() override {
    file = (std::filesystem::temp_directory_path() / ("qx_smform_" + std::to_string(::getpid()) + ".xml")).string();
    SettingsFile = std::make_unique<TOmniXML_INI>(file, "Quorvix_Settings");
    GlobalSettings() = ProgramSettings();
    SetHost(&host);
    RegisterLoggerDevices();
    peer = std::make_unique<TFakeSerialPeer>(host, [](const Bytes&) {});
    peer->portChosen = false;  // shown without a port: no settings read of its own
    SetToolboxPort(peer.get());
    ActiveSession().State().PortStatus = 0;
  }
  void TearDown() override {
    SetToolboxPort(nullptr);
    peer.reset();
    ActiveSession().FreeDevice();
    SetHost(nullptr);
    SettingsFile.reset();
    std::remove(file.c_str());
  }
  template <class Form>
  void ShootPages(Form* f, const char* stem) {
    f->resize(560, 520);
    f->Show();
    QApplication::processEvents();
    for (int i = 0; i < f->PageControl1->count(); ++i) {
      f->PageControl1->setCurrentIndex(i);
      QApplication::processEvents();
      SaveWindowShot(f, (std::string(stem) + "_" + std::to_string(i)).c_str());
    }
  }
};

TEST_F(FormFixture, UniLogWindowShowsTheEngineAndWritesItsPage) {
  ActiveSession().CreateDevice(kTypeUniLog, "SM UniLog");
  auto* f = new TForm_UniLog_Toolbox(&owner, ActiveSession(), nullptr);
  ShootPages(f, "unilog");
  EXPECT_EQ(f->ButtonDatenspeicherAuslesen->text(), "Start Auslesen");
  // A read-out starts: the other buttons go grey and the caption changes.
  peer->script = [](const Bytes&) { return TFakeSerialPeer::Answers{}; };
  f->ButtonDatenspeicherAuslesen->click();
  EXPECT_EQ(f->ButtonDatenspeicherAuslesen->text(), "Stop Auslesen");
  EXPECT_FALSE(f->ButtonLiveabfrage->isEnabled());
  EXPECT_FALSE(f->ButtonSchliessen->isEnabled());
  f->ButtonDatenspeicherAuslesen->click();  // abort
  EXPECT_TRUE(f->ButtonLiveabfrage->isEnabled());
  // A settings change marks "Setzen !"; the pole count goes into the write frame.
  f->RadioButtonPole->click();
  f->SpinEditPolzahl->setValue(14);
  EXPECT_EQ(f->ButtonStartWriteSettings->text(), "Setzen !");
  EXPECT_TRUE(f->ButtonStartWriteSettings->font().bold());
  ActiveSession().State().PortStatus = 1;
  peer->written.clear();
  peer->script = [](const Bytes& w) { return w == "T" ? TFakeSerialPeer::Answers{{"F"}} : TFakeSerialPeer::Answers{}; };
  f->ButtonStartWriteSettings->click();
  host.Advance(10);
  f->Engine().HandleNonDataRx("F");
  ASSERT_FALSE(peer->written.empty());
  const Bytes frame = peer->written.back();
  ASSERT_EQ(frame.size(), 15u);
  EXPECT_EQ(static_cast<uint8_t>(frame[4]), 0x87);
  f->Engine().HandleNonDataRx("j");
  EXPECT_EQ(f->ButtonStartWriteSettings->text(), "Setzen - OK");
  host.Advance(2100);
  EXPECT_EQ(f->ButtonStartWriteSettings->text(), "Setzen");
  f->CloseRelease();
}

// The logger stores the gear ratio in tenths: a typed value with more decimals, or beyond the
// limits, is named when the edit ends and the field keeps its value; what goes out is what is shown.
TEST_F(FormFixture, UniLogGearRatioGoesOutAsShown) {
  ActiveSession().CreateDevice(kTypeUniLog, "SM UniLog");
  auto* f = new TForm_UniLog_Toolbox(&owner, ActiveSession(), nullptr);
  f->Show();
  ActiveSession().State().PortStatus = 1;
  const QString point = f->SpinEditGetriebe->locale().decimalPoint();
  const struct {
    const char* typed;
    double shown;
    int sent;
    bool named;
  } cases[] = {{"2.5", 2.5, 25, false},  {"0.25", 2.5, 25, true},  {"12.3", 12.3, 123, false},
               {"12.349", 12.3, 123, true}, {"30", 12.3, 123, true}, {"0.1", 0.1, 1, false}};
  for (const auto& c : cases) {
    QLineEdit* edit = f->SpinEditGetriebe->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    f->SpinEditGetriebe->setFocus();
    edit->setText(QString::fromLatin1(c.typed).replace(QLatin1Char('.'), point));
    EXPECT_EQ(f->SpinEditGetriebe->cleanText(), QString::fromLatin1(c.typed).replace(QLatin1Char('.'), point))
        << "a key was dropped";
    host.shown.clear();
    EndNumberEdit(f->SpinEditGetriebe->window());
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(f->SpinEditGetriebe->value(), c.shown) << c.typed;
    EXPECT_EQ(host.shown.size(), c.named ? 1u : 0u) << c.typed;
    peer->written.clear();
    peer->script = [](const Bytes& w) { return w == "T" ? TFakeSerialPeer::Answers{{"F"}} : TFakeSerialPeer::Answers{}; };
    f->ButtonStartWriteSettings->click();
    host.Advance(10);
    f->Engine().HandleNonDataRx("F");
    ASSERT_FALSE(peer->written.empty()) << c.typed;
    const Bytes frame = peer->written.back();
    ASSERT_EQ(frame.size(), 15u) << c.typed;
    EXPECT_EQ(static_cast<uint8_t>(frame[12]), c.sent) << c.typed;
    f->Engine().HandleNonDataRx("j");
    host.Advance(2100);
  }
  f->CloseRelease();
}

TEST_F(FormFixture, LipoWatchWindowFollowsTheSettingsBlock) {
  ActiveSession().CreateDevice(kTypeLipoWatch, "SM LipoWatch");
  auto* f = new TForm_LipoWatch_Toolbox(&owner, ActiveSession(), nullptr);
  TQXLipoWatchSettings& s = f->Engine().Policy().LipoWatch;
  Bytes block(21, '\0');
  const uint8_t tail[] = {0x02, 0x01, 0x8F, 0x16, 0x8C, 0x01, 0x00, 0x00};
  for (int i = 0; i < 8; ++i) block[static_cast<size_t>(13 + i)] = static_cast<char>(tail[i]);
  DecodeLipoWatchSettings(block, s);
  f->Engine().SettingsDecoded();
  EXPECT_EQ(f->ComboBox_Schwelle->currentText().toStdString(), qxtest::Shown("2.2 V"));
  EXPECT_TRUE(f->ComboBox_Schwelle->isEnabled());
  EXPECT_FALSE(f->CheckBoxAutostart_s->isEnabled());  // Rx start is on
  EXPECT_TRUE(f->CheckBoxAutostart_s->isChecked());
  ShootPages(f, "lipowatch");
  f->CloseRelease();
}

}  // namespace

// The user's close keeps the window's place and slider (not only a release while shown); closed
// while hidden, nothing new is stored.
TEST_F(FormFixture, ClosingKeepsPlaceAndSlider) {
  GlobalSettings().AlphaBlendOnOff = true;
  const struct {
    uint8_t type;
    const char* device;
    const char* caption;
  } cases[] = {{kTypeUniLog, "SM UniLog", "UniLog Toolbox"}, {kTypeLipoWatch, "SM LipoWatch", "LipoWatch Toolbox"}};
  for (const auto& c : cases) {
    ActiveSession().CreateDevice(c.type, c.device);
    TQXToolboxFrame* f = c.type == kTypeUniLog
                             ? static_cast<TQXToolboxFrame*>(new TForm_UniLog_Toolbox(&owner, ActiveSession(), nullptr))
                             : new TForm_LipoWatch_Toolbox(&owner, ActiveSession(), nullptr);
    f->Show();
    QApplication::processEvents();
    f->SliderTransparenz->setValue(40);
    f->ButtonSchliessen->click();
    EXPECT_FALSE(f->isVisible()) << c.caption;
    EXPECT_EQ(SettingsFile->ReadInteger(c.caption, "AlphaBlend", -1), 40) << c.caption;
    EXPECT_NE(SettingsFile->ReadString(c.caption, "Left", "-"), "-") << c.caption;
    EXPECT_NE(SettingsFile->ReadString(c.caption, "Top", "-"), "-") << c.caption;
    f->SliderTransparenz->setValue(90);
    f->Form_Close();
    QApplication::processEvents();
    EXPECT_EQ(SettingsFile->ReadInteger(c.caption, "AlphaBlend", -1), 40) << c.caption << ": released while hidden";
  }
}
