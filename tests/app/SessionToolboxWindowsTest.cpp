// Every device toolbox window as a user meets it under a real window manager: the program runs on
// an X server (Xvfb) with a window manager (openbox), in a run of this test program of its own;
// for each toolbox window a device of it is chosen and "Geräte Toolbox..." shown. Each window has
// the manager's frame (it can be moved), lies whole on the screen and leaves the main window's
// menu bar free. Without Xvfb or openbox the test is skipped and says so.
#include "DeviceUtils.h"
#include "OmniXML_INI.h"
#include "SessionFixture.h"
#include "ToolboxFrame.h"
#include "XDisplay.h"

#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>


namespace fs = std::filesystem;
using xdisplay::Spawn;
using xdisplay::Stop;
using xdisplay::TXDisplay;

namespace {

const char* const kChildTest = "SessionToolboxWindowsChild.*";
const char* const kChildVariable = "QX_TEST_WINDOW_MANAGER";

}  // namespace

// The run on the X server: started by the test below as a program of its own.
class SessionToolboxWindowsChild : public TSessionFixture {
 protected:
  std::string FolderTag() const override { return "qx_session_toolbox_windows"; }
  // One device of each toolbox window "Geräte Toolbox..." shows, by window class.
  static const std::map<std::string, std::string>& DevicesByWindow() {
    static const std::map<std::string, std::string> devices = [] {
      std::map<std::string, std::string> m;
      for (int code = 1; code <= 180; ++code) {
        const TQXDriverDescriptor* d = DriverDescriptor(static_cast<uint8_t>(code));
        if (!d || d->Toolbox.ClassName.empty() || !d->Toolbox.Showable || !d->Constants.ToolboxEnabled) continue;
        const std::string name = DeviceTypeToName(static_cast<uint8_t>(code));
        if (!m.count(d->Toolbox.ClassName) &&
            fs::exists(fs::path(QX_SOURCE_DIR) / "data" / "Geraete" / (name + ".ini")))
          m[d->Toolbox.ClassName] = name;
      }
      return m;
    }();
    return devices;
  }
  std::vector<std::string> DeviceFiles() const override {
    std::vector<std::string> out;
    for (const auto& [window, device] : DevicesByWindow()) out.push_back(device);
    return out;
  }
  void SetUp() override {
    if (!std::getenv(kChildVariable)) GTEST_SKIP() << "started by the test under a window manager";
    TSessionFixture::SetUp();
  }
  // The toolbox window shown.
  TQXToolboxFrame* Shown() const {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<TQXToolboxFrame*>(w); f && f->isVisible()) return f;
    return nullptr;
  }
  static bool Framed(QWidget* w) { return w->windowHandle() && w->windowHandle()->frameMargins().top() > 0; }
};

TEST_F(SessionToolboxWindowsChild, EveryToolboxWindowIsFramedOnTheScreenAndLeavesTheMenuBarFree) {
  ASSERT_TRUE(QTest::qWaitFor([this] { return Framed(form); }, 20000)) << "the window manager framed no main window";
  QWidget* menu = form->menuWidget();
  ASSERT_NE(menu, nullptr);
  ASSERT_GE(DevicesByWindow().size(), 20u);
  for (const auto& [window, device] : DevicesByWindow()) {
    SCOPED_TRACE(window + " of " + device);
    ChooseDevice(device);
    if (HasFatalFailure()) return;
    Trigger("Geraet_GeraeteToolbox");
    TQXToolboxFrame* w = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (w = Shown()) != nullptr; }, 5000)) << "no toolbox window shown";
    EXPECT_TRUE(QTest::qWaitFor([&] { return Framed(w); }, 5000)) << "no frame: it cannot be moved";
    const QRect menuBar(menu->mapToGlobal(QPoint(0, 0)), menu->size());
    // The manager's placement reaches the window after the frame, later on a busy machine.
    auto placed = [&] { return w->screen()->geometry().contains(w->frameGeometry()) && !w->frameGeometry().intersects(menuBar); };
    (void)QTest::qWaitFor(placed, 3000);
    const QRect frame = w->frameGeometry();
    const QRect screen = w->screen()->geometry();
    EXPECT_TRUE(screen.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                        << frame.height();
    EXPECT_FALSE(frame.intersects(menuBar))
        << "frame at " << frame.x() << "," << frame.y() << " covers the menu bar at " << menuBar.y();
    w->close();
  }

  // A window the user moved comes back where it was left, title bar and all, after its device was
  // left (the window released) and chosen again.
  const auto unilog = DevicesByWindow().find("TForm_UniLog_Toolbox");
  ASSERT_NE(unilog, DevicesByWindow().end());
  const std::string other = DevicesByWindow().begin()->second;
  ASSERT_NE(other, unilog->second);
  ChooseDevice(unilog->second);
  Trigger("Geraet_GeraeteToolbox");
  TQXToolboxFrame* w = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (w = Shown()) != nullptr && Framed(w); }, 5000));
  const QPoint left(500, 350);
  w->move(left);
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->frameGeometry().topLeft() == left; }, 5000));
  ChooseDevice(other);
  ChooseDevice(unilog->second);
  Trigger("Geraet_GeraeteToolbox");
  ASSERT_TRUE(QTest::qWaitFor([&] { return (w = Shown()) != nullptr && Framed(w); }, 5000));
  (void)QTest::qWaitFor([&] { return w->frameGeometry().topLeft() == left; }, 3000);
  EXPECT_EQ(w->frameGeometry().topLeft(), left);
}

// Starts the X server and the window manager, runs the test above there and reports its result.
TEST(SessionToolboxWindows, EveryToolboxWindowIsAMovableToolWindowBesideTheMainWindow) {
  const fs::path logs = fs::temp_directory_path() / ("qx_wm_" + std::to_string(::getpid()));
  fs::remove_all(logs);
  fs::create_directories(logs);
  {
    TXDisplay x(logs);
    if (!x.problem.empty()) {
      fs::remove_all(logs);
      GTEST_SKIP() << "no X server with a window manager: " << x.problem;
    }
    const std::string exe = fs::read_symlink("/proc/self/exe").string();
    const std::string log = (logs / "child.log").string();
    pid_t child = Spawn({exe, std::string("--gtest_filter=") + kChildTest},
                        {"DISPLAY=" + x.display, "QT_QPA_PLATFORM=xcb", std::string(kChildVariable) + "=1"}, log);
    ASSERT_GT(child, 0);
    int status = -1;
    for (int i = 0; i < 6000 && ::waitpid(child, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (::waitpid(child, nullptr, WNOHANG) == 0) Stop(child);
    const std::string out = session::ReadText(log);
    // A window manager that ended on its own leaves nothing to frame the windows: no test here.
    if (::waitpid(x.manager, nullptr, WNOHANG) == x.manager) {
      x.manager = -1;
      const std::string wm = session::ReadText(logs / "openbox.log");
      fs::remove_all(logs);
      GTEST_SKIP() << "the window manager ended during the run:\n" << wm;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out << "\nwindow manager:\n"
                                                               << session::ReadText(logs / "openbox.log");
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
  }
  fs::remove_all(logs);
}

// ---------------------------------------------------------------------------------------------
// A toolbox window that opens by itself at the start keeps its place over starts

namespace {

const char* const kPlaceChildTest = "SessionToolboxPlaceChild.*";
const char* const kPlaceVariable = "QX_TEST_TOOLBOX_PLACE";
const char* const kUniLogCaption = "UniLog Toolbox";

}  // namespace

// One start on the parent's user folder: the SM UniLog's window opens by itself; once the manager
// framed it the program is closed as a user does, which stores the window's place.
class SessionToolboxPlaceChild : public TSessionFixture {
 protected:
  std::vector<std::string> DeviceFiles() const override { return {}; }
  void SetUp() override {
    if (!std::getenv(kPlaceVariable) || !GivenUserFolder()) GTEST_SKIP() << "started by the test below";
    TSessionFixture::SetUp();
  }
  static bool Framed(QWidget* w) { return w->windowHandle() && w->windowHandle()->frameMargins().top() > 0; }
};

TEST_F(SessionToolboxPlaceChild, OpensByItselfAndIsClosedWithTheProgram) {
  TQXToolboxFrame* w = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (QWidget* t : QApplication::topLevelWidgets())
          if (auto* f = qobject_cast<TQXToolboxFrame*>(t); f && f->isVisible()) w = f;
        return w && Framed(w) && Framed(form);
      },
      20000))
      << "no framed toolbox window at the start";
  QTest::qWait(700);  // the manager's placement settles
  std::cout << "frame at " << w->frameGeometry().x() << "," << w->frameGeometry().y() << std::endl;
  host.answers.assign(20, mrNo);
  EXPECT_TRUE(form->FormClose());
}

// Four starts on an X server with a window manager: the window comes up where it was left, and the
// place stored at each close is the one it had; a place stored with the title bar above the screen
// comes back onto it. Without Xvfb or openbox the test is skipped.
TEST(SessionToolboxWindows, AWindowOpenedAtTheStartKeepsItsPlaceOverStarts) {
  const fs::path root = fs::temp_directory_path() / ("qx_toolbox_place_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "Geraete");
  {
    std::ifstream in(fs::path(QX_SOURCE_DIR) / "data" / "Geraete" / "SM UniLog.ini", std::ios::binary);
    std::stringstream ini;
    ini << in.rdbuf();
    std::string text = ini.str();
    const size_t section = text.find("]", text.find("[Ger"));
    ASSERT_NE(section, std::string::npos);
    text.insert(text.find('\n', section) + 1, "AutoOpenToolbox=1\r\n");
    std::ofstream(root / "Geraete" / "SM UniLog.ini", std::ios::binary) << text;
  }
  auto store = [&](int left, int top) {
    TOmniXML_INI settings((root / "Settings.xml").string(), "Quorvix_Settings");
    settings.WriteString("Gerät", "Name", "SM UniLog;SM Modellbau");
    settings.WriteInteger("Fenster Einstellungen", "Left", 40);
    settings.WriteInteger("Fenster Einstellungen", "Top", 40);
    settings.WriteInteger("Fenster Einstellungen", "Width", 700);
    settings.WriteInteger("Fenster Einstellungen", "Heigth", 500);
    settings.WriteInteger(kUniLogCaption, "Left", left);
    settings.WriteInteger(kUniLogCaption, "Top", top);
    ASSERT_TRUE(settings.Save());
  };
  store(500, 300);
  {
    TXDisplay x(root);
    if (!x.problem.empty()) {
      fs::remove_all(root);
      GTEST_SKIP() << "no X server with a window manager: " << x.problem;
    }
    const std::string exe = fs::read_symlink("/proc/self/exe").string();
    auto start = [&] {
      const std::string log = (root / "child.log").string();
      pid_t child = Spawn({exe, std::string("--gtest_filter=") + kPlaceChildTest},
                          {"DISPLAY=" + x.display, "QT_QPA_PLATFORM=xcb", std::string(kPlaceVariable) + "=1",
                           "QX_TEST_USER_FOLDER=" + root.string()},
                          log);
      ASSERT_GT(child, 0);
      int status = -1;
      for (int i = 0; i < 1200 && ::waitpid(child, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (::waitpid(child, nullptr, WNOHANG) == 0) Stop(child);
      const std::string out = session::ReadText(log);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
      ASSERT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
    };
    auto stored = [&](const char* key) {
      const TOmniXML_INI settings((root / "Settings.xml").string(), "Quorvix_Settings");
      return settings.ReadInteger(kUniLogCaption, key, -1000);
    };
    for (int n = 1; n <= 3; ++n) {
      SCOPED_TRACE("start " + std::to_string(n));
      start();
      if (::testing::Test::HasFatalFailure()) break;
      EXPECT_EQ(stored("Left"), 500);
      EXPECT_EQ(stored("Top"), 300);
    }
    // Stored with its title bar above the screen: brought back onto it.
    store(500, -49);
    start();
    EXPECT_EQ(stored("Left"), 500);
    EXPECT_GE(stored("Top"), 0);
  }
  fs::remove_all(root);
}
