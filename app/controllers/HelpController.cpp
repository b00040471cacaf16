/*
 * Serves the help menu and the web update through the callbacks of its host, so the controller
 * itself knows neither the window nor the desktop. The program folder is the common starting
 * point: FindShippedFolders turns it into the places of the help pages, the pictures and the
 * Installer, and without it no page opens and no update starts. The constructor may get an
 * incomplete host, whose window part AttachWindow fills in later; callbacks are therefore tested
 * before each call. The update window's start button leads back into StartWebUpdate, which closes
 * the window, starts the Installer and quits, in that order.
 */
#include "controllers/HelpController.h"

#include "HostServices.h"
#include "Log.h"
#include "platform/QtText.h"
#include "SplashScreen.h"
#include "StartupLogic.h"
#include "SysUtils.h"
#include "UpdateForm.h"

TQXHelpController::TQXHelpController(THost host, QObject* parent) : QObject(parent), host_(std::move(host)) {}

// Replaces just these four callbacks; opening addresses, starting programs, quitting and the check
// mark stay as the constructor received them.
void TQXHelpController::AttachWindow(std::function<std::string()> programDir, std::function<int()> activeLanguage,
                                     std::function<QWidget*()> window, std::function<bool()> closeWindow) {
  host_.ProgramDir = std::move(programDir);
  host_.ActiveLanguage = std::move(activeLanguage);
  host_.Window = std::move(window);
  host_.CloseWindow = std::move(closeWindow);
}

// With English active, the name "Index" gives Help/Index_en.html if that file exists, otherwise
// Help/Index.html. The plain page is returned untested, so a caller has to check that it exists,
// as ShowHelpPage does.
std::string TQXHelpController::HelpPage(const std::string& name) const {
  const std::string programDir = host_.ProgramDir ? host_.ProgramDir() : std::string();
  if (programDir.empty()) return {};
  const std::string dir = FindShippedFolders(programDir).Data + "/Help/";
  // The English page when English is active and it exists.
  const bool english = host_.ActiveLanguage && host_.ActiveLanguage() == 2;
  if (english && FileExists(dir + name + "_en.html")) return dir + name + "_en.html";
  return dir + name + ".html";
}

void TQXHelpController::ShowHelpPage(const std::string& name) {
  const std::string page = HelpPage(name);
  if (page.empty()) return;
  if (!FileExists(page)) {
    SiCommon->LogError("Hilfeseite fehlt : " + page);
    ShowMessageBox(TMsgKind::Error, S(tr("Die Hilfeseite wurde nicht gefunden:\n%1").arg(Q(page))));
    return;
  }
  if (host_.OpenUrl) host_.OpenUrl(QUrl::fromLocalFile(Q(page)));
}

void TQXHelpController::OpenWebAddress(const std::string& address) {
  SiUseractions->LogMessage("QXMain - Webadresse öffnen : " + address);
  if (host_.OpenUrl) host_.OpenUrl(QUrl(Q(address)));
}

void TQXHelpController::ShowProgramInfo() {
  if (host_.SetProgramInfoChecked) host_.SetProgramInfoChecked(true);
  // The box is kept in SplashScreenForm and reused while it exists. An empty program folder is
  // passed on as it is, without asking FindShippedFolders.
  if (!SplashScreenForm) {
    const std::string programDir = host_.ProgramDir ? host_.ProgramDir() : std::string();
    SplashScreenForm = new TSplashScreenForm(programDir.empty() ? programDir : FindShippedFolders(programDir).Data);
  }
  TSplashScreenForm* info = SplashScreenForm.data();
  connect(info, &TSplashScreenForm::InfoBoxClosed, this,
          [this] {
            if (host_.SetProgramInfoChecked) host_.SetProgramInfoChecked(false);
          },
          Qt::UniqueConnection);
  info->ShowSplashScreen(true);
}

TUpdateForm* TQXHelpController::UpdateWindow() const { return updateForm_.data(); }

void TQXHelpController::ShowUpdateWindow() {
  // updateForm_ is a QPointer: it becomes null when the window is destroyed, for instance with its
  // parent, and the next call then makes a new one.
  if (!updateForm_) {
    updateForm_ = new TUpdateForm(host_.Window ? host_.Window() : nullptr);
    updateForm_->StartUpdate = [this] { StartWebUpdate(); };
  }
  updateForm_->show();
  updateForm_->raise();
}

bool TQXHelpController::StartWebUpdate() {
  const std::string programDir = host_.ProgramDir ? host_.ProgramDir() : std::string();
  if (programDir.empty()) return false;
  const TShippedFolders shipped = FindShippedFolders(programDir);
  // A system installation belongs to the system's packages: the Installer cannot replace it.
  if (shipped.System) {
    SiCommon->LogError("Webupdate nicht möglich, Programmverzeichnis nicht beschreibbar : " + programDir);
    ShowMessageBox(TMsgKind::Error,
                   S(tr("Das Programmverzeichnis %1 ist nicht beschreibbar: Quorvix wurde mit der Paketverwaltung "
                        "des Systems installiert und wird auch mit ihr aktualisiert.")
                         .arg(Q(programDir))));
    return false;
  }
  const std::string installer = shipped.Programs + "/Installer";
  if (!FileExists(installer)) {
    SiCommon->LogError("Installer nicht gefunden : " + installer);
    ShowMessageBox(TMsgKind::Error, S(tr("Der Installer wurde nicht gefunden:\n%1").arg(Q(installer))));
    return false;
  }
  // The usual close first: changed recordings are offered for saving; Cancel keeps the program.
  if (host_.CloseWindow && !host_.CloseWindow()) {
    SiUseractions->LogMessage("Update abgebrochen: Programm wurde nicht beendet");
    return false;
  }
  const QString program = Q(installer);
  // A host without StartProcess counts as a failed start and gets the same message.
  const bool started = host_.StartProcess && host_.StartProcess(program, {"/webupdate"});
  if (!started) {
    SiCommon->LogError("Installer kann nicht gestartet werden : " + installer);
    ShowMessageBox(TMsgKind::Error, S(tr("Der Installer kann nicht gestartet werden:\n%1").arg(program)));
  }
  // Quit also follows a failed start, because the usual close has already run by then. It has to
  // stay behind StartProcess, which still needs the running program.
  if (host_.Quit) host_.Quit();
  return started;
}
