/*
 * The window that leads through installation, update and uninstallation. The constructor builds
 * the pages and reads the application data from the archive appended to the installer file; the
 * first show event then looks for an existing installation and fills the controls. One button
 * drives the flow, and StartTag_ decides what a click on it does. The long work runs in a single
 * worker thread held by Worker_, which gets its input before it starts and reports back through
 * Post, so widgets are touched by the GUI thread alone. Cancel_ is the flag through which the
 * window asks a run to stop, and closing the window waits for the thread to end.
 */
#include "InstallForm.h"

#include "InstallUtils.h"
#include "StartUp.h"
#include "WarningForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QThread>
#include <QVBoxLayout>

using namespace installer;

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Drawn in code at run time, so the pages need no picture file.
QPixmap HeaderPicture() {
  QPixmap p(48, 48);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setBrush(QColor(40, 110, 190));
  g.setPen(Qt::NoPen);
  g.drawRoundedRect(4, 10, 40, 30, 4, 4);
  g.setBrush(QColor(250, 250, 250));
  g.drawRect(10, 16, 28, 18);
  g.setBrush(QColor(60, 170, 80));
  QPolygon arrow({QPoint(24, 4), QPoint(34, 16), QPoint(28, 16), QPoint(28, 28), QPoint(20, 28), QPoint(20, 16), QPoint(14, 16)});
  g.drawPolygon(arrow);
  return p;
}

// A page with its white heading panel.
QWidget* MakePage(QLabel*& heading, QVBoxLayout*& body) {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 0, 0, 0);
  auto* head = new QFrame;
  head->setFixedHeight(53);
  // Without this the frame would not paint the white background set in its palette.
  head->setAutoFillBackground(true);
  QPalette pal = head->palette();
  pal.setColor(QPalette::Window, Qt::white);
  head->setPalette(pal);
  head->setFrameShape(QFrame::StyledPanel);
  auto* h = new QHBoxLayout(head);
  h->setContentsMargins(8, 2, 8, 2);
  auto* pic = new QLabel;
  pic->setPixmap(HeaderPicture());
  heading = new QLabel;
  QFont f("Verdana");
  f.setBold(true);
  f.setPointSize(10);
  heading->setFont(f);
  h->addWidget(pic);
  h->addWidget(heading, 1);
  v->addWidget(head);
  // Must stay the second item of the page layout: FormActivate fetches this widget with itemAt(1)
  // to put the log onto the uninstall page.
  auto* inner = new QWidget;
  body = new QVBoxLayout(inner);
  v->addWidget(inner, 1);
  return page;
}
} // namespace

TInstallForm::TInstallForm(const QString& installerFile, bool german, bool uninstallCopy, QWidget* parent)
    : QWidget(parent), InstallerFile_(installerFile), German_(german) {
  setObjectName("InstallForm");
  // A replaceable function through which the messages of this window go; by default a modal
  // warning box, so the code after a call continues once the box is closed.
  ShowMessage = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
  BuildWindow();
  // Set before the window is shown, so that FormActivate does not turn the mode into Update when
  // it finds the installation.
  if (uninstallCopy) Mode_ = TMode::Uninstall;
  // FormCreate
  TOwnArchive own = ReadOwnArchive(S(installerFile));
  // The application data is the comment of the appended archive. If it cannot be read the window
  // is still built, and showEvent reports the error and closes it.
  Valid_ = own.Found && ParseAppInfo(own.Comment, Info_);
  // An archive with entries brings the packages along; a bare end record holds just the comment,
  // and the files then come from the update server.
  Offline_ = own.Found && own.Entries > 0;
  Warning_ = new TWarningForm(this);
  // The question does not block the window, and the run goes on behind it until the cancel is
  // confirmed.
  Warning_->setWindowModality(Qt::NonModal);
  connect(Warning_, &TWarningForm::Confirmed, this, [this] {
    // The worker sees this flag through the pointer it was given. The button turns into the
    // closing one but keeps its enabled state, and RunDone enables it when the run has ended.
    Cancel_ = true;
    DownloadPanel->hide();
    SetStart(tr("Fertig"), 100, ButtonStart->isEnabled());
  });
  connect(Warning_, &TWarningForm::Withdrawn, this, [this] { Cancel_ = false; });
  if (QScreen* s = screen()) {
    QRect a = s->availableGeometry();
    // Centred horizontally, with a quarter of the free height above: 1040 available and a window
    // of 410 give (1040 - 410) / 4 = 157.
    move(a.x() + a.width() / 2 - width() / 2, a.y() + (a.height() - height()) / 4);
  }
  Pages->setCurrentWidget(Page1_Welcome);
}

TInstallForm::~TInstallForm() {
  if (Worker_) {
    Cancel_ = true;
    // The thread's function uses this object, and a QThread must not be destroyed while it is
    // running, so the destructor blocks until it has ended.
    Worker_->wait();
  }
}

QString TInstallForm::DoneText(int fetched, int toFetch) { return tr("%1 von %2 Dateien geladen").arg(fetched).arg(toFetch); }

// The pages and buttons have to exist before the signals are connected. The closing UseProxyClick
// brings the proxy fields in line with the unticked box.
void TInstallForm::BuildWindow() {
  setWindowTitle(tr("Installation & Update"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  resize(600, 410);
  setMinimumSize(510, 401);
  Pages = new QStackedWidget(this);
  BuildWelcomePage();
  BuildInstallPage();
  BuildSettingsPage();
  QLabel* h4 = nullptr;
  QVBoxLayout* body = nullptr;
  Page4_Unistall = MakePage(h4, body);
  h4->setText(tr("Deinstallation"));
  for (QWidget* p : {Page1_Welcome, Page2_Install, Page3_Settings, Page4_Unistall}) Pages->addWidget(p);
  BuildButtons();
  connect(UsageAccept, &QCheckBox::toggled, this, [this] { UsageAcceptClick(); });
  connect(UseProxy, &QCheckBox::toggled, this, [this] { UseProxyClick(); });
  connect(ButtonStart, &QPushButton::clicked, this, [this] { ButtonStartClick(); });
  connect(ButtonSettings, &QPushButton::clicked, this, [this] { ButtonSettingsClick(); });
  connect(SelectFolder, &QPushButton::clicked, this, [this] { SelectFolderClick(); });
  connect(SelectProgramFolder, &QPushButton::clicked, this, [this] { SelectProgramFolderClick(); });
  UseProxyClick();
}

void TInstallForm::BuildWelcomePage() {
  QVBoxLayout* body = nullptr;
  Page1_Welcome = MakePage(HeaderLabel1, body);
  UsageCondition = new QPlainTextEdit;
  UsageCondition->setReadOnly(true);
  UsageCondition->setFont(QFont("Verdana", 8));
  // The usage conditions in the chosen language, built in from the files that are also installed.
  QFile conditions(German_ ? ":/UsageConditions/Nutzungsbedingungen.txt" : ":/UsageConditions/Nutzungsbedingungen_en.txt");
  // If the resource does not open, the field stays empty and the page works as usual.
  UsageCondition->setPlainText(conditions.open(QIODevice::ReadOnly) ? QString::fromUtf8(conditions.readAll()).trimmed()
                                                                   : QString());
  UsageAccept = new QCheckBox(tr("Ich habe die Lizenzvereinbarung gelesen und akzeptiere\ndie Bedingungen vollständig."));
  QFont bold = UsageAccept->font();
  bold.setBold(true);
  UsageAccept->setFont(bold);
  body->addWidget(UsageCondition, 1);
  body->addWidget(UsageAccept);
}

void TInstallForm::BuildInstallPage() {
  QVBoxLayout* body = nullptr;
  Page2_Install = MakePage(HeaderLabel2, body);
  HeaderLabel2->setText(tr("Installation / Update"));
  DownloadPanel = new QFrame;
  DownloadPanel->setFrameShape(QFrame::StyledPanel);
  auto* dg = new QGridLayout(DownloadPanel);
  SpeedLabel = new QLabel("0 kb/s");  // the first measured speed replaces it
  Status = new QLabel("0 / 0 KB");
  DoneLabel = new QLabel(DoneText(0, 0));
  Size = new QLabel("0 KB");
  Progress = new QProgressBar;
  ProgressAll = new QProgressBar;
  Progress->setTextVisible(false);
  ProgressAll->setTextVisible(false);
  dg->addWidget(new QLabel(tr("Datei")), 0, 0);
  dg->addWidget(Progress, 0, 1);
  dg->addWidget(Size, 0, 2);
  dg->addWidget(new QLabel(tr("Gesamt")), 1, 0);
  dg->addWidget(ProgressAll, 1, 1);
  dg->addWidget(DoneLabel, 1, 2);
  dg->addWidget(SpeedLabel, 2, 1, Qt::AlignLeft);
  dg->addWidget(Status, 2, 2);
  dg->setColumnStretch(1, 1);
  // Shown by the DownloadPanel event of a run.
  DownloadPanel->hide();
  // Starts on the install page; for an uninstallation FormActivate moves this same widget to the
  // uninstall page.
  LogRTF = new QPlainTextEdit;
  LogRTF->setReadOnly(true);
  LogRTF->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  body->addWidget(DownloadPanel);
  body->addWidget(LogRTF, 1);
}

void TInstallForm::BuildSettingsPage() {
  QLabel* h3 = nullptr;
  QVBoxLayout* body = nullptr;
  Page3_Settings = MakePage(h3, body);
  h3->setText(tr("Einstellungen"));
  auto* folders = new QGroupBox(tr("Installationsordner"));
  auto* fl = new QGridLayout(folders);
  InstallToFolder = new QLineEdit;
  SelectFolder = new QPushButton("...");
  SelectFolder->setFixedWidth(30);
  fl->addWidget(InstallToFolder, 0, 0);
  fl->addWidget(SelectFolder, 0, 1);
  auto* progs = new QGroupBox(tr("Programmstartordner"));
  auto* pl = new QGridLayout(progs);
  ProgrammFolder = new QLineEdit;
  ProgrammFolder->setReadOnly(true);
  SelectProgramFolder = new QPushButton("...");
  SelectProgramFolder->setFixedWidth(30);
  pl->addWidget(ProgrammFolder, 0, 0);
  pl->addWidget(SelectProgramFolder, 0, 1);
  auto* links = new QGroupBox(tr("Programmverknüpfungen"));
  auto* ll = new QVBoxLayout(links);
  Setting_CreateStartMenu = new QCheckBox(tr("Einträge im Startmenü anlegen"));
  Setting_CreateDesktopIcon = new QCheckBox(tr("Desktop Symbol erstellen"));
  Setting_CreateQuickstartIcon = new QCheckBox(tr("Quickstart Symbol (nicht verfügbar)"));
  // Not selectable, and the settings are read and written with false for it.
  Setting_CreateQuickstartIcon->setEnabled(false);
  ll->addWidget(Setting_CreateStartMenu);
  ll->addWidget(Setting_CreateDesktopIcon);
  ll->addWidget(Setting_CreateQuickstartIcon);
  auto* misc = new QGroupBox(tr("Sonstiges"));
  auto* ml = new QVBoxLayout(misc);
  Setting_StartAfterInstall = new QCheckBox(tr("Nach Installation die Anwendung starten"));
  // The user cannot change this box; it shows the loaded setting and hands it back unchanged when
  // the settings are saved.
  Setting_StartAfterInstall->setEnabled(false);
  Setting_CreateRestorePoint = new QCheckBox(tr("Wiederherstellungspunkt anlegen"));
  ml->addWidget(Setting_StartAfterInstall);
  ml->addWidget(Setting_CreateRestorePoint);
  QGroupBox* proxy = BuildProxyBox();
  for (QLayout* l : {static_cast<QLayout*>(fl), static_cast<QLayout*>(pl), static_cast<QLayout*>(ll),
                     static_cast<QLayout*>(ml), proxy->layout()}) {
    l->setContentsMargins(6, 4, 6, 4);
    l->setSpacing(3);
  }
  auto* grid = new QGridLayout;
  grid->setVerticalSpacing(4);
  grid->addWidget(folders, 0, 0);
  grid->addWidget(progs, 0, 1);
  grid->addWidget(links, 1, 0);
  grid->addWidget(misc, 1, 1);
  grid->addWidget(proxy, 2, 0, 1, 2);
  body->setContentsMargins(8, 4, 8, 0);
  body->addLayout(grid);
  body->addStretch(1);
}

QGroupBox* TInstallForm::BuildProxyBox() {
  auto* proxy = new QGroupBox(tr("Proxy"));
  auto* xl = new QGridLayout(proxy);
  UseProxy = new QCheckBox(tr("Proxy für Webinstallation / -update verwenden"));
  ProxyName = new QLineEdit;
  ProxyPort = new QLineEdit("0");
  ProxyUser = new QLineEdit;
  ProxyPassword = new QLineEdit;
  ProxyPassword->setEchoMode(QLineEdit::Password);
  auto* l1 = new QLabel(tr("IP / Name"));
  auto* l2 = new QLabel(tr("Port"));
  auto* l3 = new QLabel(tr("Benutzer"));
  auto* l4 = new QLabel(tr("Passwort"));
  xl->addWidget(UseProxy, 0, 0, 1, 4);
  xl->addWidget(l1, 1, 0);
  xl->addWidget(ProxyName, 1, 1);
  xl->addWidget(l2, 1, 2);
  xl->addWidget(ProxyPort, 1, 3);
  xl->addWidget(l3, 2, 0);
  xl->addWidget(ProxyUser, 2, 1);
  xl->addWidget(l4, 2, 2);
  xl->addWidget(ProxyPassword, 2, 3);
  // The fields and labels that are greyed out without a proxy. UseProxy itself is left out, as it
  // must stay clickable to switch them on again.
  ProxyControls_ = {ProxyName, ProxyPort, ProxyUser, ProxyPassword, l1, l2, l3, l4};
  return proxy;
}

void TInstallForm::BuildButtons() {
  // Kept as a member because ButtonSettingsClick moves a button within this row, counting on the
  // order settings button, stretch, start button.
  auto* bottom = Bottom_ = new QHBoxLayout;
  ButtonSettings = new QPushButton(tr("Einstellungen"));
  ButtonSettings->setFixedWidth(127);
  ButtonSettings->hide();
  ButtonStart = new QPushButton(tr("Weiter"));
  ButtonStart->setFixedWidth(164);
  // Released by UsageAcceptClick once the usage conditions are accepted.
  ButtonStart->setEnabled(false);
  bottom->addWidget(ButtonSettings);
  bottom->addStretch(1);
  bottom->addWidget(ButtonStart);
  auto* all = new QVBoxLayout(this);
  all->addWidget(Pages, 1);
  all->addLayout(bottom);
}

// Writes to a widget, so it belongs to the GUI thread; the workers reach it through Post.
void TInstallForm::Log(const QString& text, bool detail) { LogRTF->appendPlainText((detail ? "  " : "> ") + text); }

// A finished thread stays in Worker_ until the next reset, so the pointer alone does not tell
// whether work is going on.
bool TInstallForm::Running() const { return Worker_ && Worker_->isRunning(); }

// Queues f for the window's thread. Calls posted by one worker run in the order they were posted,
// and those still waiting when the window is destroyed are dropped.
void TInstallForm::Post(std::function<void()> f) { QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection); }

void TInstallForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // A window can get several show events, for instance after being hidden; the set-up must happen
  // once.
  if (!Activated_) {
    Activated_ = true;
    if (!Valid_) {
      ShowMessage(tr("Error : Installer has no XML Konfig !!"));
      // Queued, so the window closes after this show event has been handled and not in the middle
      // of it.
      QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
      return;
    }
    FormActivate();
  }
}

void TInstallForm::closeEvent(QCloseEvent* e) {
  if (Worker_) {
    // Asks a run to stop, then waits with the window blocked. The connection check does not look
    // at the flag, so there the wait lasts until its requests end.
    Cancel_ = true;
    Worker_->wait();
  }
  if (Warning_) Warning_->close();
  e->accept();
}

void TInstallForm::FormActivate() {
  const QString app = Q(Info_.AppName);
  bool update = FindManifest(Info_, Manifest_, ManifestPath_);
  // Finding a manifest makes this an update, unless the window was opened to uninstall.
  if (update && Mode_ != TMode::Uninstall) Mode_ = TMode::Update;
  if (update) {
    HeaderLabel1->setText(tr("Willkommen zum %1 - UPDATE").arg(app));
    // An update goes to the folder recorded in the manifest, so the folders cannot be changed.
    InstallToFolder->setReadOnly(true);
    SelectFolder->setEnabled(false);
    SelectProgramFolder->setEnabled(false);
  } else {
    HeaderLabel1->setText(tr("Willkommen zur %1 - INSTALLATION").arg(app));
  }
  HeaderLabel2->setText(HeaderLabel1->text());
  if (Mode_ != TMode::Uninstall) Log(Offline_ ? "File Source : Setup" : "File Source : Internet / Web", false);
  // The order matters: the settings fill the controls, ApplyProxy reads the proxy fields, and
  // ShowSettings logs the folders after their texts are set.
  SettingsToControls(LoadSettings(SettingsPath(Info_.GUID)));
  ApplyProxy();
  InstallToFolder->setText(Q(update ? Manifest_.InstallLocation : DefaultInstallFolder(Info_)));
  ProgrammFolder->setText(Q(update && !Manifest_.LinkDirectory.empty() ? Manifest_.LinkDirectory : DefaultProgramFolder(Info_)));
  ShowSettings();
  Log(Q("Tempfolder : " + TempFolder() + Info_.AppName + " " + Info_.AppMajorVersion + "-*"), false);
  if (Mode_ == TMode::Uninstall) {
    Pages->setCurrentWidget(Page4_Unistall);
    // Takes the log off the install page before it is added to the inner layout of the uninstall
    // page.
    LogRTF->setParent(nullptr);
    static_cast<QVBoxLayout*>(Page4_Unistall->layout()->itemAt(1)->widget()->layout())->addWidget(LogRTF, 1);
    // Skips the usage conditions: the button starts the uninstallation at once.
    SetStart(tr("Deinstallieren"), 999, true);
  }
}

void TInstallForm::ShowSettings() {
  Log("Settings ...", false);
  Log("Installfolder : " + InstallToFolder->text(), true);
  Log("Programfolder : " + ProgrammFolder->text(), true);
  if (Setting_CreateStartMenu->isChecked()) Log(" + Create Startmenu entry", true);
  if (Setting_CreateDesktopIcon->isChecked()) Log(" + Create Desktop Icon", true);
  if (Setting_CreateRestorePoint->isChecked()) Log(" + Create Restore Point", true);
}

TInstallerSettings TInstallForm::SettingsFromControls() const {
  TInstallerSettings s;
  s.ProxyServer = S(ProxyName->text());
  s.ProxyPort = S(ProxyPort->text());
  s.ProxyUser = S(ProxyUser->text());
  s.ProxyPassword = S(ProxyPassword->text());
  s.ProxyUse = UseProxy->isChecked();
  s.CreateStartMenu = Setting_CreateStartMenu->isChecked();
  s.CreateDesktopIcon = Setting_CreateDesktopIcon->isChecked();
  s.CreateQuickstartIcon = false;
  s.CreateRestorePoint = Setting_CreateRestorePoint->isChecked();
  s.StartAfterInstall = Setting_StartAfterInstall->isChecked();
  return s;
}

void TInstallForm::SettingsToControls(const TInstallerSettings& s) {
  ProxyName->setText(Q(s.ProxyServer));
  ProxyPort->setText(Q(s.ProxyPort));
  ProxyUser->setText(Q(s.ProxyUser));
  ProxyPassword->setText(Q(s.ProxyPassword));
  UseProxy->setChecked(s.ProxyUse);
  Setting_CreateStartMenu->setChecked(s.CreateStartMenu);
  Setting_CreateDesktopIcon->setChecked(s.CreateDesktopIcon);
  Setting_CreateQuickstartIcon->setChecked(false);
  Setting_CreateRestorePoint->setChecked(s.CreateRestorePoint);
  Setting_StartAfterInstall->setChecked(s.StartAfterInstall);
  // The toggled signal comes when a box changes its state, so this call covers the case where the
  // loaded value equals the old one.
  UseProxyClick();
}

// Refreshes Proxy_, which the connection check uses; a run gets its proxy data from Setup instead.
// The port is checked when the proxy is switched on; an invalid one clears Proxy_ and returns
// false, which StartRun takes as a reason not to start.
bool TInstallForm::ApplyProxy() {
  if (!UseProxy->isChecked()) {
    Proxy_ = {};
    return true;
  }
  if (!ParseProxyPort(S(ProxyPort->text()))) {
    Proxy_ = {};
    Log("Error : Proxy port is not a number - " + ProxyPort->text(), true);
    return false;
  }
  Proxy_ = ProxyFrom(SettingsFromControls());
  return true;
}

void TInstallForm::UsageAcceptClick() { ButtonStart->setEnabled(UsageAccept->isChecked()); }

void TInstallForm::UseProxyClick() {
  for (QWidget* w : ProxyControls_) w->setEnabled(UseProxy->isChecked());
}

// Sets caption and action together so that they cannot drift apart. The tags are -1 for leaving
// the welcome page, 0 for starting, 1 for cancelling, 999 for uninstalling, and 100 or 101 for
// closing the window.
void TInstallForm::SetStart(const QString& caption, int tag, bool enabled) {
  ButtonStart->setText(caption);
  StartTag_ = tag;
  ButtonStart->setEnabled(enabled);
}

// Works as a switch: on the install page it opens the settings, on the settings page it checks,
// applies and stores them and goes back.
void TInstallForm::ButtonSettingsClick() {
  if (Pages->currentWidget() == Page2_Install) {
    Pages->setCurrentWidget(Page3_Settings);
    ButtonStart->hide();
    ButtonSettings->setText(tr("<< Fertig"));
    ButtonSettings->setFixedWidth(ButtonStart->width());
    // Taking the button out leaves the stretch at index 0 and the start button at 1. Inserting it
    // at 1 puts it behind the stretch, at the right edge, where the hidden start button takes no
    // room.
    Bottom_->removeWidget(ButtonSettings);
    Bottom_->insertWidget(1, ButtonSettings); // in the start button's place
    return;
  }
  if (UseProxy->isChecked() && !ParseProxyPort(S(ProxyPort->text()))) {
    ShowMessage(tr("Der Proxy-Port muss eine ganze Zahl von 0 bis 65535 sein."));
    ProxyPort->setFocus();
    return; // stays on the settings page, nothing stored
  }
  Pages->setCurrentWidget(Page2_Install);
  ShowSettings();
  ButtonStart->show();
  ButtonSettings->setText(tr("Einstellungen"));
  ButtonSettings->setFixedWidth(127);
  Bottom_->removeWidget(ButtonSettings);
  Bottom_->insertWidget(0, ButtonSettings);
  // Must come before the connection check, which works with a copy of Proxy_.
  ApplyProxy();
  if (!SaveSettings(SettingsPath(Info_.GUID), SettingsFromControls())) Log("Error : Settings not saved", true);
  // Has to precede the check, which disables the button again until its thread has finished.
  ButtonStart->setEnabled(true);
  if (!Offline_) CheckInternetInBackground();
}

void TInstallForm::CheckInternetInBackground() {
  if (Running()) return;
  // Copies for the thread, so it does not read members that the GUI thread may change meanwhile.
  auto info = Info_;
  auto proxy = Proxy_;
  Worker_.reset(QThread::create([this, info, proxy] {
    // Without a cancel flag this check cannot be stopped early.
    TDownloader dl(info, nullptr);
    dl.SetProxy(proxy);
    // The text is converted into a copy of its own because the reference may be gone when the
    // posted call runs.
    dl.Log = [this](const std::string& s, bool d) { Post([this, t = Q(s), d] { Log(t, d); }); };
    dl.CheckInternet();
  }));
  ButtonStart->setEnabled(false);
  connect(Worker_.get(), &QThread::finished, this, [this] { ButtonStart->setEnabled(true); });
  Worker_->start();
}

void TInstallForm::ButtonStartClick() {
  switch (StartTag_) {
    case -1:
      Pages->setCurrentWidget(Page2_Install);
      SetStart(tr("Start"), 0, true);
      ButtonSettings->show();
      break;
    case 0: StartRun(); break;
    case 1: AskCancel(); break;
    case 999: StartUninstall(); break;
    case 100:
    case 101:
      ButtonStart->setEnabled(false);
      close();
      break;
  }
}

// Just asks. The run continues until the Confirmed signal sets Cancel_, and Withdrawn clears the
// flag again.
void TInstallForm::AskCancel() {
  if (Mode_ == TMode::Update)
    Warning_->SetTexts(tr("Update wirklich abbrechen?"),
                       tr("Es wurden schon Daten an der vorhandenen Installation verändert!\nSie müssen ggf. die alte "
                          "Version neu installieren damit die\nSoftware wieder korrekt funktioniert"));
  else
    Warning_->SetTexts(tr("Installation wirklich abbrechen?"), tr("Alle bis jetzt installierten Daten werden wieder gelöscht."));
  Warning_->show();
  Warning_->move(geometry().center() - Warning_->rect().center());
}

// Gathers the input of a run from the controls, so it must be called on the GUI thread, before the
// worker starts.
TRunSetup TInstallForm::Setup() const {
  TRunSetup s;
  s.Info = Info_;
  s.InstallerFile = S(InstallerFile_);
  s.PlaceProgram = OwnProgramPath();
  s.InstallFolder = WithSlash(S(InstallToFolder->text()));
  s.ProgramFolder = WithSlash(S(ProgrammFolder->text()));
  s.Settings = SettingsFromControls();
  s.UninstallEntryName = Info_.AppName + " " + S(tr("Deinstallation"));
  // False for an uninstallation too, even though a manifest was found there.
  s.UpdateMode = Mode_ == TMode::Update;
  s.Offline = Offline_;
  s.DecimalSeparator = DecimalSeparator();
  return s;
}

std::string TInstallForm::DecimalSeparator() const { return S(QLocale().decimalPoint()); }

// The callbacks a run calls from its worker thread. Each one does nothing but post, with its
// values captured by copy, so the widgets change later on the GUI thread.
TRunEvents TInstallForm::Events() {
  TRunEvents e;
  e.Log = [this](const std::string& s, bool d) { Post([this, t = Q(s), d] { Log(t, d); }); };
  e.FileProgress = [this](int64_t pos, int64_t total) {
    Post([this, pos, total] {
      // QProgressBar counts in int, so larger values are held at 2147483647. A total of 0 gives
      // the range 0 to 0, which Qt shows as a busy bar.
      Progress->setMaximum(int(std::min<int64_t>(total, INT32_MAX)));
      Progress->setValue(int(std::min<int64_t>(pos, INT32_MAX)));
      const std::string sep = DecimalSeparator();
      // The check for a total above 0 keeps "0 of 0" from being shown as finished.
      Status->setText(pos >= total && total > 0 ? tr("Fertig") : Q(SizeToText(pos, sep) + " / " + SizeToText(total, sep)));
    });
  };
  // The word "Fehler" is a marker from the run and is translated here; other texts are shown as
  // they come.
  e.SizeText = [this](const std::string& s) { Post([this, t = s == "Fehler" ? tr("Fehler") : Q(s)] { Size->setText(t); }); };
  e.Speed = [this](double kb) { Post([this, kb] { SpeedLabel->setText(Q(SpeedText(kb, DecimalSeparator()))); }); };
  e.Overall = [this](int f, int n) {
    Post([this, f, n] {
      ProgressAll->setMaximum(n);
      ProgressAll->setValue(f);
      DoneLabel->setText(DoneText(f, n));
    });
  };
  e.DownloadPanel = [this](bool on) { Post([this, on] { DownloadPanel->setVisible(on); }); };
  // Counts just while the button means cancel. After a confirmed cancel the tag is 100, and such
  // an event then disables the button until RunDone releases it.
  e.CancelEnabled = [this](bool on) { Post([this, on] { ButtonStart->setEnabled(on && StartTag_ == 1); }); };
  return e;
}

void TInstallForm::StartRun() {
  if (Running()) return;
  // Checked before anything is changed, so after the message the user can correct the port and
  // start again.
  if (!ApplyProxy()) {
    ShowMessage(tr("Der Proxy-Port muss eine ganze Zahl von 0 bis 65535 sein."));
    return;
  }
  // The folders shown as they are taken: a typed "~/..." or a name without "/" lies in the home folder.
  for (QLineEdit* folder : {InstallToFolder, ProgrammFolder})
    if (!folder->text().isEmpty()) folder->setText(Q(UserFolderPath(S(folder->text()))));
  // Clears a request left from an earlier run; otherwise the new one would see it as cancelled.
  Cancel_ = false;
  // The cancel button starts disabled and is released by the CancelEnabled event.
  SetStart(tr("Abbrechen"), 1, false);
  ButtonSettings->hide();
  SelectFolder->setEnabled(false);
  InstallToFolder->setReadOnly(true);
  // Setup reads the folder texts, so it has to follow their rewriting above. The shared pointer
  // lets the thread's function keep the run alive beyond this method.
  auto run = std::make_shared<TInstallRun>(Setup(), Events(), &Cancel_);
  Worker_.reset(QThread::create([this, run] {
    // The results are gathered into plain values on the worker, so RunDone does not need the run
    // object.
    TRunOutcome o;
    o.Result = run->Run();
    // One file per line, with the break put in front of each name but the first.
    for (const auto& f : run->FailedFiles()) o.Failed += (o.Failed.isEmpty() ? "" : "\n") + Q(f);
    o.FileInUse = Q(run->FileInUse());
    o.DescriptionFile = Q(run->DescriptionFile());
    o.CannotWrite = run->CannotWrite();
    o.WorkFault = run->WorkFault();
    // Posted last, so the log and progress calls of the run are handled before its result.
    Post([this, o] { RunDone(o); });
  }));
  Worker_->start();
}

void TInstallForm::RunDone(const TRunOutcome& o) {
  // The result is posted from inside the thread, which may still be ending. After the wait
  // Running() is false, and a new start is not turned away.
  if (Worker_) Worker_->wait();
  switch (o.Result) {
    case TRunResult::NoConnection:
      SetStart(tr("Start"), 0, true);
      ButtonSettings->show();
      // A retry may choose another folder, but just for a new installation; an update stays tied
      // to its manifest.
      SelectFolder->setEnabled(Mode_ == TMode::Install);
      InstallToFolder->setReadOnly(Mode_ != TMode::Install);
      break;
    case TRunResult::DescriptionError:
      // The window can only be closed; the box says why.
      if (!o.DescriptionFile.isEmpty()) ShowMessage(tr("Error in File : %1").arg(o.DescriptionFile));
      SetStart(tr("Abbrechen"), 1, false);
      break;
    case TRunResult::FileInUse:
      ShowMessage(tr("Die Datei >> %1 befindet sich im Zugriff ! Setup wird abgebrochen.\n\nZugriff auf die "
                               "Datei beenden und das Setup neu starten.")
                                .arg(o.FileInUse));
      SetStart(tr("Fertig"), 100, true);
      break;
    case TRunResult::CannotWrite:
      ShowMessage(tr("Die Datei >> %1 kann im Arbeitsordner %2 nicht gespeichert werden (%3). Setup wird "
                     "abgebrochen.\n\nPlatz auf dem Datenträger schaffen und das Setup neu starten.")
                      .arg(Q(o.CannotWrite.File), Q(o.CannotWrite.Folder), Q(o.CannotWrite.Reason)));
      SetStart(tr("Fertig"), 100, true);
      break;
    case TRunResult::NoWorkFolder:
      ShowMessage(tr("Der Arbeitsordner kann in %1 nicht angelegt werden (%2). Setup wird abgebrochen.")
                      .arg(Q(o.WorkFault.Folder), Q(o.WorkFault.Reason)));
      SetStart(tr("Fertig"), 100, true);
      break;
    case TRunResult::UnpackFailed:
      // The entry that could not be unpacked; without one the archive itself could not be read.
      ShowMessage(tr("Das Archiv des Setups kann nicht in den Arbeitsordner %1 entpackt werden: %2 (%3). Setup "
                     "wird abgebrochen.")
                      .arg(Q(o.WorkFault.Folder), o.WorkFault.File.empty() ? InstallerFile_ : Q(o.WorkFault.File),
                           Q(o.WorkFault.Reason)));
      SetStart(tr("Fertig"), 100, true);
      break;
    case TRunResult::PlaceRefused:
      ShowMessage(tr("In diesen Ordner kann nur mit Administratorrechten installiert werden; pkexec fehlt "
                              "oder wurde abgelehnt. Es wurde nichts installiert."));
      // Nothing was installed, so the window returns to the state before the start and another
      // folder can be chosen.
      SetStart(tr("Start"), 0, true);
      ButtonSettings->show();
      SelectFolder->setEnabled(Mode_ == TMode::Install);
      InstallToFolder->setReadOnly(Mode_ != TMode::Install);
      break;
    case TRunResult::Failed:
      ShowMessage(tr("Die Installation ist fehlgeschlagen. Nicht installiert:\n%1").arg(o.Failed));
      SetStart(tr("Fertig"), 100, true);
      break;
    case TRunResult::Done:
    case TRunResult::Cancelled:
    case TRunResult::NoManifest: SetStart(tr("Fertig"), 100, true); break;
  }
  // Comes after the message and the new button state, so a receiver finds the window in its final
  // condition.
  emit RunFinished();
}

void TInstallForm::StartUninstall() {
  if (Running()) return;
  // The tag stays 999 during the removal, so there is no cancel step; the button remains disabled
  // until the result arrives.
  ButtonStart->setEnabled(false);
  auto run = std::make_shared<TInstallRun>(Setup(), Events(), &Cancel_);
  // Copies handed to the thread, independent of the members of the window.
  auto manifest = Manifest_;
  auto path = ManifestPath_;
  Worker_.reset(QThread::create([this, run, manifest, path] {
    TRunResult r = run->Uninstall(manifest, path);
    Post([this, r] {
      // As in RunDone, the thread must have ended before the button can start another one.
      if (Worker_) Worker_->wait();
      if (r == TRunResult::Done) {
        UninstallDone_ = true;
        SetStart(tr("Fertig"), 101, true);
      } else if (r == TRunResult::NoManifest) {
        ShowMessage(tr("Es wurde keine Installation von %1 gefunden (kein Deinstallationseintrag). Es wurde nichts "
                       "entfernt.")
                        .arg(Q(Info_.AppName)));
        SetStart(tr("Fertig"), 100, true);
      } else {
        ShowMessage(tr("Zum Deinstallieren werden Administratorrechte gebraucht; pkexec fehlt oder wurde "
                                "abgelehnt. Es wurde nichts entfernt."));
        // Offers the uninstallation again, since the message says that nothing was removed.
        SetStart(tr("Deinstallieren"), 999, true);
      }
      emit RunFinished();
    });
  }));
  Worker_->start();
}

void TInstallForm::SelectFolderClick() {
  QString start = Q(UserFolderPath(S(InstallToFolder->text())));
  // The dialog opens in the typed folder if it exists, otherwise in the home folder.
  if (!QFileInfo(start).isDir()) start = Q(HomeFolder());
  QString dir = QFileDialog::getExistingDirectory(this, tr("Installationsordner auswählen"), start);
  // An empty result means the dialog was cancelled, and the old text stays. The check avoids a
  // second "/" when the root folder is chosen.
  if (!dir.isEmpty()) InstallToFolder->setText(dir.endsWith('/') ? dir : dir + "/");
}

void TInstallForm::SelectProgramFolderClick() {
  const QString root = Q(XdgDataHome() + "/applications");
  const QString typed = Q(UserFolderPath(S(ProgrammFolder->text())));
  QString start = QFileInfo(typed).isDir() ? typed : root;
  QString dir = QFileDialog::getExistingDirectory(this, tr("Programm Ordner auswählen oder erstellen"), start);
  if (dir.isEmpty()) return;
  QString clean = QDir::cleanPath(dir);
  // Accepts folders below "applications" and refuses that folder itself. The "/" added to the
  // prefix keeps out siblings such as "applications-old", and cleanPath resolves ".." before the
  // comparison.
  if (clean == QDir::cleanPath(root) || !clean.startsWith(QDir::cleanPath(root) + "/")) {
    ShowMessage(tr("Root Ordner nicht selektierbar !"));
    return;
  }
  ProgrammFolder->setText(clean + "/");
}
