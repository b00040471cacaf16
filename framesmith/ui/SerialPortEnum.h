// The serial ports of the machine plus the virtual ports named in the settings.
#pragma once

#include <QStringList>
#include <string>
#include <vector>

namespace fsui {

// Appends one display line per port to `lines`.
void EnumerateSerialPorts(QStringList& lines, const std::vector<std::string>& virtualPorts,
                          bool includeSystemPorts = true);

}  // namespace fsui
