#include "platform/ToolboxPosition.h"
#include "WindowManaged.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The test program's main creates the one QApplication.
QApplication& App() { return *qobject_cast<QApplication*>(QCoreApplication::instance()); }

struct ToolWindowTest : ::testing::Test {
  fs::path dir;
  std::string file;
  ProgramSettings saved;
  void SetUp() override {
    App();
    dir = fs::temp_directory_path() / ("qx_toolwin_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = (dir / "Settings.xml").string();
    SettingsFile = std::make_unique<TOmniXML_INI>(file, "Quorvix_Settings");
    saved = GlobalSettings();
  }
  void TearDown() override {
    SettingsFile.reset();
    GlobalSettings() = saved;
    fs::remove_all(dir);
  }
};

}  // namespace

TEST_F(ToolWindowTest, ToolWindowReopensWhereItWasClosed) {
  GlobalSettings().AlphaBlendOnOff = true;
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  {
    QWidget w;
    w.setWindowTitle(QString::fromUtf8("Lipo(Profi)Bal 8 / 14 - Toolbox"));
    w.resize(200, 150);
    QSlider slider(Qt::Horizontal, &w);
    slider.setRange(0, 150);
    w.show();
    w.move(screen.x() + 123, screen.y() + 77);
    slider.setValue(30);
    SaveToolboxPosition(&w, &slider);
    w.hide();
  }
  ASSERT_TRUE(SettingsFile->Save());
  SettingsFile = std::make_unique<TOmniXML_INI>(file, "Quorvix_Settings");

  QWidget w;
  w.setWindowTitle(QString::fromUtf8("Lipo(Profi)Bal 8 / 14 - Toolbox"));
  w.resize(200, 150);
  QSlider slider(Qt::Horizontal, &w);
  slider.setRange(0, 150);
  QLabel label("Transparenz", &w);
  label.setEnabled(false);
  LoadToolboxPosition(&w, &slider, &label);
  w.show();
  EXPECT_EQ(w.pos(), QPoint(screen.x() + 123, screen.y() + 77));
  EXPECT_EQ(slider.value(), 30);
  EXPECT_TRUE(slider.isEnabled());
  EXPECT_TRUE(label.isEnabled());
  EXPECT_NEAR(w.windowOpacity(), 225 / 255.0, 0.01);
}

TEST_F(ToolWindowTest, HiddenWindowStoresNothingAndOffScreenIsCentred) {
  QWidget w;
  w.setWindowTitle("Akkumatik Toolbox");
  w.resize(200, 150);
  SaveToolboxPosition(&w);
  EXPECT_FALSE(SettingsFile->SectionExists("Akkumatik Toolbox"));

  SettingsFile->WriteInteger("Akkumatik Toolbox", "Left", 50000);
  SettingsFile->WriteInteger("Akkumatik Toolbox", "Top", 10);
  LoadToolboxPosition(&w);
  const QRect screen = w.screen() ? w.screen()->geometry() : QGuiApplication::primaryScreen()->geometry();
  const QRect frame = w.frameGeometry();
  EXPECT_EQ(w.x(), screen.x() + (screen.width() - frame.width()) / 2);
  EXPECT_EQ(w.y(), screen.y() + (screen.height() - frame.height()) / 2);
}

TEST_F(ToolWindowTest, TransparencyOffMakesTheWindowOpaque) {
  GlobalSettings().AlphaBlendOnOff = false;
  QWidget w;
  w.setWindowTitle("Einstellungen ...");
  w.setWindowOpacity(0.5);
  QSlider slider(&w);
  slider.setRange(0, 150);
  slider.setValue(80);
  LoadToolboxPosition(&w, &slider);
  EXPECT_EQ(slider.value(), 0);
  EXPECT_FALSE(slider.isEnabled());
  EXPECT_DOUBLE_EQ(w.windowOpacity(), 1.0);
}

TEST_F(ToolWindowTest, WithoutSettingsFileNothingHappens) {
  SettingsFile.reset();
  QWidget w;
  w.setWindowTitle("X");
  w.move(5, 6);
  LoadToolboxPosition(&w);
  SaveToolboxPosition(&w);
  EXPECT_EQ(w.pos(), QPoint(5, 6));
}

// A toolbox window never placed goes beside the main window, or inside its right edge below its
// menu bar where neither side has room; always on the screen.
TEST(PlaceBesideOwner, BesideTheOwnerElseBelowItsMenuBar) {
  const TWindowGeometry screen{0, 0, 1920, 1080};
  struct Case {
    const char* what;
    TWindowGeometry owner;
    int left, top;
  };
  const int strip = 50;  // title bar and menu bar
  const Case cases[] = {
      {"room on the right", {100, 40, 1200, 800}, 1308, 40},
      {"room on the left only", {700, 40, 1200, 800}, 292, 40},
      {"no room beside it", {20, 30, 1800, 1000}, 1412, 88},
      {"owner off the screen's right edge", {100, 30, 2200, 900}, 1512, 88},
      {"too low for the screen", {100, 900, 1200, 300}, 1308, 780},
  };
  for (const Case& c : cases) {
    const TWindowGeometry g = PlaceBesideOwner({0, 0, 400, 300}, c.owner, strip, screen);
    EXPECT_EQ(g.Left, c.left) << c.what;
    EXPECT_EQ(g.Top, c.top) << c.what;
    EXPECT_EQ(g.Width, 400) << c.what;
    EXPECT_FALSE(IsWindowOffScreen(g, screen)) << c.what;
  }
}

// The main window's stored place: kept while its title bar lies on some screen, else brought back
// onto the first screen (centred when the window would be off it).
TEST(PlaceMainWindow, KeptWhileItsTitleBarIsOnAScreen) {
  const std::vector<TWindowGeometry> screens = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  struct Case {
    const char* what;
    TWindowGeometry kept;
    int left, top;
  };
  const Case cases[] = {
      {"on the first screen", {20, 20, 1000, 700}, 20, 20},
      {"on the second screen", {2000, 100, 1000, 700}, 2000, 100},
      {"across both screens", {1500, 300, 1000, 700}, 1500, 300},
      {"the title bar above the screen", {20, -40, 1000, 700}, 20, 0},
      {"the title bar half above", {20, -10, 1000, 700}, 20, 0},
      {"below every screen", {20, 1075, 1000, 700}, 460, 190},
      {"far left of every screen", {-2000, 100, 1000, 700}, 460, 190},
      {"where no screen is", {5000, 3000, 1000, 700}, 460, 190},
  };
  for (const Case& c : cases) {
    const TWindowGeometry g = PlaceMainWindow(c.kept, screens);
    EXPECT_EQ(g.Left, c.left) << c.what;
    EXPECT_EQ(g.Top, c.top) << c.what;
    EXPECT_EQ(g.Width, 1000) << c.what;
  }
}

// LoadToolboxPosition says whether a stored position was there; without one a window keeps its
// place.
TEST_F(ToolWindowTest, OnlyAStoredPositionMovesTheWindow) {
  QWidget w;
  w.setWindowTitle("UniLog Toolbox");
  w.resize(200, 150);
  w.move(40, 50);
  EXPECT_FALSE(LoadToolboxPosition(&w));
  EXPECT_EQ(w.pos(), QPoint(40, 50));
  SettingsFile->WriteInteger("UniLog Toolbox", "Left", 70);
  SettingsFile->WriteInteger("UniLog Toolbox", "Top", 80);
  EXPECT_TRUE(LoadToolboxPosition(&w));
  EXPECT_EQ(w.pos(), QPoint(70, 80));
}

// A tool window that grows past the screen's edge after it was placed (a longer name in a list)
// moves in, one wider than the screen gets the screen's width; the stored place stays until the
// user moves the window.
TEST_F(ToolWindowTest, AWindowGrownPastTheScreenMovesInAndKeepsItsStoredPlace) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const int storedLeft = screen.x() + screen.width() - 260, storedTop = screen.y() + 40;
  SettingsFile->WriteInteger("Akkumatik Toolbox", "Left", storedLeft);
  SettingsFile->WriteInteger("Akkumatik Toolbox", "Top", storedTop);
  QWidget w;
  w.setWindowTitle("Akkumatik Toolbox");
  w.resize(200, 150);
  LoadToolboxPosition(&w);
  w.show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return WindowManaged(w) && w.pos() == QPoint(storedLeft, storedTop); }))
      << "a window inside the screen keeps its place: " << w.x() << "," << w.y();
  for (const int width : {400, screen.width() + 300}) {
    SCOPED_TRACE(width);
    w.resize(width, 150);
    // Where it ends once the manager has done what was asked.
    EXPECT_TRUE(QTest::qWaitFor([&] {
      const QRect f = w.frameGeometry();
      return WindowManaged(w) && (width < screen.width() ? w.width() == width : f.width() == screen.width()) &&
             f.right() <= screen.right() && f.left() >= screen.left();
    })) << "not placed within the screen";
    const QRect f = w.frameGeometry();
    // Its own width while it fits, else the screen's (frame included).
    if (width < screen.width()) EXPECT_EQ(w.width(), width);
    else EXPECT_EQ(f.width(), screen.width());
    EXPECT_LE(f.right(), screen.right());
    EXPECT_GE(f.left(), screen.left());
    SaveToolboxPosition(&w);
    EXPECT_EQ(SettingsFile->ReadInteger("Akkumatik Toolbox", "Left", 0), storedLeft);
    EXPECT_EQ(SettingsFile->ReadInteger("Akkumatik Toolbox", "Top", 0), storedTop);
  }
  // The user moves it: that place is stored.
  w.resize(200, 150);
  w.move(screen.x() + 30, screen.y() + 60);
  EXPECT_TRUE(QTest::qWaitFor([&] { return WindowManaged(w) && w.pos() == QPoint(screen.x() + 30, screen.y() + 60); }));
  SaveToolboxPosition(&w);
  EXPECT_EQ(SettingsFile->ReadInteger("Akkumatik Toolbox", "Left", 0), screen.x() + 30);
  EXPECT_EQ(SettingsFile->ReadInteger("Akkumatik Toolbox", "Top", 0), screen.y() + 60);
}
