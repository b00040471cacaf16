// The toolbox windows of the meters: each built for its current driver, what the driver hands
// them shown, what the user changes reaching the driver, options in Settings.xml. With
// QX_SCREENSHOT_DIR set to a folder, each window is also saved there as a picture.
#include "DeviceUtils.h"
#include "Session.h"
#include "FeigaoPowerAnalyzer_Toolbox.h"
#include "GmVisCommander_Toolbox.h"
#include "HostServices.h"
#include "Hyperion_Emeter_Toolbox.h"
#include "platform/LedWidget.h"
#include "platform/BarChartWidget.h"
#include "MeterDevices.h"
#include "OmniXML_INI.h"
#include "PegasusProfi02_Toolbox.h"
#include "ProgramSettings.h"
#include "Pulsar_Equal_Toolbox.h"
#include "Robbe_CDR5000_Toolbox.h"
#include "Schulze_LipoBal_Toolbox.h"
#include "ChargerType1_Toolbox.h"
#include "ShownNumbers.h"
#include "Testformat_Logger_Toolbox.h"
#include "GmVisCommander.h"
#include "Robbe_CDR5000.h"
#include "Hyperion_Emeter.h"
#include "ChargerType1.h"
#include "Testformat_Logger.h"
#include "WindowShot.h"

#include <QApplication>
#include <QTest>
#include <QLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace {

struct Toolboxes : ::testing::Test {
  TFakeHost host;
  QWidget owner;
  std::string file;
  void SetUp() override {
    file = (std::filesystem::temp_directory_path() / ("qx_meters_tb_" + std::to_string(::getpid()) + ".xml")).string();
    std::remove(file.c_str());
    SettingsFile = std::make_unique<TOmniXML_INI>(file, "Quorvix_Settings");
    GlobalSettings() = ProgramSettings();
    SetHost(&host);
    RegisterMeterDevices();
  }
  void TearDown() override {
    ActiveSession().FreeDevice();
    SetHost(nullptr);
    SettingsFile.reset();
    std::remove(file.c_str());
  }
  template <class T>
  T& Use(uint8_t type) {
    ActiveSession().CreateDevice(type, DeviceTypeToName(type));
    auto* d = dynamic_cast<T*>(ActiveSession().Device());
    EXPECT_NE(d, nullptr);
    return *d;
  }
  static void Shot(QWidget* w, const char* name) {
    w->adjustSize();
    w->show();
    QApplication::processEvents();
    SaveWindowShot(w, name);
  }
};

}  // namespace

TEST_F(Toolboxes, CdrHarnessOptionStoredOnlyWhenChanged) {
  SettingsFile->WriteBool("CDR 5000 Toolbox", "5 Pin Harness", true);
  auto& d = Use<TQXCDR5000>(7);
  EXPECT_TRUE(d.Use5PinHarness());  // read with no window
  int redraws = 0;
  auto* w = new TForm_CDR5000_Toolbox(&owner, ActiveSession(), [&] { ++redraws; });
  EXPECT_TRUE(w->Use5PinHarness->isChecked());
  Shot(w, "cdr5000");
  w->Use5PinHarness->click();
  EXPECT_FALSE(d.Use5PinHarness());
  EXPECT_EQ(redraws, 1);
  w->Form_Close();
  EXPECT_FALSE(SettingsFile->ReadBool("CDR 5000 Toolbox", "5 Pin Harness", true));
  // A window never shown leaves Settings.xml alone.
  SettingsFile->WriteBool("CDR 5000 Toolbox", "5 Pin Harness", true);
  auto& d2 = Use<TQXCDR5000>(7);
  auto* hidden = new TForm_CDR5000_Toolbox(&owner, ActiveSession(), {});
  EXPECT_TRUE(d2.Use5PinHarness());
  hidden->Form_Close();
  EXPECT_TRUE(SettingsFile->ReadBool("CDR 5000 Toolbox", "5 Pin Harness", false));
}

TEST_F(Toolboxes, PulsarLoadBars) {
  auto& d = Use<TQXPulsar_Equal>(71);
  auto* w = new TForm_Pulsar_Equal_Toolbox(&owner, ActiveSession());
  EXPECT_EQ(d.Sink(), w);
  std::array<double, 12> loads{50, 100, 30, 0, 70, 90, 10, 20, 40, 60, 80, 100};
  d.Sink()->ShowLoads(loads);
  EXPECT_EQ(w->Equal_Chart->Values().size(), 12u);
  EXPECT_DOUBLE_EQ(w->Equal_Chart->Values()[1], 100);
  Shot(w, "pulsar_equal");
  delete w;
  EXPECT_EQ(d.Sink(), nullptr);
}

TEST_F(Toolboxes, LipoBalLedsTimesAndMemo) {
  auto& d = Use<TQXSchulzeLipoBal>(65);
  auto* w = new TForm_LipoBal_Toolbox(&owner, ActiveSession());
  LiveDisplays live;
  TQXValues v{};
  d.KonvertierenGeratedaten(true, false, "* Bal-Time01:00012 02:00034 \r\n", -1, 1, 1000, live, v);
  d.KonvertierenGeratedaten(true, false, "* Balancer: 3 7\r\n", -1, 2, 1000, live, v);
  d.KonvertierenGeratedaten(true, false, "* Akku\x01 voll\r\n", -1, 3, 1000, live, v);
  EXPECT_EQ(w->Edit_Zelle[0]->text(), "12");
  EXPECT_EQ(w->Edit_Zelle[1]->text(), "34");
  EXPECT_TRUE(w->Led_Zelle[2]->IsOn());
  EXPECT_TRUE(w->Led_Zelle[6]->IsOn());
  EXPECT_FALSE(w->Led_Zelle[3]->IsOn());
  EXPECT_EQ(w->Memo1->toPlainText().count('\n'), 0);
  Shot(w, "lipobal");
  delete w;
}

// The LipoBal and Pulsar EQUAL windows have no close button (their close box closes them), and
// their content fills the window as it is resized.
TEST_F(Toolboxes, LipoBalAndPulsarWindowsAreTheirContentWithoutACloseButton) {
  Use<TQXPulsar_Equal>(71);
  auto* pulsar = new TForm_Pulsar_Equal_Toolbox(&owner, ActiveSession());
  Use<TQXSchulzeLipoBal>(65);
  auto* lipobal = new TForm_LipoBal_Toolbox(&owner, ActiveSession());
  const struct {
    TQXToolboxFrame* window;
    QWidget* content;
  } rows[] = {{pulsar, pulsar->Equal_Chart}, {lipobal, lipobal->findChild<QWidget*>("NxPageControl1")}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.window->windowTitle().toStdString());
    EXPECT_EQ(r.window->ButtonSchliessen, nullptr);
    EXPECT_TRUE(r.window->findChildren<QPushButton*>().isEmpty());
    ASSERT_NE(r.content, nullptr);
    r.window->show();
    for (const QSize size : {QSize(500, 400), QSize(740, 540)}) {  // on the 800 x 600 offscreen screen
      r.window->resize(size);
      QApplication::processEvents();
      const QMargins m = r.window->layout()->contentsMargins();
      EXPECT_EQ(r.content->width(), size.width() - m.left() - m.right());
      EXPECT_EQ(r.content->height(), size.height() - m.top() - m.bottom());
    }
    r.window->close();
    EXPECT_FALSE(r.window->isVisible());
  }
  delete pulsar;
  delete lipobal;
}

TEST_F(Toolboxes, PegasusEditorsReachTheDriver) {
  auto& d = Use<TQXPegasusProfi02>(27);
  auto* w = new TForm_PegasusProfi02_ToolBox(&owner, ActiveSession());
  EXPECT_EQ(w->AmpCombo[0]->currentText(), "1,000");
  w->UpDown[0][2]->setValue(7);
  EXPECT_EQ(w->AmpCombo[0]->currentText(), "1,070");
  EXPECT_EQ(d.AmpText(1), "1,070");
  // A current typed reaches the driver when its edit ends.
  w->AmpCombo[1]->lineEdit()->clear();
  QTest::keyClicks(w->AmpCombo[1], QStringLiteral("2,500"));
  EXPECT_EQ(d.AmpText(2), "1,000") << "taken before the edit ended";
  QTest::keyClick(w->AmpCombo[1], Qt::Key_Return);
  EXPECT_EQ(w->UpDown[1][0]->value(), 2);
  EXPECT_EQ(d.AmpText(2), "2,500");
  w->EntladenRadio[1]->setChecked(true);
  EXPECT_FALSE(d.Laden(2));
  // Typing "1,2,5": the second comma is refused.
  QLineEdit* edit = w->AmpCombo[2]->lineEdit();
  edit->clear();
  for (QChar c : QStringLiteral("1,2,5")) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &press);
  }
  EXPECT_EQ(edit->text(), "1,25");
  // Keys typed go to the box (the focus widget), not its line: the filter acts there too, and a
  // point is the decimal comma. No list entry completes what is typed ("2" stays "2"). Enter ends
  // the edit: a text that is not d,ddd is named and the box shows the driver's current again.
  const struct {
    const char* typed;
    const char* shown;
    const char* kept;  // the driver's current after Enter
  } cases[] = {{"2.5", "2,5", "1,000"}, {"2", "2", "1,000"}, {"2,500", "2,500", "2,500"}, {"3.2.50", "3,250", "3,250"},
               {"x4", "4", "3,250"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    w->AmpCombo[3]->lineEdit()->clear();
    QTest::keyClicks(w->AmpCombo[3], QString::fromLatin1(c.typed));
    EXPECT_EQ(w->AmpCombo[3]->currentText().toStdString(), c.shown);
    host.shown.clear();
    QTest::keyClick(w->AmpCombo[3], Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(d.AmpText(4), c.kept);
    EXPECT_EQ(w->AmpCombo[3]->currentText().toStdString(), c.kept);
    EXPECT_EQ(host.shown.size(), std::string(c.shown) == c.kept ? 0u : 1u);
  }
  // The digit fields are named by the value and their place, in their channel.
  EXPECT_EQ(NumberFieldCaption(w->UpDown[0][1]).toStdString(), "mitgeführter Stromwert (A), Stelle 2");
  EXPECT_EQ(NumberFieldChannel(w->UpDown[2][3]).toStdString(), "Kanal 3");
  d.Sink()->ShowCharges({1.234, 0, 0, 0}, {0, 5.5, 0, 0});
  EXPECT_EQ(w->mah[0]->text().toStdString(), qxtest::Shown("1.23"));
  EXPECT_EQ(w->mah[5]->text().toStdString(), qxtest::Shown("5.50"));
  Shot(w, "pegasus");
  delete w;
}

TEST_F(Toolboxes, GmVisCurrentAndDirection) {
  auto& d = Use<TQXGmVisCommander>(26);
  auto* w = new TForm_GMVISCommander_ToolBox(&owner, ActiveSession());
  w->AmpSpinEdit->setValue(12.3456);
  EXPECT_NEAR(d.AmpWert, 12.346, 1e-9);
  w->EntladenRadio->setChecked(true);
  EXPECT_FALSE(d.Laden);
  Shot(w, "gmvis");
  delete w;
}

TEST_F(Toolboxes, SpectraOption) {
  SettingsFile->WriteBool("Spectra II Toolbox", "Akkutest ausblenden", true);
  auto& d = Use<TQXSpectraII>(1);
  EXPECT_TRUE(d.AkkutestAusblenden);
  auto* w = new TForm_SpectraII_Toolbox(&owner, ActiveSession());
  Shot(w, "spectra2");
  EXPECT_TRUE(w->Spectra_AkkuTest_ausblenden->isChecked());
  w->Spectra_AkkuTest_ausblenden->setChecked(false);
  EXPECT_FALSE(d.AkkutestAusblenden);
  w->Form_Close();
  EXPECT_FALSE(SettingsFile->ReadBool("Spectra II Toolbox", "Akkutest ausblenden", true));
}

// A window works on the driver of the session it was built for: a newer session with a driver
// of its own (a test's, a second run's) neither receives the user's changes nor the sink.
TEST_F(Toolboxes, WindowsWorkOnTheirOwnSessionsDriver) {
  TQXSession& own = ActiveSession();
  Use<TQXSpectraII>(1).AkkutestAusblenden = false;
  auto* w = new TForm_SpectraII_Toolbox(&owner, own);
  auto& pegasus = Use<TQXPegasusProfi02>(27);

  TQXSession newer(GlobalSettings());
  newer.CreateDevice(27, DeviceTypeToName(27));
  auto* other = DeviceService<TQXPegasusProfi02>(newer);
  ASSERT_NE(other, nullptr);
  ASSERT_NE(other, &pegasus);
  auto* p = new TForm_PegasusProfi02_ToolBox(&owner, own);
  EXPECT_EQ(pegasus.Sink(), static_cast<IPegasusSink*>(p));
  EXPECT_EQ(other->Sink(), nullptr);
  auto* p2 = new TForm_PegasusProfi02_ToolBox(&owner, newer);
  EXPECT_EQ(other->Sink(), static_cast<IPegasusSink*>(p2));
  EXPECT_EQ(pegasus.Sink(), static_cast<IPegasusSink*>(p));
  delete p;
  EXPECT_EQ(pegasus.Sink(), nullptr);
  EXPECT_EQ(other->Sink(), static_cast<IPegasusSink*>(p2));  // the newer window keeps its own
  delete p2;
  EXPECT_EQ(other->Sink(), nullptr);

  // The older session's device is a Spectra again: its window reaches that one.
  own.CreateDevice(1, DeviceTypeToName(1));
  auto* d = DeviceService<TQXSpectraII>(own);
  ASSERT_NE(d, nullptr);
  d->AkkutestAusblenden = false;
  w->Spectra_AkkuTest_ausblenden->setChecked(true);
  EXPECT_TRUE(d->AkkutestAusblenden);
  delete w;
}

TEST_F(Toolboxes, EmeterAndTestLoggerBindTheirOptions) {
  auto& e = Use<TQXHyperionEmeter>(35);
  auto* w = new TForm_Hyperion_Emeter_Toolbox(&owner, ActiveSession(), {});
  e.Options.N100W = 9000;
  w->LeseVomDatensatz();
  EXPECT_EQ(w->Hyperion_EmeterN100W_Wert->value(), 9000);
  Shot(w, "emeter");
  delete w;
  auto& t = Use<TQXTestLogger>(32);
  auto* l = new TForm_TestLogger_Toolbox(&owner, ActiveSession(), {});
  t.Options.AnzahlZellen = 3;
  l->LeseVomDatensatz();
  EXPECT_EQ(l->TestLoggerAnzahlZellen->value(), 3);
  Shot(l, "testlogger");
  delete l;
}

TEST_F(Toolboxes, FeigaoSpeed) {
  auto& d = Use<TQXFeigaoPowerAnalyzer>(29);
  auto* w = new TForm_FeigaoPowerAnalyzer_ToolBox(&owner, ActiveSession());
  w->PowerAnalyzer_Speed->setEditText("2000 ms");
  EXPECT_EQ(d.SpeedText, "2000 ms");
  EXPECT_TRUE(w->PowerAnalyzer_DatenUebernehmen->isEnabled());
  d.Interval = 5000;
  w->LeseVomDatensatz();
  EXPECT_EQ(w->PowerAnalyzer_Speed->currentText(), "5000 ms");
  d.Sink()->SpeedEnabled(false);
  EXPECT_FALSE(w->PowerAnalyzer_Speed->isEnabled());
  Shot(w, "feigao");
  delete w;
}
