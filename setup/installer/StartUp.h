#pragma once
// The Installer's start: what the command line asks for, and the uninstall copy.

#include <functional>
#include <string>
#include <vector>

namespace installer {

enum class TStartAction {
  PlaceMode,        // "--place <plan>": the headless placing step (under pkexec)
  StartUninstall,   // "/uninstall": start a temporary copy and end
  AskQuestions,     // started as "Installer" without argument
  UninstallWindow,  // the temporary copy: language window, then the uninstall page
  LanguageWindow    // anything else
};

// args without the program name; only the first counts.
TStartAction DecideStart(const std::vector<std::string>& args, const std::string& programPath);

// Copies the Installer to "QX_*.tmp" in a new private temporary folder and starts the copy
// with the Installer's path as its argument. Returns whether the copy was started.
bool StartUninstallCopy(const std::string& installerFile);

// Run by the copy after a finished uninstall: waits a bounded time for the Installer file to
// go (removing it when it is still there), then removes the copy and its folder.
void FinishUninstallCopy(const std::string& installerFile, const std::string& ownFile,
                         const std::function<void(int ms)>& pause, int tries = 10);

std::string OwnProgramPath(); // /proc/self/exe

} // namespace installer
