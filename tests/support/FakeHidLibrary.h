#pragma once
// A stand-in for the HID library (hidapi): the calls the USB HID port makes (enumerate and free
// the list, open by path, read with time-out, write, error text, close), compiled into a test
// program in place of the real library, served by scripted devices on a fake bus. A device has
// its identity, its report descriptor (written where the port looks for one), the reports it
// sends and the answers it gives to output reports; it may refuse to open (with the errno the
// system's open() leaves) and may be unplugged.
// Reports travel as a hidraw node carries them: a read gives the report as the device sent it
// (with its number first only when the device numbers its reports); a written report reaches the
// device without its first byte when that byte is 00h and the descriptor declares no numbers.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fakehid {

using Bytes = std::string;

struct TDeviceScript {
  uint16_t VendorId = 0;
  uint16_t ProductId = 0;
  std::string Serial;        // ASCII, as the strings below
  std::string Product;
  std::string Manufacturer;
  int Interface = 0;
  Bytes Descriptor;          // the report descriptor
  int RefuseOpen = 0;        // errno of a refused open (EBUSY, EACCES); 0: opens
  // The reports the device sends back to an output report (as the device got it).
  std::function<std::vector<Bytes>(const Bytes& output)> Answer;
};

// Vendor page, 64-byte input and output reports; numbered with `number` when it is not 0.
Bytes VendorDescriptor(int number = 0);

class TBus {
 public:
  // The bus the library's calls serve.
  static TBus& Get();
  // A device plugged in; its node path ("/dev/hidrawN").
  std::string Plug(TDeviceScript script);
  // The device goes away: it leaves the enumeration; open handles fail their next read and write.
  void Unplug(const std::string& path);
  // A report the device sends; lost when no handle is open, as on hidraw.
  void Send(const std::string& path, const Bytes& report);
  bool IsOpen(const std::string& path) const;
  // Waits (bounded) until the open handles have read every report sent and their readers have
  // come back for the next (what they read is taken in). An unplugged device's unread reports
  // are lost, as on hidraw.
  bool WaitRead(const std::string& path, int timeoutMs = 5000) const;
  // Output reports the device got, in order.
  std::vector<Bytes> Received(const std::string& path) const;
  // Every device unplugged and forgotten; node numbers start again.
  void Reset();
  // The folder with hidrawN/device/report_descriptor of the plugged devices.
  std::string ClassDir() const;
};

}  // namespace fakehid
