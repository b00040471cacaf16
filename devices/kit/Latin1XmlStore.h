#pragma once
// An XML document kept in a file written in ISO-8859-1: read and written with pugixml, held in
// memory as UTF-8. A missing or broken file gives an empty document and a reason; saving goes
// through a temporary file, so a failed write leaves the old file as it was. No Qt here.
#include <pugixml.hpp>

#include <string>

class TQXLatin1XmlStore {
 public:
  // Reads the file. False when it is missing or not well-formed (the document is then empty and
  // error says why; a missing file gives an empty error).
  bool Load(const std::string& path, std::string& error);
  // Reads the document from ISO-8859-1 text.
  bool LoadText(const std::string& latin1, std::string& error);
  // Writes the document with an ISO-8859-1 declaration; false when the file could not be written
  // (error, when given, says why).
  bool Save(const std::string& path, std::string* error = nullptr) const;
  // The document as written to the file (ISO-8859-1).
  std::string Latin1Text() const;
  // The document as UTF-8 text (for showing it).
  std::string Utf8Text() const;

  pugi::xml_document& Doc() { return doc_; }
  const pugi::xml_document& Doc() const { return doc_; }
  void Clear() { doc_.reset(); }

  // The element at a path of names below the document ("A/B/C"); created when missing.
  pugi::xml_node Ensure(const std::string& path);
  // The element at the path, or an empty node.
  pugi::xml_node Find(const std::string& path) const;
  // The text of the element at the path; empty when absent.
  std::string Value(const std::string& path) const;
  void SetValue(const std::string& path, const std::string& value);

 private:
  pugi::xml_document doc_;
};
