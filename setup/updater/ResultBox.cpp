/*
 * Shows a message box from a forked child while the calling process waits for it to end.
 * QApplication is created only in that child, so the console process never holds Qt window state.
 * HaveDisplay is asked first, which spares the fork when no box could be seen.
 */
#include "ResultBox.h"

#include <QApplication>
#include <QMessageBox>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace updater {

bool HaveDisplay() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    // A variable set to an empty string counts as unset.
    return v && *v;
  };
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY")) return false;
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  // Compares prefixes only, so a value with options after the name, such as "offscreen:x", matches
  // too.
  return !platform || (std::strncmp(platform, "offscreen", 9) != 0 && std::strncmp(platform, "minimal", 7) != 0);
}

std::unique_ptr<QMessageBox> MakeResultBox(const std::string& text, const std::string& caption, TBoxIcon icon) {
  auto box = std::make_unique<QMessageBox>(icon == TBoxIcon::Error ? QMessageBox::Critical : QMessageBox::Information,
                                           QString::fromStdString(caption), QString::fromStdString(text),
                                           QMessageBox::Ok);
  return box;
}

void ShowResultBox(const std::string& text, const std::string& caption, TBoxIcon icon) {
  if (!HaveDisplay()) return;
  // fork copies unflushed buffers; a child flushing its copy would print the same text twice.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return;
  if (child == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // the box goes with the Updater
    int argc = 1;
    char name[] = "Updater";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    MakeResultBox(text, caption, icon)->exec();
    // Skips the exit handlers and static destructors inherited from the parent.
    std::_Exit(0);
  }
  int status = 0;
  // A signal can interrupt the wait, so it is repeated; the child's status is not evaluated.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

} // namespace updater
