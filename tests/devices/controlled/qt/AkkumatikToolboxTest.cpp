// The Akkumatik toolbox window: it shows the model's rules and status and hands the user's
// changes on. With QX_SCREENSHOT_DIR set to a folder, the window is saved there as a picture.
#include "Akkumatik_Toolbox.h"
#include "Session.h"
#include "ControlledDevices.h"
#include "DeviceUtils.h"
#include "HostServices.h"
#include "ProgramState.h"
#include "WindowShot.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

struct AkkumatikToolbox : ::testing::Test {
  TFakeHost host;
  QWidget owner;
  void SetUp() override {
    SetHost(&host);
    QXState() = TQXState();
    RegisterControlledDevices();
    CreateDeviceObject(12, "Akkumatik");
  }
  void TearDown() override {
    FreeCurrentDevice();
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

  auto* d = dynamic_cast<TQXAkkumatik*>(CurrentDevice());
  d->SWVersion = 122;
  d->SWVersionValid = true;
  r.FB_ShowSuccess("Start Kanal1", false);
  EXPECT_TRUE(w.Button_START->isEnabled());
  EXPECT_EQ(w.Label_FBStatus->text(), "Start Kanal1: Fehler!");
  w.resize(w.sizeHint());
  SaveWindowShot(&w, "TForm_Akkumatik_Toolbox");
}

}  // namespace
