/*
 * Picks the program's role from its arguments and file name, and lets an uninstall delete the
 * Installer by running from a temporary copy. The copy's ".tmp" name and its argument carry the
 * state between the two processes: DecideStart recognises the name, and FinishUninstallCopy gets
 * the argument as the file to remove.
 */
#include "StartUp.h"

#include "InstallUtils.h"

#include <cstdlib>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace installer {

TStartAction DecideStart(const std::vector<std::string>& args, const std::string& programPath) {
  const std::string first = args.empty() ? std::string() : args[0];
  if (first == "--place") return TStartAction::PlaceMode;
  size_t slash = programPath.rfind('/');
  const std::string name = ToLower(slash == std::string::npos ? programPath : programPath.substr(slash + 1));
  // Tested before "/uninstall", so a copy such as "QX_ab12cd.tmp" never starts another copy,
  // whatever its argument.
  if (name.size() > 4 && name.substr(name.size() - 4) == ".tmp") return TStartAction::UninstallWindow;
  if (EqualsNoCase(first, "/uninstall")) return TStartAction::StartUninstall;
  if (name == "installer" && first.empty()) return TStartAction::AskQuestions;
  return TStartAction::LanguageWindow;
}

bool StartUninstallCopy(const std::string& installerFile) {
  const std::string folder = MakePrivateTempFolder("QX_");
  if (folder.empty()) return false;
  std::string tpl = folder + "QX_XXXXXX.tmp";
  std::vector<char> buf(tpl.begin(), tpl.end());
  buf.push_back('\0');
  // mkstemps rewrites the X's in place, hence the writable, terminated buffer; 4 is the length of
  // ".tmp".
  int fd = ::mkstemps(buf.data(), 4);
  if (fd < 0) { RemoveTree(folder); return false; }
  ::close(fd);
  const std::string copy = buf.data();
  if (!CopyFileReplacing(installerFile, copy, 0700)) {
    RemoveTree(folder);
    return false;
  }
  const char* argv[] = {copy.c_str(), installerFile.c_str(), nullptr};
  pid_t pid = 0;
  if (::posix_spawn(&pid, copy.c_str(), nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
    RemoveTree(folder);
    return false;
  }
  return true;
}

void FinishUninstallCopy(const std::string& installerFile, const std::string& ownFile,
                         const std::function<void(int)>& pause, int tries) {
  auto exists = [](const std::string& p) { return ::access(p.c_str(), F_OK) == 0; };
  // With tries 0 the loop is skipped and the Installer stays; with 10 it ends after about ten
  // seconds.
  for (int i = 0; i < tries && exists(installerFile); ++i) {
    pause(1000);
    ::unlink(installerFile.c_str());
  }
  ::unlink(ownFile.c_str());
  size_t slash = ownFile.rfind('/');
  if (slash != std::string::npos) {
    const std::string folder = ownFile.substr(0, slash);
    // The prefix test keeps a program run from elsewhere from removing its folder.
    if (folder.rfind(TempFolder() + "QX_", 0) == 0 && IsFolderEmpty(folder)) ::rmdir(folder.c_str());
  }
}

std::string OwnProgramPath() {
  char buf[4096];
  // readlink adds no terminator, so the length comes from n; failure gives an empty string.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

} // namespace installer
