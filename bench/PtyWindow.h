#pragma once
// The main window offscreen on the program's own host (real timers, the real event loop) with the
// example Telemask charger, its port opened with recording on a pseudo-terminal, and a writer
// thread that plays the charger at the master side: at a fixed rate or as fast as the window reads.
#include "BenchSupport.h"
#include "GeraetPort_Form.h"
#include "ProgramSettings.h"
#include "PtyPair.h"
#include "QXApp.h"
#include "QXMain.h"
#include "QtHost.h"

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
  std::string ChooseSaveFile(const std::string&, const std::string&, const std::string&, const std::string&) override {
    return {};
  }
};

struct PtyWindow {
  std::filesystem::path root;
  WindowHost host;
  TMainWindowConfig cfg;
  std::unique_ptr<TQXApp> app;
  QPointer<TForm1> form;
  PtyPair pty;

  explicit PtyWindow(const std::string& tag) {
    namespace fs = std::filesystem;
    root = fs::temp_directory_path() / ("qx_bench_" + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Geraete" / "Telemask");
    fs::copy_file(fs::path(QX_DATA_DIR) / "Geraete" / "Telemask" / "Beispiel Lader.ini",
                  root / "Geraete" / "Telemask" / "Beispiel Lader.ini");
    std::ofstream(root / "Settings.xml", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Quorvix_Settings><Ger\xC3\xA4t><Name>Telemask\\Beispiel "
           "Lader;Telemask</Name></Ger\xC3\xA4t></Quorvix_Settings>\n";
    SetHost(&host);
    QXState() = TQXState();
    GlobalSettings() = ProgramSettings();
    RegisterCoreDevices();
    cfg.UserRootPath = root.string();
    cfg.ProgramDir = root.string();
    cfg.ScreenSize = QSize(1280, 1024);
    app = std::make_unique<TQXApp>();
    form = new TForm1(cfg, app.get());
    app->Attach(form);
    form->resize(1280, 1000);
    form->show();
    form->FormActivate();
    QCoreApplication::processEvents();
  }
  ~PtyWindow() {
    if (app && QXState().PortStatus != 0) app->Receiver().PortGeschlossenClick(true);
    for (int c = 0; c < kChannelCount; ++c)
      if (TQXLogMemoryStream* s = ChannelStream(c)) s->Info.SetModified(false);
    if (form) {
      form->setAttribute(Qt::WA_DeleteOnClose, false);
      delete form.data();
    }
    app->Attach(nullptr);
    app.reset();
    FreeChannelStreams();
    FreeCurrentDevice();
    SettingsFile.reset();
    SetHost(nullptr);
    std::filesystem::remove_all(root);
  }

  bool TelemaskChosen() const { return CurrentDevice() && CurrentDevice()->IsTelemask; }

  // Chooses the pseudo-terminal in the device dialog and opens the port with recording.
  bool OpenRecording() {
    if (pty.name.empty()) return false;
    app->CreateDeviceDialog();
    if (!app->DeviceDialog()) return false;
    app->DeviceDialog()->COMComboBox->setEditText(QString::fromStdString(pty.name));
    emit app->DeviceDialog()->COMComboBox->lineEdit()->editingFinished();
    app->Receiver().PortOffenMitAufzeichnungClick(true);
    return QXState().PortStatus == 2;
  }

  // Telegrams the channel has counted since the port opened.
  static int64_t Counted() {
    const TQXLogMemoryStream* s = ChannelStream(0);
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
