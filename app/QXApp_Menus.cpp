// Main window entries served here: device stepping and the large start/stop button (wired to the
// port controller), the help menu and the update check.
#include "QXApp.h"
#include "platform/QtText.h"

#include "platform/Retranslate.h"
#include "UpdateForm.h"

#include "DeviceRoot.h"
#include "DeviceUtils.h"
#include "HostServices.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramState.h"
#include "QxVersion.h"
#include "controllers/HelpController.h"

#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QCoreApplication>
#include <QProcess>
#include <QToolBar>
#include <QUrl>

namespace {
// Adds the device stepping, the large start/stop button and the help menu to the main window and
// passes their clicks on to the port and help controllers. CreateHelpController equips the help
// controller with functions for opening addresses, starting programs and quitting, and AttachHelp
// later gives it the window or takes it away again. The member programminfo_ links the two sides:
// the menu creates the entry, and the controller sets its check mark through
// SetProgramInfoChecked.
const char* const kQXAppMenusCtx = "TQXApp";
}  // namespace

// ports_ has to exist already, since the start/stop button is attached to it right here; help_ is
// only reached by a click. The menu "Geraet" has to be in the form before, or the stepping entries
// are left out.
void TQXApp::BuildPeripheryMenus(TForm1& form) {
  // Device stepping in the device menu.
  if (QMenu* geraet = form.findChild<QMenu*>("Geraet")) {
    geraet->addSeparator();
    QAction* back = TrText(geraet->addAction(QString()), kQXAppMenusCtx, QT_TRANSLATE_NOOP("TQXApp", "vorheriges Gerät"));
    back->setObjectName("GeraetRetour");
    connect(back, &QAction::triggered, this, [this] { ports_->PreviousDevice(); });
    QAction* next = TrText(geraet->addAction(QString()), kQXAppMenusCtx, QT_TRANSLATE_NOOP("TQXApp", "nächstes Gerät"));
    next->setObjectName("GeraetVor");
    connect(next, &QAction::triggered, this, [this] { ports_->NextDevice(); });
  }

  // The large start/stop button; the port handlers leave its caption and tag in the status.
  auto* large = new QToolBar(&form);
  large->setObjectName("ToolbarLarge");
  TrText(large, kQXAppMenusCtx, QT_TRANSLATE_NOOP("TQXApp", "Aufzeichnung"));
  QAction* startStop = large->addAction(QString());
  startStop->setObjectName("ToolbarLarge_StartStop");
  // The caption depends on the state of the recording, so a change of language asks the port
  // controller for it instead of setting a fixed text.
  RetranslateOf(large)->Add([this] { ports_->UpdateStartStopButton(); });
  QFont f = startStop->font();
  f.setBold(true);
  startStop->setFont(f);
  ports_->AttachStartStopButton(startStop);
  form.addToolBar(Qt::TopToolBarArea, large);

  // Help menu.
  QMenu* hilfe = TrText(form.menuBar()->addMenu(QString()), kQXAppMenusCtx, QT_TRANSLATE_NOOP("TQXApp", "Hilfe"));
  hilfe->setObjectName("Hilfe");
  // The text is the untranslated source, which TrText sets in the active language. The action is
  // returned because "Programminfo" is kept for later.
  auto entry = [this, hilfe](const char* text, const char* name, std::function<void()> run) {
    QAction* a = TrText(hilfe->addAction(QString(), this, std::move(run)), kQXAppMenusCtx, text);
    a->setObjectName(name);
    return a;
  };
  entry(QT_TRANSLATE_NOOP("TQXApp", "Hilfe aufrufen"), "MenuHilfeAufrufen", [this] { MenuHilfeAufrufenClick(); });
  entry(QT_TRANSLATE_NOOP("TQXApp", "Schnelleinstieg"), "MenuHilfeSchnelleinstieg",
        [this] { MenuHilfeSchnelleinstiegClick(); });
  hilfe->addSeparator();
  entry(QT_TRANSLATE_NOOP("TQXApp", "Quorvix Homepage"), "QuorvixHomepage", [this] { help_->OpenWebAddress(kQxHomepage); });
  entry(QT_TRANSLATE_NOOP("TQXApp", "Quorvix Forum"), "QuorvixForum", [this] { help_->OpenWebAddress(kQxForum); });
  hilfe->addSeparator();
  entry(QT_TRANSLATE_NOOP("TQXApp", "Nach neuer Version suchen ..."), "MenuNeueVersionVerfuegbar",
        [this] { MenuNeueVersionVerfuegbarClick(); });
  programminfo_ = entry(QT_TRANSLATE_NOOP("TQXApp", "Programminfo"), "Programminfo", [this] { ProgramminfoClick(); });
  // Qt switches the mark at the click, before the handler runs. Setting it from the controller
  // with setChecked does not trigger the entry again.
  programminfo_->setCheckable(true);
}

// ---------------------------------------------------------------------------------------------
// Help menu and update check: wiring of the help controller

std::unique_ptr<TQXHelpController> TQXApp::CreateHelpController() {
  // The window's part follows at Attach (AttachHelp); without a window there is none to close.
  TQXHelpController::THost host;
  host.CloseWindow = [] { return false; };
  // OpenUrl is looked at during each call, so it may be set or changed after the controller was
  // made. StartProcess and QuitProgram work the same way.
  host.OpenUrl = [this](const QUrl& url) { return OpenUrl ? OpenUrl(url) : QDesktopServices::openUrl(url); };
  host.StartProcess = [this](const QString& program, const QStringList& args) {
    return StartProcess ? StartProcess(program, args) : QProcess::startDetached(program, args);
  };
  host.Quit = [this] {
    if (QuitProgram) QuitProgram();
    else QCoreApplication::quit();
  };
  host.SetProgramInfoChecked = [this](bool on) {
    // The entry exists only once BuildPeripheryMenus has run; until then the call has no effect.
    if (programminfo_) programminfo_->setChecked(on);
  };
  return std::make_unique<TQXHelpController>(std::move(host));
}

// Called with null, it replaces the functions of the former window, so the controller no longer
// refers to it.
void TQXApp::AttachHelp(TForm1* form) {
  if (!form) {
    help_->AttachWindow({}, {}, {}, [] { return false; });
    return;
  }
  // Becomes null when the window is destroyed. The functions then return an empty folder, language
  // 0, no parent and false instead of reaching a deleted window; false also comes back when the
  // window refuses to close.
  QPointer<TForm1> window(form);
  help_->AttachWindow([window] { return window ? window->ProgramDir() : std::string(); },
                      [window] { return window ? window->ActiveLanguage() : 0; },
                      [window]() -> QWidget* { return window.data(); },
                      [window] { return window && window->close(); });
}

void TQXApp::MenuHilfeAufrufenClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.MenuHilfeAufrufenClick");
  // A fixed page name, independent of the language in which the menu is shown.
  help_->ShowHelpPage("Hilfe");
}

void TQXApp::MenuHilfeSchnelleinstiegClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.MenuHilfeSchnelleinstiegClick");
  help_->ShowHelpPage("Schnelleinstieg");
}

void TQXApp::ProgramminfoClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.ProgramminfoClick");
  help_->ShowProgramInfo();
}

void TQXApp::MenuNeueVersionVerfuegbarClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.MenuNeueVersionVerfuegbarClick");
  help_->ShowUpdateWindow();
}
