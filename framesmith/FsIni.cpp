/*
 * Keeps an ini file as sections and entries in file order, with comment lines attached to what
 * follows them, so that a file can be changed and written back with its comments. Parse fills the
 * list, the writing methods and RemoveKeys change it, and RawLines turns it into lines again.
 * Lookups compare names with SameIniName and take the first match, for reading and writing alike,
 * so a later duplicate is kept but not consulted.
 */
#include "FsIni.h"

#include "text/IniLines.h"
#include "text/NumberText.h"

#include "FsText.h"

namespace fs {

void TFsIniImage::Parse(const std::string& text) {
  sections_.clear();
  Section* cur = nullptr;
  std::vector<std::string> comments;  // waiting for the line below them
  for (const std::string& raw : SplitLines(text)) {
    const TIniLine line = ReadIniLine(raw);
    // A "#" line is a comment, also when it holds "=": it is kept as it stands.
    const bool hash = !Trim(raw).empty() && Trim(raw)[0] == '#';
    if (line.Kind == TIniLine::Section) {
      sections_.push_back(Section{std::string(line.Name), {}, std::move(comments), {}});
      comments.clear();
      // Taken anew after each push_back, which may move the sections and leave the old pointer
      // dangling.
      cur = &sections_.back();
    } else if (line.Kind == TIniLine::Key && cur && !hash) {
      cur->Entries.push_back(Entry{std::string(line.Name), std::string(line.Value), std::move(comments)});
      comments.clear();
    } else if (!Trim(raw).empty()) {
      // A key above the first section header lands here too, and is carried along as a plain line.
      comments.push_back(raw);
    }
  }
  // Lines after the last key have nothing below them to attach to, so they become the last
  // section's tail.
  if (cur) cur->Tail = std::move(comments);
  else if (!comments.empty()) sections_.push_back(Section{"", {}, std::move(comments), {}});
}

void TFsIniImage::WriteString(const std::string& section, const std::string& key,
                              const std::string& value) {
  Section* sec = nullptr;
  for (auto& s : sections_)
    if (!s.Name.empty() && SameIniName(s.Name, section)) {
      sec = &s;
      break;
    }
  if (!sec) {
    // The pointer is fetched after the insertion for the same reason as in Parse.
    sections_.push_back(Section{section, {}, {}, {}});
    sec = &sections_.back();
  }
  for (auto& e : sec->Entries)
    if (SameIniName(e.first, key)) {
      // Only the value changes; the key keeps its spelling, its place and the comments above it.
      e.second = value;
      return;
    }
  sec->Entries.push_back(Entry{key, value, {}});
}

// Comments outlive the keys they stood above. They move to the next key kept, else to the
// section's tail; if the section goes, they move to the next section, else to the end of the last.
// Dropping A from A, B puts A's comments above B's own, so their order in the file holds.
void TFsIniImage::RemoveKeys(const std::function<bool(const std::string&, const std::string&)>& drop) {
  std::vector<std::string> orphans;  // comments of a section that went, for the next one
  for (auto s = sections_.begin(); s != sections_.end();) {
    s->Above.insert(s->Above.begin(), orphans.begin(), orphans.end());
    orphans.clear();
    const std::size_t before = s->Entries.size();
    std::vector<Entry> kept;
    std::vector<std::string> handed;  // comments of removed keys, for the next key kept
    for (Entry& e : s->Entries) {
      if (drop(s->Name, e.first)) {
        handed.insert(handed.end(), e.Above.begin(), e.Above.end());
        continue;
      }
      e.Above.insert(e.Above.begin(), handed.begin(), handed.end());
      handed.clear();
      kept.push_back(std::move(e));
    }
    s->Tail.insert(s->Tail.begin(), handed.begin(), handed.end());
    s->Entries = std::move(kept);
    // Only a section emptied by this call goes; one that had no keys before stays.
    if (before > 0 && s->Entries.empty()) {
      orphans = std::move(s->Above);
      orphans.insert(orphans.end(), s->Tail.begin(), s->Tail.end());
      s = sections_.erase(s);
    } else {
      ++s;
    }
  }
  if (!orphans.empty()) {
    // Every section may be gone by now, and a nameless one then carries the comments.
    if (sections_.empty()) sections_.push_back(Section{"", {}, {}, {}});
    sections_.back().Tail.insert(sections_.back().Tail.end(), orphans.begin(), orphans.end());
  }
}

void TFsIniImage::WriteInteger(const std::string& section, const std::string& key, long long value) {
  WriteString(section, key, IntToStr(value));
}

void TFsIniImage::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

const TFsIniImage::Section* TFsIniImage::Find(const std::string& section) const {
  for (const auto& s : sections_)
    if (!s.Name.empty() && SameIniName(s.Name, section)) return &s;
  return nullptr;
}

// A null result means no such key, which ValueExists needs to tell apart from an empty value.
const std::string* TFsIniImage::FindValue(const std::string& section, const std::string& key) const {
  const Section* sec = Find(section);
  if (!sec) return nullptr;
  for (const auto& e : sec->Entries)
    if (SameIniName(e.first, key)) return &e.second;
  return nullptr;
}

bool TFsIniImage::ValueExists(const std::string& section, const std::string& key) const {
  return FindValue(section, key) != nullptr;
}

std::string TFsIniImage::ReadString(const std::string& section, const std::string& key,
                                    const std::string& def) const {
  const std::string* v = FindValue(section, key);
  return v ? *v : def;
}

// The default also stands in for a value that does not parse as an integer, and ReadBool inherits
// this.
int TFsIniImage::ReadInteger(const std::string& section, const std::string& key, int def) const {
  const std::string* v = FindValue(section, key);
  int out = 0;
  if (v && TryParseInteger(*v, out)) return out;
  return def;
}

bool TFsIniImage::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

std::vector<std::string> TFsIniImage::SectionValues(const std::string& section) const {
  std::vector<std::string> out;
  if (const Section* sec = Find(section))
    for (const auto& e : sec->Entries) out.push_back(e.second);
  return out;
}

// Empty lines and the spacing around "=" are not stored and so do not come back;
// FormatDefinitionIni sets both.
std::vector<std::string> TFsIniImage::RawLines() const {
  std::vector<std::string> lines;
  for (const auto& s : sections_) {
    lines.insert(lines.end(), s.Above.begin(), s.Above.end());
    if (!s.Name.empty()) lines.push_back("[" + s.Name + "]");  // none: the lines of a file without sections
    for (const auto& e : s.Entries) {
      lines.insert(lines.end(), e.Above.begin(), e.Above.end());
      lines.push_back(e.first + "=" + e.second);
    }
    lines.insert(lines.end(), s.Tail.begin(), s.Tail.end());
  }
  return lines;
}

}  // namespace fs
