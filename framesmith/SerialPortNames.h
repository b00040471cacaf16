// Display lines of the serial port choice, and Framesmith's own settings.
#pragma once

#include <string>
#include <vector>

namespace fs {

struct TSerialPortEntry {
  std::string Location;      // device path, the port name the simulator opens
  std::string Description;   // the system's name of the port
  std::string Manufacturer;
};

// One line per port in the given order: "<path> - <description> - <manufacturer>"
// for ports found on the system, then "<name> - Virtual port" for each port
// named in the settings. Names with blanks cannot be chosen and are skipped.
// `virtualText` is "Virtual port" in the user's language.
std::vector<std::string> BuildPortLines(const std::vector<TSerialPortEntry>& ports,
                                        const std::vector<std::string>& virtualPorts,
                                        const std::string& virtualText = "Virtual port");

// The port name of a display line: its text up to the first blank.
std::string PortNameOfLine(const std::string& line);

struct TFramesmithSettings {
  // Ports that the system does not list (pseudo-terminals, virtual pairs),
  // the values of section "VirtualPorts" in file order.
  std::vector<std::string> VirtualPorts;
};

// $XDG_CONFIG_HOME/Quorvix/Framesmith.ini (~/.config when unset).
std::string DefaultSettingsPath();
// A missing or unreadable file gives the defaults.
TFramesmithSettings LoadFramesmithSettings(const std::string& path);

}  // namespace fs
