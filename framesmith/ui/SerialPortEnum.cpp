/*
 * Gathers the machine's serial ports through QSerialPortInfo, hands them with the settings'
 * virtual ports to fs::BuildPortLines and appends the lines it returns to the caller's list.
 */
#include "SerialPortEnum.h"

#include <QCoreApplication>
#include <QSerialPortInfo>

#include "SerialPortNames.h"

namespace fsui {

void EnumerateSerialPorts(QStringList& lines, const std::vector<std::string>& virtualPorts,
                          bool includeSystemPorts) {
  std::vector<fs::TSerialPortEntry> ports;
  if (includeSystemPorts) {
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
      ports.push_back({info.systemLocation().toStdString(), info.description().toStdString(),
                       info.manufacturer().toStdString()});
  }
  // Looked up in the form's translation context, so the label is translated with the form's own
  // texts.
  const QString virtualText = QCoreApplication::translate("fsui::TTM_EditSimForm", "Virtual port");
  for (const std::string& line : fs::BuildPortLines(ports, virtualPorts, virtualText.toStdString()))
    lines << QString::fromStdString(line);
}

}  // namespace fsui
