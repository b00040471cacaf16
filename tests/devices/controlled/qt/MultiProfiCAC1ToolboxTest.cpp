// The MultiProfi CAC1 toolbox window: the user's changes reach the link and set its flags, the
// mode list follows the cell type, and a read-back fills the controls without marking anything.
// With QX_SCREENSHOT_DIR set to a folder, the window is saved there as a picture.
#include "Cellpro_Toolbox.h"
#include "ControlledDevices.h"
#include "DeviceUtils.h"
#include "HostServices.h"
#include "MultiProfiCAC1_Toolbox.h"
#include "ProgramState.h"
#include "Session.h"
#include "WindowShot.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLineEdit>
#include <QSpinBox>

namespace {

struct CAC1Window : ::testing::Test {
  TFakeHost host;
  QWidget owner;
  void SetUp() override {
    SetHost(&host);
    QXState() = TQXState();
    RegisterControlledDevices();
    CreateDeviceObject(70, "Multiprofi CAC1");
  }
  void TearDown() override {
    FreeCurrentDevice();
    SetHost(nullptr);
  }
};

}  // namespace

TEST_F(CAC1Window, ChangesReachTheLinkAndReadBackMarksNothing) {
  TQXMultiProfiCAC1Link link(ActiveSession(), host);
  TMultiProfi_CAC1_Toolbox w(&owner, ActiveSession(), &link);
  auto& k1 = w.K[0];
  auto& k2 = w.K[1];
  EXPECT_EQ(k1.ZellenTyp->count(), 6);
  EXPECT_EQ(k1.Ladeart->count(), 5);
  EXPECT_DOUBLE_EQ(k1.Ladestrom->maximum(), 8.0);
  EXPECT_DOUBLE_EQ(k2.Ladestrom->maximum(), 2.0);
  EXPECT_EQ(k1.Zellenzahl->maximum(), 30);
  EXPECT_EQ(k2.Zellenzahl->maximum(), 7);

  k1.Ladestrom->setValue(2.3);
  EXPECT_EQ(link.Params(0).Ladestrom, 2300);  // not 2299
  EXPECT_TRUE(link.Changed(0, TQXCAC1Control::Ladestrom));
  k1.Ladeart->setCurrentIndex(3);  // "Optimieren"
  EXPECT_TRUE(k1.Zyklus->isEnabled());
  k1.ZellenTyp->setCurrentIndex(4);  // "Bleiakkumulator"
  EXPECT_EQ(k1.Ladeart->count(), 2);
  EXPECT_EQ(k1.Ladeart->currentIndex(), 0);
  EXPECT_FALSE(k1.Zyklus->isEnabled());
  EXPECT_FALSE(k1.Entladestrom->isEnabled());

  // Shown: the tick starts and the flags are cleared; a read-back fills both channels.
  w.Show();
  EXPECT_TRUE(link.Ticking());
  EXPECT_FALSE(link.AnyChanged());
  link.Decode_Parameter("F401000F" "0203" "0604" "05DC" "0320" "1518" + std::string(12, '0') + "0401" "0700" "07D0" "0000" "0078\r");
  link.Decode_Status("F02x3\r");
  link.Decode_Temp("F00" + std::string(10, '0') + "00FA" "0104" "04D2\r");
  EXPECT_FALSE(link.AnyChanged());
  EXPECT_EQ(k1.ZellenTyp->currentIndex(), 2);
  EXPECT_EQ(k1.Ladeart->count(), 5);
  EXPECT_EQ(k1.Ladeart->currentIndex(), 3);
  EXPECT_EQ(k1.Zellenzahl->value(), 6);
  EXPECT_EQ(k1.Zyklus->value(), 4);
  EXPECT_DOUBLE_EQ(k1.Ladestrom->value(), 1.5);
  EXPECT_DOUBLE_EQ(k1.Entladestrom->value(), 0.8);
  EXPECT_EQ(k1.Zeit->value(), 90);
  EXPECT_EQ(k2.ZellenTyp->currentIndex(), 4);
  EXPECT_EQ(k2.Ladeart->count(), 2);
  EXPECT_EQ(k2.Ladeart->currentIndex(), 1);
  EXPECT_EQ(k2.Zellenzahl->value(), 7);
  EXPECT_DOUBLE_EQ(k2.Ladestrom->value(), 2.0);
  EXPECT_EQ(k2.Zeit->value(), 2);
  EXPECT_EQ(k2.Status->text().toStdString(), "Aktiv Entladen");
  EXPECT_EQ(w.AkkuTemp->text().toStdString(), "26 °C");
  EXPECT_EQ(w.Eingangsspannung->text().toStdString(), "12.34 V");
  w.resize(w.sizeHint());
  SaveWindowShot(&w, "TMultiProfi_CAC1_Toolbox");
  // Closing only hides the window: the tick goes on.
  w.hide();
  host.Advance(2000);
  EXPECT_TRUE(link.Ticking());
}

TEST_F(CAC1Window, CellproWindowStopsItsPollerWhenReleased) {
  auto poller = std::make_unique<TQXCellproMulti4Poller>(host);
  auto* w = new TForm_CellProMulti4_Toolbox(&owner, ActiveSession(), poller.get());
  EXPECT_TRUE(poller->Polling());
  w->CloseRelease();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(poller->Polling());
}
