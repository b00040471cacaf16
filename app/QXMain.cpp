// Main window: create, show, first activation, close and destroy.
#include "QXMain.h"
#include "ShutdownSignals.h"

#include "Session.h"
#include "QXObjekte.h"
#include "platform/QtText.h"
#include "platform/QXChart.h"

#include "QXTranslator.h"
#include "platform/Retranslate.h"
#include "controllers/QXChannelBarController.h"
#include "controllers/QXDesktopController.h"
#include "controllers/QXMeasuringController.h"

#include "CommandLine.h"
#include "DeviceLeave.h"
#include "DeviceUtils.h"
#include "HostServices.h"
#include "IniFile.h"
#include "LiveHelpers.h"
#include "Log.h"
#include "Messages.h"
#include "OmniXML_INI.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "RecordingFiles.h"
#include "StartupLogic.h"
#include "SysUtils.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QScreen>
#include <QWindow>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

TOmniXML_INI& Ini() { return *SettingsFile; }

// At an end the system asks for no box is shown: its text goes to the log, a question counts as
// "Nein" (or its cancel), no file is chosen.
class TQuietHost final : public ICoreHost {
 public:
  ICoreHost* inner = nullptr;
  TDateTime Now() override { return inner->Now(); }
  int64_t TickMs() override { return inner->TickMs(); }
  void Delay(int ms) override { inner->Delay(ms); }
  std::unique_ptr<ITimer> CreateTimer() override { return inner->CreateTimer(); }
  int MessageBox(TMsgKind, const std::string& text, const std::string& caption, int buttons) override {
    SiCommon->LogWarning("Programmende, nicht gezeigt: " + caption + " : " + text);
    if (buttons & mbNo) return mrNo;
    if (buttons & mbCancel) return mrCancel;
    if (buttons & mbAbort) return mrAbort;
    return mrOk;
  }
  std::string ChooseOpenFile(const std::string&, const std::string&, const std::string&) override { return {}; }
  std::string ChooseSaveFile(const std::string&, const std::string&, const std::string&, const std::string&,
                             bool) override {
    return {};
  }
  void PostToMain(std::function<void()> f) override { inner->PostToMain(std::move(f)); }
  void Beep() override {}
};

void QuietBoxes() {
  static TQuietHost quiet;
  if (&Host() == &quiet) return;
  quiet.inner = &Host();
  SetHost(&quiet);
}

const char* const kFenster = "Fenster Einstellungen";
const char* const kGrafik = "GrafikEinstellungen";
const char* const kGrid = "GridEinstellungen";
}  // namespace

// ---------------------------------------------------------------------------------------------
// Small rules of the life cycle

TGridColumns InitialGridColumns(int storedCol0, int storedCol1, int gridWidth, int narrowCol0Replacement) {
  TGridColumns c;
  c.Col0 = 70;
  c.Col0 = storedCol0;
  if (c.Col0 < 1) c.Col0 = 70;
  c.Col1 = storedCol1;
  if (c.Col0 < 30) c.Col0 = narrowCol0Replacement;
  if (c.Col0 > gridWidth - 34) c.Col0 = gridWidth - 34;
  if (c.Col1 != gridWidth - c.Col0 - 4) c.Col1 = gridWidth - c.Col0 - 4;
  return c;
}

bool IsPreReleaseVersion(const std::string& version) {
  const std::string v = LowerCase(version);
  for (const char* w : {"alpha", "beta", "test", "pre"})
    if (v.find(w) != std::string::npos) return true;
  return false;
}

std::string PreReleaseNoticeText(const std::string& version) {
  const std::string nl = "\r\n";
  return IDS(81) + nl + nl + IDS(88) + version + ")" + nl + IDS(89) + nl + IDS(90) + nl + nl + IDS(91) + nl +
         IDS(92) + nl + IDS(93) + nl + nl + IDS(97);
}

bool ResolutionMessageDue(int screenWidth) { return screenWidth <= 640; }

std::string ResolutionMessageText(int width, int height) {
  return IDS(6) + std::to_string(width) + " * " + std::to_string(height) + " !" + "\r\n" + IDS(7) + "\r\n" + IDS(8);
}

// ---------------------------------------------------------------------------------------------
// Create handler

TForm1::TForm1(TQXSession& session, TMainWindowConfig cfg, TMainWindowHookSet hooks, QWidget* parent)
    : QMainWindow(parent), session_(session), cfg_(std::move(cfg)), hooks_(hooks) {
  if (!hooks_.Setup) hooks_.Setup = &noSetup_;
  if (!hooks_.Settings) hooks_.Settings = &noSettings_;
  if (!hooks_.Output) hooks_.Output = &noOutput_;
  if (!hooks_.Port) hooks_.Port = &noPort_;
  if (!hooks_.Toolbox) hooks_.Toolbox = &noToolbox_;
  if (!hooks_.File) hooks_.File = &noFile_;
  if (!hooks_.Web) hooks_.Web = &noWeb_;
  if (!hooks_.Chart) hooks_.Chart = &noChart_;
  if (!hooks_.Concerns) hooks_.Concerns = this;
  setObjectName("Form1");
  setWindowTitle("Quorvix");
  setAttribute(Qt::WA_DeleteOnClose);
  tx_ = new TRetranslate(this);
  ApplyStoredStyle();
  BuildWidgets();
  BuildFileMenu();
  BuildChannelControls();
  BuildMessBar();
  BuildChartTools();
  live_->SetStatusWidgets(StatusPanelDevice, StatusBarProgress);
  live_->SetFloatPanel(FloatPanel);
  FormCreate();
}

TForm1::~TForm1() { FormDestroy(); }

void TForm1::ApplyStoredStyle() {
  storedSettings_ = std::make_unique<TOmniXML_INI>(cfg_.UserRootPath + "/Settings.xml", "Quorvix_Settings");
  ApplyProgramStyle(storedSettings_->ReadInteger("Programmeinstellungen", "Layout", 4));
}

void TForm1::FormCreate() {
  auto track = SiMethode->TrackMethod("QXMain - procedure TForm1.FormCreate");
  session_.State().InitialisierungBeendet = false;
  // 1. Drop target: the window takes dropped files itself (setAcceptDrops, dropEvent).
  // 2. Dictionary: the translation files of the Language folder.
  const std::string languageDir = ProgramLanguageDir(cfg_.ProgramDir);
  if (hooks_.Setup->LoadDictionary(languageDir)) {
    SiCommon->LogMessage("Sprachdatei : " + languageDir);
  } else {
    SiCommon->LogWarning("Keine Sprachdatei gefunden !!");
  }
  // 3. Active-form changes need nothing here (Qt tracks the active window itself).
  // 4. Paths.
  userRootPath_ = cfg_.UserRootPath;
  while (userRootPath_.size() > 1 && (userRootPath_.back() == '/' || userRootPath_.back() == '\\'))
    userRootPath_.pop_back();
  SiCommon->LogMessage("UserRootPath : " + userRootPath_);
  settingsPath_ = userRootPath_ + "/Settings.xml";
  SiCommon->LogMessage("Settings : " + settingsPath_);
  debugDir_ = userRootPath_ + "/Debug";
  geraeteDir_ = userRootPath_ + "/Geraete";
  templatesDesktopDir_ = userRootPath_ + "/Templates Desktop";
  templatesGrafikDir_ = userRootPath_ + "/Templates Grafik";
  session_.State().UserRoot = userRootPath_;
  session_.State().ProgramDir = cfg_.ProgramDir;
  desktop_ = std::make_unique<TQXDesktopController>(*this, userRootPath_, templatesDesktopDir_);
  desktop_->Applied = [this] { Objekte->LayoutApplied(); };
  // 5. Settings file (read already for the style, unless named otherwise there).
  if (!storedSettings_ || storedSettings_->FileName() != settingsPath_)
    storedSettings_ = std::make_unique<TOmniXML_INI>(settingsPath_, "Quorvix_Settings");
  SettingsFile = std::move(storedSettings_);
  // 6. Measuring tools: the main chart's is in use.
  UseMeasuring(pgGrafik);
  // 7. Double buffering is Qt's default; the docks stay where the layout puts them.
  // 8. Visual style.
  SetLayout(Ini().ReadInteger("Programmeinstellungen", "Layout", 4));
  // 9. USB receive queue and drain thread.
  hooks_.Port->CreateUsbReceiveQueue();
}

// ---------------------------------------------------------------------------------------------
// Show handler

QSize TForm1::ScreenSize() const {
  if (cfg_.ScreenSize.isValid()) return cfg_.ScreenSize;
  if (QScreen* s = QGuiApplication::primaryScreen()) return s->size();
  return {1024, 768};
}

void TForm1::SplashState(const std::string& text) { hooks_.Setup->SplashSetState(text); }

void TForm1::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (!shown_) {
    shown_ = true;
    FormShow();
    // The first activation follows once the window is on screen, also where the platform
    // reports no activation (offscreen).
    QTimer::singleShot(0, this, [this] { FormActivate(); });
  }
}

void TForm1::FormShow() {
  SplashState("State: Create Language menu ...");
  const std::vector<std::string> languages = hooks_.Setup->LanguageNames();
  for (size_t i = 0; i < languages.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    auto* a = new QAction(Q(languages[i]), this);
    a->setCheckable(true);
    a->setData(n);
    a->setObjectName(QString("LangMenu%1").arg(n));
    a->setChecked(n == activeLanguage_);
    connect(a, &QAction::triggered, this, [this, a] { LanguageMenuItemClick(a); });
    LanguageGroup->addAction(a);
    SiCommon->LogMessage("Erzeuge Sprachauswahl : " + S(a->objectName()));
    Datei_Sprache->addAction(a);
  }

  SplashState("State: Read Settings.xml ...");
  PlaceWindow();
}

void TForm1::PlaceWindow() {
  if (!SettingsFile) return;
  const QSize screen = ScreenSize();
  const int width = Ini().ReadInteger(kFenster, "Width", screen.width() - 80);
  const int height = Ini().ReadInteger(kFenster, "Heigth", screen.height() - 80);
  const TWindowGeometry kept{Ini().ReadInteger(kFenster, "Left", 40), Ini().ReadInteger(kFenster, "Top", 40), width, height};
  std::vector<TWindowGeometry> screens;
  if (cfg_.ScreenSize.isValid()) screens.push_back({0, 0, screen.width(), screen.height()});
  else
    for (const QScreen* s : QGuiApplication::screens()) {
      const QRect r = s->availableGeometry();
      if (s == QGuiApplication::primaryScreen()) screens.insert(screens.begin(), {r.x(), r.y(), r.width(), r.height()});
      else screens.push_back({r.x(), r.y(), r.width(), r.height()});
    }
  if (screens.empty()) screens.push_back({0, 0, screen.width(), screen.height()});
  const TWindowGeometry g = PlaceMainWindow(kept, screens);
  move(g.Left, g.Top);
  placeToKeep_ = QPoint(g.Left, g.Top);
  resize(width, height);
  if (Ini().ReadInteger(kFenster, "WindowState", 1) == 2) setWindowState(windowState() | Qt::WindowMaximized);
  else setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
}

// ---------------------------------------------------------------------------------------------
// First activation

void TForm1::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
    KeepStoredPlace();
    FormActivate();
  }
}

void TForm1::KeepStoredPlace() {
  // A place given before the window manager framed the window puts the window's inside there and
  // its frame a title bar higher: once framed, the frame goes where it was stored, so that the place
  // stored at the end is the one it had.
  const QWindow* w = windowHandle();
  if (!placeToKeep_ || !w || w->frameMargins().isNull()) return;
  const QPoint place = *placeToKeep_;
  placeToKeep_.reset();
  if (!isMaximized() && !isMinimized() && pos() != place) move(place);
}

void TForm1::FormActivate() {
  // Message boxes of the start-up activate the window again; those activations do nothing.
  if (session_.State().InitialisierungBeendet || activating_ || closed_ || !SettingsFile) return;
  activating_ = true;
  SiCommon->LogMessage("FormActivate - Starte Initialisierung");
  ActivateLanguageAndView();
  ActivateProgramSettings();
  ActivateChannelsAndDevice();
  ActivateStartFiles();
  ActivateReceiving();
  SiCommon->LogMessage("FormActivate - Ende Initialisierung");
  session_.State().InitialisierungBeendet = true;
  activating_ = false;
  RefreshLiveDisplays();
  // The window is first painted after this: laid out as the start-up left it, the chart drawn
  // once at its final size, the grids' second columns filling the width the layout left them.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  ApplyGridColumns();
  MainChart->FlushQueuedReplot();
}

// Language, chart look, the working desktop, view buffers, grid columns and the object page.
void TForm1::ActivateLanguageAndView() {
  {
    const int tag = Ini().ReadInteger("Language", "Lang Tag", 1);
    if (auto* entry = findChild<QAction*>(QString("LangMenu%1").arg(tag))) LanguageMenuItemClick(entry);
    SiCommon->LogMessage("Sprache einstellen beendet !");
  }
  hooks_.Chart->SetDefaultChartLook();
  hooks_.Concerns->LoadDesktopsToCombo();
  hooks_.Concerns->Toolbar_DesktopComboChange("< Work >");
  hooks_.Port->CreateViewBuffers();
  ApplyGridColumns();
  SplashState("State: Start initialization ...");
  SiCommon->LogMessage("Initialisierung von Quorvix wird gestartet ...");
  LayoutObjectPage();
}

// Program settings, system information, the pre-release notice and the language list.
void TForm1::ActivateProgramSettings() {
  session_.Settings().Einstellungen_Laden(Ini(), session_.State());
  ApplyProgramSettings(session_.Settings());
  Grafik_YAxisReduce->setChecked(session_.Settings().Grafik_YAxisReduce);
  GrafikReduzierung->setChecked(session_.Settings().GrafikReduzierung);
  SiCommon->LogMessage(std::string("gesetzter DecimalSeparator: ") + FormatSettings().DecimalSeparator);
  SiCommon->LogMessage(std::string("gesetzter ThousandSeparator: ") + FormatSettings().ThousandSeparator);
  SplashState("State: Read system information ...");
  hooks_.Output->LogSystemInformation();
  if (IsPreReleaseVersion(cfg_.VersionText))
    ShowMessageBox(TMsgKind::Warning, PreReleaseNoticeText(cfg_.VersionText), "Quorvix", mbOK);
  SplashState("State: Read language ...");
  const auto languages = hooks_.Setup->LanguageNames();
  SiCommon->LogMessage("Language Informationen");
  SiCommon->LogMessage("Anzahl Sprachen      : " + std::to_string(languages.size()));
  for (size_t i = 0; i < languages.size(); ++i)
    SiCommon->LogMessage("Sprache (" + Format("%2d", {static_cast<int>(i + 1)}) + ")         : " + languages[i]);
  SiCommon->LogMessage("Sprachen hinzufügen beendet.");
  helpFile_ = FindShippedFolders(cfg_.ProgramDir).Data + "/Help/Hilfe.html";
}

// Channel streams, the chart page, the stored device and port, the histories, the value label,
// the start pages of the settings dialog and object page; then the device and its chart series.
void TForm1::ActivateChannelsAndDevice() {
  CreateChannelStreams();
  SiCommon->LogMessage("LogStream_RTFEditClear (RTFEdit_FileComment)");
  ShowFileComment({});
  SiCommon->LogMessage("Ansicht auf Grafik wechseln");
  SwitchView(pgGrafik);
  ResetMenuButtons();
  SplashState("State: Read Settings.XML ...");
  SiCommon->LogMessage("State: Read Settings.XML ...");
  SiCommon->LogMessage("UserSettings : " + settingsPath_);
  storedDeviceEntry_ = Ini().ReadString("Gerät", "Name", "");
  geraetName_ = TextBeforeSemicolon(storedDeviceEntry_).substr(0, 255);
  SiCommon->LogMessage("_GeraetName : " + geraetName_);
  hooks_.Port->SetSerialPortName(Ini().ReadString("Serielle Einstellungen", "CommPort", ""));
  SiCommon->LogMessage("FillCOMComboBox Start");
  hooks_.Port->FillCOMComboBox();
  SiCommon->LogMessage("FillCOMComboBox Ende");
  ReadHistories();
  ApplyFloatPanelSettings();
  SiCommon->LogMessage("INI Lesen beendet !");
  // The settings dialog opens on its first page when made; the object page shows its information
  // tab from its start (TQXObjekte).
  std::string name = geraetName_;
  SplashState("State: Read " + name + ".ini ...");
  if (name.empty()) name = DeviceTypeToName(kTypeTestCharger);
  if (!hooks_.Port->SetDevice(name)) SelectDevice(name);
  hooks_.Chart->CreateNewChartSeries(0);
  hooks_.Port->PortGeschlossenClick();
}

void TForm1::ReadHistories() {
  for (int n = 1; n <= 10; ++n) {
    DateiHistorie[n - 1] = Ini().ReadString("Datei Historie Liste", "Datei " + std::to_string(n), "");
    Datei_Hist[n - 1]->setText(Q(DateiHistorie[n - 1]));
    Datei_Hist[n - 1]->setVisible(!DateiHistorie[n - 1].empty());
  }
  for (int n = 1; n <= 10; ++n) {
    ObjektHistorie[n - 1] = Ini().ReadString("Objekt Historie Liste", "Objekt " + std::to_string(n), "");
    Objekt_Hist[n - 1]->setText(Q(ObjektHistorie[n - 1]));
    Objekt_Hist[n - 1]->setVisible(!ObjektHistorie[n - 1].empty());
  }
}

// Files named on the command line and the small-screen message.
void TForm1::ActivateStartFiles() {
  for (const auto& open : ParseCommandLineFiles(cfg_.Arguments)) {
    if (open.Kind == TCommandLineOpen::Recording) {
      hooks_.File->Datei_Laden_ext(open.Path, open.DataSetIndex);
    } else {
      hooks_.Concerns->ObjektLaden_ext(open.Path);
      SwitchView(pgObjekt);
    }
  }
  const QSize screen = ScreenSize();
  if (ResolutionMessageDue(screen.width())) ShowMessage(ResolutionMessageText(screen.width(), screen.height()));
}

// Unfinished saves and recordings of runs that did not end, then the port opened at start,
// automatic recording and toolbox, the web server. A recovery is offered before any port opens,
// so that nothing new is recorded into the channels it may fill.
void TForm1::ActivateReceiving() {
  {
    auto t = SiMethode->TrackMethod("Dateien überprüfen - Recovery");
    hooks_.File->CheckUnfinishedSaves(1, 10);
  }
  if (session_.Settings().CheckBox_AutoOpenPort) {
    hooks_.Port->PortOffenMitAufzeichnungClick();
    SiCommon->LogMessage("Port wurde automatisch geöffnet (GlobalSettings.CheckBox_AutoOpenPort.Checked = true)");
  }
  SiCommon->LogMessage("Initialisierung abgeschlossen");
  SplashState("State: Initialization done !");
  hooks_.Setup->SplashInitDone();
  Tools_ChartTemplateBeibehalten->setChecked(false);
  if (hooks_.Port->AutoStartRecording() && session_.State().PortStatus != 2)
    hooks_.Port->PortOffenMitAufzeichnungClick();
  if (hooks_.Port->AutoOpenToolbox()) hooks_.Toolbox->Geraet_GeraeteToolboxClick();
  auto t = SiMethode->TrackMethod("Webserverkonfig");
  hooks_.Web->CreateWebServer(UserRootPath(), MainChart);
  const std::string ip = Ini().ReadString("WebServer", "BoundIP", "127.0.0.1");
  const int port = Ini().ReadInteger("WebServer", "BoundPort", kWebserverStartPort);
  if (Ini().ReadBool("WebServer", "Active", false)) hooks_.Web->StartWebServer(ip, port);
  SiCommon->LogMessage("Webserver : BoundIP   - " + ip);
  SiCommon->LogMessage("Webserver : BoundPort - " + std::to_string(port));
}

void TForm1::ApplyGridColumns() {
  auto read = [this](int width, const char* k1, const char* k2, int narrow) {
    const TGridColumns c =
        InitialGridColumns(Ini().ReadInteger(kGrid, k1, 30), Ini().ReadInteger(kGrid, k2, 30), width, narrow);
    return std::array<int, 2>{std::max(0, c.Col0), std::max(0, c.Col1)};
  };
  live_->SetColumns(read(live_->LiveGrid->width(), "LiveDatenGrid_Col1", "LiveDatenGrid_Col2", 70),
                    read(live_->MessGrid->width(), "MessGrid_Col1", "MessGrid_Col2", 30));
}

void TForm1::ApplyFloatPanelSettings() {
  FloatPanelFrame->hide();
  FloatPanelFrame->setEnabled(false);
  GrafikLabelWerteAnzeigen->setChecked(Ini().ReadBool(kGrafik, "GrafikLabelWerteAnzeigen", false));
  const int top = Ini().ReadInteger(kGrafik, "GrafikLabelWerte Top", 22);
  const int left = Ini().ReadInteger(kGrafik, "GrafikLabelWerte Left", 100);
  const int height = Ini().ReadInteger(kGrafik, "GrafikLabelWerte Height", 45);
  const int width = Ini().ReadInteger(kGrafik, "GrafikLabelWerte Width", 123);
  FloatPanel->setGeometry(left, top, width, height);
  FloatPanelFrame->setGeometry(left - 1, top - 1, width + 1, height + 1);
  GrafikLabelRahmen->setChecked(Ini().ReadBool(kGrafik, "GrafikLabelRahmen", false));
  if (GrafikLabelRahmen->isChecked()) {
    FloatPanelFrame->show();
    FloatPanelFrame->setEnabled(true);
    FloatPanel->raise();
  }
  FloatPanel->setVisible(GrafikLabelWerteAnzeigen->isChecked());
}

void TForm1::SelectDevice(const std::string& name) {
  uint8_t type = DeviceNameToType(name);
  std::string deviceName = name;
  if (type == 0) {
    type = kTypeTestCharger;
    deviceName = DeviceTypeToName(kTypeTestCharger);
  }
  session_.CreateDevice(type, deviceName);
  LoadDeviceIni();
  // The device list entry: the stored one when it names this device, else name and vendor.
  TQXDevice* dev = session_.Device();
  if (dev && SameText(TextBeforeSemicolon(storedDeviceEntry_), dev->DeviceName)) deviceEntry_ = storedDeviceEntry_;
  else if (dev) {
    const TMemIniFile description(geraeteDir_ + "/" + dev->DeviceName + ".ini");
    deviceEntry_ = dev->DeviceName + ";" + description.ReadString("Gerät", "Hersteller", "NO VENDOR");
  }
  // Channel list and displays follow the device, as after a choice in the device dialog.
  if (dev) {
    FillKanalCombo(dev->GetMaxKanal() + 1);
    dev->CurrentChannel = 0;
    SwitchSettingsToKanal(0);
  }
}

std::string TForm1::DeviceEntryText() {
  std::string t = hooks_.Port->DeviceComboBoxText();
  return t.empty() ? deviceEntry_ : t;
}

// ---------------------------------------------------------------------------------------------
// Close handler

void TForm1::closeEvent(QCloseEvent* e) {
  if (closed_ || FormClose()) {
    e->accept();
  } else {
    e->ignore();
  }
}

void TForm1::StoreDeviceDateTimeFormat() {
  TQXDevice* dev = session_.Device();
  const std::string path = dev ? dev->IniFileName : std::string();
  SiCommon->LogMessage("INI Datei : " + path);
  if (!FileExists(path)) {
    SiCommon->LogError("INI Datei nicht vorhanden !");
    return;
  }
  TFileUpdateLock lock(path);
  TMemIniFile ini;
  if (!ini.LoadFromFile(path)) {
    SiCommon->LogError("INI Datei kann nicht gelesen werden : " + path);
    return;
  }
  ini.SetFileName(path);
  ini.WriteString("Gerät", "DateTimeFormat", dev->DateTimeFormat);
  if (!ini.UpdateFile()) SiCommon->LogError("INI Datei kann nicht geschrieben werden : " + path);
}

bool TForm1::LeaveDeviceAtEnd() {
  SiCommon->LogMessage("FormClose : Geräte-Toolbox Schließen");
  IDeviceChannelFiles* files = endFiles_ ? endFiles_.get()
                               : systemEnd_ || Ini().ReadBool("Ignore_Changes", "All", false) ? nullptr
                                                                                               : hooks_.Port->ChannelFiles();
  IDeviceToolboxSteps* toolbox = hooks_.Toolbox->DeviceToolbox();
  const TDeviceLeave leave = LeaveDevice(session_, files, toolbox, kChannelCount);
  if (leave == TDeviceLeave::Left) return true;
  if (leave == TDeviceLeave::KeptReleased && toolbox) toolbox->CreateDeviceToolbox();
  return false;
}

bool TForm1::FormClose() {
  if (closed_) return true;
  if (!SettingsFile) return true;
  auto track = SiMethode->TrackMethod("QXMain - FormClose");
  closing_ = true;
  struct TClosing {
    bool& on;
    ~TClosing() { on = false; }
  } closing{closing_};
  // An end the system asked for shows no box.
  if (endFiles_ || systemEnd_) QuietBoxes();
  // 1. The device is left as a device change leaves it: every channel with changes is asked (all
  // ten, also without a device), then the toolbox is released while the port is still open, and
  // what the release writes is saved again or dropped as the answers say. "Abbrechen" keeps the
  // program running (after the release with the toolbox made anew).
  if (!LeaveDeviceAtEnd()) return false;
  closed_ = true;
  // 2.
  SiCommon->LogMessage("FormClose : RecordEnabled sperren");
  StopChannelRecording();
  // 3.
  SiCommon->LogMessage("FormClose : Stop LiveData");
  if (TQXDevice* dev = session_.Device()) dev->StopLiveabfrage();
  // 4.
  SiCommon->LogMessage("FormClose : PortEvents NIL setzen");
  hooks_.Port->DetachPortEvents();
  // 5. Nothing opens it again: the toolbox went in step 1.
  if (hooks_.Port->SerialPortOpen()) {
    SiCommon->LogMessage("FormClose : Port Schließen");
    hooks_.Port->CloseSerialPort();
    Delay(50);
    if (hooks_.Port->SerialPortOpen()) SiCommon->LogWarning("FormClose : Port konnte nicht geschlossen werden!");
    else SiCommon->LogMessage("FormClose : Port geschlossen");
  }
  // 6. Timers and web server.
  hooks_.Port->StopReceiveTimers();
  LiveRefreshTimer->stop();
  if (hooks_.Web->WebServerRunning()) hooks_.Web->StopWebServer();
  // 8.
  StoreDeviceDateTimeFormat();
  // 9.
  SiCommon->LogMessage("FormClose : XML Schreiben");
  Ini().WriteString("Gerät", "Name", DeviceEntryText());
  // 10. Window.
  int state = 1;
  if (isMinimized()) {
    state = 0;
    showNormal();
  } else if (isMaximized()) {
    state = 2;
  }
  Ini().WriteInteger(kFenster, "WindowState", state);
  Ini().WriteInteger(kFenster, "Left", pos().x());
  Ini().WriteInteger(kFenster, "Top", pos().y());
  Ini().WriteInteger(kFenster, "Width", width());
  Ini().WriteInteger(kFenster, "Heigth", height());
  // 11. Chart value label.
  Ini().WriteBool(kGrafik, "GrafikLabelWerteAnzeigen", GrafikLabelWerteAnzeigen->isChecked());
  Ini().WriteInteger(kGrafik, "GrafikLabelWerte Top", FloatPanel->y());
  Ini().WriteInteger(kGrafik, "GrafikLabelWerte Left", FloatPanel->x());
  Ini().WriteInteger(kGrafik, "GrafikLabelWerte Height", FloatPanel->height());
  Ini().WriteInteger(kGrafik, "GrafikLabelWerte Width", FloatPanel->width());
  Ini().WriteBool(kGrafik, "GrafikLabelRahmen", GrafikLabelRahmen->isChecked());
  Ini().WriteBool(kGrafik, "GrafikReduzierung", GrafikReduzierung->isChecked());
  // 12. History and language.
  for (int n = 1; n <= 10; ++n)
    Ini().WriteString("Datei Historie Liste", "Datei " + std::to_string(n), DateiHistorie[n - 1]);
  for (int n = 1; n <= 10; ++n)
    Ini().WriteString("Objekt Historie Liste", "Objekt " + std::to_string(n), ObjektHistorie[n - 1]);
  Ini().WriteInteger("Language", "Lang Tag", activeLanguage_);
  // 13.
  SiCommon->LogMessage("FormClose : GlobalSettings Speichern");
  session_.Settings().Einstellungen_Speichern(Ini());
  // 14.
  SiCommon->LogMessage("FormClose : Work-Desktop Speichern");
  hooks_.Concerns->SaveDesktopToWorkcopy();
  // 15.
  SiCommon->LogMessage("FormClose : Grid-Einstellungen Speichern");
  Ini().WriteInteger(kGrid, "LiveDatenGrid_Col1", live_->LiveColumns()[0]);
  Ini().WriteInteger(kGrid, "LiveDatenGrid_Col2", live_->LiveColumns()[1]);
  Ini().WriteInteger(kGrid, "MessGrid_Col1", live_->MessColumns()[0]);
  Ini().WriteInteger(kGrid, "MessGrid_Col2", live_->MessColumns()[1]);
  // 16.
  SiCommon->LogMessage("FormClose : DatenStreams freigeben");
  FreeChannelStreams();
  // 17.
  SiCommon->LogMessage("FormClose : PresentDevice freigeben");
  session_.FreeDevice();
  // 18. Settings last. A write that fails (a full disk) is told as the layout file's is: the
  // settings of this run would be lost unnoticed.
  if (!SettingsFile->Save()) {
    SiCoreHandling->LogError("Settings.xml nicht gespeichert : " + SettingsFile->Logging());
    if (SettingsFile->Active())
      ShowMessageBox(TMsgKind::Warning,
                     S(tr("Die Einstellungen können nicht gespeichert werden (%1):")
                           .arg(Q(WriteFailureReason(SettingsFile->SaveErrno())))) +
                         "\r\n" + SettingsFile->FileName(),
                     "Quorvix", mbOK);
  }
  SettingsFile.reset();
  return true;
}

void TForm1::EndBySystem() {
  if (closed_) return;
  if (!systemEnd_) {
    systemEnd_ = true;
    session_.State().SystemEnding = true;
    SiCommon->LogWarning("Programmende durch das System");
    // Every unsaved recording goes into the run's recovery files at once, before any box is
    // closed and whatever the code that asked does next.
    if (Files) {
      for (int c = 0; c < kChannelCount; ++c)
        if (const TQXLogMemoryStream* s = session_.Stream(c); s && s->Info.Modified && !s->Daten.empty())
          Files->WriteRecoveryCopy(c);
      endFiles_ = std::make_unique<TEndChannelFiles>(session_, *Files, committedYes_);
      Files->KeepRunMarker();
    }
    QuietBoxes();
  }
  // An open menu closes; a box still open answers "Abbrechen"; a close under way ends first. The
  // end runs from the main loop only: a box closed here returns to its caller first, a wait of the
  // program ends first.
  while (QWidget* popup = QApplication::activePopupWidget()) {
    popup->close();
    if (QApplication::activePopupWidget() == popup) break;
  }
  if (QWidget* box = QApplication::activeModalWidget()) {
    SiCommon->LogWarning("Programmende : offenes Fenster wird abgebrochen : " + S(box->windowTitle()));
    if (auto* dialog = qobject_cast<QDialog*>(box)) dialog->done(QDialog::Rejected);
    else box->close();
  }
  if (!InMainLoopOnly() || closing_) {
    QTimer::singleShot(50, this, [this] { EndBySystem(); });
    return;
  }
  close();
  EndMainLoop(0);
}

bool TForm1::CommitSessionData(bool interactionAllowed) {
  if (closed_ || !SettingsFile || systemEnd_) return true;
  SiCommon->LogMessage(std::string("Sitzungsende : Daten sichern") + (interactionAllowed ? "" : " (ohne Rückfrage)"));
  if (!interactionAllowed) {
    // The marker stays only if the run does not end normally after all (a kill, a signal): a
    // close the user answers afterwards leaves no recovery offer behind.
    for (int c = 0; c < kChannelCount && Files; ++c)
      if (const TQXLogMemoryStream* s = session_.Stream(c); s && s->Info.Modified && !s->Daten.empty())
        Files->WriteRecoveryCopy(c);
    return true;
  }
  // The questions of the close; nothing is released.
  std::array<bool, 10> yes{};
  IDeviceChannelFiles* files = Ini().ReadBool("Ignore_Changes", "All", false) ? nullptr : hooks_.Port->ChannelFiles();
  const uint8_t type = session_.Device() ? session_.Device()->DeviceType : 0;
  for (int c = 0; c < kChannelCount && files; ++c) {
    const TChannelAnswer a = files->OfferChannel(type, static_cast<uint8_t>(c));
    if (a == TChannelAnswer::Kept) {
      SiCommon->LogMessage("Sitzungsende abgebrochen");
      return false;
    }
    yes[static_cast<size_t>(c)] = a == TChannelAnswer::Saved;
  }
  committedYes_ = yes;
  if (Files) endFiles_ = std::make_unique<TEndChannelFiles>(session_, *Files, yes);
  return true;
}

void TForm1::WriteSettingsNow(const std::string& deviceEntry) {
  if (!SettingsFile || !session_.State().InitialisierungBeendet || closed_) return;
  Ini().WriteString("Gerät", "Name", deviceEntry.empty() ? DeviceEntryText() : deviceEntry);
  session_.Settings().Einstellungen_Speichern(Ini());
  if (!SettingsFile->Save()) SiCoreHandling->LogError("Settings.xml nicht gespeichert : " + SettingsFile->Logging());
}

void TForm1::Datei_ProgrammBeendenClick() { close(); }

void TForm1::Datei_GlobalSettingsClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Datei_GlobalSettingsClick");
  hooks_.Settings->ShowGlobalSettings();
}

void TForm1::DruckerEinrichtenClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.DruckerEinrichtenClick");
  hooks_.Output->PrinterSetup();
}

// ---------------------------------------------------------------------------------------------
// Destroy handler

void TForm1::FormDestroy() {
  hooks_.Port->FreeUsbReceiveQueue();
  hooks_.Port->FreeViewBuffers();
}
