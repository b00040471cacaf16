// Where a toolbox window keeps its place and transparency, as a user meets it: the window shown
// from the device menu, moved and faded, closed with its close box, shown again, moved again and
// released by choosing another device; then the device chosen again and its new window shown.
// Each row says what its window stores in Settings.xml (under its caption) on each of the two
// closes and where its slider stands in the new window.
#include "OmniXML_INI.h"
#include "ProgramSettings.h"
#include "SessionFixture.h"
#include "ToolboxFrame.h"
#include "WindowManaged.h"

#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The program's transparency setting, which a window without a stored slider takes.
constexpr int kGlobalAlpha = 30;

struct TPlacementRow {
  std::string name;          // the case's name (letters and digits)
  std::string device;        // the device's name in the device list
  std::string caption;       // the window's caption: its section in Settings.xml
  std::string closeCaption;  // the close button's text
  bool closeStores;          // the close box stores Left, Top and the slider
  bool releaseStoresAlpha;   // the release stores the slider beside Left and Top
  bool shownWhereStored;     // a show restores the stored place
  int sliderInNewWindow;     // the slider of the window made after the release; -1: none
};

void PrintTo(const TPlacementRow& row, std::ostream* os) { *os << row.name; }

class SessionToolboxPlacement : public TSessionFixture, public ::testing::WithParamInterface<TPlacementRow> {
 protected:
  std::string FolderTag() const override { return "qx_toolbox_placement"; }
  std::vector<std::string> DeviceFiles() const override { return {GetParam().device}; }
  void SetUp() override {
    TSessionFixture::SetUp();
    if (HasFatalFailure()) return;
    saved_ = GlobalSettings();
    GlobalSettings().AlphaBlendOnOff = true;
    GlobalSettings().AlphaBlendValue = kGlobalAlpha;
  }
  void TearDown() override {
    if (app) GlobalSettings() = saved_;
    TSessionFixture::TearDown();
  }
  // The row's device, without a port (nothing is sent, no session of a logger starts).
  void ChooseRowDevice() {
    ChooseDevice(GetParam().device);
    ChooseSerialPort("");
  }
  // "Geräte Toolbox..." and the window it shows.
  TQXToolboxFrame* Open() {
    Trigger("Geraet_GeraeteToolbox");
    for (TQXToolboxFrame* f : form->findChildren<TQXToolboxFrame*>())
      if (!f->Released() && f->windowTitle().toStdString() == GetParam().caption) {
        EXPECT_TRUE(f->isVisible());
        // As the user meets it: framed and in its place.
        EXPECT_TRUE(QTest::qWaitFor([f] { return WindowManaged(*f); })) << "the window manager did not frame it";
        return f;
      }
    ADD_FAILURE() << "no window " << GetParam().caption;
    return nullptr;
  }
  int Stored(const char* key) const { return SettingsFile->ReadInteger(GetParam().caption, key, -1); }

  ProgramSettings saved_;
};

TEST_P(SessionToolboxPlacement, ClosedAndReleasedWindowsKeepWhatTheirDeviceStores) {
  const TPlacementRow& row = GetParam();
  ChooseRowDevice();
  TQXToolboxFrame* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->ButtonSchliessen->text().toStdString(), row.closeCaption);
  // The first window of its kind: the global transparency.
  if (w->SliderTransparenz) {
    EXPECT_EQ(w->SliderTransparenz->value(), kGlobalAlpha);
    w->SliderTransparenz->setValue(40);
  }

  // The user closes it.
  w->move(101, 102);
  w->close();
  ASSERT_FALSE(w->isVisible());
  if (row.closeStores) {
    EXPECT_EQ(Stored("Left"), 101);
    EXPECT_EQ(Stored("Top"), 102);
    EXPECT_EQ(Stored("AlphaBlend"), 40);
  } else {
    EXPECT_FALSE(SettingsFile->SectionExists(row.caption)) << "the close box stored the placement";
  }

  // Shown again and released while it is shown.
  ASSERT_EQ(Open(), w);
  w->move(201, 202);
  if (w->SliderTransparenz) w->SliderTransparenz->setValue(60);
  ChooseDevice("Testformat Lader");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Stored("Left"), 201);
  EXPECT_EQ(Stored("Top"), 202);
  EXPECT_EQ(Stored("AlphaBlend"), row.releaseStoresAlpha ? 60 : -1);

  // The device again: its new window opens where the last one was released.
  ChooseRowDevice();
  TQXToolboxFrame* again = Open();
  ASSERT_NE(again, nullptr);
  if (row.shownWhereStored) {
    EXPECT_EQ(again->pos(), QPoint(201, 202));
  }
  if (row.sliderInNewWindow >= 0) {
    ASSERT_NE(again->SliderTransparenz, nullptr);
    EXPECT_EQ(again->SliderTransparenz->value(), row.sliderInNewWindow);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Toolboxes, SessionToolboxPlacement,
    ::testing::Values(
        // Left and Top on release only; the slider's design position in every later window.
        TPlacementRow{"HyperionEmeter", "Hyperion Emeter", "Hyperion_Emeter Toolbox", "Schliessen", false, false, true, 100},
        TPlacementRow{"TestLogger", "Testformat Logger", "Testformat Logger Toolbox", "Schliessen", false, false, true, 10},
        TPlacementRow{"Feigao", "Feigao Power Analyzer", "Power Analyzer Toolbox", "Schliessen", false, false, false, -1},
        TPlacementRow{"DPS", "DPS-4005", "DPS Netzteil Toolbox", "Schliessen", false, false, true, -1},
        // The position is stored on release but never restored.
        TPlacementRow{"ELVALM", "ELV ALM 7010", "ALM Toolbox - ELV ALM 7010", "Schliessen", false, false, false, -1},
        // The caption names the logger's range after the first show, and the release stores under
        // it; a new window's first show reads the section of the plain caption.
        TPlacementRow{"DPRV1", "DPR-50 V1", "DPR V1 Toolbox (50A)", "Schliessen", false, false, false, kGlobalAlpha},
        TPlacementRow{"DPRV2", "DPR-50 V2", "DPR V2 Toolbox (50A)", "Schliessen", false, false, false, kGlobalAlpha},
        // Left, Top and the slider on release.
        TPlacementRow{"UniTest2", "SM UniTest 2", "UniTest2 Toolbox", "Schliessen", false, true, true, 60},
        // The close handler stores the placement with the slider, whenever the window closes.
        TPlacementRow{"UniLog", "SM UniLog", "UniLog Toolbox", "Schliessen", true, true, true, 60},
        TPlacementRow{"LipoWatch", "SM LipoWatch", "LipoWatch Toolbox", "Schliessen", true, true, true, 60},
        TPlacementRow{"Akkumatik", "Akkumatik", "Akkumatik Toolbox", "Schließen", true, true, true, 60}),
    [](const auto& info) { return info.param.name; });

}  // namespace
