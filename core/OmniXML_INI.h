#pragma once
// INI-style access (section, key, value) to a settings file stored as XML: one element per
// section under the root element, one element per key under its section, the value as text.
// Used for Settings.xml with the root element "Quorvix_Settings".
#include "Types.h"

#include <pugixml.hpp>

#include <memory>
#include <set>
#include <utility>
#include <vector>
#include <string>

// Font style bits as stored in the "Style" attribute.
enum TQXFontStyle : int { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A font as the settings file keeps it.
struct TQXFont {
  std::string Name = "MS Sans Serif";
  int Charset = 1;
  int Color = 0;
  int Height = -11;
  int Pitch = 0;
  int Size = 8;
  int Style = 0;  // TQXFontStyle bits
};

class TOmniXML_INI {
 public:
  // Opens FileName, or creates it (declaration and empty root element) when it does not exist.
  // Never throws; the outcome is in Active() and Logging().
  TOmniXML_INI(const std::string& FileName, const std::string& RootName);
  ~TOmniXML_INI();  // does not save
  TOmniXML_INI(const TOmniXML_INI&) = delete;
  TOmniXML_INI& operator=(const TOmniXML_INI&) = delete;

  // Writes the document to FileName (through a temporary file and a rename) when Active: the
  // file as it is on disk now (another program on the same folder may have saved it meanwhile)
  // with the keys written through this object since its last save over it, under a lock among
  // programs; the document then holds that merged state. False on failure, with the reason in
  // Logging().
  bool Save();
  // Whether the loaded document's root element has the section; ignores Active.
  bool SectionExists(const std::string& Section) const;

  const std::string& Logging() const { return FLogging; }
  // The system's error number of the last failed save (0 when the last save worked).
  int SaveErrno() const { return FSaveErrno; }
  void SetLogging(const std::string& text) { FLogging = text; }
  bool Active() const { return FActive; }
  bool WriteAlways() const { return FWriteAlways; }
  void SetWriteAlways(bool on) { FWriteAlways = on; }
  const std::string& FileName() const { return FFileName; }
  const std::string& RootName() const { return FRootName; }

  // Writers: nothing happens unless Active. With WriteAlways set, each write saves the file and a
  // failed save throws std::runtime_error carrying the Logging text.
  void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value,
                   const std::string& Comment = "");
  void WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value, const std::string& Comment = "");
  void WriteInt64(const std::string& Section, const std::string& Ident, int64_t Value, const std::string& Comment = "");
  void WriteBool(const std::string& Section, const std::string& Ident, bool Value, const std::string& Comment = "");
  void WriteFloat(const std::string& Section, const std::string& Ident, double Value, const std::string& Comment = "");
  void WriteDateTime(const std::string& Section, const std::string& Ident, TDateTime Value,
                     const std::string& Comment = "");
  void WriteDate(const std::string& Section, const std::string& Ident, TDateTime Value, const std::string& Comment = "");
  void WriteTime(const std::string& Section, const std::string& Ident, TDateTime Value, const std::string& Comment = "");
  void WriteBinaryStrem(const std::string& Section, const std::string& Ident, const Bytes& Value,
                        const std::string& Comment = "");
  void WriteFont(const std::string& Section, const std::string& Ident, const TQXFont& Value,
                 const std::string& Comment = "");
  void WriteCData(const std::string& Section, const std::string& Ident, const std::string& Value,
                  const std::string& Comment = "");

  // Readers: the default when not Active, when section or key is missing, or when the text does
  // not convert. They never create elements.
  std::string ReadString(const std::string& Section, const std::string& Ident, const std::string& Default) const;
  int32_t ReadInteger(const std::string& Section, const std::string& Ident, int32_t Default) const;
  int64_t ReadInt64(const std::string& Section, const std::string& Ident, int64_t Default) const;
  bool ReadBool(const std::string& Section, const std::string& Ident, bool Default) const;
  double ReadFloat(const std::string& Section, const std::string& Ident, double Default) const;
  TDateTime ReadDateTime(const std::string& Section, const std::string& Ident, TDateTime Default) const;
  TDateTime ReadDate(const std::string& Section, const std::string& Ident, TDateTime Default) const;
  TDateTime ReadTime(const std::string& Section, const std::string& Ident, TDateTime Default) const;
  // Leaves Stream unchanged when the key is missing or its text is not valid Base64.
  void ReadBinaryStrem(const std::string& Section, const std::string& Ident, Bytes& Stream) const;
  // Replaces each property that is stored and valid; the others keep their value.
  void ReadFont(const std::string& Section, const std::string& Ident, TQXFont& Font) const;
  std::string ReadCData(const std::string& Section, const std::string& Ident, const std::string& Default) const;

  // Element name of a section or key name: a blank becomes "_"; every other character that an
  // XML name cannot hold (and the leading character when it cannot start one) becomes "_xHHHH_"
  // (UTF-16 code unit in hex); a literal "_" that would read as such an escape becomes "_x005F_".
  // Plain names ("Fenster Einstellungen" -> "Fenster_Einstellungen", "Gerät") are unchanged.
  static std::string XmlName(const std::string& name);
  // The name back from an element name ("_" gives a blank).
  static std::string XmlNameDecode(const std::string& element);

 private:
  pugi::xml_node FindKeyNode(const std::string& Section, const std::string& Ident);
  pugi::xml_node FindKeyNodeWithComment(const std::string& Section, const std::string& Ident,
                                        const std::string& Comment);
  pugi::xml_node KeyForWrite(const std::string& Section, const std::string& Ident, const std::string& Comment);
  pugi::xml_node FindExistingKey(const std::string& Section, const std::string& Ident) const;
  bool ReadText(const std::string& Section, const std::string& Ident, std::string& text) const;
  void SetText(pugi::xml_node key, const std::string& text);
  void AfterWrite();
  bool SaveDocument();
  // Takes in the file as saved on disk, with the keys written here since the last save over it.
  void MergeFileChanges();

  std::unique_ptr<pugi::xml_document> Document;
  pugi::xml_node RootElement;
  std::string FRootName;
  std::string FFileName;
  std::string FLogging;
  int FSaveErrno = 0;
  bool FActive = false;
  bool FWriteAlways = false;
  // Section and key element names written since the last save, in the order first written.
  std::vector<std::pair<std::string, std::string>> FWritten;
  std::set<std::pair<std::string, std::string>> FWrittenSet;
};

// The program's settings file (Settings.xml in the user root). The main window creates it and
// saves and releases it last when it closes; empty before and after.
extern std::unique_ptr<TOmniXML_INI> SettingsFile;

// Text forms shared with other readers of the file.
std::string XmlDateTimeText(TDateTime dt);
bool TryParseXmlDateTime(const std::string& text, TDateTime& out);
std::string Base64Encode(const Bytes& data);
bool Base64Decode(const std::string& text, Bytes& out);
