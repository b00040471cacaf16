/*
 * Maps registry calls onto an INI file. A key text is first turned into a section name made of
 * root and path; opening a key only remembers that name and the read-only flag, and the value
 * calls work on it, so they need a successful open before them. No file content is kept between
 * calls: a change loads the file, alters the copy in memory and saves it whole.
 */
#include "Registry.h"

#include "GlobalUtils.h"
#include "IniFile.h"
#include "Log.h"
#include "SysUtils.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const char* RootName(TRegRootKey r) {
  switch (r) {
    case HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case HKEY_CURRENT_USER: break;
  }
  return "HKEY_CURRENT_USER";
}

void LogReg(const std::string& text) { SiCoreHandling->LogError("Registry - " + text); }

// The cast keeps bytes from 0x80 up, such as those of UTF-8 umlauts, from counting as negative and
// so as control characters where char is signed.
bool BadChar(char c) { return static_cast<unsigned char>(c) < 32 || c == 127; }

// A value name as an INI key; empty when the name cannot be stored.
std::string ValueKey(const std::string& name) {
  if (name.empty()) return "@";
  // These names would not survive as the left side of an INI line: a leading ; or [ reads as
  // comment or section, and = would end the name early.
  if (Trim(name) != name || name[0] == ';' || name[0] == '[' || name.find('=') != std::string::npos ||
      std::any_of(name.begin(), name.end(), BadChar))
    return {};
  return name;
}

TMemIniFile Load(const std::string& file) {
  TMemIniFile ini;
  std::error_code ec;
  if (!file.empty() && fs::exists(file, ec)) ini.LoadFromFile(file);
  ini.SetFileName(file);
  return ini;
}

bool Save(const TMemIniFile& ini) {
  const std::string& file = ini.FileName();
  if (file.empty()) return false;
  std::error_code ec;
  fs::create_directories(fs::path(file).parent_path(), ec);
  if (ec || !ini.UpdateFile()) {
    LogReg("Speichern -> " + file + " kann nicht geschrieben werden!");
    return false;
  }
  return true;
}

// The added backslash makes whole path parts match: ...\Tool\Recent lies below ...\Tool, but
// ...\Toolbox does not.
bool IsSameOrBelow(const std::string& section, const std::string& key) {
  return SameText(section, key) || (section.size() > key.size() && StartsText(key + "\\", section));
}

}  // namespace

TQXRegistry::TQXRegistry(std::string fileName) : file_(std::move(fileName)) {}

std::string TQXRegistry::DefaultFileName() {
  const std::string cfg = XdgConfigHome();
  return cfg.empty() ? std::string() : cfg + "/Quorvix/Registry.ini";
}

std::string TQXRegistry::SectionOf(const std::string& key) const {
  std::string path;
  if (!key.empty() && key[0] != '\\' && !current_.empty()) {
    path = current_;
  } else {
    path = RootName(RootKey);
  }
  size_t start = 0;
  while (start <= key.size()) {
    size_t end = key.find('\\', start);
    if (end == std::string::npos) end = key.size();
    const std::string part = key.substr(start, end - start);
    if (!part.empty()) {
      if (part.find_first_of("[]") != std::string::npos || std::any_of(part.begin(), part.end(), BadChar) ||
          Trim(part) != part)
        return {};
      path += "\\" + part;
    }
    start = end + 1;
  }
  return path;
}

bool TQXRegistry::Open(const std::string& key, bool canCreate, bool readOnly) {
  const std::string sec = SectionOf(key);
  if (sec.empty()) {
    LogReg("OpenKey -> ungültiger Schlüssel: " + StrToReadableAscii(key));
    return false;
  }
  if (!SectionExists(sec)) {
    if (!canCreate) return false;
    TMemIniFile ini = Load(file_);
    TStringList lines = ini.GetStrings();
    // A key without values is kept as a bare section header. The new key becomes the open one only
    // after the save; on failure the key open before stays open.
    lines.push_back("[" + sec + "]");
    ini.SetStrings(lines);
    if (!Save(ini)) return false;
  }
  current_ = sec;
  readOnly_ = readOnly;
  return true;
}

bool TQXRegistry::OpenKey(const std::string& key, bool canCreate) { return Open(key, canCreate, false); }

bool TQXRegistry::OpenKeyReadOnly(const std::string& key) { return Open(key, false, true); }

void TQXRegistry::CloseKey() {
  current_.clear();
  readOnly_ = false;
}

bool TQXRegistry::KeyExists(const std::string& key) const { return SectionExists(SectionOf(key)); }

bool TQXRegistry::SectionExists(const std::string& sec) const {
  if (sec.empty()) return false;
  const TMemIniFile ini = Load(file_);
  // A parent needs no section of its own: one for HKEY_CURRENT_USER\Software\Maker\Tool also makes
  // HKEY_CURRENT_USER\Software\Maker exist.
  for (const auto& s : ini.ReadSections())
    if (IsSameOrBelow(s, sec)) return true;
  return false;
}

bool TQXRegistry::DeleteKey(const std::string& key) {
  const std::string sec = SectionOf(key);
  // A path without a backslash is a bare root, refused so that one call cannot wipe every key
  // below it.
  if (sec.empty() || sec.find('\\') == std::string::npos) {
    LogReg("DeleteKey -> ungültiger Schlüssel: " + StrToReadableAscii(key));
    return false;
  }
  TMemIniFile ini = Load(file_);
  bool found = false;
  for (const auto& s : ini.ReadSections())
    if (IsSameOrBelow(s, sec)) {
      ini.EraseSection(s);
      found = true;
    }
  if (!found || !Save(ini)) return false;
  // Otherwise current_ would still name the deleted section and the next WriteString would bring
  // it back.
  if (!current_.empty() && IsSameOrBelow(current_, sec)) CloseKey();
  return true;
}

bool TQXRegistry::ValueExists(const std::string& name) const {
  const std::string k = ValueKey(name);
  return !current_.empty() && !k.empty() && Load(file_).ValueExists(current_, k);
}

std::string TQXRegistry::ReadString(const std::string& name) const {
  const std::string k = ValueKey(name);
  if (current_.empty() || k.empty()) return {};
  return Load(file_).ReadString(current_, k, "");
}

bool TQXRegistry::WriteString(const std::string& name, const std::string& value) {
  const std::string k = ValueKey(name);
  // A line break in the value would split its INI line in two, so control characters are refused.
  if (current_.empty() || readOnly_ || k.empty() || std::any_of(value.begin(), value.end(), BadChar)) {
    LogReg("WriteString -> " + StrToReadableAscii(name) + " kann nicht geschrieben werden!");
    return false;
  }
  TMemIniFile ini = Load(file_);
  ini.WriteString(current_, k, value);
  return Save(ini);
}

bool TQXRegistry::DeleteValue(const std::string& name) {
  const std::string k = ValueKey(name);
  if (current_.empty() || readOnly_ || k.empty()) return false;
  TMemIniFile ini = Load(file_);
  if (!ini.ValueExists(current_, k)) return false;
  ini.DeleteKey(current_, k);
  return Save(ini);
}
