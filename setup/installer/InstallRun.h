#pragma once
// The install, update and uninstall runs without windows. A run is one blocking call on a
// worker thread; it reports through TRunEvents and reads the cancel flag before each
// download attempt, between download ranges and before the files are placed.

#include "Archive.h"
#include "Download.h"
#include "InstallXml.h"
#include "Manifest.h"
#include "Place.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace installer {

struct TRunEvents {
  std::function<void(const std::string&, bool detail)> Log;
  std::function<void(int64_t position, int64_t total)> FileProgress;
  std::function<void(const std::string&)> SizeText;
  std::function<void(double kbPerSecond)> Speed;
  std::function<void(int fetched, int toFetch)> Overall;
  std::function<void(bool)> DownloadPanel;
  std::function<void(bool)> CancelEnabled;
};

// NoManifest: an uninstall found no record of an installation and removed nothing. CannotWrite: the
// work folder cannot take a file of the run (a fetched file or what a package unpacks to, the
// Installer's copy, the staged manifest; a full disk). NoWorkFolder: the work folder cannot be
// made. UnpackFailed: the offline setup's archive cannot be unpacked into the work folder.
enum class TRunResult { Done, Failed, NoConnection, DescriptionError, Cancelled, FileInUse, CannotWrite, PlaceRefused,
                        NoManifest, NoWorkFolder, UnpackFailed };

// Where the runs look for things; tests point them at temporary folders.
struct TRunSetup {
  TAppInfo Info;
  std::string InstallerFile;    // the running Installer (its appended archive, its copy)
  std::string PlaceProgram;     // program that pkexec runs for a system-wide place step
  std::string InstallFolder;    // ending with "/"
  std::string ProgramFolder;    // start-menu folder, ending with "/"
  TInstallerSettings Settings;
  // The uninstall entry's shown name in the chosen language; empty: "<AppName> Deinstallation".
  // Its file keeps the German name.
  std::string UninstallEntryName;
  bool UpdateMode = false;
  bool Offline = false;
  std::string DecimalSeparator = "."; // of the size texts
  // Place through pkexec even where the user could write (tests); by default only
  // where the user cannot write.
  bool ForceElevated = false;
};

std::string DefaultInstallFolder(const TAppInfo& info); // $HOME/.local/opt/<AppName>/
std::string DefaultProgramFolder(const TAppInfo& info); // $XDG_DATA_HOME/applications/<AppName>/
// Mode detection: the manifest with a DisplayName (user's, then the system's).
bool FindManifest(const TAppInfo& info, TManifest& m, std::string& path);
bool IsOfflineSetup(const std::string& installerFile);
TProxy ProxyFrom(const TInstallerSettings& s);

// The text of a desktop entry; Exec quotes the program and its argument. Icon (a path or a
// theme name) is left out when empty; categories as the desktop menu sorts them ("Science;...").
std::string DesktopEntryText(const std::string& name, const std::string& program, const std::string& argument,
                             const std::string& workFolder, bool withMimeTypes, const std::string& icon = {},
                             const std::string& categories = {});
// The desktop menu's categories for an installed program (quorvix, framesmith, the Installer).
std::string DesktopCategories(const std::string& filename);
// The icon the release ships for the desktop, below the install folder.
inline constexpr const char* kDesktopIcon = "desktop/quorvix.svg";

class TInstallRun {
 public:
  TInstallRun(TRunSetup setup, TRunEvents events, std::atomic<bool>* cancel);

  TRunResult Run();
  TRunResult Uninstall(const TManifest& manifest, const std::string& manifestPath);

  const std::vector<std::string>& LogLines() const { return Lines_; }
  const std::vector<std::string>& FailedFiles() const { return Failed_; }
  const std::string& FileInUse() const { return FileInUse_; }
  // DescriptionError: the install description that is there but cannot be read; empty when it
  // is missing.
  const std::string& DescriptionFile() const { return DescriptionFile_; }
  // CannotWrite: the file, the folder of the work folder that cannot take it and why.
  struct TWriteFault {
    std::string File, Folder, Reason;
  };
  const TWriteFault& CannotWrite() const { return CannotWrite_; }
  // NoWorkFolder: the folder it was to be made in and why; UnpackFailed: the entry that could
  // not be unpacked (empty: the archive itself), the folder it went to and why.
  const TWriteFault& WorkFault() const { return WorkFault_; }
  const std::string& PlaceError() const { return PlaceError_; }
  bool UninstallFolderRemoved() const { return FolderRemoved_; }

  // Replaces the placing step (tests); by default in-process or through pkexec.
  std::function<TPlaceResult(const TPlan&, const std::string& staging, std::string& error)> Placer;

 private:
  void Log(const std::string& s, bool detail);
  bool Cancelled() const { return Cancel_ && Cancel_->load(); }
  TPlaceResult Place(const TPlan& plan, std::string& error);
  TRunResult Fail(TRunResult r);
  bool VerifiedStage(const TFiles& f, const std::string& file);
  // Staged; Failed: the package is damaged (or its file does not verify); CannotWrite: the stage
  // folder cannot take what it unpacks to (CannotWrite_ tells which file and why).
  enum class TStaged { Staged, Failed, CannotWrite };
  TStaged StagePackage(const TFiles& f, const std::string& pkg);
  // result: the download's; a package that cannot be unpacked for a write fault is not fetched again.
  TStaged FetchPackage(TDownloader& dl, const TFiles& f, int& result);
  // A file of the run the work folder cannot take ends the run, told with the file, the folder
  // and the reason.
  TRunResult CannotWriteRun(TWriteFault fault);
  void DeleteInstall();
  void MakeDesktopEntries(const std::vector<TFiles>& files, const TManifest& old, TManifest& m, bool write);
  // The steps of Run; a result where the run ends early.
  std::optional<TRunResult> Prepare(TDownloader& dl);
  // Install.xml read (downloaded or from the own archive); source is the folder the files come from.
  std::optional<TRunResult> ReadFileList(TDownloader& dl, std::string& source, std::string& xml,
                                         std::vector<TFiles>& files);
  // The files to install, staged from the release folder or downloaded.
  std::optional<TRunResult> StageFiles(TDownloader& dl, const std::string& source, const std::vector<TFiles>& files);
  // The plan; a result where the run ends early (the Installer's copy cannot be written).
  std::optional<TRunResult> MakePlan(const std::vector<TFiles>& files, const TManifest& old, const std::string& xml,
                                     std::vector<std::string>& deleted, TPlan& plan);
  TManifest NewManifest(const TManifest& old, bool systemWide) const;
  // Takes what was placed (or will be) into the manifest's lists.
  void Account(TManifest& m, const TPlaceResult& r, const std::vector<std::string>& deleted) const;
  // A system-wide placing writes the manifest and the log itself; false as StageManifest.
  bool PrepareSystemWide(TPlan& plan, TManifest& m, const std::vector<TFiles>& files, const TManifest& old);
  // The manifest without this run's files, for the placing step to extend file by file; false
  // when it cannot be written (CannotWrite_ tells why).
  bool StageManifest(TPlan& plan, const TManifest& m);
  // Uninstall entry and desktop entries once the files are placed.
  void Register(const TPlan& plan, const TPlaceResult& placed, TManifest& m, const std::vector<TFiles>& files,
                const TManifest& old, const std::vector<std::string>& deleted);
  // An installation is registered only once all its files are in place; an update always.
  bool Registers() const { return S_.UpdateMode || Failed_.empty(); }
  std::string LogText() const;

  TRunSetup S_;
  TRunEvents Ev_;
  std::atomic<bool>* Cancel_;
  std::vector<std::string> Lines_, Failed_;
  std::string Work_, FileInUse_, PlaceError_, DescriptionFile_;
  TWriteFault CannotWrite_, WorkFault_;
  std::vector<std::pair<std::string, std::string>> Staged_; // Filename, staged file
  // An update: the description the last run placed, and the files this run keeps as the user's.
  std::vector<TFiles> Previous_;
  std::vector<std::string> Kept_;
  // The description of what is in the folder: the release's entry of each file placed (or already
  // as the release has it), the previous entry of a file not placed.
  std::string PlacedDescription(const std::vector<TFiles>& files, const std::vector<std::string>& notPlaced) const;
  bool FolderRemoved_ = false;
  int Attempt_ = 0;
};

} // namespace installer
