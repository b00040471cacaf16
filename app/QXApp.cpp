// TQXApp: connects the main window with the controllers it owns (ports and receive in
// TQXPortController, recording files and AutoSave in TQXFileController, the chart and its outputs
// in TQXChartController and TQXOutputController).
#include "QXApp.h"

#include "DatasetDisplay.h"
#include "Log.h"
#include "LogStream.h"
#include "ProgramState.h"
#include "platform/QXChartDisplay.h"
#include "QXMain.h"
#include "QXObjekte.h"
#include "ReceiveView.h"
#include "platform/Retranslate.h"
#include "ShutdownSignals.h"
#include "StartupLogic.h"
#include "ToolboxWindowFactory.h"
#include "ToolboxWindows.h"
#include "controllers/HelpController.h"
#include "controllers/ToolboxController.h"
#include "controllers/WebController.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QSessionManager>
#include <QTimer>

#include <functional>

TQXApp::TQXApp(std::shared_ptr<IHidBackend> hidBackend, QObject* parent)
    : TQXApp(std::make_unique<TQXSession>(), nullptr, std::move(hidBackend), parent) {}

TQXApp::TQXApp(TQXSession& session, std::shared_ptr<IHidBackend> hidBackend, QObject* parent)
    : TQXApp(nullptr, &session, std::move(hidBackend), parent) {}

TQXApp::TQXApp(std::unique_ptr<TQXSession> own, TQXSession* given, std::shared_ptr<IHidBackend> hidBackend,
               QObject* parent)
    : QObject(parent), ownSession_(std::move(own)), session_(given ? *given : *ownSession_) {
  ports_ = std::make_unique<TQXPortController>(session_, std::move(hidBackend));
  CreateChartControllers();
  CreateToolboxWindows();
  // The file commands' steps, each from its owner; the window's follow in Attach.
  TRecordingFileRoles fileRoles;
  fileRoles.Chart = chartCtl_.get();
  fileRoles.Device = ports_.get();
  fileRoles.Toolbox = toolbox_.get();
  fileRoles.DataSets = &chartCtl_->Roles();
  fileRoles.Saves = &ports_->Receiver();
  files_ = std::make_unique<TQXFileController>(session_, fileRoles, ports_->Receiver());
  // New data sets store the shown chart, take the axis reduction of the window's button and the
  // settings of the device's toolbox window: the chart controller asks each owner.
  Receiver().DatensatzUpdate = [this](int channel) {
    if (TQXLogMemoryStream* s = session_.Stream(channel)) chartCtl_->DatensatzUpdate(*s);
  };
  // The receive path's roles beside the port controller's own: saves, chart, window (Attach).
  Receiver().Roles().Saves = files_.get();
  Receiver().Roles().Chart = chartCtl_.get();
  web_ = CreateWebController();
  help_ = CreateHelpController();
  // The display routine's owners beside the chart controller (the window's at Attach).
  chartCtl_->Roles().Toolbox = &toolbox_->Windows();
  chartCtl_->Roles().Outputs = web_.get();
  settings_ = CreateSettingsDialogs();
}

TQXApp::~TQXApp() {
  signals_.reset();
  toolbox_.reset();
  web_.reset();
  ports_->FreeUsbReceiveQueue();
  ports_->DeactivatePorts();
}

void TQXApp::Attach(TForm1* form) {
  window_ = form;
  Receiver().Roles().Window = form;
  chartCtl_->Roles().Window = form;
  TRecordingFileRoles& fileRoles = files_->Files().Roles();
  fileRoles.Channels = form;
  fileRoles.Window = form;
  fileRoles.Objects = form ? form->Objekte : nullptr;
  chartWindow_.Attach(form);
  toolbox_->SetOwner(form);
  Receiver().UserRootPath = form ? form->UserRootPath() : std::string();
  files_->SetFolders(Receiver().UserRootPath, form ? form->GeraeteDir() : std::string(),
                     form ? &form->DateiHistorie : nullptr);
  if (form) form->Files = &files_->Files();
  // The device dialog, the settings dialogs, the help and the web controller over this window;
  // without one, none reaches the window attached before.
  QPointer<TForm1> window(form);
  ports_->MakeDeviceDialog = [this, window]() -> TGeraetPort_Form* {
    return window ? new TGeraetPort_Form(session_, window->UserRootPath(), window->GeraeteDir(), DeviceRoles(*window),
                                         window)
                  : nullptr;
  };
  AttachDialogs(form);
  AttachHelp(form);
  AttachWeb(form);
  if (!form) return;
  // A window closed before the program ends leaves the receive path without its window role.
  connect(form, &QObject::destroyed, this, [this] {
    Receiver().Roles().Window = nullptr;
    chartCtl_->Roles().Window = nullptr;
    TRecordingFileRoles& r = files_->Files().Roles();
    r.Channels = nullptr;
    r.Window = nullptr;
    r.Objects = nullptr;
  });
  ports_->AttachStatusBar(form->statusBar());
  if (form->LiveRefreshTimer)
    connect(form->LiveRefreshTimer, &QTimer::timeout, ports_.get(), [this] { ports_->UpdateStatus(); });
  BuildPortMenu(*form);

  TQXLogViews::Paths paths{form->UserRootPath(), form->DebugDir(), form->GeraeteDir(), form->TemplatesDesktopDir(),
                           form->TemplatesGrafikDir(), FindShippedFolders(session_.State().ProgramDir).Data};
  auto* logViews = new TQXLogViews(*form, session_, paths);
  ports_->SetLogViews(logViews);
  connect(logViews->Tools_ShowMemINI, &QAction::triggered, form, [form] { form->Tools_ShowMemINIClick(); });
  chartCtl_->AttachMarkersAndAnalysis(form->findChild<QMenu*>("Tools"));
  form->BuildViewMenu();

  BuildChartMenus(*form);
  BuildPeripheryMenus(*form);
}

void TQXApp::WatchSystemEnd() {
  if (!signals_)
    signals_ = std::make_unique<TShutdownSignals>([this](int sig) {
      SiCommon->LogWarning("Signal " + std::to_string(sig) + " : Programmende");
      if (window_) window_->EndBySystem();
      else QCoreApplication::exit(0);
    });
  if (sessionWatched_ || !qGuiApp) return;
  sessionWatched_ = true;
  connect(
      qGuiApp, &QGuiApplication::commitDataRequest, this,
      [this](QSessionManager& manager) {
        if (window_ && !window_->CommitSessionData(manager.allowsInteraction())) manager.cancel();
      },
      Qt::DirectConnection);
}

TDevicePortRoles TQXApp::DeviceRoles(TForm1& form) {
  TDevicePortRoles r;
  r.Window = &form;
  r.Toolbox = toolbox_.get();
  r.Files = &Receiver();
  r.Chart = chartCtl_.get();
  r.Ports = ports_.get();
  r.Menus = {outputCtl_.get(), toolbox_.get(), &form};
  r.Web = web_.get();
  return r;
}

TMainWindowHookSet TQXApp::WindowHooks() {
  TMainWindowHookSet h;
  h.Settings = settings_.get();
  h.Port = ports_.get();
  h.Toolbox = toolbox_.get();
  h.Web = web_.get();
  h.Output = outputCtl_.get();
  h.File = files_.get();
  h.Chart = chartCtl_.get();
  return h;  // the window's own concerns: the window
}

// The device menu: the device and port dialog, the port commands, the device toolbox.
void TQXApp::BuildPortMenu(TForm1& form) {
  QMenu* geraet = TrText(form.menuBar()->addMenu(QString()), "TQXApp", QT_TRANSLATE_NOOP("TQXApp", "Gerät"));
  geraet->setObjectName("Geraet");
  auto command = [this, geraet](const char* text, const char* name, std::function<void()> run) {
    QAction* a = TrText(geraet->addAction(QString(), this, std::move(run)), "TQXApp", text);
    a->setObjectName(name);
    return a;
  };
  command(QT_TRANSLATE_NOOP("TQXApp", "Gerät / Port wählen ..."), "Geraet_PortAuswahl",
          [this] { ports_->ShowDeviceDialog(); });
  geraet->addSeparator();
  QAction* close =
      command(QT_TRANSLATE_NOOP("TQXApp", "Port schließen"), "Geraet_PortSchliessen", [this] { ports_->ClosePortEntry(); });
  QAction* open = command(QT_TRANSLATE_NOOP("TQXApp", "Port öffnen, keine Aufzeichnung"), "Geraet_PortOeffnen",
                          [this] { ports_->OpenPortWithoutRecording(); });
  QAction* record = command(QT_TRANSLATE_NOOP("TQXApp", "Port öffnen, Aufzeichnung"), "Geraet_PortAufzeichnung",
                            [this] { ports_->OpenPortWithRecording(); });
  ports_->AttachPortEntries({close, open, record});
  geraet->addSeparator();
  toolbox_->AttachAction(command(QT_TRANSLATE_NOOP("TQXApp", "Geräte Toolbox..."), "Geraet_GeraeteToolbox",
                                 [this] { toolbox_->Geraet_GeraeteToolboxClick(); }));
  geraet->setToolTipsVisible(true);
  TQXDevice* current = session_.Device();
  toolbox_->SetDeviceMenuStates(current && current->Constants.HasToolbox && current->Constants.ToolboxEnabled, false,
                                false);
}
