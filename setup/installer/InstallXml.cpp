/*
 * Turns the XML install description into a list of TFiles entries and back, with pugixml as parser
 * and writer. Reading checks one entry after another into a private list, which reaches the caller
 * once the last entry has passed. Writing builds a document tree and has XmlText turn it into a
 * string.
 */
#include "InstallXml.h"

#include "InstallUtils.h"

#include <pugixml.hpp>

#include <charconv>

namespace installer {

// Two empty digests do not match, so an unreadable file, whose MD5 text is empty, cannot pass as
// up to date.
bool DigestEquals(const std::string& a, const std::string& b) { return !a.empty() && EqualsNoCase(a, b); }

std::string InstallXmlText(const std::vector<TFiles>& files) {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  pugi::xml_node root = doc.append_child("Install_Data");
  int n = 0;
  for (const auto& f : files) {
    pugi::xml_node e = root.append_child(("File" + std::to_string(++n)).c_str());
    e.append_child("Filename").text() = f.Filename.c_str();
    e.append_child("MD5").text() = f.MD5.c_str();
    e.append_child("FileSize").text() = std::to_string(f.FileSize).c_str();
    e.append_child("StartMenuName").text() = f.StartMenuName.c_str();
    pugi::xml_node props = e.append_child("Properties");
    props.append_attribute("DesktopLink") = f.DesktopLink ? "1" : "0";
    props.append_attribute("StartMenuLink") = f.StartMenuLink ? "1" : "0";
    props.append_attribute("QuickStartLink") = f.QuickStartLink ? "1" : "0";
    props.append_attribute("Delete") = f.Delete ? "1" : "0";
  }
  return XmlText(doc, "  ", pugi::format_default);
}

std::string XmlText(const pugi::xml_document& doc, const char* indent, unsigned flags) {
  // pugixml hands over its output in pieces, so write appends.
  struct W : pugi::xml_writer {
    std::string s;
    void write(const void* d, size_t n) override { s.append(static_cast<const char*>(d), n); }
  } w;
  doc.save(w, indent, flags);
  return w.s;
}

bool ReadInstallXml(const std::string& path, std::vector<TFiles>& files, std::string& error) {
  files.clear();
  std::string bytes;
  if (!ReadFileBytes(path, bytes, 64u << 20)) { error = "File not found - " + path; return false; }
  pugi::xml_document doc;
  pugi::xml_node root;
  pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
  // root is set inside the condition. Well-formed XML with another root element fails too, then
  // without a parser message in brackets.
  if (!parsed || !(root = doc.child("Install_Data"))) {
    error = "Error in File : " + path + (parsed ? "" : std::string(" (") + parsed.description() + ")");
    return false;
  }
  std::vector<TFiles> list;
  for (pugi::xml_node e : root.children()) {
    // Comments between the entries are skipped. The element names are not checked; they serve the
    // error texts.
    if (e.type() != pugi::node_element) continue;
    const std::string el = e.name();
    TFiles f;
    for (const char* need : {"Filename", "MD5", "FileSize", "StartMenuName", "Properties"}) {
      // A child must be there but may be empty; an empty Filename is refused below.
      if (!e.child(need)) { error = "Entry " + el + " has no " + need; return false; }
    }
    f.Filename = e.child("Filename").text().get();
    if (!IsSafeRelativePath(f.Filename)) { error = "Entry " + el + ": refused Filename " + f.Filename; return false; }
    f.MD5 = std::string(e.child("MD5").text().get()).substr(0, 32);
    std::string size = e.child("FileSize").text().get();
    auto [p, ec] = std::from_chars(size.data(), size.data() + size.size(), f.FileSize);
    // from_chars stops at the first character that is no digit: "12a" leaves p before the end and
    // is refused, and 3000000000 is out of range for int32_t.
    if (size.empty() || ec != std::errc() || p != size.data() + size.size()) {
      error = "Entry " + el + ": FileSize is not a whole number";
      return false;
    }
    f.StartMenuName = e.child("StartMenuName").text().get();
    pugi::xml_node props = e.child("Properties");
    // A missing attribute reads as empty text and so counts as off.
    auto flag = [&](const char* a) { return std::string(props.attribute(a).value()) == "1"; };
    f.DesktopLink = flag("DesktopLink");
    f.StartMenuLink = flag("StartMenuLink");
    f.QuickStartLink = flag("QuickStartLink");
    f.Delete = flag("Delete");
    if ((f.DesktopLink || f.StartMenuLink) && !IsSafeRelativePath(f.StartMenuName)) {
      error = "Entry " + el + ": refused StartMenuName " + f.StartMenuName;
      return false;
    }
    list.push_back(std::move(f));
  }
  files = std::move(list);
  return true;
}

} // namespace installer
