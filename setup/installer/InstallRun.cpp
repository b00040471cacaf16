/*
 * Carries out an installation, update or uninstallation and records it in a manifest. Run() first
 * collects everything in a private work folder: it reads Install.xml, fetches or unpacks the files
 * and checks their MD5. Only then does it build a TPlan and hand it to Place(), which applies it
 * directly or with elevated rights. Steps that can end the run return an optional result, where
 * nullopt means go on. They share Work_, Staged_, Failed_, Kept_ and Previous_, which Run() resets
 * or fills in order. Uninstall() works backwards from the manifest that an earlier run wrote.
 */
#include "InstallRun.h"

#include "InstallUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace installer {

namespace {

// A shipped data file that Quorvix writes in its user folder (device files, saved views and chart
// templates, the web pages, the default desktop); never a program or library.
bool IsUserDataFile(const std::string& filename) {
  // The name must be longer than the folder prefix, so "WebServer/index.html" counts and the bare
  // "WebServer/" does not. Case is ignored.
  const std::string path = ToFsPath(filename);
  for (const char* folder : {"Geraete/", "Templates Desktop/", "Templates Grafik/", "WebServer/"}) {
    const size_t n = std::strlen(folder);
    if (path.size() > n && EqualsNoCase(path.substr(0, n), folder)) return true;
  }
  return EqualsNoCase(path, "DesktopDefault.qxd");
}

// Both sides go through ToFsPath and are compared without case, so the spelling in the description
// does not matter.
bool Listed(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names)
    if (EqualsNoCase(ToFsPath(n), ToFsPath(name))) return true;
  return false;
}

// Why the write that just failed failed (errno cleared before it; a failure without one is EIO).
std::string LastWriteError() { return std::strerror(errno ? errno : EIO); }
std::string BaseName(const std::string& p) {
  size_t s = p.find_last_of('/');
  return s == std::string::npos ? p : p.substr(s + 1);
}
// "/a/b" gives "/a", while "/a" and a name without a slash give an empty string. Loops that climb
// the tree rely on that to end.
std::string Parent(const std::string& p) {
  size_t s = p.rfind('/');
  return s == std::string::npos ? std::string() : p.substr(0, s);
}
// True only for something strictly below the folder. The prefix is compared with its slash, so
// "/opt/quorvix2/x" is not under "/opt/quorvix", and the remainder must pass IsSafeRelativePath.
// Callers cut that remainder off and use it as a path relative to the folder.
bool Under(const std::string& path, const std::string& folder) {
  return !folder.empty() && path.size() > folder.size() && path.rfind(WithSlash(folder), 0) == 0 &&
         IsSafeRelativePath(path.substr(WithSlash(folder).size()));
}
// Escapes a value of a desktop entry string key.
std::string DesktopValue(const std::string& s) {
  std::string o;
  for (char c : s) {
    // A line break would end the value and let the rest be read as another key, so it is dropped.
    if (c == '\n' || c == '\r') continue;
    if (c == '\\') o += "\\\\";
    else o += c;
  }
  return o;
}
// One argument of an Exec key: quoted like a command line argument, "%" doubled.
std::string ExecArg(const std::string& s) {
  std::string q;
  for (char c : QuoteArg(s)) {
    // A single "%" starts a field code in an Exec key; "100%" therefore becomes "100%%".
    if (c == '%') q += '%';
    q += c;
  }
  return q;
}
// Decides which shortcut gets the MIME types and accepts dropped files; the folder part and the
// case of the name do not matter.
bool IsMainProgram(const TFiles& f) {
  std::string b = ToLower(BaseName(ToFsPath(f.Filename)));
  return b == "quorvix" || b == "quorvix.exe";
}
// Reduces the mode to two values: any execute bit gives 0755 (0700 becomes 0755), otherwise 0644
// (0600 becomes 0644). A file that cannot be examined also gets 0644.
unsigned ModeOf(const std::string& file) {
  struct stat st{};
  if (::stat(file.c_str(), &st) != 0) return 0644;
  return (st.st_mode & 0111) ? 0755 : 0644;
}
std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += (s.empty() ? "" : ", ") + x;
  return s;
}
} // namespace

// The closing slash matters in both defaults, because file names are appended to these folders
// without a separator.
std::string DefaultInstallFolder(const TAppInfo& info) { return HomeFolder() + "/.local/opt/" + info.AppName + "/"; }
std::string DefaultProgramFolder(const TAppInfo& info) { return XdgDataHome() + "/applications/" + info.AppName + "/"; }

// The user's own manifest wins over a system-wide one. Each candidate is parsed into a separate
// object, so m and path stay as they were when false is returned. A manifest without a display
// name counts as none.
bool FindManifest(const TAppInfo& info, TManifest& m, std::string& path) {
  for (const std::string& folder : {UserManifestFolder(), SystemManifestFolder()}) {
    std::string p = ManifestPath(folder, info.GUID);
    TManifest cand;
    if (FileExists(p) && cand.Parse(p) && !cand.DisplayName.empty()) {
      m = cand;
      path = p;
      return true;
    }
  }
  return false;
}

// An archive that is present but has no entries does not make the file an offline setup.
bool IsOfflineSetup(const std::string& installerFile) {
  TOwnArchive a = ReadOwnArchive(installerFile);
  return a.Found && a.Entries > 0;
}

// A proxy is used only if it is switched on and its port can be parsed; otherwise the default
// TProxy is returned and the other fields are not copied.
TProxy ProxyFrom(const TInstallerSettings& s) {
  TProxy p;
  auto port = ParseProxyPort(s.ProxyPort);
  if (s.ProxyUse && port) {
    p.Use = true;
    p.Host = s.ProxyServer;
    p.Port = *port;
    p.User = s.ProxyUser;
    p.Password = s.ProxyPassword;
  }
  return p;
}

std::string DesktopEntryText(const std::string& name, const std::string& program, const std::string& argument,
                             const std::string& workFolder, bool withMimeTypes, const std::string& icon,
                             const std::string& categories) {
  // Two layers of escaping: each argument is quoted for the command line here, and the finished
  // command is escaped as a string value below. A reader undoes them in the opposite order, so a
  // backslash added by the quoting has to be doubled by the second layer.
  std::string exec = ExecArg(program);
  if (!argument.empty()) exec += " " + ExecArg(argument);
  // Added after the arguments were escaped, since this "%" has to remain a field code; it stands
  // for the list of files to open.
  if (withMimeTypes) exec += " %F";
  std::string t = "[Desktop Entry]\nType=Application\nName=" + DesktopValue(name) + "\nExec=" + DesktopValue(exec) +
                  "\nPath=" + DesktopValue(workFolder) + "\nTerminal=false\n";
  if (!icon.empty()) t += "Icon=" + DesktopValue(icon) + "\n";
  if (!categories.empty()) t += "Categories=" + DesktopValue(categories) + "\n";
  if (withMimeTypes) t += "MimeType=application/x-quorvix-datei;application/x-quorvix-objekt;\n";
  return t;
}

// Matches on the lower-case base name, with or without ".exe"; anything unknown is filed under
// Utility.
std::string DesktopCategories(const std::string& filename) {
  const std::string b = ToLower(BaseName(ToFsPath(filename)));
  if (b == "quorvix" || b == "quorvix.exe") return "Science;Electronics;";
  if (b == "framesmith" || b == "framesmith.exe") return "Development;Electronics;";
  if (b == "installer" || b == "installer.exe") return "System;";
  return "Utility;";
}

TInstallRun::TInstallRun(TRunSetup setup, TRunEvents events, std::atomic<bool>* cancel)
    : S_(std::move(setup)), Ev_(std::move(events)), Cancel_(cancel) {
  // Typed folders ("~/Programme/Quorvix", "Quorvix") are the user's own, below the home folder.
  S_.InstallFolder = WithSlash(UserFolderPath(S_.InstallFolder));
  // Both folders end in a slash from here on. The rest of the class depends on it when it appends
  // a file name or cuts the folder off a path with substr.
  S_.ProgramFolder = WithSlash(UserFolderPath(S_.ProgramFolder));
}

// The line is stored before the listener is told, so the log file is complete even without one.
// The stored copy has a prefix, two spaces for a detail and "> " for a heading; the listener gets
// the plain text and the flag.
void TInstallRun::Log(const std::string& s, bool detail) {
  Lines_.push_back((detail ? "  " : "> ") + s);
  if (Ev_.Log) Ev_.Log(s, detail);
}

// Common exit of a run that ends early: removes the work folder and passes the result through, so
// callers can write "return Fail(...)". Work_ is emptied afterwards so that a second call does not
// remove anything.
TRunResult TInstallRun::Fail(TRunResult r) {
  if (!Work_.empty()) RemoveTree(Work_);
  Work_.clear();
  return r;
}

// Three ways to apply a plan: a Placer, if one is set, replaces both others; a plan for a writable
// folder runs in this process; a system-wide one goes through the elevated helper, which gets the
// work folder holding the staged files.
TPlaceResult TInstallRun::Place(const TPlan& plan, std::string& error) {
  if (Placer) return Placer(plan, Work_, error);
  if (!plan.SystemWide) return ExecutePlan(plan);
  Log("System-wide folder : placing through pkexec", true);
  return ExecutePlanElevated(plan, Work_, S_.PlaceProgram, error);
}

// The only way into Staged_. MakePlan copies its release files from that list alone, so none of
// them is placed without having matched the MD5 in the description.
bool TInstallRun::VerifiedStage(const TFiles& f, const std::string& file) {
  if (!FileExists(file)) {
    Log("Error : File missing - " + f.Filename, true);
    return false;
  }
  if (!DigestEquals(FileMD5Hex(file), f.MD5)) {
    Log("Error : MD5 mismatch - " + f.Filename, true);
    return false;
  }
  // The pair holds the name from the description and the checked file in the work folder.
  Staged_.emplace_back(f.Filename, file);
  return true;
}

// Unpacks one package and checks the file in it. CannotWrite means that the disk is at fault and
// trying again is pointless; Failed means that the package is, and a new download may help.
TInstallRun::TStaged TInstallRun::StagePackage(const TFiles& f, const std::string& pkg) {
  // Each attempt unpacks into its own folder ("stage/1/", "stage/2/"), so the leftovers of a
  // failed attempt cannot be taken for the result of the next one.
  const std::string stage = Work_ + "stage/" + std::to_string(++Attempt_) + "/";
  std::vector<std::string> refused;
  TExtractFault fault;
  TOwnArchive a = ReadOwnArchive(pkg);
  bool ok = a.Found && ExtractArchive(pkg, a.Start, stage, refused,
                                      [&](const std::string& n) { Log("Extract - " + n, true); }, &fault);
  for (const auto& r : refused) Log("Error : Entry refused - " + r, true);
  // An errno in the fault separates a write error from a damaged archive, so this has to be asked
  // before the package is blamed.
  if (!ok && fault.Errno != 0) {
    // The package is whole; the disk cannot take it.
    Log("Error : Cannot write " + stage + fault.Entry + " - " + fault.Reason, true);
    CannotWrite_ = {fault.Entry, stage, fault.Reason};
    return TStaged::CannotWrite;
  }
  // One refused entry is enough to reject the package, even if the rest was unpacked.
  if (!ok || !refused.empty()) {
    if (!ok) Log("Error : Package damaged - " + f.Filename + (fault.Reason.empty() ? "" : " (" + fault.Reason + ")"), true);
    return TStaged::Failed;
  }
  return VerifiedStage(f, stage + ToFsPath(f.Filename)) ? TStaged::Staged : TStaged::Failed;
}

// Downloads "<name>.qxzip", stages it and deletes the package. The download's own code goes out
// through result, because the returned value alone does not tell the caller whether the download
// or the unpacking failed.
TInstallRun::TStaged TInstallRun::FetchPackage(TDownloader& dl, const TFiles& f, int& result) {
  const std::string pkgFolder = Work_ + "packages/";
  result = dl.DownloadFile(f.Filename + ".qxzip", pkgFolder);
  if (result != kSaved) return TStaged::Failed;
  const std::string pkg = pkgFolder + ToFsPath(f.Filename) + ".qxzip";
  const TStaged staged = StagePackage(f, pkg);
  ::unlink(pkg.c_str());
  return staged;
}

// Takes the fault by value because callers also pass CannotWrite_ itself, the very member that is
// assigned here.
TRunResult TInstallRun::CannotWriteRun(TWriteFault fault) {
  CannotWrite_ = std::move(fault);
  if (Ev_.DownloadPanel) Ev_.DownloadPanel(false);
  Log("Cancel Installation / Update !", false);
  return Fail(TRunResult::CannotWrite);
}

// Clean-up for a cancelled fresh installation; a cancelled update goes through Fail() instead.
void TInstallRun::DeleteInstall() {
  if (Ev_.CancelEnabled) Ev_.CancelEnabled(false);
  Log("Delete Installfolder ...", false); // nothing was placed before the placing step
  Log("Delete Temp Folder ...", false);
  RemoveTree(Work_);
  Work_.clear();
  Log("Cansel installation done !", false);
}

// Works in two modes. With write set it creates the shortcuts and notes them in m; without it the
// disk is left alone and m only receives what a later writing pass is going to create. A
// system-wide run needs both: its manifest is staged before the files are placed, the shortcuts
// are written after.
void TInstallRun::MakeDesktopEntries(const std::vector<TFiles>& files, const TManifest& old, TManifest& m, bool write) {
  auto willExist = [&](const TFiles& f) {
    if (f.Delete) return false;
    // When writing, the files have been placed and the disk decides. Before placing, a file counts
    // if it is staged or already there from an earlier run.
    if (write) return FileExists(S_.InstallFolder + ToFsPath(f.Filename));
    for (const auto& s : Staged_) if (s.first == f.Filename) return true;
    return FileExists(S_.InstallFolder + ToFsPath(f.Filename));
  };
  // Every folder made on the way to an entry is recorded (the start-menu folder, the desktop's
  // applications folder, the desktop folder), so that the uninstall removes it when it is empty.
  auto put = [&](const std::string& path, const std::string& text, unsigned mode) {
    if (write) {
      std::vector<std::string> created;
      const bool folder = CreateFolderPath(Parent(path), &created);
      for (const auto& c : created) AddUnique(m.Folders, c);
      if (!folder || !WriteFileAtomic(path, text, mode)) return false;
    } else {
      // Climbs from the entry's folder to the first one that exists and notes those missing. For
      // "/a/b/c/x.desktop" with only "/a" present these are "/a/b/c" and "/a/b". The size check
      // ends the climb at "/" or at an empty path.
      for (std::string p = Parent(path); p.size() > 1 && !FolderExists(p); p = Parent(p)) AddUnique(m.Folders, p);
    }
    // Reached only if the file was written or is merely being planned, so a failed shortcut does
    // not get into the manifest.
    AddUnique(m.DesktopEntries, path);
    return true;
  };

  // The shipped icon, where the installation holds it.
  std::string icon;
  // Without a shipped icon the string stays empty and the entries get no Icon line.
  for (const auto& f : files)
    if (ToFsPath(f.Filename) == kDesktopIcon && willExist(f)) icon = S_.InstallFolder + kDesktopIcon;
  Log("Rebuild Shortcuts", false);
  Log("Folder : " + old.LinkDirectory, true);
  // m came with the old manifest's entries; the list is built anew from what this pass puts.
  m.DesktopEntries.clear();
  if (write) {
    for (const auto& e : old.DesktopEntries) {
      // ".desktop" has 8 characters, so the length check keeps size() - 8 from wrapping around and
      // leaves out a bare extension. Anything else the manifest lists is not touched.
      if (e.size() > 8 && e.substr(e.size() - 8) == ".desktop" && FileExists(e)) ::unlink(e.c_str());
    }
    std::vector<std::string> folders = old.Folders;
    // A folder's path is longer than its parent's, so sorting by length, longest first, reaches
    // subfolders before the folders that hold them.
    std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    for (const auto& f : folders) {
      // Limited to the old start-menu folder and what lies below it. The rmdir stands last in the
      // condition, so a folder leaves the manifest only if it was really removed; put() notes it
      // again if it is made anew.
      if (!old.LinkDirectory.empty() && (f + "/" == old.LinkDirectory || Under(f, old.LinkDirectory)) && FolderExists(f) &&
          IsFolderEmpty(f) && ::rmdir(f.c_str()) == 0)
        m.Folders.erase(std::remove(m.Folders.begin(), m.Folders.end(), f), m.Folders.end());
    }
  }
  if (S_.Settings.CreateStartMenu) {
    Log("Create Startmenu Items ...", false);
    for (const auto& f : files) {
      if (!f.StartMenuLink || !willExist(f)) continue;
      const std::string target = S_.InstallFolder + ToFsPath(f.Filename);
      // StartMenuName may contain folders: "Tools/Viewer" becomes "Tools/Viewer.desktop" below the
      // program folder and is shown as "Viewer".
      const std::string link = S_.ProgramFolder + ToFsPath(f.StartMenuName) + ".desktop";
      Log(ToFsPath(f.StartMenuName), true);
      Log(target, true);
      if (!put(link, DesktopEntryText(BaseName(ToFsPath(f.StartMenuName)), target, "", Parent(target), IsMainProgram(f), icon,
                                      DesktopCategories(f.Filename)),
               0644)) {
        Log(std::string("Error in CreateShortcut : ") + std::strerror(errno), true);
        Log(S_.InstallFolder, true);
        Log(ToFsPath(f.StartMenuName), true);
        Log(f.Filename, true);
      }
    }
    // Set only when start-menu entries are wanted; otherwise the manifest keeps the folder of the
    // previous installation.
    m.LinkDirectory = S_.ProgramFolder;
    const std::string installer = S_.InstallFolder + "Installer";
    // Both entries start the installed Installer and differ only in the argument.
    for (const auto& [suffix, arg] : {std::pair<std::string, std::string>{" Deinstallation", "/uninstall"}, {" Webupdate", "/webupdate"}}) {
      const std::string name = S_.Info.AppName + suffix;
      // Only the displayed name can be replaced. The file name stays built from AppName, so it
      // does not change with the text shown.
      const std::string shown = arg == "/uninstall" && !S_.UninstallEntryName.empty() ? S_.UninstallEntryName : name;
      if (!put(S_.ProgramFolder + name + ".desktop",
               DesktopEntryText(shown, installer, arg, Parent(installer), false, icon, DesktopCategories("Installer")), 0644))
        Log(std::string("Error in CreateShortcut : ") + std::strerror(errno) + " - " + name, true);
    }
  }
  Log("Remove old Startmenu Shortcuts ...", false);
  if (S_.Settings.CreateDesktopIcon) {
    Log("Create Desktop Symbol ...", false);
    const std::string desktop = WithSlash(XdgDesktopDir());
    for (const auto& f : files) {
      if (!f.DesktopLink) continue;
      const std::string target = S_.InstallFolder + ToFsPath(f.Filename);
      // Only the last part of the name is used, so desktop icons lie side by side without
      // subfolders.
      const std::string name = BaseName(ToFsPath(f.StartMenuName));
      if (!put(desktop + name + ".desktop",
               DesktopEntryText(name, target, "", Parent(target), IsMainProgram(f), icon, DesktopCategories(f.Filename)),
               0755))
        Log(std::string("Error in CreateShortcut : ") + std::strerror(errno) + " - " + desktop + name, true);
    }
  }
  if (S_.Settings.CreateQuickstartIcon) {
    Log("Create Quickstart Symbol ...", false);
    Log("Quickstart symbols are not available", true);
  }
}

// Returns a result if the run has to stop here, nullopt to go on. On success Work_ is set, which
// all later steps need.
std::optional<TRunResult> TInstallRun::Prepare(TDownloader& dl) {
  // 1 to 4
  if (!S_.Offline && !dl.CheckInternet()) return TRunResult::NoConnection;
  if (Ev_.CancelEnabled) Ev_.CancelEnabled(false);
  if (S_.Settings.CreateRestorePoint) {
    Log("Create Restore point ...", false);
    Log("Restore points are not available", true);
  }
  Work_ = MakePrivateTempFolder(S_.Info.AppName + " " + S_.Info.AppMajorVersion + "-");
  if (Work_.empty()) {
    // Saved at once, because the calls that build the message may change errno.
    const int err = errno;
    WorkFault_ = {{}, TempFolder(), std::strerror(err)};
    Log("Error : Cannot create the temporary folder in " + WorkFault_.Folder + " - " + WorkFault_.Reason, true);
    return TRunResult::NoWorkFolder;
  }
  return std::nullopt;
}

// Gets Install.xml, parses it into files and works out what an existing installation still needs.
// source is set to the folder where an offline setup's files lie, xml to the description just
// read.
std::optional<TRunResult> TInstallRun::ReadFileList(TDownloader& dl, std::string& source, std::string& xml,
                                                    std::vector<TFiles>& files) {
  // 5 to 7
  source = Work_;
  if (S_.Offline) {
    Log("Extract Files from internal archive ...", false);
    // Unpacked into a subfolder, so the archive's contents cannot collide with the run's own files
    // in the work folder, such as manifest.ini.
    source = Work_ + "archive/";
    TOwnArchive own = ReadOwnArchive(S_.InstallerFile);
    std::vector<std::string> refused;
    TExtractFault fault;
    // Without an archive the extraction is not even called, so the reason for the message has to
    // be supplied here.
    if (!own.Found) fault.Reason = "no archive in the file";
    bool ok = own.Found && ExtractArchive(S_.InstallerFile, own.Start, source, refused,
                                          [&](const std::string& n) { Log("Extract - " + n, true); }, &fault);
    for (const auto& r : refused) Log("Error : Entry refused - " + r, true);
    if (!ok) {
      // What could not be unpacked (Install.xml among them) ends the run here, told with the
      // folder and the reason; the files missing after it would say neither.
      WorkFault_ = {fault.Entry, source, fault.Reason};
      // If no entry is to blame, the installer file itself is named.
      Log("Error : Extraction failed - " + (fault.Entry.empty() ? S_.InstallerFile : fault.Entry) + " - " + fault.Reason,
          true);
      Log("Cancel Installation / Update !", false);
      return Fail(TRunResult::UnpackFailed);
    }
    Log("Extraction done", true);
  }
  Log("Load XML Install information ...", false);
  if (!S_.Offline) {
    // Up to five tries. A write error ends the run at once, since repeating would not help. After
    // a cancel or the last failed try the loop just ends, and reading the description below
    // decides how the run goes on.
    for (int i = 0; i < 5; ++i) {
      const int result = dl.DownloadFile("Install.xml", Work_);
      if (result == kSaved) break;
      if (result == kCannotWrite) return CannotWriteRun({"Install.xml", Work_, dl.WriteError()});
      if (Cancelled()) break;
    }
  }
  std::string error;
  xml = source + "Install.xml";
  Log("Reading : " + xml, true);
  if (!ReadInstallXml(xml, files, error)) {
    Log("Error : " + error, true);
    Log("Error in Install.xml ...", false);
    // A description that is there but cannot be read is shown to the user; a missing one only logged.
    if (FileExists(xml)) DescriptionFile_ = xml;
    return Fail(TRunResult::DescriptionError);
  }
  // 8, 9
  // An installation into a folder that holds the description of an earlier one (a portable folder
  // whose uninstall entry is gone: taken to another machine, a home folder restored) keeps what
  // was changed there as an update does.
  if (S_.UpdateMode || FileExists(S_.InstallFolder + "Install.xml")) {
    Log("Calculate the checksums for the files ...", false);
    // In a folder that is also Quorvix's user folder (its Settings.xml beside the program) a data
    // file Quorvix writes that is no longer what the last run placed was changed there by the user
    // or the program: it is kept (the description placed last says what that was; without one
    // every changed data file is kept).
    const bool userFolder = FileExists(S_.InstallFolder + "Settings.xml");
    std::string ignored;
    // An error is of no interest here: without an earlier description placedDigest() finds no
    // entry and returns an empty digest.
    ReadInstallXml(S_.InstallFolder + "Install.xml", Previous_, ignored);
    auto placedDigest = [&](const std::string& name) -> std::string {
      for (const TFiles& p : Previous_)
        if (EqualsNoCase(ToFsPath(p.Filename), ToFsPath(name))) return p.MD5;
      return {};
    };
    for (auto& f : files) {
      const std::string installed = S_.InstallFolder + ToFsPath(f.Filename);
      const bool there = FileExists(installed);
      const std::string digest = there ? FileMD5Hex(installed) : std::string();
      // A missing file counts as changed, so an update also restores files that were deleted.
      f.Changed = !there || !DigestEquals(digest, f.MD5);
      // Three digests decide. If the last run placed A and the release brings B, an installed A is
      // replaced by B, while an installed C is the user's own and is kept.
      if (f.Changed && there && userFolder && IsUserDataFile(f.Filename) && !DigestEquals(digest, placedDigest(f.Filename))) {
        // Clearing Changed makes an update skip the file. A fresh installation does not look at
        // Changed, which is why the name also goes into Kept_.
        f.Changed = false;
        Kept_.push_back(f.Filename);
        Log("Kept : " + f.Filename + " - changed in the user folder", true);
      }
    }
  }
  return std::nullopt;
}

// Brings every file to be placed into Staged_. A file that cannot be had goes into Failed_ and the
// loop goes on, so the final message can name all of them; cancelling, a file in use and a full
// disk end the run.
std::optional<TRunResult> TInstallRun::StageFiles(TDownloader& dl, const std::string& source,
                                                  const std::vector<TFiles>& files) {
  // Shared by the count and the loop, so the total shown matches the files worked on. An update
  // takes changed files only, a fresh installation all that are neither to be deleted nor kept.
  auto taken = [&](const TFiles& f) { return !f.Delete && !Listed(Kept_, f.Filename) && (!S_.UpdateMode || f.Changed); };
  const int toFetch = int(std::count_if(files.begin(), files.end(), taken));
  int fetched = 0;
  // 10, 11
  if (Ev_.CancelEnabled) Ev_.CancelEnabled(true);
  Log(S_.UpdateMode ? "Starting UPDTAE ..." : "Starting INSTALLATION ...", false);
  // Both branches delete the work folder; nothing has been placed yet, so no other clean-up is
  // needed.
  auto cancelled = [&]() {
    if (S_.UpdateMode) Fail(TRunResult::Cancelled);
    else DeleteInstall();
    if (Ev_.DownloadPanel) Ev_.DownloadPanel(false);
    return TRunResult::Cancelled;
  };
  if (!S_.Offline) {
    if (Ev_.Overall) Ev_.Overall(0, toFetch);
    if (Ev_.DownloadPanel) Ev_.DownloadPanel(true);
  }
  for (const auto& f : files) {
    if (!taken(f)) continue;
    if (S_.Offline) {
      if (Cancelled()) return cancelled();
      // A release folder may hold the update server's package of a file instead of the file.
      const std::string file = source + ToFsPath(f.Filename);
      // The plain file has priority; the package is used only if that file is missing.
      const bool packaged = !FileExists(file) && FileExists(file + ".qxzip");
      const TStaged staged =
          packaged ? StagePackage(f, file + ".qxzip") : (VerifiedStage(f, file) ? TStaged::Staged : TStaged::Failed);
      if (staged == TStaged::CannotWrite) return CannotWriteRun(CannotWrite_);
      if (staged == TStaged::Failed) Failed_.push_back(f.Filename);
      continue;
    }
    // Counted before the attempts, so the overall bar reaches its end even if a file fails.
    ++fetched;
    bool ok = false;
    // At most five downloads per file, with a look at the cancel flag before each.
    for (int attempt = 0; attempt < 5 && !ok; ++attempt) {
      if (Cancelled()) return cancelled();
      int result = kNotSaved;
      const TStaged staged = FetchPackage(dl, f, result);
      ok = staged == TStaged::Staged;
      // Ends the whole run and remembers the name for the message instead of using up the
      // remaining attempts.
      if (result == kFileInUse) {
        FileInUse_ = f.Filename;
        if (Ev_.DownloadPanel) Ev_.DownloadPanel(false);
        Log("Cancel Installation / Update !", false);
        return Fail(TRunResult::FileInUse);
      }
      if (result == kCannotWrite) return CannotWriteRun({f.Filename + ".qxzip", Work_ + "packages/", dl.WriteError()});
      // Fetched whole: another download would not fit either.
      if (staged == TStaged::CannotWrite) return CannotWriteRun(CannotWrite_);
    }
    if (!ok) Failed_.push_back(f.Filename);
    if (Ev_.Overall) Ev_.Overall(fetched, toFetch);
  }
  if (!S_.Offline && Ev_.DownloadPanel) Ev_.DownloadPanel(false);
  // Catches a request that arrived while the last file was being handled, the last chance before
  // placing begins.
  if (Cancelled()) return cancelled();
  return std::nullopt;
}

// Turns the staged files into an ordered list of operations: copies, deletions, empty folders,
// then the description and the Installer itself. Paths in the plan are relative to the install
// folder. Nothing outside the work folder is changed here.
std::optional<TRunResult> TInstallRun::MakePlan(const std::vector<TFiles>& files, const TManifest& old,
                                                const std::string& xml, std::vector<std::string>& deleted, TPlan& plan) {
  plan = {};
  plan.InstallFolder = S_.InstallFolder;
  // Elevation is chosen by whether the user can write to the folder, not by where it lies, unless
  // it is forced.
  plan.SystemWide = S_.ForceElevated || !CanWriteFolder(S_.InstallFolder);
  for (const auto& [name, file] : Staged_) plan.Ops.push_back({TPlanOp::Copy, file, ToFsPath(name), ModeOf(file)});
  Log("Create Uninstall Registry Entry", false);
  Log("Create Uninstall Hive", true);
  Log("Remove files which are not longer used ...", false);
  for (const auto& f : files) {
    if (!f.Delete) continue;
    // The plan needs the relative path, the manifest lists absolute ones; Account() uses deleted
    // to strike these files out.
    plan.Ops.push_back({TPlanOp::Delete, {}, ToFsPath(f.Filename), 0});
    deleted.push_back(S_.InstallFolder + ToFsPath(f.Filename));
  }
  Log("Remove empty folder ...", false);
  std::vector<std::string> oldFolders = old.Folders;
  // Deepest folders first, and after the deletions in the list, so a folder emptied by them can go
  // and then its parent.
  std::sort(oldFolders.begin(), oldFolders.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const auto& f : oldFolders)
    if (Under(f, S_.InstallFolder)) plan.Ops.push_back({TPlanOp::RmDirIfEmpty, {}, f.substr(S_.InstallFolder.size()), 0});
  // The description records what this run places: a file not placed (an update's that failed, one
  // kept as the user's) keeps its previous entry, so that the next update still takes it for the
  // release's and places it.
  std::string description = xml;
  // Failed files matter only in an update here, because a fresh installation with a failed file is
  // ended by Run() before anything is placed.
  if ((S_.UpdateMode && !Failed_.empty()) || !Kept_.empty()) {
    description = Work_ + "Install.placed.xml";
    std::vector<std::string> notPlaced = Failed_;
    notPlaced.insert(notPlaced.end(), Kept_.begin(), Kept_.end());
    // Cleared so that LastWriteError() does not report an older, unrelated error.
    errno = 0;
    if (!WriteFileAtomic(description, PlacedDescription(files, notPlaced), 0644)) {
      // Read before CannotWriteRun(), whose logging and clean-up may change errno.
      const std::string reason = LastWriteError();
      return CannotWriteRun({"Install.xml", Work_, reason});
    }
  }
  plan.Ops.push_back({TPlanOp::Copy, description, "Install.xml", 0644});
  Log("Create Uninstall Application", false);
  const std::string installerCopy = Work_ + "Installer";
  errno = 0;
  if (!WriteStrippedCopy(S_.InstallerFile, installerCopy)) {
    const std::string reason = LastWriteError();
    Log("Error : Copy Installer failed - No Uninstall available - " + Work_ + " - " + reason, true);
    return CannotWriteRun({"Installer", Work_, reason});
  }
  // The manifest's UninstallString and two of the shortcuts start this file, so its name is fixed
  // and it has to be executable.
  plan.Ops.push_back({TPlanOp::Copy, installerCopy, "Installer", 0755});
  return std::nullopt;
}

// Suppose the release lists a and b with digest 2, b was not placed and the previous description
// has b with digest 1: the text then holds a with 2 and b with 1. A file that was not placed and
// has no previous entry is left out.
std::string TInstallRun::PlacedDescription(const std::vector<TFiles>& files,
                                           const std::vector<std::string>& notPlaced) const {
  std::vector<TFiles> out;
  for (const TFiles& f : files) {
    if (!Listed(notPlaced, f.Filename)) {
      out.push_back(f);
      continue;
    }
    for (const TFiles& p : Previous_)
      if (EqualsNoCase(ToFsPath(p.Filename), ToFsPath(f.Filename))) out.push_back(p);
  }
  return InstallXmlText(out);
}

// Starts from the old lists so that an update does not forget files and folders of earlier runs.
// In a fresh installation old is empty, and so are these lists.
TManifest TInstallRun::NewManifest(const TManifest& old, bool systemWide) const {
  TManifest m;
  m.DisplayName = S_.Info.AppName;
  m.DisplayVersion = S_.Info.AppName + " " + S_.Info.AppMajorVersion;
  m.Publisher = S_.Info.AppVendor;
  m.InstallDate = NowText();
  m.InstallLocation = S_.InstallFolder;
  m.VersionMajor = S_.Info.AppMajorVersion;
  m.UninstallString = QuoteArg(S_.InstallFolder + "Installer") + " /uninstall";
  m.URLInfoAbout = "https://" + S_.Info.AppUpdateServer + "/";
  m.LinkDirectory = old.LinkDirectory;
  m.SystemWide = systemWide;
  m.Files = old.Files;
  m.Folders = old.Folders;
  m.DesktopEntries = old.DesktopEntries;
  return m;
}

// Brings the manifest in line with what placing really did, not with what was planned. Deleted
// files are struck out last and must be spelled exactly as in the manifest, since the comparison
// is an exact one.
void TInstallRun::Account(TManifest& m, const TPlaceResult& r, const std::vector<std::string>& deleted) const {
  for (const auto& f : r.CreatedFiles) AddUnique(m.Files, f);
  // Folders made on the way (~/.local/opt) too: the uninstall removes them again when they are empty.
  for (const auto& f : r.CreatedFolders) AddUnique(m.Folders, f);
  for (const auto& d : deleted) m.Files.erase(std::remove(m.Files.begin(), m.Files.end(), d), m.Files.end());
}

bool TInstallRun::PrepareSystemWide(TPlan& plan, TManifest& m, const std::vector<TFiles>& files, const TManifest& old) {
  // The placing step adds every file it places to the manifest; the desktop entries it names are
  // written by this process once the files are in place.
  MakeDesktopEntries(files, old, m, false);
  if (!StageManifest(plan, m)) return false;
  // The log up to the placing step; the folder is not the user's to write later.
  if (WriteFileAtomic(Work_ + "Installer.log", LogText(), 0644))
    plan.Ops.push_back({TPlanOp::Copy, Work_ + "Installer.log", "Installer.log", 0644});
  // A log that could not be staged is simply left out of the plan; only a missing manifest stops
  // the run.
  return true;
}

// Writes the manifest into the work folder and tells the plan where it is. On failure the reason
// is left in CannotWrite_, which Run() passes on to CannotWriteRun().
bool TInstallRun::StageManifest(TPlan& plan, const TManifest& m) {
  plan.ManifestGuid = S_.Info.GUID;
  plan.ManifestFile = Work_ + "manifest.ini";
  // Set for a fresh installation only; an update may leave single files behind and still needs a
  // current manifest.
  plan.ManifestNeedsAllFiles = !S_.UpdateMode;
  errno = 0;
  if (WriteFileAtomic(plan.ManifestFile, m.Text(), 0644)) return true;
  CannotWrite_ = {"manifest.ini", Work_, LastWriteError()};
  Log("Error : Cannot write " + plan.ManifestFile + " - " + CannotWrite_.Reason, true);
  return false;
}

// Runs after placing. For a user's own folder it completes the manifest and writes it; for a
// system-wide one the manifest went with the plan and only the shortcuts remain.
void TInstallRun::Register(const TPlan& plan, const TPlaceResult& placed, TManifest& m, const std::vector<TFiles>& files,
                           const TManifest& old, const std::vector<std::string>& deleted) {
  // 20, 21
  if (!Registers()) {
    Log("Error : Installation incomplete - no uninstall entry and no shortcuts written", true);
  } else if (!plan.SystemWide) {
    // Order matters: the manifest is written last, so that it contains the created files as well
    // as the shortcuts and their folders.
    Account(m, placed, deleted);
    MakeDesktopEntries(files, old, m, true);
    Log("Create Uninstall Entry : " + ManifestPath(UserManifestFolder(), S_.Info.GUID), true);
    if (!CreateFolderPath(UserManifestFolder()) ||
        !WriteFileAtomic(ManifestPath(UserManifestFolder(), S_.Info.GUID), m.Text(), 0644)) {
      Log("Error : Cannot write the uninstall entry", true);
      // Counts as a failure of the run, since without this entry the installation cannot be found
      // for an update or uninstall.
      Failed_.push_back(ManifestPath(UserManifestFolder(), S_.Info.GUID));
    }
  } else {
    // Works on a copy because the manifest is already in place; what this pass notes in it is not
    // written any more.
    TManifest written = m;
    MakeDesktopEntries(files, old, written, true);
  }
}

std::string TInstallRun::LogText() const {
  std::string text;
  for (const auto& l : Lines_) text += l + "\n";
  return text;
}

// The steps depend on each other's order: the work folder, the description, the staged files, the
// plan, the manifest, the placing, and finally the shortcuts and the log. Until Place() nothing in
// the install folder has been changed, so each earlier exit only has to delete the work folder.
TRunResult TInstallRun::Run() {
  // A request left over from an earlier run would otherwise end this one at once.
  if (Cancel_) Cancel_->store(false);
  Failed_.clear();
  Staged_.clear();
  Previous_.clear();
  Kept_.clear();
  // The downloader gets the same flag, so one request reaches both.
  TDownloader dl(S_.Info, Cancel_);
  dl.SetProxy(ProxyFrom(S_.Settings));
  dl.SetDecimalSeparator(S_.DecimalSeparator);
  dl.Log = [this](const std::string& s, bool d) { Log(s, d); };
  dl.Progress = Ev_.FileProgress;
  dl.Size = Ev_.SizeText;
  dl.Speed = Ev_.Speed;
  if (auto r = Prepare(dl)) return *r;
  std::vector<TFiles> files;
  std::string source, xml;
  if (auto r = ReadFileList(dl, source, xml, files)) return *r;
  if (auto r = StageFiles(dl, source, files)) return *r;
  // 12 to 18: one placing step
  if (Ev_.CancelEnabled) Ev_.CancelEnabled(false);
  TManifest old;
  std::string oldPath;
  // A fresh installation leaves old empty and so takes over no records from an earlier manifest.
  if (S_.UpdateMode) FindManifest(S_.Info, old, oldPath);
  std::vector<std::string> deleted;
  TPlan plan;
  if (auto r = MakePlan(files, old, xml, deleted, plan)) return *r;
  // A fresh installation places nothing unless every file is at hand.
  if (!S_.UpdateMode && !Failed_.empty()) {
    Log("Error : Installation incomplete - nothing placed", true);
    Log("Error : Installation / Update failed - " + Join(Failed_), true);
    return Fail(TRunResult::Failed);
  }
  TManifest m = NewManifest(old, plan.SystemWide);
  // The manifest is written as the files are placed; a fresh installation that fails on a file
  // removes what it placed. Desktop entries come only once all files are in place; an update
  // keeps the records of what is there current.
  if (!(plan.SystemWide ? PrepareSystemWide(plan, m, files, old) : StageManifest(plan, m)))
    return CannotWriteRun(CannotWrite_);
  std::string placeError;
  TPlaceResult placed = Place(plan, placeError);
  for (const auto& l : placed.Log) Log(l, true);
  // Not started means that no operation was carried out, for instance because elevation was
  // refused. The result differs from Failed, where placing was attempted or files were missing.
  if (!placed.Started) {
    PlaceError_ = placeError.empty() ? "refused" : placeError;
    Log("Error : " + PlaceError_ + " - nothing placed", true);
    return Fail(TRunResult::PlaceRefused);
  }
  for (const auto& f : placed.FailedFiles) AddUnique(Failed_, f);
  // A file that could not be placed keeps its previous entry in the description placed.
  if (S_.UpdateMode && !placed.FailedFiles.empty() && !placed.RolledBack && !plan.SystemWide) {
    // The description in the plan took every staged file as placed, so it is written again with
    // the files that failed during placing as well. This is done only where this process may write
    // to the folder.
    std::vector<std::string> notPlaced = Failed_;
    notPlaced.insert(notPlaced.end(), Kept_.begin(), Kept_.end());
    WriteFileAtomic(S_.InstallFolder + "Install.xml", PlacedDescription(files, notPlaced), 0644);
  }
  if (placed.RolledBack) {
    Log("Clean up Tempfolder ...", false);
    Log("Error : Installation / Update failed - " + Join(Failed_), true);
    return Fail(TRunResult::Failed);
  }
  const bool copied = std::find(placed.CreatedFiles.begin(), placed.CreatedFiles.end(), S_.InstallFolder + "Installer") !=
                      placed.CreatedFiles.end();
  Log(copied || plan.SystemWide ? "Installer copied successfully" : "Error : Copy Installer failed", false);
  // 19
  Log("Clean up Tempfolder ...", false);
  // The staged files have been copied, and Register() works with the installed ones, so the work
  // folder is no longer needed.
  RemoveTree(Work_);
  Work_.clear();
  Register(plan, placed, m, files, old, deleted);
  // 22
  Log("", true);
  if (Failed_.empty()) Log("Installation / Update done successfully !", true);
  else Log("Error : Installation / Update failed - " + Join(Failed_), true);
  // Written at the very end so that it includes the registration and the result. For a system-wide
  // folder the log up to placing was part of the plan instead.
  if (!plan.SystemWide) WriteFileAtomic(S_.InstallFolder + "Installer.log", LogText(), 0644);
  // Failed_ also holds files that failed in an otherwise finished update, so Failed does not mean
  // that nothing was placed.
  return Failed_.empty() ? TRunResult::Done : TRunResult::Failed;
}

// Removes what the manifest lists and nothing else in the install folder except Installer.log.
// Files go first, then the manifest, shortcuts and outer folders, so a refused placing step leaves
// the entry intact and the uninstall can be repeated.
TRunResult TInstallRun::Uninstall(const TManifest& mf, const std::string& manifestPath) {
  if (Ev_.CancelEnabled) Ev_.CancelEnabled(false);
  const std::string inst = WithSlash(mf.InstallLocation);
  Log("Uninstall ...", false);
  if (manifestPath.empty() || mf.DisplayName.empty()) {
    Log("Error : No uninstall entry found in " + UserManifestFolder() + " or " + SystemManifestFolder() +
            " - nothing removed",
        true);
    return TRunResult::NoManifest;
  }
  Log("Delete Folder : " + mf.InstallLocation, false);
  TPlan plan;
  plan.InstallFolder = inst;
  plan.SystemWide = mf.SystemWide;
  plan.ManifestGuid = S_.Info.GUID;
  plan.RemoveManifest = true;
  bool haveFolder = !mf.InstallLocation.empty() && FolderExists(inst);
  if (haveFolder) {
    for (const auto& f : mf.Files) {
      // A path outside the install folder is not deleted here, whatever the manifest says;
      // shortcuts and outer folders have their own rules below.
      if (!Under(f, inst)) continue;
      Log("Delete File : " + f, true);
      plan.Ops.push_back({TPlanOp::Delete, {}, f.substr(inst.size()), 0});
    }
    // Run() writes this log after the files are accounted for, so it may be absent from the
    // manifest's list and is handled by name.
    if (FileExists(inst + "Installer.log")) {
      plan.Ops.push_back({TPlanOp::Delete, {}, "Installer.log", 0});
      Log("Delete Installer.log", true);
    }
    std::vector<std::string> folders = mf.Folders;
    std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    for (const auto& f : folders) {
      if (!Under(f, inst)) continue;
      Log("Delete Folder : " + f, true);
      plan.Ops.push_back({TPlanOp::RmDirIfEmpty, {}, f.substr(inst.size()), 0});
    }
    // Only if empty: files the user put there keep the folder alive.
    plan.RemoveInstallFolderIfEmpty = true;
  } else {
    Log("Folder not found : " + mf.InstallLocation, true);
  }
  // Stays at its defaults if the install folder is already gone; shortcuts and records are still
  // cleaned up then.
  TPlaceResult placed;
  if (haveFolder) {
    std::string error;
    Work_ = MakePrivateTempFolder(S_.Info.AppName + "-uninstall-");
    // Even a system-wide installation is removed without elevation if the user can write to its
    // folder and elevation is not forced.
    plan.SystemWide = mf.SystemWide && (S_.ForceElevated || !CanWriteFolder(inst));
    placed = Place(plan, error);
    RemoveTree(Work_);
    Work_.clear();
    for (const auto& l : placed.Log) Log(l, true);
    if (!placed.Started) {
      PlaceError_ = error.empty() ? "refused" : error;
      Log("Error : " + PlaceError_ + " - nothing removed", true);
      return TRunResult::PlaceRefused;
    }
  }
  // Where placing took place for a system-wide installation, the plan's RemoveManifest covers the
  // manifest. In the other cases it is deleted here.
  if (!mf.SystemWide || !haveFolder) ::unlink(manifestPath.c_str());
  Log("Delete Shortcuts", false);
  Log("Delete Desktop Shortcuts", false);
  for (const auto& e : mf.DesktopEntries) {
    // The same guard as when shortcuts are rebuilt: only names ending in ".desktop" with something
    // before it are deleted.
    if (e.size() <= 8 || e.substr(e.size() - 8) != ".desktop" || !FileExists(e)) continue;
    Log("Delete : " + e, true);
    ::unlink(e.c_str());
  }
  std::vector<std::string> folders = mf.Folders;
  std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  // The folders made outside the install folder, deepest first; one that holds something else now
  // stays, and so does one the user may not remove (made by root for a system-wide installation).
  for (const auto& f : folders) {
    // Folders inside the install folder were the plan's business. Emptiness is tested as the loop
    // goes, so a parent qualifies once its last subfolder has been removed.
    if (Under(f, inst) || !FolderExists(f) || !IsFolderEmpty(f)) continue;
    if (::rmdir(f.c_str()) == 0) Log("Delete Folder : " + f, true);
  }
  Log("Delete Quickstart Shortcuts", false);
  Log("Delete Registry Entries", false);
  Log("Uninstall Hive : " + manifestPath, true);
  ::unlink(SettingsPath(S_.Info.GUID).c_str());
  // The Installer's own folders of the manifest and the settings, once nothing is left in them.
  for (const std::string& own : {Parent(manifestPath), Parent(SettingsPath(S_.Info.GUID))})
    if (!own.empty() && FolderExists(own) && IsFolderEmpty(own) && ::rmdir(own.c_str()) == 0) Log("Delete Folder : " + own, true);
  Log("Delete Unistall Entry", true);
  Log("Appname : " + S_.Info.AppName + " " + S_.Info.AppMajorVersion, true);
  Log("", false);
  Log("Unistall done successfully !", false);
  // True if placing reported the removal or the folder has vanished since the start. A folder that
  // was missing from the beginning leaves this false.
  FolderRemoved_ = placed.InstallFolderRemoved || (haveFolder && !FolderExists(inst));
  Log(mf.InstallLocation + (FolderRemoved_ ? " -> deleted" : " -> not empty"), false);
  return TRunResult::Done;
}

} // namespace installer
