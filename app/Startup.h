#pragma once
// The program body: the start-up without windows (StartupLogic), then the splash window, the
// program's forms in their fixed order and the message loop.
#include "FirstStartWizard.h"
#include "StartupLogic.h"

#include <functional>
#include <string>
#include <vector>

class QWidget;

// One form of the program, created in order; SplashState is shown before it is created.
struct TStartupForm {
  std::string SplashState;
  std::function<void()> Create;
};

struct TProgramStart {
  TStartupConfig Config;
  TStartupHooks Hooks;     // an unset wizard hook gets the first-start wizard on WizardSources
  TWizardSources WizardSources;
  // Creates the main window (the first form) for the prepared user root; it is shown by the caller.
  std::function<QWidget*(const TStartupResult&)> CreateMainForm;
  // The device and port form and the chart settings form, in this order; unset ones are skipped.
  // The settings and logging dialogs are made when first opened; their splash states stay.
  std::function<void()> CreateGeraetPort, CreateKurveSettings;
  bool ShowSplash = true;  // cleared under a debugger
  bool RunMessageLoop = true;
};

// The configuration from the running program: its folder, the shipped defaults, the user's data
// folder, the command line and the start time.
TStartupConfig ProgramStartupConfig(const std::vector<std::string>& arguments);

// Runs the whole start-up inside an existing QApplication and then the message loop (unless
// RunMessageLoop is false). Returns the loop's exit code, or 1 when a form could not be created.
int RunProgram(TProgramStart start);
