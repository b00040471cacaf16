// TQXApp: connects the main window with the ports and the receive path. The methods live by
// concern in QXApp_Ports, _Dialogs, _Files, _Web, _Display and _Export.
#include "QXApp.h"

#include "DatasetDisplay.h"
#include "LogStream.h"
#include "ProgramState.h"
#include "QXChartDisplay.h"
#include "QXMain.h"
#include "ReceiveView.h"
#include "Retranslate.h"
#include "ToolboxWindowFactory.h"
#include "ToolboxWindows.h"
#include "controllers/HelpController.h"
#include "controllers/ToolboxController.h"
#include "controllers/WebController.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QStatusBar>
#include <QTimer>

#include <functional>

TQXApp::TQXApp(std::shared_ptr<IHidBackend> hidBackend, QObject* parent)
    : QObject(parent), hid_(hidQueue_, std::move(hidBackend)) {
  serialAdapter_ = std::make_unique<TSerialPortAdapter>(serial_);
  hidAdapter_ = std::make_unique<THidPortAdapter>(hid_);
  receiver_ = std::make_unique<TQXReceiver>(*serialAdapter_, *hidAdapter_, static_cast<IReceiveHooks&>(*this));
  fileHooks_ = CreateFileHooks();
  files_ = std::make_unique<TQXRecordingFiles>(*fileHooks_);
  files_->Receiver = receiver_.get();
  files_->BackgroundWrites = true;  // AutoSave never holds up the window
  // New data sets take the axis reduction of the window's button.
  receiver_->DatensatzUpdate = [this](int channel) {
    if (TQXLogMemoryStream* s = ChannelStream(channel)) LogStream_DatensatzUpdate(*s, this);
  };
  CreateToolboxWindows();
  web_ = CreateWebController();
  help_ = CreateHelpController();
  connect(&serial_, &TSerialPortNG::RxCluster, this, [this](const TRxDataCluster& c) { OnCluster(c); });
  connect(&serial_, &TSerialPortNG::ProcessError, this, [this](const TRxErrorMsg& e) {
    if (!eventsAttached_) return;
    receiver_->OnRxError(e.Code, e.Msg, e.PortName, e.Fault);
    UpdateStatus();
  });
  connect(&serial_, &TSerialPortNG::WriteDone, this, [this](qint64 n) {
    if (eventsAttached_) receiver_->OnWriteDone(static_cast<int>(n));
  });
}

TQXApp::~TQXApp() {
  toolbox_.reset();
  web_.reset();
  FreeUsbReceiveQueue();
  hid_.Close();
  serial_.Close();
}

void TQXApp::Attach(TForm1* form) {
  form_ = form;
  toolbox_->SetOwner(form);
  receiver_->UserRootPath = form ? form->UserRootPath() : std::string();
  files_->UserRootPath = receiver_->UserRootPath;
  files_->GeraeteDir = form ? form->GeraeteDir() : std::string();
  files_->Historie = form ? &form->DateiHistorie : nullptr;
  if (form) form->Files = files_.get();
  if (!form) return;
  status_ = new QLabel(form);
  form->statusBar()->addPermanentWidget(status_);
  UpdateStatus();
  if (form->LiveRefreshTimer) connect(form->LiveRefreshTimer, &QTimer::timeout, this, [this] { UpdateStatus(); });
  // Status text again in the new language after a switch.
  RetranslateOf(status_)->Add([this] {
    portStatusSeen_ = -1;
    UpdateStatus();
  });
  QMenu* geraet = TrText(form->menuBar()->addMenu(QString()), "TQXApp", QT_TRANSLATE_NOOP("TQXApp", "Gerät"));
  geraet->setObjectName("Geraet");
  auto command = [this, geraet](const char* text, const char* name, std::function<void()> run) {
    QAction* a = TrText(geraet->addAction(QString(), this, std::move(run)), "TQXApp", text);
    a->setObjectName(name);
    return a;
  };
  command(QT_TRANSLATE_NOOP("TQXApp", "Gerät / Port wählen ..."), "Geraet_PortAuswahl",
          [this] { Toolbar_GeraetePortAuswahlClick(); });
  geraet->addSeparator();
  command(QT_TRANSLATE_NOOP("TQXApp", "Port schließen"), "Geraet_PortSchliessen", [this] {
    receiver_->PortGeschlossenClick(false);
    UpdateStatus();
  });
  command(QT_TRANSLATE_NOOP("TQXApp", "Port öffnen, keine Aufzeichnung"), "Geraet_PortOeffnen", [this] {
    receiver_->PortOffenKeineAufzeichnungClick(false);
    UpdateStatus();
  });
  command(QT_TRANSLATE_NOOP("TQXApp", "Port öffnen, Aufzeichnung"), "Geraet_PortAufzeichnung", [this] {
    receiver_->PortOffenMitAufzeichnungClick(false);
    UpdateStatus();
  });
  geraet->addSeparator();
  toolboxAction_ = command(QT_TRANSLATE_NOOP("TQXApp", "Geräte Toolbox..."), "Geraet_GeraeteToolbox",
                           [this] { Geraet_GeraeteToolboxClick(); });
  geraet->setToolTipsVisible(true);
  TQXDevice* current = CurrentDevice();
  SetToolboxActionState(current && current->HasToolbox() && current->ToolboxEnabled());

  TQXLogViews::Paths paths{form->UserRootPath(), form->DebugDir(), form->GeraeteDir(), form->TemplatesDesktopDir(),
                           form->TemplatesGrafikDir(), QXState().ProgramDir};
  logViews_ = new TQXLogViews(*form, paths);
  connect(logViews_->Tools_ShowMemINI, &QAction::triggered, form, [form] { form->Tools_ShowMemINIClick(); });
  AttachMarkersAndAnalysis(*form);
  form->BuildViewMenu();

  // The KML export sits behind the imports in "Datei"; enabled for devices with GPS data.
  if (QMenu* datei = form->findChild<QMenu*>("Datei")) {
    kmlAction_ = TrText(new QAction(form), "TQXApp", QT_TRANSLATE_NOOP("TQXApp", "Google Earth Export (KML)"));
    kmlAction_->setObjectName("Datei_ExportToKML");
    TQXDevice* dev = CurrentDevice();
    kmlAction_->setEnabled(dev && dev->HasGPSData());
    const QList<QAction*> items = datei->actions();
    const qsizetype at = items.indexOf(form->Datei_CSVFileImportieren);
    datei->insertAction(at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr, kmlAction_);
    connect(kmlAction_, &QAction::triggered, this, [this] { Datei_ExportToKMLClick(); });
  }
  BuildTableExportMenus();
  BuildChartMenus();
  BuildPeripheryMenus(*form);
  UpdateBigStartButton();
}
