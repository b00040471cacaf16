// Every device toolbox window as a user meets it under a real window manager: the program runs on
// an X server (Xvfb) with a window manager (openbox), in a run of this test program of its own;
// for each toolbox window a device of it is chosen and "Geräte Toolbox..." shown. Each window has
// the manager's frame (it can be moved), lies whole on the screen and leaves the main window's
// menu bar free. Without Xvfb or openbox the test is skipped and says so.
#include "DeviceUtils.h"
#include "SessionFixture.h"
#include "ToolboxFrame.h"

#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {

const char* const kChildTest = "SessionToolboxWindowsChild.*";
const char* const kChildVariable = "QX_TEST_WINDOW_MANAGER";

// A program in PATH; empty when there is none.
std::string InPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string d; std::getline(dirs, d, ':');)
    if (!d.empty() && ::access((fs::path(d) / program).c_str(), X_OK) == 0) return (fs::path(d) / program).string();
  return {};
}

// A program started with posix_spawn: its environment with `extra` (NAME=value) replacing what it
// names, its output into `log` (or nowhere), `keepFd` handed on as it is.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra, const std::string& log,
            int keepFd = -1) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    bool replaced = false;
    for (const std::string& x : extra) replaced = replaced || v.rfind(x.substr(0, x.find('=') + 1), 0) == 0;
    if (!replaced) env.push_back(v);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  std::vector<char*> envp, args;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> a = argv;
  for (auto& s : a) args.push_back(s.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, log.empty() ? "/dev/null" : log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  if (keepFd >= 0) posix_spawn_file_actions_adddup2(&fa, keepFd, keepFd);  // clears close-on-exec
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &fa, nullptr, args.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

void Stop(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 50 && ::waitpid(pid, nullptr, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  pid = -1;
}

// An X server of its own with a window manager, ended with the object.
struct TXDisplay {
  pid_t server = -1, manager = -1;
  std::string display;  // ":N"
  std::string problem;  // why there is none

  explicit TXDisplay(const fs::path& logs) {
    const std::string xvfb = InPath("Xvfb"), openbox = InPath("openbox");
    if (xvfb.empty() || openbox.empty()) {
      problem = "Xvfb and openbox are needed (scripts/install-deps.sh installs them)";
      return;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      problem = "no pipe";
      return;
    }
    // The server picks a free display and writes its number when it is ready.
    server = Spawn({xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1920x1200x24", "-nolisten", "tcp"}, {},
                   (logs / "xvfb.log").string(), fds[1]);
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    for (char c = 0; server > 0 && ::poll(&p, 1, 20000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n';) number += c;
    ::close(fds[0]);
    if (number.empty()) {
      problem = "Xvfb did not start: " + session::ReadText(logs / "xvfb.log");
      Stop(server);
      return;
    }
    display = ":" + number;
    // The manager touches `ready` once it manages the screen: a window mapped before that would
    // be framed and placed late, or not at all.
    const fs::path ready = logs / "wm-ready";
    manager = Spawn({openbox, "--sm-disable", "--startup", "touch " + ready.string()}, {"DISPLAY=" + display},
                    (logs / "openbox.log").string());
    if (manager <= 0) {
      problem = "openbox did not start";
      return;
    }
    for (int i = 0; i < 600 && !fs::exists(ready); ++i) {
      if (::waitpid(manager, nullptr, WNOHANG) == manager) {
        manager = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!fs::exists(ready)) problem = "openbox took no charge of the screen: " + session::ReadText(logs / "openbox.log");
  }
  ~TXDisplay() {
    Stop(manager);
    Stop(server);
  }
};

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
