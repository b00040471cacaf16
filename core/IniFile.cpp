/*
 * Loads INI text into a preamble and a list of sections, answers lookups from them and saves the
 * text back through a temporary file. Each line keeps its raw text beside the parsed key and
 * value, so comments, blanks and untouched entries come back as read, while a write rebuilds just
 * its own line. Lookups scan in file order and take the first match, so later duplicates of a
 * section or key stay stored but are not reached by name. Changes stay in memory until SaveToFile
 * writes them.
 */
#include "IniFile.h"

#include "text/Codec.h"
#include "SysUtils.h"
#include "text/IniLines.h"
#include "text/Lines.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

// The size is checked before memory is taken for the content. Failures up to the opening leave out
// untouched; a file that shrinks before the read gives false with out already resized. An empty
// file succeeds.
bool ReadFileBytes(const std::string& path, std::string& out, size_t maxBytes) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec || size > maxBytes) return false;
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  out.assign(static_cast<size_t>(size), '\0');
  if (size > 0 && !f.read(out.data(), static_cast<std::streamsize>(size))) return false;
  return true;
}

// The process id keeps two running programs from sharing a temporary file and tells the cleanup
// whose file it is: id 4711 turns "a.ini" into "a.ini.tmp~4711".
std::string SaveTempName(const std::string& path) { return path + ".tmp~" + std::to_string(::getpid()); }

namespace {
// True for "<prefix>.tmp~<pid>" whose process is gone (never the running program's own).
bool IsStaleSaveTemp(const std::string& name, const std::string& prefix) {
  const size_t mark = name.rfind(".tmp~");
  // With a prefix, the part before the mark must equal it exactly; an empty prefix accepts any
  // name that has something before the mark.
  if (mark == std::string::npos || mark == 0 || (!prefix.empty() && name.compare(0, mark, prefix) != 0) ||
      (!prefix.empty() && mark != prefix.size()))
    return false;
  const std::string digits = name.substr(mark + 5);
  // Nine digits at most keep the value below 1,000,000,000, so neither stol nor the cast to pid_t
  // can overflow.
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  const long pid = std::stol(digits);
  if (pid <= 0 || pid == ::getpid()) return false;
  // Signal 0 only tests for existence. A process of another user fails with EPERM instead of
  // ESRCH, so its file stays.
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

int RemoveStaleIn(const std::filesystem::path& folder, const std::string& prefix) {
  namespace fs = std::filesystem;
  int removed = 0;
  std::error_code ec;
  // ec ends the whole scan, for example on a missing folder, whereas ec2 concerns a single entry.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ec2;
    // is_regular_file follows links, hence the separate symlink test.
    if (!it->is_regular_file(ec2) || it->is_symlink(ec2)) continue;
    if (!IsStaleSaveTemp(it->path().filename().string(), prefix)) continue;
    if (fs::remove(it->path(), ec2)) ++removed;
  }
  return removed;
}
}  // namespace

int RemoveStaleSaveTemps(const std::string& folder) {
  if (folder.empty()) return 0;
  // The empty prefix takes in the leftovers of all files in the folder.
  return RemoveStaleIn(std::filesystem::path(folder), "");
}

int RemoveStaleSaveTempsOf(const std::string& path) {
  const std::filesystem::path p(path);
  if (!p.has_filename()) return 0;
  // A bare file name has no parent part and means the current folder.
  const std::filesystem::path dir = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
  return RemoveStaleIn(dir, p.filename().string());
}

// Writes the content under a temporary name and renames it over path, so a failed write leaves the
// old file as it was. The temporary file lies in the same folder because a rename cannot cross
// file systems.
bool WriteFileAtomic(const std::string& path, const std::string& bytes) {
  if (path.empty()) return false;
  RemoveStaleSaveTempsOf(path);
  const std::string tmp = SaveTempName(path);
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    f.flush();
    // The flush brings out errors such as a full disk; without this check a truncated file would
    // replace the good one.
    if (!f) {
      f.close();
      std::remove(tmp.c_str());
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

TMemIniFile::TMemIniFile(const std::string& fileName) : fileName_(fileName) {
  std::error_code ec;
  if (std::filesystem::exists(fileName, ec)) LoadFromFile(fileName);
}

bool TMemIniFile::LoadFromFile(const std::string& path) {
  std::string bytes;
  // Cleared before the read, so a failed load leaves an empty object and not the former content.
  Clear();
  if (!ReadFileBytes(path, bytes)) return false;
  SetText(DecodeTolerant(bytes));
  return true;
}

bool TMemIniFile::SaveToFile(const std::string& path) const { return WriteFileAtomic(path, EncodeFileText(GetText())); }

void TMemIniFile::Clear() {
  preamble_.clear();
  sections_.clear();
  trailingNewline_ = true;
}

void TMemIniFile::SetText(const std::string& text) {
  TakeStrings(SplitLines(text));
  // Must follow TakeStrings, whose Clear sets the flag back to true.
  trailingNewline_ = text.empty() || text.back() == '\n' || text.back() == '\r';
}

void TMemIniFile::SetStrings(const TStringList& lines) { TakeStrings(TStringList(lines)); }

void TMemIniFile::TakeStrings(TStringList&& lines) {
  Clear();
  Section* cur = nullptr;
  for (auto& raw : lines) {
    const TIniLine t = ReadIniLine(raw);
    if (t.Kind == TIniLine::Section) {
      // Copied out first, since t looks into raw, which the next line moves away.
      std::string name(t.Name);
      sections_.push_back(Section{std::move(name), std::move(raw), {}});
      // Taken anew after each push_back, which may move the sections in memory.
      cur = &sections_.back();
      continue;
    }
    if (!cur) {
      // Lines ahead of the first section are kept as text only; a key among them is not found by
      // lookups.
      preamble_.push_back(std::move(raw));
      continue;
    }
    Line l;
    if (t.Kind == TIniLine::Key) {
      l.isValue = true;
      l.key = t.Name;
      l.value = t.Value;
    }
    l.raw = std::move(raw);  // after key and value: they look into it
    cur->lines.push_back(std::move(l));
  }
}

TStringList TMemIniFile::GetStrings() const {
  TStringList out = preamble_;
  for (const auto& s : sections_) {
    out.push_back(s.header);
    for (const auto& l : s.lines) out.push_back(l.raw);
  }
  return out;
}

std::string TMemIniFile::GetText() const {
  std::string out;
  auto lines = GetStrings();
  for (size_t i = 0; i < lines.size(); ++i) {
    out += lines[i];
    // Lines a and b give "a\r\nb" without the flag and "a\r\nb\r\n" with it.
    if (i + 1 < lines.size() || trailingNewline_) out += "\r\n";
  }
  return out;
}

const TMemIniFile::Section* TMemIniFile::FindSection(const std::string& name) const {
  for (const auto& s : sections_)
    if (SameIniName(s.name, name)) return &s;
  return nullptr;
}

TMemIniFile::Section* TMemIniFile::FindSection(const std::string& name) {
  for (auto& s : sections_)
    if (SameIniName(s.name, name)) return &s;
  return nullptr;
}

const TMemIniFile::Line* TMemIniFile::FindKey(const Section& s, const std::string& key) {
  for (const auto& l : s.lines)
    if (l.isValue && SameIniName(l.key, key)) return &l;
  return nullptr;
}

TMemIniFile::Line* TMemIniFile::FindKey(Section& s, const std::string& key) {
  for (auto& l : s.lines)
    if (l.isValue && SameIniName(l.key, key)) return &l;
  return nullptr;
}

// value is written only on a hit. A key with an empty value counts as found, so ReadString then
// gives "" and not def.
bool TMemIniFile::FindValue(const std::string& section, const std::string& key, std::string& value) const {
  const Section* s = FindSection(section);
  if (!s) return false;
  const Line* l = FindKey(*s, key);
  if (!l) return false;
  value = l->value;
  return true;
}

std::string TMemIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
  std::string v;
  return FindValue(section, key, v) ? v : def;
}

int32_t TMemIniFile::ReadInteger(const std::string& section, const std::string& key, int32_t def) const {
  std::string v;
  if (!FindValue(section, key, v)) return def;
  // def also stands in for a value that is no integer.
  return StrToIntDef(v, def);
}

bool TMemIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  // Any number but 0 is true; text that is no integer gives def.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TMemIniFile::ReadFloat(const std::string& section, const std::string& key, double def) const {
  std::string v;
  if (!FindValue(section, key, v)) return def;
  double d;
  return TryStrToFloatAny(v, d) ? d : def;
}

// Changes the first matching key in place or adds what is missing: a new section at the end, a new
// key behind the section's last line with content.
void TMemIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  Section* s = FindSection(section);
  if (!s) {
    bool hasContent = !preamble_.empty() || !sections_.empty();
    if (hasContent) {
      auto all = GetStrings();
      // The separator is added only after a line with content, so an existing blank line is not
      // doubled. It becomes part of the preamble or the last section, whichever ends the text.
      if (!all.empty() && !Trim(all.back()).empty()) {
        if (sections_.empty()) preamble_.push_back("");
        else sections_.back().lines.push_back(Line{"", false, "", ""});
      }
    }
    sections_.push_back(Section{section, "[" + section + "]", {}});
    s = &sections_.back();
  }
  if (Line* l = FindKey(*s, key)) {
    l->value = value;
    // Built from the stored key, so the file's spelling of it stays, not the caller's.
    l->raw = l->key + "=" + value;
    return;
  }
  // Insert after the last non-blank line of the section.
  size_t pos = s->lines.size();
  while (pos > 0 && Trim(s->lines[pos - 1].raw).empty()) --pos;
  // With the lines "a=1", "" and "", pos is 1: the new key lands right below "a=1" and both blanks
  // stay beneath it.
  s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(pos), Line{key + "=" + value, true, key, value});
}

void TMemIniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void TMemIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void TMemIniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
  WriteString(section, key, FloatToStrDot(value));
}

bool TMemIniFile::SectionExists(const std::string& section) const { return FindSection(section) != nullptr; }

bool TMemIniFile::ValueExists(const std::string& section, const std::string& key) const {
  std::string v;
  return FindValue(section, key, v);
}

TStringList TMemIniFile::ReadSections() const {
  TStringList out;
  // A section name that occurs twice is listed twice.
  for (const auto& s : sections_) out.push_back(s.name);
  return out;
}

TStringList TMemIniFile::ReadSection(const std::string& section) const {
  TStringList out;
  if (const Section* s = FindSection(section))
    for (const auto& l : s->lines)
      if (l.isValue) out.push_back(l.key);
  return out;
}

TStringList TMemIniFile::ReadSectionValues(const std::string& section) const {
  TStringList out;
  // Joined from the parsed parts, so an entry can differ from its raw line.
  if (const Section* s = FindSection(section))
    for (const auto& l : s->lines)
      if (l.isValue) out.push_back(l.key + "=" + l.value);
  return out;
}

void TMemIniFile::EraseSection(const std::string& section) {
  for (auto it = sections_.begin(); it != sections_.end(); ++it) {
    if (SameIniName(it->name, section)) {
      // Takes the section's comments and blanks along. A second section of the same name is then
      // the one lookups find.
      sections_.erase(it);
      return;
    }
  }
}

void TMemIniFile::DeleteKey(const std::string& section, const std::string& key) {
  Section* s = FindSection(section);
  if (!s) return;
  for (auto it = s->lines.begin(); it != s->lines.end(); ++it) {
    if (it->isValue && SameIniName(it->key, key)) {
      // The erase makes the iterator invalid, so the loop must end here.
      s->lines.erase(it);
      return;
    }
  }
}
