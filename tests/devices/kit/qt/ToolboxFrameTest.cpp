// The toolbox window frame: created hidden, placed and faded from Settings.xml, released with
// its placement stored, and options kept as parameters of the shown data set.
#include "DeviceUtils.h"
#include "Session.h"
#include "HostServices.h"
#include "LogStream.h"
#include "OmniXML_INI.h"
#include "ProgramSettings.h"
#include "ToolboxFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

struct FrameFixture : ::testing::Test {
  TFakeHost host;
  QWidget owner;
  std::string file;
  void SetUp() override {
    file = (std::filesystem::temp_directory_path() / ("qx_toolbox_" + std::to_string(::getpid()) + ".xml")).string();
    std::remove(file.c_str());
    SettingsFile = std::make_unique<TOmniXML_INI>(file, "Quorvix_Settings");
    GlobalSettings() = ProgramSettings();
    GlobalSettings().AlphaBlendOnOff = true;
    GlobalSettings().AlphaBlendValue = 30;
    SetHost(&host);
  }
  void TearDown() override {
    SetHost(nullptr);
    SettingsFile.reset();
    std::remove(file.c_str());
  }
  static TQXToolboxConfig SliderConfig() {
    TQXToolboxConfig c;
    c.Caption = "Test Toolbox";
    c.OnShow = TQXToolboxConfig::ShowPlacement::PositionAndSlider;
    c.OnRelease = TQXToolboxConfig::ReleaseStore::PositionAndAlpha;
    c.HasSlider = true;
    return c;
  }
  static void ProcessReleases() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

}  // namespace

TEST_F(FrameFixture, CreatedHiddenShownFadedAndReleasedWithItsPlacement) {
  QPointer<TQXToolboxFrame> f = new TQXToolboxFrame(SliderConfig(), &owner, ActiveSession());
  EXPECT_FALSE(f->isVisible());
  EXPECT_TRUE(f->windowFlags() & Qt::Tool);
  EXPECT_EQ(f->windowTitle(), "Test Toolbox");
  EXPECT_EQ(f->SliderTransparenz->value(), 5);  // design position

  // No section yet: the global transparency value.
  f->Show();
  EXPECT_TRUE(f->isVisible());
  EXPECT_TRUE(f->SliderTransparenz->isEnabled());
  EXPECT_TRUE(f->LabelTransparenz->isEnabled());
  EXPECT_EQ(f->SliderTransparenz->value(), 30);
  EXPECT_NEAR(f->windowOpacity(), (255 - 30) / 255.0, 0.01);
  f->SliderTransparenz->setValue(150);
  EXPECT_NEAR(f->windowOpacity(), 105 / 255.0, 0.01);

  f->move(120, 130);
  f->Form_Close();
  ProcessReleases();
  EXPECT_TRUE(f.isNull());
  EXPECT_EQ(SettingsFile->ReadInteger("Test Toolbox", "Left", -1), 120);
  EXPECT_EQ(SettingsFile->ReadInteger("Test Toolbox", "Top", -1), 130);
  EXPECT_EQ(SettingsFile->ReadInteger("Test Toolbox", "AlphaBlend", -1), 150);

  // A new instance opens where the last one was, with its slider.
  QPointer<TQXToolboxFrame> g = new TQXToolboxFrame(SliderConfig(), &owner, ActiveSession());
  g->Show();
  EXPECT_EQ(g->x(), 120);
  EXPECT_EQ(g->y(), 130);
  EXPECT_EQ(g->SliderTransparenz->value(), 150);

  // Hidden before its release: nothing new is stored.
  g->move(300, 310);
  g->ButtonSchliessen->click();
  EXPECT_FALSE(g->isVisible());
  EXPECT_FALSE(g.isNull());  // closing only hides
  g->Form_Close();
  ProcessReleases();
  EXPECT_TRUE(g.isNull());
  EXPECT_EQ(SettingsFile->ReadInteger("Test Toolbox", "Left", -1), 120);
}

// A toolbox kept on top (the Akkumatik's) or not: the window manager offers no minimise button,
// which would take the main window down with the tool window.
TEST_F(FrameFixture, ToolWindowHasNoMinimiseButton) {
  for (bool onTop : {false, true}) {
    TQXToolboxConfig c = SliderConfig();
    c.StaysOnTop = onTop;
    TQXToolboxFrame f(c, &owner, ActiveSession());
    const Qt::WindowFlags flags = f.windowFlags();
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << onTop;
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint) << onTop;
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint) << onTop;
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint) << onTop;
    EXPECT_EQ(static_cast<bool>(flags & Qt::WindowStaysOnTopHint), onTop);
  }
}

TEST_F(FrameFixture, TransparencyOffMakesItOpaqueWithTheSliderDisabled) {
  GlobalSettings().AlphaBlendOnOff = false;
  auto* f = new TQXToolboxFrame(SliderConfig(), &owner, ActiveSession());
  f->Show();
  EXPECT_FALSE(f->SliderTransparenz->isEnabled());
  EXPECT_EQ(f->SliderTransparenz->value(), 0);
  EXPECT_FALSE(f->LabelTransparenz->isEnabled());
  EXPECT_DOUBLE_EQ(f->windowOpacity(), 1.0);
  f->CloseRelease();
  ProcessReleases();
  EXPECT_FALSE(SettingsFile->SectionExists("Test Toolbox"));
}

TEST_F(FrameFixture, DisableTimerStopsANamedTimer) {
  auto* f = new TQXToolboxFrame(SliderConfig(), &owner, ActiveSession());
  auto* t = new QTimer(f);
  t->setObjectName("TimeoutTimer");
  t->start(1000);
  f->DisableTimer("TimeoutTimer");
  f->DisableTimer("NoSuchTimer");
  EXPECT_FALSE(t->isActive());
  f->CloseRelease();
  ProcessReleases();
}

namespace {

// A driver's two option fields and a toolbox editing them.
struct OptionFixture : FrameFixture {
  int32_t zellen = 3;
  bool invert = false;
  int redraws = 0;
  QPointer<TQXToolboxFrame> f;
  QSpinBox* spin = nullptr;
  QCheckBox* check = nullptr;

  void SetUp() override {
    FrameFixture::SetUp();
    CreateDeviceObject(0, "");
    CreateChannelStreams();
    TQXToolboxConfig c = SliderConfig();
    c.Caption = "Option Toolbox";
    c.HasOptions = true;
    f = new TQXToolboxFrame(c, &owner, ActiveSession());
    spin = new QSpinBox(f);
    check = new QCheckBox(f);
    f->Body()->addWidget(spin);
    f->Body()->addWidget(check);
    f->BindInteger("AnzahlZellen", spin, [this] { return zellen; }, [this](int32_t v) { zellen = v; });
    f->BindBool("StromInvertieren", check, [this] { return invert; }, [this](bool v) { invert = v; });
    f->SetAfterWrite([this] { ++redraws; });
  }
  void TearDown() override {
    if (f) f->CloseRelease();
    ProcessReleases();
    FreeChannelStreams();
    FreeCurrentDevice();
    FrameFixture::TearDown();
  }
  TQXLogMemoryStream& Stream() { return *ChannelStream(0); }
  void AddDataSet() {
    Stream().DataSet.push_back(std::make_unique<TQXDataSet>());
    Stream().ShownDataSet = Stream().DataSetCount() - 1;
  }
};

}  // namespace

TEST_F(OptionFixture, OptionRoundTripsThroughTheShownDataSet) {
  AddDataSet();
  AddDataSet();
  f->Show();
  EXPECT_EQ(spin->value(), 3);  // controls show the fields
  EXPECT_FALSE(f->ButtonDatenUebernehmen->isEnabled());

  spin->setValue(6);
  check->setChecked(true);
  EXPECT_TRUE(f->ButtonDatenUebernehmen->isEnabled());
  spin->setValue(3);
  check->setChecked(false);
  EXPECT_FALSE(f->ButtonDatenUebernehmen->isEnabled());  // equal to the fields again

  spin->setValue(6);
  check->setChecked(true);
  f->ButtonDatenUebernehmen->click();
  EXPECT_FALSE(f->ButtonDatenUebernehmen->isEnabled());
  EXPECT_EQ(zellen, 6);
  EXPECT_TRUE(invert);
  EXPECT_EQ(redraws, 1);
  const TStringList expected = {"AnzahlZellen=6", "StromInvertieren=-1"};
  EXPECT_EQ(Stream().DataSet[1]->Parameters, expected);
  EXPECT_TRUE(Stream().DataSet[0]->Parameters.empty());
  EXPECT_TRUE(Stream().Info.DataModified);

  // The driver reloads its fields from the data set it decodes; the toolbox then shows them.
  zellen = 0;
  invert = false;
  TQXDatensatzParam p;
  zellen = p.ReadInteger(1, "anzahlzellen", 1);
  invert = p.ReadBool(1, "StromInvertieren", false);
  EXPECT_TRUE(p.AllFound);
  spin->setValue(1);
  f->LeseVomDatensatz();
  EXPECT_EQ(spin->value(), 6);
  EXPECT_TRUE(check->isChecked());

  // Writing again replaces the lines; the data set chosen by index is the one written.
  spin->setValue(8);
  f->SchreibeInDatensatz(0);
  EXPECT_EQ(Stream().DataSet[0]->Parameters, (TStringList{"AnzahlZellen=8", "StromInvertieren=-1"}));
  spin->setValue(9);
  f->SchreibeInDatensatz();
  EXPECT_EQ(Stream().DataSet[1]->Parameters, (TStringList{"AnzahlZellen=9", "StromInvertieren=-1"}));
}

// Options go into the data set of the session the window was built for, even while a newer
// session lives (a test's or a second run's): never into the newest one's streams.
TEST_F(OptionFixture, OptionsGoToTheWindowsOwnSession) {
  AddDataSet();
  TQXLogMemoryStream& own = Stream();
  TQXSession newer(GlobalSettings());
  newer.CreateDevice(0, "");
  newer.CreateStreams();
  TQXLogMemoryStream& other = *newer.Stream(0);
  other.DataSet.push_back(std::make_unique<TQXDataSet>());
  other.ShownDataSet = 0;
  ASSERT_NE(&own, &other);

  f->Show();
  spin->setValue(7);
  EXPECT_TRUE(f->ButtonDatenUebernehmen->isEnabled());
  f->ButtonDatenUebernehmen->click();
  EXPECT_EQ(own.DataSet[0]->Parameters, (TStringList{"AnzahlZellen=7", "StromInvertieren=0"}));
  EXPECT_TRUE(own.Info.DataModified);
  EXPECT_TRUE(other.DataSet[0]->Parameters.empty());
  EXPECT_FALSE(other.Info.DataModified);

  // With the window's own data sets gone there is nothing to write, whatever the newer one holds.
  own.DataSet.clear();
  own.ShownDataSet = -1;
  spin->setValue(8);
  EXPECT_FALSE(f->ButtonDatenUebernehmen->isEnabled());
  f->SchreibeInDatensatz(0);
  EXPECT_TRUE(other.DataSet[0]->Parameters.empty());
}

TEST_F(OptionFixture, CloseAsksAboutUnsavedChanges) {
  AddDataSet();
  f->Show();
  spin->setValue(5);

  host.answers = {mrCancel};
  f->close();
  EXPECT_TRUE(f->isVisible());  // Cancel keeps it open
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].text, "Geänderte Einstellungen übernehmen ?");

  host.answers = {mrNo};
  f->close();
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(zellen, 3);
  EXPECT_EQ(spin->value(), 5);  // the hidden control keeps its value

  // Released with the change still pending: asked again, and Cancel cannot keep it.
  host.answers = {mrCancel};
  f->Form_Close();
  ProcessReleases();
  EXPECT_TRUE(f.isNull());
  EXPECT_EQ(host.shown.size(), 3u);
  EXPECT_TRUE(Stream().DataSet[0]->Parameters.empty());
}

TEST_F(OptionFixture, YesOnReleaseWritesAndWithoutDataSetNothingIsAsked) {
  f->Show();
  spin->setValue(7);
  EXPECT_FALSE(f->ButtonDatenUebernehmen->isEnabled());  // no data set to write into
  f->close();
  EXPECT_FALSE(f->isVisible());
  EXPECT_TRUE(host.shown.empty());

  AddDataSet();
  f->Show();
  EXPECT_EQ(spin->value(), 3);  // showing again shows the fields
  spin->setValue(7);
  host.answers = {mrYes};
  f->Form_Close();
  ProcessReleases();
  EXPECT_EQ(zellen, 7);
  EXPECT_EQ(Stream().DataSet[0]->Parameters, (TStringList{"AnzahlZellen=7", "StromInvertieren=0"}));
}
