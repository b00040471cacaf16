#pragma once
// A user folder with one device chosen and the main window on it, offscreen.
#include "ProgramSettings.h"
#include "QXApp.h"
#include "QXMain.h"
#include "ProgramWindow.h"
#include "Session.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace bench {

inline constexpr const char* kTelemaskEntry = "Telemask\\Beispiel Lader;Telemask";
inline std::filesystem::path TelemaskIni() { return std::filesystem::path("Telemask") / "Beispiel Lader.ini"; }

template <class Host>
struct MainWindowOn : TProgramWindow {
  std::filesystem::path root;
  Host host;

  // deviceEntry as the settings keep it, ini the device file under Geraete; registerDevices
  // registers the drivers the window may choose from.
  MainWindowOn(const std::string& tag, const std::string& deviceEntry, const std::filesystem::path& ini,
               void (*registerDevices)()) {
    namespace fs = std::filesystem;
    root = fs::temp_directory_path() / ("qx_bench_" + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories((root / "Geraete" / ini).parent_path());
    fs::copy_file(fs::path(QX_DATA_DIR) / "Geraete" / ini, root / "Geraete" / ini);
    std::ofstream(root / "Settings.xml", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Quorvix_Settings><Ger\xC3\xA4t><Name>" << deviceEntry
        << "</Name></Ger\xC3\xA4t></Quorvix_Settings>\n";
    SetHost(&host);
    OpenWindow(root.string(), root.string(), registerDevices);
    form->resize(1280, 1000);
    form->show();
    form->FormActivate();
    QCoreApplication::processEvents();
  }
  ~MainWindowOn() {
    CloseWindow();
    SetHost(nullptr);
    std::filesystem::remove_all(root);
  }
  MainWindowOn(const MainWindowOn&) = delete;
  MainWindowOn& operator=(const MainWindowOn&) = delete;

  bool TelemaskChosen() const { return ActiveSession().Device() && ActiveSession().Device()->IsTelemask; }
};

// The main of a window benchmark: offscreen unless a platform is set, the benchmarks run in a
// QApplication.
inline int RunWindowBenchmarks(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
