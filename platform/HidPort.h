#pragma once
// The program's USB HID port: enumeration, open by path or by a stable identity, a reader thread
// that pushes every input report into the USB receive queue, and writing output reports.
// Reports are counted with their report number first, as the devices' telegram lengths assume:
// a device without numbered reports gets 00h put in front of each report it sends. Whether a
// device numbers its reports comes from its report descriptor, unless the device file says so
// (SetReportNumbering before opening). A device that fails while open (unplugged) closes the port
// and leaves an empty chunk in the queue behind its last report, so that the loss reaches the
// main thread after everything the device sent.
#include "SerialCluster.h"
#include "Types.h"
#include "UsbQueue.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct THidDeviceInfo {
  uint16_t VendorId = 0;
  uint16_t ProductId = 0;
  std::string Serial;
  std::string Product;
  std::string Manufacturer;
  std::string Path;  // changes between plug-ins; never stored
  int Interface = -1;
};

// "VVVV:PPPP/SN:serial", or "VVVV:PPPP/Name:product" for devices without a serial number,
// followed by "/If:n" for interfaces other than the first.
std::string HidIdentity(const THidDeviceInfo& d);
// The device an identity names. A text that is no identity is taken as a product name.
std::optional<THidDeviceInfo> FindHidDevice(const std::vector<THidDeviceInfo>& devices, const std::string& identity);
// True when the report descriptor declares report numbers (Report ID items).
bool HidDescriptorUsesReportIds(const Bytes& descriptor);

// One open HID device.
class IHidDevice {
 public:
  virtual ~IHidDevice() = default;
  // One input report into buf: its length, 0 when none came within timeoutMs, -1 on an error.
  virtual int Read(uint8_t* buf, size_t size, int timeoutMs) = 0;
  // report[0] is the report number (00h for devices without numbered reports). Bytes written or -1.
  virtual int Write(const Bytes& report) = 0;
  // True when Read gives the report number as the first byte.
  virtual bool NumberedReports() const = 0;
  virtual std::string ErrorText() const = 0;
};

class IHidBackend {
 public:
  virtual ~IHidBackend() = default;
  virtual std::vector<THidDeviceInfo> Enumerate() = 0;
  // Null when the device cannot be opened; error says why.
  virtual std::unique_ptr<IHidDevice> Open(const std::string& path, std::string& error) = 0;
};

// hidapi on hidraw.
std::shared_ptr<IHidBackend> HidApiBackend();
// Where hidapi's back end reads a node's report descriptor: <dir>/hidrawN/device/report_descriptor
// ("/sys/class/hidraw"; a test with a stand-in HID library points it at its own folder).
void SetHidrawClassDir(const std::string& dir);

class THidPort {
 public:
  static constexpr size_t kMaxReportBytes = 4096;
  static constexpr int kReadSliceMs = 20;  // how long a read waits before the stop flag is looked at

  explicit THidPort(TDataClass& queue, std::shared_ptr<IHidBackend> backend = HidApiBackend());
  ~THidPort();
  THidPort(const THidPort&) = delete;
  THidPort& operator=(const THidPort&) = delete;

  std::vector<THidDeviceInfo> Enumerate();
  // Numbered reports as the device file says (nullopt: as the report descriptor says), for the
  // next open. A difference to the descriptor is logged.
  void SetReportNumbering(std::optional<bool> numbered) { numbering_ = numbered; }
  // The numbering in force for the open device.
  bool NumberedReports() const { return numbered_; }
  // False: the port stays closed and LastError tells why.
  bool Open(const std::string& path);
  bool OpenIdentity(const std::string& identity);
  void Close();
  // False after Close and after the device failed (unplugged).
  bool Active() const { return active_; }
  std::string DevicePath() const;
  // The device the last open was about, for messages: "product [ID : identity]" when it was
  // found by its identity, else the identity or path asked for.
  std::string DeviceText() const;
  // report[0] is the report number. Bytes written, or -1 (LastError tells why).
  int Write(const Bytes& report);
  std::string LastError() const;
  // Why the last open failed (None when it was no busy, forbidden or missing device).
  TPortFault LastFault() const;

 private:
  void ReadLoop();
  void SetError(const std::string& text, TPortFault fault = TPortFault::None);

  TDataClass& queue_;
  std::shared_ptr<IHidBackend> backend_;
  std::unique_ptr<IHidDevice> device_;
  std::string path_;
  std::string deviceText_;
  std::atomic<bool> active_{false};
  std::atomic<bool> stop_{false};
  std::optional<bool> numbering_;
  bool numbered_ = false;
  std::thread reader_;
  mutable std::mutex mu_;
  std::string lastError_;
  TPortFault lastFault_ = TPortFault::None;
};
