/*
 * Runs the program from the windowless start-up to the end of the message loop. RunStartupBody
 * yields the user root, whose Settings.xml gives the language before the splash is built; then the
 * splash appears, the forms are created in turn under a state line each, and the main window is
 * shown. SplashScreenForm is shared with the splash's own code and may become empty on the way, so
 * later steps test it first. A standard exception from a form ends the start with 1.
 */
#include "Startup.h"

#include "ShutdownSignals.h"

#include "CommandLine.h"
#include "DateTime.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "Log.h"
#include "OmniXML_INI.h"
#include "QXTranslator.h"
#include "SplashScreen.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {

// Gives the readable type name for the messages or, if demangling fails, the raw one. typeid sees
// the thrown object's dynamic type, as std::exception is polymorphic.
std::string ClassName(const std::exception& e) {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
  std::string out = (status == 0 && name) ? name : typeid(e).name();
  // __cxa_demangle returns malloc'ed memory, hence free, which accepts null.
  std::free(name);
  return out;
}

void CenterOnScreen(QWidget* w) {
  if (const QScreen* s = QGuiApplication::primaryScreen()) w->move(s->availableGeometry().center() - w->rect().center());
}

}  // namespace

TStartupConfig ProgramStartupConfig(const std::vector<std::string>& arguments) {
  TStartupConfig c;
  c.ProgramDir = QCoreApplication::applicationDirPath().toUtf8().toStdString();
  c.DefaultsDir = FindShippedFolders(c.ProgramDir).Data;
  c.AppDataDir = GetSpecialFolderPath(CSIDL_APPDATA);
  c.DebugSwitch = HasDebugSwitch(arguments);
  c.StartTime = SystemNow();
  return c;
}

int RunProgram(TProgramStart start) {
  // A hook set by the caller wins. The default opens the wizard modally, so the start-up goes on
  // only after it is closed.
  if (!start.Hooks.RunFirstStartWizard) {
    start.Hooks.RunFirstStartWizard = [sources = start.WizardSources](const std::string& root,
                                                                       const std::string& deviceDir) {
      TStartWizard_Form wizard(sources);
      wizard.WizardUserRoot = root;
      wizard.WizardDeviceDir = deviceDir;
      CenterOnScreen(&wizard);
      wizard.exec();
    };
  }
  const TStartupResult r = RunStartupBody(start.Config, start.Hooks);

  // The chosen language from the splash on (the main window applies it again at its start).
  if (!r.UserRootPath.empty()) {
    const TOmniXML_INI settings(r.UserRootPath + "/Settings.xml", "Quorvix_Settings");
    SetProgramLanguage(ProgramLanguageDir(start.Config.ProgramDir), settings.ReadInteger("Language", "Lang Tag", 1));
  }

  // Splash.
  if (DebuggerAttached()) start.ShowSplash = false;
  auto state = [&](const std::string& text) {
    if (start.ShowSplash && SplashScreenForm) SplashScreenForm->SetState(text);
  };
  QWidget* mainForm = nullptr;
  try {
    if (start.ShowSplash) {
      // Without a defaults folder the picture is looked for under the program folder.
      SplashScreenForm = new TSplashScreenForm(start.Config.DefaultsDir.empty() ? start.Config.ProgramDir
                                                                                : start.Config.DefaultsDir);
      SplashScreenForm->setAttribute(Qt::WA_DeleteOnClose, false);
      SplashScreenForm->ShowSplashScreen(false);
      state("State: Quorvix gets active ...");
    }
    QApplication::setApplicationName("Quorvix");

    state("Init Mainform");
    if (start.CreateMainForm) mainForm = start.CreateMainForm(r);
    // The settings and logging dialogs keep their place in the splash's order; they are made when
    // first opened (TQXSettingsDialogs).
    const TStartupForm forms[] = {{"Create Global Settings", {}},
                                  {"Create Geraet Port", start.CreateGeraetPort},
                                  {"Create Logging Settings", {}},
                                  {"Create Chart Settings", start.CreateKurveSettings}};
    for (const auto& f : forms) {
      state(f.SplashState);
      if (f.Create) f.Create();
    }
    state("Forms initiated !");
  } catch (const std::exception& e) {
    const std::string prefix = ClassName(e) + ", error raised in begin: ";
    SiCoreHandling->LogError(prefix + e.what());
    ShowMessageBox(TMsgKind::Error, prefix + "\r\n" + e.what(), "Exception", mbOK);
    if (SplashScreenForm) SplashScreenForm->AllowClose(true);
    // Still null when CreateMainForm itself threw; delete then does nothing.
    delete mainForm;  // no window remains
    return 1;
  }

  // Hand-over.
  if (SplashScreenForm) SplashScreenForm->AllowClose(true);
  if (mainForm) {
    // Changing a window flag hides the window in Qt, so show() has to follow.
    mainForm->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    mainForm->show();
  }
  if (!start.RunMessageLoop) return 0;
  const int rc = RunMainLoop();
  // The splash may be gone already, closed as the information box; the pointer is then null and
  // nothing happens.
  delete SplashScreenForm.data();
  return rc;
}
