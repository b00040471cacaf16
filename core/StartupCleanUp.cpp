/*
 * Deletes files under a user root as the flags in its CleanUp.xml direct. GetCleanUpVersion reads
 * the version, CleanUpSteps lists what is set and DoCleanUp carries it out; the last two share
 * ReadFlags, so they interpret the file alike. Removals pass through a TCleanUpArea, which checks
 * that a folder is real and lies inside the root before anything in it is touched. CleanUp.xml
 * itself is left in place, so a second DoCleanUp applies its flags again.
 */
#include "StartupCleanUp.h"

#include "Log.h"
#include "Messages.h"
#include "SysUtils.h"

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string StripTrailingSeparator(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

// A new flag also needs a line in ReadFlags, in the table of CleanUpSteps and in DoCleanUp, at the
// same position in the last two.
struct TCleanUpFlags {
  bool EmptyDir_Device = false;
  bool EmptyDir_Debug = false;
  bool EmptyDir_DesktopTemplates = false;
  bool EmptyDir_GrafikTemplates = false;
  bool EmptyDir_WebServer = false;
  bool DeleteFile_DesktopDefault = false;
  bool DeleteFile_DesktopWork = false;
  bool DeleteFile_SettingsXML = false;
};

bool Flag(const pugi::xml_node& root, const char* name) {
  const pugi::xml_node n = root.child(name);
  // Just the exact text "1" counts; "true", a "1" with a blank beside it or a missing element give
  // false.
  return n && std::string(n.child_value()) == "1";
}

// The removal area: the canonical user root; a target is used only when it lies inside it.
class TCleanUpArea {
 public:
  explicit TCleanUpArea(const fs::path& root) {
    std::error_code ec;
    root_ = fs::canonical(root, ec);
    if (ec) root_.clear();
  }

  // A sub-folder of the root that is a real folder (no link) and resolves inside the root.
  bool UsableFolder(const fs::path& folder) const {
    // Needed before Inside: an empty root_ has no components, so Inside would accept every path.
    if (root_.empty()) return false;
    std::error_code ec;
    // symlink_status looks at the entry itself, so a link to a folder is refused here; canonical
    // then resolves links higher up in the path.
    const auto st = fs::symlink_status(folder, ec);
    if (ec || !fs::is_directory(st)) return false;
    const fs::path c = fs::canonical(folder, ec);
    if (ec) return false;
    return Inside(c);
  }

  // Compares whole path components, so for root /data/u the path /data/user fails at "user", where
  // a plain text prefix would match. The root itself counts as inside, which RemoveRootFile relies
  // on.
  bool Inside(const fs::path& canonicalPath) const {
    auto r = root_.begin();
    auto p = canonicalPath.begin();
    for (; r != root_.end(); ++r, ++p)
      if (p == canonicalPath.end() || *p != *r) return false;
    return true;
  }

 private:
  fs::path root_;
};

bool IsOrdinaryFile(const fs::directory_entry& e) {
  std::error_code ec;
  const auto st = e.symlink_status(ec);
  if (ec || !fs::is_regular_file(st)) return false;
  const std::string name = e.path().filename().string();
  return !name.empty() && name[0] != '.';
}

// Removes an ordinary file; a missing file, a link or a failure leaves everything as it was.
void RemoveFile(const fs::path& file) {
  std::error_code ec;
  const auto st = fs::symlink_status(file, ec);
  if (ec || !fs::is_regular_file(st)) return;
  fs::remove(file, ec);
  if (ec) SiCommon->LogWarning("CleanUp - Datei kann nicht gelöscht werden : " + file.string());
}

// Removes the ordinary files of one folder that match the mask. Throws on enumeration errors.
void RemoveMatching(const TCleanUpArea& area, const fs::path& folder, const std::string& mask) {
  if (!area.UsableFolder(folder)) return;
  // Collected first, because it is unspecified whether a directory iterator sees entries removed
  // while it runs.
  std::vector<fs::path> victims;
  for (const auto& e : fs::directory_iterator(folder))
    if (IsOrdinaryFile(e) && MatchesMask(e.path().filename().string(), mask)) victims.push_back(e.path());
  for (const auto& v : victims) RemoveFile(v);
}

// Removes the files of folder and every real sub-folder below it, each folder once it is empty.
// Links are left alone, so a folder holding one stays.
void RemoveTree(const TCleanUpArea& area, const fs::path& folder) {
  // Checked again at each level of the recursion, so a sub-folder must pass on its own.
  if (!area.UsableFolder(folder)) return;
  std::vector<fs::path> files, dirs;
  for (const auto& e : fs::directory_iterator(folder)) {
    std::error_code ec;
    const auto st = e.symlink_status(ec);
    if (ec) continue;
    if (fs::is_directory(st)) dirs.push_back(e.path());
    else if (fs::is_regular_file(st)) files.push_back(e.path());
  }
  // Unlike RemoveMatching this applies no name filter, so hidden files in sub-folders go too.
  for (const auto& f : files) RemoveFile(f);
  for (const auto& d : dirs) {
    RemoveTree(area, d);
    std::error_code ec;
    fs::remove(d, ec);  // only succeeds for an empty folder
  }
}

// Empties folder: its files, then each sub-folder with everything inside; folder itself stays.
void EmptyFolder(const TCleanUpArea& area, const fs::path& folder) {
  if (!area.UsableFolder(folder)) return;
  // The mask "*" is combined with IsOrdinaryFile, so hidden files directly in folder stay.
  RemoveMatching(area, folder, "*");
  std::vector<fs::path> dirs;
  for (const auto& e : fs::directory_iterator(folder)) {
    std::error_code ec;
    if (fs::is_directory(e.symlink_status(ec)) && !ec) dirs.push_back(e.path());
  }
  for (const auto& d : dirs) {
    RemoveTree(area, d);
    std::error_code ec;
    // Fails quietly when something was left inside, such as a link.
    fs::remove(d, ec);
  }
}

void RemoveRootFile(const TCleanUpArea& area, const fs::path& root, const char* name) {
  if (area.UsableFolder(root)) RemoveFile(root / name);
}

// The flags of root's "CleanUp.xml"; all false when it does not parse.
TCleanUpFlags ReadFlags(const fs::path& root) {
  TCleanUpFlags f;
  pugi::xml_document doc;
  // load_file reports a parse error through its result, not by throwing, so a broken file leaves
  // the defaults.
  if (doc.load_file((root / "CleanUp.xml").c_str())) {
    if (const pugi::xml_node r = doc.child("CleanUp")) {
      f.EmptyDir_Device = Flag(r, "EmptyDir_Device");
      f.EmptyDir_Debug = Flag(r, "EmptyDir_Debug");
      f.EmptyDir_DesktopTemplates = Flag(r, "EmptyDir_DesktopTemplates");
      f.EmptyDir_GrafikTemplates = Flag(r, "EmptyDir_GrafikTemplates");
      f.EmptyDir_WebServer = Flag(r, "EmptyDir_WebServer");
      f.DeleteFile_DesktopDefault = Flag(r, "DeleteFile_DesktopDefault");
      f.DeleteFile_DesktopWork = Flag(r, "DeleteFile_DesktopWork");
      f.DeleteFile_SettingsXML = Flag(r, "DeleteFile_SettingsXML");
    }
  }
  return f;
}
}  // namespace

std::vector<std::string> CleanUpSteps(const std::string& Folder) {
  const fs::path root = StripTrailingSeparator(Folder);
  std::error_code ec;
  std::vector<std::string> steps;
  if (!fs::is_regular_file(root / "CleanUp.xml", ec)) return steps;
  TCleanUpFlags f;
  try {
    f = ReadFlags(root);
  } catch (...) {
    return steps;
  }
  const std::pair<bool, const char*> table[] = {
      {f.EmptyDir_Device, QX_TRANSLATE_NOOP("CleanUp", "Geräte Verzeichnis leeren (*.INI, *.JPG)")},
      {f.EmptyDir_Debug, QX_TRANSLATE_NOOP("CleanUp", "Debug Verzeichnis leeren (*.LSI)")},
      {f.EmptyDir_DesktopTemplates, QX_TRANSLATE_NOOP("CleanUp", "Templates Desktop Verzeichnis leeren (*.QXD, *.PNG)")},
      {f.EmptyDir_GrafikTemplates, QX_TRANSLATE_NOOP("CleanUp", "Templates Grafik Verzeichnis leeren (*.QXT)")},
      {f.EmptyDir_WebServer, QX_TRANSLATE_NOOP("CleanUp", "WebServer Verzeichnis leeren")},
      {f.DeleteFile_DesktopDefault, QX_TRANSLATE_NOOP("CleanUp", "Datei DesktopDefault.qxd löschen")},
      {f.DeleteFile_DesktopWork, QX_TRANSLATE_NOOP("CleanUp", "Datei DesktopWork.qxd löschen")},
      {f.DeleteFile_SettingsXML, QX_TRANSLATE_NOOP("CleanUp", "Datei Settings.xml löschen")}};
  for (const auto& [on, text] : table)
    if (on) steps.push_back(text);
  return steps;
}


bool MatchesMask(const std::string& Name, const std::string& Mask) {
  // Iterative wildcard match with backtracking on the last "*".
  size_t n = 0, m = 0, star = std::string::npos, mark = 0;
  // Folds A to Z only; other bytes, such as those of umlauts in UTF-8, must match exactly.
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  while (n < Name.size()) {
    if (m < Mask.size() && (Mask[m] == '?' || lower(Mask[m]) == lower(Name[n]))) {
      ++n;
      ++m;
    } else if (m < Mask.size() && Mask[m] == '*') {
      // Lets the "*" match nothing at first and remembers where to resume if that fails.
      star = m++;
      mark = n;
    } else if (star != std::string::npos) {
      // Gives the last "*" one more character and retries. For "a.b.ini" with "*.INI" the first
      // "." matches but "b" fails against "I", so the "*" grows until it covers "a.b" and ".ini"
      // fits.
      m = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (m < Mask.size() && Mask[m] == '*') ++m;
  // A leftover mask character means the name was too short, as with "a" against "a?".
  return m == Mask.size();
}

int GetCleanUpVersion(const std::string& Folder) {
  const std::string folder = StripTrailingSeparator(Folder);
  const std::string file = folder + "/CleanUp.xml";
  int version = -1;
  try {
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) {
      pugi::xml_document doc;
      if (doc.load_file(file.c_str())) {
        const pugi::xml_node root = doc.child("CleanUp");
        int32_t v = 0;
        // version changes only when the conversion reports success; the text is trimmed first,
        // unlike that of the flags.
        if (root && root.child("Version") && TryStrToInt(Trim(root.child("Version").child_value()), v)) version = v;
      }
    }
  } catch (...) {
    version = -1;
  }
  SiCommon->LogVerbose("Version : " + std::to_string(version) + "  (" + file + ")");
  return version;
}

bool DoCleanUp(const std::string& Folder) {
  const fs::path root = StripTrailingSeparator(Folder);
  std::error_code ec;
  if (!fs::is_regular_file(root / "CleanUp.xml", ec)) return false;

  TCleanUpFlags f;
  try {
    f = ReadFlags(root);
  } catch (...) {
    return true;  // unreadable: nothing removed
  }

  try {
    // Shared by the steps below; if root cannot be resolved, they find no usable folder and remove
    // nothing.
    const TCleanUpArea area(root);
    if (f.EmptyDir_Device) {
      SiCommon->LogWarning("Leere Geräte Verzeichnis (*.INI, *.JPG)");
      // A mask holds one pattern, so each extension needs its own pass; a missing folder is
      // skipped without an error.
      RemoveMatching(area, root / "Geraete", "*.INI");
      RemoveMatching(area, root / "Geraete", "*.JPG");
    }
    if (f.EmptyDir_Debug) {
      SiCommon->LogWarning("Leere Debug Verzeichnis (*.*)");
      RemoveMatching(area, root / "Debug", "*.LSI");
    }
    if (f.EmptyDir_DesktopTemplates) {
      SiCommon->LogWarning("Leere DesktopTemplates Verzeichnis (*.QXD, *.PNG)");
      RemoveMatching(area, root / "Templates Desktop", "*.QXD");
      RemoveMatching(area, root / "Templates Desktop", "*.PNG");
    }
    if (f.EmptyDir_GrafikTemplates) {
      SiCommon->LogWarning("Leere GrafikTemplates Verzeichnis (*.QXT)");
      RemoveMatching(area, root / "Templates Grafik", "*.QXT");
    }
    if (f.EmptyDir_WebServer) {
      SiCommon->LogWarning("Leere WebServer Verzeichnis");
      // The one step that descends into sub-folders; the others work on a single level.
      EmptyFolder(area, root / "WebServer");
    }
    if (f.DeleteFile_DesktopDefault) {
      SiCommon->LogWarning("Lösche Datei DesktopDefault.qxd");
      RemoveRootFile(area, root, "DesktopDefault.qxd");
    }
    if (f.DeleteFile_DesktopWork) {
      SiCommon->LogWarning("Lösche Datei DesktopWork.qxd");
      RemoveRootFile(area, root, "DesktopWork.qxd");
    }
    if (f.DeleteFile_SettingsXML) {
      SiCommon->LogWarning("Lösche Datei Settings.xml");
      SiCommon->LogVerbose("Position3");
      RemoveRootFile(area, root, "Settings.xml");
    }
  } catch (const std::exception& e) {
    // Reached when listing a folder fails, for example. Later steps are skipped and files already
    // removed stay removed; a single file that cannot be deleted just logs a warning in RemoveFile
    // and does not lead here.
    SiCoreHandling->LogError(std::string("CleanUp - DoCleanUp -> ") + e.what());
    return false;
  }
  return true;
}
