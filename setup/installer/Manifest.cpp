/*
 * Keeps the Installer's settings and uninstall record as small INI texts. TIniDoc holds a document
 * as one flat list of section, key and value lines. The settings functions and TManifest map their
 * fields onto it, single values through Get and Set, lists through GetAll and Add with a repeated
 * key. Comments and blank lines are dropped on loading, so they are lost when a loaded document is
 * written again. The remaining functions build the paths of these files and help with quoting and
 * lists.
 */
#include "Manifest.h"

#include "InstallUtils.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace installer {

namespace {
// A value has to stay on one line: "a", a line feed and "[Files]" would open a new section when
// read back, and becomes "a[Files]" here.
std::string Clean(std::string v) {
  v.erase(std::remove_if(v.begin(), v.end(), [](char c) { return c == '\n' || c == '\r' || c == '\0'; }), v.end());
  return v;
}
} // namespace

bool TIniDoc::Load(const std::string& path) {
  // A failed Load leaves an empty document, not the earlier one.
  Lines_.clear();
  std::string bytes;
  if (!ReadFileBytes(path, bytes, 16u << 20)) return false;
  LoadText(bytes);
  return true;
}

void TIniDoc::LoadText(const std::string& bytes) {
  Lines_.clear();
  std::istringstream in(bytes);
  std::string line, section;
  while (std::getline(in, line)) {
    // Files with Windows line ends leave a "\r", which would stick to the value and hide the
    // closing "]" from the section test.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[' && line.back() == ']') { section = line.substr(1, line.size() - 2); continue; }
    // The first "=" parts key and value, so "K=a=b" gives the value "a=b". Spaces are kept: "K =a"
    // has the key "K ".
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    Lines_.push_back({section, line.substr(0, eq), line.substr(eq + 1)});
  }
}

std::string TIniDoc::Text() const {
  std::string out, section;
  bool first = true;
  for (const auto& l : Lines_) {
    // first is needed for lines without a section: their name equals the initial empty one, and
    // they still get a "[]" header, which reads back as the empty section.
    if (first || l.Section != section) {
      if (!first) out += "\n";
      out += "[" + l.Section + "]\n";
      section = l.Section;
      first = false;
    }
    out += l.Key + "=" + l.Value + "\n";
  }
  return out;
}

std::string TIniDoc::Get(const std::string& s, const std::string& k, const std::string& def) const {
  // With a repeated key the first line wins. A key that is there with an empty value gives the
  // empty text, not def.
  for (const auto& l : Lines_) if (l.Section == s && l.Key == k) return l.Value;
  return def;
}

std::vector<std::string> TIniDoc::GetAll(const std::string& s, const std::string& k) const {
  std::vector<std::string> v;
  for (const auto& l : Lines_) if (l.Section == s && l.Key == k) v.push_back(l.Value);
  return v;
}

bool TIniDoc::Has(const std::string& s, const std::string& k) const {
  for (const auto& l : Lines_) if (l.Section == s && l.Key == k) return true;
  return false;
}

void TIniDoc::Set(const std::string& s, const std::string& k, const std::string& v) {
  for (auto& l : Lines_) if (l.Section == s && l.Key == k) { l.Value = Clean(v); return; }
  Add(s, k, v);
}

void TIniDoc::Add(const std::string& s, const std::string& k, const std::string& v) {
  // Keep a section's lines together.
  auto last = std::find_if(Lines_.rbegin(), Lines_.rend(), [&](const Line& l) { return l.Section == s; });
  // base() of the reverse match is the place just behind the section's last line: with sections A,
  // A, B a new A line goes to index 2. For a section not yet there it is the beginning, so a new
  // section is put in front of the others.
  Lines_.insert(last.base(), {s, k, Clean(v)});
}

std::optional<int> ParseProxyPort(const std::string& text) {
  int v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // "80a" stops before the end, "70000" is above the range and the empty text has no digits; these
  // give nullopt. 0 is accepted.
  if (text.empty() || ec != std::errc() || p != text.data() + text.size() || v < 0 || v > 65535) return std::nullopt;
  return v;
}

std::string SettingsPath(const std::string& guid) { return XdgConfigHome() + "/quorvix-installer/" + guid + ".ini"; }

TInstallerSettings LoadSettings(const std::string& path) {
  TInstallerSettings s;
  TIniDoc ini;
  // Without a readable file the defaults of TInstallerSettings hold. The defaults below serve a
  // file that lacks a key, so both places must agree.
  if (!ini.Load(path)) return s;
  const std::string S = "Settings";
  auto b = [&](const char* k, bool def) { return ini.Get(S, k, def ? "1" : "0") == "1"; };
  s.ProxyServer = ini.Get(S, "ProxyServer");
  s.ProxyPort = ini.Get(S, "ProxyPort", "0");
  s.ProxyUser = ini.Get(S, "ProxyUser");
  s.ProxyPassword = ini.Get(S, "ProxyPassword");
  s.ProxyUse = b("ProxyUse", false);
  s.CreateStartMenu = b("CreateStartMenu", true);
  s.CreateDesktopIcon = b("CreateDesktopIcon", false);
  s.CreateQuickstartIcon = b("CreateQuickstartIcon", false);
  s.CreateRestorePoint = b("CreateRestorePoint", false);
  s.StartAfterInstall = b("StartAfterInstall", true);
  return s;
}

bool SaveSettings(const std::string& path, const TInstallerSettings& s) {
  // Starts from an empty document, so other keys in an existing file are not carried over.
  TIniDoc ini;
  const std::string S = "Settings";
  auto b = [](bool v) { return std::string(v ? "1" : "0"); };
  ini.Set(S, "ProxyServer", s.ProxyServer);
  ini.Set(S, "ProxyPort", s.ProxyPort);
  ini.Set(S, "ProxyUser", s.ProxyUser);
  ini.Set(S, "ProxyPassword", s.ProxyPassword);
  ini.Set(S, "ProxyUse", b(s.ProxyUse));
  ini.Set(S, "CreateStartMenu", b(s.CreateStartMenu));
  ini.Set(S, "CreateDesktopIcon", b(s.CreateDesktopIcon));
  ini.Set(S, "CreateQuickstartIcon", b(s.CreateQuickstartIcon));
  ini.Set(S, "CreateRestorePoint", b(s.CreateRestorePoint));
  ini.Set(S, "StartAfterInstall", b(s.StartAfterInstall));
  size_t slash = path.rfind('/');
  if (!CreateFolderPath(path.substr(0, slash))) return false;
  return WriteFileAtomic(path, ini.Text(), 0600);
}

std::string TManifest::Text() const {
  TIniDoc ini;
  const std::string U = "Uninstall";
  ini.Set(U, "DisplayName", DisplayName);
  ini.Set(U, "DisplayVersion", DisplayVersion);
  ini.Set(U, "Publisher", Publisher);
  ini.Set(U, "InstallDate", InstallDate);
  ini.Set(U, "InstallLocation", InstallLocation);
  ini.Set(U, "VersionMajor", VersionMajor);
  ini.Set(U, "UninstallString", UninstallString);
  ini.Set(U, "URLInfoAbout", URLInfoAbout);
  if (!LinkDirectory.empty()) ini.Set(U, "LinkDirectory", LinkDirectory);
  ini.Set(U, "SystemWide", SystemWide ? "1" : "0");
  // Add and not Set, which would overwrite the one File line again and again. Since a new section
  // goes to the front, "Uninstall" ends up last in the text; reading goes by name and does not
  // mind.
  for (const auto& f : Files) ini.Add("Files", "File", f);
  for (const auto& f : Folders) ini.Add("Folders", "Folder", f);
  for (const auto& f : DesktopEntries) ini.Add("DesktopEntries", "Entry", f);
  return ini.Text();
}

bool TManifest::Parse(const std::string& path) {
  std::string bytes;
  // On failure the fields keep their old values; on success ParseText replaces them all.
  if (!ReadFileBytes(path, bytes, 16u << 20)) return false;
  ParseText(bytes);
  return true;
}

void TManifest::ParseText(const std::string& text) {
  TIniDoc ini;
  ini.LoadText(text);
  const std::string U = "Uninstall";
  DisplayName = ini.Get(U, "DisplayName");
  DisplayVersion = ini.Get(U, "DisplayVersion");
  Publisher = ini.Get(U, "Publisher");
  InstallDate = ini.Get(U, "InstallDate");
  InstallLocation = ini.Get(U, "InstallLocation");
  VersionMajor = ini.Get(U, "VersionMajor");
  UninstallString = ini.Get(U, "UninstallString");
  URLInfoAbout = ini.Get(U, "URLInfoAbout");
  LinkDirectory = ini.Get(U, "LinkDirectory");
  SystemWide = ini.Get(U, "SystemWide") == "1";
  Files = ini.GetAll("Files", "File");
  Folders = ini.GetAll("Folders", "Folder");
  DesktopEntries = ini.GetAll("DesktopEntries", "Entry");
}

std::string UserManifestFolder() { return XdgDataHome() + "/quorvix-installer/"; }
std::string SystemManifestFolder() { return WithSlash(EnvOr("QX_INSTALLER_SYSTEM_STATE", "/var/lib/quorvix-installer")); }
std::string ManifestPath(const std::string& folder, const std::string& guid) { return WithSlash(folder) + guid + ".ini"; }

std::string QuoteArg(const std::string& s) {
  std::string q = "\"";
  for (char c : s) {
    // These four keep a special meaning inside double quotes in a shell: a$b becomes "a\$b".
    if (c == '"' || c == '\\' || c == '$' || c == '`') q += '\\';
    q += c;
  }
  return q + "\"";
}

void AddUnique(std::vector<std::string>& list, const std::string& item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

} // namespace installer
