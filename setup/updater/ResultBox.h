#pragma once
// The Updater's outcome box (Qt Widgets): the one window of the console program.

#include "Updater.h"

#include <memory>
#include <string>

class QMessageBox;

namespace updater {

// Whether a box can be seen: a display is named (DISPLAY or WAYLAND_DISPLAY) and the Qt platform
// is not one that draws nowhere ("offscreen", "minimal").
bool HaveDisplay();

// The box without owner window, with an OK button. Needs a QApplication.
std::unique_ptr<QMessageBox> MakeResultBox(const std::string& text, const std::string& caption, TBoxIcon icon);

// Shows the box and returns when it is closed; without a display it shows nothing. The box lives in
// a child process, so that a display that cannot be reached (a stale DISPLAY) ends only the box,
// never the Updater with its exit code.
void ShowResultBox(const std::string& text, const std::string& caption, TBoxIcon icon);

} // namespace updater
