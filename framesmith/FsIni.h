// An INI image in file order with the semantics of the private-profile
// functions: a section is appended when its first key is written, a new key is
// appended to its section, an existing key is replaced where it stands.
// Lines are read and names compared by the program's INI line reader (text/IniLines.h).
// Comment lines (every other line that is not blank, and every line before the first
// section) are kept unchanged above the line they stood above; a key removed hands its
// comments to the next key of its section, else to the section's end.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fs {

class TFsIniImage {
 public:
  struct Entry {
    std::string first;   // the key
    std::string second;  // its value
    std::vector<std::string> Above;  // comment lines above the key
  };
  struct Section {
    std::string Name;
    std::vector<Entry> Entries;
    std::vector<std::string> Above;  // comment lines above the header
    std::vector<std::string> Tail;   // comment lines after the last key
  };

  // Parses UTF-8 text; comment lines are kept where they stand (see above).
  void Parse(const std::string& text);

  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, long long value);
  void WriteBool(const std::string& section, const std::string& key, bool value);

  // Removes the keys for which drop(section, key) holds; a section they leave empty goes too.
  void RemoveKeys(const std::function<bool(const std::string& section, const std::string& key)>& drop);

  bool ValueExists(const std::string& section, const std::string& key) const;
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& def) const;
  // A value that is not an integer yields the default.
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  // An integer, non-zero meaning true.
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;
  // Values of a section in file order.
  std::vector<std::string> SectionValues(const std::string& section) const;

  // "[name]" and "key=value" lines as the profile writer leaves them, the comment lines among
  // them unchanged.
  std::vector<std::string> RawLines() const;
  const std::vector<Section>& Sections() const { return sections_; }

 private:
  const Section* Find(const std::string& section) const;
  const std::string* FindValue(const std::string& section, const std::string& key) const;
  std::vector<Section> sections_;
};

}  // namespace fs
