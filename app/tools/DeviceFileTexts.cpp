// Gathers the names the shipped device files give their values, time bases and shared axes
// (keys "Zeitbasis", "Messgröße<n>", "OneAxisName<n>" of the channel sections) and writes them
// as QT_TRANSLATE_NOOP entries of the context "DeviceFile" for lupdate. Run by the translation
// update: device-file-texts <output file> <folder>...
#include "IniFile.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

bool IsIni(const fs::path& p) {
  std::string ext = p.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".ini";
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// A C++ string literal of UTF-8 text.
std::string Literal(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

void Gather(const fs::path& file, std::set<std::string>& names) {
  const TMemIniFile ini(file.string());
  for (const std::string& section : ini.ReadSections()) {
    if (!StartsWith(section, "Anzeige Einstellungen Kanal")) continue;
    for (const std::string& key : ini.ReadSection(section)) {
      if (key == "Zeitbasis" || StartsWith(key, "Messgröße") || StartsWith(key, "OneAxisName")) {
        const std::string v = ini.ReadString(section, key, "");
        if (v.find_first_not_of(' ') != std::string::npos) names.insert(v);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: device-file-texts <output> <folder>...\n";
    return 2;
  }
  std::set<std::string> names;
  for (int i = 2; i < argc; ++i) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(argv[i], ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file() && IsIni(it->path())) Gather(it->path(), names);
  }
  std::string text = "// Made by device-file-texts from the shipped device files; not compiled, read by lupdate.\n";
  text += "static const char* const kDeviceFileTexts[] = {\n";
  for (const std::string& n : names) text += "    QT_TRANSLATE_NOOP(\"DeviceFile\", " + Literal(n) + "),\n";
  text += "};\n";
  // Rewritten only when changed, so that the translation update stays idle otherwise.
  {
    std::ifstream old(argv[1], std::ios::binary);
    const std::string before((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
    if (before == text) return 0;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << text;
  return out ? 0 : 1;
}
