#pragma once
// Connects the main window with its controllers: ports and receive (TQXPortController), recording
// files and AutoSave (TQXFileController), the chart and its outputs (TQXChartController,
// TQXOutputController).
#include "ChartController.h"
#include "DatasetDisplay.h"
#include "DevicePortLogic.h"
#include "DevicePortSettings.h"
#include "FormChartWindow.h"
#include "DeviceServices.h"
#include "DeviceUtils.h"
#include "FileController.h"
#include "GeraetPort_Form.h"
#include "QXMain.h"
#include "OutputController.h"
#include "PortAdapters.h"
#include "PortController.h"
#include "QXMainHooks.h"
#include "ReceiveHooks.h"
#include "ReceiveView.h"
#include "RecordingFiles.h"
#include "Receiver.h"
#include "Session.h"
#include "SettingsDialogs.h"
#include "TableExport.h"
#include "UpdateForm.h"
#include "UsbQueue.h"
#include "WebServer.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <string>

class IDataSetToolbox;
class QAction;
class TQXToolboxWindowFactory;
class TQXToolboxWindows;
class QLabel;
class QPrinter;
class QTemporaryDir;
class QUrl;
class TQXChart;
class TGlobalSettings;
class TQXWebController;
class TQXToolboxController;
class TQXHelpController;
class TLoggingSettings;
class TShutdownSignals;


class TQXDisplayChart;
class TQXMarkers;
class TForm_Analyse;
class TForm_RuntimeCalc;
class TKurveSettingsForm;

class TQXApp : public QObject {
  Q_OBJECT
 public:
  // Makes the session the program runs on.
  explicit TQXApp(std::shared_ptr<IHidBackend> hidBackend = HidApiBackend(), QObject* parent = nullptr);
  // Runs on a session made before it (a test that sets the device up first); it outlives the program.
  TQXApp(TQXSession& session, std::shared_ptr<IHidBackend> hidBackend, QObject* parent = nullptr);
  ~TQXApp() override;

  // The window whose displays and controls the receive path updates (may stay null in tests).
  void Attach(TForm1* form);
  // The attached window ends when the system asks: on SIGTERM, SIGHUP and SIGINT
  // (TForm1::EndBySystem), and at the session manager's request before a logout
  // (TForm1::CommitSessionData; "Abbrechen" cancels the logout).
  void WatchSystemEnd();
  // The session this program runs: its device, channel streams, port state and settings. While it
  // lives it answers the process-wide accessors the drivers use.
  TQXSession& Session() { return session_; }
  // The window's hook groups, each from its owner: port, output, files, chart, toolbox and web
  // from their controllers, the settings group from the settings dialogs; the window serves its
  // own concerns and, unless the program gives it one with the splash steps, the setup group.
  TMainWindowHookSet WindowHooks();
  TQXReceiver& Receiver() { return ports_->Receiver(); }

  // ---- ports, receive queue, receive status and receive view: the port controller
  TQXPortController& Ports() { return *ports_; }
  TSerialPortAdapter& Serial() { return ports_->Serial(); }
  THidPortAdapter& Hid() { return ports_->Hid(); }
  TSerialPortNG& SerialPort() { return ports_->SerialPort(); }
  THidPort& HidPort() { return ports_->HidPort(); }
  // The receive view, the debug view and the tools menu (created with the attached window).
  TQXLogViews* LogViews() const { return ports_->LogViews(); }

  // ---- device and port dialog (the port controller), settings dialogs (wired in
  // QXApp_Dialogs.cpp)
  // Creates the device and port dialog (one for the whole run; needs an attached window).
  void CreateDeviceDialog() { ports_->CreateDeviceDialog(); }
  TGeraetPort_Form* DeviceDialog() const { return ports_->DeviceDialog(); }
  // The settings dialog and the logging settings dialog (one each for the whole run; need an
  // attached window).
  TQXSettingsDialogs& SettingsDialogs() { return *settings_; }

  // ---- recording files, AutoSave and imports: the file controller
  TQXFileController& FileController() { return *files_; }
  TQXRecordingFiles& Files() { return files_->Files(); }

  // ---- HTTP server: created at first activation, kept to the end; commands from the page (the
  // web controller, wired in QXApp_Web.cpp)
  TQXWebController& Web() { return *web_; }

  // ---- chart with markers and analysis windows; output of chart and table (app/controllers)
  TQXChartController& Chart() { return *chartCtl_; }
  TQXOutputController& Output() { return *outputCtl_; }
  // Starts a program without a shell; tests put a fake here.
  std::function<bool(const QString& program, const QStringList& args)> StartProcess;
  // Opens an address with the desktop; tests put a fake here.
  std::function<bool(const QUrl& url)> OpenUrl;

  // ---- device toolbox windows (QXApp_Toolbox.cpp)
  TQXToolboxWindows& Toolboxes();
  // The device toolbox windows and "Geräte Toolbox..." (Toolbox().Action()).
  TQXToolboxController& Toolbox() { return *toolbox_; }

  // ---- the large start/stop button, help and update check (QXApp_Menus.cpp)
  // ToolbarLarge_StartStop: its tag (from the port handlers) 0 opens the port with recording,
  // 1 closes it.
  QAction* BigStartStopButton() const { return ports_->StartStopButton(); }
  void MenuHilfeAufrufenClick();
  void MenuHilfeSchnelleinstiegClick();
  void ProgramminfoClick();
  // "Updatesuche": one window at most, made on demand.
  void MenuNeueVersionVerfuegbarClick();
  // Help pages, web addresses, the update window and the web update.
  TQXHelpController& Help() { return *help_; }
  // Ends the program after the Installer started; tests put a fake here.
  std::function<void()> QuitProgram;

 private:
  TQXApp(std::unique_ptr<TQXSession> own, TQXSession* given, std::shared_ptr<IHidBackend> hidBackend, QObject* parent);
  // The owners of the device dialog's steps of a device change, the attached window's among them.
  TDevicePortRoles DeviceRoles(TForm1& form);
  // The window's side of the settings dialogs, the help controller and the web controller, given
  // at Attach (null: none).
  void AttachDialogs(TForm1* form);
  void AttachHelp(TForm1* form);
  void AttachWeb(TForm1* form);
  // First made, last gone: every controller below holds the session.
  std::unique_ptr<TQXSession> ownSession_;
  TQXSession& session_;
  void BuildPeripheryMenus(TForm1& form);
  void CreateToolboxWindows();
  // The chart and output entries of the attached window's menus and the chart tools.
  void CreateChartControllers();
  void BuildChartMenus(TForm1& form);

  // Ports, receive path, device dialog; recording files and AutoSave (port and file controllers).
  std::unique_ptr<TQXPortController> ports_;
  std::unique_ptr<TQXFileController> files_;
  void BuildPortMenu(TForm1& form);
  // Chart and output controllers, over the attached window's chart widgets.
  TQXFormChartWindow chartWindow_;
  std::unique_ptr<TQXChartController> chartCtl_;
  std::unique_ptr<TQXOutputController> outputCtl_;
  QPointer<QAction> programminfo_;
  // TQXWebController, TQXToolboxController, TQXHelpController: web and pass-through, device
  // toolboxes, help menu and update check.
  std::unique_ptr<TQXWebController> CreateWebController();
  std::unique_ptr<TQXHelpController> CreateHelpController();
  std::unique_ptr<TQXSettingsDialogs> CreateSettingsDialogs();
  std::unique_ptr<TQXWebController> web_;
  std::unique_ptr<TQXHelpController> help_;
  std::unique_ptr<TQXSettingsDialogs> settings_;
  // Freed before the members above: its windows forget their registrations here.
  std::unique_ptr<TQXToolboxController> toolbox_;
  QPointer<TForm1> window_;  // attached
  std::unique_ptr<TShutdownSignals> signals_;
  bool sessionWatched_ = false;
};
