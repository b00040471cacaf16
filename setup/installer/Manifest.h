#pragma once
// The Installer's own records: the settings file and the uninstall manifest "<GUID>.ini".

#include "Archive.h"

#include <optional>
#include <string>
#include <vector>

namespace installer {

// A small INI document: "[Section]" and "Key=Value" lines in order; keys may repeat.
class TIniDoc {
 public:
  bool Load(const std::string& path);
  void LoadText(const std::string& bytes);
  std::string Text() const;
  std::string Get(const std::string& section, const std::string& key, const std::string& def = {}) const;
  std::vector<std::string> GetAll(const std::string& section, const std::string& key) const;
  void Set(const std::string& section, const std::string& key, const std::string& value);
  void Add(const std::string& section, const std::string& key, const std::string& value);
  bool Has(const std::string& section, const std::string& key) const;

 private:
  struct Line { std::string Section, Key, Value; };
  std::vector<Line> Lines_;
};

// The ten settings of the settings page.
struct TInstallerSettings {
  std::string ProxyServer, ProxyPort = "0", ProxyUser, ProxyPassword;
  bool ProxyUse = false, CreateStartMenu = true, CreateDesktopIcon = false, CreateQuickstartIcon = false,
       CreateRestorePoint = false, StartAfterInstall = true;
};

// A port text that is a whole number 0..65535.
std::optional<int> ParseProxyPort(const std::string& text);

std::string SettingsPath(const std::string& guid); // $XDG_CONFIG_HOME/quorvix-installer/<GUID>.ini
TInstallerSettings LoadSettings(const std::string& path);
// Written with mode 0600 (it holds the proxy password).
bool SaveSettings(const std::string& path, const TInstallerSettings& s);

// The uninstall record of one installation.
struct TManifest {
  std::string DisplayName, DisplayVersion, Publisher, InstallDate, InstallLocation, VersionMajor,
      UninstallString, URLInfoAbout, LinkDirectory;
  bool SystemWide = false;
  std::vector<std::string> Files;          // absolute paths the runs placed
  std::vector<std::string> Folders;        // folders the runs created
  std::vector<std::string> DesktopEntries; // desktop entry files the runs wrote

  std::string Text() const;
  bool Parse(const std::string& path);
  void ParseText(const std::string& text);
};

std::string UserManifestFolder();   // $XDG_DATA_HOME/quorvix-installer/
std::string SystemManifestFolder(); // /var/lib/quorvix-installer/ ($QX_INSTALLER_SYSTEM_STATE in tests)
std::string ManifestPath(const std::string& folder, const std::string& guid);

// Quotes a path for a command line: double quotes, with \, " and $ and ` escaped.
std::string QuoteArg(const std::string& s);

void AddUnique(std::vector<std::string>& list, const std::string& item);

} // namespace installer
