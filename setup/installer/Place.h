#pragma once
// The placing step: every change to the install folder and the manifest goes through a
// plan, run in-process for a folder the user can write, or by the Installer in headless
// mode under pkexec for a system-wide folder.

#include <functional>
#include <string>
#include <vector>

namespace installer {

struct TPlanOp {
  enum Kind { Copy, Delete, RmDirIfEmpty } Op = Copy;
  std::string Src;  // Copy: a staged file
  std::string Rel;  // path below the install folder, "/" separated
  unsigned Mode = 0644;
};

struct TPlan {
  std::string InstallFolder;            // absolute, ending with "/"
  std::vector<TPlanOp> Ops;
  // With ManifestFile: the manifest, written before the first step and again after every file
  // placed or removed, so that an interrupted run can still be uninstalled.
  std::string ManifestGuid;
  std::string ManifestFile;             // staged manifest text: the record without this plan's files
  bool RemoveManifest = false;          // with ManifestGuid: remove the manifest
  // A fresh installation: when a step fails, the files and folders this plan created are
  // removed again, and the manifest with them.
  bool ManifestNeedsAllFiles = false;
  bool SystemWide = false;              // the manifest lives in the system folder
  bool RemoveInstallFolderIfEmpty = false;
};

struct TPlaceResult {
  bool Started = false;                 // false: nothing was placed (no rights, refused)
  std::vector<std::string> CreatedFiles, CreatedFolders, FailedFiles, Log;
  bool InstallFolderRemoved = false;
  bool RolledBack = false;              // a failed fresh installation was removed again
};

// Runs a plan in this process.
TPlaceResult ExecutePlan(const TPlan& plan);

// The plan as a file for the headless mode, and back. Reading refuses unsafe paths.
std::string PlanText(const TPlan& plan);
bool ParsePlan(const std::string& text, const std::string& stagingFolder, TPlan& plan, std::string& error);
std::string PlaceResultText(const TPlaceResult& r);
TPlaceResult ParsePlaceResult(const std::string& text);

// Whether the user can create and write the folder (its nearest existing parent).
bool CanWriteFolder(const std::string& folder);

// Runs the plan through pkexec: "<pkexec> <program> --place <plan file>". Without pkexec
// on PATH or when refused: Started stays false.
TPlaceResult ExecutePlanElevated(const TPlan& plan, const std::string& stagingFolder, const std::string& program,
                                 std::string& error);

// Entry of the headless mode; returns the exit code.
int RunPlaceMode(const std::string& planFile);

} // namespace installer
