#pragma once
// The install description "Install.xml" read into the file list.

#include <cstdint>
#include <string>
#include <vector>

namespace pugi {
class xml_document;
}

namespace installer {

// A document as text (pugixml's save flags).
std::string XmlText(const pugi::xml_document& doc, const char* indent, unsigned flags);

struct TFiles {
  std::string Filename;
  std::string MD5;
  int32_t FileSize = 0;
  bool DesktopLink = false, StartMenuLink = false, QuickStartLink = false, Delete = false;
  std::string StartMenuName;
  bool Changed = false;
};

// Reads the document into files. On failure error names the reason (the missing child,
// the refused name) and files is left empty.
bool ReadInstallXml(const std::string& path, std::vector<TFiles>& files, std::string& error);

// The document for a list of files (element names File1, File2, ...); Changed is not written.
std::string InstallXmlText(const std::vector<TFiles>& files);

// The digest test of an update: case does not matter.
bool DigestEquals(const std::string& a, const std::string& b);

} // namespace installer
