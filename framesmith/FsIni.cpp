#include "FsIni.h"

#include "text/IniLines.h"
#include "text/NumberText.h"

#include "FsText.h"

namespace fs {

void TFsIniImage::Parse(const std::string& text) {
  sections_.clear();
  Section* cur = nullptr;
  for (const std::string& raw : SplitLines(text)) {
    const TIniLine line = ReadIniLine(raw);
    if (line.Kind == TIniLine::Section) {
      sections_.push_back(Section{std::string(line.Name), {}});
      cur = &sections_.back();
    } else if (line.Kind == TIniLine::Key && cur) {
      cur->Entries.emplace_back(line.Name, line.Value);
    }
  }
}

void TFsIniImage::WriteString(const std::string& section, const std::string& key,
                              const std::string& value) {
  Section* sec = nullptr;
  for (auto& s : sections_)
    if (SameIniName(s.Name, section)) {
      sec = &s;
      break;
    }
  if (!sec) {
    sections_.push_back(Section{section, {}});
    sec = &sections_.back();
  }
  for (auto& e : sec->Entries)
    if (SameIniName(e.first, key)) {
      e.second = value;
      return;
    }
  sec->Entries.emplace_back(key, value);
}

void TFsIniImage::RemoveKeys(const std::function<bool(const std::string&, const std::string&)>& drop) {
  for (auto s = sections_.begin(); s != sections_.end();) {
    const std::size_t before = s->Entries.size();
    std::erase_if(s->Entries, [&](const auto& e) { return drop(s->Name, e.first); });
    if (before > 0 && s->Entries.empty()) s = sections_.erase(s);
    else ++s;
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
    if (SameIniName(s.Name, section)) return &s;
  return nullptr;
}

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

std::vector<std::string> TFsIniImage::RawLines() const {
  std::vector<std::string> lines;
  for (const auto& s : sections_) {
    lines.push_back("[" + s.Name + "]");
    for (const auto& e : s.Entries) lines.push_back(e.first + "=" + e.second);
  }
  return lines;
}

}  // namespace fs
