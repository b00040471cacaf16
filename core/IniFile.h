#pragma once
// In-memory INI image: ordered sections and keys, their lines read and their names compared as
// text/IniLines.h says (the reader Framesmith shares); keeps every line it read, so an unchanged
// image writes back byte for byte. Files are Windows-1252 on disk, CR LF.
#include "Types.h"
#include "text/FileLock.h"  // TFileUpdateLock, shared with Framesmith

#include <string>
#include <vector>

class TMemIniFile {
 public:
  TMemIniFile() = default;
  // Loads the file when it exists (a missing file gives an empty image).
  explicit TMemIniFile(const std::string& fileName);

  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& f) { fileName_ = f; }

  // False when the file cannot be read; the image is then left empty. Files above 64 MiB are refused.
  bool LoadFromFile(const std::string& path);
  // Writes through a temporary file and a rename; false on any failure.
  bool SaveToFile(const std::string& path) const;
  bool UpdateFile() const { return SaveToFile(fileName_); }

  void SetStrings(const TStringList& lines);
  TStringList GetStrings() const;
  // Whole text with CR LF line ends (UTF-8 in memory).
  void SetText(const std::string& text);
  std::string GetText() const;
  void Clear();

  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  int32_t ReadInteger(const std::string& section, const std::string& key, int32_t def) const;
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;
  // Accepts "." and "," as decimal mark.
  double ReadFloat(const std::string& section, const std::string& key, double def) const;

  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int32_t value);
  void WriteBool(const std::string& section, const std::string& key, bool value);
  // Written with "." as decimal mark.
  void WriteFloat(const std::string& section, const std::string& key, double value);

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  TStringList ReadSections() const;
  TStringList ReadSection(const std::string& section) const;        // keys
  TStringList ReadSectionValues(const std::string& section) const;  // "key=value"
  void EraseSection(const std::string& section);
  void DeleteKey(const std::string& section, const std::string& key);

 private:
  struct Line {
    std::string raw;
    bool isValue = false;
    std::string key, value;
  };
  struct Section {
    std::string name;
    std::string header;
    std::vector<Line> lines;
  };
  // Builds the image from the lines, taking them over.
  void TakeStrings(TStringList&& lines);
  const Section* FindSection(const std::string& name) const;
  Section* FindSection(const std::string& name);
  static const Line* FindKey(const Section& s, const std::string& key);
  static Line* FindKey(Section& s, const std::string& key);
  bool FindValue(const std::string& section, const std::string& key, std::string& value) const;

  std::string fileName_;
  std::vector<std::string> preamble_;
  std::vector<Section> sections_;
  bool trailingNewline_ = true;
};

// Reads a whole file as bytes; false when it cannot be opened or is larger than maxBytes.
bool ReadFileBytes(const std::string& path, std::string& out, size_t maxBytes = 64u << 20);
// Writes bytes through a temporary file in the same folder and a rename.
bool WriteFileAtomic(const std::string& path, const std::string& bytes);
// Temporary file of a save: path + ".tmp~" + the saving program's process id.
std::string SaveTempName(const std::string& path);
// Removes what saves cut short left behind ("<name>.tmp~<pid>" of a process no longer running):
// in a folder (not its sub-folders), or for one file before it is saved again. Returns the count.
int RemoveStaleSaveTemps(const std::string& folder);
int RemoveStaleSaveTempsOf(const std::string& path);
