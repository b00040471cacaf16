#pragma once
// The program's main window offscreen on a user folder, made as the program makes it, and its
// end; the window tests and the window benchmarks start and close it through this.
#include "DeviceUtils.h"
#include "LogStream.h"
#include "OmniXML_INI.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "QXApp.h"
#include "QXMain.h"

#include <QPointer>

#include <memory>
#include <string>

struct TProgramWindow {
  TMainWindowConfig cfg;
  std::unique_ptr<TQXApp> app;
  QPointer<TForm1> form;

  // The session the program's window shows (while the window is open).
  TQXSession& Session() const { return app->Session(); }

  // The settings reset, the drivers registered, the window made on the folders (not shown yet)
  // with a new session of the program's own.
  template <class Register>
  void OpenWindow(const std::string& userRoot, const std::string& programDir, Register&& registerDevices) {
    GlobalSettings() = ProgramSettings();
    registerDevices();
    cfg.UserRootPath = userRoot;
    cfg.ProgramDir = programDir;
    cfg.ScreenSize = QSize(1280, 1024);
    app = std::make_unique<TQXApp>();
    form = new TForm1(app->Session(), cfg, app->WindowHooks());
    app->Attach(form);
  }
  // The window closed and what the program holds freed.
  void CloseWindow() {
    if (form) {
      form->setAttribute(Qt::WA_DeleteOnClose, false);
      delete form.data();
    }
    if (app) {
      app->Attach(nullptr);
      app.reset();  // and with it the session
    }
    SettingsFile.reset();
  }
};
