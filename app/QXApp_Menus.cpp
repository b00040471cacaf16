// Main window entries served here: device stepping and the large start/stop button (wired to the
// port controller), the help menu and the update check.
#include "QXApp.h"
#include "QtText.h"

#include "Retranslate.h"
#include "SplashScreen.h"
#include "UpdateForm.h"

#include "DeviceRoot.h"
#include "DeviceUtils.h"
#include "HostServices.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramState.h"
#include "QxVersion.h"

#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QToolBar>
#include <QUrl>

#include <filesystem>

namespace {
const char* const kCtx = "TQXApp";

bool IsFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}
}  // namespace

const char* const kQxForum = "https://quorvix.example.org/forum";

void TQXApp::BuildPeripheryMenus(TForm1& form) {
  // Device stepping in the device menu.
  if (QMenu* geraet = form.findChild<QMenu*>("Geraet")) {
    geraet->addSeparator();
    QAction* back = TrText(geraet->addAction(QString()), kCtx, QT_TRANSLATE_NOOP("TQXApp", "vorheriges Gerät"));
    back->setObjectName("GeraetRetour");
    connect(back, &QAction::triggered, this, [this] { GeraetRetourClick(); });
    QAction* next = TrText(geraet->addAction(QString()), kCtx, QT_TRANSLATE_NOOP("TQXApp", "nächstes Gerät"));
    next->setObjectName("GeraetVor");
    connect(next, &QAction::triggered, this, [this] { GeraetVorClick(); });
  }

  // The large start/stop button; the port handlers leave its caption and tag in the status.
  auto* large = new QToolBar(&form);
  large->setObjectName("ToolbarLarge");
  TrText(large, kCtx, QT_TRANSLATE_NOOP("TQXApp", "Aufzeichnung"));
  QAction* startStop = large->addAction(QString());
  startStop->setObjectName("ToolbarLarge_StartStop");
  RetranslateOf(large)->Add([this] { ports_->UpdateStartStopButton(); });
  QFont f = startStop->font();
  f.setBold(true);
  startStop->setFont(f);
  ports_->AttachStartStopButton(startStop);
  form.addToolBar(Qt::TopToolBarArea, large);

  // Help menu.
  QMenu* hilfe = TrText(form.menuBar()->addMenu(QString()), kCtx, QT_TRANSLATE_NOOP("TQXApp", "Hilfe"));
  hilfe->setObjectName("Hilfe");
  auto entry = [this, hilfe](const char* text, const char* name, std::function<void()> run) {
    QAction* a = TrText(hilfe->addAction(QString(), this, std::move(run)), kCtx, text);
    a->setObjectName(name);
    return a;
  };
  entry(QT_TRANSLATE_NOOP("TQXApp", "Hilfe aufrufen"), "MenuHilfeAufrufen", [this] { MenuHilfeAufrufenClick(); });
  entry(QT_TRANSLATE_NOOP("TQXApp", "Schnelleinstieg"), "MenuHilfeSchnelleinstieg",
        [this] { MenuHilfeSchnelleinstiegClick(); });
  hilfe->addSeparator();
  entry(QT_TRANSLATE_NOOP("TQXApp", "Quorvix Homepage"), "QuorvixHomepage", [this] { OpenWebAddress(kQxHomepage); });
  entry(QT_TRANSLATE_NOOP("TQXApp", "Quorvix Forum"), "QuorvixForum", [this] { OpenWebAddress(kQxForum); });
  hilfe->addSeparator();
  entry(QT_TRANSLATE_NOOP("TQXApp", "Nach neuer Version suchen ..."), "MenuNeueVersionVerfuegbar",
        [this] { MenuNeueVersionVerfuegbarClick(); });
  programminfo_ = entry(QT_TRANSLATE_NOOP("TQXApp", "Programminfo"), "Programminfo", [this] { ProgramminfoClick(); });
  programminfo_->setCheckable(true);
}

// ---------------------------------------------------------------------------------------------
// Help menu

void TQXApp::OpenWebAddress(const std::string& address) {
  SiUseractions->LogMessage("QXMain - Webadresse öffnen : " + address);
  const QUrl url(Q(address));
  if (OpenUrl) OpenUrl(url);
  else QDesktopServices::openUrl(url);
}

std::string TQXApp::HelpPage(const std::string& name) const {
  if (!form_) return {};
  const std::string dir = form_->ProgramDir() + "/Help/";
  // The English page when English is active and it exists.
  if (form_->ActiveLanguage() == 2 && IsFile(dir + name + "_en.html")) return dir + name + "_en.html";
  return dir + name + ".html";
}

void TQXApp::ShowHelpPage(const std::string& name) {
  const std::string page = HelpPage(name);
  if (page.empty()) return;
  if (!IsFile(page)) {
    SiCommon->LogError("Hilfeseite fehlt : " + page);
    ShowMessageBox(TMsgKind::Error, S(tr("Die Hilfeseite wurde nicht gefunden:\n%1").arg(Q(page))));
    return;
  }
  const QUrl url = QUrl::fromLocalFile(Q(page));
  if (OpenUrl) OpenUrl(url);
  else QDesktopServices::openUrl(url);
}

void TQXApp::MenuHilfeAufrufenClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.MenuHilfeAufrufenClick");
  ShowHelpPage("Hilfe");
}

void TQXApp::MenuHilfeSchnelleinstiegClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.MenuHilfeSchnelleinstiegClick");
  ShowHelpPage("Schnelleinstieg");
}

void TQXApp::ProgramminfoClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.ProgramminfoClick");
  if (programminfo_) programminfo_->setChecked(true);
  if (!SplashScreenForm) SplashScreenForm = new TSplashScreenForm(form_ ? form_->ProgramDir() : std::string());
  TSplashScreenForm* info = SplashScreenForm.data();
  connect(info, &TSplashScreenForm::InfoBoxClosed, this,
          [this] {
            if (programminfo_) programminfo_->setChecked(false);
          },
          Qt::UniqueConnection);
  info->ShowSplashScreen(true);
}

// ---------------------------------------------------------------------------------------------
// Update check

void TQXApp::MenuNeueVersionVerfuegbarClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.MenuNeueVersionVerfuegbarClick");
  if (!updateForm_) {
    updateForm_ = new TUpdateForm(form_);
    updateForm_->StartUpdate = [this] { StartWebUpdate(); };
  }
  updateForm_->show();
  updateForm_->raise();
}

bool TQXApp::StartWebUpdate() {
  if (!form_) return false;
  const std::string installer = form_->ProgramDir() + "/Installer";
  if (!IsFile(installer)) {
    SiCommon->LogError("Installer nicht gefunden : " + installer);
    ShowMessageBox(TMsgKind::Error, S(tr("Der Installer wurde nicht gefunden:\n%1").arg(Q(installer))));
    return false;
  }
  // The usual close first: changed recordings are offered for saving; Cancel keeps the program.
  QPointer<TForm1> form(form_);
  if (!form->close()) {
    SiUseractions->LogMessage("Update abgebrochen: Programm wurde nicht beendet");
    return false;
  }
  const QString program = Q(installer);
  const QStringList args{"/webupdate"};
  const bool started = StartProcess ? StartProcess(program, args) : QProcess::startDetached(program, args);
  if (!started) {
    SiCommon->LogError("Installer kann nicht gestartet werden : " + installer);
    ShowMessageBox(TMsgKind::Error, S(tr("Der Installer kann nicht gestartet werden:\n%1").arg(program)));
  }
  if (QuitProgram) QuitProgram();
  else QCoreApplication::quit();
  return started;
}
