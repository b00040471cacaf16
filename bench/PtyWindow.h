#pragma once
// The main window offscreen on the program's own host (real timers, the real event loop) with the
// example Telemask charger, its port opened with recording on a pseudo-terminal, and a writer
// thread that plays the charger at the master side: at a fixed rate or as fast as the window reads.
#include "BenchSupport.h"
#include "BenchWindow.h"
#include "GeraetPort_Form.h"
#include "ProgramSettings.h"
#include "PtyPair.h"
#include "QXApp.h"
#include "QXMain.h"
#include "platform/QtHost.h"
#include "Session.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace bench {

// The program's host; message boxes are answered (No where offered, else OK) and counted.
struct WindowHost : TQtHost {
  std::atomic<int> boxes{0};
  int MessageBox(TMsgKind, const std::string& text, const std::string&, int buttons) override {
    ++boxes;
    std::fprintf(stderr, "message box: %s\n", text.c_str());
    return (buttons & mbNo) ? mrNo : mrOk;
  }
  std::string ChooseOpenFile(const std::string&, const std::string&, const std::string&) override { return {}; }
  std::string ChooseSaveFile(const std::string&, const std::string&, const std::string&, const std::string&,
                             bool) override {
    return {};
  }
};

struct PtyWindow : MainWindowOn<WindowHost> {
  PtyPair pty;

  explicit PtyWindow(const std::string& tag)
      : MainWindowOn(tag, kTelemaskEntry, TelemaskIni(), RegisterCoreDevices) {}
  ~PtyWindow() {
    if (app && ActiveSession().State().PortStatus != 0) app->Receiver().PortGeschlossenClick(true);
    for (int c = 0; c < kChannelCount; ++c)
      if (TQXLogMemoryStream* s = ActiveSession().Stream(c)) s->Info.SetModified(false);
  }

  // Chooses the pseudo-terminal in the device dialog and opens the port with recording.
  bool OpenRecording() {
    if (pty.name.empty()) return false;
    app->CreateDeviceDialog();
    if (!app->DeviceDialog()) return false;
    app->DeviceDialog()->COMComboBox->setEditText(QString::fromStdString(pty.name));
    emit app->DeviceDialog()->COMComboBox->lineEdit()->editingFinished();
    app->Receiver().PortOffenMitAufzeichnungClick(true);
    return ActiveSession().State().PortStatus == 2;
  }

  // Telegrams the channel has counted since the port opened.
  static int64_t Counted() {
    const TQXLogMemoryStream* s = ActiveSession().Stream(0);
    return s ? s->TelegramCounter - 1 : 0;
  }
};

// Writes n telegrams to the master side: rate per second, or as fast as the reader takes them
// (rate 0). Whole telegrams per write, a few kB at most.
class PtyWriter {
 public:
  PtyWriter(int fd, int n, double rate) : thread_([this, fd, n, rate] { Run(fd, n, rate); }) {}
  ~PtyWriter() {
    if (thread_.joinable()) thread_.join();
  }
  int Sent() const { return sent_; }
  bool Done() const { return done_; }

 private:
  void Run(int fd, int n, double rate) {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    std::string buf;
    for (int i = 0; i < n;) {
      int due = n;
      if (rate > 0) {
        const double secs = std::chrono::duration<double>(Clock::now() - t0).count();
        due = std::min(n, static_cast<int>(secs * rate) + 1);
        if (due <= i) {
          std::this_thread::sleep_for(std::chrono::microseconds(500));
          continue;
        }
      }
      buf.clear();
      for (; i < due && buf.size() < 4096; ++i) buf += TelemaskTelegram(i);
      for (size_t at = 0; at < buf.size();) {
        const ssize_t w = ::write(fd, buf.data() + at, buf.size() - at);
        if (w <= 0) {
          done_ = true;
          return;
        }
        at += static_cast<size_t>(w);
      }
      sent_ = i;
    }
    done_ = true;
  }

  std::atomic<int> sent_{0};
  std::atomic<bool> done_{false};
  std::thread thread_;
};

}  // namespace bench
