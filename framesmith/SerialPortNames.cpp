/*
 * Turns the ports found on the system and those named in the settings into display lines, and gets
 * the port name back out of a chosen line. Building and reading depend on each other: the name
 * ends at the first blank. The settings come from a small INI file in the user's configuration
 * folder.
 */
#include "SerialPortNames.h"

#include <cstdlib>

#include "FsIni.h"
#include "FsText.h"

namespace fs {

std::vector<std::string> BuildPortLines(const std::vector<TSerialPortEntry>& ports,
                                        const std::vector<std::string>& virtualPorts, const std::string& virtualText) {
  std::vector<std::string> lines;
  for (const auto& p : ports) {
    // PortNameOfLine cuts at the first blank, so a path containing one would come back shortened.
    if (p.Location.empty() || p.Location.find(' ') != std::string::npos) continue;
    lines.push_back(p.Location + " - " + p.Description + " - " + p.Manufacturer);
  }
  for (const auto& raw : virtualPorts) {
    const std::string name = Trim(raw);
    if (name.empty() || name.find_first_of(" \t") != std::string::npos) continue;
    lines.push_back(name + " - " + virtualText);
  }
  return lines;
}

std::string PortNameOfLine(const std::string& line) {
  auto p = line.find(' ');
  return p == std::string::npos ? line : line.substr(0, p);
}

std::string DefaultSettingsPath() {
  std::string base;
  // A relative XDG_CONFIG_HOME is ignored, as the XDG rules ask, and HOME is tried next.
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && x[0] == '/') base = x;
  else if (const char* h = std::getenv("HOME"); h && *h) base = std::string(h) + "/.config";
  else base = ".";
  return base + "/Quorvix/Framesmith.ini";
}

TFramesmithSettings LoadFramesmithSettings(const std::string& path) {
  TFramesmithSettings s;
  std::string bytes, error;
  // Each test runs only if the one before passed; a file above 1 MiB also yields the defaults.
  if (path.empty() || !FileExists(path) || !ReadFileBytes(path, bytes, error, 1u << 20)) return s;
  TFsIniImage ini;
  ini.Parse(DecodeTolerant(bytes));
  s.VirtualPorts = ini.SectionValues("VirtualPorts");
  return s;
}

}  // namespace fs
